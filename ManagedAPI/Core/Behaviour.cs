using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A component that can be switched on and off; the state lives in the native behaviour.
    public class Behaviour : Component
    {
        public Behaviour()
        {
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
