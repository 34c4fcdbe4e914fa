using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // A GUI behaviour that marks each event it gets (layout aside) as "label:type", after setting
    // its depth; it may use mouse-downs, throw, open a group first, or destroy another behaviour.
    public class GUIMarker : MonoBehaviour
    {
        public string label = "m";
        public int guiDepth = 1;
        public bool setDepth;
        public bool useMouseDown;
        public bool throwInGroup;
        public int throwKind;
        public MonoBehaviour destroyOnInput;
        public EventType destroyOn = EventType.MouseDown;
        public bool markLayout;
        public bool takeFocusableIDs;
        public Vector2 lastMouse;

        void OnGUI()
        {
            if (setDepth)
                GUI.depth = guiDepth;
            Event e = Event.current;
            if (takeFocusableIDs)
            {
                GUIUtility.GetControlID(1, FocusType.KeyboardInput);
                GUIUtility.GetControlID(2, FocusType.KeyboardInput);
            }
            if (e.type == EventType.Layout && markLayout)
                GUIProbe.Mark(label + ":Layout");
            if (destroyOnInput != null && e.type == destroyOn)
            {
                BehaviourProbe.DestroyGameObject(destroyOnInput);
                destroyOnInput = null;
            }
            if (e.type == EventType.Layout)
                return;
            GUIProbe.Mark(label + ":" + e.type);
            lastMouse = e.mousePosition;
            if (throwInGroup)
            {
                GUIClip.PushClip(new Rect(10, 10, 50, 50), Vector2.zero, Vector2.zero, false);
                if (throwKind == 1)
                    GUIUtility.ExitGUIPass();
                if (throwKind == 2)
                    throw new InvalidOperationException("wrapped", new GUIPassExitException());
                if (throwKind == 3)
                    throw new InvalidOperationException("outer", new Exception("middle", new GUIPassExitException()));
                throw new InvalidOperationException("thrown by the GUI method");
            }
            if (useMouseDown && e.type == EventType.MouseDown)
                e.Use();
        }
    }

    public static class TestGUIDispatch
    {
        private static GUIMarker AddMarker(string label, bool useGUILayout)
        {
            GUIMarker marker = BehaviourProbe.Add<GUIMarker>();
            marker.label = label;
            marker.useGUILayout = useGUILayout;
            return marker;
        }

        private static void Run(Action body, params MonoBehaviour[] unused)
        {
            GUIProbe.Install();
            try
            {
                body();
            }
            finally
            {
                GUIProbe.SetCursorLocked(false);
                GUIProbe.Uninstall();
            }
        }

        private static void Cleanup(params MonoBehaviour[] behaviours)
        {
            foreach (MonoBehaviour b in behaviours)
                if (b != null)
                    BehaviourProbe.DestroyGameObject(b);
        }

        public static void WithNoBehaviourNothingIsUsedAndAMouseMoveWaitsForTheRepaint()
        {
            Run(() =>
            {
                GUIProbe.QueueMouse(EventType.MouseDown, 5, 5);
                Assert.IsFalse(GUIProbe.ProcessEvents(), "mouse used without behaviours");
                GUIProbe.QueueMouse(EventType.MouseMove, 70, 80);
                Assert.AreEqual(0, GUIProbe.QueuedEvents(), "a mouse move is not queued");
                GUIMarker marker = AddMarker("a", true);
                try
                {
                    Assert.IsFalse(GUIProbe.ProcessEvents(), "mouse used after a move");
                    Assert.AreEqual("", GUIProbe.TakeLog(), "a move is never dispatched");
                    GUIProbe.Repaint();
                    Assert.AreEqual("a:Repaint,windows,", GUIProbe.TakeLog(), "repaint");
                    Assert.AreEqual(new Vector2(70, 80), marker.lastMouse, "the repaint carries the move");
                }
                finally
                {
                    Cleanup(marker);
                }
            });
        }

        public static void DepthsOrderInputFrontToBackAndRepaintBackToFrontAroundTheWindows()
        {
            Run(() =>
            {
                GUIMarker back = AddMarker("d5", true);
                back.setDepth = true;
                back.guiDepth = 5;
                GUIMarker front = AddMarker("d0", true);
                front.setDepth = true;
                front.guiDepth = 0;
                GUIMarker plain = AddMarker("free", false);
                try
                {
                    GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual("free:MouseDown,d0:MouseDown,windows,d5:MouseDown,", GUIProbe.TakeLog(), "input");
                    GUIProbe.Repaint();
                    Assert.AreEqual("free:Repaint,d5:Repaint,windows,d0:Repaint,", GUIProbe.TakeLog(), "repaint");
                    // A used event stops the walk: the windows and depth 5 see nothing.
                    front.useMouseDown = true;
                    GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                    Assert.IsTrue(GUIProbe.ProcessEvents(), "a used mouse-down uses the mouse");
                    Assert.AreEqual("free:MouseDown,d0:MouseDown,", GUIProbe.TakeLog(), "used at depth 0");
                }
                finally
                {
                    Cleanup(back, front, plain);
                }
            });
        }

        public static void TheDefaultDepthIsOneSoWindowsComeFirstOnInputAndLastOnRepaint()
        {
            Run(() =>
            {
                GUIMarker first = AddMarker("a", true);
                GUIMarker second = AddMarker("b", true);
                GUIMarker plain = AddMarker("free", false);
                plain.useMouseDown = true;
                try
                {
                    GUIProbe.QueueMouse(EventType.MouseUp, 1, 1);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual("free:MouseUp,windows,a:MouseUp,b:MouseUp,", GUIProbe.TakeLog(), "input");
                    GUIProbe.Repaint();
                    Assert.AreEqual("free:Repaint,b:Repaint,a:Repaint,windows,", GUIProbe.TakeLog(), "repaint");
                    // A behaviour without layout that uses the event stops everything after it.
                    GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual("free:MouseDown,", GUIProbe.TakeLog(), "used first");
                }
                finally
                {
                    Cleanup(first, second, plain);
                }
            });
        }

        public static void TabMovesFocusOnlyWhenUnusedAndAnUnusedMouseDownClearsIt()
        {
            Run(() =>
            {
                GUIMarker marker = AddMarker("a", true);
                marker.takeFocusableIDs = true;
                try
                {
                    GUIProbe.QueueKey('\t', EventModifiers.None);
                    GUIProbe.ProcessEvents();
                    GUIProbe.QueueKey('\t', EventModifiers.None);
                    GUIProbe.ProcessEvents();
                    int second = GUIProbe.ProbeKeyboardControl();
                    GUIProbe.QueueKey('\t', EventModifiers.Shift);
                    GUIProbe.ProcessEvents();
                    int first = GUIProbe.ProbeKeyboardControl();
                    Assert.AreEqual(first + 1, second, "Tab, Tab, Shift+Tab walk the two controls");
                    // Back-tab (25) moves backwards too; from the first it wraps to the last.
                    GUIProbe.QueueKey((char)25, EventModifiers.Shift);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual(second, GUIProbe.ProbeKeyboardControl(), "wrapped backwards");
                    // Used by a control: nothing moves.
                    GUIMarker user = AddMarker("user", false);
                    user.useMouseDown = true;
                    try
                    {
                        GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                        GUIProbe.ProcessEvents();
                        Assert.AreEqual(second, GUIProbe.ProbeKeyboardControl(), "a used mouse-down keeps focus");
                    }
                    finally
                    {
                        Cleanup(user);
                    }
                    GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual(0, GUIProbe.ProbeKeyboardControl(), "an unused mouse-down clears focus");
                }
                finally
                {
                    Cleanup(marker);
                }
            });
        }

        public static void TabUsedByAControlMovesNothing()
        {
            Run(() =>
            {
                GUIMarker marker = AddMarker("a", true);
                marker.takeFocusableIDs = true;
                GUITabUser user = BehaviourProbe.Add<GUITabUser>();
                try
                {
                    GUIProbe.QueueKey('\t', EventModifiers.Shift);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual(0, GUIProbe.ProbeKeyboardControl(), "no focus change");
                }
                finally
                {
                    Cleanup(marker, user);
                }
            });
        }

        public static void ALockedCursorPutsTheMouseFarAwayAndOddButtonsLeaveTheHeldSet()
        {
            Run(() =>
            {
                GUIMarker marker = AddMarker("a", true);
                try
                {
                    GUIProbe.SetCursorLocked(true);
                    GUIProbe.QueueMouse(EventType.MouseDown, 30, 40);
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual(new Vector2(-10000, -10000), marker.lastMouse, "locked cursor");
                    GUIProbe.SetCursorLocked(false);
                    int[] buttons = { 0, 3, 31, 32, 40, -1 };
                    int[] held = { 1, 9, 9 | (1 << 31), 9 | (1 << 31), 9 | (1 << 31), 9 | (1 << 31) };
                    for (int i = 0; i < buttons.Length; i++)
                    {
                        GUIProbe.QueueEvent((int)EventType.MouseDown, 0, 0, buttons[i], 0, 0);
                        Assert.AreEqual(held[i], GUIProbe.HeldButtons(), "held after button " + buttons[i]);
                    }
                    GUIProbe.QueueEvent((int)EventType.MouseUp, 0, 0, 3, 0, 0);
                    GUIProbe.QueueEvent((int)EventType.MouseUp, 0, 0, -5, 0, 0);
                    Assert.AreEqual(1 | (1 << 31), GUIProbe.HeldButtons(), "after releases");
                    Assert.AreEqual(8, GUIProbe.QueuedEvents(), "every press and release is queued");
                    GUIProbe.ProcessEvents();
                    Assert.AreEqual(0, GUIProbe.QueuedEvents(), "queue emptied");
                }
                finally
                {
                    Cleanup(marker);
                }
            });
        }

        public static void AThrowingGUIMethodIsLoggedWithoutAClipErrorAndTheNextBehaviourRuns()
        {
            Run(() =>
            {
                GUIMarker thrower = AddMarker("t", true);
                thrower.throwInGroup = true;
                GUIMarker next = AddMarker("n", true);
                try
                {
                    List<string> logged = LogCapture.During(() =>
                    {
                        GUIProbe.QueueMouse(EventType.MouseDown, 25, 35);
                        GUIProbe.ProcessEvents();
                    });
                    string all = string.Join("\n", logged.ToArray());
                    Assert.Contains("thrown by the GUI method", all, "the exception is logged");
                    Assert.IsFalse(all.Contains("GUIClips"), "no clip-balance error: " + all);
                    Assert.Contains("n:MouseDown", GUIProbe.TakeLog(), "the next behaviour runs");
                    Assert.AreEqual(new Vector2(25, 35), next.lastMouse, "the next behaviour sees the screen mouse");
                }
                finally
                {
                    Cleanup(thrower, next);
                }
            });
        }

        public static void TheGUIsOwnExitIsQuietOneLevelDeepAndLoggedTwoLevelsDeep()
        {
            int[] kinds = { 1, 2, 3 };
            bool[] logged = { false, false, true };
            for (int i = 0; i < kinds.Length; i++)
            {
                int kind = kinds[i];
                bool expectLogged = logged[i];
                Run(() =>
                {
                    GUIMarker thrower = AddMarker("t", true);
                    thrower.throwInGroup = true;
                    thrower.throwKind = kind;
                    try
                    {
                        List<string> seen = LogCapture.During(() =>
                        {
                            GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                            GUIProbe.ProcessEvents();
                        });
                        string all = string.Join("\n", seen.ToArray());
                        Assert.AreEqual(expectLogged, all.Contains("Exception"), "kind " + kind + " logged: " + all);
                        Assert.IsFalse(all.Contains("GUIClips"), "no clip-balance error");
                    }
                    finally
                    {
                        Cleanup(thrower);
                    }
                });
            }
        }

        public static void ABehaviourDestroyedByAnotherDuringTheWalkIsSkipped()
        {
            // Behaviours are listed in the order added; the killer destroys the victim at once when
            // it gets the given event, before the victim's turn in that walk.
            var cases = new[]
            {
                new { walk = EventType.MouseDown, killerLayout = false, victimFirst = true,
                      log = "killer:MouseDown,windows,survivor:MouseDown," },
                new { walk = EventType.Layout, killerLayout = true, victimFirst = false,
                      log = "killer:Layout,survivor:Layout,windows,killer:MouseDown,survivor:MouseDown," },
                new { walk = EventType.Repaint, killerLayout = true, victimFirst = true,
                      log = "victim:Layout,killer:Layout,survivor:Layout,survivor:Repaint,killer:Repaint,windows," },
            };
            foreach (var c in cases)
                Run(() =>
                {
                    GUIMarker victim = c.victimFirst ? AddMarker("victim", true) : null;
                    GUIMarker killer = AddMarker("killer", c.killerLayout);
                    if (victim == null)
                        victim = AddMarker("victim", true);
                    GUIMarker survivor = AddMarker("survivor", true);
                    killer.destroyOnInput = victim;
                    killer.destroyOn = c.walk;
                    foreach (GUIMarker m in new[] { victim, killer, survivor })
                        m.markLayout = c.walk != EventType.MouseDown;
                    try
                    {
                        if (c.walk == EventType.Repaint)
                            GUIProbe.Repaint();
                        else
                        {
                            GUIProbe.QueueMouse(EventType.MouseDown, 1, 1);
                            GUIProbe.ProcessEvents();
                        }
                        Assert.AreEqual(c.log, GUIProbe.TakeLog(), "destroyed in the " + c.walk + " walk: skipped");
                    }
                    finally
                    {
                        Cleanup(victim, killer, survivor);
                    }
                });
        }
    }

    // Uses every key-down, so Tab never moves focus.
    public class GUITabUser : MonoBehaviour
    {
        void OnGUI()
        {
            if (Event.current.type == EventType.KeyDown)
                Event.current.Use();
        }
    }
}
