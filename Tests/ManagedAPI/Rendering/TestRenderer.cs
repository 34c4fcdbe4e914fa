using VortaEngine;

namespace VortaEngineTests
{
    public static class TestRenderer
    {
        public static void TheMaterialIsTheRenderersOwnCopyMadeOnce()
        {
            GameObject gameObject = new GameObject("Drawn");
            Renderer renderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            Assert.IsNotNull(renderer, "a MeshRenderer component");
            Material shared = new Material("Shader \"Managed/Renderer\" { SubShader { Pass { } } }");
            shared.name = "Fish";
            renderer.material = shared;

            Material own = renderer.material;
            Assert.IsTrue(own != null && own != shared, "a copy, not the shared material");
            Assert.AreEqual("Fish (Instance)", own.name, "named after its source");
            Assert.IsTrue(renderer.material == own, "made once");
            Assert.AreEqual("Fish", shared.name, "the source keeps its name");

            renderer.material = shared;
            Assert.IsTrue(renderer.material != shared, "a shared material set again is copied again");
            // Without an applied pass nothing is drawn (the refusal is logged).
            renderer.Render(0);
        }
    }
}
