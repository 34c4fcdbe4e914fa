using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One cache of downloaded bundles: its name, the bytes it uses (the low 32 bits) and its
    // expiration time.
    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }

    // The disk cache of downloaded bundles.
    public sealed class Caching
    {
        public Caching()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanCache();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanNamedCache(string name);

        // Always false: entries are not deleted one by one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DeleteFromCache(string url);

        // Always -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetVersionFromCache(string url);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsVersionCached(string url, int version);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool MarkAsUsed(string url, int version);

        public static extern CacheIndex[] index
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern long spaceFree
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern long maximumAvailableDiskSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern long spaceOccupied
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern long spaceAvailable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern long spaceUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int expirationDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool ready
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNoBackupFlag(string url, int version);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetNoBackupFlag(string url, int version);
    }
}
