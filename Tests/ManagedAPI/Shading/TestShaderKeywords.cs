using VortaEngine;

namespace VortaEngineTests
{
    public static class TestShaderKeywords
    {
        public static void EnableAndDisableSwitchTheGlobalBits()
        {
            ShadingProbe.CleanupKeywords();
            ShadingProbe.SetGlobalKeywordMask(0);
            Shader.EnableKeyword("POINT");
            Assert.AreEqual(1L << 3, ShadingProbe.GlobalKeywordMask(), "POINT is keyword 3");
            Shader.EnableKeyword("MANAGED_KEYWORD");
            int index = ShadingProbe.KeywordIndex("MANAGED_KEYWORD");
            Assert.IsTrue(index >= 19 && index < 64, "a new name gets an index of its own");
            Assert.AreEqual((1L << 3) | (1L << index), ShadingProbe.GlobalKeywordMask(), "both keywords");
            Shader.DisableKeyword("POINT");
            Assert.AreEqual(1L << index, ShadingProbe.GlobalKeywordMask(), "POINT cleared");
            Shader.DisableKeyword("MANAGED_KEYWORD");
            Assert.AreEqual(0L, ShadingProbe.GlobalKeywordMask(), "nothing left");
        }

        public static void ANameBeyondTheTableChangesNothing()
        {
            ShadingProbe.SetGlobalKeywordMask(0);
            for (int i = 0; i < 64; ++i)
                ShadingProbe.KeywordIndex("FILLER_" + i);
            Assert.AreEqual(64, ShadingProbe.KeywordIndex("ONE_TOO_MANY"), "the table is full");
            Shader.EnableKeyword("ONE_TOO_MANY");
            Assert.AreEqual(0L, ShadingProbe.GlobalKeywordMask(), "no bit for the 65th name");
            ShadingProbe.CleanupKeywords();
        }
    }
}
