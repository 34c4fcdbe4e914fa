using VortaEngine;

// Paths: points an object moves through on a uniform Catmull-Rom spline, one cubic section
// between each pair of neighbouring points, with one control point added before the first point
// and one after the last. A path needs two points at least; a shorter one is refused with an
// error and moves nothing.
public partial class TweenDriver
{
    const string kGizmoMethod = "gizmo";
    const string kHandleMethod = "editorhandle";
    // Segments drawn and measured per path point.
    const int kPathStepsPerPoint = 20;

    public static Vector3[] BuildControlPoints(Vector3[] path)
    {
        if (!IsUsablePath(path))
            return null;
        int n = path.Length;
        Vector3[] c = new Vector3[n + 2];
        for (int i = 0; i < n; ++i)
            c[i + 1] = path[i];
        c[0] = c[1] + (c[1] - c[2]);
        c[n + 1] = c[n] + (c[n] - c[n - 1]);
        // A closed path: the ends take each other's neighbours, so the curve runs smoothly
        // through the joint.
        if (c[1] == c[n])
        {
            c[0] = c[n - 1];
            c[n + 1] = c[2];
        }
        return c;
    }

    public static Vector3 SplinePoint(Vector3[] controlPoints, float t)
    {
        if (controlPoints == null || controlPoints.Length < 4)
        {
            Debug.LogErrorMessage("A spline needs four control points at least (a path of two points).");
            return Vector3.zero;
        }
        int sections = controlPoints.Length - 3;
        int i = Mathf.MinInt(Mathf.FloorToInt(t * sections), sections - 1);
        // Below the first section (or not a number): the first section, extrapolated.
        if (!(i >= 0))
            i = 0;
        float u = t * sections - i;
        Vector3 a = controlPoints[i], b = controlPoints[i + 1], d1 = controlPoints[i + 2], e = controlPoints[i + 3];
        return 0.5f * ((-a + 3f * b - 3f * d1 + e) * (u * u * u) + (2f * a - 5f * b + 4f * d1 - e) * (u * u) +
                       (-a + d1) * u + 2f * b);
    }

    public static float PathLength(Vector3[] path)
    {
        Vector3[] c = BuildControlPoints(path);
        if (c == null)
            return 0;
        float length = 0;
        int steps = kPathStepsPerPoint * path.Length;
        Vector3 previous = SplinePoint(c, 0);
        for (int k = 1; k <= steps; ++k)
        {
            Vector3 current = SplinePoint(c, (float)k / steps);
            length += Vector3.Distance(previous, current);
            previous = current;
        }
        return length;
    }

    public static float PathLength(Transform[] path)
    {
        return PathLength(PathPositions(path));
    }

    public static void PlaceOnPath(GameObject target, Vector3[] path, float fraction)
    {
        if (!target)
        {
            Debug.LogErrorMessage("PlaceOnPath needs a target object.");
            return;
        }
        PlaceOnPath(target.transform, path, fraction);
    }

    public static void PlaceOnPath(GameObject target, Transform[] path, float fraction)
    {
        PlaceOnPath(target, PathPositions(path), fraction);
    }

    public static void PlaceOnPath(Transform target, Vector3[] path, float fraction)
    {
        if (!target)
        {
            Debug.LogErrorMessage("PlaceOnPath needs a target transform.");
            return;
        }
        Vector3[] c = BuildControlPoints(path);
        if (c != null)
            target.position = SplinePoint(c, fraction);
    }

    public static void PlaceOnPath(Transform target, Transform[] path, float fraction)
    {
        PlaceOnPath(target, PathPositions(path), fraction);
    }

    public static Vector3 PathPointAt(Vector3[] path, float fraction)
    {
        Vector3[] c = BuildControlPoints(path);
        return c != null ? SplinePoint(c, fraction) : Vector3.zero;
    }

    public static Vector3 PathPointAt(Transform[] path, float fraction)
    {
        return PathPointAt(PathPositions(path), fraction);
    }

    public static void TraceLine(Vector3[] line) { TraceLine(line, TweenDefaults.drawColor); }
    public static void TraceLine(Vector3[] line, Color color) { TraceLineIfAny(line, color, kGizmoMethod); }
    public static void TraceLine(Transform[] line) { TraceLine(line, TweenDefaults.drawColor); }
    public static void TraceLine(Transform[] line, Color color) { TraceLineIfAny(line, color, kGizmoMethod); }
    public static void TraceLineGizmo(Vector3[] line) { TraceLineGizmo(line, TweenDefaults.drawColor); }
    public static void TraceLineGizmo(Vector3[] line, Color color) { TraceLineIfAny(line, color, kGizmoMethod); }
    public static void TraceLineGizmo(Transform[] line) { TraceLineGizmo(line, TweenDefaults.drawColor); }
    public static void TraceLineGizmo(Transform[] line, Color color) { TraceLineIfAny(line, color, kGizmoMethod); }
    public static void TraceLineHandle(Vector3[] line) { TraceLineHandle(line, TweenDefaults.drawColor); }
    public static void TraceLineHandle(Vector3[] line, Color color) { TraceLineIfAny(line, color, kHandleMethod); }
    public static void TraceLineHandle(Transform[] line) { TraceLineHandle(line, TweenDefaults.drawColor); }
    public static void TraceLineHandle(Transform[] line, Color color) { TraceLineIfAny(line, color, kHandleMethod); }

