using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The trail strip: its ring of points one segment apart behind the head, the tail that keeps the
// trail's length once the ring is full, its throttled steps, its vertices and texture along the
// trail as the reference model writes them, its ring-size limits and its sharp-corner smoothing.
public static class TestTrailStrip
{
    const float kTolerance = 1e-5f;

    // A trail of 0.5 width in a pool whose first block is taken, facing the origin.
    static TrailStrip Trail(int maxPoints, float length, Vector3 start)
    {
        MeshPool pool = new MeshPool(null, null);
        pool.Reserve(4, 9);
        return pool.AddTrail(null, false, null, 0.5f, maxPoints, length, start, 0, 60);
    }

    static void Step(TrailStrip trail, Vector3 head)
    {
        trail.SetHeadPosition(head);
        trail.Update(trail.UpdateInterval);
    }

    // The points from the newest to the oldest.
    static List<Vector3> Points(TrailStrip trail)
    {
        List<Vector3> points = new List<Vector3>();
        for (int i = trail.Head; ; i = (i + 1) % trail.MaxPoints)
        {
            points.Add(trail.Ring[i].Position);
            if (i == trail.Tail)
                return points;
        }
    }

    static float PolylineLength(List<Vector3> points)
    {
        float length = 0;
        for (int k = 1; k < points.Count; ++k)
            length += (points[k] - points[k - 1]).magnitude;
        return length;
    }

    static Vector3 Vertex(TrailStrip trail, int slot, int side)
    {
        return trail.Block.Pool.Vertices[trail.Block.VertexStart + 2 * slot + side];
    }

    public static void ATrailStartsWithTwoPointsAtItsStartAndWritesThemThere()
    {
        Vector3 start = new Vector3(1, 2, 3);
        TrailStrip trail = Trail(8, 7, start);
        Assert.AreEqual(16, trail.Block.VertexCount, "2 x 8 vertices");
        Assert.AreEqual(42, trail.Block.IndexCount, "6 x 7 indices");
        Assert.AreEqual(2, trail.PointCount, "two points in the ring");
        Assert.AreEqual(8, trail.SparePoints.Count, "as many spares as the ring has slots");
        LayeredEffectKit.AreNear(1, trail.SegmentLength, 1e-6f, "segment length 7 / 7");
        trail.UpdateVertices(new Vector3(0, 10, 0));
        foreach (int slot in new[] { trail.Head, trail.Tail })
            for (int side = 0; side < 2; ++side)
                Assert.AreEqual(start, Vertex(trail, slot, side), "slot " + slot + ", side " + side + ": no tangent, no width");
    }

    public static void AHeadWithinASegmentOnlyDragsTheNewestPoint()
    {
        TrailStrip trail = Trail(8, 7, new Vector3(0, 1, 0));
        MeshPool pool = trail.Block.Pool;
        Step(trail, new Vector3(0.5f, 1, 0));
        pool.IndicesChanged = false;
        Step(trail, new Vector3(0.9f, 1, 0));
        Assert.AreEqual(0, trail.GetAddedPoints(), "no point added");
        Assert.AreEqual(2, trail.PointCount, "still two points");
        Assert.AreEqual(new Vector3(0.9f, 1, 0), trail.Ring[trail.Head].Position, "the newest point is on the head");
        Assert.IsFalse(pool.IndicesChanged, "the triangles are not rewritten");
        EffectGeometryTestKit.AreNear(new Vector3(0.9f, 1, -0.25f), Vertex(trail, trail.Head, 0), kTolerance,
                                      "facing the origin, the minus side lies half the width across");
        EffectGeometryTestKit.AreNear(new Vector3(0.9f, 1, 0.25f), Vertex(trail, trail.Head, 1), kTolerance, "and the plus side");
    }

    public static void AJumpOfSeveralSegmentsAddsAPointPerSegment()
    {
        TrailStrip trail = Trail(8, 7, Vector3.zero);
        Step(trail, new Vector3(3.5f, 0, 0));
        Assert.AreEqual(3, trail.GetAddedPoints(), "3.5 segments add 3 points");
        List<Vector3> points = Points(trail);
        float[] expected = { 3.5f, 3, 2, 1, 0 };
        Assert.AreEqual(expected.Length, points.Count, "points in the ring");
        for (int k = 0; k < expected.Length; ++k)
            EffectGeometryTestKit.AreNear(new Vector3(expected[k], 0, 0), points[k], kTolerance, "point " + k);
        trail.Reset();
        Assert.AreEqual(0, trail.GetAddedPoints(), "a reset forgets the added points");
        foreach (Vector3 p in Points(trail))
            Assert.AreEqual(Vector3.zero, p, "a reset puts every point back at the origin position");
    }

