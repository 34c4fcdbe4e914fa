using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestMaterial
    {
        private const string kText =
            "Shader \"Managed/Test\" { Properties { _Glow (\"g\", Float) = 2 _Tint (\"t\", Color) = (1,1,1,1) } " +
            "SubShader { Pass { } } }";

        public static void PropertiesSetThroughTheMaterialReadBack()
        {
            Material material = new Material(kText);
            Assert.IsTrue(material.shader != null, "a shader was made from the text");
            int glow = Shader.PropertyToID("_Glow");
            Assert.AreEqual(glow, Shader.PropertyToID("_Glow"), "one ID per name");
            Assert.AreEqual(-1, Shader.PropertyToID(null), "null has no ID");
            material.SetFloatByName("_Glow", 4.5f);
            Assert.AreEqual(4.5f, material.GetFloat(glow), "float by ID");
            material.SetIntByName("_Count", 3);
            Assert.AreEqual(3, material.GetIntByName("_Count"), "int through float");
            material.SetColorByName("_Tint", new Color(0.25f, 0.5f, 0.75f, 1f));
            Assert.AreEqual(0.5f, material.GetColorByName("_Tint").g, "colour");
            material.SetVectorByName("_Dir", new Vector4(1, 2, 3, 4));
            Assert.AreEqual(3f, material.GetVectorByName("_Dir").z, "vector as colour");
            Assert.IsTrue(material.HasPropertyByName("_Dir"), "the sheet has the vector");
            Assert.IsFalse(material.HasPropertyByName("_Never"), "nor a name never set");
            material.SetTextureOffset("_MainTex", new Vector2(0.5f, 0.25f));
            Assert.AreEqual(0.25f, material.GetTextureOffset("_MainTex").y, "texture offset");
            Assert.AreEqual(1f, material.GetTextureScale("_Absent").x, "scale of a missing texture");
            Matrix4x4 m = Matrix4x4.identity;
            m.m03 = 7;
            material.SetMatrixByName("_M", m);
            Assert.AreEqual(7f, material.GetMatrixByName("_M").m03, "matrix");
            Assert.AreEqual(1f, material.GetMatrixByName("_NoMatrix").m00, "identity when absent");
        }

        public static void KeywordsQueueAndCopies()
        {
            Material material = new Material(kText);
            material.EnableKeyword("GLOW_ON");
            material.EnableKeyword("GLOW_ON");
            material.EnableKeyword("TINT_ON");
            Assert.AreEqual(2, material.shaderKeywords.Length, "no duplicates");
            material.DisableKeyword("GLOW_ON");
            Assert.AreEqual("TINT_ON", material.shaderKeywords[0], "the other stays");
            material.shaderKeywords = new string[] { "A_ON", "B_ON" };
            Assert.AreEqual(2, material.shaderKeywords.Length, "replaced");
            material.renderQueue = 0;
            Assert.AreEqual(0, material.renderQueue, "0 is a custom queue");
            material.SetFloatByName("_Glow", 9f);
            Material copy = new Material(material);
            Assert.AreEqual(9f, copy.GetFloatByName("_Glow"), "saved values are copied");
            Assert.AreEqual(0, copy.shaderKeywords.Length, "keywords are not");
            copy.SetFloatByName("_Glow", 1f);
            Assert.AreEqual(9f, material.GetFloatByName("_Glow"), "the source keeps its value");
            copy.CopyPropertiesFromMaterial(material);
            Assert.AreEqual(9f, copy.GetFloatByName("_Glow"), "copied back");

            copy.SetFloatByName("_Glow", 2f);
            Material gone = new Material(material);
            VortaEngine.Object.DestroyImmediate(gone, false);
            List<string> seen = LogCapture.During(() =>
            {
                copy.CopyPropertiesFromMaterial(null);
                copy.CopyPropertiesFromMaterial(gone);
            });
            Assert.AreEqual("Error:Trying to copy properties from null material.\nError:Trying to copy properties from null material.",
                            string.Join("\n", seen.ToArray()), "a missing source is logged, not raised");
            Assert.AreEqual(2f, copy.GetFloatByName("_Glow"), "and changes nothing");
        }

        public static void UnusableTextAndUnknownNames()
        {
            Material broken = new Material("not a shader");
            Assert.IsFalse(broken.shader.isSupported, "unusable text is not supported");
            Assert.IsTrue(Shader.Find("No/Such Shader") == null, "no shader of that name");
            Shader.SetGlobalFloatByName("_GlobalGlow", 3f);
            Assert.AreEqual("fallback", broken.GetTag("RenderType", true, "fallback"), "tag default");
        }
    }
}
