using VortaEngine;

namespace Ovx
{
    // The quad of a sprite node: four vertices and two triangles in a block of the layer's pool.
    // The quad lies flat in its local XZ plane around its anchor, is scaled and spun locally, then
    // placed by a position and a rotation that follows the camera (a billboard), turns about the
    // quad's long axis toward the camera, or stays as set. Vertex rebuilds are throttled to a rate;
    // a static quad rebuilds its vertices only when forced.
    public class SpriteQuad
    {
        /// 4 vertices and 6 indices of the pool (not owned).
        public MeshBlock Block;
        /// Set by the node after creation; gives the owner effect's scale.
        public EffectNode OwnerNode;
        public Camera ViewCamera;
        /// Texture rectangle origin, stored as (x, 1 - y).
        public Vector2 UVOrigin;
        /// Texture rectangle size, stored as (width, -height).
        public Vector2 UVSize;
        public STransform Placement;
        public Vector3 Corner0;
        public Vector3 Corner1;
        public Vector3 Corner2;
        public Vector3 Corner3;
        public Color QuadColor;
        /// X and Z set by `SetScale`; zero until the node sets it before the first rebuild.
        public Vector3 LocalScale;
        /// Set by `SetSpin`; zero until the node sets it before the first rebuild.
        public Quaternion LocalRotation;
        public Matrix4x4 LocalMatrix;
        public Matrix4x4 PlacementMatrix;
        /// Seconds accumulated toward the next periodic rebuild.
        public float UpdateTimer;
        /// Seconds between periodic rebuilds (1 / the maximum rate).
        public float UpdateInterval;
        public bool UVChanged;
        public bool ColorChanged;
        public Vector3 SpinAxis;
        /// 0 billboard, 1 turns about its long axis toward the camera, other values fixed.
        public int FacingMode;
        /// The point of the quad at its local origin, 0 to 8.
        public int Anchor;
        /// Facing mode 1: 0 the long axis runs along local Z, other values along local X.
        public int StretchAxis;
        /// Periodic rebuilds skip the vertices; only forced rebuilds write them.
        public bool IsStatic;
        public bool UseCornerHeights;
        /// Heights of vertices 0 to 3 when `UseCornerHeights` is set.
        public float[] CornerHeights = new float[4];

        public SpriteQuad(MeshBlock block, float width, float height, int facingMode, int anchor, Camera viewCamera, int stretchAxis,
                          float maxFps, bool isStatic)
        {
            Block = block;
            ViewCamera = viewCamera;
            Placement.Reset();
            LocalMatrix = Matrix4x4.identity;
            PlacementMatrix = Matrix4x4.identity;
            UpdateInterval = 1.0f / maxFps;
            SpinAxis = new Vector3(0, 1, 0);
            FacingMode = facingMode;
            Anchor = anchor;
            StretchAxis = stretchAxis;
            IsStatic = isStatic;
            SetSize(width, height);
            InitBlock();
        }

        /// Writes the quad's two triangles (0, 3, 1) and (3, 2, 1) and neutral vertex data.
        public void InitBlock()
        {
            MeshPool pool = Block.Pool;
            int v = Block.VertexStart;
            int j = Block.IndexStart;
            pool.Indices[j] = v;
            pool.Indices[j + 1] = v + 3;
            pool.Indices[j + 2] = v + 1;
            pool.Indices[j + 3] = v + 3;
            pool.Indices[j + 4] = v + 2;
            pool.Indices[j + 5] = v + 1;
            for (int k = v; k < v + 4; ++k)
            {
                pool.Vertices[k] = Vector3.zero;
                pool.Colors[k] = Color.white;
                pool.UVs[k] = Vector2.zero;
            }
            pool.VerticesChanged = true;
            pool.ColorsChanged = true;
            pool.IndicesChanged = true;
            pool.UVsChanged = true;
        }

        public void SetSize(float width, float height)
        {
            float w = width / 2;
            float h = height / 2;
            Vector3 shift = AnchorShift(w, h);
            Corner0 = new Vector3(-w, 0, h) + shift;
            Corner1 = new Vector3(-w, 0, -h) + shift;
            Corner2 = new Vector3(w, 0, -h) + shift;
            Corner3 = new Vector3(w, 0, h) + shift;
        }

