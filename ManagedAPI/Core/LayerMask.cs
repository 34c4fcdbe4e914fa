using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A set of the 32 layers, bit n for layer n.
    public struct LayerMask
    {
        private int m_Mask;

        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        public static implicit operator int(LayerMask mask)
        {
            return mask.m_Mask;
        }

        public static implicit operator LayerMask(int intVal)
        {
            LayerMask mask;
            mask.m_Mask = intVal;
            return mask;
        }

        // The empty string, with an error logged, outside 0 to 31.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        // -1 when no layer has exactly that name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);
    }
}
