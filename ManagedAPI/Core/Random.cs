using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Numbers, points and rotations from the engine's one generator. Setting seed makes the
    // following draws repeat exactly; each member takes a fixed number of draws.
    public sealed class Random
    {
        public Random()
        {
        }

        public static extern int seed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // min * u + max * (1 - u) for one draw u in [0, 1]; min may be above max.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        // From min up to but not including max (down to but not including max when min > max);
        // min itself, without a draw, when the two are equal.
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        public static int RangeInt(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int RandomRangeInt(int min, int max);

        public static float RangeCompat(float min, float max)
        {
            return Range(min, max);
        }

        public static int RangeIntCompat(int min, int max)
        {
            return RangeInt(min, max);
        }

        public static extern float value
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Vector3 insideUnitSphere
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetRandomUnitCircle(out Vector2 output);

        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 point;
                GetRandomUnitCircle(out point);
                return point;
            }
        }

        public static extern Vector3 onUnitSphere
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Quaternion rotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Quaternion rotationUniform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