        // What moves the anchor's point of the centred quad to the local origin.
        Vector3 AnchorShift(float w, float h)
        {
            switch (Anchor)
            {
                case 1: return new Vector3(w, 0, -h);
                case 2: return new Vector3(w, 0, h);
                case 3: return new Vector3(-w, 0, h);
                case 4: return new Vector3(-w, 0, -h);
                case 5: return new Vector3(0, 0, h);
                case 6: return new Vector3(0, 0, -h);
                case 7: return new Vector3(w, 0, 0);
                case 8: return new Vector3(-w, 0, 0);
                default: return Vector3.zero;
            }
        }

        public void SetUVRect(float x, float y, float width, float height)
        {
            UVOrigin = new Vector2(x, 1 - y);
            UVSize = new Vector2(width, -height);
            UVChanged = true;
        }

        public void SetColor(Color color)
        {
            QuadColor = color;
            ColorChanged = true;
        }

        public void SetPosition(Vector3 position)
        {
            Placement.Position = position;
        }

        public void SetRotation(Quaternion rotation)
        {
            Placement.Rotation = rotation;
        }

        public void SetUpDirection(Vector3 direction)
        {
            Placement.Rotation = Quaternion.FromToRotation(new Vector3(0, 1, 0), direction);
        }

        /// Turns the quad so that it extends from its anchor along the direction; a zero direction
        /// leaves the rotation as it is.
        public void SetDirection(Vector3 direction)
        {
            if (direction == Vector3.zero)
                return;
            Vector3 flat = new Vector3(direction.x, 0, direction.z);
            if (flat == Vector3.zero)
                flat = new Vector3(0, 1, 0);
            Vector3 reference;
            switch (Anchor)
            {
                case 0: case 5: reference = new Vector3(0, 0, 1); break;
                case 1: reference = LocalMatrix.MultiplyPoint3x4(Corner2); break;
                case 2: reference = LocalMatrix.MultiplyPoint3x4(Corner3); break;
                case 3: reference = LocalMatrix.MultiplyPoint3x4(Corner0); break;
                case 4: reference = LocalMatrix.MultiplyPoint3x4(Corner1); break;
                case 6: reference = new Vector3(0, 0, -1); break;
                case 7: reference = new Vector3(1, 0, 0); break;
                case 8: reference = new Vector3(-1, 0, 0); break;
                default:
                    Placement.Rotation = Quaternion.identity;
                    return;
            }
            Placement.Rotation = Quaternion.FromToRotation(flat, direction) * Quaternion.FromToRotation(reference, flat);
        }

        /// The local spin, in degrees about `SpinAxis`.
        public void SetSpin(float angle)
        {
            LocalRotation = Quaternion.AngleAxis(angle, SpinAxis);
        }

        public void SetScale(float x, float z)
        {
            LocalScale.x = x;
            LocalScale.z = z;
        }

        /// Replaces the Y of the four written vertices by the first four heights; needs at least four.
        public void SetCornerHeights(float[] heights)
        {
            UseCornerHeights = true;
            for (int k = 0; k < 4; ++k)
                CornerHeights[k] = heights[k];
            UpdateVertices();
        }

        /// Rebuilds once more than the interval has passed (strictly), or at once when forced; a
        /// forced rebuild leaves the timer as it is.
        public void Update(bool force, float frameTime)
        {
            UpdateTimer += frameTime;
            if (!(UpdateTimer > UpdateInterval) && !force)
                return;
            if (!IsStatic || force)
                UpdateVertices();
            if (UVChanged)
                UpdateUVs();
            if (ColorChanged)
                UpdateColors();
            UVChanged = false;
            ColorChanged = false;
            if (!force)
                UpdateTimer -= UpdateInterval;
        }

