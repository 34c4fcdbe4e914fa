using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // A GUI method that hands the current skin and the result of one default-style control back.
    public class GUISkinHost : MonoBehaviour
    {
        public static GUISkin select;
        public static GUISkin seenAtStart;
        public static GUISkin seenAfter;
        public static Func<bool> control;
        public static bool result;

        void OnGUI()
        {
            seenAtStart = GUI.skin;
            if (select != null)
                GUI.skin = select;
            seenAfter = GUI.skin;
            if (control != null && Event.current.type != EventType.Layout)
                result = control();
        }
    }

    public static class TestGUISkin
    {
        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        // A skin made the way scripts make script objects, once the engine class has its script.
        internal static GUISkin NewSkin()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("GUISkin"), "the skin class has a script");
            GUISkin skin = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            Assert.IsNotNull(skin, "a script-made skin");
            return skin;
        }

        // Fresh skins for the body; afterwards the skin current before is current again (the
        // pass's own start does not select a skin when the host has no built-in one) and the
        // skins are gone.
        internal static void WithNewSkins(int count, Action<GUISkin[]> body)
        {
            GUISkin before = GUISkin.current;
            GUISkin[] skins = new GUISkin[count];
            for (int i = 0; i < count; i++)
                skins[i] = NewSkin();
            try
            {
                body(skins);
            }
            finally
            {
                GUISkin.current = before;
                foreach (GUISkin skin in skins)
                    VortaEngine.Object.DestroyImmediate(skin, false);
            }
        }

        static void Same(object expected, object actual, string what)
        {
            Assert.IsTrue(ReferenceEquals(expected, actual), what);
        }

        static int CountStyles(GUISkin skin)
        {
            int count = 0;
            foreach (GUIStyle style in skin)
                if (style != null)
                    ++count;
            return count;
        }

        // A name where a style is expected is the current skin's style of that name; with no
        // current skin, or a name the skin lacks, the error style, with an error or a warning.
        public static void AStyleNameStandsForTheCurrentSkinsStyle()
        {
            GUISkin before = GUISkin.current;
            GUISkin skin = NewSkin();
            try
            {
                GUISkin.current = null;
                GUIStyle style = null;
                List<string> seen = LogCapture.During(() => style = "button");
                Same(GUISkin.error, style, "no current skin: the error style");
                Assert.AreEqual(1, seen.Count, "one message");
                Assert.Contains("Error:", seen[0], "an error naming the style: " + seen[0]);
                Assert.Contains("\"button\"", seen[0], "naming the style");
                skin.Activate();
                seen = LogCapture.During(() => style = "BUTTON");
                Same(skin.button, style, "the current skin's style, in any case");
                Assert.AreEqual(0, seen.Count, "quietly");
                seen = LogCapture.During(() => style = "missing");
                Same(GUISkin.error, style, "a name the skin lacks: the error style");
                Assert.AreEqual(1, seen.Count, "one message");
                Assert.Contains("Warning:", seen[0], "a warning: " + seen[0]);
            }
            finally
            {
                GUISkin.current = before;
                VortaEngine.Object.DestroyImmediate(skin, false);
            }
        }

        public static void BuiltInStylesAreFoundByNameInAnyCaseAndEmptyFieldsAreFilled()
        {
            GUISkin skin = NewSkin();
            Assert.AreEqual(1, skin.customStyles.Length, "one custom slot");
            Assert.IsNull(skin.customStyles[0], "an empty one");
            GUIStyle found = skin.LookupStyle("BOX");
            Same(skin.box, found, "upper case");
            Assert.IsNotNull(skin.button, "filled by the lookup");
            var fields = new[]
            {
                new { style = skin.box, name = "box" }, new { style = skin.button, name = "button" },
                new { style = skin.textField, name = "TextField" }, new { style = skin.window, name = "window" },
                new { style = skin.sliderHThumb, name = "horizontalsliderthumb" },
                new { style = skin.scrollBarVDownArrow, name = "verticalScrollbarDownButton" },
                new { style = skin.scrollArea, name = "scrollview" },
            };
            foreach (var f in fields)
            {
                Assert.IsNotNull(f.style, f.name + ": filled");
                Same(f.style, skin.LookupStyle(f.name), f.name);
            }
            // A scroll bar finds its thumb and arrows by its own style's name and a suffix.
            Same(skin.scrollBarHThumb, skin.LookupStyle(skin.scrollBarH.name + "Thumb"), "thumb by suffix");
            Same(skin.scrollBarHLeftArrow, skin.LookupStyle(skin.scrollBarH.name + "LeftButton"), "arrow by suffix");
            Assert.AreEqual(20, CountStyles(skin), "twenty built-in entries");
            Assert.IsNull(skin.LookupStyle("nothing"), "an unknown name");
            Assert.IsNull(skin.LookupStyle(null), "no name");
            VortaEngine.Object.DestroyImmediate(skin, false);
        }

        public static void CustomStylesReplaceBuiltInOnesAndLaterOnesWin()
        {
            GUISkin skin = NewSkin();
            GUIStyle customButton = Named("Button");
            GUIStyle first = Named("pill");
            GUIStyle second = Named("PILL");
            skin.customStyles = new[] { customButton, null, first, second };
            Same(customButton, skin.LookupStyle("button"), "a custom style named like a built-in one replaces it");
            Assert.IsFalse(ReferenceEquals(customButton, skin.button), "while the field keeps the built-in style");
            Assert.AreEqual("button", skin.button.name, "the built-in style carries its fixed name");
            Same(second, skin.LookupStyle("pill"), "names differing in case: the later wins");
            Assert.AreEqual(21, CountStyles(skin), "19 built-in entries and two custom ones, the null skipped");

            List<string> seen = LogCapture.During(() => skin.customStyles = null);
            Assert.AreEqual(1, seen.Count, "one message for a skin without a custom list: " + string.Join(" | ", seen.ToArray()));
            Assert.IsTrue(seen[0].StartsWith("Log:"), "an information message: " + seen[0]);
            Assert.AreEqual(20, CountStyles(skin), "the built-in entries alone");
            Same(skin.button, skin.LookupStyle("button"), "the built-in button again");
            VortaEngine.Object.DestroyImmediate(skin, false);
        }

        public static void AnUnknownNameGivesTheOneErrorStyleWithAWarning()
        {
            GUISkin skin = NewSkin();
            skin.name = "plainSkin";
            GUIStyle got = null;
            List<string> seen = LogCapture.During(() => got = skin.GetStyle("missing"));
            Same(GUISkin.error, got, "the error style");
            Same(got, skin.GetStyle("MissingToo"), "the same object every time");
            Assert.AreEqual(1, seen.Count, "one warning");
            Assert.IsTrue(seen[0].StartsWith("Warning:") && seen[0].Contains("missing") && seen[0].Contains("plainSkin"),
                          "names the style and the skin: " + seen[0]);
            Assert.IsTrue(GUISkin.error.stretchHeight, "stretches in height");
            Assert.AreEqual(Color.red, GUISkin.error.normal.textColor, "red text");
            Same(skin.label, skin.GetStyle("LABEL"), "a known name gives its style");

            VortaEngine.Object.DestroyImmediate(skin, false);
            GUIStyle looked = new GUIStyle();
            seen = LogCapture.During(() => looked = skin.LookupStyle("label"));
            Assert.IsNull(looked, "a destroyed skin finds nothing");
            Assert.AreEqual(1, seen.Count, "one error");
            Assert.IsTrue(seen[0].StartsWith("Error:"), seen[0]);
            seen = LogCapture.During(() => looked = skin.GetStyle("label"));
            Same(GUISkin.error, looked, "the error style through GetStyle");
            Assert.AreEqual(2, seen.Count, "an error and a warning: " + string.Join(" | ", seen.ToArray()));
        }

        public static void OnlyTheCurrentSkinsFontBecomesTheDefaultFont()
        {
            // A style without a font measures with the default font.
            GUIStyle fontless = new GUIStyle();
            Font small = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 16);
            Font big = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 32);
            GUISkin plain = NewSkin();
            GUISkin other = NewSkin();
            int switches = 0;
            GUISkin.onSwitch = () => ++switches;
            try
            {
                plain.font = small;
                plain.Activate();
                float smallHeight = fontless.lineHeight;
                Assert.IsTrue(smallHeight > 0, "the current skin's font measures: " + smallHeight);
                other.font = big;
                Assert.AreEqual(smallHeight, fontless.lineHeight, "a skin that is not current leaves the default font");
                other.Activate();
                float bigHeight = fontless.lineHeight;
                Assert.IsTrue(bigHeight > smallHeight, "activating it makes its font the default: " + bigHeight);
                other.font = small;
                Assert.AreEqual(smallHeight, fontless.lineHeight, "the current skin's font change reaches the default");
                Assert.AreEqual(2, switches, "the switch callback once per activation");
            }
            finally
            {
                GUISkin.onSwitch = null;
                plain.font = null;
                plain.Activate();
                GUISkin.current = null;
                VortaEngine.Object.DestroyImmediate(plain, false);
                VortaEngine.Object.DestroyImmediate(other, false);
                VortaEngine.Object.DestroyImmediate(small, false);
                VortaEngine.Object.DestroyImmediate(big, false);
            }
        }

        public static void TheSkinIsReadAndSetOnlyInsideAGUIPass()
        {
            var access = new Action[] { () => { GUISkin s = GUI.skin; }, () => GUI.skin = null };
            foreach (Action a in access)
            {
                bool raised = false;
                try
                {
                    a();
                }
                catch (ArgumentException)
                {
                    raised = true;
                }
                Assert.IsTrue(raised, "outside a GUI method");
            }
        }

        public static void NoSkinWithoutABuiltinOneLeavesNoneCurrentAndTheBuiltinFontTheDefault()
        {
            Assert.IsNull(GUIUtility.BuiltinSkin(0), "this host has no built-in skin");
            Font builtin = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 8);
            Font big = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 32);
            TextProbe.SetBuiltinFont(builtin);
            GUISkin custom = NewSkin();
            custom.font = big;
            GUIStyle fontless = new GUIStyle();
            GUIStyle ownBuiltin = new GUIStyle();
            ownBuiltin.font = builtin;
            var seen = new List<string>();
            GUIProbe.Install();
            GUISkinHost host = BehaviourProbe.Add<GUISkinHost>();
            try
            {
                GUISkinHost.select = custom;
                GUISkinHost.control = () =>
                {
                    seen.Add("custom current " + ReferenceEquals(GUISkin.current, custom) + ", its font " + (fontless.lineHeight > ownBuiltin.lineHeight));
                    GUI.skin = null;
                    seen.Add("skin " + (GUI.skin == null ? "none" : "another") + ", current " + (GUISkin.current == null ? "none" : "another") +
                             ", the built-in font " + (fontless.lineHeight == ownBuiltin.lineHeight));
                    return true;
                };
                GUIProbe.Repaint();
            }
            finally
            {
                GUISkinHost.select = null;
                GUISkinHost.control = null;
                BehaviourProbe.DestroyGameObject(host);
                GUIProbe.Uninstall();
                TextProbe.SetBuiltinFont(null);
                GUIStyle.SetDefaultFont(null);
                GUISkin.current = null;
                VortaEngine.Object.DestroyImmediate(custom, false);
                foreach (Font font in new[] { builtin, big })
                {
                    VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(font), false);
                    VortaEngine.Object.DestroyImmediate(font, false);
                }
            }
            Assert.AreEqual("custom current True, its font True|skin none, current none, the built-in font True", string.Join("|", seen.ToArray()),
                            "the skin, the current skin and the default font after setting no skin");
        }

        public static void ASkinSetInAPassIsReadBackAndTheNextPassStartsAgainWithoutIt()
        {
            GUISkin custom = NewSkin();
            GUIProbe.Install();
            GUISkinHost host = BehaviourProbe.Add<GUISkinHost>();
            try
            {
                GUISkinHost.select = custom;
                GUISkinHost.control = () => GUI.ToggleText(new Rect(0, 0, 10, 10), false, "t");
                GUIProbe.Repaint();
                Same(custom, GUISkinHost.seenAfter, "the skin set is read back");
                Same(custom, GUISkin.current, "and made current");
                GUIProbe.Repaint();
                Assert.IsFalse(ReferenceEquals(custom, GUISkinHost.seenAtStart), "the next pass starts with the mode's skin");
                // The default toggle draws with the current skin's toggle style and takes a click.
                GUIProbe.QueueMouse(EventType.MouseDown, 5, 5);
                GUIProbe.ProcessEvents();
                GUIProbe.QueueMouse(EventType.MouseUp, 5, 5);
                GUIProbe.ProcessEvents();
                Assert.IsTrue(GUISkinHost.result, "the click toggles");
            }
            finally
            {
                GUISkinHost.select = null;
                GUISkinHost.control = null;
                BehaviourProbe.DestroyGameObject(host);
                GUIUtility.hotControlId = 0;
                GUIProbe.Uninstall();
                VortaEngine.Object.DestroyImmediate(custom, false);
            }
        }
    }
}