    // Once the ring is full the oldest point is recycled and the tail gives up what the head
    // segment grows: the strip's length stays SegmentLength x (MaxPoints - 2), which is also the
    // run its texture is spread over.
    public static void AFullRingRecyclesItsOldestPointAndKeepsItsLength()
    {
        TrailStrip trail = Trail(5, 4, Vector3.zero);
        float kept = trail.SegmentLength * 3;
        for (int n = 1; n <= 40; ++n)
        {
            float t = n * 0.37f;
            Step(trail, new Vector3(2 * Mathf.Cos(t) + t, Mathf.Sin(2 * t), 2 * Mathf.Sin(t)));
            if (trail.PointCount < 5)
                continue;
            Assert.AreEqual(7, trail.SparePoints.Count + trail.PointCount, "step " + n + ": MaxPoints + 2 points in all");
            LayeredEffectKit.AreNear(kept, PolylineLength(Points(trail)), 1e-4f, "step " + n + ": length of the full ring");
        }
        Assert.AreEqual(5, trail.PointCount, "the ring filled");
    }

    public static void StepsWaitForAWholeIntervalAndTakeOneAtATime()
    {
        TrailStrip trail = Trail(8, 7, Vector3.zero);
        trail.SetHeadPosition(new Vector3(0.5f, 0, 0));
        trail.Update(trail.UpdateInterval * 0.75f);
        Assert.AreEqual(Vector3.zero, trail.Ring[trail.Head].Position, "less than an interval changes nothing");
        trail.Update(trail.UpdateInterval * 2);
        Assert.AreEqual(new Vector3(0.5f, 0, 0), trail.Ring[trail.Head].Position, "the step is taken");
        LayeredEffectKit.AreNear(trail.UpdateInterval * 1.75f, trail.UpdateTimer, 1e-6f, "one step, the remainder kept");
    }

    // With fixed directions each new point faces from the head, where it was added, toward the
    // direction source; a strip facing its view point at the origin would have no side here.
    public static void FixedDirectionPointsFaceTheirSourceFromWhereTheyWereAdded()
    {
        GameObject source = new GameObject("Direction source");
        try
        {
            source.transform.position = new Vector3(0, 0, 10);
            MeshPool pool = new MeshPool(null, null);
            TrailStrip trail = pool.AddTrail(null, true, source.transform, 0.5f, 8, 7, Vector3.zero, 0, 60);
            Step(trail, new Vector3(3.5f, 0, 0));
            int middle = (trail.Head + 2) % 8;
            Assert.AreEqual(new Vector3(2, 0, 0), trail.Ring[middle].Position, "the point at 2");
            Assert.AreEqual(new Vector3(-3.5f, 0, 10), trail.Ring[middle].FacingDirection, "faces the source from the head at 3.5");
            EffectGeometryTestKit.AreNear(new Vector3(2, -0.25f, 0), pool.Vertices[2 * middle], kTolerance, "minus side");
            EffectGeometryTestKit.AreNear(new Vector3(2, 0.25f, 0), pool.Vertices[2 * middle + 1], kTolerance, "plus side");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(source, true);
        }
    }

    // The texture's height (UVStretch 0) or width runs along the strip over SegmentLength x
    // (MaxPoints - 2), from the head.
    public static void TheTextureRunsAlongTheTrailFromTheHead()
    {
        foreach (int stretch in new[] { 0, 1 })
        {
            MeshPool pool = new MeshPool(null, null);
            TrailStrip trail = pool.AddTrail(null, false, null, 0.5f, 6, 5, Vector3.zero, stretch, 60);
            trail.SetUVRect(0.25f, 0.5f, 0.5f, 0.25f);
            Assert.AreEqual(new Vector2(0.25f, 0.5f), trail.UVOrigin, "origin stored as (x, 1 - y)");
            Assert.AreEqual(new Vector2(0.5f, -0.25f), trail.UVSize, "size stored as (width, -height)");
            Step(trail, new Vector3(2, 0, 0));
            int head = trail.Head, v = 2 * head;
            for (int k = 0; k < 3; ++k)
            {
                int slot = (head + k) % 6;
                float travelled = k / 4.0f;
                Vector2 minus = pool.UVs[2 * slot], plus = pool.UVs[2 * slot + 1];
                string what = "stretch " + stretch + ", point " + k;
                if (stretch == 0)
                {
                    EffectGeometryTestKit.AreNear(new Vector2(0.75f, 0.5f - 0.25f * travelled), minus, 1e-6f, what + ", minus side");
                    EffectGeometryTestKit.AreNear(new Vector2(0.25f, 0.5f - 0.25f * travelled), plus, 1e-6f, what + ", plus side");
                }
                else
                {
                    EffectGeometryTestKit.AreNear(new Vector2(0.25f + 0.5f * travelled, 0.5f), minus, 1e-6f, what + ", minus side");
                    EffectGeometryTestKit.AreNear(new Vector2(0.25f + 0.5f * travelled, 0.25f), plus, 1e-6f, what + ", plus side");
                }
            }
            Assert.AreEqual(v, pool.Indices[0], "the first segment starts at the head's minus vertex");
        }
    }

