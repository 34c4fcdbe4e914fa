using System;
using System.Collections;
using System.Runtime.CompilerServices;
using VortaEngine;

// The life of one tween: it reads its table when it wakes, waits its start delay, steps once a
// frame (in the fixed step when its object has a rigid body), completes, repeats and retires.
// A retired tween never steps, calls back or plays again; its component goes at the end of the
// frame.
public partial class TweenDriver
{
    /// The registry: one table per launched tween not yet retired, the newest at index 0.
    public static ArrayList tweens = new ArrayList();
    /// The full-screen fade overlay, or null.
    public static GameObject cameraFade;

    bool retired;
    // Set while the completion of a run that retires itself sends its last callback.
    bool completing;

    public void Awake()
    {
        ReadArgs();
        lastRealtime = Time.realtimeSinceStartup;
    }

    public IEnumerator Start()
    {
        if (retired)
            yield break;
        if (startDelay > 0)
            yield return StartCoroutineByName("DelayRoutine");
        BeginRun();
    }

    // Never inlined, so that the engine calls these short per-frame bodies directly, as it does
    // longer ones, with their frames kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public void Update()
    {
        if (!physics)
            Tick();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    public void FixedUpdate()
    {
        if (physics)
            Tick();
    }

    public void LateUpdate()
    {
        if (retired || !running || args == null || !args.Contains("lookat"))
            return;
        if (kind == "slide" || kind == "jitter" || kind == "kick")
            AimStep(gameObject, args);
    }

    public void OnEnable()
    {
        if (!paused)
            return;
        paused = false;
        if (startDelay > 0)
        {
            resumeDelay = true;
            RestartDelay();
        }
    }

    public void OnDisable()
    {
    }

    // A tween whose object goes by other means takes its own table along: by reference, since
    // callers may give ids that another tween has as well.
    void OnDestroy()
    {
        if (args != null)
            tweens.Remove(args);
    }

    public void ReadArgs()
    {
        args = null;
        foreach (Hashtable table in tweens)
        {
            GameObject host = table["host"] as GameObject;
            if (host == gameObject)
            {
                args = table;
                break;
            }
        }
        if (args == null)
        {
            Debug.LogErrorMessage("A TweenDriver on \"" + gameObject.name +
                                  "\" has no table in the registry; start tweens through the TweenDriver launchers.");
            retired = true;
            DestroyZeroDelay(this);
            return;
        }
        tweenId = args["tweenid"] as string;
        kind = args["kind"] as string;
        label = args["label"] as string;
        mode = args["mode"] as string;
        duration = args.Contains("duration") ? (float)args["duration"] : TweenDefaults.duration;
        if (rigidbody != null)
            physics = true;
        startDelay = args.Contains("startdelay") ? (float)args["startdelay"] : TweenDefaults.startDelay;
        colorSlot = ReadSetting("colorslot", TweenDefaults.colorSlot);
        repeat = ReadSetting("repeatmode", RepeatMode.Once);
        curve = ReadSetting("easecurve", TweenDefaults.easeCurve);
        coordSpace = (int)ReadSetting("coordspace", (CoordinateSpace)TweenDefaults.coordSpace);
        useLocal = args.Contains("uselocal") ? (bool)args["uselocal"] : TweenDefaults.useLocal;
        realTime = args.Contains("realtime") ? (bool)args["realtime"] : TweenDefaults.realTime;
        PickEase();
        if (ease == null && UsesEase(kind))
        {
            Debug.LogWarningMessage("The tween on \"" + gameObject.name + "\" cannot use the curve " + curve +
                                    " for a " + kind + " tween; it uses " + TweenDefaults.easeCurve + ".");
            curve = TweenDefaults.easeCurve;
            PickEase();
            if (ease == null)
            {
                curve = EaseCurve.ExpoOut;
                PickEase();
            }
        }
    }

    // Jitter and kick compute their own offsets and a chime has nothing to step.
    static bool UsesEase(string tweenKind)
    {
        return tweenKind != "jitter" && tweenKind != "kick" && tweenKind != "chime";
    }

    // An enumerated setting: the member itself, or the text of a member's name in any letter
    // case; anything else (a number among them) is warned about and gives the default.
    T ReadSetting<T>(string key, T fallback) where T : struct
    {
        if (!args.Contains(key))
            return fallback;
        object value = args[key];
        if (value != null && value.GetType() == typeof(T) && Enum.IsDefined(typeof(T), value))
            return (T)value;
        string text = value as string;
        if (text != null)
        {
            try
            {
                object parsed = Enum.Parse(typeof(T), text, true);
                if (Enum.IsDefined(typeof(T), parsed))
                    return (T)parsed;
            }
            catch (ArgumentException)
            {
            }
        }
        Debug.LogWarningMessage("The tween on \"" + gameObject.name + "\": " + key + " " + Describe(value) + " is no " +
                                typeof(T).Name + " member; it uses " + fallback + ".");
        return fallback;
    }

    public IEnumerator DelayRoutine()
    {
        delayStartedAt = Time.time;
        yield return new WaitForSeconds(startDelay);
        if (resumeDelay)
        {
            resumeDelay = false;
            BeginRun();
        }
    }

    public IEnumerator RestartRoutine()
    {
        if (startDelay > 0)
        {
            delayStartedAt = Time.time;
            yield return new WaitForSeconds(startDelay);
        }
        restarted = true;
        BeginRun();
    }

    public void RestartDelay()
    {
        StartCoroutineByName("DelayRoutine");
    }

    public void BeginRun()
    {
        if (retired)
            return;
        FireCallback("onbegin");
        if (!restarted && !retired)
        {
            ResolveConflicts();
            if (!retired)
                PrepareTargets();
        }
        if (retired)
            return;
        if (kind == "chime")
            audioSource.PlayOneShotFullVolume(audioSource.clip);
        running = true;
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    void Tick()
    {
        if (!running || retired)
            return;
        // A fraction that is not a number completes the run as well.
        if (reversed ? fraction > 0 : fraction < 1)
            StepRun();
        else
            FinishRun();
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void StepRun()
    {
        apply();
        FireCallback("onstep");
        AdvanceClock();
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void AdvanceClock()
    {
        if (realTime)
            elapsed = (float)((double)elapsed + ((double)Time.realtimeSinceStartup - lastRealtime));
        else
            elapsed = (float)((double)elapsed + Time.deltaTime);
        fraction = reversed ? (float)(1 - (double)elapsed / duration) : (float)((double)elapsed / duration);
        lastRealtime = Time.realtimeSinceStartup;
    }

    public void FinishRun()
    {
        running = false;
        fraction = fraction > 0.5f ? 1 : 0;
        apply();
        if (kind == "quantity")
            FireCallback("onstep");
        if (retired)
            return;
        if (repeat == RepeatMode.Once)
        {
            Retire();
            completing = true;
        }
        else
        {
            RepeatRun();
        }
        FireCallback("onfinish");
        completing = false;
    }

    public void RepeatRun()
    {
        if (repeat == RepeatMode.Restart)
        {
            fraction = 0;
            elapsed = 0;
            apply();
            StartCoroutineByName("RestartRoutine");
        }
        else if (repeat == RepeatMode.Bounce)
        {
            reversed = !reversed;
            elapsed = 0;
            StartCoroutineByName("RestartRoutine");
        }
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public void FireCallback(string key)
    {
        if ((retired && !completing) || !args.Contains(key) || args.Contains("childcopy"))
            return;
        SendCallback(key);
    }

    // The callback under the key, which the table holds: sent, or the tween stops when it is no
    // method name.
    void SendCallback(string key)
    {
        object value = args[key];
        string method = value as string;
        if (method == null)
        {
            Debug.LogErrorMessage("The tween on \"" + gameObject.name + "\": " + key + " must name a method, not " +
                                  Describe(value) + "; the tween stops.");
            Retire();
            return;
        }
        string hostKey = key + "host";
        GameObject receiver = args.Contains(hostKey) ? args[hostKey] as GameObject : gameObject;
        // A receiver destroyed since the launch hears nothing.
        if (receiver)
            receiver.SendMessage(method, args[key + "arg"], SendMessageOptions.ReceiverOptional);
    }

    /// Takes the tween's table out of the registry and destroys the component at the end of the
    /// frame.
    public void Retire()
    {
        retired = true;
        if (args != null)
            tweens.Remove(args);
        DestroyZeroDelay(this);
    }

    public void ResolveConflicts()
    {
        foreach (Component component in GetComponents(typeof(TweenDriver)))
        {
            TweenDriver other = (TweenDriver)component;
            if (other.kind == "quantity")
                return;
            if (other == this || other.retired || !other.running || other.kind != kind)
                continue;
            if (other.mode != mode)
                return;
            if (!SameTable(other.args))
            {
                other.Retire();
                return;
            }
            // A running duplicate: this one goes, and the check ends with it.
            Retire();
            return;
        }
    }

    bool SameTable(Hashtable other)
    {
        if (other.Count != args.Count)
            return false;
        foreach (DictionaryEntry entry in args)
        {
            if (!other.Contains(entry.Key))
                return false;
            if (!object.Equals(entry.Value, other[entry.Key]) && (string)entry.Key != "tweenid")
                return false;
        }
        return true;
    }

    static string Describe(object value)
    {
        return value == null ? "null" : "\"" + value + "\" (" + value.GetType().Name + ")";
    }
}
