using System.Collections;
using VortaEngine;

// The launchers of the tweens that leave the transform alone: colour (also fades and the screen
// fade), sound, chime and plain values. The colour launchers start the same tween on every
// child first, depth first, with silent copies of the table; the quantity, colour and sound
// families take the Linear curve unless the table names one.
public partial class TweenDriver
{
    public static void StartColor(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartColor", target, args, "color");
        if (args == null)
            return;
        if (WithChildren(args))
            foreach (Transform child in target.transform)
                StartColor(child.gameObject, ChildCopy(args));
        LinearUnlessNamed(args);
        LaunchAs(target, args, "color", "goal");
    }

    public static void StartColor(GameObject target, Color color, float duration)
    {
        StartColor(target, Hash("color", color, "duration", duration));
    }

    public static void StartColorFrom(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartColorFrom", target, args, "color");
        if (args == null)
            return;
        if (WithChildren(args))
            foreach (Transform child in target.transform)
                StartColorFrom(child.gameObject, ChildCopy(args));
        LinearUnlessNamed(args);
        Color old = CurrentColor(target), start = ColorOf(args, old);
        // The alpha key goes, or the preparation would read it as the end alpha.
        if (args.Contains("delta"))
        {
            start.a = (float)args["delta"];
            args.Remove("delta");
        }
        else if (args.Contains("opacity"))
        {
            start.a = (float)args["opacity"];
            args.Remove("opacity");
        }
        SetCurrentColor(target, start);
        args["color"] = old;
        LaunchAs(target, args, "color", "goal");
    }

    public static void StartColorFrom(GameObject target, Color color, float duration)
    {
        StartColorFrom(target, Hash("color", color, "duration", duration));
    }

    public static void StartFade(GameObject target, Hashtable args)
    {
        StartColor(target, args);
    }

    public static void StartFade(GameObject target, float opacity, float duration)
    {
        StartFade(target, Hash("opacity", opacity, "duration", duration));
    }

    public static void StartFadeFrom(GameObject target, Hashtable args)
    {
        StartColorFrom(target, args);
    }

    public static void StartFadeFrom(GameObject target, float opacity, float duration)
    {
        StartFadeFrom(target, Hash("opacity", opacity, "duration", duration));
    }

    public static void StartScreenFade(Hashtable args)
    {
        if (HasFadeOverlay("TweenDriver.StartScreenFade"))
            StartColor(cameraFade, args);
    }

    public static void StartScreenFade(float opacity, float duration)
    {
        if (HasFadeOverlay("TweenDriver.StartScreenFade"))
            StartColor(cameraFade, Hash("delta", opacity, "duration", duration));
    }

    public static void StartScreenFadeFrom(Hashtable args)
    {
        if (HasFadeOverlay("TweenDriver.StartScreenFadeFrom"))
            StartColorFrom(cameraFade, args);
    }

    public static void StartScreenFadeFrom(float opacity, float duration)
    {
        if (HasFadeOverlay("TweenDriver.StartScreenFadeFrom"))
            StartColorFrom(cameraFade, Hash("delta", opacity, "duration", duration));
    }

    public static void StartSound(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartSound", target, args, "sound");
        if (args == null)
            return;
        LinearUnlessNamed(args);
        LaunchAs(target, args, "sound", "goal");
    }

    public static void StartSound(GameObject target, float volume, float pitch, float duration)
    {
        StartSound(target, Hash("volume", volume, "pitch", pitch, "duration", duration));
    }

    public static void StartSoundFrom(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartSoundFrom", target, args, "sound");
        if (args == null)
            return;
        AudioSource source = null;
        if (args.Contains("audiosource"))
            source = (AudioSource)args["audiosource"];
        else if (target.GetComponent(typeof(AudioSource)) != null)
            source = target.audio;
        if (source == null)
        {
            Debug.LogErrorMessage("TweenDriver.StartSoundFrom: \"" + target.name + "\" has no audio source and the table " +
                                  "names none (\"audiosource\"); nothing is launched.");
            return;
        }
        float oldVolume = source.volume, oldPitch = source.pitch;
        source.volume = args.Contains("volume") ? (float)args["volume"] : oldVolume;
        source.pitch = args.Contains("pitch") ? (float)args["pitch"] : oldPitch;
        args["volume"] = oldVolume;
        args["pitch"] = oldPitch;
        LinearUnlessNamed(args);
        LaunchAs(target, args, "sound", "goal");
    }

