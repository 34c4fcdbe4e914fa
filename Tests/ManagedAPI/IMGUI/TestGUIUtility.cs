using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Runs the test's action inside its GUI method, once per event of the given type.
    public class GUIRunner : MonoBehaviour
    {
        public static Action<Event> action;
        public static EventType when = EventType.Repaint;
        public static Exception failure;

        void OnGUI()
        {
            if (Event.current.type != when || action == null)
                return;
            try
            {
                action(Event.current);
            }
            catch (Exception e)
            {
                failure = e;
            }
        }

        // The action inside one repaint (or the given event) of a behaviour's GUI method; an
        // assertion failing inside is raised again here.
        public static void During(EventType type, Action<Event> body)
        {
            GUIProbe.Install();
            GUIRunner runner = BehaviourProbe.Add<GUIRunner>();
            action = body;
            when = type;
            failure = null;
            try
            {
                if (type == EventType.Repaint)
                    GUIProbe.Repaint();
                else
                {
                    GUIProbe.QueueMouse(type, 0, 0);
                    GUIProbe.ProcessEvents();
                }
            }
            finally
            {
                action = null;
                BehaviourProbe.DestroyGameObject(runner);
                GUIProbe.Uninstall();
            }
            if (failure != null)
                throw new Exception("inside OnGUI: " + failure.Message, failure);
        }
    }

    public static class TestGUIUtility
    {
        public static void ThePassBracketTellsWhetherAGUIPassRuns()
        {
            bool threw = false;
            try
            {
                GUIUtility.CheckGUIPassActive();
            }
            catch (ArgumentException)
            {
                threw = true;
            }
            Assert.IsTrue(threw, "outside a pass the check throws");
            GUIRunner.During(EventType.Repaint, e =>
            {
                GUIUtility.CheckGUIPassActive();
                Assert.AreEqual(1, GUIUtility.Internal_GetGUIDepth(), "one pass deep");
                Assert.IsFalse(GUI.changed, "changed starts false");
                Assert.AreEqual(1, GUI.depth, "depth starts at 1");
            });
            Assert.AreEqual(0, GUIUtility.Internal_GetGUIDepth(), "no pass afterwards");
        }

        public static void ControlIDsFollowHintsAndAreMinusOneInAUsedEvent()
        {
            GUIRunner.During(EventType.Repaint, e =>
            {
                int plain = GUIUtility.GetControlID(FocusType.NativeControl);
                int emptyText = GUIUtility.GetControlID(new GUIContent(""), FocusType.NativeControl);
                Assert.IsTrue(plain != emptyText, "two asks of hint 0 give two IDs");
                int permanent = GUIUtility.GetPermanentControlID();
                Assert.AreEqual(permanent + 1, GUIUtility.GetPermanentControlID(), "permanent IDs are consecutive");
                e.Use();
                Assert.AreEqual(-1, GUIUtility.GetControlID(FocusType.NativeControl), "used event");
                Assert.AreEqual(-1, GUIUtility.GetControlID(5, FocusType.KeyboardInput, new Rect(0, 0, 1, 1)), "used event, with rect");
            });
            // Outside a GUI method every ask is fresh, never -1.
            int first = GUIUtility.GetControlID(3, FocusType.NativeControl);
            Assert.AreEqual(first + 1, GUIUtility.GetControlID(3, FocusType.NativeControl), "fresh outside");
        }

        public static void TooltipsNamesAndTheCopyBufferReadBack()
        {
            GUIRunner.During(EventType.Repaint, e =>
            {
                Assert.AreEqual("", GUI.tooltip, "no tooltip reads as empty");
                GUI.tooltip = "tip";
                Assert.AreEqual("tip", GUI.tooltip, "tooltip");
                Assert.AreEqual("tip", GUI.mouseTooltip, "mouse tooltip");
                GUI.tooltip = "";
                Assert.IsNull(GUI.mouseTooltip, "an empty tooltip reads as none");
                Assert.AreEqual("", GUI.GetNameOfFocusedControl(), "no named control");
                GUI.SetNextControlName("field");
                int id = GUIUtility.GetControlID(FocusType.KeyboardInput);
                GUI.FocusControl("field");
                Assert.AreEqual(id, GUIUtility.keyboardControl, "focused by name");
                Assert.AreEqual("field", GUI.GetNameOfFocusedControl(), "name of the focused control");
                GUI.FocusControl("nothing");
                Assert.AreEqual("", GUI.GetNameOfFocusedControl(), "unknown name");
                GUI.color = new Color(0.25f, 0.5f, 0.75f, 1.0f);
                Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1.0f), GUI.color, "colour");
            });
            GUIUtility.systemCopyBuffer = "copied text";
            Assert.AreEqual("copied text", GUIUtility.systemCopyBuffer, "copy buffer reads back");
            GUIUtility.systemCopyBuffer = null;
            Assert.AreEqual("", GUIUtility.systemCopyBuffer, "null stores nothing");
        }

        public static void PivotsAndConversionsGoThroughTheGUIMatrix()
        {
            GUIRunner.During(EventType.Repaint, e =>
            {
                GUIUtility.ScaleGUIAround(new Vector2(2, 2), new Vector2(10, 10));
                Vector2 p = GUIUtility.GUIPointToScreen(new Vector2(20, 10));
                Assert.IsTrue(Mathf.Abs(p.x - 30) < 1e-4f && Mathf.Abs(p.y - 10) < 1e-4f, "scaled about (10, 10): " + p);
                Vector2 back = GUIUtility.ScreenPointToGUI(p);
                Assert.IsTrue(Mathf.Abs(back.x - 20) < 1e-4f && Mathf.Abs(back.y - 10) < 1e-4f, "round trip: " + back);
                // Rotation unclips its pivot under the identity, whatever was set before.
                GUI.matrix = Matrix4x4.identity;
                GUIUtility.RotateGUIAround(90, new Vector2(10, 10));
                Vector2 r = GUIUtility.GUIPointToScreen(new Vector2(20, 10));
                Assert.IsTrue(Mathf.Abs(r.x - 10) < 1e-3f && Mathf.Abs(r.y - 20) < 1e-3f, "rotated about (10, 10): " + r);
                Rect screen = GUIUtility.GUIRectToScreen(new Rect(20, 10, 5, 6));
                Assert.AreEqual(5.0f, screen.width, "size unchanged");
            });
        }

        // At the root of a GUI method, unclipping a point and clipping it again gives it back under
        // any invertible GUI matrix of the GUI's plane: seeded linear parts (turns, scales, shears,
        // mirrors), moves and a slight perspective.
        public static void ClipOfUnclipGivesThePointBackUnderSeededMatrices()
        {
            GUIRunner.During(EventType.Repaint, e =>
            {
                System.Random random = new System.Random(20261230);
                Func<double, double, float> between = (low, high) => (float)(low + (high - low) * random.NextDouble());
                int tried = 0;
                while (tried < 100)
                {
                    Matrix4x4 m = Matrix4x4.identity;
                    m.m00 = between(-2, 2);
                    m.m01 = between(-2, 2);
                    m.m10 = between(-2, 2);
                    m.m11 = between(-2, 2);
                    if (Mathf.Abs(m.m00 * m.m11 - m.m01 * m.m10) < 0.1f)
                        continue;
                    ++tried;
                    m.m03 = between(-300, 300);
                    m.m13 = between(-300, 300);
                    m.m30 = between(-5e-4, 5e-4);
                    m.m31 = between(-5e-4, 5e-4);
                    GUI.matrix = m;
                    Assert.AreEqual(m, GUI.matrix, "matrix " + tried + " taken");
                    Vector2 p = new Vector2(between(-300, 300), between(-300, 300));
                    Vector2 unclipped = GUIClip.UnclipPoint(p);
                    Vector2 back = GUIClip.ClipPoint(unclipped);
                    Assert.IsTrue(Mathf.Abs(back.x - p.x) < 1e-2f && Mathf.Abs(back.y - p.y) < 1e-2f,
                                  "matrix " + tried + ": " + p + " came back as " + back + " (unclipped " + unclipped + ")");
                    Assert.IsTrue((unclipped - p).magnitude > 1e-3f, "matrix " + tried + " moves the point");
                }
                GUI.matrix = Matrix4x4.identity;
            });
        }

        // Each GUI owner has a layout cache of its own, windows apart from behaviours; selecting
        // one points the active cache at its tree, and a layout event starts the tree afresh
        // while other events keep it.
        public static void EachOwnerKeepsItsLayoutCacheAndALayoutEventStartsItsTreeAfresh()
        {
            var cache = GUILayoutUtility.SelectLayoutCache(90001, false);
            Assert.IsTrue(ReferenceEquals(cache, GUILayoutUtility.SelectLayoutCache(90001, false)), "the same owner's cache again");
            Assert.IsFalse(ReferenceEquals(cache, GUILayoutUtility.SelectLayoutCache(90002, false)), "another owner's");
            Assert.IsFalse(ReferenceEquals(cache, GUILayoutUtility.SelectLayoutCache(90001, true)), "a window of that ID has its own");
            GUILayoutUtility.SelectLayoutCache(90001, false);
            Assert.IsTrue(ReferenceEquals(cache.currentGroup, GUILayoutUtility.activeCache.currentGroup), "the active cache points at it");
            GUIRunner.During(EventType.MouseDown, e =>
            {
                var kept = cache.currentGroup;
                GUILayoutUtility.BeginLayout(90001);
                Assert.IsTrue(ReferenceEquals(kept, cache.currentGroup), "a mouse-down keeps the tree");
                e.type = EventType.Layout;
                GUILayoutUtility.BeginLayout(90001);
                Assert.IsFalse(ReferenceEquals(kept, cache.currentGroup), "a layout event starts a new root");
                Assert.IsTrue(ReferenceEquals(cache.currentGroup, GUILayoutUtility.activeCache.currentGroup), "made the active one");
                Assert.AreEqual(1, GUILayoutUtility.activeCache.groupStack.Count, "the stack holds the root alone");
                Assert.IsTrue(ReferenceEquals(cache.currentGroup, GUILayoutUtility.activeCache.groupStack.Peek()), "the root on the stack");
                Assert.IsTrue(ReferenceEquals(cache.floatingGroups, GUILayoutUtility.activeCache.floatingGroups), "and its floating group");
                e.type = EventType.MouseDown;
            });
        }

        public static void TheClipStackReportsUnbalancedPopsAndKeepsItsRoot()
        {
            GUIRunner.During(EventType.Repaint, e =>
            {
                List<string> logged = LogCapture.During(() => GUIClip.Pop());
                Assert.Contains("Invalid GUIClip stack popping", string.Join("\n", logged.ToArray()), "pop below the root");
                GUIClip.PushClip(new Rect(10, 10, 100, 50), Vector2.zero, Vector2.zero, false);
                GUIClip.PushClip(new Rect(-20, 0, 50, 10), Vector2.zero, Vector2.zero, false);
                Rect top = GUIClip.topmostRect;
                Assert.AreEqual(new Rect(10, 10, 30, 10), top, "nested clip cut on the left");
                Assert.AreEqual(new Rect(20, 0, 30, 10), GUIClip.visibleRect, "visible rect starts 20 in");
                Assert.AreEqual(new Rect(-20, 0, 50, 10), GUIClip.GetTopRect(), "the rect as pushed");
                GUIClip.Pop();
                GUIClip.Pop();
                Matrix4x4 flat = Matrix4x4.Scale(new Vector3(1, 0, 1));
                logged = LogCapture.During(() => GUI.matrix = flat);
                Assert.Contains("Ignoring invalid matrix", string.Join("\n", logged.ToArray()), "flat matrix refused");
                Assert.AreEqual(Matrix4x4.identity, GUI.matrix, "matrix unchanged");
            });
        }
    }
}
