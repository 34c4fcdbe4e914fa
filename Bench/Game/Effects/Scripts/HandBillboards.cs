using Ovx;
using VortaEngine;

namespace EffectsBench
{
    // The billboards of the effect-frame benchmark written out by hand: the state of every sprite
    // in plain arrays, one loop a frame that spins, scales and colours each sprite, rebuilds its
    // camera-facing corners when its rebuild interval has passed, and one upload of the buffers
    // into a mesh that a holder of its own draws. With `throughMatrices` it also does what the
    // effect's quads must do besides: keep every sprite's local matrix (spin and scale) and
    // placement matrix whole, and place the corners through their whole product.
    public class HandBillboards : MonoBehaviour
    {
        const float kLongStep = 0.05f, kLongStepSubstitute = 0.0333f;
        const float kSpinSpeed = 90, kScaleSpeedX = 0.1f, kScaleSpeedY = 0.05f, kColourDuration = 2;
        static readonly Quaternion kFaceCamera = new Quaternion(-0.70710678f, 0, 0, 0.70710678f);

        public Vector3[] vertices;
        public Color[] colors;
        public Vector2[] uvs;
        public int[] indices;
        public Mesh mesh;
        public bool throughMatrices;

        Transform view;
        double lastRealTime;
        float interval;
        Color from, to;
        // Per sprite.
        Vector3[] position, corner0, corner1, corner2, corner3, startCorners;
        float[] spin, scaleX, scaleY, colourTime, timer;
        Color[] colour;
        int[] vertexStart;
        Matrix4x4[] local, placement;
        bool uploaded, recoloured;

        public void CopyFrom(EffectLayer layer, Transform camera, Material material)
        {
            view = camera;
            from = layer.ColorGradient.Keys[0].Color;
            to = layer.ColorGradient.Keys[1].Color;
            MeshPool pool = layer.LayerPool;
            vertices = (Vector3[])pool.Vertices.Clone();
            colors = (Color[])pool.Colors.Clone();
            uvs = (Vector2[])pool.UVs.Clone();
            indices = (int[])pool.Indices.Clone();
            int count = layer.ActiveNodes.Length;
            position = new Vector3[count];
            corner0 = new Vector3[count];
            corner1 = new Vector3[count];
            corner2 = new Vector3[count];
            corner3 = new Vector3[count];
            spin = new float[count];
            scaleX = new float[count];
            scaleY = new float[count];
            colourTime = new float[count];
            timer = new float[count];
            colour = new Color[count];
            vertexStart = new int[count];
            local = new Matrix4x4[count];
            placement = new Matrix4x4[count];
            for (int i = 0; i < count; ++i)
            {
                EffectNode node = layer.ActiveNodes[i];
                SpriteQuad quad = node.SpriteGeo;
                position[i] = node.Position;
                corner0[i] = quad.Corner0;
                corner1[i] = quad.Corner1;
                corner2[i] = quad.Corner2;
                corner3[i] = quad.Corner3;
                spin[i] = node.SpinAngle;
                scaleX[i] = node.Scale.x;
                scaleY[i] = node.Scale.y;
                timer[i] = quad.UpdateTimer;
                colour[i] = node.Color;
                vertexStart[i] = quad.Block.VertexStart;
                interval = quad.UpdateInterval;
            }
            startCorners = new Vector3[count];
            mesh = new Mesh();
            GameObject holder = new GameObject("By hand holder");
            holder.AddComponentGeneric<MeshFilter>().sharedMesh = mesh;
            ((Renderer)holder.AddComponent("MeshRenderer")).sharedMaterial = material;
        }

        // As the effect does, the clock starts when the behaviour starts.
        void Start()
        {
            lastRealTime = Time.realtimeSinceStartup;
        }

        void Update()
        {
            double now = Time.realtimeSinceStartup;
            float step = (float)(now - lastRealTime);
            if (step > kLongStep)
                step = kLongStepSubstitute;
            step *= Time.timeScale;
            lastRealTime = now;

            // The placement's rotation is the camera's, turned a quarter about X; its matrix
            // holds for every sprite of the frame (its middle column meets only the quads' zero Y).
            Quaternion q = view.rotation * kFaceCamera;
            float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
            float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
            float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
            float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
            float r00 = 1 - (yy + zz), r02 = xz + wy;
            float r10 = xy + wz, r12 = yz - wx;
            float r20 = xz - wy, r22 = 1 - (xx + yy);
            const float halfDegree = Mathf.Deg2Rad / 2;
            Matrix4x4 facing = new Matrix4x4();
            if (throughMatrices)
                Matrix(q, 1, 1, 1, ref facing);

            for (int i = 0; i < position.Length; ++i)
            {
                spin[i] += kSpinSpeed * step;
                float sx = scaleX[i] + kScaleSpeedX * step;
                float sy = scaleY[i] + kScaleSpeedY * step;
                if (sx * scaleX[i] > 0)
                    scaleX[i] = sx;
                if (sy * scaleY[i] > 0)
                    scaleY[i] = sy;
                // The colour runs over the gradient in a loop; at the wrap it keeps its value once.
                colourTime[i] += step;
                float t = colourTime[i] / kColourDuration;
                if (t > 1)
                    colourTime[i] = 0;
                else
                    colour[i] = from + (to - from) * Mathf.ClampToUnit(t);
                timer[i] += step;
                if (!(timer[i] > interval))
                    continue;
                timer[i] -= interval;

                // The local spin about Y and the scale (x, 0, z), then the placement.
                float half = spin[i] * halfDegree;
                float s = Mathf.Sin(half), c = Mathf.Cos(half);
                int v = vertexStart[i];
                if (throughMatrices)
                    ThroughMatrices(i, s, c, ref facing, v);
                else
                {
                    float sy2 = s + s;
                    float lyy = s * sy2, lwy = c * sy2;
                    float l00 = (1 - lyy) * scaleX[i], l02 = lwy * scaleY[i];
                    float l20 = -lwy * scaleX[i], l22 = (1 - lyy) * scaleY[i];
                    Vector3 p = position[i];
                    float m00 = r00 * l00 + r02 * l20, m02 = r00 * l02 + r02 * l22;
                    float m10 = r10 * l00 + r12 * l20, m12 = r10 * l02 + r12 * l22;
                    float m20 = r20 * l00 + r22 * l20, m22 = r20 * l02 + r22 * l22;
                    vertices[v] = Corner(corner0[i], m00, m02, m10, m12, m20, m22, p);
                    vertices[v + 1] = Corner(corner1[i], m00, m02, m10, m12, m20, m22, p);
                    vertices[v + 2] = Corner(corner2[i], m00, m02, m10, m12, m20, m22, p);
                    vertices[v + 3] = Corner(corner3[i], m00, m02, m10, m12, m20, m22, p);
                }
                Color current = colour[i];
                colors[v] = current;
                colors[v + 1] = current;
                colors[v + 2] = current;
                colors[v + 3] = current;
                recoloured = true;
            }
        }

