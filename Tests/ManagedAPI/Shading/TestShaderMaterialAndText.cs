using System;
using System.Collections.Generic;
using System.Text;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestShaderMaterialAndText
    {
        private const string kQueued =
            "Shader \"Managed/Queued\" { Properties { _Glow (\"g\", Float) = 0 _Tint (\"t\", Color) = (0,0,0,0) } " +
            "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }";

        public static void TextStopsAtTheFirstZeroByteAndBytesDoNot()
        {
            byte[] stored = { (byte)'f', (byte)'i', (byte)'s', (byte)'h', 0, (byte)'!', 0xC3, 0xA9 };
            TextAsset asset = ShadingProbe.CreateTextAsset(stored);
            Assert.AreEqual("fish", asset.text, "text up to the zero byte");
            Assert.AreEqual("fish", asset.ToString(), "ToString is the text");
            byte[] bytes = asset.bytes;
            Assert.AreEqual(stored.Length, bytes.Length, "every byte");
            Assert.AreEqual(0xA9, (int)bytes[7], "the last byte");
            bytes[0] = (byte)'d';
            Assert.AreEqual((byte)'f', asset.bytes[0], "a new copy each time");
            Assert.AreEqual("caf\u00e9", ShadingProbe.CreateTextAsset(Encoding.UTF8.GetBytes("caf\u00e9")).text, "UTF-8 text");
            Assert.AreEqual("", ShadingProbe.CreateTextAsset(new byte[] { 0x41, 0xFF, 0x42 }).text, "bytes that are not UTF-8");
            Assert.AreEqual(0, ShadingProbe.CreateTextAsset(new byte[0]).bytes.Length, "an empty asset");
            VortaEngine.Object.DestroyImmediate(asset, false);
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => { string t = asset.text; }, "destroyed");
            Assert.AreEqual("", e.Message, "empty message");
            Assert.Throws<NullReferenceException>(() => { byte[] b = asset.bytes; }, "destroyed bytes");
        }

        public static void FindLooksUpTheProjectsShadersAndTheirOldNames()
        {
            Material material = new Material("Shader \"Transparent/Diffuse\" { SubShader { Pass { } } }");
            Shader shader = material.shader;
            try
            {
                Assert.IsTrue(Shader.Find("Transparent/Diffuse") == null, "not in the project's list yet");
                ShadingProbe.MapShader(shader, "Transparent/Diffuse");
                Assert.IsTrue(Shader.Find("Transparent/Diffuse") == shader, "by its name");
                Assert.IsTrue(Shader.Find("Alpha/Diffuse") == shader, "by its old name");
                Assert.IsTrue(Shader.Find("Alpha/Bumped") == null, "an old name of a shader not there");
                Assert.IsTrue(Shader.Find(null) == null, "no name");
            }
            finally
            {
                ShadingProbe.RemoveShaderMap();
            }
        }

        public static void LevelsOfDetailAndQueues()
        {
            Material material = new Material(kQueued);
            Shader shader = material.shader;
            Assert.AreEqual(3000, shader.renderQueue, "the shader's queue");
            Assert.AreEqual(3000, material.renderQueue, "the material follows its shader");
            material.renderQueue = 0;
            Assert.AreEqual(0, material.renderQueue, "0 is a queue of its own");
            material.renderQueue = 4321;
            Assert.AreEqual(4321, material.renderQueue, "any value");
            material.renderQueue = -1;
            Assert.AreEqual(3000, material.renderQueue, "negative gives the shader's back");
            int global = Shader.globalMaximumLOD;
            Shader.globalMaximumLOD = 150;
            Assert.AreEqual(150, Shader.globalMaximumLOD, "global limit");
            Shader.globalMaximumLOD = global;
            shader.maximumLOD = 200;
            Assert.AreEqual(200, shader.maximumLOD, "the shader's own limit");
            Assert.IsTrue(shader.isSupported, "a usable shader");
            material.shader = null;
            Assert.IsTrue(material.shader != null && material.shader != shader, "no shader reads as the default one");
        }

        public static void NumbersByNameAndIDAndLerp()
        {
            Material material = new Material(kQueued);
            int glow = Shader.PropertyToID("_Glow");
            // (stored float, GetInt)
            float[] stored = { 2.9f, -2.9f, 0.5f, -0.5f, 7f };
            int[] read = { 2, -2, 0, 0, 7 };
            for (int i = 0; i < stored.Length; ++i)
            {
                material.SetFloat(glow, stored[i]);
                Assert.AreEqual(read[i], material.GetInt(glow), "GetInt of " + stored[i]);
                Assert.AreEqual(read[i], material.GetIntByName("_Glow"), "GetIntByName of " + stored[i]);
            }
            material.SetInt(glow, 5);
            Assert.AreEqual(5f, material.GetFloat(glow), "SetInt stores a float");
            Assert.AreEqual(Vector2.zero, material.GetTextureOffset("_Never"), "offset of an unset texture");
            Assert.AreEqual(Matrix4x4.identity, material.GetMatrix(Shader.PropertyToID("_NoMatrix")), "identity");
            Assert.AreEqual(new Color(0, 0, 0, 0), material.GetColor(Shader.PropertyToID("_Absent")), "absent colour");

            Material start = new Material(kQueued), end = new Material(kQueued);
            start.SetFloatByName("_Glow", 1f);
            end.SetFloatByName("_Glow", 3f);
            start.SetColorByName("_Tint", new Color(0, 0, 0, 0));
            end.SetColorByName("_Tint", new Color(1, 1, 1, 1));
            // (t, float, colour channel)
            float[,] cases = { { 0.5f, 2f, 0.5f }, { 1.5f, 3f, 1f }, { -1f, 1f, 0f }, { 0f, 1f, 0f }, { 1f, 3f, 1f } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                material.Lerp(start, end, cases[i, 0]);
                Assert.AreEqual(cases[i, 1], material.GetFloatByName("_Glow"), "float at t = " + cases[i, 0]);
                Assert.AreEqual(cases[i, 2], material.GetColorByName("_Tint").g, "colour at t = " + cases[i, 0]);
            }
            Material gone = new Material(kQueued);
            VortaEngine.Object.DestroyImmediate(gone, false);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => material.Lerp(gone, end, 0.5f), "dead start").Message,
                            "empty message");
            Assert.Throws<NullReferenceException>(() => material.Lerp(start, null, 0.5f), "no end");
            Assert.AreEqual(3f, material.GetFloatByName("_Glow"), "unchanged by the refusals");
        }
    }
}
