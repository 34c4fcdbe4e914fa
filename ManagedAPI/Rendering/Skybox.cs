using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The skybox its game object's camera draws in place of the scene's.
    public sealed class Skybox : Behaviour
    {
        public Skybox()
        {
        }

        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