        // A corner of the flat quad (its Y is 0) through the sprite's matrix.
        static Vector3 Corner(Vector3 k, float m00, float m02, float m10, float m12, float m20, float m22, Vector3 p)
        {
            Vector3 r;
            r.x = m00 * k.x + m02 * k.z + p.x;
            r.y = m10 * k.x + m12 * k.z + p.y;
            r.z = m20 * k.x + m22 * k.z + p.z;
            return r;
        }

        // The sprite's two matrices kept whole (the spin about Y with the scale (x, 0, z); the
        // frame's facing rotation with the sprite's position), and the corners through their
        // whole product.
        void ThroughMatrices(int i, float s, float c, ref Matrix4x4 facing, int v)
        {
            Matrix(new Quaternion(0, s, 0, c), scaleX[i], 0, scaleY[i], ref local[i]);
            Placed(ref facing, position[i], ref placement[i]);
            Place(ref placement[i], ref local[i], i, v);
        }

        // The facing matrix with a translation, entry by entry.
        static void Placed(ref Matrix4x4 f, Vector3 p, ref Matrix4x4 m)
        {
            m.m00 = f.m00;
            m.m10 = f.m10;
            m.m20 = f.m20;
            m.m30 = 0;
            m.m01 = f.m01;
            m.m11 = f.m11;
            m.m21 = f.m21;
            m.m31 = 0;
            m.m02 = f.m02;
            m.m12 = f.m12;
            m.m22 = f.m22;
            m.m32 = 0;
            m.m03 = p.x;
            m.m13 = p.y;
            m.m23 = p.z;
            m.m33 = 1;
        }

        // The corners of sprite i through a x b.
        void Place(ref Matrix4x4 a, ref Matrix4x4 b, int i, int v)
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
            Vector3 t = new Vector3(m03, m13, m23);
            vertices[v] = Corner(corner0[i], m00, m02, m10, m12, m20, m22, t);
            vertices[v + 1] = Corner(corner1[i], m00, m02, m10, m12, m20, m22, t);
            vertices[v + 2] = Corner(corner2[i], m00, m02, m10, m12, m20, m22, t);
            vertices[v + 3] = Corner(corner3[i], m00, m02, m10, m12, m20, m22, t);
        }

        // The matrix of a unit rotation and a scale, without translation.
        static void Matrix(Quaternion q, float sx, float sy, float sz, ref Matrix4x4 m)
        {
            float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
            float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
            float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
            float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
            m.m00 = (1 - (yy + zz)) * sx;
            m.m10 = (xy + wz) * sx;
            m.m20 = (xz - wy) * sx;
            m.m30 = 0;
            m.m01 = (xy - wz) * sy;
            m.m11 = (1 - (xx + zz)) * sy;
            m.m21 = (yz + wx) * sy;
            m.m31 = 0;
            m.m02 = (xz + wy) * sz;
            m.m12 = (yz - wx) * sz;
            m.m22 = (1 - (xx + yy)) * sz;
            m.m32 = 0;
            m.m03 = 0;
            m.m13 = 0;
            m.m23 = 0;
            m.m33 = 1;
        }

        void LateUpdate()
        {
            if (!uploaded)
            {
                mesh.Clear(true);
                mesh.vertices = vertices;
                mesh.uv = uvs;
                mesh.colors = colors;
                mesh.triangles = indices;
                uploaded = true;
            }
            else
            {
                mesh.vertices = vertices;
                if (recoloured)
                    mesh.colors = colors;
            }
            recoloured = false;
            mesh.RecalculateBounds();
        }

        public int Moved()
        {
            int moved = 0;
            for (int i = 0; i < position.Length; ++i)
                if (vertices[vertexStart[i]] != startCorners[i])
                    ++moved;
            return moved;
        }
    }
}
