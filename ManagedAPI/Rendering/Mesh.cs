using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    public enum MeshTopology
    {
        Triangles = 0,
        Quads = 2,
        Lines = 3,
        LineStrip = 4,
        Points = 5,
    }

    // Geometry scripts build and edit. Data members refuse, with a logged error, on a mesh that
    // is not readable; every getter returns a new array.
    public sealed class Mesh : Object
    {
        public Mesh()
        {
            Internal_Create(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Mesh mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear(bool keepVertexLayout);

        public void ClearAll()
        {
            Clear(true);
        }

        public extern bool isReadable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        internal extern bool canAccess { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern Vector3[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Vector3[] normals
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Vector4[] tangents
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Vector2[] uv
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Vector2[] uv2
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector2[] secondaryUV
        {
            get { return uv2; }
            set { uv2 = value; }
        }

        public Bounds bounds
        {
            get
            {
                Bounds value = new Bounds();
                INTERNAL_get_bounds(out value);
                return value;
            }
            set { INTERNAL_set_bounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_bounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_bounds(ref Bounds value);

        public extern Color[] colors
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Color32[] colors32
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateNormals();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Optimize();

        public extern int[] triangles
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetTriangles(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTriangles(int[] triangles, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetIndices(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIndices(int[] indices, MeshTopology topology, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MeshTopology GetTopology(int submesh);

        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int subMeshCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTriangleStrip(int[] triangles, int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] GetTriangleStrip(int submesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes, bool useMatrices);

        public void CombineMeshes(CombineInstance[] combine, bool mergeSubMeshes)
        {
            CombineMeshes(combine, mergeSubMeshes, true);
        }

        public void CombineMeshes(CombineInstance[] combine)
        {
            CombineMeshes(combine, true, true);
        }

        public extern BoneWeight[] boneWeights
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Matrix4x4[] bindposes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MarkDynamic();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UploadMeshData(bool markNoLogerReadable);

        public extern int blendShapeCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetBlendShapeName(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetBlendShapeIndex(string blendShapeName);
    }

    // One mesh to merge: by instance ID, one of its sub-meshes and the matrix applied to it.
    [StructLayout(LayoutKind.Sequential)]
    public struct CombineInstance
    {
        // The mesh by instance ID, 0 for none.
        private int meshInstanceID;
        private int m_SubMeshIndex;
        private Matrix4x4 m_Transform;

        public Mesh mesh
        {
            get { return InternalGetMesh(meshInstanceID); }
            set { meshInstanceID = value != null ? value.instanceIdentifier : 0; }
        }

        public int subMeshIndex
        {
            get { return m_SubMeshIndex; }
            set { m_SubMeshIndex = value; }
        }

        public Matrix4x4 transform
        {
            get { return m_Transform; }
            set { m_Transform = value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Mesh InternalGetMesh(int instanceID);
    }

    // One vertex's skinning: four weights, then four bone indices.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        private float m_Weight0;
        private float m_Weight1;
        private float m_Weight2;
        private float m_Weight3;
        private int m_BoneIndex0;
        private int m_BoneIndex1;
        private int m_BoneIndex2;
        private int m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } set { m_Weight0 = value; } }
        public float weight1 { get { return m_Weight1; } set { m_Weight1 = value; } }
        public float weight2 { get { return m_Weight2; } set { m_Weight2 = value; } }
        public float weight3 { get { return m_Weight3; } set { m_Weight3 = value; } }
        public int boneIndex0 { get { return m_BoneIndex0; } set { m_BoneIndex0 = value; } }
        public int boneIndex1 { get { return m_BoneIndex1; } set { m_BoneIndex1 = value; } }
        public int boneIndex2 { get { return m_BoneIndex2; } set { m_BoneIndex2 = value; } }
        public int boneIndex3 { get { return m_BoneIndex3; } set { m_BoneIndex3 = value; } }

        private static int Bits(float value)
        {
            return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        }

        private Vector4 Weights
        {
            get { return new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3); }
        }

        public override int GetHashCode()
        {
            return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
                   (Bits(m_Weight0) << 5) ^ (Bits(m_Weight1) << 4) ^ (Bits(m_Weight2) >> 4) ^ (Bits(m_Weight3) >> 3);
        }

        // Exact weights, unlike ==.
        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight rhs = (BoneWeight)other;
            return m_BoneIndex0 == rhs.m_BoneIndex0 && m_BoneIndex1 == rhs.m_BoneIndex1 &&
                   m_BoneIndex2 == rhs.m_BoneIndex2 && m_BoneIndex3 == rhs.m_BoneIndex3 &&
                   Weights.Equals(rhs.Weights);
        }

        public static bool operator ==(BoneWeight lhs, BoneWeight rhs)
        {
            return lhs.m_BoneIndex0 == rhs.m_BoneIndex0 && lhs.m_BoneIndex1 == rhs.m_BoneIndex1 &&
                   lhs.m_BoneIndex2 == rhs.m_BoneIndex2 && lhs.m_BoneIndex3 == rhs.m_BoneIndex3 &&
                   lhs.Weights == rhs.Weights;
        }

        public static bool operator !=(BoneWeight lhs, BoneWeight rhs)
        {
            return !(lhs == rhs);
        }
    }

    // The component that says which mesh its game object shows.
    public sealed class MeshFilter : Component
    {
        // This filter's own copy of its mesh, made on first use.
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
