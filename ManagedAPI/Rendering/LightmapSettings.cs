using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // One lightmap entry: the lightmap and, in dual mode, the indirect (near) one.
    public sealed class LightmapData
    {
        internal Texture2D m_Lightmap;
        internal Texture2D m_IndirectLightmap;

        public Texture2D lightmap
        {
            get { return m_Lightmap; }
            set { m_Lightmap = value; }
        }

        // The first texture under its second name.
        public Texture2D lightmapAlias
        {
            get { return m_Lightmap; }
            set { m_Lightmap = value; }
        }

        public Texture2D indirectLightmap
        {
            get { return m_IndirectLightmap; }
            set { m_IndirectLightmap = value; }
        }
    }

    public enum LightmapsMode
    {
        Single = 0,
        Dual = 1,
        Directional = 2,
    }

    public enum ColorSpace
    {
        Uninitialized = -1,
        Gamma = 0,
        Linear = 1,
    }

    // The current level's lightmaps; renderers refer to them by index.
    public sealed class LightmapSettings : Object
    {
        public static extern LightmapData[] lightmaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern LightmapsMode lightmapsMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The level's light-probe set; null for none.
        public static extern LightProbes lightProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The colour space the lightmaps were baked in; setting it changes nothing.
        public static extern ColorSpace bakedColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
