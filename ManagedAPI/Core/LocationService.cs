using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The device's location service.
    public sealed class LocationService
    {
        public extern bool isEnabledByUser { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern LocationServiceStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The last fix; asked for while the service is not running, it prints a warning and
        // answers the stale (or empty) record all the same.
        public extern LocationInfo lastData { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Accuracy and update distance in metres.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);
        public void Start(float desiredAccuracyInMeters) { Start(desiredAccuracyInMeters, 10f); }
        public void Start() { Start(10f, 10f); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Stop();
    }
}
