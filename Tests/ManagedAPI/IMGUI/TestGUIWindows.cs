using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // One window a GUIWindowHost declares on every pass.
    public class WindowPlan
    {
        public int id;
        public Rect rect;
        public bool modal;
        // Pass the returned rect back next time, as scripts do; otherwise the same rect always.
        public bool keepReturned = true;
        public bool declared = true;
        public bool forceRect = true;
        public GUIStyle style = new GUIStyle();
        public GUISkin skin;
        // Run inside the window function, with the ID.
        public Action<int> body;
        public Rect returned;
        // Every rect the declarations returned, oldest first.
        public List<Rect> history = new List<Rect>();

        public void Declare()
        {
            if (!declared)
                return;
            GUI.WindowFunction function = Run;
            if (modal)
                returned = GUI.ModalWindowCore(id, rect, function, GUIContent.empty, style, skin != null ? skin : GUI.skin);
            else
                returned = GUI.WindowCore(id, rect, function, GUIContent.empty, style, skin != null ? skin : GUI.skin, forceRect);
            history.Add(returned);
            if (keepReturned)
                rect = returned;
        }

        void Run(int windowID)
        {
            if (Event.current.type != EventType.Layout)
                GUIProbe.Mark("w" + windowID + ":" + Event.current.type);
            if (body != null)
                body(windowID);
        }
    }

    // Declares its windows after its own work (marked as "label:type" outside layout).
    public class GUIWindowHost : MonoBehaviour
    {
        public string label = "host";
        public int guiDepth = 1;
        public List<WindowPlan> windows = new List<WindowPlan>();
        public Action before;

        void OnGUI()
        {
            GUI.depth = guiDepth;
            if (before != null)
                before();
            if (Event.current.type != EventType.Layout)
                GUIProbe.Mark(label + ":" + Event.current.type);
            foreach (WindowPlan w in windows)
                w.Declare();
        }
    }

    public static class TestGUIWindows
    {
        static WindowPlan Plan(int id, float x, float y, float w, float h)
        {
            return new WindowPlan { id = id, rect = new Rect(x, y, w, h) };
        }

        // The body with a fresh GUI manager on the real window list and a host declaring the windows.
        static void Run(Action<GUIWindowHost> body, params WindowPlan[] windows)
        {
            GUIProbe.InstallWith(true);
            GUIWindowHost host = BehaviourProbe.Add<GUIWindowHost>();
            host.windows.AddRange(windows);
            try
            {
                body(host);
            }
            finally
            {
                BehaviourProbe.DestroyGameObject(host);
                GUIUtility.hotControlId = 0;
                GUIProbe.Uninstall();
            }
        }

        // The action in the passes of one event type only.
        static Action OnlyIn(EventType type, Action action)
        {
            return () =>
            {
                if (Event.current.type == type)
                    action();
            };
        }

        static void Send(EventType type, float x, float y)
        {
            GUIProbe.QueueMouse(type, x, y);
            GUIProbe.ProcessEvents();
        }

        // One repaint, so every window is declared and laid out; the log is dropped.
        static void Frame()
        {
            GUIProbe.Repaint();
            GUIProbe.TakeLog();
        }

        public static void AWindowDeclaredOutsideAGUIMethodIsRefusedAndMakesNoList()
        {
            GUIProbe.InstallWith(true);
            try
            {
                Rect given = new Rect(10, 20, 30, 40);
                Rect returned = new Rect();
                List<string> logged = LogCapture.During(() => returned = GUI.WindowCore(7, given, id => { }, GUIContent.empty, new GUIStyle(), null, true));
                Assert.AreEqual(given, returned, "the given rect comes back");
                Assert.AreEqual(1, logged.Count, "one message: " + string.Join(" | ", logged.ToArray()));
                Assert.AreEqual("Error:GUI windows can only be declared from a GUI method", logged[0], "the message");
                Assert.AreEqual("none", GUIProbe.Windows(), "no list is made");
                GUIProbe.Repaint();
                Assert.AreEqual("none", GUIProbe.Windows(), "nor does the next dispatch find one");
            }
            finally
            {
                GUIProbe.Uninstall();
            }
        }

        public static void ANewWindowGoesInFrontAndBringToFrontRenumbersTheDepths()
        {
            WindowPlan third = Plan(3, 300, 0, 50, 50);
            third.declared = false;
            Run(host =>
            {
                Frame();
                Assert.AreEqual("1@0,2@1 focus:-1", GUIProbe.Windows(), "declaration order");
                third.declared = true;
                Frame();
                Assert.AreEqual("3@0,1@1,2@2 focus:-1", GUIProbe.Windows(), "the new window in front");
                // Asked in the repaint pass, after which nothing sorts before the next layout pass.
                host.before = OnlyIn(EventType.Repaint, () => GUI.BringWindowToFront(2));
                Frame();
                host.before = null;
                Assert.AreEqual("3@0,1@1,2@-1 focus:-1", GUIProbe.Windows(), "front: one below the smallest depth");
                Frame();
                Assert.AreEqual("2@0,3@1,1@2 focus:-1", GUIProbe.Windows(), "sorted and renumbered");
                host.before = OnlyIn(EventType.Repaint, () => GUI.BringWindowToBack(2));
                Frame();
                host.before = null;
                Frame();
                Assert.AreEqual("3@0,1@1,2@2 focus:-1", GUIProbe.Windows(), "back");
                // Repaint draws back to front; input and layout go front to back.
                GUIProbe.Repaint();
                Assert.AreEqual("host:Repaint,w2:Repaint,w1:Repaint,w3:Repaint,", GUIProbe.TakeLog(), "drawing order");
            }, Plan(1, 0, 0, 50, 50), Plan(2, 100, 0, 50, 50), third);
        }

        public static void APressFocusesTheWindowUnderItAndBringsItToTheFront()
        {
            Run(host =>
            {
                Frame();
                Send(EventType.MouseDown, 120, 10);
                Assert.AreEqual("w2:MouseDown,host:MouseDown,", GUIProbe.TakeLog(), "the window under the press, then the host");
                Assert.AreEqual("2@0,1@1 focus:2", GUIProbe.Windows(), "focused and in front");
                Send(EventType.MouseUp, 120, 10);
                Send(EventType.MouseDown, 500, 500);
                Assert.AreEqual("2@0,1@1 focus:-1", GUIProbe.Windows(), "a press on no window clears the focus");
            }, Plan(1, 0, 0, 50, 50), Plan(2, 100, 0, 50, 50));
        }

        public static void AWindowNotDeclaredInALayoutPassGoesWithItsFocus()
        {
            WindowPlan second = Plan(2, 100, 0, 50, 50);
            Run(host =>
            {
                Frame();
                Send(EventType.MouseDown, 120, 10);
                Send(EventType.MouseUp, 120, 10);
                Assert.AreEqual("2@0,1@1 focus:2", GUIProbe.Windows(), "focused");
                second.declared = false;
                Frame();
                Assert.AreEqual("1@0 focus:-1", GUIProbe.Windows(), "gone, and its focus too");
            }, Plan(1, 0, 0, 50, 50), second);
        }

        public static void ADragMovesTheWindowOnlyWhileItsDragControlIsHot()
        {
            var cases = new[]
            {
                new { name = "title bar", drag = new Rect(0, 0, 100, 20), pressY = 15f, moves = true },
                new { name = "below the title bar", drag = new Rect(0, 0, 100, 20), pressY = 40f, moves = false },
                new { name = "whole window", drag = new Rect(0, 0, 10000, 10000), pressY = 40f, moves = true },
            };
            foreach (var c in cases)
            {
                WindowPlan window = Plan(1, 10, 10, 100, 50);
                Rect drag = c.drag;
                window.body = id =>
                {
                    if (drag.width >= 10000)
                        GUI.DragWindowWhole();
                    else
                        GUI.DragWindow(drag);
                };
                Run(host =>
                {
                    Frame();
                    Send(EventType.MouseDown, 20, 10 + c.pressY);
                    Send(EventType.MouseDrag, 50, 40 + c.pressY);
                    Send(EventType.MouseUp, 50, 40 + c.pressY);
                    Frame();
                    Rect expected = c.moves ? new Rect(40, 40, 100, 50) : new Rect(10, 10, 100, 50);
                    Assert.AreEqual(expected, window.returned, c.name + ": declared rect after the drag");
                    Assert.AreEqual(0, GUIUtility.hotControlId, c.name + ": the release frees the mouse");
                    // A later move without a press changes nothing.
                    Send(EventType.MouseDrag, 300, 300);
                    Frame();
                    Assert.AreEqual(expected, window.returned, c.name + ": no drag without a press");
                }, window);
            }
        }

        public static void AScriptIgnoringTheReturnedRectSeesItsWindowSnapBack()
        {
            WindowPlan window = Plan(1, 10, 10, 100, 50);
            window.keepReturned = false;
            window.body = id => GUI.DragWindowWhole();
            Run(host =>
            {
                Frame();
                Send(EventType.MouseDown, 20, 20);
                window.history.Clear();
                // The host still runs after the window used the drag, and declares the window again.
                Send(EventType.MouseDrag, 70, 20);
                Assert.AreEqual(new Rect(60, 10, 100, 50), window.history[window.history.Count - 1], "the declaration after the drag");
                Send(EventType.MouseUp, 70, 20);
                Assert.AreEqual(new Rect(10, 10, 100, 50), window.history[window.history.Count - 1], "the one after that");
            }, window);
        }

        public static void TabMovesFocusAmongTheFocusedWindowsControlsOnly()
        {
            int windowFirst = 0;
            int hostFirst = 0;
            WindowPlan window = Plan(1, 0, 0, 50, 50);
            window.body = id =>
            {
                windowFirst = GUIUtility.GetControlID(1, FocusType.KeyboardInput);
                GUIUtility.GetControlID(2, FocusType.KeyboardInput);
            };
            Run(host =>
            {
                host.before = () =>
                {
                    hostFirst = GUIUtility.GetControlID(1, FocusType.KeyboardInput);
                    GUIUtility.GetControlID(2, FocusType.KeyboardInput);
                };
                Frame();
                Send(EventType.MouseDown, 10, 10);
                Send(EventType.MouseUp, 10, 10);
                GUIProbe.QueueKey('\t', EventModifiers.None);
                GUIProbe.ProcessEvents();
                Assert.AreEqual(windowFirst, GUIProbe.ProbeKeyboardControl(), "the focused window's first control");
                Send(EventType.MouseDown, 300, 300);
                GUIProbe.QueueKey('\t', EventModifiers.None);
                GUIProbe.ProcessEvents();
                Assert.AreEqual(hostFirst, GUIProbe.ProbeKeyboardControl(), "without a focused window, the behaviours' controls");
                Assert.IsTrue(windowFirst != hostFirst, "two different controls");
            }, window);
        }

        public static void FocusByNameFocusesTheWindowTheNamedControlLiesIn()
        {
            WindowPlan window = Plan(1, 0, 0, 50, 50);
            window.body = id =>
            {
                GUI.SetNextControlName("inside");
                GUIUtility.GetControlID(1, FocusType.KeyboardInput);
            };
            Run(host =>
            {
                Frame();
                host.before = OnlyIn(EventType.Repaint, () => GUI.FocusControl("inside"));
                Frame();
                Assert.AreEqual("1@0 focus:1", GUIProbe.Windows(), "the named control's window");
                host.before = OnlyIn(EventType.Repaint, () => GUI.FocusControl("nowhere"));
                Frame();
                Assert.AreEqual("1@0 focus:-1", GUIProbe.Windows(), "an unknown name clears the window focus");
            }, window);
        }

        // The window list holds its window's function only while a dispatch runs.
        public static void BetweenDispatchesAWindowKeepsNoManagedObjectAlive()
        {
            WeakReference target = null;
            Run(host =>
            {
                // Declared in the repaint pass only: its record stays until the next layout pass.
                host.before = OnlyIn(EventType.Repaint, () =>
                {
                    GUI.WindowFunction function = DeclaredOnce(out target);
                    GUI.WindowCore(1, new Rect(0, 0, 50, 50), function, GUIContent.empty, new GUIStyle(), GUI.skin, true);
                });
                Frame();
                host.before = null;
                GC.Collect();
                GC.WaitForPendingFinalizers();
                GC.Collect();
                Assert.AreEqual("1@-1 focus:-1", GUIProbe.Windows(), "the record is still there, not yet sorted");
                Assert.IsFalse(target.IsAlive, "its function is not held");
            });
        }

        // A window function on an object of its own, known only through the weak reference.
        static GUI.WindowFunction DeclaredOnce(out WeakReference target)
        {
            WindowBody body = new WindowBody();
            target = new WeakReference(body);
            return body.Run;
        }

        class WindowBody
        {
            public void Run(int id)
            {
            }
        }

        // A window function may run the windows pass itself: the pass does not call the running
        // window again (which would never end), and its layout end, which drops the windows not
        // declared since that pass began, keeps the running one.
        public static void AWindowRunningTheWindowsPassItselfIsNotDroppedWhileItRuns()
        {
            WindowPlan window = Plan(1, 0, 0, 50, 50);
            window.body = id =>
            {
                if (Event.current.type != EventType.Layout)
                    return;
                GUI.BeginWindows(0, 0);
                GUI.EndWindows();
            };
            Run(host =>
            {
                Frame();
                Frame();
                Assert.AreEqual("1@0 focus:-1", GUIProbe.Windows(), "the running window is kept");
                GUIProbe.Repaint();
                Assert.AreEqual("host:Repaint,w1:Repaint,", GUIProbe.TakeLog(), "and drawn");
            }, window);
        }

        public static void ARepaintWithTheMouseOverAWindowTellsThePlayerLoopTheGUIUsesTheMouse()
        {
            var cases = new[] { new { x = 20f, used = true }, new { x = 300f, used = false } };
            foreach (var c in cases)
            {
                Run(host =>
                {
                    GUIProbe.QueueMouse(EventType.MouseMove, c.x, 20);
                    Frame();
                    Assert.AreEqual(c.used, GUIProbe.ProcessEvents(), "mouse at " + c.x);
                }, Plan(1, 10, 10, 100, 50));
            }
        }

        public static void AModalWindowTakesEveryPressAndTheRestOfTheGUISeesItIgnored()
        {
            WindowPlan modal = Plan(5, 200, 200, 50, 50);
            modal.modal = true;
            Run(host =>
            {
                Frame();
                Assert.AreEqual("1@0 modal:5 focus:-1", GUIProbe.Windows(), "the modal window is kept apart");
                // The modal window's function gets the press, which lies outside its clip there.
                Send(EventType.MouseDown, 10, 10);
                Assert.AreEqual("w5:Ignore,host:Ignore,", GUIProbe.TakeLog(), "a press on the other window");
                Send(EventType.MouseUp, 10, 10);
                Assert.AreEqual("w5:Ignore,host:Ignore,", GUIProbe.TakeLog(), "a release with no control held");
                Send(EventType.MouseDown, 210, 210);
                Assert.AreEqual("w5:MouseDown,host:Ignore,", GUIProbe.TakeLog(), "a press on the modal window");
                Send(EventType.MouseUp, 210, 210);
                GUIProbe.TakeLog();
                host.before = () =>
                {
                    GUI.FocusWindow(1);
                    GUI.BringWindowToFront(5);
                };
                Frame();
                Assert.AreEqual("1@0 modal:5 focus:5", GUIProbe.Windows(), "focus calls for others change nothing under a modal window");
                host.before = () => GUI.UnfocusWindow();
                Frame();
                Assert.AreEqual("1@0 modal:5 focus:5", GUIProbe.Windows(), "nor does unfocusing");
                bool hasModal = false;
                host.before = () => hasModal = GUIUtility.hasModalWindow;
                Frame();
                Assert.IsTrue(hasModal, "hasModalWindow");
                // Drawn last, over everything: over a behaviour drawn after the other windows too.
                host.before = null;
                GUIWindowHost front = BehaviourProbe.Add<GUIWindowHost>();
                front.label = "d0";
                front.guiDepth = 0;
                try
                {
                    GUIProbe.Repaint();
                    Assert.AreEqual("host:Repaint,w1:Repaint,d0:Repaint,w5:Repaint,", GUIProbe.TakeLog(), "repaint");
                }
                finally
                {
                    BehaviourProbe.DestroyGameObject(front);
                }
            }, Plan(1, 0, 0, 50, 50), modal);
        }

        public static void TwoModalWindowsAreRefusedWithTheTextsOfTheWindowList()
        {
            WindowPlan first = Plan(5, 200, 200, 50, 50);
            first.modal = true;
            WindowPlan second = Plan(6, 300, 300, 40, 40);
            second.modal = true;
            WindowPlan plain = Plan(1, 0, 0, 50, 50);
            Run(host =>
            {
                List<string> logged = LogCapture.During(Frame);
                Assert.IsTrue(logged.Contains("Error:You cannot show two modal windows at once"), "a new second modal window: " + string.Join("|", logged.ToArray()));
                Assert.AreEqual(new Rect(300, 300, 40, 40), second.returned, "the refused window's rect comes back unchanged");
                plain.modal = true;
                logged = LogCapture.During(Frame);
                Assert.IsTrue(logged.Contains("Warning:Attempting to show modal windows at once; the newer windows will not be modal"), "an existing window made modal: " + string.Join("|", logged.ToArray()));
                Assert.AreEqual("1@0 modal:5 focus:-1", GUIProbe.Windows(), "only the first is modal");
            }, first, second, plain);
        }

        public static void DragWindowOutsideAWindowFunctionLogsAndMovesNothing()
        {
            WindowPlan window = Plan(1, 10, 10, 100, 50);
            Run(host =>
            {
                Frame();
                host.before = () => GUI.DragWindowWhole();
                List<string> logged = LogCapture.During(() => Send(EventType.MouseDown, 20, 20));
                Assert.IsTrue(logged.Contains("Error:Dragwindow can only be called within a window callback"), string.Join("|", logged.ToArray()));
                Assert.AreEqual(0, GUIUtility.hotControlId, "no drag started");
            }, window);
        }

        public static void TheWindowsSkinIsCurrentOnlyInsideItsFunction()
        {
            GUISkin inside = null;
            GUISkin after = null;
            GUISkin before = null;
            WindowPlan window = Plan(1, 10, 10, 100, 50);
            window.body = id => inside = GUI.skin;
            TestGUISkin.WithNewSkins(2, skins =>
            {
                GUISkin own = skins[0];
                GUISkin hostSkin = skins[1];
                window.skin = own;
                Run(host =>
                {
                    Frame();
                    // The host runs the windows pass itself in its press, between reading its skin twice.
                    host.before = () =>
                    {
                        GUI.skin = hostSkin;
                        if (Event.current.type != EventType.MouseDown)
                            return;
                        before = GUI.skin;
                        inside = null;
                        GUI.BeginWindows(0, 0);
                        after = GUI.skin;
                    };
                    Send(EventType.MouseDown, 20, 20);
                    Assert.IsTrue(inside == own, "the window's skin inside its function");
                    Assert.IsTrue(before == hostSkin && after == hostSkin, "the caller's skin afterwards");
                }, window);
            });
        }

        // A behaviour that runs the windows pass in its own GUI method goes on with its own layout
        // and GUI matrix afterwards, though a window function ran in between with its own.
        public static void RunningTheWindowsPassKeepsTheCallersLayoutAndMatrix()
        {
            Rect afterInRepaint = new Rect(-1, -1, -1, -1);
            Rect afterInPress = new Rect(-2, -2, -2, -2);
            Matrix4x4 scaled = Matrix4x4.TRS(Vector3.zero, Quaternion.identity, new Vector3(2, 2, 1));
            Matrix4x4 matrixAfter = Matrix4x4.identity;
            bool windowRan = false;
            WindowPlan window = Plan(1, 0, 0, 50, 50);
            window.body = id =>
            {
                GUILayoutUtility.ReserveRect(30, 30);
                if (Event.current.type == EventType.MouseDown)
                    windowRan = true;
            };
            Run(host =>
            {
                host.before = () =>
                {
                    EventType type = Event.current.type;
                    GUILayoutUtility.ReserveRect(50, 20);
                    GUI.matrix = scaled;
                    GUI.BeginWindows(0, 0);
                    matrixAfter = GUI.matrix;
                    GUI.matrix = Matrix4x4.identity;
                    Rect r = GUILayoutUtility.ReserveRect(50, 20);
                    if (type == EventType.Repaint)
                        afterInRepaint = r;
                    else if (type == EventType.MouseDown)
                        afterInPress = r;
                };
                Frame();
                Send(EventType.MouseDown, 10, 10);
                Assert.IsTrue(windowRan, "the window's function ran inside the host's pass");
                Assert.AreEqual(afterInRepaint, afterInPress, "the host's next rect comes from its own layout");
                Assert.AreEqual(scaled, matrixAfter, "the host's GUI matrix is back");
            }, window);
        }

        // A behaviour that ends the windows pass twice in its GUI method (each end lays the windows
        // out) keeps its own request between the two, though the window's second layout records
        // more than its first.
        public static void RunningTheWindowsPassTwiceKeepsTheCallersRequestBetweenTheRuns()
        {
            int runs = 0;
            int layoutRuns = 0;
            Rect between = new Rect(-1, -1, -1, -1);
            GUIStyle fixedStyle = new GUIStyle();
            fixedStyle.stretchWidth = false;
            WindowPlan window = Plan(1, 0, 0, 100, 100);
            window.body = id =>
            {
                ++runs;
                if (Event.current.type == EventType.Layout)
                    layoutRuns = Math.Max(layoutRuns, runs);
                for (int i = 0; i < (runs == 1 ? 1 : 3); ++i)
                    GUILayoutUtility.ReserveRect(30, 30);
            };
            Run(host =>
            {
                host.before = () =>
                {
                    runs = 0;
                    GUILayoutUtility.ReserveRect(50, 20, fixedStyle);
                    window.Declare();
                    GUI.EndWindows();
                    Rect r = GUILayoutUtility.ReserveRect(60, 20, fixedStyle);
                    GUI.EndWindows();
                    if (Event.current.type == EventType.Repaint)
                        between = r;
                };
                Frame();
                Frame();
                Assert.IsTrue(layoutRuns >= 2, "the window was laid out in both ends");
                Assert.AreEqual(new Rect(0, 20, 60, 20), between, "the host's request between the runs, placed in its own layout");
            });
        }

        public static void AForcedRectLaysTheWindowOutAtItsSizeWhateverItsContentAsks()
        {
            foreach (bool forced in new[] { true, false })
            {
                Rect placed = new Rect();
                WindowPlan window = Plan(1, 10, 10, 100, 50);
                window.forceRect = forced;
                window.body = id =>
                {
                    Rect r = GUILayoutUtility.ReserveRect(0, 300, 0, 200);
                    if (Event.current.type == EventType.Repaint)
                        placed = r;
                };
                Run(host =>
                {
                    Frame();
                    if (forced)
                        Assert.AreEqual(new Rect(0, 0, 100, 50), placed, "forced: the content fills the fixed 100 x 50");
                    else
                        Assert.IsTrue(placed.width != 100 || placed.height != 50, "not forced: the size is not fixed " + placed);
                }, window);
            }
        }

        public static void WindowsBoundsUnionTheWindowsWithFarEdgesNeverBelowZero()
        {
            Rect bounds = new Rect(1, 1, 1, 1);
            WindowPlan window = Plan(1, -50, -50, 20, 20);
            Run(host =>
            {
                // Read in the layout pass, before the host declares its window.
                host.before = OnlyIn(EventType.Layout, () => bounds = GUILayoutUtilityProbe.WindowsBounds());
                GUIProbe.Repaint();
                Assert.AreEqual(new Rect(0, 0, 0, 0), bounds, "no window list yet");
                Frame();
                Assert.AreEqual(new Rect(-50, -50, 50, 50), bounds, "one window left of and above the origin");
                window.declared = false;
                Frame();
                Frame();
                float max = float.MaxValue;
                Assert.AreEqual(new Rect(max, max, -max, -max), bounds, "an emptied list gives the start rect");
            }, window);
        }

        public static void AThrowingWindowIsLoggedItsClipsUnwoundAndTheNextWindowRuns()
        {
            WindowPlan thrower = Plan(1, 0, 0, 50, 50);
            thrower.body = id =>
            {
                if (Event.current.type != EventType.Repaint)
                    return;
                GUIClip.PushClip(new Rect(5, 5, 10, 10), Vector2.zero, Vector2.zero, false);
                throw new InvalidOperationException("thrown by a window");
            };
            Run(host =>
            {
                Frame();
                List<string> logged = null;
                logged = LogCapture.During(() => GUIProbe.Repaint());
                string all = string.Join("|", logged.ToArray());
                Assert.IsTrue(all.Contains("thrown by a window"), "logged: " + all);
                Assert.IsFalse(all.Contains("GUIClips"), "clips stay balanced: " + all);
                Assert.AreEqual("host:Repaint,w2:Repaint,w1:Repaint,", GUIProbe.TakeLog(), "both windows ran");
                GUIProbe.Repaint();
                Assert.AreEqual("host:Repaint,w2:Repaint,w1:Repaint,", GUIProbe.TakeLog(), "and run again next frame");
            }, thrower, Plan(2, 100, 0, 50, 50));
        }

        public static void WindowsTakeTheirTurnBetweenDepthZeroAndDepthFive()
        {
            Run(host =>
            {
                GUIWindowHost front = BehaviourProbe.Add<GUIWindowHost>();
                front.label = "d0";
                front.guiDepth = 0;
                host.label = "d5";
                host.guiDepth = 5;
                try
                {
                    Frame();
                    Send(EventType.MouseDown, 10, 10);
                    Assert.AreEqual("d0:MouseDown,w1:MouseDown,d5:MouseDown,", GUIProbe.TakeLog(), "input");
                    Send(EventType.MouseUp, 10, 10);
                    GUIProbe.TakeLog();
                    GUIProbe.Repaint();
                    Assert.AreEqual("d5:Repaint,w1:Repaint,d0:Repaint,", GUIProbe.TakeLog(), "repaint");
                }
                finally
                {
                    BehaviourProbe.DestroyGameObject(front);
                }
            }, Plan(1, 0, 0, 50, 50));
        }
    }

    // The window members of GUILayoutUtility that automatic layout reads.
    public static class GUILayoutUtilityProbe
    {
        public static Rect WindowsBounds()
        {
            return GUILayoutUtility.GetWindowsBounds();
        }
    }
}
