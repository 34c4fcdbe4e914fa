using System;
using System.Collections.Generic;
using System.Text;

namespace VortaEngine
{
    // A row or a column of layout entries. The width pass runs bottom-up, the horizontal placement
    // top-down, then the same for heights, so an entry's height may depend on its placed width.
    // Touching margins of neighbours collapse to the larger one; gap entries (whose style is the
    // very object GUILayoutUtility.gapStyle) take part in neither margins nor spacing.
    internal class GUIAutoLayoutGroup : GUIAutoLayoutEntry
    {
        internal List<GUIAutoLayoutEntry> children = new List<GUIAutoLayoutEntry>();
        // The margin shown to the parent: a plain group passes its children's edge margins on.
        internal GUIAutoLayoutEdges groupMargin;
        internal GUIAutoLayoutEdges stylePadding;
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
            groupMargin = styleMargin;
        }

        internal override GUIAutoLayoutEdges EntryMargin()
        {
            return groupMargin;
        }

        protected override void ApplyStyleMetrics(GUIAutoLayoutStyleMetrics metrics)
        {
            base.ApplyStyleMetrics(metrics);
            groupMargin = styleMargin;
            stylePadding = metrics.padding;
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
            return children[nextIndex++];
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
            GUIAutoLayoutEdges padding = stylePadding;
            if (children.Count == 0)
            {
                widthMin = widthMax = padding.horizontal;
                return;
            }
            childMinWidth = 0;
            childMaxWidth = 0;
            growCountX = 0;
            int edgeLeft = 0;
            int edgeRight = 0;
            bool first = true;
            if (vertical)
            {
                for (int i = 0; i < children.Count; ++i)
                {
                    GUIAutoLayoutEntry child = children[i];
                    child.ComputeWidths();
                    GUIAutoLayoutEdges margin = child.EntryMargin();
                    if (!GUILayoutUtility.IsGap(child))
                    {
                        if (first)
                        {
                            edgeLeft = margin.left;
                            edgeRight = margin.right;
                            first = false;
                        }
                        else
                        {
                            edgeLeft = Math.Min(edgeLeft, margin.left);
                            edgeRight = Math.Min(edgeRight, margin.right);
                        }
                        childMinWidth = Mathf.Max(child.widthMin + margin.horizontal, childMinWidth);
                        childMaxWidth = Mathf.Max(child.widthMax + margin.horizontal, childMaxWidth);
                    }
                    growCountX += child.widthWeight;
                }
                childMinWidth -= edgeLeft + edgeRight;
                childMaxWidth -= edgeLeft + edgeRight;
            }
            else
            {
                int previousRight = 0;
                for (int i = 0; i < children.Count; ++i)
                {
                    GUIAutoLayoutEntry child = children[i];
                    child.ComputeWidths();
                    GUIAutoLayoutEdges margin = child.EntryMargin();
                    if (!GUILayoutUtility.IsGap(child))
                    {
                        int between = first ? 0 : Math.Max(previousRight, margin.left);
                        first = false;
                        childMinWidth += child.widthMin + gap + between;
                        childMaxWidth += child.widthMax + gap + between;
                        previousRight = margin.right;
                    }
                    else
                    {
                        childMinWidth += child.widthMin;
                        childMaxWidth += child.widthMax;
                    }
                    growCountX += child.widthWeight;
                }
                childMinWidth -= gap;
                childMaxWidth -= gap;
                edgeLeft = children[0].EntryMargin().left;
                edgeRight = previousRight;
            }
            int left;
            int right;
            if (entryStyle != GUIStyle.plain || heightOptionGiven)
            {
                left = Math.Max(padding.left, edgeLeft);
                right = Math.Max(padding.right, edgeRight);
            }
            else
            {
                groupMargin.left = edgeLeft;
                groupMargin.right = edgeRight;
                left = right = 0;
            }
            widthMin = Mathf.Max(widthMin, childMinWidth + left + right);
            if (widthMax == 0)
            {
                widthWeight += growCountX + (styleStretchWidth ? 1 : 0);
                widthMax = childMaxWidth + left + right;
            }
            else
            {
                widthWeight = 0;
            }
            widthMax = Mathf.Max(widthMax, widthMin);
            if (styleFixedWidth != 0)
            {
                widthMin = widthMax = styleFixedWidth;
                widthWeight = 0;
            }
        }

