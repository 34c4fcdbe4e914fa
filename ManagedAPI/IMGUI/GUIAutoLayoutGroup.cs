using System;
using System.Runtime.CompilerServices;
using System.Text;

namespace VortaEngine
{
    // A row or a column of layout entries. The width pass runs bottom-up, the horizontal placement
    // top-down, then the same for heights, so an entry's height may depend on its placed width.
    // Touching margins of neighbours collapse to the larger one; gap entries (whose style is the
    // very object GUILayoutUtility.gapStyle) take part in neither margins nor spacing.
    // The passes keep their running values in double locals and round each to a float exactly
    // where a float local would be rounded: the script runtime computes in double and rounds at
    // every float store, so the values are the same, but a float store takes two conversions and
    // ties every store of a method into one chain of dependencies through the register it
    // converts in, which made the passes cost several times their instructions in time.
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

        // Inlined into every request of a later event; the failure is a call of its own.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal GUIAutoLayoutEntry NextEntry()
        {
            int index = nextIndex;
            if (index >= children.Count)
                ThrowPastTheEnd(index);
            nextIndex = index + 1;
            return children.slots[index].entry;
        }

        private void ThrowPastTheEnd(int index)
        {
            throw new ArgumentException(CursorMessage(index));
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

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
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
            // Each sum rounded to a float at every step as a stored field would be.
            double sumMin = 0;
            double sumMax = 0;
            double spacing = gap;
            int weights = 0;
            int previous = 0;
            bool first = true;
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                double childMin;
                double childMax;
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
                    sumMin = (float)(sumMin + (childMin + spacing + (float)between));
                    sumMax = (float)(sumMax + (childMax + spacing + (float)between));
                    previous = horizontal ? child.margin.right : child.margin.bottom;
                }
                else
                {
                    sumMin = (float)(sumMin + childMin);
                    sumMax = (float)(sumMax + childMax);
                }
            }
            min = (float)(sumMin - spacing);
            max = (float)(sumMax - spacing);
            grow = weights;
            lead = horizontal ? children[0].margin.left : children[0].margin.top;
            trail = previous;
        }

        // The largest child across the axis; the edge margins are the smallest of the non-gap
        // children's. Widths count with the margins (less the edges), heights without.
        private void SumAcross(bool horizontal, bool withMargins, out float min, out float max, out int grow, out int lead, out int trail)
        {
            double largestMin = 0;
            double largestMax = 0;
            int weights = 0;
            int near = 0;
            int far = 0;
            bool first = true;
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                double childMin;
                double childMax;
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
                double needMin = (float)(childMin + (float)extra);
                double needMax = (float)(childMax + (float)extra);
                if (needMin > largestMin)
                    largestMin = needMin;
                if (needMax > largestMax)
                    largestMax = needMax;
            }
            if (withMargins)
            {
                largestMin = (float)(largestMin - (float)(near + far));
                largestMax = (float)(largestMax - (float)(near + far));
            }
            min = (float)largestMin;
            max = (float)largestMax;
            grow = weights;
            lead = near;
            trail = far;
        }

        // The group's own range on one axis from what its children need: a group sized by no
        // option stretches with its children's weights (and its style's flag); a style's fixed
        // size wins over everything.
        // Mathf.Max written out, on the values read once and stored once.
        private static void FitRange(ref float min, ref float max, ref int weight, float needMin, float needMax, int grow, bool stretch, float fixedSize)
        {
            double low = min;
            double high = max;
            low = low > needMin ? low : needMin;
            if (high == 0)
            {
                weight += grow + (stretch ? 1 : 0);
                high = needMax;
            }
            else
            {
                weight = 0;
            }
            high = high > low ? high : low;
            if (fixedSize != 0)
            {
                low = high = fixedSize;
                weight = 0;
            }
            min = (float)low;
            max = (float)high;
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
            double outerStart = start;
            double outerSize = size;
            if (!styled)
            {
                outerStart = (float)(start - (float)(horizontal ? margin.left : margin.top));
                outerSize = (float)(size + (float)(horizontal ? margin.horizontal : margin.vertical));
            }
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                double childStart;
                double childSize;
                if (styled)
                {
                    int lead = horizontal ? Math.Max(child.margin.left, padding.left) : Math.Max(child.margin.top, padding.top);
                    int trail = horizontal ? Math.Max(child.margin.right, padding.right) : Math.Max(child.margin.bottom, padding.bottom);
                    childStart = (float)(start + (float)lead);
                    childSize = (float)(size - (float)trail - (float)lead);
                }
                else
                {
                    childStart = (float)(outerStart + (float)(horizontal ? child.margin.left : child.margin.top));
                    childSize = (float)(outerSize - (float)(horizontal ? child.margin.horizontal : child.margin.vertical));
                }
                // Mathf.Clamp written out for a child that does not stretch.
                if (horizontal)
                {
                    if (child.widthWeight == 0)
                    {
                        if (childSize < child.widthMin)
                            childSize = child.widthMin;
                        else if (childSize > child.widthMax)
                            childSize = child.widthMax;
                    }
                    if (child.isLeaf)
                    {
                        child.placedRect.x = (float)childStart;
                        child.placedRect.width = (float)childSize;
                    }
                    else
                        child.PlaceHorizontally((float)childStart, (float)childSize);
                }
                else
                {
                    if (child.heightWeight == 0)
                    {
                        if (childSize < child.heightMin)
                            childSize = child.heightMin;
                        else if (childSize > child.heightMax)
                            childSize = child.heightMax;
                    }
                    if (child.isLeaf)
                    {
                        child.placedRect.y = (float)childStart;
                        child.placedRect.height = (float)childSize;
                    }
                    else
                        child.PlaceVertically((float)childStart, (float)childSize);
                }
            }
        }

        // The children one after another along the group's axis: every child gets the same
        // fraction of its own range, then extra space by weight; positions and sizes are rounded,
        // the running position is not.
        private void Distribute(float start, float size, bool horizontal)
        {
            // Doubles rounded to float where float locals would be: see the class note.
            double minSum = horizontal ? childMinWidth : childMinHeight;
            double maxSum = horizontal ? childMaxWidth : childMaxHeight;
            int growCount = horizontal ? growCountX : growCountY;
            GUIAutoLayoutEntryList.Slot[] slots = children.slots;
            int count = children.Count;
            double spacing = gap;
            double available = (float)(size - spacing * (float)(count - 1));
            double t = 0;
            if (minSum != maxSum)
            {
                // Mathf.Clamp to [0, 1] written out; NaN passes as it does there.
                t = (float)((available - minSum) / (maxSum - minSum));
                if (t < 0)
                    t = 0;
                else if (t > 1)
                    t = 1;
            }
            double extra = 0;
            if (available > maxSum && growCount > 0)
                extra = (float)((available - maxSum) / (float)growCount);
            double position = start;
            int previousMargin = 0;
            bool first = true;
            for (int i = 0; i < count; ++i)
            {
                GUIAutoLayoutEntry child = slots[i].entry;
                // Mathf.Lerp written out, rounded as its result is: t is in [0, 1] already.
                double childSize = horizontal
                    ? (float)((float)(child.widthMin + (child.widthMax - child.widthMin) * t) + extra * (float)child.widthWeight)
                    : (float)((float)(child.heightMin + (child.heightMax - child.heightMin) * t) + extra * (float)child.heightWeight);
                if (!child.isGap)
                {
                    int lead = horizontal ? child.margin.left : child.margin.top;
                    if (first)
                    {
                        lead = 0;
                        first = false;
                    }
                    position = (float)(position + (float)Math.Max(previousMargin, lead));
                    previousMargin = horizontal ? child.margin.right : child.margin.bottom;
                }
                // Mathf.Round written out.
                double placedAt = (float)Math.Round(position);
                double placedSize = (float)Math.Round(childSize);
                if (child.isLeaf)
                {
                    if (horizontal)
                    {
                        child.placedRect.x = (float)placedAt;
                        child.placedRect.width = (float)placedSize;
                    }
                    else
                    {
                        child.placedRect.y = (float)placedAt;
                        child.placedRect.height = (float)placedSize;
                    }
                }
                else if (horizontal)
                    child.PlaceHorizontally((float)placedAt, (float)placedSize);
                else
                    child.PlaceVertically((float)placedAt, (float)placedSize);
                position = (float)(position + (childSize + spacing));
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
