using System.Collections;
using VortaEngine;

// The preparations: run once at a tween's first start, they capture its start and end values
// into the work arrays (element 0 the start, 1 the end; 2 the current value, which only the step
// routines write) and, where a `rate` (units or degrees per second) is given, derive the
// duration from the distance.
public partial class TweenDriver
{
    enum Combine { Multiply, Add, AddTurns, Replace }
    // What a Transform under a goal key gives.
    enum TransformValue { Position, LocalScale, EulerAngles }

    // duration = |distance| / rate, divided in double.
    void DurationFromRate(double distance)
    {
        if (args.Contains("rate"))
            duration = (float)((distance < 0 ? -distance : distance) / (float)args["rate"]);
    }

    void DurationFromRate(Vector3 start, Vector3 end)
    {
        if (args.Contains("rate"))
            DurationFromRate(Vector3.Distance(start, end));
    }

    // Combines `delta`, or else each of `x`, `y`, `z` that is present, into element 1.
    void CombineAmount(Combine how)
    {
        Vector3 end = vec3s[1];
        if (args.Contains("delta"))
        {
            Vector3 delta = (Vector3)args["delta"];
            end.x = Combined(end.x, delta.x, how);
            end.y = Combined(end.y, delta.y, how);
            end.z = Combined(end.z, delta.z, how);
        }
        else
        {
            if (args.Contains("x"))
                end.x = Combined(end.x, (float)args["x"], how);
            if (args.Contains("y"))
                end.y = Combined(end.y, (float)args["y"], how);
            if (args.Contains("z"))
                end.z = Combined(end.z, (float)args["z"], how);
        }
        vec3s[1] = end;
    }

    static float Combined(float value, float amount, Combine how)
    {
        switch (how)
        {
        case Combine.Multiply: return value * amount;
        case Combine.Add: return value + amount;
        case Combine.AddTurns: return value + amount * 360;
        default: return amount;
        }
    }

    // The end of a goal: a Transform under the key gives its value of the moment, a Vector3 is
    // the end, another value leaves it; without the key each of `x`, `y`, `z` present replaces
    // its component.
    static Vector3 GoalOf(Hashtable args, string key, Vector3 end, TransformValue read)
    {
        if (args.Contains(key))
        {
            object value = args[key];
            if (value is Transform)
                return ValueOf((Transform)value, read);
            if (value is Vector3)
                return (Vector3)value;
            return end;
        }
        if (args.Contains("x"))
            end.x = (float)args["x"];
        if (args.Contains("y"))
            end.y = (float)args["y"];
        if (args.Contains("z"))
            end.z = (float)args["z"];
        return end;
    }

    static Vector3 ValueOf(Transform source, TransformValue read)
    {
        switch (read)
        {
        case TransformValue.LocalScale: return source.localScale;
        case TransformValue.EulerAngles: return source.eulerAngles;
        default: return source.position;
        }
    }

    static Vector3 Unwrapped(Vector3 start, Vector3 end)
    {
        return new Vector3(AngleLerp(start.x, end.x, 1), AngleLerp(start.y, end.y, 1), AngleLerp(start.z, end.z, 1));
    }

    // Keeps only the rotation about the axis named under `onlyaxis` ("x", "y" or "z", exactly).
    static Vector3 OnlyAxis(Hashtable args, Vector3 start, Vector3 end)
    {
        string axis = args["onlyaxis"] as string;
        if (axis == "x")
            return new Vector3(end.x, start.y, start.z);
        if (axis == "y")
            return new Vector3(start.x, end.y, start.z);
        if (axis == "z")
            return new Vector3(start.x, start.y, end.z);
        return end;
    }

    static Vector3 UpVector(Hashtable args)
    {
        object up = args["upvector"];
        return up is Vector3 ? (Vector3)up : TweenDefaults.upVector;
    }

    // Quantity ------------------------------------------------------------------------------

    public void PrepareQuantityFloat()
    {
        floats = new float[3];
        floats[0] = (float)args["origin"];
        floats[1] = (float)args["goal"];
        DurationFromRate((double)floats[0] - floats[1]);
    }

    public void PrepareQuantityVector2()
    {
        vec2s = new Vector2[3];
        vec2s[0] = (Vector2)args["origin"];
        vec2s[1] = (Vector2)args["goal"];
        DurationFromRate(new Vector3(vec2s[0].x, vec2s[0].y, 0), new Vector3(vec2s[1].x, vec2s[1].y, 0));
    }

