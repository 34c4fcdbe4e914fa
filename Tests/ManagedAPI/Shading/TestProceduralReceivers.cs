using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestProceduralReceivers
    {
        // A procedural member on a destroyed object, on null or on an object of another class
        // raises the empty NullReferenceException before it asks the front end anything.
        public static void MissingDestroyedAndOtherReceiversRaise()
        {
            VortaEngine.Object material = ProceduralProbe.NewProceduralMaterial();
            VortaEngine.Object texture = ProceduralProbe.NewProceduralTexture();
            Material plain = new Material("Shader \"Managed/Plain\" { SubShader { Pass { } } }");
            Assert.IsTrue(material != null && texture != null, "made");
            Assert.IsTrue(ProceduralProbe.get_isSupported(), "always supported, front end or not");
            Assert.IsTrue(ProceduralMaterial.isSupported, "always supported, through the managed class too");
            ProceduralMaterial procedural = material as ProceduralMaterial;
            ProceduralTexture generated = texture as ProceduralTexture;
            Assert.IsTrue(procedural != null && generated != null, "the objects reach scripts as their managed classes");

            VortaEngine.Object.DestroyImmediate(material, false);
            VortaEngine.Object.DestroyImmediate(texture, false);
            var cases = new[]
            {
                new { what = "destroyed material", call = (Action)(() => ProceduralProbe.GetProceduralFloat(material, "Scale")) },
                new { what = "destroyed material, flag", call = (Action)(() => ProceduralProbe.get_isReadable(material)) },
                new { what = "null material", call = (Action)(() => ProceduralProbe.GetProceduralFloat(null, "Scale")) },
                new { what = "a plain material", call = (Action)(() => ProceduralProbe.get_isReadable(plain)) },
                new { what = "destroyed texture", call = (Action)(() => ProceduralProbe.GetPixels32(texture, 0, 0, 2, 2)) },
                new { what = "a material as texture", call = (Action)(() => ProceduralProbe.GetPixels32(plain, 0, 0, 2, 2)) },
                new { what = "destroyed material, managed", call = (Action)(() => procedural.GetProceduralFloat("Scale")) },
                new { what = "destroyed material, property", call = (Action)(() => procedural.isReadable = true) },
                new { what = "destroyed material, vector", call = (Action)(() => procedural.SetProceduralVector("Tint", Vector4.one)) },
                new { what = "destroyed material, preset", call = (Action)(() => { string p = procedural.preset; }) },
                new { what = "destroyed texture, managed", call = (Action)(() => generated.GetPixels32(0, 0, 2, 2)) },
                new { what = "destroyed texture, type", call = (Action)(() => generated.GetProceduralOutputType()) },
            };
            foreach (var c in cases)
            {
                NullReferenceException e = Assert.Throws<NullReferenceException>(c.call, c.what);
                Assert.AreEqual("", e.Message, c.what + ": empty message");
            }
        }
    }
}
