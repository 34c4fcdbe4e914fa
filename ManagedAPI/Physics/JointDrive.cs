using System;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Which targets a drive pursues.
    [Flags]
    public enum JointDriveMode
    {
        None = 0,
        Position = 1,
        Velocity = 2,
        PositionAndVelocity = 3,
    }

    public enum ConfigurableJointMotion
    {
        Locked = 0,
        Limited = 1,
        Free = 2,
    }

    public enum RotationDriveMode
    {
        XAndYZ = 0,
        SlerpDrive = 1,
    }

    public enum JointProjectionMode
    {
        None = 0,
        PositionAndRotation = 1,
        PositionOnly = 2,
    }

    // A drive of the six-axis joints: its mode, spring, damper and largest force.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointDrive
    {
        private int m_Mode;
        private float m_PositionSpring;
        private float m_PositionDamper;
        private float m_MaximumForce;

        public JointDriveMode mode { get { return (JointDriveMode)m_Mode; } set { m_Mode = (int)value; } }
        public float positionSpring { get { return m_PositionSpring; } set { m_PositionSpring = value; } }
        public float positionDamper { get { return m_PositionDamper; } set { m_PositionDamper = value; } }
        public float maximumForce { get { return m_MaximumForce; } set { m_MaximumForce = value; } }
    }
}
