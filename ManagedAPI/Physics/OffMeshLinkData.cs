using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // An off-mesh link as an agent sees it, field for field the native record; all zero (not
    // valid) when there is no link.
    [StructLayout(LayoutKind.Sequential)]
    public struct OffMeshLinkData
    {
        private int m_Valid;
        private int m_Activated;
        // The instance ID of the link's OffMeshLink component, 0 for none.
        private int m_InstanceID;
        private OffMeshLinkType m_LinkType;
        private Vector3 m_StartPos;
        private Vector3 m_EndPos;

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public OffMeshLinkType linkType { get { return m_LinkType; } }
        public Vector3 startPos { get { return m_StartPos; } }
        public Vector3 endPos { get { return m_EndPos; } }

        // Null when no OffMeshLink component has the stored ID.
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }

    // A navigation mesh as triangles: three indices per triangle, one layer per triangle.
    public struct NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;
        public int[] layers;
    }
}
