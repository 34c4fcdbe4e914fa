using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// What the widget tests share: a UI item with a widget on one game object (configured while the
// object is inactive, so that the widget's first enable already sees its item), state objects
// that log when they are switched, a receiver of named messages, and a log all of them write to.
public static class WidgetTestKit
{
    static readonly string[] kScripts = {
        "qirnUIItem", "qirnUIPointerManager", "qirnUIToggleButton", "qirnUIToggleButtonExtra", "qirnUIToggleButtonGroup",
        "qirnUIHoverItem", "qirnUIMultiStateToggleButton", "qirnUIPressScaler", "qirnUIPressVisual",
        "qirnUIUpDownHoverButton", "qirnUIItemSounds", "qirnUISoundPlayer", "WidgetTestReceiver", "WidgetTestSwitchLog",
    };

    public static readonly List<string> log = new List<string>();
    static readonly List<GameObject> made = new List<GameObject>();

    public static void RegisterScripts()
    {
        foreach (string script in kScripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
    }

    // Runs a case and destroys every object it made through the kit.
    public static void Run(Action test)
    {
        RegisterScripts();
        BehaviourProbe.ResetFrames();
        log.Clear();
        try
        {
            test();
        }
        finally
        {
            foreach (GameObject target in made)
                if (target != null)
                    VortaEngine.Object.DestroyImmediate(target, true);
            made.Clear();
            log.Clear();
        }
    }

    public static GameObject Make(string name)
    {
        GameObject holder = new GameObject(name);
        made.Add(holder);
        return holder;
    }

    // An item and a widget of kind T on a new object; configure runs before the first enable,
    // and one frame runs the start-up steps.
    public static T Widget<T>(string name, Action<T> configure) where T : qirnUIControlBase
    {
        GameObject holder = Make(name);
        holder.SetActive(false);
        qirnUIItem item = (qirnUIItem)holder.AddComponentOfType(typeof(qirnUIItem));
        T widget = (T)holder.AddComponentOfType(typeof(T));
        widget.item = item;
        if (configure != null)
            configure(widget);
        holder.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return widget;
    }

    // A state object that logs "NAME on" and "NAME off" when it becomes active or inactive in
    // the hierarchy.
    public static GameObject Look(string name)
    {
        GameObject look = Make(name);
        look.AddComponentOfType(typeof(WidgetTestSwitchLog));
        return look;
    }

    // A receiver on its own object that logs "message NAME(ARGUMENT)".
    public static GameObject Receiver()
    {
        GameObject target = Make("Receiver");
        target.AddComponentOfType(typeof(WidgetTestReceiver));
        return target;
    }

    public static string Take()
    {
        string text = string.Join(", ", log.ToArray());
        log.Clear();
        return text;
    }

    public static qirnUITouch TouchAt(float x, float y)
    {
        return new qirnUITouch(TouchPhase.Began, 0, new Vector2(x, y), Vector2.zero, 0);
    }

    // A tap as the pointer manager makes it: the press, then the release.
    public static void Tap(qirnUIItem item)
    {
        item.Press(TouchAt(0, 0));
        item.Release();
    }
}

public class WidgetTestSwitchLog : MonoBehaviour
{
    void OnEnable() { WidgetTestKit.log.Add(name + " on"); }
    void OnDisable() { WidgetTestKit.log.Add(name + " off"); }
}

public class WidgetTestReceiver : MonoBehaviour
{
    void Toggled(object argument) { Log("Toggled", argument); }
    void Selected(object argument) { Log("Selected", argument); }
    void HoverChanged(object argument) { Log("HoverChanged", argument); }
    void StateChanged(object argument) { Log("StateChanged", argument); }
    void OverChanged(object argument) { Log("OverChanged", argument); }
    void Clicked() { WidgetTestKit.log.Add("message Clicked"); }

    static void Log(string what, object argument)
    {
        VortaEngine.Object source = argument as VortaEngine.Object;
        WidgetTestKit.log.Add("message " + what + "(" + (source != null ? source.name : "?") + ")");
    }
}
