using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The look of a GUI control. Its settings live in a native style record that this object
    // owns; scripts store styles in their serialized fields.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        [NonSerialized]
        internal IntPtr nativeHandle;

        [NonSerialized] private GUIStyleState m_Normal;
        [NonSerialized] private GUIStyleState m_Hover;
        [NonSerialized] private GUIStyleState m_Active;
        [NonSerialized] private GUIStyleState m_Focused;
        [NonSerialized] private GUIStyleState m_OnNormal;
        [NonSerialized] private GUIStyleState m_OnHover;
        [NonSerialized] private GUIStyleState m_OnActive;
        [NonSerialized] private GUIStyleState m_OnFocused;
        [NonSerialized] private RectOffset m_Border;
        [NonSerialized] private RectOffset m_Padding;
        [NonSerialized] private RectOffset m_Margin;
        [NonSerialized] private RectOffset m_Overflow;
        [NonSerialized] private Font m_FontInternal;
        // What the automatic layout last read of the record, and the style revision it was read at.
        [NonSerialized] internal GUIAutoLayoutStyleMetrics layoutMetrics;
        [NonSerialized] internal int layoutMetricsRevision;
        [NonSerialized] internal bool layoutMetricsKnown;

        private static GUIStyle m_Plain;
        public static bool focusVisible = true;

        [StructLayout(LayoutKind.Sequential)]
        internal struct Internal_DrawArguments
        {
            public IntPtr target;
            public Rect position;
            public int isHover;
            public int isActive;
            public int on;
            public int hasKeyboardFocus;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Internal_DrawWithTextSelectionArguments
        {
            public IntPtr target;
            public Rect position;
            public int firstPos;
            public int lastPos;
            public Color cursorColor;
            public Color selectionColor;
            public int isHover;
            public int isActive;
            public int on;
            public int hasKeyboardFocus;
            public int drawSelectionAsComposition;
        }

        public GUIStyle()
        {
            Init();
        }

        public GUIStyle(GUIStyle other)
        {
            InitCopy(other);
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        public static GUIStyle plain
        {
            get
            {
                if (m_Plain == null)
                    m_Plain = new GUIStyle();
                return m_Plain;
            }
        }

        public extern string name { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ImagePosition imagePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextAnchor alignment { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool wordWrap { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextClipping clipping { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float fixedWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float fixedHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stretchWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stretchHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int fontSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern FontStyle fontStyle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool richText { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 contentOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_contentOffset(out value);
                return value;
            }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        internal Vector2 Internal_clipOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_Internal_clipOffset(out value);
                return value;
            }
            set { INTERNAL_set_Internal_clipOffset(ref value); }
        }

        public Vector2 clipOffset
        {
            get { return Internal_clipOffset; }
            set { Internal_clipOffset = value; }
        }

        public Font font
        {
            get { return GetFontInternal(); }
            set
            {
                SetFontInternal(value);
                m_FontInternal = value;
            }
        }

        // Whole pixels.
        public float lineHeight
        {
            get { return Mathf.Round(Internal_GetLineHeight(nativeHandle)); }
        }

        public GUIStyleState normal { get { return State(ref m_Normal, 0); } set { AssignStyleState(0, value.nativeHandle); } }
        public GUIStyleState hover { get { return State(ref m_Hover, 1); } set { AssignStyleState(1, value.nativeHandle); } }
        public GUIStyleState active { get { return State(ref m_Active, 2); } set { AssignStyleState(2, value.nativeHandle); } }
        public GUIStyleState focused { get { return State(ref m_Focused, 3); } set { AssignStyleState(3, value.nativeHandle); } }
        public GUIStyleState onNormal { get { return State(ref m_OnNormal, 4); } set { AssignStyleState(4, value.nativeHandle); } }
        public GUIStyleState onHover { get { return State(ref m_OnHover, 5); } set { AssignStyleState(5, value.nativeHandle); } }
        public GUIStyleState onActive { get { return State(ref m_OnActive, 6); } set { AssignStyleState(6, value.nativeHandle); } }
        public GUIStyleState onFocused { get { return State(ref m_OnFocused, 7); } set { AssignStyleState(7, value.nativeHandle); } }
        public RectOffset border { get { return Offset(ref m_Border, 0); } set { AssignRectOffset(0, value.nativeHandle); } }
        public RectOffset margin { get { return Offset(ref m_Margin, 1); } set { AssignRectOffset(1, value.nativeHandle); } }
        public RectOffset padding { get { return Offset(ref m_Padding, 2); } set { AssignRectOffset(2, value.nativeHandle); } }
        public RectOffset overflow { get { return Offset(ref m_Overflow, 3); } set { AssignRectOffset(3, value.nativeHandle); } }

        private GUIStyleState State(ref GUIStyleState cached, int index)
        {
            if (cached == null)
            {
                cached = new GUIStyleState(this, GetStyleStatePtr(index));
                cached.RefreshBackground();
            }
            return cached;
        }

        private RectOffset Offset(ref RectOffset cached, int index)
        {
            if (cached == null)
                cached = new RectOffset(this, GetRectOffsetPtr(index));
            return cached;
        }

        internal void RefreshObjectReferences()
        {
            m_FontInternal = GetFontInternal();
            normal.RefreshBackground();
            hover.RefreshBackground();
            active.RefreshBackground();
            focused.RefreshBackground();
            onNormal.RefreshBackground();
            onHover.RefreshBackground();
            onActive.RefreshBackground();
            onFocused.RefreshBackground();
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.empty, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.Scratch(text), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.Scratch(image), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.target = nativeHandle;
            arguments.position = position;
            arguments.isHover = isHover ? 1 : 0;
            arguments.isActive = isActive ? 1 : 0;
            arguments.on = on ? 1 : 0;
            arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
            Internal_Draw(content, ref arguments);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            INTERNAL_CALL_Internal_Draw2(nativeHandle, ref position, content, controlID, on);
        }

        public void DrawPrefixLabel(Rect position, GUIContent content, int controlID)
        {
            INTERNAL_CALL_Internal_DrawPrefixLabel(nativeHandle, ref position, content, controlID, false);
        }

        // A text cursor before the character at the index, blinking at the skin's rate; repaints only.
        public void DrawCursor(Rect position, GUIContent content, int controlID, int characterIndex)
        {
            if (Event.current == null || Event.current.quickType != EventType.Repaint)
                return;
            Color cursorColor = BlinkingCursorColor();
            INTERNAL_CALL_Internal_DrawCursor(nativeHandle, ref position, content, characterIndex, ref cursorColor);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter,
                                          bool drawSelectionAsComposition)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.cursorColor = BlinkingCursorColor();
            arguments.target = nativeHandle;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            GUISkin skin = GUI.currentSkin;
            arguments.selectionColor = skin != null ? skin.settings.highlightColor : new Color(0, 0, 0, 0);
            Event current = Event.current;
            arguments.isHover = current != null && position.ContainsPoint(current.mousePosition) ? 1 : 0;
            arguments.isActive = controlID == GUIUtility.hotControlId ? 1 : 0;
            arguments.on = 0;
            arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && focusVisible ? 1 : 0;
            arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        // The skin's caret colour in the visible half of each blink period, else transparent; a
        // rate of 0 never blinks.
        private static Color BlinkingCursorColor()
        {
            GUISkin skin = GUI.currentSkin;
            if (skin == null)
                return new Color(0, 0, 0, 0);
            float speed = skin.settings.caretBlinkRate;
            float phase = ((Time.realtimeSinceStartup - Internal_GetCursorFlashOffset()) % speed) / speed;
            return speed == 0.0f || phase < 0.5f ? skin.settings.caretColor : new Color(0, 0, 0, 0);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(nativeHandle, ref position, content, cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(nativeHandle, ref position, content, ref cursorPixelPosition);
        }

        public int GetNumCharactersThatFitWithinWidth(string text, float width)
        {
            return Internal_GetNumCharactersThatFitWithinWidth(nativeHandle, text, width);
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 result;
            Internal_CalcSize(nativeHandle, content, out result);
            return result;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(nativeHandle, content, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(nativeHandle, content, out minWidth, out maxWidth);
        }

        // The screen size of content of that size drawn in this style: a fixed size where the
        // style has one, otherwise the content and the padding rounded up to whole units.
        public Vector2 ScreenSizeFor(Vector2 contentSize)
        {
            float width = fixedWidth != 0 ? fixedWidth : Mathf.Ceil(contentSize.x + padding.left + padding.right);
            float height = fixedHeight != 0 ? fixedHeight : Mathf.Ceil(contentSize.y + padding.top + padding.bottom);
            return new Vector2(width, height);
        }

        // Whether the style's height depends on the width it is given.
        public bool WrapsToWidth()
        {
            return fixedHeight == 0 && wordWrap && imagePosition != ImagePosition.ImageOnly;
        }

        // A style name stands for the current skin's style of that name.
        public static implicit operator GUIStyle(string str)
        {
            if (GUISkin.current == null)
            {
                Debug.LogErrorMessage("Unable to use the GUI style \"" + str + "\": no GUI skin is current.");
                return GUISkin.error;
            }
            return GUISkin.current.GetStyle(str);
        }

        public override string ToString()
        {
            return string.Format("GUIStyle '{0}'", name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void InitCopy(GUIStyle other);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Cleanup();
        [MethodImpl(MethodImplOptions.InternalCall)] private extern IntPtr GetStyleStatePtr(int idx);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void AssignStyleState(int idx, IntPtr srcStyleState);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern IntPtr GetRectOffsetPtr(int idx);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void AssignRectOffset(int idx, IntPtr srcRectOffset);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_contentOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_contentOffset(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Internal_GetLineHeight(IntPtr target);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void SetFontInternal(Font value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern Font GetFontInternal();
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Internal_Draw2(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_GetCursorFlashOffset();
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetDefaultFont(Font font);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int cursorStringIndex, out Vector2 ret);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, ref Vector2 cursorPixelPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth);
    }
}
