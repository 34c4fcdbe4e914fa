using System.Runtime.InteropServices;

namespace VortaEngine
{
    // What can be scattered over a terrain as detail: a mesh prefab, or a texture drawn as grass.
    // Sizes and colours vary between the two ends by a noise over the terrain.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DetailPrototype
    {
        // The binding reads and writes these fields by name.
        private GameObject m_Prototype;
        private Texture2D m_PrototypeTexture;
        private Color m_HealthyColor;
        private Color m_DryColor;
        private float m_MinWidth;
        private float m_MaxWidth;
        private float m_MinHeight;
        private float m_MaxHeight;
        private float m_NoiseSpread;
        private float m_BendFactor;
        private int m_RenderMode;
        private int m_UsePrototypeMesh;

        public DetailPrototype()
        {
            m_Prototype = null;
            m_PrototypeTexture = null;
            m_HealthyColor = new Color(67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1.0f);
            m_DryColor = new Color(205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1.0f);
            m_MinWidth = 1.0f;
            m_MaxWidth = 2.0f;
            m_MinHeight = 1.0f;
            m_MaxHeight = 2.0f;
            m_NoiseSpread = 0.1f;
            m_BendFactor = 0.1f;
            m_RenderMode = (int)DetailRenderMode.WavingMesh;
            m_UsePrototypeMesh = 0;
        }

        public GameObject prototype { get { return m_Prototype; } set { m_Prototype = value; } }
        public Texture2D prototypeTexture { get { return m_PrototypeTexture; } set { m_PrototypeTexture = value; } }
        public float minWidth { get { return m_MinWidth; } set { m_MinWidth = value; } }
        public float maxWidth { get { return m_MaxWidth; } set { m_MaxWidth = value; } }
        public float minHeight { get { return m_MinHeight; } set { m_MinHeight = value; } }
        public float maxHeight { get { return m_MaxHeight; } set { m_MaxHeight = value; } }
        public float noiseSpread { get { return m_NoiseSpread; } set { m_NoiseSpread = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
        public Color healthyColor { get { return m_HealthyColor; } set { m_HealthyColor = value; } }
        public Color dryColor { get { return m_DryColor; } set { m_DryColor = value; } }
        public DetailRenderMode renderMode { get { return (DetailRenderMode)m_RenderMode; } set { m_RenderMode = (int)value; } }
        // True: the geometry comes from prototype's mesh; false: a quad textured with prototypeTexture.
        public bool usePrototypeMesh { get { return m_UsePrototypeMesh != 0; } set { m_UsePrototypeMesh = value ? 1 : 0; } }
    }
}
