namespace Ovx
{
    // The side effect an effect event has; stored as a 32-bit integer with the effect's data.
    public enum EffectEventKind
    {
        Shake = 0,
        Sound = 1,
        Light = 2,
        CameraEffect = 3,
        TimeScale = 4,
    }
}
