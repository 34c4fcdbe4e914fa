using System.Runtime.CompilerServices;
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
            // Set per node and frame: the half-angle form in place of an engine call, and the
            // axis normalised only when it is not of unit length already.
            float half = angle * (Mathf.Deg2Rad / 2);
            Vector3 axis = SpinAxis;
            if (axis.x * axis.x + axis.y * axis.y + axis.z * axis.z != 1)
                axis = axis.normalized;
            float sine = Mathf.Sin(half);
            LocalRotation = new Quaternion(axis.x * sine, axis.y * sine, axis.z * sine, Mathf.Cos(half));
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void SetScale(float x, float z)
        {
            LocalScale.x = x;
            LocalScale.z = z;
        }

        /// Replaces the Y of the four written vertices by the first four heights; fewer than four
        /// are refused with an error and change nothing.
        public void SetCornerHeights(float[] heights)
        {
            if (heights == null || heights.Length < 4)
            {
                Debug.LogErrorMessage("SpriteQuad.SetCornerHeights needs four heights, not " + (heights == null ? 0 : heights.Length) + ".");
                return;
            }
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
            // A rebuild runs per quad and frame: the matrices are worked out here in plain
            // arithmetic, in place, rather than asked of the engine one call at a time.
            Vector3 none = new Vector3(0, 0, 0);
            RotationScale(ref LocalRotation, ref LocalScale, ref none, ref LocalMatrix);
            // Without a camera (none renders the layer yet) a facing quad keeps its placement.
            Transform view = ReferenceEquals(ViewCamera, viewTransformOf) ? viewTransform : ViewTransform();
            ReferenceFrame seen = FacingMode == 0 || FacingMode == 1 ? ViewFrameOfUpdate(view) : null;
            if (FacingMode == 0 && (seen != null ? seen.Present : view != null))
            {
                // Looking from the placement toward the camera's up with the camera's back as up:
                // the camera's rotation after a quarter turn that takes local Z to Y and Y to -Z.
                Quaternion c = seen != null ? seen.Rotation : view.rotation;
                if (!s_FacedValid || !SameBits(c, s_FacedView))
                    FaceAnew(c);
                // Every billboard of the frame has the same rotation and so the same rotation part
                // of its placement matrix; only the translation is its own.
                Placement.Rotation = s_Faced;
                Faced(Placement.Position, ref PlacementMatrix);
            }
            else
            {
                Vector3 unit = new Vector3(1, 1, 1);
                RotationScale(ref Placement.Rotation, ref unit, ref Placement.Position, ref PlacementMatrix);
            }
            Vector3 p0, p1, p2, p3;
            Place(ref PlacementMatrix, ref LocalMatrix, out p0, out p1, out p2, out p3);
            if (FacingMode == 1 && (seen != null ? seen.Present : view != null))
                TurnAboutLongAxis(seen != null ? seen.Position : view.position, ref p0, ref p1, ref p2, ref p3);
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

        static readonly Quaternion kFaceCamera = new Quaternion(-0.70710678f, 0, 0, 0.70710678f);

        // The last camera rotation a billboard was turned to, and what it gave (the placement's
        // rotation and its matrix without translation), for the next billboard of the same view.
        static bool s_FacedValid;
        static Quaternion s_FacedView;
        static Quaternion s_Faced;
        static Matrix4x4 s_FacedMatrix;

        static void FaceAnew(Quaternion view)
        {
            s_FacedView = view;
            s_Faced = view * kFaceCamera;
            Vector3 unit = new Vector3(1, 1, 1), none = new Vector3(0, 0, 0);
            RotationScale(ref s_Faced, ref unit, ref none, ref s_FacedMatrix);
            s_FacedValid = true;
        }

        // The kept billboard matrix with a translation, entry by entry (a whole-matrix copy is a
        // block copy call in this runtime).
        static void Faced(Vector3 t, ref Matrix4x4 m)
        {
            m.m00 = s_FacedMatrix.m00;
            m.m10 = s_FacedMatrix.m10;
            m.m20 = s_FacedMatrix.m20;
            m.m30 = 0;
            m.m01 = s_FacedMatrix.m01;
            m.m11 = s_FacedMatrix.m11;
            m.m21 = s_FacedMatrix.m21;
            m.m31 = 0;
            m.m02 = s_FacedMatrix.m02;
            m.m12 = s_FacedMatrix.m12;
            m.m22 = s_FacedMatrix.m22;
            m.m32 = 0;
            m.m03 = t.x;
            m.m13 = t.y;
            m.m23 = t.z;
            m.m33 = 1;
        }

        // Bits, not values, so that the kept result is exactly the one the rotation gives.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool SameBits(Quaternion a, Quaternion b)
        {
            return System.BitConverter.DoubleToInt64Bits(a.x) == System.BitConverter.DoubleToInt64Bits(b.x)
                && System.BitConverter.DoubleToInt64Bits(a.y) == System.BitConverter.DoubleToInt64Bits(b.y)
                && System.BitConverter.DoubleToInt64Bits(a.z) == System.BitConverter.DoubleToInt64Bits(b.z)
                && System.BitConverter.DoubleToInt64Bits(a.w) == System.BitConverter.DoubleToInt64Bits(b.w);
        }

        // The camera's frame as the layer read it in its current update, or null outside one (and
        // without a camera transform): every quad of a layer faces the same camera, and the frame
        // is one read of the engine per layer update instead of one per quad.
        ReferenceFrame ViewFrameOfUpdate(Transform view)
        {
            EffectLayer layer = OwnerNode != null ? OwnerNode.Owner : null;
            if ((object)layer == null || !layer.InNodeUpdates || ReferenceEquals(view, null))
                return null;
            if (viewFrame == null || !ReferenceEquals(viewFrame.Source, view))
                viewFrame = layer.ReferenceFrameOf(view);
            viewFrame.Read(layer.UpdateStamp);
            return viewFrame;
        }

        ReferenceFrame viewFrame;

        // The transform of `ViewCamera`, looked up again only when the node gives another camera.
        Transform ViewTransform()
        {
            if (!ReferenceEquals(ViewCamera, viewTransformOf))
            {
                viewTransformOf = ViewCamera;
                viewTransform = ViewCamera != null ? ViewCamera.transform : null;
            }
            return viewTransform;
        }

        Camera viewTransformOf;
        Transform viewTransform;

        // The matrix of a translation, a unit rotation and a scale (the scale applied first). Its
        // arguments by reference: it runs per quad and rebuild, and copies of them cost as much as
        // its arithmetic in this runtime.
        static void RotationScale(ref Quaternion q, ref Vector3 s, ref Vector3 t, ref Matrix4x4 m)
        {
            float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
            float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
            float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
            float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
            m.m00 = (1 - (yy + zz)) * s.x;
            m.m10 = (xy + wz) * s.x;
            m.m20 = (xz - wy) * s.x;
            m.m30 = 0;
            m.m01 = (xy - wz) * s.y;
            m.m11 = (1 - (xx + zz)) * s.y;
            m.m21 = (yz + wx) * s.y;
            m.m31 = 0;
            m.m02 = (xz + wy) * s.z;
            m.m12 = (yz - wx) * s.z;
            m.m22 = (1 - (xx + yy)) * s.z;
            m.m32 = 0;
            m.m03 = t.x;
            m.m13 = t.y;
            m.m23 = t.z;
            m.m33 = 1;
        }

        // The corners through a x b, two matrices whose last row is (0, 0, 0, 1). The corners of
        // a quad lie in its XZ plane, so the middle column of the product is left out unless a
        // corner has a height.
        void Place(ref Matrix4x4 a, ref Matrix4x4 b, out Vector3 p0, out Vector3 p1, out Vector3 p2, out Vector3 p3)
        {
            float m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
            float m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
            float m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03;
            float m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
            float m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
            float m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13;
            float m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
            float m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
            float m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23;
            p0.x = m00 * Corner0.x + m02 * Corner0.z + m03;
            p0.y = m10 * Corner0.x + m12 * Corner0.z + m13;
            p0.z = m20 * Corner0.x + m22 * Corner0.z + m23;
            p1.x = m00 * Corner1.x + m02 * Corner1.z + m03;
            p1.y = m10 * Corner1.x + m12 * Corner1.z + m13;
            p1.z = m20 * Corner1.x + m22 * Corner1.z + m23;
            p2.x = m00 * Corner2.x + m02 * Corner2.z + m03;
            p2.y = m10 * Corner2.x + m12 * Corner2.z + m13;
            p2.z = m20 * Corner2.x + m22 * Corner2.z + m23;
            p3.x = m00 * Corner3.x + m02 * Corner3.z + m03;
            p3.y = m10 * Corner3.x + m12 * Corner3.z + m13;
            p3.z = m20 * Corner3.x + m22 * Corner3.z + m23;
            if (Corner0.y == 0 && Corner1.y == 0 && Corner2.y == 0 && Corner3.y == 0)
                return;
            float m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
            float m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
            float m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
            p0 += new Vector3(m01, m11, m21) * Corner0.y;
            p1 += new Vector3(m01, m11, m21) * Corner1.y;
            p2 += new Vector3(m01, m11, m21) * Corner2.y;
            p3 += new Vector3(m01, m11, m21) * Corner3.y;
        }

        // Keeps the line between the midpoints of the quad's two short edges and the width, and
        // turns each end's edge to face the camera. The corners are in mesh space, the camera in
        // the world: the ends are scaled by the effect's scale before the camera is aimed at.
        void TurnAboutLongAxis(Vector3 cam, ref Vector3 p0, ref Vector3 p1, ref Vector3 p2, ref Vector3 p3)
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
            Color c = QuadColor;
            colors[v] = c;
            colors[v + 1] = c;
            colors[v + 2] = c;
            colors[v + 3] = c;
            Block.Pool.ColorsChanged = true;
        }
    }
}
