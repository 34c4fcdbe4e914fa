using System.Collections.Generic;
using VortaEngine;

// Orders point indices by the 2-D points they designate, for the sprite toolkit's 2-D point
// welding: strictly (exact coordinates, then the index); Point2Compare is the welding tolerance
// test.
public sealed class Point2Order : IComparer<int>
{
    readonly Vector2[] points;

    public Point2Order(Vector2[] points)
    {
        this.points = points;
    }

    public int Compare(int i, int j)
    {
        Vector2 a = points[i];
        Vector2 b = points[j];
        int order = a.x.CompareTo(b.x);
        if (order == 0)
            order = a.y.CompareTo(b.y);
        return order != 0 ? order : i.CompareTo(j);
    }

    /// -1 or 1 by the first of x, y in which the points differ by more than the tolerance; 0
    /// when both lie within it.
    public static int Point2Compare(Vector2 a, Vector2 b)
    {
        int order = PointOrder.ComponentCompare(a.x, b.x);
        if (order == 0)
            order = PointOrder.ComponentCompare(a.y, b.y);
        return order;
    }
}
