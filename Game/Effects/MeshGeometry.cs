using VortaEngine;

namespace Ovx
{
    // The geometry of a custom-mesh node: one copy of a mesh in its block of the layer's mesh
    // pool, scaled, turned about its Y axis and then to Axis, and placed at Position. It rebuilds
    // at most at its update rate.
    public class MeshGeometry
    {
        /// As many vertices and indices as the mesh has (not owned).
        public MeshBlock Block;
        /// The custom mesh (an asset of the layer, not owned).
        public Mesh SourceMesh;
        /// The mesh's vertices as they were at construction.
        public Vector3[] BaseVertices;
        public Vector2[] BaseUVs;
        /// The owner node (not owned).
        public EffectNode Node;
        public Color Color;
        /// Mesh-space position.
        public Vector3 Position;
        /// x scales the mesh's X and Z, y its Y.
        public Vector2 Scale;
        /// Turn about the Y axis.
        public Quaternion Rotation;
        /// The direction the mesh's Y axis is turned to.
        public Vector3 Axis;
        public Matrix4x4 LocalMatrix;
        public Matrix4x4 WorldMatrix;
        /// Seconds between rebuilds.
        public float UpdateInterval;
        /// Seconds since the last rebuild.
        public float UpdateElapsed;
        public bool ColorChanged;
        public bool UVChanged;
        public Vector2 UVRectOrigin;
        public Vector2 UVRectSize;

        public MeshGeometry(MeshBlock block, Mesh mesh, Vector3 axis, float updateRate, EffectNode node)
        {
            Position = Vector3.zero;
            Scale = new Vector2(1, 1);
            Rotation = Quaternion.identity;
            SourceMesh = mesh;
            Node = node;
            BaseVertices = mesh.vertices;
            Block = block;
            Axis = axis;
            UpdateInterval = 1.0f / updateRate;
            SetUpBlock(mesh);
        }

        void SetUpBlock(Mesh mesh)
        {
            MeshPool pool = Block.Pool;
            int start = Block.VertexStart;
            System.Array.Copy(BaseVertices, 0, pool.Vertices, start, BaseVertices.Length);
            int[] triangles = mesh.triangles;
            for (int k = 0; k < Block.IndexCount; ++k)
                pool.Indices[Block.IndexStart + k] = triangles[k] + start;
            BaseUVs = mesh.uv;
            System.Array.Copy(BaseUVs, 0, pool.UVs, start, System.Math.Min(BaseUVs.Length, Block.VertexCount));
            // A mesh without vertex colours leaves the pool's as they are until the first colour update.
            int coloured = System.Math.Min(mesh.colors.Length, Block.VertexCount);
            for (int j = 0; j < coloured; ++j)
                pool.Colors[start + j] = new Color(0, 0, 0, 0);
            pool.VerticesChanged = true;
            pool.IndicesChanged = true;
            pool.UVsChanged = true;
            pool.ColorsChanged = true;
        }

        public void SetUVRect(Vector2 origin, Vector2 size)
        {
            UVRectOrigin = origin;
            UVRectSize = size;
            UVChanged = true;
        }

        public void SetColor(Color color)
        {
            Color = color;
            ColorChanged = true;
        }

        public void SetPosition(Vector3 position) { Position = position; }
        public void SetScale(Vector2 scale) { Scale = scale; }

        /// A turn of that many degrees about (0, 1, 0).
        public void SetRotation(float degrees)
        {
            Rotation = Quaternion.AngleAxis(degrees, Vector3.axisY);
        }

        /// Advances the rebuild timer by step seconds and rebuilds when it passed the interval, or
        /// at once when forced (a forced rebuild leaves the timer as it is).
        public void Update(bool forced, float step)
        {
            UpdateElapsed += step;
            if (!(UpdateElapsed > UpdateInterval) && !forced)
                return;
            UpdateVertices();
            if (ColorChanged)
                UpdateColors();
            if (UVChanged)
                UpdateUVs();
            UVChanged = false;
            ColorChanged = false;
            if (!forced)
                UpdateElapsed -= UpdateInterval;
        }

        void UpdateVertices()
        {
            LocalMatrix = Matrix4x4.TRS(Vector3.zero, Quaternion.FromToRotation(Vector3.axisY, Axis) * Rotation, new Vector3(Scale.x, Scale.y, Scale.x));
            WorldMatrix = Matrix4x4.TRS(Position, Quaternion.identity, new Vector3(1, 1, 1));
            Matrix4x4 m = WorldMatrix * LocalMatrix;
            Vector3[] vertices = Block.Pool.Vertices;
            for (int j = 0; j < BaseVertices.Length; ++j)
                vertices[Block.VertexStart + j] = m.MultiplyPoint3x4(BaseVertices[j]);
            Block.Pool.VerticesChanged = true;
        }

        void UpdateUVs()
        {
            Vector2[] uvs = Block.Pool.UVs;
            int count = System.Math.Min(BaseUVs.Length, Block.VertexCount);
            for (int j = 0; j < count; ++j)
                uvs[Block.VertexStart + j] = UVRectOrigin + new Vector2(BaseUVs[j].x * UVRectSize.x, BaseUVs[j].y * UVRectSize.y);
            Block.Pool.UVsChanged = true;
        }

        void UpdateColors()
        {
            Color[] colors = Block.Pool.Colors;
            for (int j = 0; j < Block.VertexCount; ++j)
                colors[Block.VertexStart + j] = Color;
            Block.Pool.ColorsChanged = true;
        }
    }
}
