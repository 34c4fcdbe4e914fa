using System;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;
using VortaEngineTests;

public static class TestTweenPaths
{
    static float Number(string text)
    {
        return float.Parse(text, CultureInfo.InvariantCulture);
    }

    static Vector3[] Vectors(string[] fields, int from)
    {
        Vector3[] result = new Vector3[(fields.Length - from) / 3];
        for (int i = 0; i < result.Length; ++i)
            result[i] = new Vector3(Number(fields[from + 3 * i]), Number(fields[from + 3 * i + 1]), Number(fields[from + 3 * i + 2]));
        return result;
    }

    // Seeded paths against the reference model (Reference/path_model.py): control points and
    // points, each waypoint k of n reached at k / (n - 1), and the measured length a little
    // below the arc length.
    public static void PathsMatchTheReferenceModel()
    {
        string[] lines = TweenTestKit.ReferenceLines("PathCases.txt");
        Vector3[] path = null;
        int paths = 0;
        foreach (string line in lines)
        {
            string[] f = line.Split(' ');
            switch (f[0])
            {
            case "path":
                path = Vectors(f, 2);
                ++paths;
                break;
            case "control":
                Vector3[] expected = Vectors(f, 1), got = TweenDriver.BuildControlPoints(path);
                Assert.AreEqual(expected.Length, got.Length, "control points of path " + paths);
                for (int i = 0; i < expected.Length; ++i)
                    TweenTestKit.AreNear(expected[i], got[i], 1e-4f, "control point " + i + " of path " + paths);
                break;
            case "point":
                float t = Number(f[1]);
                TweenTestKit.AreNear(Vectors(f, 2)[0], TweenDriver.PathPointAt(path, t), 2e-4f,
                                     "path " + paths + " at " + t.ToString("R"));
                break;
            case "arc":
                float arc = Number(f[1]), length = TweenDriver.PathLength(path);
                // Chords of 20 segments a point lie inside the curve: below it, by well under 1 %.
                Assert.IsTrue(length <= arc * (1 + 1e-6f) && length >= arc * 0.99f,
                              "path " + paths + ": length " + length + " against the arc " + arc);
                break;
            }
        }
        Assert.IsTrue(paths >= 10, "the reference table holds the paths");
        for (int n = 2; n <= 6; ++n)
        {
            Vector3[] points = new Vector3[n];
            for (int k = 0; k < n; ++k)
                points[k] = new Vector3(k * k, 3 * k, -k);
            for (int k = 0; k < n; ++k)
                TweenTestKit.AreNear(points[k], TweenDriver.PathPointAt(points, (float)k / (n - 1)), 1e-4f,
                                     "waypoint " + k + " of " + n);
        }
    }

    public static void NamedPaths()
    {
        Vector3 a = new Vector3(0, 0, 0), b = new Vector3(10, 0, 0);
        Vector3[] straight = { a, b };
        Vector3[] c = TweenDriver.BuildControlPoints(straight);
        Assert.AreEqual(4, c.Length, "two control points added");
        TweenTestKit.AreNear(new Vector3(-10, 0, 0), c[0], 0, "the first mirrored");
        TweenTestKit.AreNear(new Vector3(20, 0, 0), c[3], 0, "the last mirrored");
        TweenTestKit.AreNear(new Vector3(5, 0, 0), TweenDriver.PathPointAt(straight, 0.5f), 1e-5f, "the middle");
        TweenTestKit.AreNear(10, TweenDriver.PathLength(straight), 1e-4f, "the length of a straight path");

        Vector3[] square = { a, new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0), a };
        c = TweenDriver.BuildControlPoints(square);
        TweenTestKit.AreNear(square[3], c[0], 0, "a closed path starts from the point before the joint");
        TweenTestKit.AreNear(square[1], c[6], 0, "and ends on the point after it");

        Vector3[] three = { a, new Vector3(1, 2, 3), new Vector3(4, 0, -1) };
        Assert.IsTrue(TweenDriver.PathPointAt(three, 0.5f) == three[1], "two sections: the middle point at 0.5");
        Vector3 last = TweenDriver.PathPointAt(three, 1);
        Assert.IsTrue(last.x == 4 && last.y == 0 && last.z == -1, "exactly the last point at 1");

