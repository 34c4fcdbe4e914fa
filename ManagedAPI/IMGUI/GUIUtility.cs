using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // How a control takes part in keyboard focus when it asks for an ID.
    public enum FocusType
    {
        NativeControl = 0,
        KeyboardInput = 1,
        NoFocus = 2,
    }

    // Thrown to leave a GUI method at once without an error report.
    public sealed class GUIPassExitException : Exception
    {
        public GUIPassExitException()
        {
        }
    }

    // Brackets every GUI pass and hands out the identities controls need between passes.
    public partial class GUIUtility
    {
        internal static int currentSkinMode;
        internal static int ownerInstanceID;
        // The native GUI state's depth count, which lives as long as the process.
        private static unsafe int* s_GUIDepthAddress;

        public GUIUtility()
        {
        }

        public static object GetStateRecord(Type t, int controlID)
        {
            return GUIControlStateCache.GetOrCreate(t, controlID);
        }

        public static object FindStateRecord(Type t, int controlID)
        {
            return GUIControlStateCache.Lookup(t, controlID);
        }

        // Called by the engine before a behaviour's GUI method.
        internal static void BeginGUI(int skinMode, int instanceID, int useLayout)
        {
            currentSkinMode = skinMode;
            ownerInstanceID = instanceID;
            GUI.SelectSkin(null);
            if (useLayout != 0)
            {
                GUILayoutUtility.SelectLayoutCache(instanceID, false);
                GUILayoutUtility.BeginLayout(instanceID);
            }
            GUI.changed = false;
        }

        // Called by the engine after a behaviour's GUI method returned normally.
        internal static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current != null && Event.current.quickType == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.LayoutScreen();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutFullScreen();
                }
                GUILayoutUtility.SelectLayoutCache(ownerInstanceID, false);
                GUIContent.ClearScratch();
            }
            finally
            {
                // Views the method left open must not reach the next pass.
                GUI.CloseScrollViewsOfPass(guiDepth);
                Internal_ExitGUI();
            }
        }

        // Called by the engine when the GUI method threw: true when it was the GUI's own way out.
        internal static bool EndGUIFromException(Exception exception)
        {
            // The pass is over: the scroll views it left open must not reach the next one.
            GUI.CloseScrollViewsOfPass(guiDepth);
            if (exception == null)
                return false;
            if (!(exception is GUIPassExitException) && !(exception.InnerException is GUIPassExitException))
                return false;
            Internal_ExitGUI();
            return true;
        }

        // The built-in skin of the running GUI method's skin mode.
        internal static GUISkin DefaultSkinForMode()
        {
            return Internal_GetDefaultSkin(currentSkinMode) as GUISkin;
        }

        // Null when the slot holds no skin.
        internal static GUISkin BuiltinSkin(int index)
        {
            return Internal_GetBuiltinSkin(index) as GUISkin;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern object Internal_GetDefaultSkin(int skinMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern object Internal_GetBuiltinSkin(int index);

        // The nesting depth of running GUI passes (a window's inside its owner's counts twice), 0
        // outside any. Every control checks it: the native count is read where it lies.
        internal static int guiDepth
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                unsafe
                {
                    if (s_GUIDepthAddress == null)
                        s_GUIDepthAddress = (int*)Internal_GetGUIDepthAddress();
                    return *s_GUIDepthAddress;
                }
            }
        }

        // Inlined, with the depth's read: every control and layout request checks.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void CheckGUIPassActive()
        {
            if (guiDepth <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        public static void ExitGUIPass()
        {
            throw new GUIPassExitException();
        }

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents.hash, focus);
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(0, focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(hint, focus, position);
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(contents.hash, focus, position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        private static int Internal_GetNextControlID2(int hint, FocusType focusType, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focusType, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        public static int hotControlId
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetHotControl(int value);

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool hasModalWindow
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ExitGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetGUIDepth();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern IntPtr Internal_GetGUIDepthAddress();

        public static Vector2 GUIPointToScreen(Vector2 guiPoint)
        {
            return GUIClip.UnclipPoint(guiPoint);
        }

        public static Rect GUIRectToScreen(Rect guiRect)
        {
            Vector2 corner = GUIPointToScreen(new Vector2(guiRect.x, guiRect.y));
            return new Rect(corner.x, corner.y, guiRect.width, guiRect.height);
        }

        public static Vector2 ScreenPointToGUI(Vector2 screenPoint)
        {
            return GUIClip.ClipPoint(screenPoint);
        }

        public static Rect ScreenRectToGUI(Rect screenRect)
        {
            Vector2 corner = ScreenPointToGUI(new Vector2(screenRect.x, screenRect.y));
            return new Rect(corner.x, corner.y, screenRect.width, screenRect.height);
        }

        public static void RotateGUIAround(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 saved = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 p = GUIClip.UnclipPoint(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(new Vector3(p.x, p.y, 0.0f), Quaternion.EulerDegrees(0.0f, 0.0f, angle), Vector3.one)
                * Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0.0f), Quaternion.identity, Vector3.one);
            GUI.matrix = around * saved;
        }

        public static void ScaleGUIAround(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 saved = GUI.matrix;
            Vector2 p = GUIClip.UnclipPoint(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(new Vector3(p.x, p.y, 0.0f), Quaternion.identity, new Vector3(scale.x, scale.y, 1.0f))
                * Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0.0f), Quaternion.identity, Vector3.one);
            GUI.matrix = around * saved;
        }
    }
}
