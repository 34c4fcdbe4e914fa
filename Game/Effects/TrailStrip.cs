using System.Collections.Generic;
using VortaEngine;

namespace Ovx
{
    // The ribbon of a trail node: the recent path of the node's head as a ring of points one
    // segment length apart, so that the trail keeps its length, turned into a strip of quads (two
    // vertices a point, two triangles a segment) in its block of the layer's mesh pool. The strip
    // faces its camera, or the direction each point carries.
    //
    // The ring runs backwards: a new point goes to the slot before Head, and walking from Head
    // forward (wrapping) reaches older points and ends at Tail.
    public class TrailStrip
    {
        /// Head and Tail of an empty ring.
        public const int kEmpty = 99999;
        public const string TrailTooFewPointsMessage = "needs at least 3 points to bend";

        /// Points out of the ring, reused for new points: with the ring they hold MaxPoints + 2.
        public List<TrailPoint> SparePoints;
        /// 2 x MaxPoints vertices and 6 x (MaxPoints - 1) indices of the pool (not owned).
        public MeshBlock Block;
        /// MaxPoints slots; empty slots hold null.
        public TrailPoint[] Ring;
        /// Its transform's world position is the strip's view point; none gives the origin.
        public Camera ViewCamera;
        /// With UseFixedDirection, new points face from the scaled head toward this transform.
        public Transform DirectionSource;
        /// The owner node (not owned), set by it after creation: its effect's Scale scales the view.
        public EffectNode OwnerNode;
        /// Ring size, at least 2.
        public int MaxPoints;
        /// Ring slot of the newest point; kEmpty when the ring is empty.
        public int Head;
        /// Ring slot of the oldest point; kEmpty when the ring is empty.
        public int Tail;
        public Vector3 HeadPosition;
        /// Total length of the trail, in mesh-space units.
        public float TrailLength;
        /// TrailLength / (MaxPoints - 1).
        public float SegmentLength;
        public float SegmentLengthSq;
        /// Width given to new points.
        public float PointWidth;
        public bool IndicesDirty;
        /// Stored as (x, 1 - y).
        public Vector2 UVOrigin;
        /// Stored as (width, -height).
        public Vector2 UVSize;
        public Color StripColor;
        /// Points in the ring.
        public int PointCount;
        /// 0: the texture's height runs along the trail; otherwise its width does.
        public int UVStretch;
        /// Seconds accumulated toward the next update.
        public float UpdateTimer;
        /// Seconds: 1 / the maximum update rate.
        public float UpdateInterval;
        /// Points added since the last reset.
        public int AddedPoints;
        /// Where a reset puts every point back.
        public Vector3 OriginPosition;
        public bool UseFixedDirection;

        /// Sets the strip up on its block: two points at the start position (one segment of no
        /// length) and MaxPoints spares. A ring of fewer than 2 points is made of 2, with an error.
        public void Init(MeshBlock block, Camera viewCamera, bool useFixedDirection, Transform directionSource, float width, int maxPoints,
                         float length, Vector3 startPosition, int uvStretch, float maxFps)
        {
            SparePoints = new List<TrailPoint>();
            StripColor = Color.white;
            if (maxPoints < 3)
                Debug.LogErrorMessage("A trail of " + maxPoints + " points " + TrailTooFewPointsMessage +
                                      (maxPoints < 2 ? "; it gets 2, one straight segment" : "; it draws one straight segment"));
            MaxPoints = RingSize(maxPoints);
            Block = block;
            Ring = new TrailPoint[MaxPoints];
            Head = Tail = kEmpty;
            OriginPosition = startPosition;
            SetLength(length);
            PointWidth = width;
            HeadPosition = startPosition;
            UVStretch = uvStretch;
            IndicesDirty = false;
            AddPoint(new TrailPoint(HeadPosition, PointWidth));
            AddPoint(new TrailPoint(HeadPosition, PointWidth));
            UpdateInterval = 1.0f / maxFps;
            for (int i = 0; i < MaxPoints; ++i)
                SparePoints.Add(new TrailPoint(HeadPosition, PointWidth));
            ViewCamera = viewCamera;
            UseFixedDirection = useFixedDirection;
            DirectionSource = directionSource;
        }

        /// The ring a trail of the given points gets: 0 or 1 would leave no segment (and divide
        /// its length by zero), so it has at least 2.
        public static int RingSize(int maxPoints)
        {
            return maxPoints < 2 ? 2 : maxPoints;
        }

