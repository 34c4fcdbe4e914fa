namespace VortaEngine
{
    // The content column of an automatic-layout scroll view. Along a scrolling axis its own
    // minimum shrinks to a small size (32) while its content keeps the size it needs; the
    // placement then decides whether the horizontal bar takes room.
    internal class GUIAutoLayoutScrollGroup : GUIAutoLayoutGroup
    {
        private const float kMinimumScrollSize = 32;

        internal GUIStyle hScrollStyle = null;
        internal GUIStyle vScrollStyle = null;
        internal float contentMinWidth;
        internal float contentMaxWidth;
        internal float contentMinHeight;
        internal float contentMaxHeight;
        // The size of the content area the placement gave the children.
        internal float viewWidth;
        internal float viewHeight;
        internal bool canScrollH = true;
        internal bool canScrollV = true;
        // Set by the opening call's always-show flags; the passes set only the horizontal one.
        internal bool showHBar = false;
        internal bool showVBar = false;

        public GUIAutoLayoutScrollGroup()
        {
            canScrollH = true;
            canScrollV = true;
        }

        internal override void ResetGroup()
        {
            base.ResetGroup();
            hScrollStyle = vScrollStyle = null;
            contentMinWidth = contentMaxWidth = contentMinHeight = contentMaxHeight = 0;
            viewWidth = viewHeight = 0;
            canScrollH = canScrollV = true;
            showHBar = showVBar = false;
        }

        internal override void ComputeWidths()
        {
            float givenMin = widthMin;
            float givenMax = widthMax;
            if (canScrollH)
            {
                widthMin = 0;
                widthMax = 0;
            }
            base.ComputeWidths();
            contentMinWidth = widthMin;
            contentMaxWidth = widthMax;
            if (canScrollH)
            {
                if (widthMin > kMinimumScrollSize)
                    widthMin = kMinimumScrollSize;
                if (givenMin != 0)
                    widthMin = givenMin;
                if (givenMax != 0)
                {
                    widthMax = givenMax;
                    widthWeight = 0;
                }
            }
        }

        internal override void ComputeHeights()
        {
            float givenMin = heightMin;
            float givenMax = heightMax;
            if (canScrollV)
            {
                heightMin = 0;
                heightMax = 0;
            }
            base.ComputeHeights();
            contentMinHeight = heightMin;
            contentMaxHeight = heightMax;
            if (showHBar)
            {
                float bar = hScrollStyle.fixedHeight + hScrollStyle.margin.top;
                heightMin += bar;
                heightMax += bar;
            }
            if (canScrollV)
            {
                if (heightMin > kMinimumScrollSize)
                    heightMin = kMinimumScrollSize;
                if (givenMin != 0)
                    heightMin = givenMin;
                if (givenMax != 0)
                {
                    heightMax = givenMax;
                    heightWeight = 0;
                }
            }
        }

        internal override void PlaceHorizontally(float x, float width)
        {
            float available = width;
            if (showVBar)
                available -= vScrollStyle.fixedWidth + vScrollStyle.margin.left;
            if (canScrollH && available < contentMinWidth)
            {
                showHBar = true;
                widthMin = contentMinWidth;
                widthMax = contentMaxWidth;
                base.PlaceHorizontally(x, contentMinWidth);
                placedRect.width = width;
                viewWidth = contentMinWidth;
            }
            else
            {
                showHBar = false;
                if (canScrollH)
                {
                    widthMin = contentMinWidth;
                    widthMax = contentMaxWidth;
                }
                base.PlaceHorizontally(x, available);
                placedRect.width = width;
                viewWidth = available;
            }
        }

        internal override void PlaceVertically(float y, float height)
        {
            float available = height;
            if (showHBar)
                available -= hScrollStyle.fixedHeight + hScrollStyle.margin.top;
            if (canScrollV && available < contentMinHeight)
            {
                if (!showHBar && !showVBar)
                {
                    // The vertical bar takes width: place the content narrower and measure its
                    // heights again, as wrapped text grows.
                    viewWidth = placedRect.width - vScrollStyle.fixedWidth - vScrollStyle.margin.left;
                    if (viewWidth < contentMinWidth)
                        viewWidth = contentMinWidth;
                    float placedWidth = placedRect.width;
                    PlaceHorizontally(placedRect.x, viewWidth);
                    ComputeHeights();
                    placedRect.width = placedWidth;
                }
                float givenMin = heightMin;
                float givenMax = heightMax;
                heightMin = contentMinHeight;
                heightMax = contentMaxHeight;
                base.PlaceVertically(y, contentMinHeight);
                heightMin = givenMin;
                heightMax = givenMax;
                placedRect.height = height;
                viewHeight = contentMinHeight;
            }
            else
            {
                if (canScrollV)
                {
                    heightMin = contentMinHeight;
                    heightMax = contentMaxHeight;
                }
                base.PlaceVertically(y, available);
                placedRect.height = height;
                viewHeight = available;
            }
        }
    }
}
