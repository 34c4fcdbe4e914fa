using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Assets reached by type or by name instead of by reference.
    public sealed class Resources
    {
        public Resources()
        {
        }

        // Every loaded object of the type, assets and inactive objects included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        // The engine's own asset of that name and type, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetBuiltinResource(Type type, string path);

        // Queues the pass that frees every asset nothing references any more.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();
    }
}
