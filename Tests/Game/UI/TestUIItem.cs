using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The item's state machine driven by direct calls, as the pointer manager makes them.
public static class TestUIItem
{
    // Items: "NAME[:PARENT][+FLAGS]" separated by spaces, parents first (flags as in
    // UITestKit.Item). Calls, separated by "; ":
    //   press X F       Press with a touch of finger F (the result is logged as =true / =false)
    //   record X F      RecordTouch with finger F
    //   release X | exit X Y | cancel X | full X (RaiseFullClick)
    //   over X Y        HoverOver with Y as the previous item (- for none; result logged)
    //   out X Y         HoverOut with Y as the new item (- for none)
    //   state X         logs "X pressed/idle hovered/- finger F" (F of lastTouch)
    static readonly string[][] kCases = {
        new[] { "a second press is refused and changes nothing", "P C:P+a",
                "press C 1; press C 2; state C; state P",
                "C down, =true, =false, C pressed - finger 1, P idle - finger 1" },
        new[] { "a disabled item records the press and passes it on", "P+a C:P+d",
                "press C 4; state C; state P",
                "P down, =true, C idle - finger 4, P pressed - finger 4" },
        new[] { "a parent taking child presses is pressed and released after the child", "P+a C:P",
                "press C 1; release C",
                "C down, P down, =true, C up, C click, C release, P up, P click, P release" },
        new[] { "a parent not taking child presses gets every release and touch update", "P C:P",
                "press C 1; record C 7; state P; release C; press C 2; release C",
                "C down, =true, P idle - finger 7, C up, C click, C release, P release, C down, =true, C up, C click, C release, P release" },
        new[] { "a pressed parent stops the chain", "G+a P:G+a C:P",
                "press P 1; press C 2; state G",
                "P down, G down, =true, C down, =true, G pressed - finger 1" },
        new[] { "moving onto a child ends nothing; the lift clicks the parent", "P C:P",
                "press P 1; exit P C; release P",
                "P down, =true, P up, P click, P release" },
        new[] { "moving onto an unrelated item ends each pressed item with up only", "P+a C:P U",
                "press C 1; exit C U; state C; state P; release C",
                "C down, P down, =true, C up, P up, C idle - finger 1, P idle - finger 1, C release, P release" },
        new[] { "leaving for the pressed item itself does nothing", "A",
                "press A 1; exit A A; state A",
                "A down, =true, A pressed - finger 1" },
        new[] { "leaving for nothing passes the leave up the whole chain", "G+a P:G C:P+a",
                "press C 1; exit C -; state G",
                "C down, G down, =true, C up, G up, G idle - finger 1" },
        new[] { "cancel ends a press with up only, once", "A",
                "press A 1; cancel A; cancel A; release A",
                "A down, =true, A up, A release" },
        new[] { "hovering from a parent onto its child", "P+h C:P+h",
                "over P -; over C P; state P",
                "P over, =false, C over, =true, P idle hovered finger 0" },
        new[] { "hovering from the child back onto the parent", "P+h C:P+h",
                "over P -; over C P; over P C; out C P; state P",
                "P over, =false, C over, =true, =false, C out, P idle hovered finger 0" },
        new[] { "hovering from the child into empty space", "P+h C:P+h",
                "over C -; out C -; state P",
                "C over, P over, =false, C out, P out, P idle - finger 0" },
        new[] { "hover is not passed to a parent without the flag", "P C:P+h",
                "over C -; out C -",
                "C over, =false, C out" },
        new[] { "repeated hover calls raise nothing", "A+h",
                "over A -; over A A; out A -; out A -",
                "A over, =false, =true, A out" },
        new[] { "a full click on a pressed item raises all four groups and keeps the press", "P+a C:P",
                "press C 1; full C; state C",
                "C down, P down, =true, C down, C up, C click, C release, C pressed - finger 1" },
    };

