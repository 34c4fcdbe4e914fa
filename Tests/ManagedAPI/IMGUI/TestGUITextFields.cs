using System;
using VortaEngine;

namespace VortaEngineTests
{
    // A GUI method holding text fields whose texts the test keeps between passes, as a script does.
    public class TextFieldHost : MonoBehaviour
    {
        public static Func<int, string, string> field;
        public static string[] texts = new string[2];
        public static bool changed;
        public static GUISkin skin;

        void OnGUI()
        {
            if (field == null || Event.current.type == EventType.Layout)
                return;
            if (skin != null)
                GUI.skin = skin;
            bool anyChanged = false;
            for (int i = 0; i < texts.Length; i++)
            {
                GUI.changed = false;
                texts[i] = field(i, texts[i]);
                anyChanged |= GUI.changed;
            }
            changed |= anyChanged;
        }
    }

    // Text fields in the real GUI dispatch with the host's on-screen keyboard, typed into as a
    // user would.
    public static class TestGUITextFields
    {
        const int kReturn = 13;
        static readonly Rect[] kRects = { new Rect(10, 10, 100, 20), new Rect(10, 40, 100, 20) };

        static void Run(Func<int, string, string> field, string first, string second, Action body)
        {
            DeviceServicesProbe.Install();
            GUIProbe.Install();
            TextFieldHost.field = field;
            TextFieldHost.texts = new[] { first, second };
            TextFieldHost.changed = false;
            Assert.IsTrue(ServicesProbe.MakeScript("GUISkin"), "the skin class has a script");
            TextFieldHost.skin = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            TextFieldHost.skin.textField = new GUIStyle();
            TextFieldHost.skin.textArea = new GUIStyle();
            TextFieldHost host = BehaviourProbe.Add<TextFieldHost>();
            try
            {
                GUI.keyboardTextField = -1;
                body();
            }
            finally
            {
                TextFieldHost.field = null;
                BehaviourProbe.DestroyGameObject(host);
                VortaEngine.Object.DestroyImmediate(TextFieldHost.skin, false);
                TextFieldHost.skin = null;
                GUIUtility.hotControlId = 0;
                GUI.keyboardTextField = -1;
                GUIProbe.Uninstall();
                DeviceServicesProbe.Uninstall();
            }
        }

        static void Tap(int field)
        {
            Rect r = kRects[field];
            GUIProbe.QueueMouse(EventType.MouseDown, r.x + 5, r.y + 5);
            GUIProbe.QueueMouse(EventType.MouseUp, r.x + 5, r.y + 5);
            GUIProbe.ProcessEvents();
        }

        static string Styled(int i, string text)
        {
            return GUI.EditTextSingleLineLimitedStyled(kRects[i], text, -1, GUIStyle.plain);
        }

        public static void ATappedFieldEditsInTheKeyboardAndDoneReturnsTheText()
        {
            Run((i, t) => GUI.EditTextSingleLineStyled(kRects[i], t, GUIStyle.plain), "Nemo", "Dory", () =>
            {
                GUIProbe.Repaint();
                Assert.IsFalse(TouchScreenKeyboard.visible, "no keyboard before a tap");
                Tap(0);
                Assert.IsTrue(TouchScreenKeyboard.visible, "the tap opens the keyboard");
                Assert.AreEqual("0 0 Nemo", DeviceServicesProbe.KeyboardRequest(), "single-line, not secure, with the field's text");
                DeviceServicesProbe.Type(" II");
                GUIProbe.Repaint();
                Assert.AreEqual("Nemo II", TextFieldHost.texts[0], "the field shows the keyboard's text");
                Assert.IsFalse(TextFieldHost.changed, "not changed before done");
                DeviceServicesProbe.Key(kReturn);
                GUIProbe.Repaint();
                Assert.IsTrue(TextFieldHost.changed, "done sets changed");
                Assert.AreEqual("Nemo II", TextFieldHost.texts[0], "the text returns");
                Assert.AreEqual("Dory", TextFieldHost.texts[1], "the other field is untouched");
                TextFieldHost.changed = false;
                DeviceServicesProbe.Type("x");
                GUIProbe.Repaint();
                Assert.AreEqual("Nemo II", TextFieldHost.texts[0], "a done keyboard is no longer followed");
                Assert.IsFalse(TextFieldHost.changed, "and changes nothing");
            });
        }

