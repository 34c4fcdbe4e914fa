using System;

namespace VortaEngine
{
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

        internal static Rect placeholderRect = new Rect(0, 0, 1, 1);
        internal static int debugIndent = 0;

        public GUIAutoLayoutEntry(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle style)
        {
            this.widthMin = widthMin;
            this.widthMax = widthMax;
            this.heightMin = heightMin;
            this.heightMax = heightMax;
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
            SetStyle(style);
            ApplyLayoutOptions(options);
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

        internal virtual RectOffset EntryMargin()
        {
            return entryStyle.margin;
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

        internal virtual void ApplyStyle(GUIStyle value)
        {
            widthWeight = value.fixedWidth == 0 && value.stretchWidth ? 1 : 0;
            heightWeight = value.fixedHeight == 0 && value.stretchHeight ? 1 : 0;
            entryStyle = value;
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
