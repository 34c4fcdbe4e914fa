using System.Runtime.InteropServices;

// The engine fills these records; managed code only reads them.
#pragma warning disable 649

namespace VortaEngine
{
    // One camera as the platform lists it.
    [StructLayout(LayoutKind.Sequential)]
    public struct WebCamDevice
    {
        internal string m_Name;
        // Bit 0: the camera faces the user.
        internal int m_Flags;

        public string name { get { return m_Name; } }
        public bool isFrontFacing { get { return (m_Flags & 1) == 1; } }
    }
}
