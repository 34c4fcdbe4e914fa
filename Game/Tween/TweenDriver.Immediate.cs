using System.Collections;
using VortaEngine;

// Immediate steps: called by a script every frame, each moves a property one frame's worth
// toward a target with the engine's critically damped follower (velocity 0 on every call, so
// nothing is kept between frames), and returns. They read the caller's own table, whose keys must
// already be lower case; its integers and doubles become floats in place. A value of the wrong
// type is reported and the step does nothing.
public partial class TweenDriver
{
    static readonly object[] kStepKeys = {
        "duration", Expect.Float, "aimtime", Expect.Float, "withchildren", Expect.Bool, "color", Expect.Color,
        "r", Expect.Float, "g", Expect.Float, "b", Expect.Float, "a", Expect.Float, "opacity", Expect.Float,
        "audiosource", Expect.AudioSource, "volume", Expect.Float, "pitch", Expect.Float, "uselocal", Expect.Bool,
        "facealong", Expect.Bool, "onlyaxis", Expect.TextOrNull, "x", Expect.Float, "y", Expect.Float, "z", Expect.Float,
        "rotation", Expect.Anything, "scale", Expect.Anything, "position", Expect.Anything, "lookat", Expect.Anything,
    };

    // Normalises the numbers of the caller's table and checks what the steps read.
    static bool StepTableUsable(string step, GameObject target, Hashtable args)
    {
        if (CheckTarget(step, target, args) == null || NormalizeArgs(args) == null)
            return false;
        for (int i = 0; i < kStepKeys.Length; i += 2)
            if (!CheckKey(step, args, (string)kStepKeys[i], (Expect)kStepKeys[i + 1]))
                return false;
        return true;
    }

    static float StepTime(Hashtable args)
    {
        return args.Contains("duration") ? (float)args["duration"] * TweenDefaults.stepFactor : TweenDefaults.stepTime;
    }

    static float Smoothed(float current, float target, float time)
    {
        float velocity = 0;
        return Mathf.SmoothDampDefault(current, target, ref velocity, time);
    }

    static float SmoothedAngle(float current, float target, float time)
    {
        float velocity = 0;
        return Mathf.SmoothDampAngleDefault(current, target, ref velocity, time);
    }

    static Vector3 Smoothed(Vector3 current, Vector3 target, float time)
    {
        return new Vector3(Smoothed(current.x, target.x, time), Smoothed(current.y, target.y, time),
                           Smoothed(current.z, target.z, time));
    }

    static Vector3 SmoothedAngles(Vector3 current, Vector3 target, float time)
    {
        return new Vector3(SmoothedAngle(current.x, target.x, time), SmoothedAngle(current.y, target.y, time),
                           SmoothedAngle(current.z, target.z, time));
    }

    public static void FadeStep(GameObject target, Hashtable args)
    {
        if (args != null && args.Contains("opacity"))
            args["a"] = args["opacity"];
        ColorStep(target, args);
    }

    public static void FadeStep(GameObject target, float opacity, float duration)
    {
        FadeStep(target, Hash("opacity", opacity, "duration", duration));
    }

    public static void ColorStep(GameObject target, Hashtable args)
    {
        if (!StepTableUsable("TweenDriver.ColorStep", target, args))
            return;
        ColorStepChecked(target, args);
    }

    public static void ColorStep(GameObject target, Color color, float duration)
    {
        ColorStep(target, Hash("color", color, "duration", duration));
    }

    static void ColorStepChecked(GameObject target, Hashtable args)
    {
        if (WithChildren(args))
            foreach (Transform child in target.transform)
                ColorStepChecked(child.gameObject, args);
        float time = StepTime(args);
        Color current = CurrentColor(target), goal = ColorOf(args, current);
        SetCurrentColor(target, new Color(Smoothed(current.r, goal.r, time), Smoothed(current.g, goal.g, time),
                                          Smoothed(current.b, goal.b, time), Smoothed(current.a, goal.a, time)));
    }

    public static void SoundStep(GameObject target, Hashtable args)
    {
        if (!StepTableUsable("TweenDriver.SoundStep", target, args))
            return;
        float time = StepTime(args);
        AudioSource source = null;
        if (args.Contains("audiosource"))
            source = (AudioSource)args["audiosource"];
        else if (target.GetComponent(typeof(AudioSource)) != null)
            source = target.audio;
        if (source == null)
        {
            Debug.LogErrorMessage("TweenDriver.SoundStep: \"" + target.name + "\" has no audio source and the table names " +
                                  "none (\"audiosource\").");
            return;
        }
        float volume = args.Contains("volume") ? (float)args["volume"] : source.volume;
        float pitch = args.Contains("pitch") ? (float)args["pitch"] : source.pitch;
        float newVolume = SmoothedAngle(source.volume, volume, time), newPitch = SmoothedAngle(source.pitch, pitch, time);
        source.volume = newVolume;
        source.pitch = newPitch;
    }

