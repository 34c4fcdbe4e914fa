using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The component on an instantiated tree prefab; the engine hands its renderer the wind.
    public sealed class Tree : Component
    {
        public Tree()
        {
        }

        // Always null: a tree keeps no data object, and one written is dropped.
        public extern ScriptableObject data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
