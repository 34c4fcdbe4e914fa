using System.Runtime.CompilerServices;
using VortaEngine;

// The force-chain benchmark's flat loop takes the same steps.
[assembly: InternalsVisibleTo("EffectsBenchScripts")]

namespace Ovx
{
    // The vector steps the nodes and their forces take every update, written per component. Each
    // component is rounded to a float exactly where the vector operators round theirs, so the
    // results are the operators' bit for bit; but the runtime copies both vectors into every
    // operator it inlines, and these read them in place.
    internal static class NodeMath
    {
        /// r = a − b.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void Difference(ref Vector3 a, ref Vector3 b, out Vector3 r)
        {
            r.x = a.x - b.x;
            r.y = a.y - b.y;
            r.z = a.z - b.z;
        }

        /// to += v × k.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void AddScaled(ref Vector3 to, ref Vector3 v, float k)
        {
            to.x = to.x + (float)(v.x * k);
            to.y = to.y + (float)(v.y * k);
            to.z = to.z + (float)(v.z * k);
        }

        /// to += (x, y, z) × k.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void AddScaled(ref Vector3 to, float x, float y, float z, float k)
        {
            to.x = to.x + (float)(x * k);
            to.y = to.y + (float)(y * k);
            to.z = to.z + (float)(z * k);
        }

        /// to += v × a × b, the product rounded after each factor.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void AddScaledTwice(ref Vector3 to, ref Vector3 v, float a, float b)
        {
            to.x = to.x + (float)((float)(v.x * a) * b);
            to.y = to.y + (float)((float)(v.y * a) * b);
            to.z = to.z + (float)((float)(v.z * a) * b);
        }

        /// to −= v × k.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void SubtractScaled(ref Vector3 to, ref Vector3 v, float k)
        {
            to.x = to.x - (float)(v.x * k);
            to.y = to.y - (float)(v.y * k);
            to.z = to.z - (float)(v.z * k);
        }

        /// (x, y, z) == Vector3.zero, the engine's approximate equality: the squared length below
        /// the square of its tolerance.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static bool EqualsZero(float x, float y, float z)
        {
            float q = x * x + y * y + z * z;
            return q < kEqualityToleranceSquared;
        }

        // Vector3's own equality tolerance, squared; it keeps it private.
        const float kEqualityToleranceSquared = 9.99999944E-11f;

        /// to ×= k.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static void Scale(ref Vector3 to, float k)
        {
            to.x = to.x * k;
            to.y = to.y * k;
            to.z = to.z * k;
        }
    }
}
