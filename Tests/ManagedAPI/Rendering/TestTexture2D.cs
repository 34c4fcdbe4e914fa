using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestTexture2D
    {
        public static void NewTexturesHaveTheirSizeFormatAndMipChain()
        {
            Texture2D texture = new Texture2D(16, 8);
            Assert.AreEqual(16, texture.width, "width");
            Assert.AreEqual(8, texture.height, "height");
            Assert.AreEqual(TextureFormat.ARGB32, texture.format, "default format");
            Assert.AreEqual(5, texture.mipmapCount, "mip levels of 16 x 8");
            Texture2D plain = new Texture2D(4, 4, TextureFormat.RGB24, false);
            Assert.AreEqual(1, plain.mipmapCount, "no mip chain");
            Assert.Throws<VortaException>(() => new Texture2D(10001, 4), "a side above 10000");
        }

        public static void AnisotropicFilteringModeAndLimitsAndTexelSize()
        {
            Assert.AreEqual(AnisotropicFiltering.Enable, Texture.anisotropicFiltering, "enabled at start");
            Texture.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
            Assert.AreEqual(AnisotropicFiltering.ForceEnable, Texture.anisotropicFiltering, "forced");
            Texture.SetGlobalAnisotropicFilteringLimits(-1, -1);
            Texture.anisotropicFiltering = AnisotropicFiltering.Enable;
            Texture2D texture = new Texture2D(16, 8);
            Assert.AreEqual(new Vector2(1.0f / 16, 1.0f / 8), texture.texelSize, "one over the device size");
            // No graphics device in this host: nothing is on a device.
            Assert.AreEqual(IntPtr.Zero, texture.GetNativeTexturePtr(), "no native texture");
            Assert.AreEqual(0, texture.GetNativeTextureID(), "no native texture name");
        }

        public static void PixelsWrittenFromScriptsReadBack()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.SetPixel(1, 2, new Color(1.2f, -0.1f, 0.5f, 1));
            Color read = texture.GetPixel(1, 2);
            Assert.AreEqual(new Color32(255, 0, 128, 255), (Color32)read, "clamped and rounded");
            Color32[] colors = texture.GetPixels32();
            Assert.AreEqual(16, colors.Length, "one colour per pixel");
            Assert.AreEqual(new Color32(205, 205, 205, 205), colors[0], "fresh storage");
            colors[5] = new Color32(1, 2, 3, 4);
            texture.SetPixels32(colors);
            Assert.AreEqual(new Color32(1, 2, 3, 4), texture.GetPixels32()[5], "SetPixels32");
            texture.wrapMode = TextureWrapMode.Clamp;
            Assert.AreEqual(TextureWrapMode.Clamp, texture.wrapMode, "wrap mode");
            texture.filterMode = FilterMode.Point;
            Assert.AreEqual(FilterMode.Point, texture.filterMode, "filter mode");
        }

        public static void PngBytesRoundTripAndUndecodableBytesGiveTheErrorPicture()
        {
            Texture2D source = new Texture2D(3, 2, TextureFormat.RGBA32, false);
            source.SetPixel(2, 1, new Color(0, 1, 0, 1));
            byte[] png = source.EncodeToPNG();
            Assert.IsNotNull(png, "encoded bytes");
            Texture2D loaded = new Texture2D(1, 1);
            Assert.IsTrue(loaded.LoadImage(png), "PNG bytes load");
            Assert.AreEqual(3, loaded.width, "size from the file");
            Assert.AreEqual(new Color32(0, 255, 0, 255), (Color32)loaded.GetPixel(2, 1), "same pixel, same row");
            Assert.IsFalse(loaded.LoadImage(new byte[] { 1, 2, 3 }), "not an image");
            Assert.AreEqual(8, loaded.width, "the 8 x 8 error picture");
            Assert.AreEqual(TextureFormat.RGB24, loaded.format, "error picture format");
        }

        public static void RawBytesReplaceThePixelStorageWhenThereAreEnough()
        {
            // 2 x 2 RGBA32 with its 1 x 1 mip level: 20 bytes of storage.
            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, true);
            byte[] bytes = new byte[21];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = (byte)(10 + i);
            byte[] short_ = new byte[19];
            VortaException e = Assert.Throws<VortaException>(() => texture.LoadRawTextureData(short_), "one byte too few");
            Assert.AreEqual("LoadRawTextureData: not enough data provided (will result in overread).", e.Message, "message");
            Assert.AreEqual(new Color32(205, 205, 205, 205), texture.GetPixels32(0)[0], "nothing copied");
            Assert.Throws<VortaException>(() => texture.LoadRawTextureData(null), "no bytes at all");

            texture.LoadRawTextureData(bytes);
            Color32[] top = texture.GetPixels32(0);
            Assert.AreEqual(new Color32(10, 11, 12, 13), top[0], "the first pixel as given");
            Assert.AreEqual(new Color32(22, 23, 24, 25), top[3], "the last pixel of level 0");
            Assert.AreEqual(new Color32(26, 27, 28, 29), texture.GetPixels32(1)[0], "the mip level's own bytes");

            texture.Apply(false, true);
            Assert.Throws<VortaException>(() => texture.LoadRawTextureData(bytes), "not readable any more");
        }

        public static void UnreadableTexturesRefuseScriptAccess()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Assert.IsFalse(texture.Resize(8, 8, TextureFormat.DXT1, false), "no resizing to compressed formats");
            texture.Apply(false, true);
            Assert.Throws<VortaException>(() => texture.GetPixel(0, 0), "GetPixel after makeNoLongerReadable");
            Assert.Throws<VortaException>(() => texture.EncodeToPNG(), "EncodeToPNG after makeNoLongerReadable");
            Assert.Throws<VortaException>(() => texture.ReadPixels(new Rect(0, 0, 2, 2), 0, 0),
                                          "ReadPixels after makeNoLongerReadable");
        }
    
        public static void RectanglesOfPixelsAreReadAndWrittenWithTheirChecks()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.SetPixels(1, 1, 2, 1, new Color[] { new Color(1, 0, 0, 1), new Color(0, 0, 1, 1) });
            Color[] row = texture.GetPixels(1, 1, 2, 1);
            Assert.AreEqual(2, row.Length, "two colours");
            Assert.AreEqual(new Color32(0, 0, 255, 255), (Color32)row[1], "second pixel");
            Assert.AreEqual(16, texture.GetPixels().Length, "the whole level");
        }

        // A texture with a side of 0 stores no pixels at all: every level of it would run past its
        // storage, so pixel writes and reads are refused and the pixels read back stay empty.
        public static void TexturesWithASideOfZeroRefusePixelAccess()
        {
            Texture2D texture = new Texture2D(0, 64, TextureFormat.ARGB32, true);
            Color32[] red = new Color32[64];
            for (int i = 0; i < red.Length; ++i)
                red[i] = new Color32(255, 0, 0, 255);
            object[] cases =
            {
                "SetPixel", (Action)(() => texture.SetPixel(0, 63, Color.red)), "Error:Unable to retrieve image reference",
                "SetPixels", (Action)(() => texture.SetPixels(new Color[64])), "Error:Texture rectangle is out of bounds",
                "GetPixels", (Action)(() => texture.GetPixels()), "Error:Texture rectangle is out of bounds (0 + 1 > 0)",
                "SetPixels32", (Action)(() => texture.SetPixels32(red)), "",
                "Apply with mipmaps", (Action)(() => texture.Apply(true)), "",
            };
            for (int i = 0; i < cases.Length; i += 3)
            {
                List<string> seen = LogCapture.During((Action)cases[i + 1]);
                Assert.AreEqual(cases[i + 2], string.Join("\n", seen.ToArray()), (string)cases[i]);
            }
            Color32[] stored = texture.GetPixels32();
            Assert.AreEqual(64, stored.Length, "one colour per row of the level");
            Assert.AreEqual(new Color32(0, 0, 0, 0), stored[63], "nothing was written");
            VortaEngine.Object.DestroyImmediate(texture, false);
        }

        public static void PackedTexturesGetTheirRectanglesInTheAtlas()
        {
            Texture2D a = new Texture2D(64, 64, TextureFormat.ARGB32, false);
            Texture2D b = new Texture2D(64, 64, TextureFormat.ARGB32, false);
            Texture2D atlas = new Texture2D(1, 1);
            Rect[] rects = atlas.PackTextures(new Texture2D[] { a, b, null, a }, 0, 2048);
            Assert.AreEqual(4, rects.Length, "one rectangle per input");
            Assert.AreEqual(128, atlas.width, "atlas width");
            Assert.AreEqual(new Rect(0, 0, 0.5f, 1), rects[0], "first texture");
            Assert.AreEqual(new Rect(0.5f, 0, 0.5f, 1), rects[1], "second texture");
            Assert.AreEqual(new Rect(0, 0, 0, 0), rects[2], "null input");
            Assert.AreEqual(rects[0], rects[3], "repeated input");
        }

        // (padding, maximum atlas size): refused before anything is placed, the atlas unchanged.
        // Runs under an address-space limit too (see CMakeLists.txt): a negative padding once
        // split nodes without end.
        public static void PackTexturesRefusesANegativePaddingAndSizesOutsideTheTextureRange()
        {
            Texture2D a = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            Texture2D atlas = new Texture2D(2, 2, TextureFormat.ARGB32, false);
            Color32 red = new Color32(255, 0, 0, 255);
            atlas.SetPixels32(new Color32[] { red, red, red, red });
            atlas.Apply();
            object[] cases =
            {
                -1, 2048, "Error:Texture2D.PackTextures: the padding is -1; it must be 0 or more",
                int.MinValue, 2048, "Error:Texture2D.PackTextures: the padding is -2147483648; it must be 0 or more",
                0, 0, "Error:Texture2D.PackTextures: the maximum atlas size is 0; it must be 1 to 10000",
                0, -8, "Error:Texture2D.PackTextures: the maximum atlas size is -8; it must be 1 to 10000",
                0, 10001, "Error:Texture2D.PackTextures: the maximum atlas size is 10001; it must be 1 to 10000",
                0, int.MaxValue, "Error:Texture2D.PackTextures: the maximum atlas size is 2147483647; it must be 1 to 10000",
            };
            for (int i = 0; i < cases.Length; i += 3)
            {
                int padding = (int)cases[i], maximum = (int)cases[i + 1];
                string what = "padding " + padding + ", maximum " + maximum;
                Rect[] rects = new Rect[0];
                List<string> seen = LogCapture.During(() => rects = atlas.PackTextures(new Texture2D[] { a }, padding, maximum));
                Assert.IsNull(rects, what + ": no rectangles");
                Assert.AreEqual((string)cases[i + 2], string.Join("\n", seen.ToArray()), what);
                Assert.AreEqual(2, atlas.width, what + ": the atlas kept its width");
                Assert.AreEqual(new Color32(255, 0, 0, 255), atlas.GetPixels32()[3], what + ": and its pixels");
            }
            Assert.AreEqual(1, atlas.PackTextures(new Texture2D[] { a }, 0, 1).Length, "a maximum of 1 still packs");
            Assert.AreEqual(1, atlas.PackTextures(new Texture2D[] { a }, 2, 10000).Length, "and so does 10000");
            VortaEngine.Object.DestroyImmediate(a, false);
            VortaEngine.Object.DestroyImmediate(atlas, false);
        }

        public static void CompressLeavesTheTextureAndTellsWhenItIsNotReadable()
        {
            List<string> seen = new List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
            try
            {
                Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
                texture.name = "Sprites";
                texture.SetPixel(0, 0, Color.red);
                texture.Compress(true);
                Assert.AreEqual(0, seen.Count, "nothing said for a readable texture");
                Assert.AreEqual(TextureFormat.RGBA32, texture.format, "format kept");
                Assert.AreEqual(new Color32(255, 0, 0, 255), (Color32)texture.GetPixel(0, 0), "pixels kept");
                texture.Apply(false, true);
                texture.Compress(false);
                Assert.AreEqual(1, seen.Count, "one message");
                Assert.AreEqual("Texture 'Sprites' is not readable, Compress will not work. You can make the texture "
                                + "readable in the Texture Import Settings.", seen[0], "the message");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
        }

        public static void UpdateExternalTextureMakesTheTextureStandForANativeOne()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Texture2D source = new Texture2D(2, 2, TextureFormat.RGBA32, false);
                source.Apply();
                int native = source.GetNativeTextureID();
                Assert.IsTrue(native != 0, "the uploaded texture has a native name");
                Texture2D other = new Texture2D(2, 2, TextureFormat.RGBA32, false);
                other.Apply();
                Assert.IsTrue(other.GetNativeTextureID() != native, "a name of its own first");
                other.UpdateExternalTexture(new IntPtr(native));
                Assert.AreEqual(native, other.GetNativeTextureID(), "then the given one");
                Assert.AreEqual(new IntPtr(native), other.GetNativeTexturePtr(), "as a pointer too");
                VortaEngine.Object.DestroyImmediate(other, false);
                VortaEngine.Object.DestroyImmediate(source, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void TexturesWrapNativeTexturesFromTheConstructorAndTheFactory()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Texture2D source = new Texture2D(2, 2, TextureFormat.RGBA32, false);
                source.Apply();
                IntPtr native = new IntPtr(source.GetNativeTextureID());
                Texture2D wrapped = Texture2D.CreateFromNativeTexture(2, 2, TextureFormat.RGBA32, false, false, native);
                Assert.AreEqual(native, wrapped.GetNativeTexturePtr(), "the factory's texture stands for the native one");
                Assert.AreEqual(2, wrapped.width, "its size");
                Texture2D built = new Texture2D(4, 4, TextureFormat.ARGB32, true, true, native);
                Assert.AreEqual(native, built.GetNativeTexturePtr(), "so does the constructor's");
                Assert.AreEqual(3, built.mipmapCount, "with the mip chain asked for");
                VortaEngine.Object.DestroyImmediate(built, false);
                VortaEngine.Object.DestroyImmediate(wrapped, false);
                VortaEngine.Object.DestroyImmediate(source, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        // Null arrays raise the frame's "(null)" before the texture is looked at, even on an
        // unreadable one.
        public static void NullArraysRaiseBeforeAnythingElse()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.Apply(false, true);
            Cubemap cube = new Cubemap(4, TextureFormat.RGBA32, false);
            cube.Apply(false, true);
            Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.RGBA32, false);
            object[] cases =
            {
                "SetPixels", (Action)(() => texture.SetPixels(null)),
                "SetPixels of a block", (Action)(() => texture.SetPixels(0, 0, 2, 2, null, 0)),
                "SetPixels32", (Action)(() => texture.SetPixels32(null)),
                "PackTextures", (Action)(() => texture.PackTextures(null, 0)),
                "Cubemap.SetPixels", (Action)(() => cube.SetPixels(null, CubemapFace.PositiveX)),
                "Texture3D.SetPixels", (Action)(() => volume.SetPixels(null)),
            };
            for (int i = 0; i < cases.Length; i += 2)
            {
                NullReferenceException e = Assert.Throws<NullReferenceException>((Action)cases[i + 1], (string)cases[i]);
                Assert.AreEqual("(null)", e.Message, (string)cases[i]);
            }
        }

        // (x, y, width, height): negative sides and blocks of more than 2^31 - 1 pixels are refused
        // before an array is made or read.
        public static void PixelBlocksWithNegativeSidesOrTooManyPixelsAreRefused()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.SetPixels32(new Color32[16]);
            int[,] blocks = { { 0, 0, -1, 2 }, { 0, 0, 2, -1 }, { 0, 0, 65536, 65536 }, { 0, 0, 46341, 46341 } };
            Color[] four = { Color.red, Color.red, Color.red, Color.red };
            for (int i = 0; i < blocks.GetLength(0); ++i)
            {
                int w = blocks[i, 2], h = blocks[i, 3];
                Color[] read = new Color[1];
                List<string> seen = LogCapture.During(() => read = texture.GetPixels(0, 0, w, h));
                Assert.IsNull(read, "no array for " + w + " x " + h);
                Assert.AreEqual("Error:GetPixels: a block of " + w + " x " + h + " pixels is invalid (sides must not be "
                                + "negative, the pixel count must fit in 32 bits)", string.Join("\n", seen.ToArray()),
                                "GetPixels " + w + " x " + h);
                seen = LogCapture.During(() => texture.SetPixels(0, 0, w, h, four));
                Assert.AreEqual(1, seen.Count, "SetPixels " + w + " x " + h + " refused");
                Assert.Contains("SetPixels: a block of " + w + " x " + h, seen[0], "its message");
            }
            Assert.AreEqual(new Color32(0, 0, 0, 0), texture.GetPixels32()[0], "nothing written");
            Assert.AreEqual(0, texture.GetPixels(1, 1, 0, 3).Length, "an empty block is an empty array");
        }

        public static void WholeLevelOverloadsSizeTheirArraysFromTheLevel()
        {
            Texture2D small = new Texture2D(4, 4);
            Assert.AreEqual(TextureFormat.ARGB32, small.format, "format 5 by default");
            Assert.AreEqual(3, small.mipmapCount, "with mip maps");
            Assert.AreEqual(16, small.GetPixels().Length, "16 colours");
            Texture2D texture = new Texture2D(16, 8, TextureFormat.RGBA32, true);
            Assert.AreEqual(8, texture.GetPixels32(2).Length, "4 x 2 at level 2");
            Assert.AreEqual(1, texture.GetPixels32(5).Length, "one colour past the last level");
            Color[] block = new Color[32];
            for (int i = 0; i < block.Length; ++i)
                block[i] = Color.blue;
            texture.SetPixels(block, 1);
            Color32[] level = texture.GetPixels32(1);
            Assert.AreEqual(32, level.Length, "8 x 4 at level 1");
            Assert.AreEqual(new Color32(0, 0, 255, 255), level[31], "the whole level written");
            Assert.AreEqual(32, texture.GetPixels(1).Length, "read back through GetPixels(mip)");
            Assert.IsTrue(texture.Resize(8, 8), "resized keeping the format");
            Assert.AreEqual(8, texture.height, "new height");
            Assert.AreEqual(TextureFormat.RGBA32, texture.format, "format kept");
            Assert.AreEqual(4, texture.mipmapCount, "mip chain kept");
            Assert.IsTrue(texture.Resize(2, 2, TextureFormat.RGB24, false), "resized to another format");
            Assert.AreEqual(1, texture.mipmapCount, "no mips");
        }

        // After Apply(false, true) every gated member raises the readable message with the name.
        public static void EveryGatedMemberNamesTheUnreadableTexture()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.name = "Reef";
            texture.Apply(false, true);
            Color[] colors = new Color[16];
            Action[] gated =
            {
                () => texture.SetPixel(0, 0, Color.red), () => texture.GetPixel(0, 0), () => texture.GetPixelBilinear(0.5f, 0.5f),
                () => texture.SetPixels(colors), () => texture.SetPixels32(new Color32[16]), () => texture.GetPixels(),
                () => texture.GetPixels32(), () => texture.Apply(), () => texture.Resize(2, 2),
                () => texture.LoadRawTextureData(new byte[64]), () => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0),
                () => texture.EncodeToPNG(),
            };
            for (int i = 0; i < gated.Length; ++i)
            {
                VortaException e = Assert.Throws<VortaException>(gated[i], "gated member " + i);
                Assert.AreEqual("Texture 'Reef' is not readable, the texture memory can not be accessed from scripts. You "
                                + "can make the texture readable in the Texture Import Settings.", e.Message, "message " + i);
            }
            Cubemap cube = new Cubemap(4, TextureFormat.RGBA32, false);
            cube.name = "Sky";
            cube.Apply(false, true);
            Action[] cubeGated =
            {
                () => cube.SetPixel(CubemapFace.PositiveX, 0, 0, Color.red), () => cube.GetPixel(CubemapFace.PositiveX, 0, 0),
                () => cube.GetPixels(CubemapFace.PositiveX), () => cube.SetPixels(new Color[16], CubemapFace.PositiveX),
                () => cube.Apply(),
            };
            for (int i = 0; i < cubeGated.Length; ++i)
                Assert.Contains("Texture 'Sky' is not readable", Assert.Throws<VortaException>(cubeGated[i], "cube " + i).Message,
                                "cube message " + i);
        }
    }
}