    public static void TracePath(Vector3[] path) { TracePath(path, TweenDefaults.drawColor); }
    public static void TracePath(Vector3[] path, Color color) { TracePathIfAny(path, color, kGizmoMethod); }
    public static void TracePath(Transform[] path) { TracePath(path, TweenDefaults.drawColor); }
    public static void TracePath(Transform[] path, Color color) { TracePathIfAny(path, color, kGizmoMethod); }
    public static void TracePathGizmo(Vector3[] path) { TracePathGizmo(path, TweenDefaults.drawColor); }
    public static void TracePathGizmo(Vector3[] path, Color color) { TracePathIfAny(path, color, kGizmoMethod); }
    public static void TracePathGizmo(Transform[] path) { TracePathGizmo(path, TweenDefaults.drawColor); }
    public static void TracePathGizmo(Transform[] path, Color color) { TracePathIfAny(path, color, kGizmoMethod); }
    public static void TracePathHandle(Vector3[] path) { TracePathHandle(path, TweenDefaults.drawColor); }
    public static void TracePathHandle(Vector3[] path, Color color) { TracePathIfAny(path, color, kHandleMethod); }
    public static void TracePathHandle(Transform[] path) { TracePathHandle(path, TweenDefaults.drawColor); }
    public static void TracePathHandle(Transform[] path, Color color) { TracePathIfAny(path, color, kHandleMethod); }

    public static void TracePathWith(Vector3[] points, Color color, string method)
    {
        Vector3[] c = BuildControlPoints(points);
        if (c == null)
            return;
        Vector3 previous = SplinePoint(c, 0);
        Gizmos.color = color;
        int steps = kPathStepsPerPoint * points.Length;
        for (int k = 1; k <= steps; ++k)
        {
            Vector3 current = SplinePoint(c, (float)k / steps);
            if (method == kGizmoMethod)
                Gizmos.DrawLine(current, previous);
            else if (method == kHandleMethod)
                Debug.LogErrorMessage("Paths cannot be drawn as editor handles here.");
            previous = current;
        }
    }

    public static void TraceLineWith(Vector3[] points, Color color, string method)
    {
        if (points == null)
            return;
        Gizmos.color = color;
        for (int i = 0; i + 1 < points.Length; ++i)
        {
            if (method == kGizmoMethod)
                Gizmos.DrawLine(points[i], points[i + 1]);
            else if (method == kHandleMethod)
                Debug.LogErrorMessage("Lines cannot be drawn as editor handles here.");
        }
    }

    static void TraceLineIfAny(Vector3[] points, Color color, string method)
    {
        if (points != null && points.Length > 0)
            TraceLineWith(points, color, method);
    }

    static void TraceLineIfAny(Transform[] points, Color color, string method)
    {
        if (points != null && points.Length > 0)
            TraceLineIfAny(PathPositions(points), color, method);
    }

    static void TracePathIfAny(Vector3[] points, Color color, string method)
    {
        if (points != null && points.Length > 0)
            TracePathWith(points, color, method);
    }

    static void TracePathIfAny(Transform[] points, Color color, string method)
    {
        if (points != null && points.Length > 0)
            TracePathIfAny(PathPositions(points), color, method);
    }

    static bool IsUsablePath(Vector3[] path)
    {
        if (path != null && path.Length >= 2)
            return true;
        Debug.LogErrorMessage("A path needs two points at least, not " + (path == null ? "none" : path.Length.ToString()) + ".");
        return false;
    }

    // The world positions of the transforms at this moment; null (with an error) when the array
    // or one of its elements is missing.
    static Vector3[] PathPositions(Transform[] path)
    {
        if (path == null)
            return null;
        Vector3[] points = new Vector3[path.Length];
        for (int i = 0; i < path.Length; ++i)
        {
            if (!path[i])
            {
                Debug.LogErrorMessage("Path point " + i + " is a missing transform.");
                return null;
            }
            points[i] = path[i].position;
        }
        return points;
    }
}
