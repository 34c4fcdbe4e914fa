namespace VortaEngine
{
    // In which update a listener or source passes its position and velocity to the kit; Auto picks
    // Fixed under a rigid body and Dynamic otherwise on the first update.
    public enum AudioVelocityUpdateMode
    {
        Auto = 0,
        Fixed = 1,
        Dynamic = 2,
    }
}
