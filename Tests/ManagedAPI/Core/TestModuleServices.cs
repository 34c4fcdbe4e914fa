using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The members that answer through modules this player does not have yet: their fixed
    // answers and their reports of the missing module.
    public static class TestModuleServices
    {
        private static string Console(Action action)
        {
            NativeProbe.StartConsoleCapture();
            try
            {
                action();
            }
            catch
            {
                NativeProbe.StopConsoleCapture();
                throw;
            }
            return NativeProbe.StopConsoleCapture();
        }

        public static void AssetBundlesFromNothingAreNullAndTheMissingLoaderIsReported()
        {
            Assert.IsNull(AssetBundle.CreateFromMemory(null), "null bytes: null, no exception");
            AssetBundleCreateRequest request = null;
            string console = Console(() => request = AssetBundle.CreateFromMemory(new byte[] { 1, 2, 3 }));
            Assert.IsNull(request, "no loader");
            Assert.Contains("AssetBundle.CreateFromMemory: asset bundles are not part of this player", console, "reported");
        }
    }
}
