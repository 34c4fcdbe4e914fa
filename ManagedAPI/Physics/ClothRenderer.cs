using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Draws the game object's InteractiveCloth; it can pause the cloth while it is not seen.
    public class ClothRenderer : Renderer
    {
        public ClothRenderer()
        {
        }

        public extern bool pauseWhenNotVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
