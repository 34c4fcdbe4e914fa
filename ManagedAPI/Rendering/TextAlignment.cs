namespace VortaEngine
{
    // How the lines of a text block line up.
    public enum TextAlignment
    {
        Left = 0,
        Centre = 1,
        Right = 2,
    }
}
