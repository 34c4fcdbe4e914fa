using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestCubemapAndTexture3D
    {
        public static void CubemapFacesAreSeparateImages()
        {
            Cubemap cube = new Cubemap(8, TextureFormat.RGBA32, false);
            Assert.AreEqual(8, cube.width, "face size");
            Assert.AreEqual(TextureFormat.RGBA32, cube.format, "format");
            cube.SetPixel(CubemapFace.NegativeY, 1, 2, new Color(1, 0, 0, 1));
            Assert.AreEqual(new Color32(255, 0, 0, 255), (Color32)cube.GetPixel(CubemapFace.NegativeY, 1, 2), "written face");
            Assert.AreEqual(new Color32(205, 205, 205, 205), (Color32)cube.GetPixel(CubemapFace.PositiveY, 1, 2), "other face");
            Color[] face = cube.GetPixels(CubemapFace.NegativeY);
            Assert.AreEqual(64, face.Length, "one colour per texel of the face");
            Assert.Throws<VortaException>(() => new Cubemap(12, TextureFormat.RGBA32, false), "non-power-of-two faces");
        }

        public static void VolumesTakeAndGiveAllTheirVoxels()
        {
            Texture3D volume = new Texture3D(2, 2, 4, TextureFormat.RGBA32, false);
            Assert.AreEqual(4, volume.depth, "depth");
            Color[] colors = new Color[16];
            colors[15] = new Color(0, 0, 1, 1);
            volume.SetPixels(colors);
            Color[] back = volume.GetPixels();
            Assert.AreEqual(16, back.Length, "every voxel");
            Assert.AreEqual(new Color32(0, 0, 255, 255), (Color32)back[15], "last voxel");
            Assert.Throws<VortaException>(() => new Texture3D(3, 2, 2, TextureFormat.RGBA32, false), "non-power-of-two side");
        }

        public static void MipLevelsPastTheLastGiveOneTexelAndAreRefused()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Cubemap cube = new Cubemap(8, TextureFormat.RGBA32, false);
            Texture3D volume = new Texture3D(2, 2, 4, TextureFormat.RGBA32, false);
            Color32[] flat = null;
            Color[] face = null, voxels = null;
            List<string> seen = LogCapture.During(() =>
            {
                flat = texture.GetPixels32(40);
                face = cube.GetPixels(CubemapFace.PositiveX, 40);
                voxels = volume.GetPixels(33);
                volume.SetPixels(new Color[15]);
            });
            Assert.AreEqual(1, flat.Length, "one texel past the last level");
            Assert.AreEqual(new Color32(0, 0, 0, 0), flat[0], "and nothing read into it");
            Assert.AreEqual(1, face.Length, "one texel of the face");
            Assert.AreEqual(1, voxels.Length, "one voxel");
            string[] expected =
            {
                "Error:Invalid mip level", "Error:Invalid mip level", "Error:Array size must be at least width*height",
            };
            Assert.AreEqual(string.Join("\n", expected), string.Join("\n", seen.ToArray()), "the refusals in order");
        }

        // A creation the texture refuses leaves no native texture behind.
        public static void FailedCreationsDestroyTheirNativeTexture()
        {
            int cubes = Resources.FindObjectsOfTypeAll(typeof(Cubemap)).Length;
            int volumes = Resources.FindObjectsOfTypeAll(typeof(Texture3D)).Length;
            VortaException e = Assert.Throws<VortaException>(() => new Cubemap(12, TextureFormat.RGBA32, false), "cube");
            Assert.AreEqual("Failed to create texture because of invalid parameters.", e.Message, "cube message");
            e = Assert.Throws<VortaException>(() => new Texture3D(3, 2, 2, TextureFormat.RGBA32, false), "volume");
            Assert.AreEqual("Failed to create texture because of invalid parameters.", e.Message, "volume message");
            Assert.AreEqual(cubes, Resources.FindObjectsOfTypeAll(typeof(Cubemap)).Length, "no cube left");
            Assert.AreEqual(volumes, Resources.FindObjectsOfTypeAll(typeof(Texture3D)).Length, "no volume left");
        }

        private static Cubemap GreenFacedCube()
        {
            Cubemap cube = new Cubemap(8, TextureFormat.RGBA32, true);
            Color[] face = new Color[64];
            for (int i = 0; i < face.Length; ++i)
                face[i] = Color.green;
            cube.SetPixels(face, CubemapFace.PositiveZ);
            cube.Apply(false);
            return cube;
        }

        // SmoothEdges without an argument blends one pixel of border, as SmoothEdges(1) does.
        public static void CubemapOverloadsFillTheirDefaults()
        {
            Cubemap byDefault = GreenFacedCube(), one = GreenFacedCube(), two = GreenFacedCube();
            Assert.AreEqual(new Color32(0, 255, 0, 255), (Color32)byDefault.GetPixel(CubemapFace.PositiveZ, 7, 7),
                            "Apply(false) keeps the cube readable");
            byDefault.SmoothEdges();
            one.SmoothEdges(1);
            two.SmoothEdges(2);
            Color[] a = byDefault.GetPixels(CubemapFace.PositiveZ), b = one.GetPixels(CubemapFace.PositiveZ),
                    c = two.GetPixels(CubemapFace.PositiveZ);
            bool sameAsOne = true, sameAsTwo = true;
            for (int i = 0; i < a.Length; ++i)
            {
                sameAsOne &= ((Color32)a[i]).Equals((Color32)b[i]);
                sameAsTwo &= ((Color32)a[i]).Equals((Color32)c[i]);
            }
            Assert.IsTrue(sameAsOne, "the default width is 1");
            Assert.IsFalse(sameAsTwo, "and not 2");
        }
    }
}
