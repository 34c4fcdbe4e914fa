namespace VortaEngine
{
    // What a scroll view keeps between its begin call, its end call and later scroll-to
    // requests; one per scroll view's control ID.
    public sealed class ScrollViewRecord
    {
        internal Rect position;
        // The part of the view rect visible at scroll position 0: the position's size less the
        // room the bars take.
        internal Rect visibleRect;
        internal Rect viewRect;
        internal Vector2 scrollPosition;
        // Something other than the script moved the view: the next begin call takes the record's
        // position instead of the script's.
        internal bool apply;

        public ScrollViewRecord()
        {
        }

        // The scroll delta that brings the rect (in view coordinates) into view; a rect larger
        // than the visible area is centred.
        internal Vector2 OffsetNeeded(Rect rect)
        {
            Rect visible = visibleRect;
            visible.x += scrollPosition.x;
            visible.y += scrollPosition.y;
            float excess = rect.width - visibleRect.width;
            if (excess > 0)
            {
                rect.width -= excess;
                rect.x += excess * 0.5f;
            }
            excess = rect.height - visibleRect.height;
            if (excess > 0)
            {
                rect.height -= excess;
                rect.y += excess * 0.5f;
            }
            Vector2 delta = Vector2.zero;
            if (rect.xMax > visible.xMax)
                delta.x = rect.xMax - visible.xMax;
            else if (rect.xMin < visible.xMin)
                delta.x = -(visible.xMin - rect.xMin);
            if (rect.yMax > visible.yMax)
                delta.y = rect.yMax - visible.yMax;
            else if (rect.yMin < visible.yMin)
                delta.y = -(visible.yMin - rect.yMin);
            delta.x = Mathf.Clamp(delta.x, viewRect.xMin - scrollPosition.x, viewRect.xMin + viewRect.width - visibleRect.width - scrollPosition.x);
            delta.y = Mathf.Clamp(delta.y, viewRect.yMin - scrollPosition.y, viewRect.yMin + viewRect.height - visibleRect.height - scrollPosition.y);
            return delta;
        }

        // Moves at most that far towards the rect; false when it is in view already. A maximum
        // of 0 only tells whether a move is needed.
        public bool StepIntoView(Rect rect, float maxDelta)
        {
            Vector2 delta = OffsetNeeded(rect);
            if (delta.x * delta.x + delta.y * delta.y < 0.0001f)
                return false;
            if (maxDelta == 0)
                return true;
            if (delta.magnitude > maxDelta)
                delta = delta.normalized * maxDelta;
            scrollPosition += delta;
            apply = true;
            return true;
        }

        public void BringIntoView(Rect rect)
        {
            StepIntoView(rect, float.PositiveInfinity);
        }
    }
}
