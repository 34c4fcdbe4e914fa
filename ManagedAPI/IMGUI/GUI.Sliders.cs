using System;

namespace VortaEngine
{
    // Sliders and scroll bars: a track, a thumb and a value between a start and an end value; a
    // scroll bar adds a thumb size, track paging and an arrow button at each end.
    public partial class GUI
    {
        private const string kScrollBarThumbSuffix = "Thumb";
        private const string kScrollBarLeftSuffix = "LeftButton";
        private const string kScrollBarRightSuffix = "RightButton";
        private const string kScrollBarUpSuffix = "UpButton";
        private const string kScrollBarDownSuffix = "DownButton";
        private static readonly TimeSpan kArrowFirstRepeatDelay = TimeSpan.FromMilliseconds(250);
        private static readonly TimeSpan kArrowRepeatInterval = TimeSpan.FromMilliseconds(30);

        public static float SliderH(Rect position, float value, float leftValue, float rightValue)
        {
            return SliderHStyled(position, value, leftValue, rightValue, currentSkin.sliderH, currentSkin.sliderHThumb);
        }

        public static float SliderHStyled(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(sliderHint, FocusType.NativeControl, position);
            return SliderCore(position, value, 0, leftValue, rightValue, slider, thumb, true, id);
        }

        public static float SliderV(Rect position, float value, float topValue, float bottomValue)
        {
            return SliderVStyled(position, value, topValue, bottomValue, currentSkin.sliderV, currentSkin.sliderVThumb);
        }

        public static float SliderVStyled(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            int id = GUIUtility.GetControlID(sliderHint, FocusType.NativeControl, position);
            return SliderCore(position, value, 0, topValue, bottomValue, slider, thumb, false, id);
        }

        public static float SliderCore(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.CheckGUIPassActive();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Process();
        }

        public static float ScrollBarH(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return ScrollerCore(position, value, size, leftValue, rightValue, currentSkin.scrollBarH, currentSkin.scrollBarHThumb,
                                currentSkin.scrollBarHLeftArrow, currentSkin.scrollBarHRightArrow, true);
        }

        public static float ScrollBarHStyled(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            return StyledScroller(position, value, size, leftValue, rightValue, style, kScrollBarLeftSuffix, kScrollBarRightSuffix, true);
        }

        public static float ScrollBarV(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return ScrollerCore(position, value, size, topValue, bottomValue, currentSkin.scrollBarV, currentSkin.scrollBarVThumb,
                                currentSkin.scrollBarVUpArrow, currentSkin.scrollBarVDownArrow, false);
        }

        public static float ScrollBarVStyled(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            return StyledScroller(position, value, size, topValue, bottomValue, style, kScrollBarUpSuffix, kScrollBarDownSuffix, false);
        }

        // The thumb and arrow styles are the current skin's styles named after the bar's style.
        private static float StyledScroller(Rect position, float value, float size, float start, float end, GUIStyle style,
                                            string decreaseSuffix, string increaseSuffix, bool horiz)
        {
            GUISkin skin = currentSkin;
            return ScrollerCore(position, value, size, start, end, style, skin.GetStyle(style.name + kScrollBarThumbSuffix),
                                skin.GetStyle(style.name + decreaseSuffix), skin.GetStyle(style.name + increaseSuffix), horiz);
        }

        public static float ScrollerCore(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                         GUIStyle leftButton, GUIStyle rightButton, bool horiz)
        {
            GUIUtility.CheckGUIPassActive();
            int id = GUIUtility.GetControlID(sliderHint, FocusType.NoFocus, position);
            Rect decrease;
            Rect increase;
            Rect track;
            if (horiz)
            {
                decrease = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                increase = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth, position.height);
                track = new Rect(position.x + leftButton.fixedWidth, position.y,
                                 position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
            }
            else
            {
                decrease = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                increase = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width, rightButton.fixedHeight);
                track = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                                 position.height - leftButton.fixedHeight - rightButton.fixedHeight);
            }
            value = SliderCore(track, value, size, leftValue, rightValue, slider, thumb, horiz, id);
            bool wasMouseUp = Event.current.quickType == EventType.MouseUp;
            float direction = leftValue < rightValue ? 1 : -1;
            if (ScrollerArrowButton(id, decrease, leftButton))
                value -= scrollerStep * direction;
            if (ScrollerArrowButton(id, increase, rightButton))
                value += scrollerStep * direction;
            if (wasMouseUp && Event.current.quickType == EventType.Used)
                scrollerControl = 0;
            // A thumb larger than the range leaves no room to move: the value stays at the low end.
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, Mathf.Max(leftValue, rightValue - size));
            return Mathf.Clamp(value, rightValue, Mathf.Max(rightValue, leftValue - size));
        }

        // Whether the held arrow steps now: at the first repaint of a press, 250 ms later, then
        // every 30 ms.
        public static bool ScrollerArrowButton(int scrollerID, Rect position, GUIStyle style)
        {
            if (!RepeatButtonCore(position, GUIContent.empty, style, FocusType.NoFocus))
                return false;
            bool step;
            DateTime now = GUIClock.repeatNow;
            if (scrollerControl != scrollerID)
            {
                scrollerControl = scrollerID;
                nextScrollStep = now + kArrowFirstRepeatDelay;
                step = true;
            }
            else
            {
                step = now >= nextScrollStep;
                if (step)
                    nextScrollStep = now + kArrowRepeatInterval;
            }
            if (Event.current.quickType == EventType.Repaint)
                InternalRepaintEditorWindow();
            return step;
        }
    }
}
