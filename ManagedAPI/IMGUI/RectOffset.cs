using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Pixels added to or kept clear of each side of a rectangle. The values live in a native
    // record that this object owns.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        [NonSerialized]
        internal IntPtr nativeHandle;

        public RectOffset()
        {
            Init();
        }

        ~RectOffset()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();
    }
}
