using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A kind of tree: its model and how much the wind bends it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreePrototype
    {
        private GameObject m_Prefab;
        private float m_BendFactor;

        public TreePrototype()
        {
            m_Prefab = null;
            m_BendFactor = 0.0f;
        }

        public GameObject prefab { get { return m_Prefab; } set { m_Prefab = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
    }
}