        public static void FieldsReactToNoKeys()
        {
            Run(Styled, "abc", "", () =>
            {
                Tap(0);
                GUIProbe.QueueKey('z', EventModifiers.None);
                GUIProbe.QueueEvent((int)EventType.KeyDown, 0, 0, 0, 0, 8);
                GUIProbe.ProcessEvents();
                GUIProbe.Repaint();
                Assert.AreEqual("abc", TextFieldHost.texts[0], "keys go only through the keyboard");
            });
        }

        public static void MaximumLengthsCutTheTextAndTheKeyboardsText()
        {
            var cases = new[]
            {
                new { name = "0", max = 0, start = "abc", typed = "de", shown = "", done = "" },
                new { name = "-1", max = -1, start = "abc", typed = "de", shown = "abc", done = "abcde" },
                new { name = "4", max = 4, start = "abc", typed = "de", shown = "abc", done = "abcd" },
                new { name = "a pair is never cut in half", max = 2, start = "a\U0001F600", typed = "", shown = "a", done = "a" },
            };
            foreach (var c in cases)
            {
                int max = c.max;
                Run((i, t) => GUI.EditTextSingleLineLimited(kRects[i], t, max), c.start, "", () =>
                {
                    GUIProbe.Repaint();
                    Assert.AreEqual(c.shown, TextFieldHost.texts[0], c.name + ": returned before editing");
                    Tap(0);
                    DeviceServicesProbe.Type(c.typed);
                    DeviceServicesProbe.Key(kReturn);
                    GUIProbe.Repaint();
                    Assert.AreEqual(c.done, TextFieldHost.texts[0], c.name + ": after the keyboard");
                });
            }
        }

        public static void APressOutsideTheFieldsLeavesTheKeyboardWithItsField()
        {
            Run(Styled, "one", "two", () =>
            {
                Tap(0);
                GUIProbe.QueueMouse(EventType.MouseDown, 300, 200);
                GUIProbe.QueueMouse(EventType.MouseUp, 300, 200);
                GUIProbe.ProcessEvents();
                Assert.IsTrue(TouchScreenKeyboard.visible, "still open");
                DeviceServicesProbe.Type("!");
                DeviceServicesProbe.Key(kReturn);
                GUIProbe.Repaint();
                Assert.AreEqual("one!", TextFieldHost.texts[0], "the field still follows its keyboard");
                Assert.AreEqual("two", TextFieldHost.texts[1], "the other field is untouched");
            });
        }

        public static void ASecondFieldTakesTheKeyboard()
        {
            Run(Styled, "one", "two", () =>
            {
                Tap(0);
                DeviceServicesProbe.Type("!");
                GUIProbe.Repaint();
                Assert.AreEqual("one!", TextFieldHost.texts[0], "the first field follows its keyboard");
                Tap(1);
                Assert.AreEqual("1 0 two", DeviceServicesProbe.KeyboardRequest(), "the keyboard opens with the second field's text");
                DeviceServicesProbe.Type("?");
                DeviceServicesProbe.Key(kReturn);
                GUIProbe.Repaint();
                Assert.AreEqual("one!", TextFieldHost.texts[0], "the first field keeps its last repainted text");
                Assert.AreEqual("two?", TextFieldHost.texts[1], "the second field gets the typing");
            });
        }

