using System.Collections;
using VortaEngine;

// Argument tables: building, normalising, checking and launching them. A launcher checks the
// whole table before it changes anything: a refused table gets one error naming the key and what
// it must hold, and nothing is launched, moved or registered.
public partial class TweenDriver
{
    const string kIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345678";
    const int kIdLength = 15;

    /// A table from alternating keys and values; a key given twice keeps its later value. Null
    /// (with an error) for an odd count or a null key.
    public static Hashtable Hash(params object[] arguments)
    {
        if (arguments == null || arguments.Length % 2 != 0)
        {
            Debug.LogErrorMessage("TweenDriver.Hash takes keys and values in pairs, not " +
                                  (arguments == null ? 0 : arguments.Length) + " arguments.");
            return null;
        }
        Hashtable table = new Hashtable(arguments.Length / 2);
        for (int i = 0; i < arguments.Length; i += 2)
        {
            if (arguments[i] == null)
            {
                Debug.LogErrorMessage("TweenDriver.Hash: key " + i / 2 + " is null.");
                return null;
            }
            table[arguments[i]] = arguments[i + 1];
        }
        return table;
    }

    /// A new table with the keys lower-cased; 32-bit integers and doubles become floats in the
    /// caller's table too. Two keys that lower-case alike are refused (null, with an error):
    /// which one would win is not defined.
    public static Hashtable NormalizeArgs(Hashtable args)
    {
        if (args == null)
        {
            Debug.LogErrorMessage("A tween needs an argument table, not null.");
            return null;
        }
        Hashtable seen = new Hashtable(args.Count);
        foreach (object key in args.Keys)
        {
            string lower = key.ToString().ToLower();
            if (seen.Contains(lower))
            {
                Debug.LogErrorMessage("The tween table has the keys \"" + seen[lower] + "\" and \"" + key +
                                      "\", which are one key in any letter case; give it once.");
                return null;
            }
            seen[lower] = key;
        }
        foreach (object key in new ArrayList(args.Keys))
        {
            object value = args[key];
            if (value is int)
                args[key] = (float)(int)value;
            else if (value is double)
                args[key] = (float)(double)value;
        }
        Hashtable result = new Hashtable(args.Count);
        foreach (DictionaryEntry entry in args)
            result[entry.Key.ToString().ToLower()] = entry.Value;
        return result;
    }

    /// Registers the table (newest first) and adds the tween component to the target, which
    /// reads it as it wakes.
    public static void Launch(GameObject target, Hashtable args)
    {
        if (CheckTarget("TweenDriver.Launch", target, args) == null || !CheckRuntimeKeys("TweenDriver.Launch", target, args))
            return;
        if (!args.Contains("tweenid"))
            args["tweenid"] = MakeId();
        if (!args.Contains("host"))
            args["host"] = target;
        tweens.Insert(0, args);
        target.AddComponent("TweenDriver");
    }

    public static string MakeId()
    {
        string id = "";
        for (int i = 0; i < kIdLength; ++i)
            id += kIdAlphabet[Random.RangeInt(0, kIdAlphabet.Length - 1)];
        return id;
    }

    // What a value under a key must be.
    enum Expect
    {
        Float,
        Amount,     // a float of 0 or more, finite
        Bool,
        Text,
        TextOrNull,
        Receiver,   // a live game object
        Vector3,
        Color,
        AudioSource,
        AudioClip,
        Waypoints,  // a non-empty array of Vector3, or of live Transforms
        Anything,   // any value, but a Transform must be live
    }

    static readonly object[] kRuntimeKeys = {
        "duration", Expect.Amount, "startdelay", Expect.Float, "uselocal", Expect.Bool, "realtime", Expect.Bool,
        "label", Expect.Text, "tweenid", Expect.Text, "onbegin", Expect.Text, "onstep", Expect.Text,
        "onfinish", Expect.Text, "onbeginhost", Expect.Receiver, "onstephost", Expect.Receiver,
        "onfinishhost", Expect.Receiver,
    };
    static readonly object[] kAxisKeys = { "x", Expect.Float, "y", Expect.Float, "z", Expect.Float };
    static readonly object[] kMoveKeys = { "delta", Expect.Vector3, "rate", Expect.Amount };
    static readonly object[] kSlideKeys = {
        "position", Expect.Anything, "facealong", Expect.Bool, "aheadby", Expect.Float, "reachstart", Expect.Bool,
        "waypoints", Expect.Waypoints,
    };
    // Read by the aim that keeps a sliding, jittering or kicking object turned toward lookat.
    static readonly object[] kAimKeys = { "lookat", Expect.Anything, "onlyaxis", Expect.TextOrNull, "aimtime", Expect.Float };
    static readonly object[] kScaleKeys = { "scale", Expect.Anything };
    static readonly object[] kSpinKeys = { "rotation", Expect.Anything };
    static readonly object[] kShakeKeys = { "delta", Expect.Vector3 };
    static readonly object[] kColorKeys = {
        "color", Expect.Color, "r", Expect.Float, "g", Expect.Float, "b", Expect.Float, "a", Expect.Float,
        "delta", Expect.Float, "opacity", Expect.Float, "withchildren", Expect.Bool,
    };
    static readonly object[] kSoundKeys = { "audiosource", Expect.AudioSource, "volume", Expect.Float, "pitch", Expect.Float };
    static readonly object[] kChimeKeys = { "audioclip", Expect.AudioClip };
    static readonly object[] kRateKeys = { "rate", Expect.Amount };

