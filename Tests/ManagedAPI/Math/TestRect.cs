using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestRect
    {
        public static void ContainmentIsHalfOpen()
        {
            Rect r = new Rect(0, 0, 10, 10);
            var cases = new[]
            {
                new { p = new Vector2(0, 0), inside = true, what = "lower-left corner" },
                new { p = new Vector2(0, 5), inside = true, what = "left edge" },
                new { p = new Vector2(5, 0), inside = true, what = "lower edge" },
                new { p = new Vector2(10, 5), inside = false, what = "right edge" },
                new { p = new Vector2(5, 10), inside = false, what = "upper edge" },
                new { p = new Vector2(float.NaN, 5), inside = false, what = "NaN" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.inside, r.ContainsPoint(c.p), c.what);
            Assert.IsFalse(new Rect(0, 0, 0, 10).ContainsPoint(new Vector2(0, 5)), "zero width");
            Assert.IsFalse(new Rect(0, 0, 10, 0).ContainsVector3Point(new Vector3(5, 0, 7)), "zero height");
        }

        public static void InvertedRectanglesAndOverlaps()
        {
            Rect inverted = new Rect(0, 0, -10, 10);
            Assert.IsFalse(inverted.ContainsPoint(new Vector2(-5, 5)), "plain containment");
            Assert.IsTrue(inverted.ContainsPointAllowInverse(new Vector3(-5, 5, 0), true), "allowing inversion");
            Assert.IsTrue(inverted.ContainsPointAllowInverse(new Vector3(0, 5, 0), true), "x is the inclusive edge");
            Assert.IsFalse(inverted.ContainsPointAllowInverse(new Vector3(-10, 5, 0), true), "x + width is exclusive");
            Assert.IsFalse(inverted.ContainsPointAllowInverse(new Vector3(-5, 5, 0), false), "allowInverse false");

            Rect a = new Rect(0, 0, 10, 10);
            Assert.IsFalse(a.Overlaps(new Rect(10, 0, 10, 10)), "a shared edge");
            Assert.IsTrue(a.Overlaps(new Rect(9.5f, 9.5f, 1, 1)), "a corner inside");
            Rect flipped = new Rect(10, 10, -10, -10);
            Assert.IsFalse(flipped.Overlaps(new Rect(2, 2, 1, 1)), "inverted, plain");
            Assert.IsTrue(flipped.OverlapsAllowInverse(new Rect(2, 2, 1, 1), true), "inverted, allowed");
            Assert.AreEqual(new Rect(10, 10, -10, -10), flipped, "the test works on a copy");
        }

        public static void EdgesKeepTheOppositeEdge()
        {
            Rect m = Rect.FromMinMax(5, 5, 1, 1);
            Assert.AreEqual(-4.0f, m.width, "width not reordered");
            Assert.AreEqual(-4.0f, m.height, "height not reordered");
            Rect r = new Rect(0, 0, 10, 10);
            r.xMin = 2;
            Assert.AreEqual(new Rect(2, 0, 8, 10), r, "xMin keeps xMax");
            r.xMax = 4;
            Assert.AreEqual(2.0f, r.width, "xMax moves width");
            r.yMin = 4;
            Assert.AreEqual(new Rect(2, 4, 2, 6), r, "yMin keeps yMax");
            r.center = new Vector2(0, 0);
            Assert.AreEqual(new Rect(-1, -3, 2, 6), r, "centre moves the corner");
            Assert.AreEqual(new Vector2(0, 0), r.center, "centre read back");
        }

        public static void EqualityAndHash()
        {
            Rect nan = new Rect(float.NaN, 0, 1, 1);
            Rect same = nan;
            Assert.IsFalse(nan == same, "NaN not equal");
            Assert.IsTrue(nan != same, "NaN unequal");
            Assert.IsTrue(nan.Equals((object)same), "boxed NaN equal");
            Assert.IsFalse(new Rect(0, 0, 1, 1).Equals(new Vector4(0, 0, 1, 1)), "another type");
            Assert.IsFalse(new Rect(0, 0, 1, 1).Equals(null), "null");
            Assert.AreEqual(266338304, new Rect(0, 1, 0, 0).GetHashCode(), "y shifted right");
            Assert.AreEqual(-33554432, new Rect(0, 0, 1, 0).GetHashCode(), "width shifted left");
        }
    }
}
