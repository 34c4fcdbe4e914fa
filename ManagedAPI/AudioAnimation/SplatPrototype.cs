using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One texture layer of a terrain, tiled over it and blended with the others by the alphamaps.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class SplatPrototype
    {
        // The binding reads and writes these fields by name.
        private Texture2D m_Texture;
        private Texture2D m_NormalMap;
        private Vector2 m_TileSize;
        private Vector2 m_TileOffset;

        public SplatPrototype()
        {
            m_Texture = null;
            m_NormalMap = null;
            m_TileSize = new Vector2(15.0f, 15.0f);
            m_TileOffset = new Vector2(0.0f, 0.0f);
        }

        public Texture2D texture { get { return m_Texture; } set { m_Texture = value; } }
        public Texture2D normalMap { get { return m_NormalMap; } set { m_NormalMap = value; } }
        // World units per repetition of the texture.
        public Vector2 tileSize { get { return m_TileSize; } set { m_TileSize = value; } }
        // Shifts the texture, in world units.
        public Vector2 tileOffset { get { return m_TileOffset; } set { m_TileOffset = value; } }
    }
}
