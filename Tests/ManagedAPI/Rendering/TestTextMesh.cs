using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestTextMesh
    {
        public static void PropertiesRoundTripAndColourIsPacked()
        {
            Font builtin = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 16);
            TextProbe.SetBuiltinFont(builtin);
            GameObject gameObject = new GameObject("Name plate");
            TextMesh text = gameObject.AddComponent("TextMesh") as TextMesh;
            Assert.IsNotNull(text, "a TextMesh");
            Assert.AreEqual(builtin, text.font, "without a font the built-in one");
            Assert.AreEqual(builtin, text.font, "the same object every time");
            text.text = "Zo\u00eb \u03a9\u03b1 \u0416\u0430";
            Assert.AreEqual("Zo\u00eb \u03a9\u03b1 \u0416\u0430", text.text, "the text");
            text.fontSize = 20;
            text.fontStyle = FontStyle.Bold;
            text.offsetZ = 0.5f;
            text.characterSize = 2;
            text.lineSpacing = 1.5f;
            text.tabSize = 8;
            text.anchor = TextAnchor.LowerRight;
            text.alignment = TextAlignment.Centre;
            text.richText = false;
            Assert.AreEqual(20, text.fontSize, "font size");
            Assert.AreEqual(FontStyle.Bold, text.fontStyle, "font style");
            Assert.AreEqual(0.5f, text.offsetZ, "offset z");
            Assert.AreEqual(2.0f, text.characterSize, "character size");
            Assert.AreEqual(1.5f, text.lineSpacing, "line spacing");
            Assert.AreEqual(8.0f, text.tabSize, "tab size");
            Assert.AreEqual(TextAnchor.LowerRight, text.anchor, "anchor");
            Assert.AreEqual(TextAlignment.Centre, text.alignment, "alignment");
            Assert.IsFalse(text.richText, "rich text");
            text.color = new Color(1.2f, 0.5f, -1, float.NaN);
            Assert.AreEqual(new Color(1, 128 / 255.0f, 0, 0), text.color, "clamped and packed");
            text.color = new Color(1, 0.5f, 0, 2);
            Assert.AreEqual(new Color(1, 128 / 255.0f, 0, 1), text.color, "packed bytes");
            Font other = new Font("Other");
            text.font = other;
            Assert.AreEqual(other, text.font, "a font of its own");
            text.font = null;
            Assert.AreEqual(builtin, text.font, "null: the built-in one again");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            VortaEngine.Object.DestroyImmediate(other, false);
            TextProbe.SetBuiltinFont(null);
            VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(builtin), false);
            VortaEngine.Object.DestroyImmediate(builtin, false);
        }

        public static void HostileNamesNeverBreakTheText()
        {
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 16);
            GameObject gameObject = new GameObject("Hostile");
            TextMesh text = gameObject.AddComponent("TextMesh") as TextMesh;
            text.font = font;
            string[] names = {
                "<size=-40>x</size><size=999999999>y</size>", "<material=-7>a</material><material=99>b</material>",
                "<b><i>crossed</b></i>", "\ud800lone\udfff", "<quad size=20 width=1 height=0>", "<color=#zz>c</color>",
                new string('W', 20000),
            };
            NativeProbe.StartConsoleCapture();
            foreach (string name in names)
            {
                text.text = name;
                Assert.IsNotNull(text.text, "a text");
            }
            NativeProbe.StopConsoleCapture();
            CharacterInfo info;
            font.RequestCharactersInTexture("ok");
            Assert.IsTrue(font.GetCharacterInfo('o', out info), "the font still serves");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(font), false);
            VortaEngine.Object.DestroyImmediate(font, false);
        }
    }
}
