using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Cloth over part of a skinned mesh: the skinned vertices hold it, each within its coefficient's
    // distance.
    public class SkinnedCloth : Cloth
    {
        public SkinnedCloth()
        {
        }

        public extern ClothSkinningCoefficient[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float worldVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float worldAccelerationScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetEnabledFading(bool enabled, float interpolationTime);

        public void SetEnabledFading(bool enabled)
        {
            SetEnabledFading(enabled, 0.5f);
        }
    }
}
