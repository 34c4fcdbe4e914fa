using System;
using System.Text;

namespace VortaEngine
{
    // A row or a column of layout entries. The width pass runs bottom-up, the horizontal placement
    // top-down, then the same for heights, so an entry's height may depend on its placed width.
    // Touching margins of neighbours collapse to the larger one; gap entries (whose style is the
    // very object GUILayoutUtility.gapStyle) take part in neither margins nor spacing.
    internal class GUIAutoLayoutGroup : GUIAutoLayoutEntry
    {
        internal GUIAutoLayoutEntryList children = new GUIAutoLayoutEntryList();
        internal GUIAutoLayoutEdges stylePadding;
        // The style is not GUIStyle.plain: the passes keep the children inside its padding.
        internal bool styled;
        internal bool vertical = true;
        // Children are placed from (0, 0) instead of the group's own position.
        internal bool resetOrigin = false;
        // Spacing between consecutive non-gap children along the axis.
        internal float gap = 0;
        internal bool isWindowRoot = false;
        internal int windowId = -1;
        // The cursor of non-layout events.
        internal int nextIndex = 0;
        internal int growCountX = 100;
        internal int growCountY = 100;
        // Crossed on purpose: a height option changes the width pass, a width option the height pass.
        internal bool heightOptionGiven = false;
        internal bool widthOptionGiven = false;
        internal float childMinWidth = 100;
        internal float childMaxWidth = 100;
        internal float childMinHeight = 100;
        internal float childMaxHeight = 100;

        public GUIAutoLayoutGroup()
            : base(0, 0, 0, 0, GUIStyle.plain)
        {
        }

        public GUIAutoLayoutGroup(GUIStyle style, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            if (options != null)
                ApplyLayoutOptions(options);
        }

        // Back to what the first constructor makes, but for the fields the style sets, which the
        // layout's pool sets next.
        internal virtual void ResetGroup()
        {
            widthMin = widthMax = heightMin = heightMax = 0;
            placedRect = default(Rect);
            children.Clear();
            vertical = true;
            resetOrigin = false;
            gap = 0;
            isWindowRoot = false;
            windowId = -1;
            nextIndex = 0;
            growCountX = growCountY = 100;
            heightOptionGiven = widthOptionGiven = false;
            childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100;
        }

        // The group's margin starts as its style's (the base's margin field); the width and height
        // passes of a plain group replace it with the edge margins they pass on.
        protected override void ApplyStyleMetrics(GUIStyle value)
        {
            base.ApplyStyleMetrics(value);
            stylePadding = value.layoutMetrics.padding;
            styled = !ReferenceEquals(value, GUIStyle.plain);
        }

        internal override void ApplyLayoutOptions(GUIAutoLayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyLayoutOptions(options);
            foreach (GUIAutoLayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUIAutoLayoutOptionType.FixedWidth:
                    case GUIAutoLayoutOptionType.MinWidth:
                    case GUIAutoLayoutOptionType.MaxWidth:
                        widthOptionGiven = true;
                        break;
                    case GUIAutoLayoutOptionType.FixedHeight:
                    case GUIAutoLayoutOptionType.MinHeight:
                    case GUIAutoLayoutOptionType.MaxHeight:
                        heightOptionGiven = true;
                        break;
                    case GUIAutoLayoutOptionType.Gap:
                        gap = (int)option.value;
                        break;
                }
            }
        }

        internal void RewindCursor()
        {
            nextIndex = 0;
        }

        internal GUIAutoLayoutEntry NextEntry()
        {
            if (nextIndex >= children.Count)
                throw new ArgumentException(CursorMessage(nextIndex));
            return children.slots[nextIndex++].entry;
        }

        internal Rect PeekNextRect()
        {
            if (nextIndex >= children.Count)
                throw new ArgumentException(CursorMessage(nextIndex));
            return children[nextIndex].placedRect;
        }

