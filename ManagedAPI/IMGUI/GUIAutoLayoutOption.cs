namespace VortaEngine
{
    // What a layout option changes on the entry it is given to.
    public enum GUIAutoLayoutOptionType
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        ExpandWidth = 6,
        ExpandHeight = 7,
        // Taken by groups only: the spacing between their entries.
        Gap = 13,
    }

    // One layout option: a boxed float for the sizes, a boxed int for the expand and gap types.
    public sealed class GUIAutoLayoutOption
    {
        internal GUIAutoLayoutOptionType type;
        // Writable: the flexible gap raises an expand option's weight.
        internal object value;

        public GUIAutoLayoutOption(GUIAutoLayoutOptionType type, object value)
        {
            this.type = type;
            this.value = value;
        }
    }
}
