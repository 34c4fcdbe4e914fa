using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The device's compass: the last heading report.
    public sealed class Compass
    {
        public extern float magneticHeading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float trueHeading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector3 rawVector { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Seconds since 1 January 1970.
        public extern double timestamp { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
