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

    // A screen pixel (origin at the lower left) as a point of the touch replay (origin at the
    // top left, half the screen's pixels).
    public static string ReplayPoint(float x, float y)
    {
        return (x / 2).ToString(System.Globalization.CultureInfo.InvariantCulture) + " " +
               ((320 - y) / 2).ToString(System.Globalization.CultureInfo.InvariantCulture);
    }

    // Plays finger 0 through the touch replay, one frame of the player loop a line: "PHASE X Y"
    // with X and Y turned into a replay point by replayPoint, or "" for a frame without an event.
    // The hooks (either may be null) run before and after each frame.
    public static void PlayFinger(string[] frames, Func<float, float, string> replayPoint, Action<int> beforeFrame,
                                  Action<int> afterFrame)
    {
        var replay = new System.Text.StringBuilder();
        for (int f = 0; f < frames.Length; ++f)
            if (!string.IsNullOrEmpty(frames[f]))
            {
                string[] w = frames[f].Split(' ');
                float x = float.Parse(w[1], System.Globalization.CultureInfo.InvariantCulture);
                float y = float.Parse(w[2], System.Globalization.CultureInfo.InvariantCulture);
                replay.Append(f + " 0 " + w[0] + " " + replayPoint(x, y) + "\n");
            }
        InputProbe.Install();
        try
        {
            Assert.AreEqual("", InputProbe.PlayTouches(replay.ToString()), "replay accepted");
            InputProbe.SetMousePosition(0, 0);
            InputProbe.SetKey(323, false);
            for (int f = 0; f < frames.Length; ++f)
            {
                if (beforeFrame != null)
                    beforeFrame(f);
                InputProbe.Frame();
                BehaviourProbe.RunFrames(1);
                if (afterFrame != null)
                    afterFrame(f);
            }
        }
        finally
        {
            InputProbe.Uninstall();
        }
    }

    // How many of the handlers on the named field-like event of owner belong to target: a
    // behaviour that joins an event twice, or leaves it too early, shows here.
    public static int HandlersOf(object owner, string eventName, object target)
    {
        System.Reflection.FieldInfo field = owner.GetType().GetField(eventName, System.Reflection.BindingFlags.NonPublic |
                                                                     System.Reflection.BindingFlags.Instance);
        Delegate list = field.GetValue(owner) as Delegate;
        return list == null ? 0 : Array.FindAll(list.GetInvocationList(), d => d.Target == target).Length;
    }

    public static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:"));
    }

    // Runs body with the game paused (time scale 0) and the UI clock reading a real-time source
    // that only body advances: each call of the action it gets adds 1/60 s.
    public static void WithPausedUIClock(Action<Action> body)
    {
        float scaleBefore = Time.timeScale;
        double now = 100;
        qirnUIClock.realTimeSource = () => now;
        qirnUIClock.Reset();
        try
        {
            Time.timeScale = 0;
            body(() => now += 1.0 / 60);
        }
        finally
        {
            qirnUIClock.realTimeSource = null;
            Time.timeScale = scaleBefore;
        }
    }
}

// What the sample tests share: the sprite toolkit's and the samples' scripts made known to the
// host, a fresh frame driver, and the objects a case makes, destroyed after it.
public static class SampleTestKit
{
    static readonly List<GameObject> made = new List<GameObject>();

    public static void Run(string[] scripts, Action test)
    {
        SpriteTestKit.RegisterScripts();
        foreach (string script in scripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        BehaviourProbe.ResetFrames();
        try
        {
            test();
        }
        finally
        {
            UITestKit.Destroy(made);
            made.Clear();
        }
    }

    public static GameObject Make(string name)
    {
        GameObject holder = new GameObject(name);
        made.Add(holder);
        return holder;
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