        /// Writes the four positions. The pool uploads positions every frame, so no flag is set.
        public void UpdateVertices()
        {
            LocalMatrix = Matrix4x4.TRS(Vector3.zero, LocalRotation, LocalScale);
            // Without a camera (none renders the layer yet) a facing quad keeps its placement.
            bool hasCamera = ViewCamera != null;
            if (FacingMode == 0 && hasCamera)
            {
                Quaternion c = ViewCamera.transform.rotation;
                Placement.LookAt(Placement.Position + c * new Vector3(0, 1, 0), c * new Vector3(0, 0, -1));
            }
            PlacementMatrix = Matrix4x4.TRS(Placement.Position, Placement.Rotation, Vector3.one);
            Matrix4x4 m = PlacementMatrix * LocalMatrix;
            Vector3 p0 = m.MultiplyPoint3x4(Corner0);
            Vector3 p1 = m.MultiplyPoint3x4(Corner1);
            Vector3 p2 = m.MultiplyPoint3x4(Corner2);
            Vector3 p3 = m.MultiplyPoint3x4(Corner3);
            if (FacingMode == 1 && hasCamera)
                TurnAboutLongAxis(ref p0, ref p1, ref p2, ref p3);
            Vector3[] vertices = Block.Pool.Vertices;
            int v = Block.VertexStart;
            vertices[v] = p0;
            vertices[v + 1] = p1;
            vertices[v + 2] = p2;
            vertices[v + 3] = p3;
            if (UseCornerHeights)
                for (int k = 0; k < 4; ++k)
                    vertices[v + k].y = CornerHeights[k];
        }

        // Keeps the line between the midpoints of the quad's two short edges and the width, and
        // turns each end's edge to face the camera. The corners are in mesh space, the camera in
        // the world: the ends are scaled by the effect's scale before the camera is aimed at.
        void TurnAboutLongAxis(ref Vector3 p0, ref Vector3 p1, ref Vector3 p2, ref Vector3 p3)
        {
            float s = OwnerScale();
            Vector3 a, b;
            float width;
            if (StretchAxis == 0)
            {
                a = (p0 + p3) / 2;
                b = (p1 + p2) / 2;
                width = (p3 - p0).magnitude;
            }
            else
            {
                a = (p0 + p1) / 2;
                b = (p3 + p2) / 2;
                width = (p1 - p0).magnitude;
            }
            Vector3 axis = a - b;
            Vector3 cam = ViewCamera.transform.position;
            Vector3 sideA = Vector3.Cross(axis, cam - a * s).normalized * (width / 2);
            Vector3 sideB = Vector3.Cross(axis, cam - b * s).normalized * (width / 2);
            if (StretchAxis == 0)
            {
                p0 = a - sideA;
                p3 = a + sideA;
                p1 = b - sideB;
                p2 = b + sideB;
            }
            else
            {
                p0 = a - sideA;
                p1 = a + sideA;
                p3 = b - sideB;
                p2 = b + sideB;
            }
        }

        // The owner effect's uniform scale; a quad outside an effect is in world units.
        float OwnerScale()
        {
            if (OwnerNode == null || OwnerNode.Owner == null || OwnerNode.Owner.OwnerEffect == null)
                return 1;
            return OwnerNode.Owner.OwnerEffect.Scale;
        }

        /// Writes the four texture coordinates of the stored rectangle.
        public void UpdateUVs()
        {
            Vector2 o = UVOrigin;
            Vector2 z = UVSize;
            Vector2[] uvs = Block.Pool.UVs;
            int v = Block.VertexStart;
            if (z.y <= 0)
            {
                uvs[v] = new Vector2(o.x, o.y);
                uvs[v + 1] = new Vector2(o.x, o.y + z.y);
                uvs[v + 2] = new Vector2(o.x + z.x, o.y + z.y);
                uvs[v + 3] = new Vector2(o.x + z.x, o.y);
            }
            else
            {
                // A rectangle given with a negative height: the corners swap top for bottom.
                uvs[v] = new Vector2(o.x, o.y + z.y);
                uvs[v + 1] = new Vector2(o.x, o.y);
                uvs[v + 2] = new Vector2(o.x + z.x, o.y);
                uvs[v + 3] = new Vector2(o.x + z.x, o.y + z.y);
            }
            Block.Pool.UVsChanged = true;
        }

        public void UpdateColors()
        {
            Color[] colors = Block.Pool.Colors;
            int v = Block.VertexStart;
            for (int k = v; k < v + 4; ++k)
                colors[k] = QuadColor;
            Block.Pool.ColorsChanged = true;
        }
    }
}
