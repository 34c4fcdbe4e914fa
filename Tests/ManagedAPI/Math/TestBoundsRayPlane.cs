using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestBoundsRayPlane
    {
        public static void BoundsMinMaxAndEncapsulation()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2, 4, 6));
            Assert.AreEqual(new Vector3(1, 2, 3), b.extents, "extents");
            Assert.AreEqual(new Vector3(-1, -2, -3), b.min, "min");
            Assert.AreEqual(new Vector3(1, 2, 3), b.max, "max");

            Bounds inverted = new Bounds();
            inverted.SetMinMax(Vector3.one, Vector3.zero);
            Assert.AreEqual(new Vector3(-0.5f, -0.5f, -0.5f), inverted.extents, "negative extents");
            Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), inverted.center, "centre");
            Assert.AreEqual(new Vector3(-1, -1, -1), inverted.size, "negative size");

            Bounds grown = b;
            grown.EncapsulatePoint(Vector3.zero);
            Assert.AreEqual(b, grown, "a point inside changes nothing");
            grown.EncapsulatePoint(new Vector3(5, 0, 0));
            Assert.AreEqual(new Vector3(5, 2, 3), grown.max, "max grows");
            Assert.AreEqual(new Vector3(-1, -2, -3), grown.min, "min kept");
            grown.ExpandBy(2);
            Assert.AreEqual(new Vector3(4, 3, 4), grown.extents, "expand adds half to each extent");
        }

        public static void BoundsFacesCountAsInside()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2, 2, 2));
            Assert.IsTrue(b.Contains(new Vector3(1, 0, 0)), "on a face");
            Assert.IsTrue(b.Contains(new Vector3(-1, -1, -1)), "on a corner");
            Assert.IsFalse(b.Contains(new Vector3(1.0001f, 0, 0)), "just outside");
            Assert.IsFalse(b.Contains(new Vector3(float.NaN, 0, 0)), "NaN");
            Assert.IsTrue(b.Intersects(new Bounds(new Vector3(2, 0, 0), new Vector3(2, 2, 2))), "boxes sharing a face");
            Assert.IsFalse(b.Intersects(new Bounds(new Vector3(2.5f, 0, 0), new Vector3(2, 2, 2))), "apart");
            Assert.AreEqual(4.0f, b.SqrDistance(new Vector3(3, 0, 0)), "distance squared");
            Assert.AreEqual(0.0f, b.SqrDistance(Vector3.zero), "inside");
            Assert.AreEqual(3.0f, b.SqrDistance(new Vector3(-2, 2, -2)), "off a corner");
        }

        public static void BoundsRayCasts()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2, 2, 2));
            float distance;
            Assert.IsTrue(b.IntersectRayWithDistance(new Ray(new Vector3(-5, 0, 0), Vector3.axisX), out distance), "from outside");
            Near.Equal(4.0f, distance, "entry distance");
            Assert.IsTrue(b.IntersectRayWithDistance(new Ray(Vector3.zero, Vector3.axisX), out distance), "from inside");
            Assert.IsTrue(distance < 0, "negative distance inside");
            Assert.IsFalse(b.IntersectRayWithDistance(new Ray(new Vector3(-5, 0, 0), Vector3.negAxisX), out distance), "pointing away");
            Assert.IsFalse(b.IntersectRay(new Ray(new Vector3(-5, 3, 0), Vector3.axisX)), "passing by");
        }

        public static void BoundsEqualityAndHash()
        {
            Bounds a = new Bounds(Vector3.one, Vector3.one);
            Bounds b = new Bounds(new Vector3(1, 1, 1.000001f), Vector3.one);
            Assert.IsTrue(a == b, "operator tolerates");
            Assert.IsFalse(a.Equals(b), "Equals is exact");
            Assert.IsFalse(a.Equals(Vector3.one), "another type");
            Assert.AreEqual(a.center.GetHashCode() ^ (a.extents.GetHashCode() << 2), a.GetHashCode(), "hash");
        }

        public static void RaysNormaliseTheirDirection()
        {
            Ray ray = new Ray(new Vector3(1, 2, 3), new Vector3(0, 0, 10));
            Assert.AreEqual(Vector3.axisZ, ray.direction, "normalised");
            Assert.AreEqual(new Vector3(1, 2, 5), ray.GetPoint(2), "point along");
            Ray tiny = new Ray(new Vector3(1, 2, 3), new Vector3(0, 0, 0.000001f));
            Assert.AreEqual(Vector3.zero, tiny.direction, "too short becomes zero");
            Assert.AreEqual(new Vector3(1, 2, 3), tiny.GetPoint(100), "then every point is the origin");
            ray.direction = new Vector3(3, 0, 4);
            Near.Equal(new Vector3(0.6f, 0, 0.8f), ray.direction, "setter normalises");
            Ray2D ray2 = new Ray2D(Vector2.one, new Vector2(0, -5));
            Assert.AreEqual(new Vector2(0, -1), ray2.direction, "2-D normalised");
            Assert.AreEqual(new Vector2(1, -1), ray2.GetPoint(2), "2-D point");
        }

        public static void PlanesContainTheirPoints()
        {
            Plane scaled = new Plane(new Vector3(0, 2, 0), new Vector3(0, 3, 0));
            Assert.AreEqual(Vector3.axisY, scaled.normal, "normal normalised");
            Assert.AreEqual(-3.0f, scaled.distance, "distance from the normalised normal");
            Assert.AreEqual(0.0f, scaled.GetDistanceToPoint(new Vector3(0, 3, 0)), "the point lies on the plane");
            Plane set = new Plane();
            set.SetNormalAndPosition(new Vector3(0, 0, -4), new Vector3(1, 1, 2));
            Assert.AreEqual(0.0f, set.GetDistanceToPoint(new Vector3(1, 1, 2)), "setter too");

            Plane floor = new Plane(Vector3.zero, new Vector3(0, 0, 1), new Vector3(1, 0, 0));
            Assert.AreEqual(Vector3.axisY, floor.normal, "three points");
            Assert.AreEqual(0.0f, floor.distance, "through the origin");
            Plane raw = new Plane(Vector3.axisY, 0);
            raw.normal = new Vector3(0, 2, 0);
            Assert.AreEqual(new Vector3(0, 2, 0), raw.normal, "normal setter does not normalise");

            Assert.IsTrue(floor.SameSide(Vector3.zero, new Vector3(5, 0, 5)), "two points on the plane");
            Assert.IsFalse(floor.GetSide(new Vector3(3, 0, 3)), "on the plane is not the positive side");
            Assert.IsTrue(floor.GetSide(new Vector3(0, 1, 0)), "above");
            Assert.IsFalse(floor.SameSide(new Vector3(0, 1, 0), new Vector3(0, -1, 0)), "either side");
        }

        public static void PlaneRaycasts()
        {
            Plane floor = new Plane(Vector3.axisY, 0);
            float enter;
            Assert.IsTrue(floor.Raycast(new Ray(new Vector3(0, 5, 0), Vector3.negAxisY), out enter), "hit");
            Assert.AreEqual(5.0f, enter, "distance");
            Assert.IsFalse(floor.Raycast(new Ray(new Vector3(0, 5, 0), Vector3.axisX), out enter), "parallel");
            Assert.AreEqual(0.0f, enter, "parallel writes 0");
            Assert.IsFalse(floor.Raycast(new Ray(new Vector3(0, 5, 0), Vector3.axisY), out enter), "plane behind");
            Assert.AreEqual(-5.0f, enter, "negative enter");
        }
    }
}
