using System.Collections;
using VortaEngine;

// The launchers of the transform tweens: slide, scale, spin, aim, jitter and kick, each with a
// table form and a positional form (value, duration). A launcher works on the normalised copy
// of the caller's table, does the work of the moment (a From launcher puts the object at its
// start now), writes kind and mode and launches.
public partial class TweenDriver
{
    public static void StartSlide(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartSlide", target, args, "slide");
        if (args == null)
            return;
        TakeFromTransform(args, "position", true);
        LaunchAs(target, args, "slide", "goal");
    }

    public static void StartSlide(GameObject target, Vector3 position, float duration)
    {
        StartSlide(target, Hash("position", position, "duration", duration));
    }

    public static void StartSlideFrom(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartSlideFrom", target, args, "slide");
        if (args == null)
            return;
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Transform mover = target.transform;
        // Under uselocal the comparison with the last waypoint is in local space too, as the
        // points are written as local positions.
        Vector3 old = local ? mover.localPosition : mover.position;
        if (args.Contains("waypoints"))
        {
            Vector3[] points = WaypointPositions(args["waypoints"]);
            if (points[points.Length - 1] != old)
            {
                Vector3[] extended = new Vector3[points.Length + 1];
                for (int i = 0; i < points.Length; ++i)
                    extended[i] = points[i];
                extended[points.Length] = old;
                points = extended;
            }
            Place(mover, points[0], local);
            args["waypoints"] = points;
        }
        else
        {
            Place(mover, GoalOf(args, "position", old, TransformValue.Position), local);
            args["position"] = old;
        }
        LaunchAs(target, args, "slide", "goal");
    }

    public static void StartSlideFrom(GameObject target, Vector3 position, float duration)
    {
        StartSlideFrom(target, Hash("position", position, "duration", duration));
    }

    public static void StartSlideOffset(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartSlideOffset", target, args, "slide", "offset");
    }

