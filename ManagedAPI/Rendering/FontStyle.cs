namespace VortaEngine
{
    // The style of a font's glyphs: bit 0 bold, bit 1 italic.
    public enum FontStyle
    {
        Normal = 0,
        Bold = 1,
        Italic = 2,
        BoldAndItalic = 3,
    }
}
