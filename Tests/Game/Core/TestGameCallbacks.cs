using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The sort callbacks of the game module: the welding tolerance test, the strict point orders
// that sorting uses, and the lexicographic triangle and edge orders.
public static class TestGameCallbacks
{
    public static void TheToleranceTestWeldsPointsWithinOneHundredth()
    {
        var cases = new[] {
            new { a = new Vector3(0, 0, 0), b = new Vector3(0.009F, -0.009F, 0.009F), expected = 0, expected2 = 0, what = "0.009 apart in each" },
            new { a = new Vector3(0.02F, 0, 0), b = new Vector3(0, 5, 5), expected = 1, expected2 = 1, what = "x decides first" },
            new { a = new Vector3(0, 0, 0), b = new Vector3(0.02F, 0, 0), expected = -1, expected2 = -1, what = "0.02 apart in x" },
            new { a = new Vector3(1, 2, 0), b = new Vector3(1.005F, 1.98F, 9), expected = 1, expected2 = 1, what = "then y" },
            new { a = new Vector3(1, 2, 3), b = new Vector3(1, 2, 3.02F), expected = -1, expected2 = 0, what = "then z" },
        };
        foreach (var c in cases)
        {
            Assert.AreEqual(c.expected, PointOrder.PointCompare(c.a, c.b), "PointCompare: " + c.what);
            Assert.AreEqual(c.expected2, Point2Order.Point2Compare(new Vector2(c.a.x, c.a.y), new Vector2(c.b.x, c.b.y)),
                            "Point2Compare: " + c.what);
        }
    }

    public static void TriangleAndEdgeOrdersCompareIndexRuns()
    {
        int[] indices = { 0, 1, 2, 0, 1, 5, 0, 1, 2, 3 };
        var cases = new[] {
            new { order = (IComparer<int>)new TriangleOrder(indices), i = 0, j = 3, expected = -3, what = "triangles differing in the third" },
            new { order = (IComparer<int>)new TriangleOrder(indices), i = 0, j = 6, expected = 0, what = "equal triangles" },
            new { order = (IComparer<int>)new TriangleOrder(indices), i = 3, j = 0, expected = 3, what = "the other way round" },
            new { order = (IComparer<int>)new EdgeOrder(indices), i = 0, j = 3, expected = 0, what = "edges of equal pairs" },
            new { order = (IComparer<int>)new EdgeOrder(indices), i = 2, j = 8, expected = -3, what = "edges differing in the second" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, c.order.Compare(c.i, c.j), c.what);
    }

    // Points in tight clusters, where the tolerance test is no ordering (a ~ b ~ c with a < c),
    // sort without an error and in one order whatever order the indices come in.
    public static void ClusteredPointsSortTheSameFromAnyPermutation()
    {
        var random = new System.Random(20261229);
        const int count = 10000;
        var points = new Vector3[count];
        var flat = new Vector2[count];
        for (int i = 0; i < count; ++i)
        {
            int cluster = random.Next(40);
            points[i] = new Vector3(cluster * 0.015F + (float)random.NextDouble() * 0.012F,
                                    (cluster % 3) * 0.008F + (float)random.NextDouble() * 0.012F,
                                    (float)random.NextDouble() * 0.012F);
            flat[i] = new Vector2(points[i].x, points[i].y);
        }
        int[] reference = null;
        int[] reference2 = null;
        for (int pass = 0; pass < 4; ++pass)
        {
            int[] order = new int[count];
            for (int i = 0; i < count; ++i)
                order[i] = i;
            for (int i = count - 1; i > 0; --i)
            {
                int k = random.Next(i + 1);
                int t = order[i];
                order[i] = order[k];
                order[k] = t;
            }
            int[] order2 = (int[])order.Clone();
            Array.Sort(order, new PointOrder(points));
            Array.Sort(order2, new Point2Order(flat));
            var strict = new PointOrder(points);
            for (int i = 1; i < count; ++i)
                Assert.IsTrue(strict.Compare(order[i - 1], order[i]) < 0, "sorted at " + i);
            if (reference == null)
            {
                reference = order;
                reference2 = order2;
                continue;
            }
            Assert.AreEqual(string.Join(",", Array.ConvertAll(reference, x => x.ToString())),
                            string.Join(",", Array.ConvertAll(order, x => x.ToString())), "pass " + pass + ": the same 3-D order");
            Assert.AreEqual(string.Join(",", Array.ConvertAll(reference2, x => x.ToString())),
                            string.Join(",", Array.ConvertAll(order2, x => x.ToString())), "pass " + pass + ": the same 2-D order");
        }
    }
}