        TweenSpline spline = new TweenSpline(c);
        Assert.IsFalse(ReferenceEquals(spline.points, c), "the spline owns a copy");
        c[2] = new Vector3(99, 99, 99);
        Assert.IsTrue(spline.PointAt(0) == a, "the copy is unchanged");
    }

    // Fractions below 0 or not a number take the first section instead of reading before the
    // array; paths of fewer than two points are refused with an error and move nothing.
    public static void BadFractionsAndShortPaths()
    {
        Vector3[] path = { new Vector3(0, 0, 0), new Vector3(10, 0, 0), new Vector3(10, 10, 0) };
        TweenTestKit.AreNear(new Vector3(-1.76f, -0.24f, 0), TweenDriver.PathPointAt(path, -0.1f), 1e-4f, "section 0 extrapolated");
        Vector3 nan = Vector3.zero;
        Assert.AreEqual(0, TweenTestKit.Errors(() => nan = TweenDriver.PathPointAt(path, float.NaN)).Count, "NaN is no error");
        Assert.IsTrue(float.IsNaN(nan.x), "NaN gives NaN");

        GameObject mover = new GameObject("Mover");
        try
        {
            mover.transform.position = new Vector3(1, 2, 3);
            TweenDriver.PlaceOnPath(mover, path, -0.1f);
            TweenTestKit.AreNear(new Vector3(-1.76f, -0.24f, 0), mover.transform.position, 1e-4f, "placed before the start");
            mover.transform.position = new Vector3(1, 2, 3);
            var shortPaths = new[] { null, new Vector3[0], new[] { new Vector3(5, 5, 5) } };
            foreach (Vector3[] bad in shortPaths)
            {
                string what = bad == null ? "no path" : bad.Length + " points";
                Assert.AreEqual(1, TweenTestKit.Errors(() => TweenDriver.PlaceOnPath(mover, bad, 0.5f)).Count, what + ": one error");
                TweenTestKit.AreNear(new Vector3(1, 2, 3), mover.transform.position, 0, what + ": not moved");
                float length = -1;
                Assert.AreEqual(1, TweenTestKit.Errors(() => length = TweenDriver.PathLength(bad)).Count, what + ": measured with an error");
                Assert.AreEqual(0f, length, what + ": length 0");
            }
            Transform[] withHole = { mover.transform, null };
            Assert.IsTrue(TweenTestKit.Errors(() => TweenDriver.PlaceOnPath(mover, withHole, 0.5f)).Count > 0, "a missing transform point");
            TweenTestKit.AreNear(new Vector3(1, 2, 3), mover.transform.position, 0, "a missing transform point: not moved");
        }
        finally
        {
            TweenTestKit.Destroy(mover);
        }
    }

    public static void TransformPathsTakeTheWorldPositionsOfTheMoment()
    {
        GameObject a = new GameObject("A"), b = new GameObject("B"), mover = new GameObject("Mover");
        try
        {
            a.transform.position = new Vector3(0, 0, 0);
            b.transform.position = new Vector3(0, 4, 0);
            Transform[] path = { a.transform, b.transform };
            TweenDriver.PlaceOnPath(mover.transform, path, 0.5f);
            TweenTestKit.AreNear(new Vector3(0, 2, 0), mover.transform.position, 1e-5f, "halfway");
            b.transform.position = new Vector3(0, 8, 0);
            TweenTestKit.AreNear(new Vector3(0, 8, 0), TweenDriver.PathPointAt(path, 1), 1e-5f, "the moved end");
            TweenTestKit.AreNear(8, TweenDriver.PathLength(path), 1e-4f, "the length now");
        }
        finally
        {
            TweenTestKit.Destroy(a, b, mover);
        }
    }

    // Editor handles do not exist here: their forms report each segment; empty arrays draw and
    // report nothing.
    public static void DrawingForms()
    {
        Vector3[] path = { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0) };
        Assert.AreEqual(0, LogCapture.During(() => {
            TweenDriver.TraceLine(path);
            TweenDriver.TracePath(path, Color.red);
            TweenDriver.TraceLineGizmo(path);
            TweenDriver.TracePathGizmo(path);
        }).Count, "gizmo lines log nothing");
        Assert.AreEqual(2, TweenTestKit.Errors(() => TweenDriver.TraceLineHandle(path)).Count, "one error a line segment");
        Assert.AreEqual(60, TweenTestKit.Errors(() => TweenDriver.TracePathHandle(path)).Count, "one error a path segment");
        Assert.AreEqual(0, LogCapture.During(() => {
            TweenDriver.TraceLineHandle(new Vector3[0]);
            TweenDriver.TracePathHandle(new Transform[0]);
            TweenDriver.TracePath(new Vector3[0], Color.red);
        }).Count, "empty arrays: nothing at all");
    }
}
