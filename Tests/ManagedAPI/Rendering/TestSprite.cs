using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestSprite
    {
        // The built-in sprite shader's program: the texture the renderer's own block names, times
        // the vertex colour.
        private const string kSpriteShader = @"Shader ""Managed/Sprite"" {
Properties { _MainTex (""t"", 2D) = ""white"" {} }
SubShader { Cull Off ZWrite Off Pass {
    Program ""vp"" { SubProgram ""gles "" { Bind ""vertex"" Vertex Bind ""color"" Color Bind ""texcoord"" TexCoord0
""!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main () { xlv_COLOR = _glesColor; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main () { gl_FragColor = texture2D (_MainTex, xlv_TEXCOORD0) * xlv_COLOR; }
#endif
"" } }
    Program ""fp"" { SubProgram ""gles "" { ""!!GLES"" } }
} } }";

        // A width x height texture whose pixels inside a disc of the radius around the middle
        // have the colour; the rest is transparent.
        private static Texture2D DiscTexture(int width, int height, float radius, Color32 color)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    float dx = x + 0.5f - width / 2f, dy = y + 0.5f - height / 2f;
                    pixels[y * width + x] = dx * dx + dy * dy <= radius * radius ? color : new Color32(0, 0, 0, 0);
                }
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        private static void AreNear(Vector3 expected, Vector3 actual, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected.x - actual.x) < 1e-5f && Mathf.Abs(expected.y - actual.y) < 1e-5f &&
                          Mathf.Abs(expected.z - actual.z) < 1e-5f, what + ": expected " + expected + ", got " + actual);
        }

        public static void CreateFillsTheDefaultsAndPlacesTheBoundsByThePivot()
        {
            Texture2D texture = DiscTexture(64, 32, 100f, new Color32(255, 255, 255, 255));
            Sprite corner = Sprite.Create(texture, new Rect(0, 0, 64, 32), new Vector2(0, 0));
            Assert.IsNotNull(corner, "a sprite");
            AreNear(new Vector3(0, 0, -0.1f), corner.bounds.min, "100 pixels a unit from the corner");
            AreNear(new Vector3(0.64f, 0.32f, 0.1f), corner.bounds.max, "the far corner");
            Sprite centred = Sprite.Create(texture, new Rect(0, 0, 64, 32), new Vector2(0.5f, 0.5f), 32f);
            AreNear(Vector3.zero, centred.bounds.center, "centred on its pivot");
            AreNear(new Vector3(1f, 0.5f, 0.1f), centred.bounds.extents, "32 pixels a unit");
            Assert.AreEqual(new Rect(0, 0, 64, 32), corner.rect, "the rectangle");
            Assert.AreEqual(texture, corner.texture, "the texture");
            Assert.IsFalse(corner.packed, "made from a script: not packed");

            // The shorter forms ask for a tight mesh: a disc gets more than the quad's corners.
            Texture2D disc = DiscTexture(64, 64, 20f, new Color32(255, 255, 255, 255));
            Rect all = new Rect(0, 0, 64, 64);
            Vector2 middle = new Vector2(0.5f, 0.5f);
            Sprite[] tight = { Sprite.Create(disc, all, middle), Sprite.Create(disc, all, middle, 100f),
                               Sprite.Create(disc, all, middle, 100f, 0) };
            for (int i = 0; i < tight.Length; ++i)
            {
                Assert.IsTrue(SpriteProbe.VertexCount(tight[i]) > 4, "overload " + i + " makes a tight mesh");
                Rect covered = tight[i].textureRect;
                Assert.IsTrue(covered.x > 10 && covered.xMax < 54, "overload " + i + " covers the disc: " + covered);
            }
            Sprite quad = Sprite.Create(disc, all, middle, 100f, 0, SpriteMeshType.FullRectangle);
            Assert.AreEqual(4, SpriteProbe.VertexCount(quad), "a full-rectangle mesh");
            Assert.AreEqual(all, quad.textureRect, "its texture rectangle is its rectangle");
            Assert.AreEqual(Vector2.zero, quad.GetTextureRectOffset(), "at no offset");
            // Extrusion grows the tight mesh.
            Sprite grown = Sprite.Create(disc, all, middle, 100f, 6);
            Assert.IsTrue(grown.textureRect.width > tight[0].textureRect.width + 10, "6 pixels of extrusion each way");

            List<string> seen = LogCapture.During(() => Assert.IsNull(Sprite.Create(null, all, middle), "no texture, no sprite"));
            Assert.AreEqual(0, seen.Count, "and nothing logged");
        }

        public static void PackingQueriesAnswerOnlyWhatThePackingDescribes()
        {
            Texture2D texture = DiscTexture(32, 32, 100f, new Color32(255, 255, 255, 255));
            Sprite sprite = Sprite.Create(texture, new Rect(0, 0, 32, 32), new Vector2(0.5f, 0.5f), 100f, 0,
                                          SpriteMeshType.FullRectangle);
            Assert.AreEqual("Sprite is not packed.",
                            Assert.Throws<VortaException>(() => { int m = sprite.packingMode; }, "mode unpacked").Message, "mode");
            Assert.AreEqual("Sprite is not packed.",
                            Assert.Throws<VortaException>(() => { int r = sprite.packingRotation; }, "rotation unpacked").Message,
                            "rotation");

            SpriteProbe.SetPackingSettings(sprite, 1u | (7u << 2));
            Assert.IsTrue(sprite.packed, "packed");
            Assert.AreEqual(0, sprite.packingMode, "tightly");
            Assert.AreEqual(7, sprite.packingRotation, "rotation 7");
            Assert.AreEqual("Sprite is not rectangle-packed. TextureRect is invalid.",
                            Assert.Throws<VortaException>(() => { Rect r = sprite.textureRect; }, "tight rect").Message, "rect");
            Assert.AreEqual("Sprite is not rectangle-packed. TextureRectOffset is invalid.",
                            Assert.Throws<VortaException>(() => sprite.GetTextureRectOffset(), "tight offset").Message, "offset");

            SpriteProbe.SetPackingSettings(sprite, 3u | (15u << 2));
            Assert.AreEqual(1, sprite.packingMode, "as a rectangle");
            Assert.AreEqual(15, sprite.packingRotation, "rotation 15");
            Assert.AreEqual(new Rect(0, 0, 32, 32), sprite.textureRect, "a rectangle-packed sprite has its rectangle");

            VortaEngine.Object.DestroyImmediate(sprite, false);
            Action[] calls =
            {
                () => { Bounds b = sprite.bounds; }, () => { Rect r = sprite.rect; }, () => { Texture2D t = sprite.texture; },
                () => { Rect r = sprite.textureRect; }, () => sprite.GetTextureRectOffset(), () => { bool p = sprite.packed; },
                () => { int m = sprite.packingMode; }, () => { int r = sprite.packingRotation; },
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "sprite call " + i).Message, "empty " + i);
        }

        public static void ASpriteRendererKeepsItsSpriteAndColourAsGiven()
        {
            SpriteRenderer renderer = new GameObject("Shown").AddComponent("SpriteRenderer") as SpriteRenderer;
            Assert.IsNotNull(renderer, "a SpriteRenderer component");
            Assert.IsNull(renderer.sprite, "no sprite at first");
            Assert.AreEqual(Color.white, renderer.color, "white at first");
            Texture2D texture = DiscTexture(16, 16, 100f, new Color32(255, 255, 255, 255));
            Sprite sprite = Sprite.Create(texture, new Rect(0, 0, 16, 16), new Vector2(0.5f, 0.5f));
            renderer.sprite = sprite;
            Assert.AreEqual(sprite, renderer.sprite, "the sprite set");
            Assert.AreEqual(6, SpriteProbe.RendererIndexCount(renderer), "its quad is what the renderer draws");
            Color bright = new Color(2f, -1f, 0.5f, 3f);
            renderer.color = bright;
            Assert.AreEqual(bright, renderer.color, "no clamping");
            renderer.sprite = null;
            Assert.IsNull(renderer.sprite, "cleared");
            Assert.AreEqual(0, SpriteProbe.RendererIndexCount(renderer), "nothing to draw");
            renderer.sprite = sprite;
            VortaEngine.Object.DestroyImmediate(sprite, false);
            Assert.IsNull(renderer.sprite, "a destroyed sprite reads as none");

            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
            Action[] calls =
            {
                () => { Sprite s = renderer.sprite; }, () => renderer.sprite = null, () => { Color c = renderer.color; },
                () => renderer.color = Color.red,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "renderer call " + i).Message, "empty " + i);
        }

        public static void ASpriteRendererDrawsItsSpritesTextureTinted()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                // 8 pixels at 4 a unit: two units square, four picture pixels (2 a unit).
                Texture2D red = DiscTexture(8, 8, 100f, new Color32(255, 0, 0, 255));
                SpriteRenderer renderer = new GameObject("Drawn sprite").AddComponent("SpriteRenderer") as SpriteRenderer;
                renderer.sharedMaterial = new Material(kSpriteShader);
                PictureCamera camera = new PictureCamera("Sprite camera");
                Assert.AreEqual(PictureCamera.background, camera.RenderPixel(8, 4), "no sprite draws nothing");
                renderer.sprite = Sprite.Create(red, new Rect(0, 0, 8, 8), new Vector2(0.5f, 0.5f), 4f, 0,
                                                SpriteMeshType.FullRectangle);
                Assert.AreEqual(new Color32(255, 0, 0, 255), camera.RenderPixel(8, 4), "the texture, not white");
                Assert.AreEqual(PictureCamera.background, camera.RenderPixel(10, 4), "only two units wide");
                renderer.color = new Color(0.5f, 1f, 1f, 1f);
                Color32 tinted = camera.RenderPixel(8, 4);
                Assert.IsTrue(tinted.r >= 126 && tinted.r <= 129 && tinted.g == 0 && tinted.b == 0,
                              "tinted by the colour: " + tinted);
                renderer.transform.position = new Vector3(3, 0, 0);
                Assert.AreEqual(PictureCamera.background, camera.RenderPixel(8, 4), "moved away");
                Assert.AreEqual(tinted, camera.RenderPixel(14, 4), "to where the transform puts it");
                camera.Destroy();
                VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
