namespace VortaEngine
{
    // The mesh a sprite created from a script gets.
    public enum SpriteMeshType
    {
        // A quad over the whole rectangle.
        FullRectangle = 0,
        // A mesh that follows the opaque pixels of the rectangle.
        Tight = 1,
    }
}
