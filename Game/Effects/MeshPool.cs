using System;
using VortaEngine;

namespace Ovx
{
    // One growable mesh per effect material: every layer drawing with the material writes its node
    // geometry into blocks of these buffers, and the effect uploads them once a frame, so all those
    // layers cost one mesh and one draw. The pool only grows; its blocks are never returned.
    public class MeshPool
    {
        // Buffers grow by whole steps of this many elements, sized by the request alone.
        public const int kGrowStep = 108;
        // The engine refuses a mesh of more vertices, and with it every layer of the material. The
        // whole buffers are uploaded, so the capacity is held to it too, not only the vertices used.
        public const int kMaxVertices = 65000;

        /// Vertex positions in the mesh's local space; length `VertexCapacity`.
        public Vector3[] Vertices;
        /// Triangle list, three indices per triangle; length `IndexCapacity`. The tail past the
        /// blocks holds zeros: degenerate triangles that draw nothing.
        public int[] Indices;
        public Vector2[] UVs;
        public Color[] Colors;
        /// The holder's mesh the pool uploads into (owned by the effect component, not the pool).
        public Mesh PoolMesh;
        public Material PoolMaterial;
        public bool IndicesChanged;
        public bool ColorsChanged;
        public bool UVsChanged;
        /// Set by writers of positions; positions are uploaded at every upload regardless.
        public bool VerticesChanged;
        /// Length of `Vertices`, `UVs` and `Colors`, in vertices.
        public int VertexCapacity;
        /// Vertices handed out to blocks so far.
        public int VertexCount;
        /// Length of `Indices`.
        public int IndexCapacity;
        /// Index entries handed out to blocks so far.
        public int IndexCount;
        /// The buffers were reallocated since the last upload: the mesh is cleared before it.
        public bool BuffersRegrown;

        bool refusalWarned;

        public MeshPool(Mesh mesh, Material material)
        {
            PoolMesh = mesh;
            PoolMaterial = material;
            InitBuffers();
            IndicesChanged = true;
            ColorsChanged = true;
            UVsChanged = true;
            VerticesChanged = true;
        }

        public void InitBuffers()
        {
            Vertices = new Vector3[4];
            UVs = new Vector2[4];
            Colors = new Color[4];
            Indices = new int[6];
            VertexCapacity = 4;
            IndexCapacity = 6;
        }

        /// A block of the given sizes at the end of the used ranges, growing the buffers when the
        /// request meets their capacity; null, with a message, when the block does not fit the
        /// mesh limit (warned once per pool) or a size is negative.
        public MeshBlock Reserve(int vertexCount, int indexCount)
        {
            if (vertexCount < 0 || indexCount < 0)
            {
                Debug.LogErrorMessage("MeshPool of " + MaterialName() + ": a block of " + vertexCount + " vertices and " +
                                      indexCount + " indices cannot be reserved (negative size).");
                return null;
            }
            // Summed in 64 bits, so that a huge request cannot wrap past the limits.
            if ((long)VertexCount + vertexCount > kMaxVertices || (long)IndexCount + indexCount > int.MaxValue - 2 * kGrowStep)
            {
                if (!refusalWarned)
                    Debug.LogWarningMessage("MeshPool of " + MaterialName() + ": a block of " + vertexCount +
                                            " vertices does not fit beside the " + VertexCount + " in use (a mesh holds at most " +
                                            kMaxVertices + "); the geometry is left out, and so are further blocks that do not fit.");
                refusalWarned = true;
                return null;
            }
            int v = vertexCount;
            int i = indexCount;
            // "Meets" grows too: a request that exactly fills the capacity still adds a step.
            int extraVertices = 0;
            if (VertexCount + v >= VertexCapacity)
                extraVertices = Math.Min((v / kGrowStep + 1) * kGrowStep, kMaxVertices - VertexCapacity);
            int extraIndices = 0;
            if (IndexCount + i >= IndexCapacity)
                extraIndices = (i / kGrowStep + 1) * kGrowStep;
            VertexCount += v;
            IndexCount += i;
            if (extraVertices != 0 || extraIndices != 0)
            {
                Grow(extraVertices, extraIndices);
                VertexCapacity += extraVertices;
                IndexCapacity += extraIndices;
            }
            return new MeshBlock(VertexCount - v, v, IndexCount - i, i, this);
        }

