using VortaEngine;

// The spline a slide along waypoints keeps: its control points (the path's points with one added
// before the first and one after the last), owned as its own copy.
public class TweenSpline
{
    public Vector3[] points;

    public TweenSpline(Vector3[] controlPoints)
    {
        points = new Vector3[controlPoints.Length];
        for (int i = 0; i < controlPoints.Length; ++i)
            points[i] = controlPoints[i];
    }

    public Vector3 PointAt(float t)
    {
        return TweenDriver.SplinePoint(points, t);
    }
}