    public void PrepareQuantityVector3()
    {
        vec3s = new Vector3[3];
        vec3s[0] = (Vector3)args["origin"];
        vec3s[1] = (Vector3)args["goal"];
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareQuantityRect()
    {
        rects = new Rect[3];
        rects[0] = (Rect)args["origin"];
        rects[1] = (Rect)args["goal"];
    }

    public void PrepareQuantityColor()
    {
        colors = new Color[1, 3];
        colors[0, 0] = (Color)args["origin"];
        colors[0, 1] = (Color)args["goal"];
    }

    // Colour, sound, chime -------------------------------------------------------------------

    public void PrepareColorGoal()
    {
        Color[] starts = HolderColors();
        colors = new Color[starts.Length, 3];
        for (int row = 0; row < starts.Length; ++row)
        {
            Color end = ColorOf(args, starts[row]);
            if (args.Contains("delta"))
                end.a = (float)args["delta"];
            else if (args.Contains("opacity"))
                end.a = (float)args["opacity"];
            colors[row, 0] = starts[row];
            colors[row, 1] = end;
        }
    }

    // The colours of the object's colour holder: its GUI texture, its GUI text's material, each
    // material of its renderer (under the colour slot's property), or its light; one zero colour
    // without any of them.
    Color[] HolderColors()
    {
        if (GetComponent(typeof(GUITexture)) != null)
            return new[] { guiTexture.color };
        if (GetComponent(typeof(GUIText)) != null)
            return new[] { guiText.material.mainColor };
        Renderer holder = renderer as Renderer;
        if (holder)
        {
            Material[] materials = holder.materials;
            Color[] result = new Color[materials.Length];
            for (int i = 0; i < materials.Length; ++i)
                result[i] = materials[i].GetColorByName(colorSlot.ToString());
            return result;
        }
        Light lamp = light as Light;
        if (lamp)
            return new[] { lamp.color };
        return new[] { new Color(0, 0, 0, 0) };
    }

    public void PrepareSoundGoal()
    {
        vec2s = new Vector2[3];
        if (args.Contains("audiosource"))
            audioSource = (AudioSource)args["audiosource"];
        else if (GetComponent(typeof(AudioSource)) != null)
            audioSource = audio;
        else
        {
            Debug.LogErrorMessage("The sound tween on \"" + gameObject.name + "\" has no audio source; it stops.");
            Retire();
            return;
        }
        vec2s[0] = vec2s[1] = new Vector2(audioSource.volume, audioSource.pitch);
        if (args.Contains("volume"))
            vec2s[1].x = (float)args["volume"];
        if (args.Contains("pitch"))
            vec2s[1].y = (float)args["pitch"];
    }

    public void PrepareChime()
    {
        if (args.Contains("audiosource"))
            audioSource = (AudioSource)args["audiosource"];
        else if (GetComponent(typeof(AudioSource)) != null)
            audioSource = audio;
        else
        {
            audioSource = (AudioSource)gameObject.AddComponentOfType(typeof(AudioSource));
            audioSource.playOnAwake = false;
        }
        audioSource.clip = (AudioClip)args["audioclip"];
        if (args.Contains("pitch"))
            audioSource.pitch = (float)args["pitch"];
        if (args.Contains("volume"))
            audioSource.volume = (float)args["volume"];
        duration = (float)((double)audioSource.clip.length / audioSource.pitch);
    }

    // Aim, slide, scale goal -----------------------------------------------------------------

    public void PrepareAimGoal()
    {
        vec3s = new Vector3[3];
        vec3s[0] = transform.eulerAngles;
        if (args.Contains("lookat"))
            FaceLookTarget(transform, args["lookat"], UpVector(args));
        else
        {
            Debug.LogErrorMessage("The aim tween on \"" + gameObject.name + "\" has no look target (lookat); it stops.");
            Retire();
        }
        vec3s[1] = transform.eulerAngles;
        transform.eulerAngles = vec3s[0];
        if (args.Contains("onlyaxis"))
            vec3s[1] = OnlyAxis(args, vec3s[0], vec3s[1]);
        vec3s[1] = Unwrapped(vec3s[0], vec3s[1]);
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    // Turns the transform toward a Transform's position or a world point; another value: no turn.
    static void FaceLookTarget(Transform mover, object target, Vector3 up)
    {
        if (target is Transform)
            mover.LookAtTarget((Transform)target, up);
        else if (target is Vector3)
            mover.LookAtWithUp((Vector3)target, up);
    }

    public void PrepareSlideGoal()
    {
        vec3s = new Vector3[3];
        vec3s[0] = vec3s[1] = useLocal ? transform.localPosition : transform.position;
        vec3s[1] = GoalOf(args, "position", vec3s[1], TransformValue.Position);
        if (args.Contains("facealong") && (bool)args["facealong"])
            args["lookat"] = vec3s[1];
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareSlideOffset()
    {
        vec3s = new Vector3[6];
        vec3s[4] = transform.eulerAngles;
        vec3s[0] = vec3s[1] = vec3s[3] = transform.position;
        CombineAmount(Combine.Add);
        if (args.Contains("facealong") && (bool)args["facealong"])
            args["lookat"] = vec3s[1];
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareSlideWaypoints()
    {
        Vector3[] points = WaypointPositions(args["waypoints"]);
        if (points.Length < 2)
        {
            Debug.LogErrorMessage("The slide on \"" + gameObject.name + "\" needs two waypoints at least; it stops.");
            Retire();
            return;
        }
        // A local slide writes its points as local positions, so it is led in from there too.
        Vector3 current = useLocal ? transform.localPosition : transform.position;
        bool leadIn = current != points[0] && !(args.Contains("reachstart") && !(bool)args["reachstart"]);
        int first = leadIn ? 2 : 1;
        vec3s = new Vector3[points.Length + first + 1];
        if (leadIn)
            vec3s[1] = current;
        for (int i = 0; i < points.Length; ++i)
            vec3s[first + i] = points[i];
        int n = vec3s.Length;
        vec3s[0] = vec3s[1] + (vec3s[1] - vec3s[2]);
        vec3s[n - 1] = vec3s[n - 2] + (vec3s[n - 2] - vec3s[n - 3]);
        if (vec3s[1] == vec3s[n - 2])
        {
            vec3s[0] = vec3s[n - 3];
            vec3s[n - 1] = vec3s[2];
        }
        path = new TweenSpline(vec3s);
        if (args.Contains("rate"))
        {
            Vector3[] travelled = new Vector3[n - 2];
            for (int i = 0; i < travelled.Length; ++i)
                travelled[i] = vec3s[i + 1];
            DurationFromRate(PathLength(travelled));
        }
    }

    // A copy of a Vector3 array, or the world positions of a Transform array (the launch checks
    // that it is one of the two).
    static Vector3[] WaypointPositions(object waypoints)
    {
        Vector3[] vectors = waypoints as Vector3[];
        if (vectors == null)
            return PathPositions((Transform[])waypoints);
        Vector3[] copy = new Vector3[vectors.Length];
        for (int i = 0; i < vectors.Length; ++i)
            copy[i] = vectors[i];
        return copy;
    }

    public void PrepareScaleGoal()
    {
        vec3s = new Vector3[3];
        vec3s[0] = vec3s[1] = transform.localScale;
        vec3s[1] = GoalOf(args, "scale", vec3s[1], TransformValue.LocalScale);
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    // Scale factor and offset, spin, jitter, kick ---------------------------------------------

    void PrepareAmount(int length, Vector3 start, Combine how, bool fromStart)
    {
        vec3s = new Vector3[length];
        vec3s[0] = start;
        if (fromStart)
            vec3s[1] = start;
        CombineAmount(how);
    }

    public void PrepareScaleFactor()
    {
        PrepareAmount(3, transform.localScale, Combine.Multiply, true);
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareScaleOffset()
    {
        PrepareAmount(3, transform.localScale, Combine.Add, true);
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareSpinGoal()
    {
        vec3s = new Vector3[3];
        vec3s[0] = vec3s[1] = useLocal ? transform.localEulerAngles : transform.eulerAngles;
        vec3s[1] = Unwrapped(vec3s[0], GoalOf(args, "rotation", vec3s[1], TransformValue.EulerAngles));
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareSpinOffset()
    {
        PrepareAmount(5, transform.eulerAngles, Combine.Add, true);
        vec3s[3] = vec3s[0];
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareSpinFactor()
    {
        PrepareAmount(4, transform.eulerAngles, Combine.AddTurns, true);
        vec3s[3] = vec3s[0];
        DurationFromRate(vec3s[0], vec3s[1]);
    }

    public void PrepareJitterPosition()
    {
        PrepareAmount(4, useLocal ? transform.localPosition : transform.position, Combine.Replace, false);
        vec3s[3] = transform.eulerAngles;
    }

    public void PrepareJitterScale()
    {
        PrepareAmount(3, transform.localScale, Combine.Replace, false);
    }

    public void PrepareJitterRotation()
    {
        PrepareAmount(3, transform.eulerAngles, Combine.Replace, false);
    }

    public void PrepareKickPosition()
    {
        PrepareAmount(5, transform.position, Combine.Replace, false);
        vec3s[4] = transform.eulerAngles;
    }

    public void PrepareKickRotation()
    {
        PrepareAmount(4, transform.eulerAngles, Combine.Replace, false);
    }

    public void PrepareKickScale()
    {
        PrepareAmount(3, transform.localScale, Combine.Replace, false);
    }
}