    // The keys a tween of the kind reads, launcher, runtime, preparation and step routines
    // together.
    static object[][] KeysOfKind(string tweenKind)
    {
        switch (tweenKind)
        {
        case "slide": return new[] { kRuntimeKeys, kAxisKeys, kMoveKeys, kSlideKeys, kAimKeys };
        case "scale": return new[] { kRuntimeKeys, kAxisKeys, kMoveKeys, kScaleKeys };
        case "spin": return new[] { kRuntimeKeys, kAxisKeys, kMoveKeys, kSpinKeys };
        case "aim": return new[] { kRuntimeKeys, kAimKeys, kRateKeys };
        case "jitter":
        case "kick": return new[] { kRuntimeKeys, kAxisKeys, kShakeKeys, kAimKeys };
        case "color": return new[] { kRuntimeKeys, kColorKeys };
        case "sound": return new[] { kRuntimeKeys, kSoundKeys };
        case "chime": return new[] { kRuntimeKeys, kSoundKeys, kChimeKeys };
        case "quantity": return new[] { kRuntimeKeys, kRateKeys };
        default: return new[] { kRuntimeKeys };
        }
    }

    // The normalised table of a launcher, or null (with an error) when the target or the table
    // is missing or the table fails the checks of its kind.
    static Hashtable CheckedTable(string launcher, GameObject target, Hashtable callerArgs, string tweenKind)
    {
        if (CheckTarget(launcher, target, callerArgs) == null)
            return null;
        Hashtable args = NormalizeArgs(callerArgs);
        if (args == null)
            return null;
        foreach (object[] keys in KeysOfKind(tweenKind))
            for (int i = 0; i < keys.Length; i += 2)
                if (!CheckKey(launcher, args, (string)keys[i], (Expect)keys[i + 1]))
                    return null;
        if (args.Contains("host") && !ReferenceEquals(args["host"], target))
        {
            Debug.LogErrorMessage(launcher + ": \"host\" must be the target object itself, not " + Describe(args["host"]) + ".");
            return null;
        }
        return args;
    }

    static object CheckTarget(string launcher, GameObject target, Hashtable args)
    {
        if (!target)
        {
            Debug.LogErrorMessage(launcher + " needs a live target object, not " + (ReferenceEquals(target, null) ? "null" : "a destroyed one") + ".");
            return null;
        }
        if (args == null)
        {
            Debug.LogErrorMessage(launcher + " needs an argument table, not null.");
            return null;
        }
        return target;
    }

    static bool CheckRuntimeKeys(string launcher, GameObject target, Hashtable args)
    {
        for (int i = 0; i < kRuntimeKeys.Length; i += 2)
            if (!CheckKey(launcher, args, (string)kRuntimeKeys[i], (Expect)kRuntimeKeys[i + 1]))
                return false;
        return true;
    }

    static bool CheckKey(string launcher, Hashtable args, string key, Expect expect)
    {
        if (!args.Contains(key))
            return true;
        string wanted = Mismatch(args[key], expect);
        if (wanted == null)
            return true;
        Debug.LogErrorMessage(launcher + ": \"" + key + "\" must be " + wanted + ", not " + Describe(args[key]) +
                              "; nothing is launched.");
        return false;
    }

    // Null when the value is what is expected, else what was expected.
    static string Mismatch(object value, Expect expect)
    {
        switch (expect)
        {
        case Expect.Float:
            return value is float ? null : "a number";
        case Expect.Amount:
            return value is float && (float)value >= 0 && !float.IsInfinity((float)value) ? null : "a finite number of 0 or more";
        case Expect.Bool:
            return value is bool ? null : "true or false";
        case Expect.Text:
            return value is string ? null : "a text";
        case Expect.TextOrNull:
            return value == null || value is string ? null : "a text";
        case Expect.Receiver:
            return value is GameObject && (GameObject)value ? null : "a live game object";
        case Expect.Vector3:
            return value is Vector3 ? null : "a Vector3";
        case Expect.Color:
            return value is Color ? null : "a Color";
        case Expect.AudioSource:
            return value is AudioSource && (AudioSource)value ? null : "a live AudioSource";
        case Expect.AudioClip:
            return value is AudioClip && (AudioClip)value ? null : "an AudioClip";
        case Expect.Waypoints:
            return WaypointsMismatch(value);
        case Expect.Anything:
            return !(value is Transform) || (Transform)value ? null : "a live Transform or another value";
        default:
            return null;
        }
    }

    static string WaypointsMismatch(object value)
    {
        const string kWanted = "a non-empty array of Vector3 or of live Transforms";
        if (value is Vector3[])
            return ((Vector3[])value).Length > 0 ? null : kWanted;
        Transform[] transforms = value as Transform[];
        if (transforms == null || transforms.Length == 0 || value.GetType() != typeof(Transform[]))
            return kWanted;
        foreach (Transform point in transforms)
            if (!point)
                return kWanted;
        return null;
    }
}
