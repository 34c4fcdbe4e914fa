using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A hinge's angle limits in degrees with their bounces. The hardness values have no property:
    // a value read from a joint carries the joint's back to it.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        private float m_Min;
        private float m_MinBounce;
        private float minHardness;
        private float m_Max;
        private float m_MaxBounce;
        private float maxHardness;

        public float min { get { return m_Min; } set { m_Min = value; } }
        public float minBounce { get { return m_MinBounce; } set { m_MinBounce = value; } }
        public float max { get { return m_Max; } set { m_Max = value; } }
        public float maxBounce { get { return m_MaxBounce; } set { m_MaxBounce = value; } }
    }
}
