using VortaEngine;

// Project-wide settings of the sprite toolkit.
public class qirnToolkitSettings : ScriptableObject
{
    static string activePlatformName = "";

    // The asset platform whose variants fonts and atlases pick; empty at start, so variants
    // fall back to their first entry unless the application sets it.
    public static string ActivePlatformName
    {
        get { return activePlatformName; }
        set
        {
            if (string.CompareOrdinal(activePlatformName, value) != 0)
                activePlatformName = value;
        }
    }
}
