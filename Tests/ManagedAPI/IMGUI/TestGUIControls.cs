using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The built-in controls under injected events, each event dispatched to a GUI method that
    // holds one control.
    public class GUIControlHost : MonoBehaviour
    {
        public static Func<bool> control;
        public static bool result;
        public static bool changed;
        public static EventType typeAfter;

        void OnGUI()
        {
            if (control == null || Event.current.type == EventType.Layout)
                return;
            result = control();
            changed = GUI.changed;
            typeAfter = Event.current.type;
        }
    }

    public static class TestGUIControls
    {
        static readonly Rect kRect = new Rect(10, 10, 40, 20);

        static void Run(Func<bool> control, Action body)
        {
            GUIProbe.Install();
            GUIControlHost host = BehaviourProbe.Add<GUIControlHost>();
            GUIControlHost.control = control;
            try
            {
                body();
            }
            finally
            {
                GUIControlHost.control = null;
                BehaviourProbe.DestroyGameObject(host);
                GUIUtility.hotControlId = 0;
                GUIProbe.Uninstall();
            }
        }

        static void Send(EventType type, float x, float y)
        {
            GUIProbe.QueueMouse(type, x, y);
            GUIProbe.ProcessEvents();
        }

        public static void AButtonClicksOnlyWhenReleasedOverItAndUsesBothEvents()
        {
            GUIStyle style = new GUIStyle();
            var cases = new[]
            {
                new { name = "released inside", upX = 20f, clicked = true },
                new { name = "released outside", upX = 200f, clicked = false },
            };
            foreach (var c in cases)
            {
                Run(() => GUI.ButtonContentStyled(kRect, GUIContent.empty, style), () =>
                {
                    Send(EventType.MouseDown, 20, 20);
                    Assert.IsFalse(GUIControlHost.result, c.name + ": no click on the press");
                    Assert.AreEqual(EventType.Used, GUIControlHost.typeAfter, c.name + ": the press is used");
                    Assert.IsTrue(GUIUtility.hotControlId != 0, c.name + ": the button holds the mouse");
                    Send(EventType.MouseUp, c.upX, 20);
                    Assert.AreEqual(c.clicked, GUIControlHost.result, c.name + ": clicked");
                    Assert.AreEqual(c.clicked, GUIControlHost.changed, c.name + ": changed");
                    Assert.AreEqual(EventType.Used, GUIControlHost.typeAfter, c.name + ": the release is used");
                    Assert.AreEqual(0, GUIUtility.hotControlId, c.name + ": the mouse is free again");
                });
            }
        }

        public static void SpaceClicksTheButtonWithKeyboardFocus()
        {
            GUIStyle style = new GUIStyle();
            bool focus = false;
            // Asked first with the button's hint, an ID is the one the button gets in its place.
            Run(() =>
            {
                if (focus)
                {
                    GUIUtility.keyboardControl = GUIUtility.GetControlID(2001146706, FocusType.NativeControl);
                    return false;
                }
                return GUI.ButtonContentStyled(kRect, GUIContent.empty, style);
            }, () =>
            {
                GUIProbe.QueueKey(' ', EventModifiers.None);
                GUIProbe.ProcessEvents();
                Assert.IsFalse(GUIControlHost.result, "space without focus");
                focus = true;
                GUIProbe.Repaint();
                focus = false;
                GUIProbe.QueueKey('x', EventModifiers.None);
                GUIProbe.ProcessEvents();
                Assert.IsFalse(GUIControlHost.result, "another key with focus");
                GUIProbe.QueueKey(' ', EventModifiers.None);
                GUIProbe.ProcessEvents();
                Assert.IsTrue(GUIControlHost.result, "space with focus");
                Assert.AreEqual(EventType.Used, GUIControlHost.typeAfter, "the key is used");
            });
        }

        public static void ARepeatButtonIsTrueWhileHeldOverItAndOnTheReleaseOverIt()
        {
            GUIStyle style = new GUIStyle();
            Run(() => GUI.RepeatButtonContentStyled(kRect, GUIContent.empty, style), () =>
            {
                Send(EventType.MouseDown, 20, 20);
                Assert.IsFalse(GUIControlHost.result, "the press itself");
                GUIProbe.Repaint();
                Assert.IsTrue(GUIControlHost.result, "held over it, on repaint");
                GUIProbe.QueueMouse(EventType.MouseMove, 200, 20);
                GUIProbe.Repaint();
                Assert.IsFalse(GUIControlHost.result, "held but moved off");
                Send(EventType.MouseUp, 200, 20);
                Assert.IsFalse(GUIControlHost.result, "released outside");
                Assert.AreEqual(0, GUIUtility.hotControlId, "the release clears the hot control");
                Send(EventType.MouseDown, 20, 20);
                Send(EventType.MouseUp, 20, 20);
                Assert.IsTrue(GUIControlHost.result, "released over it");
                Assert.IsFalse(GUIControlHost.changed, "a repeat button never sets changed");
            });
        }

        public static void AToggleNegatesItsValueAndSetsChanged()
        {
            GUIStyle style = new GUIStyle();
            bool value = false;
            Run(() => value = GUI.ToggleContentStyled(kRect, value, GUIContent.empty, style), () =>
            {
                Send(EventType.MouseDown, 20, 20);
                Assert.IsFalse(value, "unchanged by the press");
                Send(EventType.MouseUp, 20, 20);
                Assert.IsTrue(value, "negated by the click");
                Assert.IsTrue(GUIControlHost.changed, "changed");
                Send(EventType.MouseDown, 20, 20);
                Send(EventType.MouseUp, 20, 20);
                Assert.IsFalse(value, "negated again");
            });
        }

        public static void AnEmptyPlainGroupNeverUsesTheMouseButAStyledOneDoes()
        {
            Run(() =>
            {
                GUI.OpenGroup(kRect);
                GUI.CloseGroup();
                return GUIUtility.mouseUsed;
            }, () =>
            {
                Send(EventType.MouseDown, 20, 20);
                Assert.IsFalse(GUIControlHost.result, "plain empty group");
            });
            GUIStyle style = new GUIStyle();
            Run(() =>
            {
                GUI.OpenGroupStyled(kRect, style);
                GUI.CloseGroup();
                return GUIUtility.mouseUsed;
            }, () =>
            {
                Send(EventType.MouseDown, 20, 20);
                Assert.IsTrue(GUIControlHost.result, "a styled group under the mouse");
            });
        }
    }
}
