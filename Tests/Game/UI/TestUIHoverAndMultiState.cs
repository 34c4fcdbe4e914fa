using System;
using VortaEngine;
using VortaEngineTests;

// The hover item and the multi-state toggle button, driven through their items.
public static class TestUIHoverAndMultiState
{
    static qirnUIHoverItem Hover(GameObject target, bool withObjects)
    {
        return WidgetTestKit.Widget<qirnUIHoverItem>("Hover", h =>
        {
            if (withObjects)
            {
                h.idleObject = WidgetTestKit.Look("Idle");
                h.hoverObject = WidgetTestKit.Look("Lit");
            }
            h.hoverMessage = "HoverChanged";
            h.MessageTarget = target;
            h.OnHoverChanged += item => WidgetTestKit.log.Add("changed " + (item.IsHovered ? "hovered" : "idle"));
        });
    }

    public static void HoverShowsTheHoverObjectThenHidesTheIdleOneThenReports()
    {
        WidgetTestKit.Run(() =>
        {
            GameObject target = WidgetTestKit.Receiver();
            qirnUIHoverItem hover = Hover(target, true);
            Assert.IsTrue(hover.idleObject.activeSelf && !hover.hoverObject.activeSelf, "start-up shows the idle object");
            WidgetTestKit.Take();
            var steps = new[] {
                new { what = "hover over", step = (Action)(() => hover.item.HoverOver(null)),
                      log = "Lit on, Idle off, changed hovered, message HoverChanged(Hover)" },
                new { what = "hover over again", step = (Action)(() => hover.item.HoverOver(null)), log = "" },
                new { what = "hovered by code", step = (Action)(() => hover.IsHovered = true), log = "" },
                new { what = "hover out", step = (Action)(() => hover.item.HoverOut(null)),
                      log = "Lit off, Idle on, changed idle, message HoverChanged(Hover)" },
                new { what = "idle by code", step = (Action)(() => hover.IsHovered = false), log = "" },
                new { what = "hovered by code", step = (Action)(() => hover.IsHovered = true),
                      log = "Lit on, Idle off, changed hovered, message HoverChanged(Hover)" },
            };
            foreach (var s in steps)
            {
                s.step();
                Assert.AreEqual(s.log, WidgetTestKit.Take(), s.what);
            }
        });
    }

