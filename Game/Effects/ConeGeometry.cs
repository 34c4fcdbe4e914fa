using VortaEngine;

namespace Ovx
{
    // The geometry of a cone node: an open ring-shaped cone, a ring of Segments + 1 vertices (the
    // last repeats the first, so the texture wraps) and a second ring raised by Height and leaned
    // outward by SpreadAngle, joined by two triangles per segment. It writes only inside its
    // block of the layer's mesh pool, and rebuilds at most at its update rate.
    public class ConeGeometry
    {
        const float kDegToRad = 0.017453292f;

        /// Spread angle in degrees over the node's age; set by the pool after construction.
        public AnimationCurve AngleCurve;
        /// The owner node (not owned); set by the pool after construction.
        public EffectNode Node;
        /// 2 x (Segments + 1) vertices and 6 x Segments indices of the pool (not owned).
        public MeshBlock Block;
        /// Unscaled, unrotated vertices: the ring, then the raised ring.
        public Vector3[] BaseVertices;
        /// The placed vertices, copied into the pool at each rebuild.
        public Vector3[] Vertices;
        public float Radius;
        public float Height;
        /// The direction the cone's Y axis is turned to.
        public Vector3 Axis;
        /// Kept as given; the cone's texture always runs around the ring.
        public int UVStretch;
        public int Segments;
        /// Degrees of lean of the raised ring toward the ring's plane.
        public float SpreadAngle;
        public float BaseSpreadAngle;
        /// Degrees of turn of both rings about Y.
        public float SpinAngle;
        public bool UseAngleCurve;
        /// (Segments + 1) x 2.
        public int VertexCount;
        /// Degrees: 360 / Segments.
        public float SegmentAngle;
        /// Seconds between rebuilds.
        public float UpdateInterval;
        /// Seconds since the last rebuild.
        public float UpdateElapsed;
        public bool UVChanged;
        public bool ColorChanged;
        /// Mesh-space position.
        public Vector3 Position;
        public Color Color;
        /// x scales the rings' radius, y the raised ring's height.
        public Vector2 Scale;
        public Vector2 UVRectOrigin;
        public Vector2 UVRectSize;

        public ConeGeometry(MeshBlock block, float radius, float height, int segments, float spreadAngle, Vector3 axis, int uvStretch,
                            float updateRate)
        {
            SpinAngle = 45;
            UVChanged = true;
            ColorChanged = true;
            Position = Vector3.zero;
            UVRectOrigin = Vector2.zero;
            UVRectSize = new Vector2(1, 1);
            Block = block;
            Radius = radius;
            Height = height;
            Axis = axis;
            UVStretch = uvStretch;
            UpdateInterval = 1.0f / updateRate;
            Color = Color.white;
            Segments = segments;
            SpreadAngle = spreadAngle;
            BaseSpreadAngle = spreadAngle;
            Scale = new Vector2(1, 1);
            SetUpBlock();
        }

        void SetUpBlock()
        {
            VertexCount = (Segments + 1) * 2;
            SegmentAngle = 360.0f / Segments;
            BaseVertices = new Vector3[VertexCount];
            Vertices = new Vector3[VertexCount];
            BuildBaseRings();
            MeshPool pool = Block.Pool;
            for (int i = 0; i < Segments; ++i)
            {
                int v = Block.VertexStart + i;
                int k = Block.IndexStart + 6 * i;
                int above = v + Segments + 1;
                pool.Indices[k] = above;
                pool.Indices[k + 1] = above + 1;
                pool.Indices[k + 2] = v;
                pool.Indices[k + 3] = above + 1;
                pool.Indices[k + 4] = v + 1;
                pool.Indices[k + 5] = v;
                pool.Vertices[above] = Vector3.zero;
                pool.Vertices[above + 1] = Vector3.zero;
                pool.Vertices[v] = Vector3.zero;
                pool.Vertices[v + 1] = Vector3.zero;
            }
            pool.IndicesChanged = true;
            pool.VerticesChanged = true;
        }

        void BuildBaseRings()
        {
            int h = VertexCount / 2;
            for (int i = 0; i < h; ++i)
                BaseVertices[i] = Quaternion.AngleAxis(SpinAngle + SegmentAngle * i, Vector3.axisY) * new Vector3(0, 0, Radius);
            RaiseSecondRing();
        }

        // Each raised vertex is lifted by Height, then leaned toward its ring vertex by at most
        // SpreadAngle without changing its length.
        void RaiseSecondRing()
        {
            int h = VertexCount / 2;
            for (int i = h; i < VertexCount; ++i)
            {
                Vector3 ring = BaseVertices[i - h];
                BaseVertices[i] = Vector3.RotateTowards(ring + new Vector3(0, Height, 0), ring, SpreadAngle * kDegToRad, 0);
            }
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
        public void SetRotation(float degrees) { SpinAngle = degrees; }
        public void ResetAngle() { SpreadAngle = BaseSpreadAngle; }

        /// Advances the rebuild timer by step seconds and rebuilds when it passed the interval, or
        /// at once when forced (a forced rebuild leaves the timer as it is).
        public void Update(bool forced, float step)
        {
            UpdateElapsed += step;
            if (!(UpdateElapsed > UpdateInterval) && !forced)
                return;
            // A layer may ask for the curve without giving one (or a test may leave the cone
            // without a node): the spread then stays as set.
            if (UseAngleCurve && AngleCurve != null && Node != null)
                SpreadByCurve();
            UpdateVertices();
            if (UVChanged)
                UpdateUVs();
            if (ColorChanged)
                UpdateColors();
            UVChanged = false;
            ColorChanged = false;
            if (!forced)
                UpdateElapsed -= UpdateInterval;
        }

        void SpreadByCurve()
        {
            SpreadAngle = AngleCurve.Evaluate(Node.ElapsedTime);
            RaiseSecondRing();
        }

        void UpdateVertices()
        {
            bool rotating = Node != null && Node.Owner != null && Node.Owner.RotationEnabled;
            if (rotating || SpinAngle != 0)
                BuildBaseRings();
            Quaternion q = Quaternion.FromToRotation(Vector3.axisY, Axis);
            for (int i = 0; i <= Segments; ++i)
                Vertices[i] = q * (BaseVertices[i] * Scale.x) + Position;
            for (int i = Segments + 1; i < VertexCount; ++i)
            {
                Vector3 p = BaseVertices[i] * Scale.x;
                p.y = BaseVertices[i].y * Scale.y;
                Vertices[i] = q * p + Position;
            }
            MeshPool pool = Block.Pool;
            System.Array.Copy(Vertices, 0, pool.Vertices, Block.VertexStart, VertexCount);
            pool.VerticesChanged = true;
        }

        void UpdateUVs()
        {
            float step = UVRectSize.x / Segments;
            Vector2[] uvs = Block.Pool.UVs;
            int start = Block.VertexStart;
            for (int i = 0; i <= Segments; ++i)
                uvs[start + i] = new Vector2(UVRectOrigin.x + i * step, UVRectOrigin.y);
            for (int i = Segments + 1; i < VertexCount; ++i)
                uvs[start + i] = new Vector2(UVRectOrigin.x + (i - Segments - 1) * step, UVRectOrigin.y + UVRectSize.y);
            Block.Pool.UVsChanged = true;
        }

        void UpdateColors()
        {
            Color[] colors = Block.Pool.Colors;
            for (int i = 0; i < VertexCount; ++i)
                colors[Block.VertexStart + i] = Color;
            Block.Pool.ColorsChanged = true;
        }
    }
}
