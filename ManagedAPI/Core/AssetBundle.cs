using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The creation of a bundle from bytes; assetBundle is null until it is done, and stays
    // null when the bytes were no bundle.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void DisableCompatibilityChecks();
    }

    // An asset loading from a bundle in the background.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;

        public Object asset
        {
            get { return m_AssetBundle.Load(m_Path, m_Type); }
        }
    }

    // Assets packed apart from the build, loaded from bytes or a file.
    public sealed class AssetBundle : Object
    {
        // Null for null bytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundleCreateRequest CreateFromMemory(byte[] binary);

        // Null when the file cannot be opened as a bundle.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundle CreateFromFile(string path);

        public extern Object mainAsset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Names ignore the letter case of A to Z.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Contains(string name);

        public Object Load(string name)
        {
            return Load(name, typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object Load(string name, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AssetBundleRequest LoadAsync(string name, Type type);

        public Object[] LoadAll()
        {
            return LoadAll(typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object[] LoadAll(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);
    }
}