    static void Run(string items, string calls, UIEventLog log, Dictionary<string, qirnUIItem> byName)
    {
        foreach (string entry in items.Split(' '))
        {
            string name = entry, parent = null, flags = "";
            int plus = name.IndexOf('+');
            if (plus >= 0)
            {
                flags = name.Substring(plus + 1);
                name = name.Substring(0, plus);
            }
            int colon = name.IndexOf(':');
            if (colon >= 0)
            {
                parent = name.Substring(colon + 1);
                name = name.Substring(0, colon);
            }
            qirnUIItem item = UITestKit.Item(name, parent == null ? null : byName[parent], flags);
            byName[name] = item;
            log.Watch(item);
        }
        Func<string, qirnUIItem> at = n => n == "-" ? null : byName[n];
        foreach (string call in calls.Split(new[] { "; " }, StringSplitOptions.None))
        {
            string[] w = call.Split(' ');
            qirnUIItem x = byName[w[1]];
            switch (w[0])
            {
            case "press": log.Add("=" + x.Press(Touch(int.Parse(w[2]))).ToString().ToLower()); break;
            case "record": x.RecordTouch(Touch(int.Parse(w[2]))); break;
            case "release": x.Release(); break;
            case "exit": x.ExitPress(at(w[2])); break;
            case "cancel": x.CancelPress(); break;
            case "full": x.RaiseFullClick(); break;
            case "over": log.Add("=" + x.HoverOver(at(w[2])).ToString().ToLower()); break;
            case "out": x.HoverOut(at(w[2])); break;
            case "state":
                log.Add(x.name + (x.PressActive ? " pressed " : " idle ") + (x.hovered ? "hovered" : "-") + " finger " +
                        x.LastTouch.fingerId);
                break;
            default: throw new ArgumentException("unknown call " + call);
            }
        }
    }

    static qirnUITouch Touch(int finger)
    {
        return new qirnUITouch(TouchPhase.Began, finger, new Vector2(finger, 0), Vector2.zero, 0);
    }

    public static void CallsGiveTheEventOrdersOfTheStateMachine()
    {
        UITestKit.RegisterScripts();
        foreach (string[] c in kCases)
        {
            var byName = new Dictionary<string, qirnUIItem>();
            UIEventLog log = new UIEventLog();
            try
            {
                Run(c[1], c[2], log, byName);
                Assert.AreEqual(c[3], log.Take(), c[0]);
            }
            finally
            {
                var objects = new List<GameObject>();
                foreach (qirnUIItem item in byName.Values)
                    objects.Add(item.gameObject);
                UITestKit.Destroy(objects);
            }
        }
    }

    // Each group: the plain event, the item event, then the named message to the target.
    public static void GroupsRaiseThePlainEventTheItemEventThenTheMessage()
    {
        UITestKit.RegisterScripts();
        GameObject target = new GameObject("Target");
        UITestKit.Add<UITestMessageReceiver>(target);
        qirnUIItem item = UITestKit.Item("Button", null, "");
        var order = new List<string>();
        UITestMessageReceiver.received.Clear();
        try
        {
            item.messageTarget = target;
            item.downMessage = "Pressed";
            item.upMessage = "Lifted";
            item.clickMessage = "Clicked";
            item.releaseMessage = "Released";
            item.OnDown += () => order.Add("down");
            item.OnDownWithItem += sender => order.Add("down with " + sender.name + " then " + UITestMessageReceiver.received.Count);
            item.OnClick += () => order.Add("click after " + UITestMessageReceiver.received.Count);
            item.Press(Touch(1));
            item.Release();
            Assert.AreEqual("down, down with Button then 0, click after 2", string.Join(", ", order.ToArray()), "events before messages");
            Assert.AreEqual("Pressed(Button), Lifted(Button), Clicked(Button), Released(Button)",
                            string.Join(", ", UITestMessageReceiver.received.ToArray()), "messages");

            // Handlers run in the order added; one added twice runs twice; removal takes one.
            order.Clear();
            Action first = () => order.Add("first");
            item.OnUp += first;
            item.OnUp += () => order.Add("second");
            item.OnUp += first;
            item.OnUp -= first;
            UITestMessageReceiver.received.Clear();
            item.RaiseFullClick();
            Assert.AreEqual("down, down with Button then 0, first, second, click after 2", string.Join(", ", order.ToArray()),
                            "handler order");

            // Empty and null names, and a destroyed target, send nothing.
            UITestMessageReceiver.received.Clear();
            item.downMessage = "";
            item.upMessage = null;
            item.Press(Touch(2));
            item.CancelPress();
            VortaEngine.Object.DestroyImmediateNoFlag(target);
            List<string> errors = UITestKit.Errors(() => item.RaiseFullClick());
            Assert.AreEqual(0, errors.Count, "nothing reported: " + string.Join(" | ", errors.ToArray()));
            Assert.AreEqual("", string.Join(", ", UITestMessageReceiver.received.ToArray()), "no messages");
        }
        finally
        {
            UITestKit.Destroy(new[] { target, item.gameObject });
        }
    }

