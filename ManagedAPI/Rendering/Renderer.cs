using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Everything that draws something for a game object.
    public class Renderer : Component
    {
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool castShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool receiveShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int sortingOrder
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int sortingLayerID
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string sortingLayerName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPartOfStaticBatch
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The renderer's own copy of its first material (made on first use); setting stores the
        // material in the first slot.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Draws the sub-mesh now with the pass applied last (material.SetPass).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render(int material);
    }
}
