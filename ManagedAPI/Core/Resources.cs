using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Assets reached by path in the build's resource folders, or by type, instead of by
    // reference. Paths ignore the letter case of A to Z.
    public sealed class Resources
    {
        public Resources()
        {
        }

        internal static T[] ConvertObjects<T>(Object[] rawObjects) where T : Object
        {
            if (rawObjects == null)
                return null;
            T[] typed = new T[rawObjects.Length];
            for (int i = 0; i < typed.Length; i++)
                typed[i] = (T)rawObjects[i];
            return typed;
        }

        // Every loaded object of the type, assets and inactive objects included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        public static T[] FindObjectsOfTypeAll<T>() where T : Object
        {
            return ConvertObjects<T>(FindObjectsOfTypeAll(typeof(T)));
        }

        // The first asset at the path of the type, or a component of the type of a game object
        // stored there; null when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type systemTypeInstance);

        public static Object Load(string path)
        {
            return Load(path, typeof(Object));
        }

        public static T Load<T>(string path) where T : Object
        {
            return (T)Load(path, typeof(T));
        }

        // Every asset of the type in the folder and the folders below it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] LoadAll(string path, Type systemTypeInstance);

        public static Object[] LoadAll(string path)
        {
            return LoadAll(path, typeof(Object));
        }

        public static T[] LoadAll<T>(string path) where T : Object
        {
            return ConvertObjects<T>(LoadAll(path, typeof(T)));
        }

        // The engine's own asset of that name and type, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetBuiltinResource(Type type, string path);

        public static T GetBuiltinResource<T>(string path) where T : Object
        {
            return (T)GetBuiltinResource(typeof(T), path);
        }

        // The player has no asset database: always null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object LoadAssetAtPath(string assetPath, Type type);

        public static T LoadAssetAtPath<T>(string assetPath) where T : Object
        {
            return (T)LoadAssetAtPath(assetPath, typeof(T));
        }

        // Destroys the asset's native object now; it can be loaded again from its file.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadAsset(Object assetToUnload);

        // Queues the pass that frees every asset nothing references any more.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();
    }
}