    // The head's seeded path of 500 steps (jumps of 0 to 5 segments) through the float32 model
    // (Reference/trail_model.py): every vertex of the block within 1e-5 and every index exactly.
    public static void ASeededHeadPathWritesWhatTheModelWrites()
    {
        string[] lines = File.ReadAllLines(EffectGeometryTestKit.ReferencePath("TrailCases.txt"));
        Func<string, float[]> numbers = line => Array.ConvertAll(line.Split(' '), w => float.Parse(w, System.Globalization.CultureInfo.InvariantCulture));
        float[] head = numbers(lines[0]);
        int n = (int)head[0];
        Assert.AreEqual(501, lines.Length, "the model wrote its 500 steps");
        GameObject cameraObject = new GameObject("Trail camera");
        try
        {
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            cameraObject.transform.position = new Vector3(head[3], head[4], head[5]);
            MeshPool pool = new MeshPool(null, null);
            TrailStrip trail = pool.AddTrail(camera, false, null, head[2], n, head[1], Vector3.zero, 0, 60);
            bool filled = false;
            for (int step = 1; step < lines.Length; ++step)
            {
                float[] f = numbers(lines[step]);
                Step(trail, new Vector3(f[0], f[1], f[2]));
                filled |= trail.PointCount == n;
                for (int k = 0; k < 2 * n; ++k)
                    EffectGeometryTestKit.AreNear(new Vector3(f[3 + 3 * k], f[4 + 3 * k], f[5 + 3 * k]), pool.Vertices[k], kTolerance, "step " + step + ", vertex " + k);
                for (int k = 0; k < 6 * (n - 1); ++k)
                    Assert.AreEqual((int)f[3 + 6 * n + k], pool.Indices[k], "step " + step + ", index " + k);
            }
            Assert.IsTrue(filled, "the path fills the ring");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(cameraObject, true);
        }
    }

