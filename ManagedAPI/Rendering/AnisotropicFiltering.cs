namespace VortaEngine
{
    // How the anisotropy levels of textures are bounded.
    public enum AnisotropicFiltering
    {
        Disable = 0,
        Enable = 1,
        ForceEnable = 2
    }
}
