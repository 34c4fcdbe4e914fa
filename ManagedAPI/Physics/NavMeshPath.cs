using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A polygon path over the navigation mesh. The object owns one native path record from its
    // constructor to its finalizer; once the record is freed the path reads as empty and invalid.
    [StructLayout(LayoutKind.Sequential)]
    public class NavMeshPath
    {
        internal IntPtr m_Ptr;
        // Computed once per clearing; null until the corners are first read.
        internal Vector3[] m_corners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
            m_Ptr = IntPtr.Zero;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void DestroyNavMeshPath();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Vector3[] CalculateCornersInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void ClearCornersInternal();

        // Empties the path and forgets its corners.
        public void ClearCorners()
        {
            ClearCornersInternal();
            m_corners = null;
        }

        internal void CalculateCorners()
        {
            if (m_corners == null)
                m_corners = CalculateCornersInternal();
        }

        // The cached array itself, the same object until the next ClearCorners.
        public Vector3[] corners
        {
            get
            {
                CalculateCorners();
                return m_corners;
            }
        }

        public extern NavMeshPathStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