        public Camera GetViewCamera() { return ViewCamera; }
        public void SetViewCamera(Camera camera) { ViewCamera = camera; }

        public void SetUVRect(float x, float y, float width, float height)
        {
            UVOrigin = new Vector2(x, 1 - y);
            UVSize = new Vector2(width, -height);
        }

        public void SetColor(Color color) { StripColor = color; }

        public void SetLength(float length)
        {
            TrailLength = length;
            SegmentLength = length / (MaxPoints - 1);
            SegmentLengthSq = SegmentLength * SegmentLength;
        }

        public void SetHeadPosition(Vector3 position) { HeadPosition = position; }
        public int GetAddedPoints() { return AddedPoints; }

        public void ResetPointPositions()
        {
            if (Head == kEmpty || Head == Tail)
                return;
            for (int i = Head; ; i = Next(i))
            {
                Ring[i].Position = OriginPosition;
                if (i == Tail)
                    return;
            }
        }

        public void Reset()
        {
            ResetPointPositions();
            AddedPoints = 0;
        }

        /// Pushes the point at the head of the ring; a full ring drops its oldest point to the spares.
        public void AddPoint(TrailPoint point)
        {
            if (Head == kEmpty)
            {
                Head = Tail = MaxPoints - 1;
                PointCount += 1;
            }
            else
            {
                Head = Previous(Head);
                if (Head == Tail)
                    Tail = Previous(Tail);
                else
                    PointCount += 1;
            }
            if (Ring[Head] != null)
                SparePoints.Add(Ring[Head]);
            Ring[Head] = point;
            IndicesDirty = true;
        }

        int Next(int i) { return i + 1 == MaxPoints ? 0 : i + 1; }
        int Previous(int i) { return i == 0 ? MaxPoints - 1 : i - 1; }

        float EffectScale()
        {
            if (OwnerNode == null || OwnerNode.Owner == null || OwnerNode.Owner.OwnerEffect == null)
                return 1.0f;
            return OwnerNode.Owner.OwnerEffect.Scale;
        }

        /// Advances the trail by one step when a whole interval has accumulated (one step a call,
        /// the remainder kept), then rebuilds its vertices and indices.
        public void Update(float frameTime)
        {
            UpdateTimer += frameTime;
            if (UpdateTimer < UpdateInterval)
                return;
            UpdateTimer -= UpdateInterval;
            float s = EffectScale();
            while (true)
            {
                TrailPoint e0 = Ring[Head];
                TrailPoint e1 = Ring[Next(Head)];
                Vector3 d = HeadPosition - e1.Position;
                float lengthSq = d.sqrMagnitude;
                bool done;
                // A trail of no length, or a head that is not a number, only drags the newest
                // point: adding points one segment at a time would never reach the head.
                if (lengthSq < SegmentLengthSq || !(SegmentLength > 0) || float.IsNaN(lengthSq) || float.IsInfinity(lengthSq))
                {
                    e0.Position = HeadPosition;
                    done = true;
                }
                else
                {
                    AddedPoints += 1;
                    e0.Position = e1.Position + d * (SegmentLength / Mathf.Sqrt(lengthSq));
                    TrailPoint fresh = SparePoints[0];
                    SparePoints.RemoveAt(0);
                    fresh.Position = HeadPosition;
                    fresh.Width = PointWidth;
                    fresh.FacingDirection = UseFixedDirection && DirectionSource != null ? DirectionSource.position - HeadPosition * s : Vector3.zero;
                    AddPoint(fresh);
                    d = HeadPosition - e0.Position;
                    done = d.sqrMagnitude <= SegmentLengthSq;
                }
                if (Next(Tail) == Head)
                    ShortenTail(d);
                if (done)
                    break;
            }
            Vector3 viewPoint = ViewCamera != null ? ViewCamera.transform.position : Vector3.zero;
            UpdateVertices(viewPoint);
            UpdateIndices();
        }

        // The tail segment gives up as much as the partial head segment d has grown, so the ring
        // keeps the trail's length.
        void ShortenTail(Vector3 d)
        {
            TrailPoint eT = Ring[Tail];
            TrailPoint eP = Ring[Previous(Tail)];
            Vector3 v = eT.Position - eP.Position;
            float m = v.magnitude;
            if (m > 0.000001f)
                eT.Position = eP.Position + v * ((SegmentLength - d.magnitude) / m);
        }