    // FindEnclosingItem skips the item's own game object and plain objects between; the
    // automatic lookup runs at creation and again before the first frame.
    public static void ParentsAreFoundInTheTransformHierarchy()
    {
        UITestKit.RegisterScripts();
        GameObject top = new GameObject("Top");
        GameObject middle = new GameObject("Middle");
        GameObject leaf = new GameObject("Leaf");
        GameObject alone = new GameObject("Alone");
        try
        {
            qirnUIItem topItem = UITestKit.Add<qirnUIItem>(top);
            middle.transform.parent = top.transform;
            leaf.transform.parent = middle.transform;
            qirnUIItem leafItem = UITestKit.Add<qirnUIItem>(leaf);
            Assert.IsTrue(qirnUIItem.FindEnclosingItem(leafItem) == topItem, "the item above the plain object");
            Assert.IsTrue(qirnUIItem.FindEnclosingItem(topItem) == null, "the own object is not looked at");
            leafItem.RefreshParentItem();
            Assert.IsTrue(leafItem.ParentItem == topItem, "refreshed");
            leafItem.DetachFromParent();
            Assert.IsTrue(leafItem.ParentItem == null, "detached");
            leafItem.autoFindParent = true;

            // Set up while inactive, as scene data would: the lookup at creation replaces the
            // stored reference, also by none.
            alone.SetActive(false);
            qirnUIItem aloneItem = UITestKit.Add<qirnUIItem>(alone);
            aloneItem.ParentItem = topItem;
            aloneItem.AutoFindParent = true;
            alone.SetActive(true);
            Assert.IsTrue(aloneItem.ParentItem == null, "nothing above: the parent becomes none");
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(aloneItem.ParentItem == null, "still none after the first frame");
            Assert.IsTrue(leafItem.ParentItem == topItem, "the second step finds the parent the first did not look for");
            aloneItem.Press(Touch(1));
            Assert.IsTrue(aloneItem.PressActive, "an item without a parent works on its own");
        }
        finally
        {
            UITestKit.Destroy(new[] { top, alone, qirnUIPointerManager.ExistingInstance == null ? null : qirnUIPointerManager.ExistingInstance.gameObject });
        }
    }

    public static void ControlBaseForwardsToItsItem()
    {
        UITestKit.RegisterScripts();
        GameObject holder = new GameObject("Control");
        GameObject target = new GameObject("Target");
        GameObject state = new GameObject("State");
        UITestKit.Add<UITestMessageReceiver>(target);
        UITestMessageReceiver.received.Clear();
        try
        {
            UITestControl control = UITestKit.Add<UITestControl>(holder);
            control.MessageTarget = target;
            Assert.IsTrue(control.MessageTarget == null, "no item, no target");
            control.SendNamedMessage("Pressed", control);
            Assert.AreEqual(0, UITestMessageReceiver.received.Count, "nothing sent without an item");

            qirnUIItem item = UITestKit.Add<qirnUIItem>(holder);
            control.item = item;
            control.MessageTarget = target;
            Assert.IsTrue(item.messageTarget == target, "the item's target is the control's");
            control.SendNamedMessage("", control);
            control.SendNamedMessage("Clicked", control);
            item.clickMessage = "Clicked";
            item.RaiseFullClick();
            Assert.AreEqual("Clicked(Control), Clicked(Control)", string.Join(", ", UITestMessageReceiver.received.ToArray()),
                            "the control's and the item's messages go to one target");

            qirnUIControlBase.SetObjectActiveIfAny(null, false);
            qirnUIControlBase.SetObjectActiveIfAny(state, false);
            Assert.IsFalse(state.activeSelf, "hidden");
            qirnUIControlBase.SetObjectActive(state, true);
            Assert.IsTrue(state.activeSelf, "shown");
        }
        finally
        {
            UITestKit.Destroy(new[] { holder, target, state });
        }
    }
}
