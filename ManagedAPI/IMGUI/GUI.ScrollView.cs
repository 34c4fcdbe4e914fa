using System.Collections;
using System.Collections.Generic;

namespace VortaEngine
{
    // Scroll views: a larger view rect shown through a position rect, with the bars it needs,
    // the scroll wheel and scroll-to requests. The script owns the scroll position; changes that
    // come from elsewhere take effect at the view's next begin call.
    public partial class GUI
    {
        // Pixels one step of the wheel scrolls.
        private const float kWheelStep = 20;

        // The open views' records, innermost on top.
        internal static Stack scrollViewStack = new Stack();
        // In step with scrollViewStack: the GUI depth of the pass that opened each view.
        private static readonly Stack<int> s_ScrollViewPassDepths = new Stack<int>();

        public static Vector2 OpenScrollViewDefault(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return OpenScrollView(position, scrollPosition, viewRect, false, false, currentSkin.scrollBarH, currentSkin.scrollBarV, currentSkin.scrollArea);
        }

        public static Vector2 OpenScrollViewAlways(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return OpenScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, currentSkin.scrollBarH, currentSkin.scrollBarV, currentSkin.scrollArea);
        }

        public static Vector2 OpenScrollViewStyled(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalBar, GUIStyle verticalBar)
        {
            return OpenScrollView(position, scrollPosition, viewRect, false, false, horizontalBar, verticalBar, currentSkin.scrollArea);
        }

