using System;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A colour or depth buffer of a render target or a display.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderBuffer
    {
        internal int m_RenderTextureInstanceID;
        internal IntPtr m_BufferPtr;
    }
}
