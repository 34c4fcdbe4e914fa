namespace VortaEngine
{
    // The automatic-layout forms of the sliders, scroll bars, button rows and button grids.
    public partial class GUIAutoLayout
    {
        // Measured with the control's style, these set the thickness of sliders and bars.
        private const string kHorizontalMeasure = "mmmm";
        private const string kVerticalSliderMeasure = "m\nm\nm\nm";
        private const string kVerticalScrollBarMeasure = "m\nm\nm";

        public static float SliderH(float value, float leftValue, float rightValue, params GUIAutoLayoutOption[] options)
        {
            return SliderHStyled(value, leftValue, rightValue, skin.sliderH, skin.sliderHThumb, options);
        }

        public static float SliderHStyled(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, params GUIAutoLayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.ReserveRect(GUIContent.Scratch(kHorizontalMeasure), slider, options);
            return GUI.SliderHStyled(rect, value, leftValue, rightValue, slider, thumb);
        }

        public static float SliderV(float value, float topValue, float bottomValue, params GUIAutoLayoutOption[] options)
        {
            return SliderVStyled(value, topValue, bottomValue, skin.sliderV, skin.sliderVThumb, options);
        }

        public static float SliderVStyled(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb, params GUIAutoLayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.ReserveRect(GUIContent.Scratch(kVerticalSliderMeasure), slider, options);
            return GUI.SliderVStyled(rect, value, topValue, bottomValue, slider, thumb);
        }

        public static float ScrollBarH(float value, float size, float leftValue, float rightValue, params GUIAutoLayoutOption[] options)
        {
            return ScrollBarHStyled(value, size, leftValue, rightValue, skin.scrollBarH, options);
        }

        public static float ScrollBarHStyled(float value, float size, float leftValue, float rightValue, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.ReserveRect(GUIContent.Scratch(kHorizontalMeasure), style, options);
            return GUI.ScrollBarHStyled(rect, value, size, leftValue, rightValue, style);
        }

        public static float ScrollBarV(float value, float size, float topValue, float bottomValue, params GUIAutoLayoutOption[] options)
        {
            return ScrollBarVStyled(value, size, topValue, bottomValue, skin.scrollBarV, options);
        }

        public static float ScrollBarVStyled(float value, float size, float topValue, float bottomValue, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect rect = GUILayoutUtility.ReserveRect(GUIContent.Scratch(kVerticalScrollBarMeasure), style, options);
            return GUI.ScrollBarVStyled(rect, value, size, topValue, bottomValue, style);
        }

        public static int ButtonRowTexts(int selected, string[] texts, params GUIAutoLayoutOption[] options) { return ButtonRowContentsStyled(selected, GUIContent.Scratch(texts), skin.button, options); }
        public static int ButtonRowImages(int selected, Texture[] images, params GUIAutoLayoutOption[] options) { return ButtonRowContentsStyled(selected, GUIContent.Scratch(images), skin.button, options); }
        public static int ButtonRowContents(int selected, GUIContent[] contents, params GUIAutoLayoutOption[] options) { return ButtonRowContentsStyled(selected, contents, skin.button, options); }
        public static int ButtonRowTextsStyled(int selected, string[] texts, GUIStyle style, params GUIAutoLayoutOption[] options) { return ButtonRowContentsStyled(selected, GUIContent.Scratch(texts), style, options); }
        public static int ButtonRowImagesStyled(int selected, Texture[] images, GUIStyle style, params GUIAutoLayoutOption[] options) { return ButtonRowContentsStyled(selected, GUIContent.Scratch(images), style, options); }

        // One row as wide as n of its widest caption and the collapsed margins between cells;
        // from four captions on, those before the second-to-last are measured with the first
        // cell's style.
        public static int ButtonRowContentsStyled(int selected, GUIContent[] contents, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIStyle first;
            GUIStyle middle;
            GUIStyle last;
            GUI.FindCellStyles(ref style, out first, out middle, out last, GUI.kRowFirstSuffix, GUI.kRowMiddleSuffix, GUI.kRowLastSuffix);
            int n = contents.Length;
            GUIStyle current = n > 1 ? first : style;
            GUIStyle next = n > 1 ? middle : style;
            GUIStyle final = n > 1 ? last : style;
            float spacing = current.margin.left;
            Vector2 size = Vector2.zero;
            for (int i = 0; i < n; ++i)
            {
                if (i == n - 2)
                {
                    current = next;
                    next = final;
                }
                if (i == n - 1)
                    current = final;
                Vector2 measured = current.CalcSize(contents[i]);
                size.x = Mathf.Max(size.x, measured.x);
                size.y = Mathf.Max(size.y, measured.y);
                if (i == n - 1)
                    spacing += current.margin.right;
                else
                    spacing += System.Math.Max(current.margin.right, next.margin.left);
            }
            Rect rect = GUILayoutUtility.ReserveRect(size.x * n + spacing, size.y, style, options);
            return GUI.ButtonRowContentsStyled(rect, selected, contents, style);
        }

        public static int ButtonGridTexts(int selected, string[] texts, int columns, params GUIAutoLayoutOption[] options) { return ButtonGridContentsStyled(selected, GUIContent.Scratch(texts), columns, skin.button, options); }
        public static int ButtonGridImages(int selected, Texture[] images, int columns, params GUIAutoLayoutOption[] options) { return ButtonGridContentsStyled(selected, GUIContent.Scratch(images), columns, skin.button, options); }
        public static int ButtonGridContents(int selected, GUIContent[] contents, int columns, params GUIAutoLayoutOption[] options) { return ButtonGridContentsStyled(selected, contents, columns, skin.button, options); }
        public static int ButtonGridTextsStyled(int selected, string[] texts, int columns, GUIStyle style, params GUIAutoLayoutOption[] options) { return ButtonGridContentsStyled(selected, GUIContent.Scratch(texts), columns, style, options); }
        public static int ButtonGridImagesStyled(int selected, Texture[] images, int columns, GUIStyle style, params GUIAutoLayoutOption[] options) { return ButtonGridContentsStyled(selected, GUIContent.Scratch(images), columns, style, options); }

        public static int ButtonGridContentsStyled(int selected, GUIContent[] contents, int columns, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            Rect rect = GUIAutoLayoutGridEntry.ReserveGridRect(contents, columns, style, options);
            return GUI.ButtonGridContentsStyled(rect, selected, contents, columns, style);
        }
    }
}