        /// Writes the positions, colours and texture coordinates of every point, facing viewPoint
        /// (world space) unless the points carry their own directions.
        public void UpdateVertices(Vector3 viewPoint)
        {
            if (Head == kEmpty || Head == Tail)
                return;
            float maxLength = SegmentLength * (MaxPoints - 2);
            float s = EffectScale();
            float uvRun = UVStretch == 0 ? Mathf.Abs(UVSize.y) : Mathf.Abs(UVSize.x);
            MeshPool pool = Block.Pool;
            float dist = 0;
            int prev = Head;
            for (int i = Head; ; )
            {
                TrailPoint e = Ring[i];
                int v = Block.VertexStart + 2 * i;
                int next = Next(i);
                Vector3 tangent;
                if (i == Head)
                    tangent = Ring[next].Position * s - e.Position * s;
                else if (i == Tail)
                    tangent = e.Position * s - Ring[prev].Position * s;
                else
                    tangent = Ring[next].Position * s - Ring[prev].Position * s;
                Vector3 facing = UseFixedDirection ? e.FacingDirection : viewPoint - e.Position * s;
                Vector3 side = Vector3.Cross(tangent, facing).normalized * (e.Width * 0.5f);
                // Two points have no full segments to spread the texture over: it runs from the
                // head to the tail. A trail of no length keeps its texture's first row.
                float travelled = MaxPoints == 2 ? (i == Head ? 0 : 1) : maxLength > 0 ? dist / maxLength : 0;
                float offset = travelled * uvRun;
                pool.Vertices[v] = e.Position - side;
                pool.Vertices[v + 1] = e.Position + side;
                pool.Colors[v] = StripColor;
                pool.Colors[v + 1] = StripColor;
                if (UVStretch == 0)
                {
                    pool.UVs[v] = new Vector2(UVOrigin.x + UVSize.x, UVOrigin.y - offset);
                    pool.UVs[v + 1] = new Vector2(UVOrigin.x, UVOrigin.y - offset);
                }
                else
                {
                    pool.UVs[v] = new Vector2(UVOrigin.x + offset, UVOrigin.y);
                    pool.UVs[v + 1] = new Vector2(UVOrigin.x + offset, UVOrigin.y - Mathf.Abs(UVSize.y));
                }
                if (i == Tail)
                    break;
                dist += (Ring[next].Position - e.Position).magnitude;
                prev = i;
                i = next;
            }
            pool.UVsChanged = true;
            pool.VerticesChanged = true;
            pool.ColorsChanged = true;
        }

        /// Writes the triangles of every segment, newest first, when a point was added.
        public void UpdateIndices()
        {
            if (!IndicesDirty)
                return;
            if (Head != kEmpty && Head != Tail)
            {
                int[] indices = Block.Pool.Indices;
                int i = Head;
                for (int k = 0; ; ++k)
                {
                    int next = Next(i);
                    int a = Block.VertexStart + 2 * i;
                    int b = Block.VertexStart + 2 * next;
                    int j = Block.IndexStart + 6 * k;
                    indices[j] = a;
                    indices[j + 1] = a + 1;
                    indices[j + 2] = b;
                    indices[j + 3] = a + 1;
                    indices[j + 4] = b + 1;
                    indices[j + 5] = b;
                    if (next == Tail)
                        break;
                    i = next;
                }
                Block.Pool.IndicesChanged = true;
            }
            IndicesDirty = false;
        }

        /// Pulls the second point toward the middle of its neighbours when the corner there is
        /// sharper than 60 degrees; one smoothing step of the frame time.
        public void SmoothSharpCorner()
        {
            if (PointCount <= 3)
                return;
            TrailPoint e0 = Ring[Head];
            TrailPoint e1 = Ring[Next(Head)];
            TrailPoint e2 = Ring[Next(Next(Head))];
            float angle = Vector3.AngleDegrees(e0.Position - e1.Position, e1.Position - e2.Position);
            if (!(angle > 60))
                return;
            Vector3 mid = (e0.Position + e2.Position) / 2;
            Vector3 target = e1.Position + (mid - e1.Position).normalized * e1.Width;
            Vector3 velocity = Vector3.zero;
            e1.Position = Vector3.SmoothDamp(e1.Position, target, ref velocity, 0.1f / (angle / 60), Mathf.Infinity, Time.deltaTime);
        }
    }
}
