namespace VortaEngine
{
    // A button grid: cells of one size in rows of `columns`, the cells' spacing from the button
    // style's margins. A cell size of -1 is not known yet.
    internal class GUIAutoLayoutGridEntry : GUIAutoLayoutEntry
    {
        private const float kUnknown = -1;

        internal int cellCount;
        internal int columns;
        internal float minCellWidth;
        internal float maxCellWidth;
        internal float minCellHeight;
        internal float maxCellHeight;

        public GUIAutoLayoutGridEntry(GUIContent[] contents, int columns, GUIStyle buttonStyle, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.plain)
        {
            cellCount = contents.Length;
            this.columns = columns;
            minCellWidth = maxCellWidth = minCellHeight = maxCellHeight = kUnknown;
            ApplyStyle(buttonStyle);
            ApplyLayoutOptions(options);
            if (columns == 0 || cellCount == 0)
                return;
            RectOffset margin = buttonStyle.margin;
            int rows = RowCount();
            float hGaps = System.Math.Max(margin.left, margin.right) * (columns - 1);
            float vGaps = System.Math.Max(margin.top, margin.bottom) * (rows - 1);
            if (buttonStyle.fixedWidth != 0)
                minCellWidth = maxCellWidth = buttonStyle.fixedWidth;
            if (buttonStyle.fixedHeight != 0)
                minCellHeight = maxCellHeight = buttonStyle.fixedHeight;
            if (minCellWidth == kUnknown)
            {
                if (widthMin != 0)
                    minCellWidth = (widthMin - hGaps) / columns;
                if (widthMax != 0)
                    maxCellWidth = (widthMax - hGaps) / columns;
            }
            if (minCellHeight == kUnknown)
            {
                if (heightMin != 0)
                    minCellHeight = (heightMin - vGaps) / rows;
                if (heightMax != 0)
                    maxCellHeight = (heightMax - vGaps) / rows;
            }
            if (minCellWidth == kUnknown || maxCellWidth == kUnknown || minCellHeight == kUnknown || maxCellHeight == kUnknown)
                MeasureCells(contents, buttonStyle);
            widthMin = minCellWidth * columns + hGaps;
            widthMax = maxCellWidth * columns + hGaps;
            heightMin = minCellHeight * rows + vGaps;
            heightMax = maxCellHeight * rows + vGaps;
        }

        private void MeasureCells(GUIContent[] contents, GUIStyle buttonStyle)
        {
            float widest = 0;
            float tallest = 0;
            foreach (GUIContent content in contents)
            {
                Vector2 size = buttonStyle.CalcSize(content);
                widest = Mathf.Max(widest, size.x);
                tallest = Mathf.Max(tallest, size.y);
            }
            if (minCellWidth == kUnknown)
                minCellWidth = maxCellWidth != kUnknown ? Mathf.Min(widest, maxCellWidth) : widest;
            if (maxCellWidth == kUnknown)
                maxCellWidth = minCellWidth != kUnknown ? Mathf.Max(widest, minCellWidth) : widest;
            if (minCellHeight == kUnknown)
                minCellHeight = maxCellHeight != kUnknown ? Mathf.Min(tallest, maxCellHeight) : tallest;
            if (maxCellHeight == kUnknown)
                maxCellHeight = minCellHeight != kUnknown ? Mathf.Max(tallest, minCellHeight) : tallest;
        }

        internal int RowCount()
        {
            return cellCount / columns + (cellCount % columns != 0 ? 1 : 0);
        }

        // The grid's rectangle; (0, 0, 0, 0) in the layout event that records it.
        internal static Rect ReserveGridRect(GUIContent[] contents, int columns, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIUtility.CheckGUIPassActive();
            switch (Event.current.quickType)
            {
                case EventType.Layout:
                    GUILayoutUtility.currentGroup.AddEntry(new GUIAutoLayoutGridEntry(contents, columns, style, options));
                    return new Rect(0, 0, 0, 0);
                case EventType.Used:
                    return placeholderRect;
                default:
                    return GUILayoutUtility.currentGroup.NextEntry().placedRect;
            }
        }
    }
}