    public static void StartSoundFrom(GameObject target, float volume, float pitch, float duration)
    {
        StartSoundFrom(target, Hash("volume", volume, "pitch", pitch, "duration", duration));
    }

    public static void StartChime(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartChime", target, args, "chime");
        if (args == null)
            return;
        // Its clip sets the chime's duration; without one it could neither play nor end.
        if (!args.Contains("audioclip"))
        {
            Debug.LogErrorMessage("TweenDriver.StartChime needs an AudioClip under \"audioclip\"; nothing is launched.");
            return;
        }
        LaunchAs(target, args, "chime", null);
    }

    public static void StartChime(GameObject target, AudioClip clip, float startdelay)
    {
        StartChime(target, Hash("audioclip", clip, "startdelay", startdelay));
    }

    public static void StartQuantity(GameObject target, Hashtable args)
    {
        args = CheckedTable("TweenDriver.StartQuantity", target, args, "quantity");
        if (args == null)
            return;
        if (!args.Contains("onstep") || !args.Contains("origin") || !args.Contains("goal"))
        {
            Debug.LogErrorMessage("TweenDriver.StartQuantity needs \"onstep\", \"origin\" and \"goal\"; nothing is launched.");
            return;
        }
        string quantityMode = QuantityMode(args["origin"]);
        if (quantityMode == null || args["goal"] == null || args["goal"].GetType() != args["origin"].GetType())
        {
            Debug.LogErrorMessage("TweenDriver.StartQuantity tweens a float, Vector2, Vector3, Rect or Color, with \"goal\" " +
                                  "of the type of \"origin\", not " + Describe(args["origin"]) + " to " +
                                  Describe(args["goal"]) + "; nothing is launched.");
            return;
        }
        LinearUnlessNamed(args);
        args["kind"] = "quantity";
        args["mode"] = quantityMode;
        Launch(target, args);
    }

    static string QuantityMode(object origin)
    {
        if (origin is Vector2)
            return "vector2";
        if (origin is Vector3)
            return "vector3";
        if (origin is Rect)
            return "rect";
        if (origin is float)
            return "float";
        if (origin is Color)
            return "color";
        return null;
    }

    static void LinearUnlessNamed(Hashtable args)
    {
        if (!args.Contains("easecurve"))
            args["easecurve"] = EaseCurve.Linear;
    }

    // The colour under `color`, or else the given one with each channel of `r`, `g`, `b`, `a`
    // that is present replaced.
    static Color ColorOf(Hashtable args, Color color)
    {
        if (args.Contains("color"))
            return (Color)args["color"];
        if (args.Contains("r"))
            color.r = (float)args["r"];
        if (args.Contains("g"))
            color.g = (float)args["g"];
        if (args.Contains("b"))
            color.b = (float)args["b"];
        if (args.Contains("a"))
            color.a = (float)args["a"];
        return color;
    }

    static bool WithChildren(Hashtable args)
    {
        return !(args.Contains("withchildren") && !(bool)args["withchildren"]);
    }

    // A child's shallow copy of the table, silent; it does not carry the parent's host.
    static Hashtable ChildCopy(Hashtable args)
    {
        Hashtable copy = (Hashtable)args.Clone();
        copy["childcopy"] = true;
        copy.Remove("host");
        return copy;
    }

    // The colour of the object's colour holder at the call: its GUI texture, its GUI text's
    // material, its renderer's material (main colour) or its light; clear black without one.
    static Color CurrentColor(GameObject target)
    {
        if (target.GetComponent(typeof(GUITexture)) != null)
            return target.guiTexture.color;
        if (target.GetComponent(typeof(GUIText)) != null)
            return target.guiText.material.mainColor;
        Renderer holder = target.renderer as Renderer;
        if (holder)
            return holder.material.mainColor;
        Light lamp = target.light as Light;
        if (lamp)
            return lamp.color;
        return new Color(0, 0, 0, 0);
    }

    static void SetCurrentColor(GameObject target, Color color)
    {
        if (target.GetComponent(typeof(GUITexture)) != null)
            target.guiTexture.color = color;
        else if (target.GetComponent(typeof(GUIText)) != null)
            target.guiText.material.mainColor = color;
        else if (target.renderer as Renderer)
            ((Renderer)target.renderer).material.mainColor = color;
        else if (target.light as Light)
            ((Light)target.light).color = color;
    }

    static bool HasFadeOverlay(string launcher)
    {
        if (cameraFade)
            return true;
        Debug.LogErrorMessage(launcher + ": there is no fade overlay; add one with TweenDriver.FadeOverlayAdd first.");
        return false;
    }
}
