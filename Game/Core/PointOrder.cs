using System.Collections.Generic;
using VortaEngine;

// Orders point indices by the 3-D points they designate, for the sprite toolkit's vertex
// welding. The order is strict (exact coordinates, then the index), so that sorting never meets
// the inconsistent answers of the welding tolerance; PointCompare is that tolerance test, which
// tells whether two neighbours in the sorted order weld.
public sealed class PointOrder : IComparer<int>
{
    /// Points closer than this in every component compare equal in PointCompare.
    public const float kWeldTolerance = 0.01F;

    readonly Vector3[] points;

    public PointOrder(Vector3[] points)
    {
        this.points = points;
    }

    public int Compare(int i, int j)
    {
        Vector3 a = points[i];
        Vector3 b = points[j];
        int order = a.x.CompareTo(b.x);
        if (order == 0)
            order = a.y.CompareTo(b.y);
        if (order == 0)
            order = a.z.CompareTo(b.z);
        return order != 0 ? order : i.CompareTo(j);
    }

    /// -1 or 1 by the first of x, y, z in which the points differ by more than the tolerance;
    /// 0 when every component lies within it.
    public static int PointCompare(Vector3 a, Vector3 b)
    {
        int order = ComponentCompare(a.x, b.x);
        if (order == 0)
            order = ComponentCompare(a.y, b.y);
        if (order == 0)
            order = ComponentCompare(a.z, b.z);
        return order;
    }

    internal static int ComponentCompare(float a, float b)
    {
        float difference = a - b;
        if (difference > kWeldTolerance)
            return 1;
        if (difference < -kWeldTolerance)
            return -1;
        return 0;
    }
}
