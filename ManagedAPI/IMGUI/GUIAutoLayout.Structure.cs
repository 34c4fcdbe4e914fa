namespace VortaEngine
{
    // Gaps, groups, areas, scroll views and windows of the automatic layout. Every opening
    // member is matched by its closing one in the same GUI method.
    public partial class GUIAutoLayout
    {
        // Takes nearly all extra space beside ordinary stretching entries (weight 1).
        private const int kFlexibleGapWeight = 10000;

        public static void Space(float pixels)
        {
            GUIUtility.CheckGUIPassActive();
            if (GUILayoutUtility.currentGroup.vertical)
                GUILayoutUtility.ReserveRect(0, pixels, GUILayoutUtility.gapStyle, HeightOption(pixels));
            else
                GUILayoutUtility.ReserveRect(pixels, 0, GUILayoutUtility.gapStyle, WidthOption(pixels));
        }

        public static void FlexibleGap()
        {
            GUIUtility.CheckGUIPassActive();
            GUIAutoLayoutOption option = GUILayoutUtility.currentGroup.vertical ? ExpandHeightOption(true) : ExpandWidthOption(true);
            option.value = kFlexibleGapWeight;
            GUILayoutUtility.ReserveRect(0, 0, GUILayoutUtility.gapStyle, option);
        }

        public static void BeginHorizontalGroup(params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.empty, GUIStyle.plain, options); }
        public static void BeginHorizontalGroupStyled(GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.empty, style, options); }
        public static void BeginHorizontalGroupText(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.Scratch(text), style, options); }
        public static void BeginHorizontalGroupImage(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.Scratch(image), style, options); }

        // The box behind the row is asked for in every event; it draws on repaint only.
        public static void BeginHorizontalCore(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutGroup group = GUILayoutUtility.OpenGroup(style, options, typeof(GUIAutoLayoutGroup));
            group.vertical = false;
            if (style != GUIStyle.plain || content != GUIContent.empty)
                GUI.BoxContentStyled(group.placedRect, content, style);
        }

        public static void EndHorizontalGroup()
        {
            GUILayoutUtility.CloseGroup();
        }

        public static void BeginVerticalGroup(params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.empty, GUIStyle.plain, options); }
        public static void BeginVerticalGroupStyled(GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.empty, style, options); }
        public static void BeginVerticalGroupText(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.Scratch(text), style, options); }
        public static void BeginVerticalGroupImage(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.Scratch(image), style, options); }

        // Unlike a row, a column draws its box for a style only: a caption alone draws nothing.
        public static void BeginVerticalCore(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutGroup group = GUILayoutUtility.OpenGroup(style, options, typeof(GUIAutoLayoutGroup));
            group.vertical = true;
            if (style != GUIStyle.plain)
                GUI.BoxContentStyled(group.placedRect, content, style);
        }

        public static void EndVerticalGroup()
        {
            GUILayoutUtility.CloseGroup();
        }

        public static void OpenAreaPlain(Rect screenRect) { OpenAreaCore(screenRect, GUIContent.empty, GUIStyle.plain); }
        public static void OpenAreaText(Rect screenRect, string text) { OpenAreaCore(screenRect, GUIContent.Scratch(text), GUIStyle.plain); }
        public static void OpenAreaImage(Rect screenRect, Texture image) { OpenAreaCore(screenRect, GUIContent.Scratch(image), GUIStyle.plain); }
        public static void OpenAreaContent(Rect screenRect, GUIContent content) { OpenAreaCore(screenRect, content, GUIStyle.plain); }
        public static void OpenAreaStyled(Rect screenRect, GUIStyle style) { OpenAreaCore(screenRect, GUIContent.empty, style); }
        public static void OpenAreaTextStyled(Rect screenRect, string text, GUIStyle style) { OpenAreaCore(screenRect, GUIContent.Scratch(text), style); }
        public static void OpenAreaImageStyled(Rect screenRect, Texture image, GUIStyle style) { OpenAreaCore(screenRect, GUIContent.Scratch(image), style); }

        // An area is laid out on its own at the screen rectangle, with that fixed size.
        public static void OpenAreaCore(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckGUIPassActive();
            GUIAutoLayoutGroup group = GUILayoutUtility.OpenArea(style, typeof(GUIAutoLayoutGroup));
            if (Event.current.type == EventType.Layout)
            {
                group.resetOrigin = true;
                group.widthMin = group.widthMax = screenRect.width;
                group.heightMin = group.heightMax = screenRect.height;
                Rect previous = group.placedRect;
                group.placedRect = new Rect(screenRect.x, screenRect.y, previous.xMax - screenRect.x, previous.yMax - screenRect.y);
            }
            GUI.OpenGroupContentStyled(group.placedRect, content, style);
        }

        // In a used event the area and its clip stay open; the next layout event rebuilds the tree.
        public static void CloseArea()
        {
            GUIUtility.CheckGUIPassActive();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.CloseGroup();
            GUI.CloseGroup();
        }
    }
}
