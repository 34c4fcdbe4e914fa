using VortaEngine;
using Ovx;

namespace EffectsBench
{
    // The trails of the benchmark as one ring buffer of plain arrays: every trail's points in one
    // array of positions, its head and tail slots and its update timer in arrays by trail, the
    // same steps as the trail strip (new points a segment apart, the tail shortened by what the
    // head segment grew, camera-facing sides, the texture spread over the full segments) written
    // straight into vertex and index buffers the size of the pool's, uploaded as the pool uploads
    // them. No point objects, no spare list, no block records.
    public class HandTrails
    {
        public readonly Vector3[] vertices;
        public readonly Vector2[] uvs;
        public readonly Color[] colors;
        public readonly int[] indices;
        public readonly Mesh mesh = new Mesh();

        readonly int trails;
        readonly int points;
        readonly Vector3[] position;
        readonly int[] head, tail;
        readonly float[] timer;
        // A strip writes its triangles when points were added, and once at its first step.
        readonly bool[] indicesDirty;
        bool trianglesChanged = true;
        readonly float interval, segment, segmentSq, halfWidth, uvLeft, uvRight, uvTop, uvRun;

        // Takes the strips' start state: their rings (positions and slots) and settings, and the
        // pool's buffer sizes and colours.
        public HandTrails(MeshPool pool, TrailStrip[] strips, float maxFps, Material material)
        {
            trails = strips.Length;
            points = strips[0].MaxPoints;
            vertices = new Vector3[pool.VertexCapacity];
            uvs = new Vector2[pool.VertexCapacity];
            colors = new Color[pool.VertexCapacity];
            indices = new int[pool.IndexCapacity];
            position = new Vector3[trails * points];
            head = new int[trails];
            tail = new int[trails];
            timer = new float[trails];
            indicesDirty = new bool[trails];
            TrailStrip first = strips[0];
            interval = 1.0f / maxFps;
            segment = first.SegmentLength;
            segmentSq = first.SegmentLengthSq;
            halfWidth = first.PointWidth * 0.5f;
            uvLeft = first.UVOrigin.x + first.UVSize.x;
            uvRight = first.UVOrigin.x;
            uvTop = first.UVOrigin.y;
            uvRun = Mathf.Abs(first.UVSize.y);
            for (int t = 0; t < trails; ++t)
            {
                indicesDirty[t] = true;
                head[t] = strips[t].Head;
                tail[t] = strips[t].Tail;
                for (int i = 0; i < points; ++i)
                    position[t * points + i] = strips[t].Ring[i] != null ? strips[t].Ring[i].Position : Vector3.zero;
            }
            for (int v = 0; v < 2 * trails * points; ++v)
                colors[v] = first.StripColor;
        }

        int Next(int i) { return i + 1 == points ? 0 : i + 1; }
        int Previous(int i) { return i == 0 ? points - 1 : i - 1; }

        public void Frame(Vector3[] heads, Vector3 viewPoint, float frameTime)
        {
            bool moved = false;
            for (int t = 0; t < trails; ++t)
            {
                timer[t] += frameTime;
                if (timer[t] < interval)
                    continue;
                timer[t] -= interval;
                moved = true;
                if (Step(t, heads[t]))
                    indicesDirty[t] = true;
                WriteVertices(t, viewPoint);
                if (indicesDirty[t])
                {
                    WriteIndices(t);
                    indicesDirty[t] = false;
                    trianglesChanged = true;
                }
            }
            Upload(moved);
        }

        // Drags or extends the ring toward the head; true when points were added.
        bool Step(int t, Vector3 headPosition)
        {
            int b = t * points;
            bool grew = false;
            while (true)
            {
                int h = head[t];
                int e1 = b + Next(h);
                Vector3 d = headPosition - position[e1];
                float lengthSq = d.sqrMagnitude;
                bool done;
                if (lengthSq < segmentSq || float.IsNaN(lengthSq) || float.IsInfinity(lengthSq))
                {
                    position[b + h] = headPosition;
                    done = true;
                }
                else
                {
                    grew = true;
                    position[b + h] = position[e1] + d * (segment / Mathf.Sqrt(lengthSq));
                    // The new head takes the slot before; a full ring gives up its oldest point.
                    int fresh = Previous(h);
                    if (fresh == tail[t])
                        tail[t] = Previous(tail[t]);
                    head[t] = fresh;
                    position[b + fresh] = headPosition;
                    d = headPosition - position[b + h];
                    done = d.sqrMagnitude <= segmentSq;
                }
                if (Next(tail[t]) == head[t])
                {
                    int tt = b + tail[t];
                    int tp = b + Previous(tail[t]);
                    Vector3 v = position[tt] - position[tp];
                    float m = v.magnitude;
                    if (m > 0.000001f)
                        position[tt] = position[tp] + v * ((segment - d.magnitude) / m);
                }
                if (done)
                    return grew;
            }
        }

        void WriteVertices(int t, Vector3 viewPoint)
        {
            int b = t * points;
            int vb = 2 * b;
            float maxLength = segment * (points - 2);
            float dist = 0;
            int h = head[t], last = tail[t];
            int prev = h;
            for (int i = h; ; )
            {
                int next = Next(i);
                Vector3 p = position[b + i];
                Vector3 tangent = i == h ? position[b + next] - p : i == last ? p - position[b + prev] : position[b + next] - position[b + prev];
                Vector3 side = Vector3.Cross(tangent, viewPoint - p).normalized * halfWidth;
                float travelled = maxLength > 0 ? dist / maxLength : 0;
                float offset = travelled * uvRun;
                int v = vb + 2 * i;
                vertices[v] = p - side;
                vertices[v + 1] = p + side;
                uvs[v] = new Vector2(uvLeft, uvTop - offset);
                uvs[v + 1] = new Vector2(uvRight, uvTop - offset);
                if (i == last)
                    return;
                dist += (position[b + next] - p).magnitude;
                prev = i;
                i = next;
            }
        }

        void WriteIndices(int t)
        {
            int vb = 2 * t * points;
            int j = 6 * (points - 1) * t;
            int last = tail[t];
            for (int i = head[t]; i != last; i = Next(i), j += 6)
            {
                int a = vb + 2 * i;
                int c = vb + 2 * Next(i);
                indices[j] = a;
                indices[j + 1] = a + 1;
                indices[j + 2] = c;
                indices[j + 3] = a + 1;
                indices[j + 4] = c + 1;
                indices[j + 5] = c;
            }
        }

        // As the pool uploads: positions every frame, texture coordinates and colours when a strip
        // moved, the triangles when a strip wrote them, then the bounds.
        void Upload(bool moved)
        {
            mesh.vertices = vertices;
            if (moved)
            {
                mesh.uv = uvs;
                mesh.colors = colors;
            }
            if (trianglesChanged)
                mesh.triangles = indices;
            mesh.RecalculateBounds();
            trianglesChanged = false;
        }
    }
}
