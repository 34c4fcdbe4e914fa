namespace VortaEngine
{
    // Word-wrapped content: its width range comes from the style's measure of the content, its
    // height from the width it was placed with, unless the options fixed them.
    internal class GUIAutoLayoutWrapEntry : GUIAutoLayoutEntry
    {
        // A copy: the caller's content may be the shared temporary one.
        internal GUIContent content;
        // 0 means measured.
        internal float fixedMinHeight;
        internal float fixedMaxHeight;

        public GUIAutoLayoutWrapEntry(GUIStyle style, GUIContent content, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            this.content = new GUIContent(content);
            ApplyLayoutOptions(options);
            fixedMinHeight = heightMin;
            fixedMaxHeight = heightMax;
        }

        internal override void ComputeWidths()
        {
            if (widthMin != 0 && widthMax != 0)
                return;
            float min;
            float max;
            entryStyle.CalcMinMaxWidth(content, out min, out max);
            if (widthMin == 0)
                widthMin = min;
            if (widthMax == 0)
                widthMax = max;
        }

        internal override void ComputeHeights()
        {
            if (fixedMinHeight != 0 && fixedMaxHeight != 0)
                return;
            float height = entryStyle.CalcHeight(content, placedRect.width);
            heightMin = fixedMinHeight == 0 ? height : fixedMinHeight;
            heightMax = fixedMaxHeight == 0 ? height : fixedMaxHeight;
        }
    }
}
