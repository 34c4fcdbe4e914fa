using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A gate in the baked visibility: while closed, what lies behind it is hidden.
    public sealed class OcclusionPortal : Component
    {
        public OcclusionPortal()
        {
        }

        // Setting it while the game object is inactive stores the value; the gate stays open.
        public extern bool open
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
