using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A placed tree. Laid out as the native tree record, 36 bytes without gaps: arrays of it are
    // copied to and from the terrain data as raw memory.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        private Vector3 m_Position;
        private float m_WidthScale;
        private float m_HeightScale;
        private Color32 m_Color;
        private Color32 m_LightmapColor;
        private int m_PrototypeIndex;
        private float m_TemporaryDistance;

        // Normalised to the terrain: x and z 0 ... 1 across it, y a fraction of its height.
        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public float widthScale { get { return m_WidthScale; } set { m_WidthScale = value; } }
        public float heightScale { get { return m_HeightScale; } set { m_HeightScale = value; } }
        // Stored as bytes: each channel clamped to 0 ... 1, scaled by 255 and truncated.
        public Color color { get { return m_Color; } set { m_Color = value; } }
        public Color lightmapColor { get { return m_LightmapColor; } set { m_LightmapColor = value; } }
        // An index into the terrain data's treePrototypes.
        public int prototypeIndex { get { return m_PrototypeIndex; } set { m_PrototypeIndex = value; } }
        // The tree renderer's scratch value; not saved.
        public float temporaryDistance { get { return m_TemporaryDistance; } set { m_TemporaryDistance = value; } }
    }
}
