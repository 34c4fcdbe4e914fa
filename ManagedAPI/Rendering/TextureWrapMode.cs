namespace VortaEngine
{
    public enum TextureWrapMode
    {
        Repeat = 0,
        Clamp = 1
    }
}
