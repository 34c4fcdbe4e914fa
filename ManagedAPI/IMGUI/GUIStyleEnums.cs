namespace VortaEngine
{
    // Where a content's image goes relative to its text.
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3,
    }

    // Whether text wider than its rectangle runs over the edge or is cut there.
    public enum TextClipping
    {
        Overflow = 0,
        Clip = 1,
    }

    // How a texture fills a rectangle of other proportions.
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }
}