    public static void StartSlideOffset(GameObject target, Vector3 delta, float duration)
    {
        StartSlideOffset(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartSlideFactor(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartSlideFactor", target, args, "slide", "factor");
    }

    public static void StartSlideFactor(GameObject target, Vector3 delta, float duration)
    {
        StartSlideFactor(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartScale(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartScale", target, args, "scale");
        if (args == null)
            return;
        TakeFromTransform(args, "scale", true);
        LaunchAs(target, args, "scale", "goal");
    }

    public static void StartScale(GameObject target, Vector3 scale, float duration)
    {
        StartScale(target, Hash("scale", scale, "duration", duration));
    }

    public static void StartScaleFrom(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartScaleFrom", target, args, "scale");
        if (args == null)
            return;
        Transform mover = target.transform;
        Vector3 old = mover.localScale;
        mover.localScale = GoalOf(args, "scale", old, TransformValue.LocalScale);
        args["scale"] = old;
        LaunchAs(target, args, "scale", "goal");
    }

    public static void StartScaleFrom(GameObject target, Vector3 scale, float duration)
    {
        StartScaleFrom(target, Hash("scale", scale, "duration", duration));
    }

    public static void StartScaleOffset(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartScaleOffset", target, args, "scale", "offset");
    }

    public static void StartScaleOffset(GameObject target, Vector3 delta, float duration)
    {
        StartScaleOffset(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartScaleFactor(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartScaleFactor", target, args, "scale", "factor");
    }

    public static void StartScaleFactor(GameObject target, Vector3 delta, float duration)
    {
        StartScaleFactor(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartSpin(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartSpin", target, args, "spin");
        if (args == null)
            return;
        TakeFromTransform(args, "rotation", true);
        LaunchAs(target, args, "spin", "goal");
    }

    public static void StartSpin(GameObject target, Vector3 rotation, float duration)
    {
        StartSpin(target, Hash("rotation", rotation, "duration", duration));
    }

    public static void StartSpinFrom(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartSpinFrom", target, args, "spin");
        if (args == null)
            return;
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Transform mover = target.transform;
        Vector3 old = local ? mover.localEulerAngles : mover.eulerAngles;
        Vector3 start = GoalOf(args, "rotation", old, TransformValue.EulerAngles);
        if (local)
            mover.localEulerAngles = start;
        else
            mover.eulerAngles = start;
        args["rotation"] = old;
        LaunchAs(target, args, "spin", "goal");
    }

    public static void StartSpinFrom(GameObject target, Vector3 rotation, float duration)
    {
        StartSpinFrom(target, Hash("rotation", rotation, "duration", duration));
    }

    public static void StartSpinOffset(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartSpinOffset", target, args, "spin", "offset");
    }

    public static void StartSpinOffset(GameObject target, Vector3 delta, float duration)
    {
        StartSpinOffset(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartSpinFactor(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartSpinFactor", target, args, "spin", "factor");
    }

    public static void StartSpinFactor(GameObject target, Vector3 delta, float duration)
    {
        StartSpinFactor(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartAim(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartAim", target, args, "aim");
        if (args == null)
            return;
        TakeFromTransform(args, "lookat", false);
        LaunchAs(target, args, "aim", "goal");
    }

    public static void StartAim(GameObject target, Vector3 lookat, float duration)
    {
        StartAim(target, Hash("lookat", lookat, "duration", duration));
    }

    // Turns the object to face the target now; the tween (a spin to a goal) turns it back.
    public static void StartAimFrom(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartAimFrom", target, args, "aim");
        if (args == null)
            return;
        if (!args.Contains("lookat"))
        {
            Debug.LogErrorMessage("TweenDriver.StartAimFrom needs a look target (\"lookat\"); nothing is launched.");
            return;
        }
        Transform mover = target.transform;
        Vector3 old = mover.eulerAngles;
        FaceLookTarget(mover, args["lookat"], UpVector(args));
        if (args.Contains("onlyaxis"))
            mover.eulerAngles = OnlyAxis(args, old, mover.eulerAngles);
        args["rotation"] = old;
        LaunchAs(target, args, "spin", "goal");
    }

    public static void StartAimFrom(GameObject target, Vector3 lookat, float duration)
    {
        StartAimFrom(target, Hash("lookat", lookat, "duration", duration));
    }

    public static void StartJitterPosition(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartJitterPosition", target, args, "jitter", "position");
    }

    public static void StartJitterPosition(GameObject target, Vector3 delta, float duration)
    {
        StartJitterPosition(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartJitterScale(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartJitterScale", target, args, "jitter", "scale");
    }

    public static void StartJitterScale(GameObject target, Vector3 delta, float duration)
    {
        StartJitterScale(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartJitterRotation(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartJitterRotation", target, args, "jitter", "rotation");
    }

    public static void StartJitterRotation(GameObject target, Vector3 delta, float duration)
    {
        StartJitterRotation(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartKickPosition(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartKickPosition", target, args, "kick", "position");
    }

    public static void StartKickPosition(GameObject target, Vector3 delta, float duration)
    {
        StartKickPosition(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartKickRotation(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartKickRotation", target, args, "kick", "rotation");
    }

    public static void StartKickRotation(GameObject target, Vector3 delta, float duration)
    {
        StartKickRotation(target, Hash("delta", delta, "duration", duration));
    }

    public static void StartKickScale(GameObject target, Hashtable args)
    {
        LaunchChecked("TweenDriver.StartKickScale", target, args, "kick", "scale");
    }

    public static void StartKickScale(GameObject target, Vector3 delta, float duration)
    {
        StartKickScale(target, Hash("delta", delta, "duration", duration));
    }

    /// Adds a tween that slides by nothing in no time.
    public static void Prime(GameObject target)
    {
        StartSlideFactor(target, Vector3.zero, 0);
    }

    // The launchers without work of the moment.
    static void LaunchChecked(string launcher, GameObject target, Hashtable args, string tweenKind, string tweenMode)
    {
        args = CheckedTable(launcher, target, args, tweenKind);
        if (args != null)
            LaunchAs(target, args, tweenKind, tweenMode);
    }

    static void LaunchAs(GameObject target, Hashtable args, string tweenKind, string tweenMode)
    {
        args["kind"] = tweenKind;
        if (tweenMode != null)
            args["mode"] = tweenMode;
        if (tweenKind == "kick")
            args["easecurve"] = EaseCurve.Kick;
        Launch(target, args);
    }

    // A Transform under the value key is replaced by the vectors it has now: position, rotation
    // (world Euler angles) and, unless asked not to, local scale. The aim keeps its Transform
    // under lookat and only gains the vectors.
    static void TakeFromTransform(Hashtable args, string key, bool withScale)
    {
        Transform source = args[key] as Transform;
        if (source == null)
            return;
        args["position"] = source.position;
        args["rotation"] = source.eulerAngles;
        if (withScale)
            args["scale"] = source.localScale;
    }

    static void Place(Transform mover, Vector3 position, bool local)
    {
        if (local)
            mover.localPosition = position;
        else
            mover.position = position;
    }
}
