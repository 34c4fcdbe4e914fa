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
        public static void BeginHorizontalGroup() { BeginHorizontalCore(GUIContent.empty, GUIStyle.plain, s_NoOptions); }
        public static void BeginHorizontalGroupStyled(GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.empty, style, options); }
        public static void BeginHorizontalGroupStyled(GUIStyle style) { BeginHorizontalCore(GUIContent.empty, style, s_NoOptions); }
        public static void BeginHorizontalGroupText(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.Scratch(text), style, options); }
        public static void BeginHorizontalGroupText(string text, GUIStyle style) { BeginHorizontalCore(GUIContent.Scratch(text), style, s_NoOptions); }
        public static void BeginHorizontalGroupImage(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginHorizontalCore(GUIContent.Scratch(image), style, options); }
        public static void BeginHorizontalGroupImage(Texture image, GUIStyle style) { BeginHorizontalCore(GUIContent.Scratch(image), style, s_NoOptions); }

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
        public static void BeginVerticalGroup() { BeginVerticalCore(GUIContent.empty, GUIStyle.plain, s_NoOptions); }
        public static void BeginVerticalGroupStyled(GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.empty, style, options); }
        public static void BeginVerticalGroupStyled(GUIStyle style) { BeginVerticalCore(GUIContent.empty, style, s_NoOptions); }
        public static void BeginVerticalGroupText(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.Scratch(text), style, options); }
        public static void BeginVerticalGroupText(string text, GUIStyle style) { BeginVerticalCore(GUIContent.Scratch(text), style, s_NoOptions); }
        public static void BeginVerticalGroupImage(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BeginVerticalCore(GUIContent.Scratch(image), style, options); }
        public static void BeginVerticalGroupImage(Texture image, GUIStyle style) { BeginVerticalCore(GUIContent.Scratch(image), style, s_NoOptions); }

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
            if (Event.current.quickType == EventType.Layout)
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
            if (Event.current.quickType == EventType.Used)
                return;
            GUILayoutUtility.CloseGroup();
            GUI.CloseGroup();
        }
            // Style-name suffixes of the bars that belong to a background style.
        private const string kVerticalBarSuffix = "VerticalBar";
        private const string kHorizontalBarSuffix = "HorizontalBar";

        public static Vector2 OpenScrollViewDefault(Vector2 scrollPosition, params GUIAutoLayoutOption[] options)
        {
            GUISkin s = GUI.currentSkin;
            return OpenScrollViewCore(scrollPosition, false, false, s.scrollBarH, s.scrollBarV, s.scrollArea, options);
        }

        public static Vector2 OpenScrollViewAlways(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, params GUIAutoLayoutOption[] options)
        {
            GUISkin s = GUI.currentSkin;
            return OpenScrollViewCore(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, s.scrollBarH, s.scrollBarV, s.scrollArea, options);
        }

        public static Vector2 OpenScrollViewBars(Vector2 scrollPosition, GUIStyle horizontalBar, GUIStyle verticalBar, params GUIAutoLayoutOption[] options)
        {
            return OpenScrollViewCore(scrollPosition, false, false, horizontalBar, verticalBar, GUI.currentSkin.scrollArea, options);
        }

        public static Vector2 OpenScrollViewBackground(Vector2 scrollPosition, GUIStyle background)
        {
            return OpenScrollViewBackgroundOptions(scrollPosition, background, null);
        }

        // The bars are the skin's styles named after the background, or the skin's own bars.
        public static Vector2 OpenScrollViewBackgroundOptions(Vector2 scrollPosition, GUIStyle background, params GUIAutoLayoutOption[] options)
        {
            GUISkin s = GUI.currentSkin;
            string name = background.name;
            GUIStyle verticalBar = s.LookupStyle(name + kVerticalBarSuffix);
            if (verticalBar == null)
                verticalBar = s.scrollBarV;
            GUIStyle horizontalBar = s.LookupStyle(name + kHorizontalBarSuffix);
            if (horizontalBar == null)
                horizontalBar = s.scrollBarH;
            return OpenScrollViewCore(scrollPosition, false, false, horizontalBar, verticalBar, background, options);
        }

        public static Vector2 OpenScrollViewAlwaysBars(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalBar, GUIStyle verticalBar, params GUIAutoLayoutOption[] options)
        {
            return OpenScrollViewCore(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalBar, verticalBar, GUI.currentSkin.scrollArea, options);
        }

        // The view's content is laid out in a scroll group that decides the view rect; returns
        // the new scroll position.
        public static Vector2 OpenScrollViewCore(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalBar, GUIStyle verticalBar, GUIStyle background, params GUIAutoLayoutOption[] options)
        {
            GUIUtility.CheckGUIPassActive();
            GUIAutoLayoutScrollGroup group = (GUIAutoLayoutScrollGroup)GUILayoutUtility.OpenGroup(background, null, typeof(GUIAutoLayoutScrollGroup));
            if (Event.current.quickType == EventType.Layout)
            {
                group.resetOrigin = true;
                group.vertical = true;
                group.widthWeight = 1;
                group.heightWeight = 1;
                group.vScrollStyle = verticalBar;
                group.hScrollStyle = horizontalBar;
                group.showVBar = alwaysShowVertical;
                group.showHBar = alwaysShowHorizontal;
                group.ApplyLayoutOptions(options);
            }
            return GUI.OpenScrollView(group.placedRect, scrollPosition, new Rect(0, 0, group.viewWidth, group.viewHeight),
                                      alwaysShowHorizontal, alwaysShowVertical, horizontalBar, verticalBar, background);
        }

        public static void CloseScrollViewDefault()
        {
            CloseScrollView(true);
        }

        public static void CloseScrollView(bool handleScrollWheel)
        {
            GUILayoutUtility.CloseGroup();
            GUI.CloseScrollView(handleScrollWheel);
        }

        public static Rect WindowText(int id, Rect screenRect, GUI.WindowFunction function, string text, params GUIAutoLayoutOption[] options) { return WindowCore(id, screenRect, function, GUIContent.Scratch(text), GUI.currentSkin.window, options); }
        public static Rect WindowImage(int id, Rect screenRect, GUI.WindowFunction function, Texture image, params GUIAutoLayoutOption[] options) { return WindowCore(id, screenRect, function, GUIContent.Scratch(image), GUI.currentSkin.window, options); }
        public static Rect WindowContent(int id, Rect screenRect, GUI.WindowFunction function, GUIContent content, params GUIAutoLayoutOption[] options) { return WindowCore(id, screenRect, function, content, GUI.currentSkin.window, options); }
        public static Rect WindowTextStyled(int id, Rect screenRect, GUI.WindowFunction function, string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return WindowCore(id, screenRect, function, GUIContent.Scratch(text), style, options); }
        public static Rect WindowImageStyled(int id, Rect screenRect, GUI.WindowFunction function, Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return WindowCore(id, screenRect, function, GUIContent.Scratch(image), style, options); }
        public static Rect WindowContentStyled(int id, Rect screenRect, GUI.WindowFunction function, GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { return WindowCore(id, screenRect, function, content, style, options); }

        // A window whose content is laid out automatically; returns the window's rectangle.
        public static Rect WindowCore(int id, Rect screenRect, GUI.WindowFunction function, GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIUtility.CheckGUIPassActive();
            GUIAutoLayoutWindowRunner runner = new GUIAutoLayoutWindowRunner(function, screenRect, content, options, style);
            return GUI.WindowContentStyled(id, screenRect, runner.RunWindow, content, style);
        }
    }
}
