using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUIElements
    {
        public static void GUITextPropertiesFontAndMaterial()
        {
            Font builtin = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 16);
            TextProbe.SetBuiltinFont(builtin);
            GameObject gameObject = new GameObject("Score");
            GUIText text = gameObject.AddComponent("GUIText") as GUIText;
            Assert.IsNotNull(text, "a GUIText");
            Assert.AreEqual(text, gameObject.guiText, "the game object's guiText");
            Assert.AreEqual(text, gameObject.guiElement, "and its guiElement");
            Assert.AreEqual(builtin, text.font, "without a font the built-in one");
            // No material anywhere (not on the text, its font or the default font): null, and
            // nothing is stored.
            Assert.IsNull(text.material, "no material");
            Assert.IsNull(text.material, "still none");
            Material shared = new Material("Shader \"Test/Plain\" { SubShader { Pass { } } }");
            shared.name = "Shared";
            builtin.material = shared;
            Material first = text.material;
            Assert.IsNotNull(first, "a copy of the font's material");
            Assert.AreEqual("Shared (Instance)", first.name, "named as an instance");
            Assert.AreEqual(first, text.material, "the same copy the second time");
            text.text = "Zo\u00eb";
            Assert.AreEqual("Zo\u00eb", text.text, "text");
            text.pixelOffset = new Vector2(3, -2);
            Assert.AreEqual(new Vector2(3, -2), text.pixelOffset, "pixel offset");
            text.anchor = TextAnchor.MiddleCentre;
            text.alignment = TextAlignment.Right;
            text.lineSpacing = 2;
            text.tabSize = 3;
            text.fontSize = 18;
            text.fontStyle = FontStyle.Italic;
            text.richText = false;
            Assert.AreEqual(TextAnchor.MiddleCentre, text.anchor, "anchor");
            Assert.AreEqual(TextAlignment.Right, text.alignment, "alignment");
            Assert.AreEqual(2.0f, text.lineSpacing, "line spacing");
            Assert.AreEqual(3.0f, text.tabSize, "tab size");
            Assert.AreEqual(18, text.fontSize, "font size");
            Assert.AreEqual(FontStyle.Italic, text.fontStyle, "font style");
            Assert.IsFalse(text.richText, "rich text");
            text.color = new Color(2, -1, 0.5f, 1);
            Assert.AreEqual(new Color(1, 0, 128 / 255.0f, 1), text.color, "bytes 255, 0, 128, 255");
            Rect rect = text.GetScreenRect();
            Assert.IsTrue(rect.width > 0 && rect.height > 0, "the text measures " + rect);
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            VortaEngine.Object.DestroyImmediate(first, false);
            VortaEngine.Object.DestroyImmediate(shared, false);
            TextProbe.SetBuiltinFont(null);
            VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(builtin), false);
            VortaEngine.Object.DestroyImmediate(builtin, false);
        }

        public static void GUITextureBorderInsetColourAndHitTests()
        {
            GameObject gameObject = new GameObject("Button");
            gameObject.transform.position = new Vector3(0.5f, 0.5f, 0);
            gameObject.transform.localScale = Vector3.zero;
            GUITexture texture = gameObject.AddComponent("GUITexture") as GUITexture;
            Assert.IsNotNull(texture, "a GUITexture");
            Assert.AreEqual(texture, gameObject.guiTexture, "the game object's guiTexture");
            Assert.AreEqual(texture, texture.guiTexture, "the component's guiTexture");
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), texture.color, "default tint");
            texture.pixelInset = new Rect(-32, -32, 64, 64);
            Assert.AreEqual(new Rect(-32, -32, 64, 64), texture.pixelInset, "inset");
            Texture2D image = new Texture2D(4, 4);
            texture.texture = image;
            Assert.AreEqual(image, texture.texture, "texture");
            texture.texture = null;
            Assert.IsNull(texture.texture, "cleared");
            RectOffset border = texture.border;
            Assert.IsNotNull(border, "a border");
            Assert.IsFalse(ReferenceEquals(border, texture.border), "a new one every time");
            texture.border = border;
            bool raised = false;
            try
            {
                texture.border = null;
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Assert.IsTrue(raised, "a null border raises");

            // Without a camera the whole window: the element covers 64 x 64 pixels around the
            // window's centre; the left and bottom edges are inside, the right and top outside.
            Rect rect = texture.GetScreenRect();
            Assert.AreEqual(64.0f, rect.width, "width");
            Assert.IsTrue(texture.HitTest(new Vector3(rect.x, rect.y, 0)), "the bottom-left corner");
            Assert.IsFalse(texture.HitTest(new Vector3(rect.x + rect.width, rect.y, 0)), "the right edge");
            Assert.IsFalse(texture.HitTest(new Vector3(rect.x, rect.y + rect.height, 0)), "the top edge");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            VortaEngine.Object.DestroyImmediate(image, false);
        }

        public static void GUILayerHitTestsOutsideTheViewportFindNothing()
        {
            GameObject cameraObject = new GameObject("Eye");
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            GUILayer layer = cameraObject.AddComponent("GUILayer") as GUILayer;
            Assert.IsNotNull(layer, "a GUILayer");
            Assert.IsNull(layer.HitTest(new Vector3(-5, -5, 0)), "outside the viewport");
            Assert.IsNull(layer.HitTest(new Vector3(camera.pixelWidth, 1, 0)), "on its right edge");
            VortaEngine.Object.DestroyImmediate(cameraObject, false);
        }
    }
}
