namespace VortaEngine
{
    // How a legacy particle renderer draws its particles (the values files and scripts exchange).
    public enum ParticleRenderMode
    {
        CameraFacing = 0,
        StreakAhead = 1,
        SortedCameraFacing = 2,
        StreakBehind = 3,
        FlatXZ = 4,
        UprightFacingCamera = 5
    }
}