    // Rings of 0 or 1 point become 2, with an error, as do 2 points (which still draw one
    // straight segment); none writes a value that is not a number, and with 2 points the texture
    // runs from the head to the tail.
    public static void RingsOfFewerThanThreePointsAreToldAndDrawWithoutNaN()
    {
        var cases = new[] {
            new { points = 0, ring = 2, errors = 1 }, new { points = 1, ring = 2, errors = 1 },
            new { points = 2, ring = 2, errors = 1 }, new { points = 3, ring = 3, errors = 0 },
        };
        foreach (var c in cases)
        {
            MeshPool pool = new MeshPool(null, null);
            TrailStrip trail = null;
            List<string> log = LogCapture.During(() => trail = pool.AddTrail(null, false, null, 0.5f, c.points, 2, Vector3.zero, 0, 60));
            string what = c.points + " points";
            Assert.AreEqual(c.errors, EffectGeometryTestKit.Of("Error", log).Count, what + ": errors: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(c.ring, trail.MaxPoints, what + ": ring size");
            Assert.AreEqual(2 * c.ring, pool.VertexCount, what + ": vertices reserved");
            Assert.AreEqual(6 * (c.ring - 1), pool.IndexCount, what + ": indices reserved");
            trail.SetUVRect(0, 0, 1, 1);
            for (int n = 1; n <= 20; ++n)
                Step(trail, new Vector3(0.3f * n, 0.1f * n, 0));
            for (int k = 0; k < pool.VertexCount; ++k)
            {
                Vector3 p = pool.Vertices[k];
                Vector2 uv = pool.UVs[k];
                Assert.IsFalse(float.IsNaN(p.x + p.y + p.z) || float.IsNaN(uv.x + uv.y), what + ": vertex " + k + " is " + p + ", " + uv);
            }
            if (c.ring == 2)
            {
                LayeredEffectKit.AreNear(1, pool.UVs[2 * trail.Head].y, 1e-6f, what + ": the head's V");
                LayeredEffectKit.AreNear(0, pool.UVs[2 * trail.Tail].y, 1e-6f, what + ": the tail's V, the whole height on");
            }
        }
    }

    // A block that would take the pool past the vertices a mesh holds is refused when it is
    // reserved, with one warning for the pool; the pool keeps what it had.
    public static void ATrailThatDoesNotFitTheMeshIsRefusedWithOneWarning()
    {
        MeshPool pool = new MeshPool(null, null);
        pool.Reserve(MeshPool.kMaxVertices - 20, 0);
        List<TrailStrip> made = new List<TrailStrip>();
        List<string> log = LogCapture.During(() =>
        {
            made.Add(pool.AddTrail(null, false, null, 0.5f, 8, 2, Vector3.zero, 0, 60));
            made.Add(pool.AddTrail(null, false, null, 0.5f, 8, 2, Vector3.zero, 0, 60));
            made.Add(pool.AddTrail(null, false, null, 0.5f, 8, 2, Vector3.zero, 0, 60));
            made.Add(pool.AddTrail(null, false, null, 0.5f, int.MaxValue, 2, Vector3.zero, 0, 60));
        });
        Assert.IsTrue(made[0] != null, "a trail of 16 vertices fits the 20 left");
        Assert.IsTrue(made[1] == null && made[2] == null && made[3] == null, "the others do not");
        Assert.AreEqual(1, EffectGeometryTestKit.Of("Warning", log).Count, "one warning: " + string.Join(" | ", log.ToArray()));
        Assert.AreEqual(0, EffectGeometryTestKit.Of("Error", log).Count, "and no error: " + string.Join(" | ", log.ToArray()));
        Assert.AreEqual(MeshPool.kMaxVertices - 4, pool.VertexCount, "only the first trail reserved");
    }

    // The second point moves toward the middle of its neighbours by one critically damped step
    // of the frame time, only past a corner of 60 degrees, and only with more than 3 points.
    public static void ASharpCornerIsSmoothedTowardTheMiddleOfItsNeighbours()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            LayeredEffectKit.FrameAt(0.5);
            LayeredEffectKit.FrameAt(0.52);
            Assert.IsTrue(Time.deltaTime > 0, "a frame time to smooth over");
            var cases = new[] {
                new { what = "a right angle", second = new Vector3(1, 0, 0), third = new Vector3(1, 1, 0), moves = true },
                new { what = "a corner of 45 degrees", second = new Vector3(1, 0, 0), third = new Vector3(2, 1, 0), moves = false },
            };
            foreach (var c in cases)
            {
                TrailStrip trail = Trail(8, 7, Vector3.zero);
                Step(trail, new Vector3(1, 0, 0));
                Step(trail, new Vector3(2, 0, 0));
                Assert.AreEqual(4, trail.PointCount, c.what + ": four points");
                int h = trail.Head, s1 = (h + 1) % 8, s2 = (h + 2) % 8;
                trail.Ring[h].Position = Vector3.zero;
                trail.Ring[s1].Position = c.second;
                trail.Ring[s2].Position = c.third;
                Vector3 velocity = Vector3.zero;
                // Toward the middle of (0, 0, 0) and the third point, by the point's width (0.5).
                Vector3 target = c.second + (new Vector3(0.5f, 0.5f, 0) - c.second).normalized * 0.5f;
                Vector3 expected = c.moves ? Vector3.SmoothDamp(c.second, target, ref velocity, 0.1f / 1.5f, Mathf.Infinity, Time.deltaTime) : c.second;
                trail.SmoothSharpCorner();
                EffectGeometryTestKit.AreNear(expected, trail.Ring[s1].Position, 1e-6f, c.what);
                Assert.AreEqual(c.moves, trail.Ring[s1].Position != c.second, c.what + ": moved");
            }
            TrailStrip three = Trail(3, 2, Vector3.zero);
            Step(three, new Vector3(1, 0, 0));
            Step(three, new Vector3(1, 1, 0));
            Vector3 before = three.Ring[(three.Head + 1) % 3].Position;
            three.SmoothSharpCorner();
            Assert.AreEqual(before, three.Ring[(three.Head + 1) % 3].Position, "three points are left alone");
        });
    }
}
