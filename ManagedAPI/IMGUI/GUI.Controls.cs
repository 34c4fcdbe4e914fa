using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The label, box, button, repeat-button and toggle families, texture drawing and groups.
    public partial class GUI
    {
        internal static float scrollerStep = 10.0f;
        internal static int scrollerControl = 0;
        internal static int keyboardTextField = -1;
        internal static readonly int boxHint = "box".GetHashCode();
        internal static readonly int repeatButtonHint = "repeatButton".GetHashCode();
        internal static readonly int toggleHint = "toggle".GetHashCode();
        internal static readonly int buttonGridHint = "buttonGrid".GetHashCode();
        internal static readonly int sliderHint = "slider".GetHashCode();
        internal static readonly int groupHint = "beginGroup".GetHashCode();
        internal static readonly int scrollViewHint = "scrollView".GetHashCode();
        internal static DateTime nextScrollStep = DateTime.Now;
        internal static int scrollTrackSide = 0;

        public static void LabelTextStyled(Rect position, string text, GUIStyle style)
        {
            LabelContentStyled(position, GUIContent.Scratch(text), style);
        }

        public static void LabelImageStyled(Rect position, Texture image, GUIStyle style)
        {
            LabelContentStyled(position, GUIContent.Scratch(image), style);
        }

        public static void LabelContentStyled(Rect position, GUIContent content, GUIStyle style)
        {
            INTERNAL_CALL_DoLabel(ref position, content, style.nativeHandle);
        }

        public static void BoxTextStyled(Rect position, string text, GUIStyle style)
        {
            BoxContentStyled(position, GUIContent.Scratch(text), style);
        }

        public static void BoxImageStyled(Rect position, Texture image, GUIStyle style)
        {
            BoxContentStyled(position, GUIContent.Scratch(image), style);
        }

        public static void BoxContentStyled(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckGUIPassActive();
            int id = GUIUtility.GetControlID(boxHint, FocusType.NoFocus);
            if (Event.current.quickType == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool ButtonTextStyled(Rect position, string text, GUIStyle style)
        {
            return ButtonContentStyled(position, GUIContent.Scratch(text), style);
        }

        public static bool ButtonImageStyled(Rect position, Texture image, GUIStyle style)
        {
            return ButtonContentStyled(position, GUIContent.Scratch(image), style);
        }

        public static bool ButtonContentStyled(Rect position, GUIContent content, GUIStyle style)
        {
            return INTERNAL_CALL_DoButton(ref position, content, style.nativeHandle);
        }

        public static bool RepeatButtonTextStyled(Rect position, string text, GUIStyle style)
        {
            return RepeatButtonCore(position, GUIContent.Scratch(text), style, FocusType.NativeControl);
        }

        public static bool RepeatButtonImageStyled(Rect position, Texture image, GUIStyle style)
        {
            return RepeatButtonCore(position, GUIContent.Scratch(image), style, FocusType.NativeControl);
        }

        public static bool RepeatButtonContentStyled(Rect position, GUIContent content, GUIStyle style)
        {
            return RepeatButtonCore(position, content, style, FocusType.NativeControl);
        }

        internal static bool RepeatButtonCore(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckGUIPassActive();
            int id = GUIUtility.GetControlID(repeatButtonHint, focusType, position);
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.ContainsPoint(e.mousePosition))
                    {
                        GUIUtility.hotControlId = id;
                        e.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControlId != id)
                        return false;
                    GUIUtility.hotControlId = 0;
                    e.Use();
                    return position.ContainsPoint(e.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return id == GUIUtility.hotControlId && position.ContainsPoint(e.mousePosition);
                default:
                    return false;
            }
        }

        public static bool ToggleTextStyled(Rect position, bool value, string text, GUIStyle style)
        {
            return ToggleContentStyled(position, value, GUIContent.Scratch(text), style);
        }

        public static bool ToggleImageStyled(Rect position, bool value, Texture image, GUIStyle style)
        {
            return ToggleContentStyled(position, value, GUIContent.Scratch(image), style);
        }

        public static bool ToggleContentStyled(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(toggleHint, FocusType.NativeControl, position);
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style.nativeHandle);
        }

        public static void PaintTexture(Rect position, Texture image)
        {
            PaintTextureFull(position, image, ScaleMode.StretchToFill, true, 0.0f);
        }

        public static void PaintTextureScaled(Rect position, Texture image, ScaleMode scaleMode)
        {
            PaintTextureFull(position, image, scaleMode, true, 0.0f);
        }

        public static void PaintTextureScaledBlend(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            PaintTextureFull(position, image, scaleMode, alphaBlend, 0.0f);
        }

        public static void PaintTextureFull(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.quickType != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarningMessage("GUI.PaintTexture: the texture is null");
                return;
            }
            if (imageAspect == 0.0f)
                imageAspect = (float)image.width / image.height;
            Rect screenRect;
            Rect sourceRect;
            if (!CalcScaledTextureRects(position, scaleMode, imageAspect, out screenRect, out sourceRect))
                return;
            Graphics.DrawTexture(screenRect, image, sourceRect, 0, 0, 0, 0, color, alphaBlend ? blendMaterial : blitMaterial);
        }

        public static void PaintTextureRegion(Rect position, Texture image, Rect texCoords)
        {
            PaintTextureRegionBlend(position, image, texCoords, true);
        }

        public static void PaintTextureRegionBlend(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.quickType != EventType.Repaint)
                return;
            Graphics.DrawTexture(position, image, texCoords, 0, 0, 0, 0, color, alphaBlend ? blendMaterial : blitMaterial);
        }

        public static bool CalcScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, out Rect outScreenRect, out Rect outSourceRect)
        {
            float destAspect = position.width / position.height;
            outScreenRect = position;
            outSourceRect = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
                case ScaleMode.StretchToFill:
                    return true;
                case ScaleMode.ScaleAndCrop:
                    if (imageAspect < destAspect)
                    {
                        float h = imageAspect / destAspect;
                        outSourceRect = new Rect(0, (1 - h) * 0.5f, 1, h);
                    }
                    else
                    {
                        float w = destAspect / imageAspect;
                        outSourceRect = new Rect(0.5f - w * 0.5f, 0, w, 1);
                    }
                    return true;
                case ScaleMode.ScaleToFit:
                    if (imageAspect < destAspect)
                    {
                        float w = imageAspect / destAspect;
                        outScreenRect = new Rect(position.x + position.width * (1 - w) * 0.5f, position.y, w * position.width, position.height);
                    }
                    else
                    {
                        float h = destAspect / imageAspect;
                        outScreenRect = new Rect(position.x, position.y + position.height * (1 - h) * 0.5f, position.width, h * position.height);
                    }
                    return true;
                default:
                    return false;
            }
        }

        public static void OpenGroup(Rect position)
        {
            OpenGroupContentStyled(position, GUIContent.empty, GUIStyle.plain);
        }

        public static void OpenGroupText(Rect position, string text)
        {
            OpenGroupContentStyled(position, GUIContent.Scratch(text), GUIStyle.plain);
        }

        public static void OpenGroupImage(Rect position, Texture image)
        {
            OpenGroupContentStyled(position, GUIContent.Scratch(image), GUIStyle.plain);
        }

        public static void OpenGroupContent(Rect position, GUIContent content)
        {
            OpenGroupContentStyled(position, content, GUIStyle.plain);
        }

        public static void OpenGroupStyled(Rect position, GUIStyle style)
        {
            OpenGroupContentStyled(position, GUIContent.empty, style);
        }

        public static void OpenGroupTextStyled(Rect position, string text, GUIStyle style)
        {
            OpenGroupContentStyled(position, GUIContent.Scratch(text), style);
        }

        public static void OpenGroupImageStyled(Rect position, Texture image, GUIStyle style)
        {
            OpenGroupContentStyled(position, GUIContent.Scratch(image), style);
        }

        public static void OpenGroupContentStyled(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckGUIPassActive();
            int id = GUIUtility.GetControlID(groupHint, FocusType.NoFocus);
            if (content != GUIContent.empty || style != GUIStyle.plain)
            {
                if (Event.current.quickType == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.ContainsPoint(Event.current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.PushClip(position, Vector2.zero, Vector2.zero, false);
        }

        public static void CloseGroup()
        {
            GUIClip.Pop();
        }

        public static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);
    }
}
