using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestFont
    {
        private static string AllPrintable()
        {
            string text = "";
            for (char c = '!'; c < '\u007f'; ++c)
                text += c;
            return text;
        }

        public static void ConstructedFontsAreStaticWithTheirNameAndNoCharacters()
        {
            Font unnamed = new Font();
            Assert.AreEqual("", unnamed.name, "no name");
            Assert.AreEqual(0, unnamed.characterInfo.Length, "no characters");
            Font named = new Font("Plain");
            Assert.AreEqual("Plain", named.name, "the name");
            NativeProbe.StartConsoleCapture();
            named.fontNames = new string[] { "Liberation Sans" };
            string console = NativeProbe.StopConsoleCapture();
            Assert.Contains("Font.names can only be set for dynamic fonts.", console, "static fonts refuse names");
            Assert.AreEqual(0, named.fontNames.Length, "the names stay");
            Assert.IsFalse(named.HasCharacter('a'), "nothing in the table");
            Assert.IsNull(named.material, "no material");
            Material material = new Material("Shader \"Test/Plain\" { SubShader { Pass { } } }");
            named.material = material;
            Assert.AreEqual(material, named.material, "the material");
            named.material = null;
            Assert.IsNull(named.material, "null clears it");
            VortaEngine.Object.DestroyImmediate(unnamed, false);
            VortaEngine.Object.DestroyImmediate(named, false);
            VortaEngine.Object.DestroyImmediate(material, false);
        }

        public static void CharacterTablesRoundTripAndEntriesWithoutACodeTakeTheirPosition()
        {
            Font font = new Font("Table");
            CharacterInfo[] infos = new CharacterInfo[8];
            for (int i = 0; i < infos.Length; ++i)
            {
                infos[i].codePoint = 'a' + i;
                infos[i].advance = 10 + i;
                infos[i].texRect = new Rect(0.1f * i, 0, 0.1f, 0.2f);
                infos[i].vertRect = new Rect(0, 0, 8, -12);
            }
            infos[7].codePoint = -1;
            infos[3].isFlipped = true;
            font.characterInfo = infos;
            CharacterInfo[] back = font.characterInfo;
            Assert.AreEqual(8, back.Length, "as many entries");
            Assert.AreEqual(7, back[7].codePoint, "an entry of code -1 takes its position");
            Assert.IsTrue(back[3].isFlipped, "flipped");
            Assert.AreEqual(new Rect(0.2f, 0, 0.1f, 0.2f), back[2].texRect, "texture rectangle");
            CharacterInfo info = new CharacterInfo();
            info.advance = -5;
            Assert.IsTrue(font.GetCharacterInfo('c', out info), "c is in the table");
            Assert.AreEqual(12.0f, info.advance, "its advance");
            Assert.AreEqual((int)'c', info.codePoint, "its code");
            CharacterInfo untouched = new CharacterInfo();
            untouched.advance = 42;
            Assert.IsFalse(font.GetCharacterInfo('z', out untouched), "z is not");
            Assert.AreEqual(42.0f, untouched.advance, "the output stays as it was");
            Assert.IsTrue(font.HasCharacter('a'), "HasCharacter reads the table");
            NativeProbe.StartConsoleCapture();
            font.GetCharacterInfo('c', out info, 20);
            Assert.Contains("Font size and style overrides are only supported for dynamic fonts.",
                            NativeProbe.StopConsoleCapture(), "sizes need a dynamic font");
            VortaEngine.Object.DestroyImmediate(font, false);
        }

        public static void DynamicFontsRenderRequestedCharactersAndCallBackOncePerRebuild()
        {
            int oldLimit = TextProbe.SetMaxTextureSize(2048);
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 16);
            Assert.IsTrue(font.HasCharacter(' '), "every code from 32");
            Assert.IsFalse(font.HasCharacter('\t'), "not a tab");
            CharacterInfo info;
            Assert.IsFalse(font.GetCharacterInfo('Q', out info), "not requested yet");
            font.RequestCharactersInTexture("Q\u00e9\u03a9\u0416");
            Assert.IsTrue(font.GetCharacterInfo('Q', out info), "requested");
            Assert.IsTrue(info.advance > 0, "an advance");
            Assert.IsTrue(font.GetCharacterInfo('\u0416', out info), "Cyrillic");
            Assert.AreEqual("Liberation Sans", font.fontNames[0], "the embedded family comes first");

            int calls = 0;
            Font.FontRebuildCallback count = () => ++calls;
            font.onTextureRebuild += count;
            font.onTextureRebuild += count;
            font.RequestCharactersInTexture(AllPrintable(), 60);
            Assert.AreEqual(2, calls, "a handler added twice runs twice, once per rebuild");
            Assert.IsTrue(TextProbe.FontAtlasHeight(font) > 256, "the atlas grew");
            font.onTextureRebuild -= count;
            calls = 0;
            font.RequestCharactersInTexture(AllPrintable(), 120);
            Assert.AreEqual(1, calls, "removed once: one call left");
            Assert.AreEqual((Font.FontRebuildCallback)count, font.textureRebuildHandler, "the handler");
            font.textureRebuildHandler = null;
            Assert.IsTrue(font.GetCharacterInfo('A', out info, 120), "the glyph at its size");
            Assert.AreEqual(120, info.glyphSize, "its size");
            Assert.IsTrue(font.GetCharacterInfo('Q', out info), "a glyph asked for in this frame stays through the rebuild");

            // A name list equal to the stored one changes nothing; another one resets the atlas.
            font.fontNames = font.fontNames;
            Assert.IsTrue(font.GetCharacterInfo('A', out info, 120), "still there");
            font.fontNames = new string[] { "Liberation Sans", "DejaVu Sans" };
            Assert.IsFalse(font.GetCharacterInfo('A', out info, 120), "reset by new names");
            TextProbe.SetMaxTextureSize(oldLimit);
            VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(font), false);
            VortaEngine.Object.DestroyImmediate(font, false);
        }
    }
}
