using VortaEngine;

namespace VortaEngineTests
{
    public static class TestIntersections
    {
        private static readonly Vector2 kUntouched = new Vector2(-7.0f, -7.0f);

        public static void LinesAndSegmentsMeetWithInclusiveEndsAndRefuseParallels()
        {
            // p1, p2, p3, p4, lines meet, segments meet, point
            var cases = new object[][]
            {
                new object[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, -1), new Vector2(1, 1), true, true, new Vector2(1, 0) },
                new object[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(2, -1), new Vector2(2, 1), true, false, new Vector2(2, 0) },
                new object[] { new Vector2(0, 0), new Vector2(2, 2), new Vector2(0, 2), new Vector2(2, 0), true, true, new Vector2(1, 1) },
                // The second segment ends short of the first's line (u above 1).
                new object[] { new Vector2(0, 0), new Vector2(4, 0), new Vector2(1, 3), new Vector2(1, 1), true, false, new Vector2(1, 0) },
                // Touching at both segments' start points.
                new object[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 0), new Vector2(0, 1), true, true, new Vector2(0, 0) },
                // Parallel, collinear, and segments of length zero.
                new object[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1), false, false, kUntouched },
                new object[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(2, 0), new Vector2(3, 0), false, false, kUntouched },
                new object[] { new Vector2(1, 1), new Vector2(1, 1), new Vector2(0, 0), new Vector2(2, 2), false, false, kUntouched },
                new object[] { new Vector2(0, 0), new Vector2(2, 2), new Vector2(1, 1), new Vector2(1, 1), false, false, kUntouched },
            };
            for (int i = 0; i < cases.Length; i++)
            {
                object[] c = cases[i];
                Vector2 p1 = (Vector2)c[0], p2 = (Vector2)c[1], p3 = (Vector2)c[2], p4 = (Vector2)c[3];
                Vector2 line = kUntouched;
                Assert.AreEqual(c[4], Mathf.IntersectLines(p1, p2, p3, p4, ref line), "case " + i + ": lines");
                Assert.AreEqual((bool)c[4] ? (Vector2)c[6] : kUntouched, line, "case " + i + ": line point");
                Vector2 segment = kUntouched;
                Assert.AreEqual(c[5], Mathf.IntersectSegments(p1, p2, p3, p4, ref segment), "case " + i + ": segments");
                Assert.AreEqual((bool)c[5] ? (Vector2)c[6] : kUntouched, segment, "case " + i + ": segment point");
            }
        }
    }
}
