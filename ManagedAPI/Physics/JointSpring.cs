using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A spring towards a target position (an angle in degrees for a hinge), as the joints and the
    // wheel's suspension take it.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}