        public static void APasswordFieldDrawsMasksAndReturnsTheRealPassword()
        {
            string shownWhileRepainting = null;
            Run((i, t) =>
            {
                if (i == 0 && Event.current.type == EventType.Repaint)
                    shownWhileRepainting = GUI.MaskedText(t, '*');
                return i == 0 ? GUI.EditPasswordStyled(kRects[i], t, '*', GUIStyle.plain) : t;
            }, "pearl", "", () =>
            {
                GUIProbe.Repaint();
                Assert.AreEqual("*****", shownWhileRepainting, "masks on a repaint");
                Assert.AreEqual("pearl", TextFieldHost.texts[0], "the real password comes back");
                Tap(0);
                Assert.AreEqual("0 1 pearl", DeviceServicesProbe.KeyboardRequest(), "a secure keyboard with the real password");
                Assert.AreEqual("pearl", TextFieldHost.texts[0], "the real password on a press");
                DeviceServicesProbe.Type("s");
                GUIProbe.Repaint();
                Assert.AreEqual("pearl", TextFieldHost.texts[0], "unchanged until done");
                DeviceServicesProbe.Key(kReturn);
                GUIProbe.Repaint();
                Assert.AreEqual("pearls", TextFieldHost.texts[0], "the keyboard's text when done");
                Assert.IsTrue(TextFieldHost.changed, "changed");
            });
        }

        public static void MaskedTextMasksOnlyRepaintsAndPresses()
        {
            string[] seen = new string[3];
            GUIRunner.During(EventType.Repaint, e => seen[0] = GUI.MaskedText("abc", '#'));
            GUIRunner.During(EventType.MouseDown, e => seen[1] = GUI.MaskedText("abc", '#'));
            GUIRunner.During(EventType.KeyDown, e => seen[2] = GUI.MaskedText("abc", '#'));
            Assert.AreEqual("###", seen[0], "repaint");
            Assert.AreEqual("###", seen[1], "mouse down");
            Assert.AreEqual("abc", seen[2], "key down");
        }

        // Each member asks for the keyboard kind it passes on, even where its name suggests the other.
        public static void EachMemberRequestsItsOwnKeyboardKind()
        {
            var cases = new[]
            {
                new { name = "EditTextSingleLine", multiline = "0", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextSingleLine(r, t)) },
                new { name = "EditTextSingleLineLimited", multiline = "0", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextSingleLineLimited(r, t, 10)) },
                new { name = "EditTextSingleLineStyled", multiline = "0", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextSingleLineStyled(r, t, GUIStyle.plain)) },
                new { name = "EditTextSingleLineLimitedStyled", multiline = "1", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextSingleLineLimitedStyled(r, t, 10, GUIStyle.plain)) },
                new { name = "EditTextMultiLine", multiline = "1", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextMultiLine(r, t)) },
                new { name = "EditTextMultiLineLimited", multiline = "1", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextMultiLineLimited(r, t, 10)) },
                new { name = "EditTextMultiLineStyled", multiline = "1", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextMultiLineStyled(r, t, GUIStyle.plain)) },
                new { name = "EditTextMultiLineLimitedStyled", multiline = "0", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextMultiLineLimitedStyled(r, t, 10, GUIStyle.plain)) },
                new { name = "EditTextMultiLineContent", multiline = "0", field = (Func<Rect, string, string>)((r, t) => GUI.EditTextMultiLineContent(r, new GUIContent(t), 10, GUIStyle.plain)) },
                new { name = "EditPassword", multiline = "0", field = (Func<Rect, string, string>)((r, t) => GUI.EditPassword(r, t, '*')) },
            };
            foreach (var c in cases)
            {
                Func<Rect, string, string> field = c.field;
                Run((i, t) => field(kRects[i], t), "kelp", "", () =>
                {
                    Tap(0);
                    Assert.AreEqual(c.multiline, DeviceServicesProbe.KeyboardRequest().Substring(0, 1), c.name);
                });
            }
        }

        public static void AFieldOutsideAGUIPassRaises()
        {
            Assert.Throws<ArgumentException>(() => GUI.EditTextCore(kRects[0], 1, new GUIContent("x"), false, -1, GUIStyle.plain, null, '\0'),
                                             "outside OnGUI");
        }
    }
}
