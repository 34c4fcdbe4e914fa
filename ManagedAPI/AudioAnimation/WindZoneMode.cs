namespace VortaEngine
{
    // How a wind zone blows. The native wind treats any value but Directional as Spherical.
    public enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1,
    }
}
