using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The automatic-layout text and password fields in the real dispatch, with the host's
    // on-screen keyboard.
    public static class TestGUIAutoLayoutTextFields
    {
        static void Run(Action<GUISkin> setUp, Action<Event> gui, Action body)
        {
            DeviceServicesProbe.Install();
            Assert.IsTrue(ServicesProbe.MakeScript("GUISkin"), "the skin class has a script");
            GUISkin skin = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            skin.textField = new GUIStyle();
            skin.textArea = new GUIStyle();
            setUp(skin);
            try
            {
                GUI.keyboardTextField = -1;
                LayoutHost.Dispatch(body, e =>
                {
                    GUI.skin = skin;
                    gui(e);
                });
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(skin, false);
                GUIUtility.hotControlId = 0;
                GUIUtility.keyboardControl = 0;
                GUI.keyboardTextField = -1;
                GUIProbe.SetComposition("");
                DeviceServicesProbe.Uninstall();
            }
        }

        static void Tap(float x, float y)
        {
            GUIProbe.QueueMouse(EventType.MouseDown, x, y);
            GUIProbe.QueueMouse(EventType.MouseUp, x, y);
            GUIProbe.ProcessEvents();
        }

        public static void EachMemberRequestsItsOwnKeyboardKind()
        {
            GUIAutoLayoutOption[] size = { GUIAutoLayout.WidthOption(100), GUIAutoLayout.HeightOption(20) };
            GUIStyle style = new GUIStyle();
            var cases = new[]
            {
                new { name = "EditTextSingleLine", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditTextSingleLine(t, size)) },
                new { name = "EditTextSingleLineLimited", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditTextSingleLineLimited(t, 10, size)) },
                new { name = "EditTextSingleLineStyled", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditTextSingleLineStyled(t, style, size)) },
                new { name = "EditTextSingleLineLimitedStyled", multiline = "1", field = (Func<string, string>)(t => GUIAutoLayout.EditTextSingleLineLimitedStyled(t, 10, style, size)) },
                new { name = "EditTextMultiLine", multiline = "1", field = (Func<string, string>)(t => GUIAutoLayout.EditTextMultiLine(t, size)) },
                new { name = "EditTextMultiLineLimited", multiline = "1", field = (Func<string, string>)(t => GUIAutoLayout.EditTextMultiLineLimited(t, 10, size)) },
                new { name = "EditTextMultiLineStyled", multiline = "1", field = (Func<string, string>)(t => GUIAutoLayout.EditTextMultiLineStyled(t, style, size)) },
                new { name = "EditTextMultiLineLimitedStyled", multiline = "1", field = (Func<string, string>)(t => GUIAutoLayout.EditTextMultiLineLimitedStyled(t, 10, style, size)) },
                new { name = "EditPassword", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditPassword(t, '*', size)) },
                new { name = "EditPasswordLimited", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditPasswordLimited(t, '*', 10, size)) },
                new { name = "EditPasswordStyled", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditPasswordStyled(t, '*', style, size)) },
                new { name = "EditPasswordLimitedStyled", multiline = "0", field = (Func<string, string>)(t => GUIAutoLayout.EditPasswordLimitedStyled(t, '*', 10, style, size)) },
            };
            foreach (var c in cases)
            {
                string text = "kelp";
                Func<string, string> field = c.field;
                Run(skin => { }, e => text = field(text), () =>
                {
                    Tap(5, 5);
                    Assert.AreEqual(c.multiline, DeviceServicesProbe.KeyboardRequest().Substring(0, 1), c.name);
                });
            }
        }

        public static void APasswordFieldIsMeasuredWithTheSkinsTextFieldWhateverStyleDrawsIt()
        {
            GUIStyle large = new GUIStyle();
            large.fixedHeight = 80;
            Rect password = new Rect();
            Rect text = new Rect();
            Run(skin => skin.textField.fixedHeight = 22, e =>
            {
                GUIAutoLayout.EditPasswordStyled("secret", '*', large);
                Rect p = GUILayoutUtility.LastReservedRect();
                GUIAutoLayout.EditTextSingleLineStyled("secret", large);
                Rect t = GUILayoutUtility.LastReservedRect();
                if (e.type == EventType.Repaint)
                {
                    password = p;
                    text = t;
                }
            }, () => GUIProbe.Repaint());
            Assert.AreEqual(22f, password.height, "the password field keeps the text field's height");
            Assert.AreEqual(80f, text.height, "a text field takes its own style's");
        }

        public static void AFieldBeingEditedGrowsByThePendingComposition()
        {
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 12);
            GUIStyle style = new GUIStyle();
            style.font = font;
            style.stretchWidth = false;
            string text = "ab";
            var widths = new System.Collections.Generic.List<float>();
            try
            {
                Run(skin => { }, e =>
                {
                    text = GUIAutoLayout.EditTextSingleLineStyled(text, style, GUIAutoLayout.HeightOption(20));
                    if (e.type == EventType.Repaint)
                        widths.Add(GUILayoutUtility.LastReservedRect().width);
                }, () =>
                {
                    GUIProbe.SetComposition("wwww");
                    GUIProbe.Repaint();
                    Tap(2, 5);
                    GUIProbe.Repaint();
                    GUIProbe.SetComposition("");
                    GUIProbe.Repaint();
                });
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(font), false);
                VortaEngine.Object.DestroyImmediate(font, false);
            }
            Assert.AreEqual(3, widths.Count, "three repaints");
            Assert.IsTrue(widths[0] > 0, "the text is measured");
            Assert.IsTrue(widths[1] > widths[0], "edited with a composition: " + widths[1] + " against " + widths[0]);
            Assert.AreEqual(widths[0], widths[2], "the composition ended");
            Assert.AreEqual("ab", text, "the text itself");
        }
    }
}
