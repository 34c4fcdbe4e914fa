using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A hinge's motor: the speed it drives towards (degrees per second), the largest force it may
    // use and whether it spins freely. The three bytes after the flag stay zero.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        private float m_TargetVelocity;
        private float m_Force;
        private bool m_FreeSpin;

        public float targetVelocity { get { return m_TargetVelocity; } set { m_TargetVelocity = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public bool freeSpin { get { return m_FreeSpin; } set { m_FreeSpin = value; } }
    }
}
