namespace VortaEngine
{
    // An entry whose height follows its placed width: width divided by height is the ratio.
    internal class GUIAutoLayoutAspectEntry : GUIAutoLayoutEntry
    {
        internal float ratio;

        public GUIAutoLayoutAspectEntry(float ratio, GUIAutoLayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.plain)
        {
            this.ratio = ratio;
            ApplyLayoutOptions(options);
        }

        internal override void ComputeHeights()
        {
            heightMin = heightMax = placedRect.width / ratio;
        }
    }
}
