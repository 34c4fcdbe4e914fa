using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The look of a GUI control. Its settings live in a native style record that this object
    // owns; scripts store styles in their serialized fields.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        [NonSerialized]
        internal IntPtr nativeHandle;

        public GUIStyle()
        {
            Init();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();
    }
}