        internal Rect LastRect()
        {
            if (nextIndex == 0)
            {
                Debug.LogErrorMessage("No layout rectangle has been handed out in this group yet.");
                return placeholderRect;
            }
            if (nextIndex > children.Count)
            {
                Debug.LogErrorMessage(CursorMessage(nextIndex - 1));
                return placeholderRect;
            }
            return children[nextIndex - 1].placedRect;
        }

        private string CursorMessage(int index)
        {
            return "Layout entry " + index + " was asked for, but the layout event recorded only " + children.Count +
                   " in this group (now in the " + Event.current.rawType +
                   " event); a GUI method must make the same layout calls in every event.";
        }

        internal void AddEntry(GUIAutoLayoutEntry entry)
        {
            children.Add(entry);
        }

        internal override void ComputeWidths()
        {
            if (children.Count == 0)
            {
                widthMin = widthMax = stylePadding.horizontal;
                return;
            }
            int lead;
            int trail;
            if (vertical)
                SumAcross(true, true, out childMinWidth, out childMaxWidth, out growCountX, out lead, out trail);
            else
                SumAlong(true, out childMinWidth, out childMaxWidth, out growCountX, out lead, out trail);
            // A styled group, or one a height option sized, keeps its children's edge margins
            // inside its padding; a plain one passes them on as its own margin.
            int inner = 0;
            if (styled || heightOptionGiven)
                inner = Math.Max(stylePadding.left, lead) + Math.Max(stylePadding.right, trail);
            else
            {
                margin.left = lead;
                margin.right = trail;
            }
            FitRange(ref widthMin, ref widthMax, ref widthWeight, childMinWidth + inner, childMaxWidth + inner, growCountX,
                     styleStretchWidth, styleFixedWidth);
        }

        internal override void ComputeHeights()
        {
            if (children.Count == 0)
            {
                heightMin = heightMax = stylePadding.vertical;
                return;
            }
            int lead;
            int trail;
            if (vertical)
                SumAlong(false, out childMinHeight, out childMaxHeight, out growCountY, out lead, out trail);
            else
                SumAcross(false, false, out childMinHeight, out childMaxHeight, out growCountY, out lead, out trail);
            int inner = 0;
            if (styled || widthOptionGiven)
                inner = Math.Max(stylePadding.top, lead) + Math.Max(stylePadding.bottom, trail);
            else
            {
                margin.top = lead;
                margin.bottom = trail;
            }
            FitRange(ref heightMin, ref heightMax, ref heightWeight, childMinHeight + inner, childMaxHeight + inner, growCountY,
                     styleStretchHeight, styleFixedHeight);
        }