        internal override void ComputeHeights()
        {
            GUIAutoLayoutEdges padding = stylePadding;
            if (children.Count == 0)
            {
                heightMin = heightMax = padding.vertical;
                return;
            }
            childMinHeight = 0;
            childMaxHeight = 0;
            growCountY = 0;
            int edgeTop = 0;
            int edgeBottom = 0;
            bool first = true;
            if (vertical)
            {
                int previousBottom = 0;
                for (int i = 0; i < children.Count; ++i)
                {
                    GUIAutoLayoutEntry child = children[i];
                    child.ComputeHeights();
                    GUIAutoLayoutEdges margin = child.EntryMargin();
                    if (!GUILayoutUtility.IsGap(child))
                    {
                        int between = first ? 0 : Math.Max(previousBottom, margin.top);
                        first = false;
                        childMinHeight += child.heightMin + gap + between;
                        childMaxHeight += child.heightMax + gap + between;
                        previousBottom = margin.bottom;
                    }
                    else
                    {
                        childMinHeight += child.heightMin;
                        childMaxHeight += child.heightMax;
                    }
                    growCountY += child.heightWeight;
                }
                childMinHeight -= gap;
                childMaxHeight -= gap;
                edgeTop = children[0].EntryMargin().top;
                edgeBottom = previousBottom;
            }
            else
            {
                // Across a row the children's heights count without their margins.
                for (int i = 0; i < children.Count; ++i)
                {
                    GUIAutoLayoutEntry child = children[i];
                    child.ComputeHeights();
                    GUIAutoLayoutEdges margin = child.EntryMargin();
                    if (!GUILayoutUtility.IsGap(child))
                    {
                        if (first)
                        {
                            edgeTop = margin.top;
                            edgeBottom = margin.bottom;
                            first = false;
                        }
                        else
                        {
                            edgeTop = Math.Min(edgeTop, margin.top);
                            edgeBottom = Math.Min(edgeBottom, margin.bottom);
                        }
                        childMinHeight = Mathf.Max(child.heightMin, childMinHeight);
                        childMaxHeight = Mathf.Max(child.heightMax, childMaxHeight);
                    }
                    growCountY += child.heightWeight;
                }
            }
            int top;
            int bottom;
            if (entryStyle != GUIStyle.plain || widthOptionGiven)
            {
                top = Math.Max(padding.top, edgeTop);
                bottom = Math.Max(padding.bottom, edgeBottom);
            }
            else
            {
                groupMargin.top = edgeTop;
                groupMargin.bottom = edgeBottom;
                top = bottom = 0;
            }
            heightMin = Mathf.Max(heightMin, childMinHeight + top + bottom);
            if (heightMax == 0)
            {
                heightWeight += growCountY + (styleStretchHeight ? 1 : 0);
                heightMax = childMaxHeight + top + bottom;
            }
            else
            {
                heightWeight = 0;
            }
            heightMax = Mathf.Max(heightMax, heightMin);
            if (styleFixedHeight != 0)
            {
                heightMin = heightMax = styleFixedHeight;
                heightWeight = 0;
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
                if (entryStyle != GUIStyle.plain && children.Count > 0)
                {
                    int padLeft = Math.Max(padding.left, children[0].EntryMargin().left);
                    int padRight = Math.Max(padding.right, children[children.Count - 1].EntryMargin().right);
                    x += padLeft;
                    width -= padRight + padLeft;
                }
                else if (entryStyle != GUIStyle.plain)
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
                if (entryStyle != GUIStyle.plain)
                {
                    int padTop = Math.Max(padding.top, children[0].EntryMargin().top);
                    int padBottom = Math.Max(padding.bottom, children[children.Count - 1].EntryMargin().bottom);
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
            bool styled = entryStyle != GUIStyle.plain;
            float outerStart = start;
            float outerSize = size;
            if (!styled)
            {
                outerStart = start - (horizontal ? groupMargin.left : groupMargin.top);
                outerSize = size + (horizontal ? groupMargin.horizontal : groupMargin.vertical);
            }
            for (int i = 0; i < children.Count; ++i)
            {
                GUIAutoLayoutEntry child = children[i];
                GUIAutoLayoutEdges margin = child.EntryMargin();
                float childStart;
                float childSize;
                if (styled)
                {
                    int lead = horizontal ? Math.Max(margin.left, padding.left) : Math.Max(margin.top, padding.top);
                    int trail = horizontal ? Math.Max(margin.right, padding.right) : Math.Max(margin.bottom, padding.bottom);
                    childStart = start + lead;
                    childSize = size - trail - lead;
                }
                else
                {
                    childStart = outerStart + (horizontal ? margin.left : margin.top);
                    childSize = outerSize - (horizontal ? margin.horizontal : margin.vertical);
                }
                if (horizontal)
                {
                    if (child.widthWeight == 0)
                        childSize = Mathf.Clamp(childSize, child.widthMin, child.widthMax);
                    child.PlaceHorizontally(childStart, childSize);
                }
                else
                {
                    if (child.heightWeight == 0)
                        childSize = Mathf.Clamp(childSize, child.heightMin, child.heightMax);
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
            for (int i = 0; i < children.Count; ++i)
            {
                GUIAutoLayoutEntry child = children[i];
                float childSize = horizontal
                    ? Mathf.Lerp(child.widthMin, child.widthMax, t) + extra * child.widthWeight
                    : Mathf.Lerp(child.heightMin, child.heightMax, t) + extra * child.heightWeight;
                if (!GUILayoutUtility.IsGap(child))
                {
                    GUIAutoLayoutEdges margin = child.EntryMargin();
                    int lead = horizontal ? margin.left : margin.top;
                    if (first)
                    {
                        lead = 0;
                        first = false;
                    }
                    position += Math.Max(previousMargin, lead);
                    previousMargin = horizontal ? margin.right : margin.bottom;
                }
                if (horizontal)
                    child.PlaceHorizontally(Mathf.Round(position), Mathf.Round(childSize));
                else
                    child.PlaceVertically(Mathf.Round(position), Mathf.Round(childSize));
                position += childSize + gap;
            }
        }

        // For diagnostics only.
        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" gap ").Append(gap.ToString("0.#")).Append(" {\n");
            debugIndent += 4;
            foreach (GUIAutoLayoutEntry child in children)
                text.Append(child.ToString()).Append('\n');
            debugIndent -= 4;
            text.Append(Indent()).Append('}');
            return text.ToString();
        }
    }
}
