using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Marks where light probes were placed when the scene was made; the player's groups hold no
    // positions.
    public sealed class LightProbeGroup : Behaviour
    {
        public LightProbeGroup()
        {
        }

        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