        /// Reallocates the buffers larger by the given counts; the new tails are zero (origin
        /// positions, zero texture coordinates, transparent black, degenerate triangles).
        public void Grow(int extraVertices, int extraIndices)
        {
            Array.Resize(ref Vertices, Vertices.Length + extraVertices);
            Array.Resize(ref UVs, UVs.Length + extraVertices);
            Array.Resize(ref Colors, Colors.Length + extraVertices);
            Array.Resize(ref Indices, Indices.Length + extraIndices);
            BuffersRegrown = true;
            IndicesChanged = true;
            ColorsChanged = true;
            UVsChanged = true;
            VerticesChanged = true;
        }

        /// Writes the changed channels into `PoolMesh`: positions and bounds always, the others when
        /// a writer marked them; once per frame, after every geometry has written.
        public void Upload()
        {
            if (BuffersRegrown)
                PoolMesh.Clear(true);
            PoolMesh.vertices = Vertices;
            if (UVsChanged)
                PoolMesh.uv = UVs;
            if (ColorsChanged)
                PoolMesh.colors = Colors;
            if (IndicesChanged)
                PoolMesh.triangles = Indices;
            RecalculateBounds();
            BuffersRegrown = false;
            IndicesChanged = false;
            ColorsChanged = false;
            UVsChanged = false;
            VerticesChanged = false;
        }

        public void RecalculateBounds()
        {
            PoolMesh.RecalculateBounds();
        }

        public Material GetMaterial()
        {
            return PoolMaterial;
        }

        /// A sprite quad on a new block of 4 vertices and 6 indices (owned by the calling node);
        /// null when the pool has no room left for it.
        public SpriteQuad AddSprite(float width, float height, int facingMode, int anchor, Camera viewCamera, int stretchAxis,
                                    float maxFps, bool isStatic)
        {
            MeshBlock block = Reserve(4, 6);
            if (block == null)
                return null;
            return new SpriteQuad(block, width, height, facingMode, anchor, viewCamera, stretchAxis, maxFps, isStatic);
        }

        /// A trail strip on a new block of 2 x maxPoints vertices and 6 x (maxPoints - 1) indices
        /// (owned by the calling node), its ring at least 2 points; null when the pool has no room
        /// left for it, so that no vertex number of a trail passes what a mesh holds.
        public TrailStrip AddTrail(Camera viewCamera, bool useFixedDirection, Transform directionSource, float width, int maxPoints,
                                   float length, Vector3 startPosition, int uvStretch, float maxFps)
        {
            long points = TrailStrip.RingSize(maxPoints);
            MeshBlock block = Reserve((int)Math.Min(2 * points, int.MaxValue), (int)Math.Min(6 * (points - 1), int.MaxValue));
            if (block == null)
                return null;
            TrailStrip trail = new TrailStrip();
            trail.Init(block, viewCamera, useFixedDirection, directionSource, width, maxPoints, length, startPosition, uvStretch, maxFps);
            return trail;
        }

        /// A cone of size.x radius and size.y height on a new block of 2 x (segments + 1) vertices
        /// and 6 x segments indices (owned by the calling node); null when the segment count makes
        /// no cone or the pool has no room left for it.
        public ConeGeometry AddCone(Vector2 size, int segments, float spreadAngle, Vector3 axis, int uvStretch, float maxFps,
                                    bool useAngleCurve, AnimationCurve angleCurve, EffectNode node)
        {
            if (segments < 1 || segments > kMaxVertices / 2)
            {
                Debug.LogErrorMessage("MeshPool of " + MaterialName() + ": a cone of " + segments + " segments cannot be made (1 to " +
                                      kMaxVertices / 2 + ").");
                return null;
            }
            MeshBlock block = Reserve(2 * (segments + 1), 6 * segments);
            if (block == null)
                return null;
            ConeGeometry cone = new ConeGeometry(block, size.x, size.y, segments, spreadAngle, axis, uvStretch, maxFps);
            cone.UseAngleCurve = useAngleCurve;
            cone.AngleCurve = angleCurve;
            cone.Node = node;
            return cone;
        }

        /// A copy of the mesh on a new block of as many vertices and indices as the mesh has (owned
        /// by the calling node); null when the pool has no room left for it.
        public MeshGeometry AddMeshGeometry(Mesh mesh, Vector3 axis, float maxFps, EffectNode node)
        {
            MeshBlock block = Reserve(mesh.vertexCount, mesh.triangles.Length);
            if (block == null)
                return null;
            return new MeshGeometry(block, mesh, axis, maxFps, node);
        }

        string MaterialName()
        {
            return PoolMaterial != null ? "\"" + PoolMaterial.name + "\"" : "no material";
        }
    }
}