    public static void SoundStep(GameObject target, float volume, float pitch, float duration)
    {
        SoundStep(target, Hash("volume", volume, "pitch", pitch, "duration", duration));
    }

    public static void SpinStep(GameObject target, Hashtable args)
    {
        if (!StepTableUsable("TweenDriver.SpinStep", target, args))
            return;
        Transform mover = target.transform;
        Vector3 before = mover.eulerAngles;
        float time = StepTime(args);
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Vector3 current = local ? mover.localEulerAngles : mover.eulerAngles;
        Vector3 goal = Vector3.zero;
        object rotation = args["rotation"];
        if (rotation is Transform)
            goal = ((Transform)rotation).eulerAngles;
        else if (rotation is Vector3)
            goal = (Vector3)rotation;
        Vector3 next = SmoothedAngles(current, goal, time);
        if (local)
            mover.localEulerAngles = next;
        else
            mover.eulerAngles = next;
        Rigidbody body = target.rigidbody;
        if (body != null)
        {
            Vector3 after = mover.eulerAngles;
            mover.eulerAngles = before;
            body.MoveRotation(Quaternion.EulerDegreesVector(after));
        }
    }

    public static void SpinStep(GameObject target, Vector3 rotation, float duration)
    {
        SpinStep(target, Hash("rotation", rotation, "duration", duration));
    }

    public static void ScaleStep(GameObject target, Hashtable args)
    {
        if (!StepTableUsable("TweenDriver.ScaleStep", target, args))
            return;
        Transform mover = target.transform;
        Vector3 current = mover.localScale;
        mover.localScale = Smoothed(current, GoalOf(args, "scale", current, TransformValue.LocalScale), StepTime(args));
    }

    public static void ScaleStep(GameObject target, Vector3 scale, float duration)
    {
        ScaleStep(target, Hash("scale", scale, "duration", duration));
    }

    public static void SlideStep(GameObject target, Hashtable args)
    {
        if (!StepTableUsable("TweenDriver.SlideStep", target, args))
            return;
        Transform mover = target.transform;
        Vector3 before = mover.position;
        float time = StepTime(args);
        bool local = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        Vector3 current = local ? mover.localPosition : mover.position;
        Vector3 next = Smoothed(current, GoalOf(args, "position", current, TransformValue.Position), time);
        if (args.Contains("facealong") && (bool)args["facealong"])
            args["lookat"] = next;
        if (args.Contains("lookat"))
            AimStep(target, args);
        Place(mover, next, local);
        Rigidbody body = target.rigidbody;
        if (body != null)
        {
            Vector3 after = mover.position;
            mover.position = before;
            body.MovePosition(after);
        }
    }

    public static void SlideStep(GameObject target, Vector3 position, float duration)
    {
        SlideStep(target, Hash("position", position, "duration", duration));
    }

    public static void AimStep(GameObject target, Hashtable args)
    {
        if (!StepTableUsable("TweenDriver.AimStep", target, args))
            return;
        float time;
        if (args.Contains("aimtime"))
            time = (float)args["aimtime"] * TweenDefaults.stepFactor;
        else if (args.Contains("duration"))
            time = (float)args["duration"] * 0.15f * TweenDefaults.stepFactor;
        else
            time = TweenDefaults.stepTime;
        Transform mover = target.transform;
        Vector3 start = mover.eulerAngles;
        object lookat = args["lookat"];
        if (lookat is Transform || lookat is Vector3)
            FaceLookTarget(mover, lookat, UpVector(args));
        else
            Debug.LogErrorMessage("TweenDriver.AimStep: \"lookat\" must be a Transform or a Vector3, not " + Describe(lookat) + ".");
        Vector3 goal = mover.eulerAngles;
        mover.eulerAngles = start;
        mover.eulerAngles = SmoothedAngles(start, goal, time);
        if (args.Contains("onlyaxis"))
            mover.eulerAngles = OnlyAxis(args, start, mover.eulerAngles);
    }

    public static void AimStep(GameObject target, Vector3 lookat, float duration)
    {
        AimStep(target, Hash("lookat", lookat, "duration", duration));
    }

    public static float FollowFloat(float current, float target, float speed)
    {
        return current + (target - current) * speed * Time.deltaTime;
    }

    public static Vector2 FollowVector2(Vector2 current, Vector2 target, float speed)
    {
        return new Vector2(FollowFloat(current.x, target.x, speed), FollowFloat(current.y, target.y, speed));
    }

    public static Vector3 FollowVector3(Vector3 current, Vector3 target, float speed)
    {
        return new Vector3(FollowFloat(current.x, target.x, speed), FollowFloat(current.y, target.y, speed),
                           FollowFloat(current.z, target.z, speed));
    }

    public static Rect FollowRect(Rect current, Rect target, float speed)
    {
        float x = FollowFloat(current.x, target.x, speed), y = FollowFloat(current.y, target.y, speed);
        float width = FollowFloat(current.width, target.width, speed);
        float height = FollowFloat(current.height, target.height, speed);
        return new Rect(x, y, width, height);
    }
}