    public static void AHoverItemWithoutObjectsOrTargetStillReports()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIHoverItem hover = Hover(null, false);
            WidgetTestKit.Take();
            hover.item.HoverOver(null);
            Assert.AreEqual("changed hovered", WidgetTestKit.Take(), "the event only");
            hover.enabled = false;
            hover.item.HoverOut(null);
            Assert.IsTrue(hover.IsHovered && WidgetTestKit.Take() == "", "disabled, it no longer follows its item");
        });
    }

    static qirnUIMultiStateToggleButton States(GameObject target, bool advanceOnDown, params GameObject[] states)
    {
        return WidgetTestKit.Widget<qirnUIMultiStateToggleButton>("Cycle", b =>
        {
            b.stateObjects = states;
            b.advanceOnDown = advanceOnDown;
            b.stateMessage = "StateChanged";
            b.MessageTarget = target;
            b.OnStateChanged += button => WidgetTestKit.log.Add("state " + button.StateIndex);
        });
    }

    static string Active(GameObject[] states)
    {
        string text = "";
        foreach (GameObject state in states)
            text += state == null ? "-" : state.activeSelf ? "1" : "0";
        return text;
    }

    public static void ClicksCycleThroughTheStatesAndWrap()
    {
        WidgetTestKit.Run(() =>
        {
            GameObject target = WidgetTestKit.Receiver();
            GameObject[] states = { WidgetTestKit.Make("S0"), WidgetTestKit.Make("S1"), WidgetTestKit.Make("S2") };
            qirnUIMultiStateToggleButton button = States(target, false, states);
            Assert.AreEqual("100", Active(states), "start-up shows state 0");
            WidgetTestKit.Take();
            string[] expected = { "010", "001", "100", "010" };
            for (int click = 0; click < 4; ++click)
            {
                button.item.Press(WidgetTestKit.TouchAt(0, 0));
                Assert.AreEqual("", WidgetTestKit.Take(), "a press does not advance");
                button.item.Release();
                int index = (click + 1) % 3;
                Assert.AreEqual("state " + index + ", message StateChanged(Cycle)", WidgetTestKit.Take(), "click " + click);
                Assert.AreEqual(expected[click], Active(states), "click " + click + ": only the current state's object");
            }
        });
    }

    public static void WithAdvanceOnDownThePressAdvancesAndTheClickDoesNot()
    {
        WidgetTestKit.Run(() =>
        {
            GameObject[] states = { WidgetTestKit.Make("S0"), null, WidgetTestKit.Make("S2") };
            qirnUIMultiStateToggleButton button = States(null, true, states);
            WidgetTestKit.Take();
            button.item.Press(WidgetTestKit.TouchAt(0, 0));
            Assert.AreEqual("state 1", WidgetTestKit.Take(), "the press advances");
            Assert.AreEqual("0-0", Active(states), "a missing entry is skipped");
            button.item.Release();
            Assert.AreEqual("", WidgetTestKit.Take(), "the click that follows does not");
        });
    }

    public static void StateIndicesOutsideTheStatesAreLimited()
    {
        WidgetTestKit.Run(() =>
        {
            GameObject[] states = { WidgetTestKit.Make("S0"), WidgetTestKit.Make("S1"), WidgetTestKit.Make("S2") };
            qirnUIMultiStateToggleButton button = States(null, false, states);
            var cases = new[] {
                new { given = 2, stored = 2, active = "001", log = "state 2" },
                new { given = -3, stored = 0, active = "100", log = "state 0" },
                new { given = -1, stored = 0, active = "100", log = "" },
                // Past the last state: the count itself, which matches no object.
                new { given = 7, stored = 3, active = "000", log = "state 3" },
                new { given = 3, stored = 3, active = "000", log = "" },
            };
            WidgetTestKit.Take();
            foreach (var c in cases)
            {
                button.StateIndex = c.given;
                Assert.AreEqual(c.stored, button.StateIndex, c.given + ": stored");
                Assert.AreEqual(c.active, Active(states), c.given + ": objects");
                Assert.AreEqual(c.log, WidgetTestKit.Take(), c.given + ": reported");
            }
            button.Advance();
            Assert.AreEqual(0, button.StateIndex, "advancing from there wraps to the first state");
        });
    }

    public static void NoStatesLeaveTheIndexAtZero()
    {
        WidgetTestKit.Run(() =>
        {
            foreach (GameObject[] states in new[] { new GameObject[0], null })
            {
                qirnUIMultiStateToggleButton button = States(null, false, states);
                WidgetTestKit.Take();
                button.Advance();
                button.StateIndex = 4;
                WidgetTestKit.Tap(button.item);
                Assert.AreEqual(0, button.StateIndex, "the index stays 0");
                Assert.AreEqual("", WidgetTestKit.Take(), "and nothing is reported");
            }
        });
    }

    // The button reads activeInHierarchy: a state object under an inactive parent is never
    // active in the hierarchy, so it is switched on each time its state is current and left as
    // it is when not.
    public static void StateObjectsUnderAnInactiveParentAreSwitchedOnWhenCurrentAndLeftOtherwise()
    {
        WidgetTestKit.Run(() =>
        {
            GameObject parent = WidgetTestKit.Make("Hidden");
            GameObject under = WidgetTestKit.Make("Under");
            under.transform.parent = parent.transform;
            parent.SetActive(false);
            GameObject[] states = { WidgetTestKit.Make("S0"), under };
            qirnUIMultiStateToggleButton button = States(null, false, states);
            Assert.IsTrue(under.activeSelf, "not current: left on");
            under.SetActive(false);
            button.StateIndex = 1;
            Assert.IsTrue(under.activeSelf, "current: switched on though its parent hides it");
            Assert.IsFalse(states[0].activeSelf, "the other state goes off");
            button.StateIndex = 0;
            Assert.IsTrue(under.activeSelf && states[0].activeSelf, "not current again: left on");
            under.SetActive(false);
            button.ApplyState();
            Assert.IsFalse(under.activeSelf, "and left off");
        });
    }
}
