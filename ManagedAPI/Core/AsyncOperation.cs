using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The handle of an asynchronous engine operation; it owns one reference to the native
    // operation, whose pointer must stay the first field.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation
    {
        internal IntPtr m_Ptr;

        public AsyncOperation()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InternalDestroy();

        ~AsyncOperation()
        {
            InternalDestroy();
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int priority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool allowSceneActivation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