        // The children's sizes one after another along the axis, touching margins collapsed to
        // the larger and the gap between non-gap children; the edge margins are the first child's
        // leading one and the last non-gap child's trailing one.
        private void SumAlong(bool horizontal, out float min, out float max, out int grow, out int lead, out int trail)
        {
            // Locals, each sum rounded to a float at every step as a stored field would be.
            float sumMin = 0;
            float sumMax = 0;
            int weights = 0;
            int previous = 0;
            bool first = true;
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                float childMin;
                float childMax;
                if (horizontal)
                {
                    if (!child.isLeaf)
                        child.ComputeWidths();
                    childMin = child.widthMin;
                    childMax = child.widthMax;
                    weights += child.widthWeight;
                }
                else
                {
                    if (!child.isLeaf)
                        child.ComputeHeights();
                    childMin = child.heightMin;
                    childMax = child.heightMax;
                    weights += child.heightWeight;
                }
                if (!child.isGap)
                {
                    int between = first ? 0 : Math.Max(previous, horizontal ? child.margin.left : child.margin.top);
                    first = false;
                    sumMin = (float)(sumMin + (childMin + gap + between));
                    sumMax = (float)(sumMax + (childMax + gap + between));
                    previous = horizontal ? child.margin.right : child.margin.bottom;
                }
                else
                {
                    sumMin = (float)(sumMin + childMin);
                    sumMax = (float)(sumMax + childMax);
                }
            }
            min = (float)(sumMin - gap);
            max = (float)(sumMax - gap);
            grow = weights;
            lead = horizontal ? children[0].margin.left : children[0].margin.top;
            trail = previous;
        }

        // The largest child across the axis; the edge margins are the smallest of the non-gap
        // children's. Widths count with the margins (less the edges), heights without.
        private void SumAcross(bool horizontal, bool withMargins, out float min, out float max, out int grow, out int lead, out int trail)
        {
            float largestMin = 0;
            float largestMax = 0;
            int weights = 0;
            int near = 0;
            int far = 0;
            bool first = true;
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                float childMin;
                float childMax;
                if (horizontal)
                {
                    if (!child.isLeaf)
                        child.ComputeWidths();
                    childMin = child.widthMin;
                    childMax = child.widthMax;
                    weights += child.widthWeight;
                }
                else
                {
                    if (!child.isLeaf)
                        child.ComputeHeights();
                    childMin = child.heightMin;
                    childMax = child.heightMax;
                    weights += child.heightWeight;
                }
                if (child.isGap)
                    continue;
                int childNear = horizontal ? child.margin.left : child.margin.top;
                int childFar = horizontal ? child.margin.right : child.margin.bottom;
                if (first)
                {
                    near = childNear;
                    far = childFar;
                    first = false;
                }
                else
                {
                    near = Math.Min(near, childNear);
                    far = Math.Min(far, childFar);
                }
                int extra = withMargins ? childNear + childFar : 0;
                float needMin = (float)(childMin + extra);
                float needMax = (float)(childMax + extra);
                if (needMin > largestMin)
                    largestMin = needMin;
                if (needMax > largestMax)
                    largestMax = needMax;
            }
            if (withMargins)
            {
                largestMin = (float)(largestMin - (near + far));
                largestMax = (float)(largestMax - (near + far));
            }
            min = largestMin;
            max = largestMax;
            grow = weights;
            lead = near;
            trail = far;
        }

        // The group's own range on one axis from what its children need: a group sized by no
        // option stretches with its children's weights (and its style's flag); a style's fixed
        // size wins over everything.
        private static void FitRange(ref float min, ref float max, ref int weight, float needMin, float needMax, int grow, bool stretch, float fixedSize)
        {
            min = Mathf.Max(min, needMin);
            if (max == 0)
            {
                weight += grow + (stretch ? 1 : 0);
                max = needMax;
            }
            else
            {
                weight = 0;
            }
            max = Mathf.Max(max, min);
            if (fixedSize != 0)
            {
                min = max = fixedSize;
                weight = 0;
            }
        }

        internal override void PlaceHorizontally(float x, float width)
        {
            base.PlaceHorizontally(x, width);
            if (resetOrigin)
                x = 0;
            GUIAutoLayoutEdges padding = stylePadding;
            if (vertical)
                PlaceAcross(x, width, true);
            else
            {
                if (styled && children.Count > 0)
                {
                    int padLeft = Math.Max(padding.left, children[0].margin.left);
                    int padRight = Math.Max(padding.right, children[children.Count - 1].margin.right);
                    x += padLeft;
                    width -= padRight + padLeft;
                }
                else if (styled)
                {
                    x += padding.left;
                    width -= padding.right + padding.left;
                }
                Distribute(x, width, true);
            }
        }

        internal override void PlaceVertically(float y, float height)
        {
            base.PlaceVertically(y, height);
            if (children.Count == 0)
                return;
            if (resetOrigin)
                y = 0;
            GUIAutoLayoutEdges padding = stylePadding;
            if (!vertical)
                PlaceAcross(y, height, false);
            else
            {
                if (styled)
                {
                    int padTop = Math.Max(padding.top, children[0].margin.top);
                    int padBottom = Math.Max(padding.bottom, children[children.Count - 1].margin.bottom);
                    y += padTop;
                    height -= padBottom + padTop;
                }
                Distribute(y, height, false);
            }
        }

        // Each child across the group's axis: inside the padding (a styled group) or inside the
        // margins the plain group passed on; a child that does not stretch keeps to its range.
        private void PlaceAcross(float start, float size, bool horizontal)
        {
            GUIAutoLayoutEdges padding = stylePadding;
            float outerStart = start;
            float outerSize = size;
            if (!styled)
            {
                outerStart = start - (horizontal ? margin.left : margin.top);
                outerSize = size + (horizontal ? margin.horizontal : margin.vertical);
            }
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                float childStart;
                float childSize;
                if (styled)
                {
                    int lead = horizontal ? Math.Max(child.margin.left, padding.left) : Math.Max(child.margin.top, padding.top);
                    int trail = horizontal ? Math.Max(child.margin.right, padding.right) : Math.Max(child.margin.bottom, padding.bottom);
                    childStart = start + lead;
                    childSize = size - trail - lead;
                }
                else
                {
                    childStart = outerStart + (horizontal ? child.margin.left : child.margin.top);
                    childSize = outerSize - (horizontal ? child.margin.horizontal : child.margin.vertical);
                }
                if (horizontal)
                {
                    if (child.widthWeight == 0)
                        childSize = Mathf.Clamp(childSize, child.widthMin, child.widthMax);
                    if (child.isLeaf)
                    {
                        child.placedRect.x = childStart;
                        child.placedRect.width = childSize;
                    }
                    else
                        child.PlaceHorizontally(childStart, childSize);
                }
                else
                {
                    if (child.heightWeight == 0)
                        childSize = Mathf.Clamp(childSize, child.heightMin, child.heightMax);
                    if (child.isLeaf)
                    {
                        child.placedRect.y = childStart;
                        child.placedRect.height = childSize;
                    }
                    else
                        child.PlaceVertically(childStart, childSize);
                }
            }
        }

        // The children one after another along the group's axis: every child gets the same
        // fraction of its own range, then extra space by weight; positions and sizes are rounded,
        // the running position is not.
        private void Distribute(float position, float size, bool horizontal)
        {
            float minSum = horizontal ? childMinWidth : childMinHeight;
            float maxSum = horizontal ? childMaxWidth : childMaxHeight;
            int growCount = horizontal ? growCountX : growCountY;
            float available = size - gap * (children.Count - 1);
            float t = 0;
            if (minSum != maxSum)
                t = Mathf.Clamp((available - minSum) / (maxSum - minSum), 0, 1);
            float extra = 0;
            if (available > maxSum && growCount > 0)
                extra = (available - maxSum) / growCount;
            int previousMargin = 0;
            bool first = true;
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                // Mathf.Lerp written out, rounded as its result is: t is in [0, 1] already.
                float childSize = horizontal
                    ? (float)(child.widthMin + (child.widthMax - child.widthMin) * t) + extra * child.widthWeight
                    : (float)(child.heightMin + (child.heightMax - child.heightMin) * t) + extra * child.heightWeight;
                if (!child.isGap)
                {
                    int lead = horizontal ? child.margin.left : child.margin.top;
                    if (first)
                    {
                        lead = 0;
                        first = false;
                    }
                    position += Math.Max(previousMargin, lead);
                    previousMargin = horizontal ? child.margin.right : child.margin.bottom;
                }
                float placedAt = Mathf.Round(position);
                float placedSize = Mathf.Round(childSize);
                if (child.isLeaf)
                {
                    if (horizontal)
                    {
                        child.placedRect.x = placedAt;
                        child.placedRect.width = placedSize;
                    }
                    else
                    {
                        child.placedRect.y = placedAt;
                        child.placedRect.height = placedSize;
                    }
                }
                else if (horizontal)
                    child.PlaceHorizontally(placedAt, placedSize);
                else
                    child.PlaceVertically(placedAt, placedSize);
                position += childSize + gap;
            }
        }

        // For diagnostics only.
        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" gap ").Append(gap.ToString("0.#")).Append(" {\n");
            debugIndent += 4;
            for (int i = 0; i < children.Count; ++i)
                text.Append(children[i].ToString()).Append('\n');
            debugIndent -= 4;
            text.Append(Indent()).Append('}');
            return text.ToString();
        }
    }
}
