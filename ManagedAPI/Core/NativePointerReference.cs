using System;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The managed side of a native record that is not an engine object: its address, zero once
    // the record is gone. References compare and hash by address.
    [StructLayout(LayoutKind.Sequential)]
    public class NativePointerReference
    {
        internal IntPtr m_Ptr;

        public static bool operator ==(NativePointerReference left, NativePointerReference right)
        {
            if (ReferenceEquals(left, null) && ReferenceEquals(right, null))
                return true;
            IntPtr a = ReferenceEquals(left, null) ? IntPtr.Zero : left.m_Ptr;
            IntPtr b = ReferenceEquals(right, null) ? IntPtr.Zero : right.m_Ptr;
            return a == b;
        }

        public static bool operator !=(NativePointerReference left, NativePointerReference right)
        {
            return !(left == right);
        }

        public static implicit operator bool(NativePointerReference reference)
        {
            return !ReferenceEquals(reference, null) && reference.m_Ptr != IntPtr.Zero;
        }

        public override bool Equals(object other)
        {
            NativePointerReference reference = other as NativePointerReference;
            return this == reference;
        }

        public override int GetHashCode()
        {
            return m_Ptr.GetHashCode();
        }
    }
}
