using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The handle of a running coroutine. The engine creates the instances and writes the
    // native pointer, which must stay the first field.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine
    {
        internal IntPtr m_Ptr;

        private Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ReleaseCoroutine();

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
