using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A baked set of light probes: positions, 27 spherical-harmonics coefficients per probe (nine
    // each for red, green and blue) and the cells the interpolation walks.
    public sealed class LightProbes : Object
    {
        public LightProbes() {}

        // Fills coefficients (exactly 27 floats) with the light at the position; the renderer, when
        // given, remembers where the search ended for its next query.
        public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
        {
            INTERNAL_CALL_GetInterpolatedLightProbe(this, ref position, renderer, coefficients);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetInterpolatedLightProbe(LightProbes self, ref Vector3 position,
                                                                           Renderer renderer, float[] coefficients);

        public extern Vector3[] positions { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // count x 27 floats; setting takes exactly that many.
        public extern float[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int count { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int cellCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