        public static Vector2 OpenScrollViewAlwaysStyled(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalBar, GUIStyle verticalBar)
        {
            return OpenScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalBar, verticalBar, null);
        }

        // Returns the new scroll position. The control IDs the bars take are taken in every event,
        // shown or not, so the controls inside keep their IDs between layout and later events.
        public static Vector2 OpenScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalBar, GUIStyle verticalBar, GUIStyle background)
        {
            GUIUtility.CheckGUIPassActive();
            int id = GUIUtility.GetControlID(scrollViewHint, FocusType.NoFocus);
            ScrollViewRecord record = (ScrollViewRecord)GUIUtility.GetStateRecord(typeof(ScrollViewRecord), id);
            if (record.apply)
            {
                scrollPosition = record.scrollPosition;
                record.apply = false;
            }
            record.position = position;
            record.scrollPosition = scrollPosition;
            record.viewRect = viewRect;
            record.visibleRect = new Rect(viewRect.x, viewRect.y, position.width, position.height);
            scrollViewStack.Push(record);
            s_ScrollViewPassDepths.Push(GUIUtility.guiDepth);
            Rect screen = new Rect(position);
            Event e = Event.current;
            if (e.quickType == EventType.Layout)
            {
                TakeScrollBarIDs();
                TakeScrollBarIDs();
            }
            else if (e.quickType != EventType.Used)
            {
                bool showH = alwaysShowHorizontal;
                bool showV = alwaysShowVertical;
                if (showH || viewRect.width > screen.width)
                {
                    ReserveHorizontalBar(ref screen, record, horizontalBar);
                    showH = true;
                }
                if (showV || viewRect.height > screen.height)
                {
                    float bar = verticalBar.fixedWidth + verticalBar.margin.left;
                    screen.width -= bar;
                    record.visibleRect.width -= bar;
                    showV = true;
                    if (!showH && viewRect.width > screen.width)
                    {
                        ReserveHorizontalBar(ref screen, record, horizontalBar);
                        showH = true;
                    }
                }
                if (e.quickType == EventType.Repaint && background != null && background != GUIStyle.plain)
                    background.Draw(position, position.ContainsPoint(e.mousePosition), false, showH && showV, false);
                if (showH && horizontalBar != GUIStyle.plain)
                {
                    Rect bar = new Rect(position.x, position.yMax - horizontalBar.fixedHeight, screen.width, horizontalBar.fixedHeight);
                    scrollPosition.x = ScrollBarHStyled(bar, scrollPosition.x, screen.width, 0, viewRect.width, horizontalBar);
                }
                else
                {
                    TakeScrollBarIDs();
                    scrollPosition.x = horizontalBar != GUIStyle.plain ? 0 : Mathf.Clamp(scrollPosition.x, 0, Mathf.Max(viewRect.width - position.width, 0));
                }
                if (showV && verticalBar != GUIStyle.plain)
                {
                    Rect bar = new Rect(screen.xMax + verticalBar.margin.left, screen.y, verticalBar.fixedWidth, screen.height);
                    scrollPosition.y = ScrollBarVStyled(bar, scrollPosition.y, screen.height, 0, viewRect.height, verticalBar);
                }
                else
                {
                    TakeScrollBarIDs();
                    scrollPosition.y = verticalBar != GUIStyle.plain ? 0 : Mathf.Clamp(scrollPosition.y, 0, Mathf.Max(viewRect.height - position.height, 0));
                }
            }
            GUIClip.PushClip(screen, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)), Vector2.zero, false);
            return scrollPosition;
        }

        private static void ReserveHorizontalBar(ref Rect screen, ScrollViewRecord record, GUIStyle horizontalBar)
        {
            float bar = horizontalBar.fixedHeight + horizontalBar.margin.top;
            screen.height -= bar;
            record.visibleRect.height -= bar;
        }

        // The IDs one scroll bar takes: its track and its two arrow buttons.
        private static void TakeScrollBarIDs()
        {
            GUIUtility.GetControlID(sliderHint, FocusType.NoFocus);
            GUIUtility.GetControlID(repeatButtonHint, FocusType.NoFocus);
            GUIUtility.GetControlID(repeatButtonHint, FocusType.NoFocus);
        }

        public static void CloseScrollViewDefault()
        {
            CloseScrollView(true);
        }

        // Without an open view the stack's InvalidOperationException comes before anything is
        // popped. A wheel over the view scrolls it from its next begin call on.
        public static void CloseScrollView(bool handleScrollWheel)
        {
            ScrollViewRecord record = (ScrollViewRecord)scrollViewStack.Peek();
            GUIUtility.CheckGUIPassActive();
            GUIClip.Pop();
            scrollViewStack.Pop();
            if (s_ScrollViewPassDepths.Count > 0)
                s_ScrollViewPassDepths.Pop();
            Event e = Event.current;
            if (!handleScrollWheel || e.quickType != EventType.ScrollWheel || !record.position.ContainsPoint(e.mousePosition))
                return;
            Vector2 delta = e.delta;
            record.scrollPosition.x = Mathf.Clamp(record.scrollPosition.x + delta.x * kWheelStep, 0, record.viewRect.width - record.visibleRect.width);
            record.scrollPosition.y = Mathf.Clamp(record.scrollPosition.y + delta.y * kWheelStep, 0, record.viewRect.height - record.visibleRect.height);
            record.apply = true;
            e.Use();
        }

        // Forgets the views a pass at that depth (or one inside it) left open when it ended, by an
        // exception or without closing them; their clips are the engine's to unwind. The views of
        // an enclosing pass stay open.
        internal static void CloseScrollViewsOfPass(int depth)
        {
            while (scrollViewStack.Count > 0 && (s_ScrollViewPassDepths.Count == 0 || s_ScrollViewPassDepths.Peek() >= depth))
            {
                scrollViewStack.Pop();
                if (s_ScrollViewPassDepths.Count > 0)
                    s_ScrollViewPassDepths.Pop();
            }
        }

        // Null when no scroll view is open.
        public static ScrollViewRecord GetTopScrollView()
        {
            if (scrollViewStack.Count == 0)
                return null;
            return (ScrollViewRecord)scrollViewStack.Peek();
        }

        public static void BringIntoView(Rect rect)
        {
            ScrollViewRecord top = GetTopScrollView();
            if (top != null)
                top.BringIntoView(rect);
        }

        public static bool StepIntoView(Rect rect, float maxDelta)
        {
            ScrollViewRecord top = GetTopScrollView();
            return top != null && top.StepIntoView(rect, maxDelta);
        }
    }
}
