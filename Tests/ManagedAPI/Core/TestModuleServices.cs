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

        public static void CachingHasItsFixedAnswersAndReportsTheMissingCache()
        {
            Assert.IsFalse(Caching.DeleteFromCache("http://example.org/a.bundle"), "never deleted one by one");
            Assert.AreEqual(-1, Caching.GetVersionFromCache("http://example.org/a.bundle"), "no version");
            long free = 0, available = 0, used = 0, occupied = 0;
            bool cached = true;
            CacheIndex[] index = null;
            string console = Console(() =>
            {
                free = Caching.spaceFree;
                available = Caching.spaceAvailable;
                used = Caching.spaceUsed;
                occupied = Caching.spaceOccupied;
                cached = Caching.IsVersionCached("http://example.org/a.bundle", 1);
                index = Caching.index;
            });
            Assert.AreEqual(free, available, "free and available agree");
            Assert.AreEqual(used, occupied, "used and occupied agree");
            Assert.IsFalse(cached, "nothing cached");
            Assert.AreEqual(0, index.Length, "no caches");
            Assert.Contains("Caching.spaceFree: the download cache is not part of this player", console, "the missing module");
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
