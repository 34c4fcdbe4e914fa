using System;
using System.Collections;
using VortaEngine;

// Stopping, pausing, resuming and counting tweens: by object (optionally with all its
// descendants, depth first), by a type prefix matched against kind and mode joined, by label, or
// all of the registry. Registry-wide operations drop the tables of hosts that are gone.
public partial class TweenDriver
{
    public static void StopTweens()
    {
        foreach (GameObject host in RegistryHosts())
            StopTweens(host);
        tweens.Clear();
    }

    public static void StopTweens(string type)
    {
        foreach (GameObject host in RegistryHosts())
            StopTweens(host, type);
    }

    public static void StopTweens(GameObject target)
    {
        StopTweens(target, false);
    }

    public static void StopTweens(GameObject target, bool withChildren)
    {
        StopTweens(target, "", withChildren);
    }

    public static void StopTweens(GameObject target, string type)
    {
        StopTweens(target, type, false);
    }

    public static void StopTweens(GameObject target, string type, bool withChildren)
    {
        foreach (TweenDriver tween in LiveTweensOn(target))
            if (tween.IsOfType(type))
                tween.Retire();
        if (withChildren && target)
            foreach (Transform child in target.transform)
                StopTweens(child.gameObject, type, true);
    }

    public static void StopTweensByLabel(string label)
    {
        foreach (GameObject host in RegistryHosts())
            StopTweensByLabel(host, label);
    }

    public static void StopTweensByLabel(GameObject target, string label)
    {
        StopTweensByLabel(target, label, false);
    }

    public static void StopTweensByLabel(GameObject target, string label, bool withChildren)
    {
        foreach (TweenDriver tween in LiveTweensOn(target))
            if (tween.label == label)
                tween.Retire();
        if (withChildren && target)
            foreach (Transform child in target.transform)
                StopTweensByLabel(child.gameObject, label, true);
    }

    public static void PauseTweens()
    {
        PauseTweens("");
    }

    public static void PauseTweens(string type)
    {
        foreach (GameObject host in RegistryHosts())
            PauseTweens(host, type);
    }

    public static void PauseTweens(GameObject target)
    {
        PauseTweens(target, "", false);
    }

    public static void PauseTweens(GameObject target, bool withChildren)
    {
        PauseTweens(target, "", withChildren);
    }

    public static void PauseTweens(GameObject target, string type)
    {
        PauseTweens(target, type, false);
    }

    public static void PauseTweens(GameObject target, string type, bool withChildren)
    {
        foreach (TweenDriver tween in LiveTweensOn(target))
            if (tween.IsOfType(type))
                tween.Pause();
        if (withChildren && target)
            foreach (Transform child in target.transform)
                PauseTweens(child.gameObject, type, true);
    }

    public static void ResumeTweens()
    {
        ResumeTweens("");
    }

    public static void ResumeTweens(string type)
    {
        foreach (GameObject host in RegistryHosts())
            ResumeTweens(host, type);
    }

    public static void ResumeTweens(GameObject target)
    {
        ResumeTweens(target, "", false);
    }

    public static void ResumeTweens(GameObject target, bool withChildren)
    {
        ResumeTweens(target, "", withChildren);
    }

    public static void ResumeTweens(GameObject target, string type)
    {
        ResumeTweens(target, type, false);
    }

    public static void ResumeTweens(GameObject target, string type, bool withChildren)
    {
        foreach (TweenDriver tween in LiveTweensOn(target))
            if (tween.IsOfType(type))
                tween.enabled = true;
        if (withChildren && target)
            foreach (Transform child in target.transform)
                ResumeTweens(child.gameObject, type, true);
    }

    public static int CountTweens()
    {
        RegistryHosts();
        return tweens.Count;
    }

    public static int CountTweens(string type)
    {
        RegistryHosts();
        int count = 0;
        foreach (Hashtable table in tweens)
            if (TypeMatches(table["kind"] as string, table["mode"] as string, type))
                ++count;
        return count;
    }

    public static int CountTweens(GameObject target)
    {
        return CountTweens(target, "");
    }

    public static int CountTweens(GameObject target, string type)
    {
        int count = 0;
        foreach (TweenDriver tween in LiveTweensOn(target))
            if (tween.IsOfType(type))
                ++count;
        return count;
    }

    // Stops the clock: the component is disabled, and the part of a start delay already waited
    // is taken off it.
    void Pause()
    {
        if (startDelay > 0)
        {
            startDelay -= Time.time - delayStartedAt;
            StopCoroutine("DelayRoutine");
        }
        paused = true;
        enabled = false;
    }

    bool IsOfType(string type)
    {
        return TypeMatches(kind, mode, type);
    }

    // Kind and mode joined begin with the type, both lower-cased.
    static bool TypeMatches(string tweenKind, string tweenMode, string type)
    {
        string joined = ((tweenKind ?? "") + (tweenMode ?? "")).ToLower();
        return joined.StartsWith((type ?? "").ToLower(), StringComparison.Ordinal);
    }

    // The tween components on the object that are not retired; none for a missing object.
    static ArrayList LiveTweensOn(GameObject target)
    {
        ArrayList live = new ArrayList();
        if (!target)
            return live;
        foreach (Component component in target.GetComponentsOfType(typeof(TweenDriver)))
        {
            TweenDriver tween = (TweenDriver)component;
            if (!tween.retired)
                live.Add(tween);
        }
        return live;
    }

    // The host of every registry table in registry order (a host with several tweens once per
    // table); tables whose host is gone leave the registry.
    static ArrayList RegistryHosts()
    {
        ArrayList hosts = new ArrayList();
        for (int i = 0; i < tweens.Count;)
        {
            GameObject host = ((Hashtable)tweens[i])["host"] as GameObject;
            if (!host)
            {
                tweens.RemoveAt(i);
                continue;
            }
            hosts.Add(host);
            ++i;
        }
        return hosts;
    }
}
