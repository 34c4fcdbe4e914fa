namespace VortaEngine
{
    // How much memory a procedural material's kit handle may keep for its cached outputs: set
    // codes 0-3; the getter answers the working level the code gave (None without a handle).
    public enum ProceduralCacheSize
    {
        // 128 MiB.
        Small = 0,
        // 256 MiB.
        Medium = 1,
        // 512 MiB.
        Large = 2,
        NoLimit = 3,
        None = 4,
    }
}
