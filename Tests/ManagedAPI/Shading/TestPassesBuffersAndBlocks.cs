using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestPassesBuffersAndBlocks
    {
        private const string kTwoPasses =
            "Shader \"Managed/TwoPasses\" { SubShader { Pass { Color (1,0,0,1) } " +
            "Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } Color (0,1,0,1) } } }";

        public static void SetPassChecksTheIndexAndTheQualityLevel()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(512), "the real device opened");
            try
            {
                Material material = new Material(kTwoPasses);
                material.name = "Leaves";
                Assert.AreEqual(2, material.passCount, "two passes");
                bool first = false, vegetation = true, past = true, negative = true;
                List<string> seen = LogCapture.During(() =>
                {
                    first = material.SetPass(0);
                    vegetation = material.SetPass(1);
                    past = material.SetPass(2);
                    negative = material.SetPass(-1);
                });
                Assert.IsTrue(first, "an ordinary pass is applied");
                Assert.IsFalse(vegetation, "soft vegetation is off without quality settings");
                Assert.IsFalse(past, "the pass count is past the last pass");
                Assert.IsFalse(negative, "nor is -1 a pass");
                Assert.AreEqual(
                    "Error:Trying to access pass 2, but material 'Leaves' subshader (0) has only 2 valid passes.\n" +
                    "Error:Trying to access pass -1, but material 'Leaves' subshader (0) has only 2 valid passes.",
                    string.Join("\n", seen.ToArray()), "only the index errors are logged");

                // The pass applied last is what a renderer draws with from a script.
                GameObject quad = GameObject.CreatePrimitive(PrimitiveType.Quad);
                Renderer renderer = quad.GetComponent(typeof(Renderer)) as Renderer;
                List<string> afterPass = LogCapture.During(() => { material.SetPass(0); renderer.Render(0); });
                Assert.AreEqual(0, afterPass.Count, "an applied pass draws");
                List<string> afterRefusal = LogCapture.During(() =>
                {
                    material.SetPass(1);
                    material.SetPass(-1);
                    renderer.Render(0);
                });
                Assert.AreEqual("Error:Trying to access pass -1, but material 'Leaves' subshader (0) has only 2 valid passes.",
                                string.Join("\n", afterRefusal.ToArray()), "refused passes leave the earlier one to draw with");
                VortaEngine.Object.DestroyImmediate(quad, false);

                VortaEngine.Object.DestroyImmediate(material, false);
                Assert.Throws<NullReferenceException>(() => material.SetPass(0), "a destroyed material");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }

            // Without a device there is nothing to apply the pass to.
            Material deviceless = new Material(kTwoPasses);
            Assert.IsFalse(deviceless.SetPass(0), "no device, no pass");
            VortaEngine.Object.DestroyImmediate(deviceless, false);
        }

        public static void GlobalTexturePropertiesAndBuffers()
        {
            Shader.SetGlobalTexGenMode("_ReflectTex", TexGenMode.CubeReflect);
            Assert.AreEqual(4, ShadingProbe.GlobalTexGenMode("_ReflectTex"), "texgen of a global texture");
            Shader.SetGlobalTextureMatrixName("_ReflectTex", "_ReflectMatrix");
            Assert.AreEqual(Shader.PropertyToID("_ReflectMatrix"), ShadingProbe.GlobalTextureMatrixProperty("_ReflectTex"), "the matrix name");
            List<string> seen = LogCapture.During(() =>
            {
                Shader.SetGlobalTextureMatrixName("", "_Other");
                Shader.SetGlobalTextureMatrixName("_ReflectTex", null);
            });
            Assert.AreEqual("Error:SetGlobalTextureMatrixName: Invalid empty propertyName\n" +
                            "Error:SetGlobalTextureMatrixName: Invalid empty matrixName", string.Join("\n", seen.ToArray()), "empty names");
            Assert.AreEqual(Shader.PropertyToID("_ReflectMatrix"), ShadingProbe.GlobalTextureMatrixProperty("_ReflectTex"), "unchanged");

            Assert.AreEqual("", GraphicsProbe.OpenDevice(512), "the real device opened");
            try
            {
                ComputeBuffer buffer = new ComputeBuffer(4, 16);
                Shader.SetGlobalBuffer("_Particles", buffer);
                int handle = ShadingProbe.GlobalBuffer("_Particles");
                Assert.IsTrue(handle > 0, "the buffer's device ID");
                Material material = new Material(kTwoPasses);
                material.SetBuffer("_Particles", buffer);
                Assert.AreEqual(handle, ShadingProbe.MaterialBuffer(material, "_Particles"), "the material's buffer");
                buffer.Release();
                material.SetBuffer("_Particles", buffer);
                Assert.AreEqual(0, ShadingProbe.MaterialBuffer(material, "_Particles"), "a released buffer is 0");
                Shader.SetGlobalBuffer("_Particles", null);
                Assert.AreEqual(0, ShadingProbe.GlobalBuffer("_Particles"), "null is 0");
                VortaEngine.Object.DestroyImmediate(material, false);

                NativeProbe.StartConsoleCapture();
                Shader.WarmupAllShaders();
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("Shader warmup: ", console, "the warm-up reports what it drew");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
            Assert.IsNull(Shader.FindBuiltin("No Such Shader"), "no built-in shader of that name");
        }

        public static void PropertyBlocksKeepTheFirstValueOfANameAndShape()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.AddFloat("_Glow", 2f);
            block.AddFloat("_Glow", 5f);
            Assert.AreEqual(2f, block.GetFloat("_Glow"), "the first value added");
            block.AddColor("_Tint", new Color(0.5f, 0.5f, 0.5f, 0.5f));
            Assert.AreEqual(new Vector4(0.5f, 0.5f, 0.5f, 0.5f), block.GetVector("_Tint"), "a colour read back as a vector (gamma space)");
            block.AddVector(Shader.PropertyToID("_Dir"), new Vector4(1, 2, 3, 4));
            Assert.AreEqual(3f, block.GetVector("_Dir").z, "vector by ID");
            Assert.AreEqual(0f, block.GetFloat("_Dir"), "a vector is not a float");
            Matrix4x4 m = Matrix4x4.identity;
            m.m03 = 7;
            block.AddMatrix("_M", m);
            Assert.AreEqual(7f, block.GetMatrix("_M").m03, "matrix");
            Assert.AreEqual(Matrix4x4.identity, block.GetMatrix("_Never"), "identity when absent");
            Assert.AreEqual(Vector4.zero, block.GetVector("_Never"), "zero vector when absent");

            Assert.AreEqual("", GraphicsProbe.OpenDevice(512), "the real device opened");
            Texture2D texture = new Texture2D(2, 2);
            try
            {
                texture.Apply();
                block.AddTexture("_MainTex", texture);
                Assert.IsTrue(block.GetTexture("_MainTex") == texture, "the uploaded texture by its device ID");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
            List<string> seen = LogCapture.During(() => block.AddTexture("_Other", null));
            Assert.AreEqual("Error:Invalid argument for AddTexture()", string.Join("\n", seen.ToArray()), "null texture");
            Assert.IsNull(block.GetTexture("_Other"), "nothing added");
            VortaEngine.Object.DestroyImmediate(texture, false);
            Assert.IsNull(block.GetTexture("_MainTex"), "a destroyed texture is gone");

            block.Clear();
            Assert.AreEqual(0f, block.GetFloat("_Glow"), "cleared");
            block.AddFloat("_Glow", 9f);
            Assert.AreEqual(9f, block.GetFloat("_Glow"), "the block stays usable");
        }
    }
}
