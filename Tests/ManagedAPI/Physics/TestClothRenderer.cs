using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestClothRenderer
    {
        public static void ThePauseSwitchIsStoredAndNullRenderersRaise()
        {
            GameObject gameObject = new GameObject("Curtain");
            try
            {
                ClothRenderer renderer = (ClothRenderer)gameObject.AddComponent("ClothRenderer");
                Assert.IsNotNull(renderer, "a cloth renderer");
                Assert.IsNotNull(gameObject.GetComponent(typeof(InteractiveCloth)), "with the interactive cloth it draws");
                Assert.IsTrue(renderer.pauseWhenNotVisible, "pauses by default");
                renderer.pauseWhenNotVisible = false;
                Assert.IsFalse(renderer.pauseWhenNotVisible, "switched off");
                ClothRenderer none = null;
                Assert.Throws<NullReferenceException>(() => none.pauseWhenNotVisible = true, "a null renderer");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(gameObject, false);
            }
        }
    }
}
