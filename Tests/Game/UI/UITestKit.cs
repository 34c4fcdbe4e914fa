using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// What the UI tests share: the toolkit's behaviours made known to the host as scripts, items on
// box colliders seen by an orthographic UI camera, a log of the items' events, and frames of
// the real player loop with the host's input.
public static class UITestKit
{
    static readonly string[] kScripts = {
        "qirnUIItem", "qirnUICamera", "qirnUIPointerManager", "qirnUIClockSpriteAnimator", "qirnSpriteAnimator",
        "UITestMessageReceiver", "UITestControl",
    };

    // Also restarts the frame driver, which drops queued start-up calls: call it before making
    // the case's objects.
    public static void RegisterScripts()
    {
        BehaviourProbe.ResetFrames();
        foreach (string script in kScripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
    }

    public static T Add<T>(GameObject holder) where T : Component
    {
        return (T)holder.AddComponentOfType(typeof(T));
    }

    // An item on its own game object; flags are letters: a accepts child presses, h takes
    // hover, d disabled.
    public static qirnUIItem Item(string name, qirnUIItem parent, string flags)
    {
        GameObject holder = new GameObject(name);
        if (parent != null)
            holder.transform.parent = parent.transform;
        qirnUIItem item = Add<qirnUIItem>(holder);
        item.parentItem = parent;
        item.acceptChildPresses = flags.IndexOf('a') >= 0;
        item.takesHover = flags.IndexOf('h') >= 0;
        item.enabled = flags.IndexOf('d') < 0;
        return item;
    }

    public static void Destroy(IEnumerable<GameObject> objects)
    {
        foreach (GameObject target in objects)
            if (target != null)
                VortaEngine.Object.DestroyImmediateNoFlag(target);
    }

    public static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:"));
    }
}

// The plain events of watched items as "NAME GROUP" lines; the item events are checked to come
// with the raising item right after the plain one, and are otherwise not logged.
public sealed class UIEventLog
{
    readonly List<string> lines = new List<string>();

    public void Watch(qirnUIItem item)
    {
        string n = item.name;
        item.OnDown += () => lines.Add(n + " down");
        item.OnUp += () => lines.Add(n + " up");
        item.OnClick += () => lines.Add(n + " click");
        item.OnRelease += () => lines.Add(n + " release");
        item.OnHoverOver += () => lines.Add(n + " over");
        item.OnHoverOut += () => lines.Add(n + " out");
        item.OnDownWithItem += sender => Follows(item, sender, " down");
        item.OnUpWithItem += sender => Follows(item, sender, " up");
        item.OnClickWithItem += sender => Follows(item, sender, " click");
        item.OnReleaseWithItem += sender => Follows(item, sender, " release");
        item.OnHoverOverWithItem += sender => Follows(item, sender, " over");
        item.OnHoverOutWithItem += sender => Follows(item, sender, " out");
    }

    void Follows(qirnUIItem item, qirnUIItem sender, string group)
    {
        string expected = item.name + group;
        if (sender != item || lines.Count == 0 || lines[lines.Count - 1] != expected)
            lines.Add("item event" + group + " of " + item.name + " out of place");
    }

    public void Add(string line)
    {
        lines.Add(line);
    }

    public string Take()
    {
        string text = string.Join(", ", lines.ToArray());
        lines.Clear();
        return text;
    }
}

// Receives the items' named messages and logs them.
public class UITestMessageReceiver : MonoBehaviour
{
    public static readonly List<string> received = new List<string>();

    void Pressed(object argument) { Log("Pressed", argument); }
    void Lifted(object argument) { Log("Lifted", argument); }
    void Clicked(object argument) { Log("Clicked", argument); }
    void Released(object argument) { Log("Released", argument); }

    static void Log(string what, object argument)
    {
        VortaEngine.Object source = argument as VortaEngine.Object;
        received.Add(what + "(" + (source != null ? source.name : "?") + ")");
    }
}

// The smallest control: the base's own operations.
public class UITestControl : qirnUIControlBase
{
}
