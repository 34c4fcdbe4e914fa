using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The current level's fog, ambient light, halo and flare strength and skybox. The setters
    // store what they are given unchecked; fog and ambient reach the shaders at once.
    public sealed class RenderSettings : Object
    {
        public static extern bool fog
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern FogMode fogMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static Color fogColor
        {
            get
            {
                Color value = new Color(0, 0, 0, 0);
                INTERNAL_get_fogColor(out value);
                return value;
            }
            set { INTERNAL_set_fogColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_fogColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_fogColor(ref Color value);

        public static extern float fogDensity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float fogStartDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float fogEndDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static Color ambientLight
        {
            get
            {
                Color value = new Color(0, 0, 0, 0);
                INTERNAL_get_ambientLight(out value);
                return value;
            }
            set { INTERNAL_set_ambientLight(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_ambientLight(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_ambientLight(ref Color value);

        public static extern float haloStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float flareStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float flareFadeSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern Material skybox
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }

    public enum FogMode
    {
        Linear = 1,
        Exponential = 2,
        ExponentialSquared = 3,
    }
}
