using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A style's margin or padding as plain values: the layout passes read them many times, and
    // each read of a RectOffset is a native call.
    internal struct GUIAutoLayoutEdges
    {
        internal int left;
        internal int right;
        internal int top;
        internal int bottom;

        internal int horizontal { get { return left + right; } }
        internal int vertical { get { return top + bottom; } }
    }

    // What the layout reads of a style for each entry, fetched in one native call.
    internal struct GUIAutoLayoutStyleMetrics
    {
        internal float fixedWidth;
        internal float fixedHeight;
        internal int stretchWidth;
        internal int stretchHeight;
        internal int wordWrap;
        internal int imagePosition;
        internal GUIAutoLayoutEdges margin;
        internal GUIAutoLayoutEdges padding;

        // As GUIStyle.WrapsToWidth: the height depends on the width given.
        internal bool wrapsToWidth
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get { return fixedHeight == 0 && wordWrap != 0 && imagePosition != (int)ImagePosition.ImageOnly; }
        }
    }

    // One rectangle request of the automatic layout: a size range, stretch weights and, once the
    // layout pass ran, the rectangle placed for it. Recorded in a layout event, read by the later
    // events of the same frame.
    internal class GUIAutoLayoutEntry
    {
        // Never null after the first constructor.
        internal GUIStyle entryStyle;
        internal float widthMin;
        internal float widthMax;
        internal float heightMin;
        internal float heightMax;
        internal Rect placedRect = new Rect(0, 0, 0, 0);
        // 0 keeps the size range; otherwise the entry takes extra space in proportion.
        internal int widthWeight;
        internal int heightWeight;

        // The margin the entry shows its parent: its style's, as it was when the style was set; a
        // plain group passes its children's edge margins on through it.
        internal GUIAutoLayoutEdges margin;
        // The style's size rules as they were when it was set.
        internal float styleFixedWidth;
        internal float styleFixedHeight;
        internal bool styleStretchWidth;
        internal bool styleStretchHeight;
        // The style is the layout's gap style: the entry takes part in neither margins nor spacing.
        internal bool isGap;
        // A plain entry, whose passes only take the placed rectangle: groups skip calling them.
        internal readonly bool isLeaf;
        // The style metrics' revision the style's rules above were taken at.
        private int m_StyleRevision;

        internal static Rect placeholderRect = new Rect(0, 0, 1, 1);
        internal static int debugIndent = 0;

        public GUIAutoLayoutEntry(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle style)
        {
            this.widthMin = widthMin;
            this.widthMax = widthMax;
            this.heightMin = heightMin;
            this.heightMax = heightMax;
            isLeaf = GetType() == typeof(GUIAutoLayoutEntry);
            if (style == null)
                style = GUIStyle.plain;
            SetStyle(style);
        }

        public GUIAutoLayoutEntry(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            this.widthMin = widthMin;
            this.widthMax = widthMax;
            this.heightMin = heightMin;
            this.heightMax = heightMax;
            isLeaf = GetType() == typeof(GUIAutoLayoutEntry);
            SetStyle(style);
            ApplyLayoutOptions(options);
        }

        // Back to what the second constructor makes of these arguments, for the layout's pool;
        // the style's metrics are up to date.
        internal void Reuse(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            this.widthMin = widthMin;
            this.widthMax = widthMax;
            this.heightMin = heightMin;
            this.heightMax = heightMax;
            placedRect = default(Rect);
            // The style sets every other field of a plain entry. A request asking again with the
            // same style, unchanged since, finds its rules here already but for the weights,
            // which the options may have changed. The caller brought the style's metrics up to
            // date.
            if (ReferenceEquals(entryStyle, style) && m_StyleRevision == style.layoutMetricsRevision)
                TakeStyleWeights();
            else
            {
                entryStyle = style;
                ApplyStyle(style);
            }
            // Most requests pass the shared empty array: only its closing range rule applies.
            if (options == null)
                return;
            if (options.Length == 0)
                KeepRangesOrdered();
            else
                ApplyLayoutOptions(options);
        }

        // As setting the style, for an entry handed out again: when it is the style it had, and
        // no style changed since, only what the passes overwrite (the margin and the weights) is
        // taken again.
        internal void TakeStyleAgain(GUIStyle style)
        {
            RefreshLayoutMetrics(style);
            if (ReferenceEquals(entryStyle, style) && m_StyleRevision == style.layoutMetricsRevision)
            {
                margin = style.layoutMetrics.margin;
                TakeStyleWeights();
            }
            else
                SetStyle(style);
        }

        internal GUIStyle style
        {
            get { return entryStyle; }
            set { SetStyle(value); }
        }

        internal void SetStyle(GUIStyle value)
        {
            entryStyle = value;
            ApplyStyle(value);
        }

        internal virtual GUIAutoLayoutEdges EntryMargin()
        {
            return margin;
        }

        internal virtual void ComputeWidths()
        {
        }

        internal virtual void ComputeHeights()
        {
        }

        internal virtual void PlaceHorizontally(float x, float width)
        {
            placedRect.x = x;
            placedRect.width = width;
        }

        internal virtual void PlaceVertically(float y, float height)
        {
            placedRect.y = y;
            placedRect.height = height;
        }

        // Brings style.layoutMetrics up to date. A style's metrics are read again only after some
        // style changed: the engine counts the changes to style records, and the count is read
        // where it lies. The layout reads the metrics in place, as the record is large to copy.
        // Inlined into every request; reading the metrics again is a call of its own.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void RefreshLayoutMetrics(GUIStyle style)
        {
            int revision;
            unsafe
            {
                if (s_StyleRevisionAddress == null)
                    s_StyleRevisionAddress = (int*)Internal_GetStyleRevisionAddress();
                // Read before the metrics, so a change made meanwhile leaves the cache outdated.
                revision = *s_StyleRevisionAddress;
            }
            if (!style.layoutMetricsKnown || style.layoutMetricsRevision != revision)
                ReadLayoutMetrics(style, revision);
        }

        private static void ReadLayoutMetrics(GUIStyle style, int revision)
        {
            GUIAutoLayoutStyleMetrics metrics;
            INTERNAL_CALL_GetStyleMetrics(style.nativeHandle, out metrics);
            style.layoutMetrics = metrics;
            style.layoutMetricsRevision = revision;
            style.layoutMetricsKnown = true;
        }

        private static unsafe int* s_StyleRevisionAddress;

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetStyleMetrics(IntPtr style, out GUIAutoLayoutStyleMetrics metrics);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern IntPtr Internal_GetStyleRevisionAddress();

        internal virtual void ApplyStyle(GUIStyle value)
        {
            RefreshLayoutMetrics(value);
            m_StyleRevision = value.layoutMetricsRevision;
            ApplyStyleMetrics(value);
            entryStyle = value;
            isGap = GUILayoutUtility.IsGapStyle(value);
        }

        // From the style's metrics, brought up to date.
        protected virtual void ApplyStyleMetrics(GUIStyle value)
        {
            styleFixedWidth = value.layoutMetrics.fixedWidth;
            styleFixedHeight = value.layoutMetrics.fixedHeight;
            styleStretchWidth = value.layoutMetrics.stretchWidth != 0;
            styleStretchHeight = value.layoutMetrics.stretchHeight != 0;
            margin = value.layoutMetrics.margin;
            TakeStyleWeights();
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private void TakeStyleWeights()
        {
            widthWeight = styleFixedWidth == 0 && styleStretchWidth ? 1 : 0;
            heightWeight = styleFixedHeight == 0 && styleStretchHeight ? 1 : 0;
        }

        // A value boxed as the wrong type raises InvalidCastException.
        internal virtual void ApplyLayoutOptions(GUIAutoLayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUIAutoLayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUIAutoLayoutOptionType.FixedWidth:
                        widthMin = widthMax = (float)option.value;
                        widthWeight = 0;
                        break;
                    case GUIAutoLayoutOptionType.FixedHeight:
                        heightMin = heightMax = (float)option.value;
                        heightWeight = 0;
                        break;
                    case GUIAutoLayoutOptionType.MinWidth:
                        widthMin = (float)option.value;
                        if (widthMax < widthMin)
                            widthMax = widthMin;
                        break;
                    case GUIAutoLayoutOptionType.MaxWidth:
                        widthMax = (float)option.value;
                        if (widthMin > widthMax)
                            widthMin = widthMax;
                        widthWeight = 0;
                        break;
                    case GUIAutoLayoutOptionType.MinHeight:
                        heightMin = (float)option.value;
                        if (heightMax < heightMin)
                            heightMax = heightMin;
                        break;
                    case GUIAutoLayoutOptionType.MaxHeight:
                        heightMax = (float)option.value;
                        if (heightMin > heightMax)
                            heightMin = heightMax;
                        heightWeight = 0;
                        break;
                    case GUIAutoLayoutOptionType.ExpandWidth:
                        widthWeight = (int)option.value;
                        break;
                    case GUIAutoLayoutOptionType.ExpandHeight:
                        heightWeight = (int)option.value;
                        break;
                }
            }
            KeepRangesOrdered();
        }

        // A maximum set below its minimum rises to it; 0 stays "no maximum".
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal void KeepRangesOrdered()
        {
            if (widthMax != 0 && widthMax < widthMin)
                widthMax = widthMin;
            if (heightMax != 0 && heightMax < heightMin)
                heightMax = heightMin;
        }

        protected string Indent()
        {
            return new string(' ', debugIndent);
        }

        // For diagnostics only.
        public override string ToString()
        {
            return Indent() + (entryStyle != null ? entryStyle.name : "(no style)") + " " + placedRect +
                   " width " + widthMin.ToString("0.#") + "-" + widthMax.ToString("0.#") + " x" + widthWeight +
                   ", height " + heightMin.ToString("0.#") + "-" + heightMax.ToString("0.#") + " x" + heightWeight;
        }
    }
}
