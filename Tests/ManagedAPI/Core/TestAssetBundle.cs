using System;
using System.IO;
using VortaEngine;
using Object = VortaEngine.Object;

namespace VortaEngineTests
{
    // VortaEngine.AssetBundle, AssetBundleCreateRequest and AssetBundleRequest over the bundles the
    // data builder made from the bundle content ("reef" compressed, main asset the clownfish
    // prefab; "reef_raw" stored, main asset the shark prefab; both with a mesh), read by a real persistent manager.
    public static class TestAssetBundle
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

        private static string BundlePath(string name)
        {
            return Path.Combine(BundleProbe.DataFolder(), name + ".vorta3d");
        }

        private static void WithPersistentManager(Action body)
        {
            BundleProbe.StartPersistentManager();
            try
            {
                body();
            }
            finally
            {
                BundleProbe.StopPersistentManager();
            }
        }

        public static void AStoredBundleOpensFromItsFileAndLoadsByManagedType()
        {
            WithPersistentManager(() =>
            {
                AssetBundle bundle = AssetBundle.CreateFromFile(BundlePath("reef_raw"));
                Assert.IsNotNull(bundle, "opened from its file");
                try
                {
                    Assert.IsTrue(bundle.Contains("Reef/ClownFish"), "names ignore the case of A to Z");
                    Assert.IsFalse(bundle.Contains("reef/tuna"), "no such asset");

                    GameObject clown = bundle.Load("reef/clownfish", typeof(GameObject)) as GameObject;
                    Assert.IsNotNull(clown, "the prefab's root");
                    Assert.AreEqual("Clownfish", clown.name, "its name");
                    Assert.AreEqual(1, clown.transform.childCount, "its hierarchy came along");

                    // A component type gives the game object's component in its place, script
                    // classes and their bases included.
                    BundleFish fish = bundle.Load("REEF/CLOWNFISH", typeof(BundleFish)) as BundleFish;
                    Assert.IsNotNull(fish, "the script component");
                    Assert.AreEqual("clown", fish.kind, "its field");
                    Assert.AreEqual(clown, fish.gameObject, "on the prefab's root");
                    Object byBase = bundle.Load("reef/clownfish", typeof(BundleFishBase));
                    Assert.IsTrue(byBase is BundleFish, "a derived script matches its base type");
                    Transform transform = bundle.Load("reef/clownfish", typeof(Transform)) as Transform;
                    Assert.AreEqual(clown.transform, transform, "an engine component type");
                    Assert.IsNull(bundle.Load("reef/clownfish", typeof(Camera)), "no component of the type");
                    Assert.IsNull(bundle.Load("reef/tuna"), "no asset of the name");

                    GameObject shark = bundle.mainAsset as GameObject;
                    Assert.IsNotNull(shark, "the main asset");
                    Assert.AreEqual("Shark", shark.name, "is the shark");

                    Object[] all = bundle.LoadAll();
                    Assert.AreEqual(3, all.Length, "every asset");
                    Assert.AreEqual(clown, all[0], "in path order");
                    Assert.IsTrue(all[1] is Mesh, "the plate's mesh");
                    Assert.AreEqual(3, ((Mesh)all[1]).vertexCount, "its vertices");
                    Assert.AreEqual(shark, all[2], "in path order");
                    Assert.AreEqual(all[1], bundle.Load("reef/plate", typeof(Mesh)), "a plain asset by its type");
                    Assert.IsNull(bundle.Load("reef/plate", typeof(GameObject)), "not of another type");
                    Object[] fishes = bundle.LoadAll(typeof(BundleFishBase));
                    Assert.AreEqual(2, fishes.Length, "one component per asset");
                    Assert.AreEqual(900, ((BundleFish)fishes[1]).weight, "the shark's");

                    string console = Console(() => Assert.IsNull(AssetBundle.CreateFromFile(BundlePath("reef_raw")), "twice"));
                    Assert.Contains("another asset bundle with the same files are already loaded.", console, "refused");
                    console = Console(() => Assert.IsNull(AssetBundle.CreateFromFile(BundlePath("reef")), "compressed"));
                    Assert.Contains("This asset bundle was not created with UncompressedAssetBundle flag, expected id " +
                                    "'VortaRaw', got 'VortaWeb'", console, "a compressed file is refused");
                    Assert.IsNull(AssetBundle.CreateFromFile(BundlePath("missing")), "no file, no bundle");
                }
                finally
                {
                    bundle.Unload(true);
                }
                Assert.IsFalse(BundleProbe.IsFileOpen("CAB-reef_raw"), "its file is closed");
                Assert.Throws<NullReferenceException>(() => bundle.Contains("reef/shark"), "the bundle is gone");
            });
        }

        public static void CompressedBytesBecomeABundleThroughTheCreationRequest()
        {
            WithPersistentManager(() =>
            {
                AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(File.ReadAllBytes(BundlePath("reef")));
                Assert.IsNotNull(request, "a request");
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => request.isDone), "done");
                Assert.AreEqual(1.0f, request.progress, "progress");
                AssetBundle bundle = request.assetBundle;
                Assert.IsNotNull(bundle, "the bundle");
                BundleFish shark = null;
                try
                {
                    GameObject clown = bundle.mainAsset as GameObject;
                    Assert.AreEqual("Clownfish", clown != null ? clown.name : null, "the main asset");

                    AssetBundleRequest load = bundle.LoadAsync("Reef/Shark", typeof(BundleFish));
                    Assert.IsTrue(LevelProbe.RunFramesUntil(() => load.isDone), "the load finishes");
                    shark = load.asset as BundleFish;
                    Assert.IsNotNull(shark, "its asset, of the type asked for");
                    Assert.AreEqual("shark", shark.kind, "the shark");
                    AssetBundleRequest none = bundle.LoadAsync("reef/tuna", typeof(Object));
                    Assert.IsTrue(none.isDone, "nothing to load: done at once");
                    Assert.IsNull(none.asset, "and empty");

                    string console = Console(() =>
                    {
                        AssetBundleCreateRequest again = AssetBundle.CreateFromMemory(File.ReadAllBytes(BundlePath("reef")));
                        Assert.IsTrue(LevelProbe.RunFramesUntil(() => again.isDone), "the second request ends");
                        Assert.IsNull(again.assetBundle, "no second bundle of the same files");
                    });
                    Assert.Contains("The asset bundle '<unknown>' can't be loaded because another asset bundle with the " +
                                    "same files are already loaded", console, "refused");
                }
                finally
                {
                    bundle.Unload(false);
                }
                Assert.IsTrue(shark != null && shark.kind == "shark", "a loaded object outlives Unload(false)");
                Object.DestroyImmediate(shark.gameObject, true);
            });
        }

        public static void ADownloadedBundleIsMadeOnceFromTheRequestsStream()
        {
            WithPersistentManager(() =>
            {
                WWW request = new WWW(WebProbe.Url("/file?path=" + Uri.EscapeDataString(BundlePath("reef"))));
                Assert.IsNull(request.error, "started");
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => request.isDone), "downloaded");
                AssetBundle bundle = request.assetBundle;
                Assert.IsNotNull(bundle, "a bundle from the download's stream");
                try
                {
                    Assert.AreEqual(bundle, request.assetBundle, "the same bundle again");
                    GameObject clown = bundle.mainAsset as GameObject;
                    Assert.AreEqual("Clownfish", clown != null ? clown.name : null, "its main asset");
                }
                finally
                {
                    bundle.Unload(true);
                    request.Dispose();
                }
                WWW notABundle = new WWW(WebProbe.Url("/data?size=1000"));
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => notABundle.isDone), "plain data downloaded");
                Assert.IsNull(notABundle.assetBundle, "plain bytes make no bundle");
                notABundle.Dispose();
            });
        }

        public static void BytesThatHoldNoBundleGiveADoneRequestWithoutOne()
        {
            Assert.IsNull(AssetBundle.CreateFromMemory(null), "null bytes: null, no exception");
            string refused = Console(() => Assert.IsNull(AssetBundle.CreateFromFile(BundlePath("reef_raw")), "no reader"));
            Assert.Contains("Asset bundles cannot be loaded: this player reads no serialized files", refused,
                            "a host without a persistent manager says so");
            byte[] whole = File.ReadAllBytes(BundlePath("reef"));
            byte[] cut = new byte[30];
            Array.Copy(whole, cut, cut.Length);
            object[][] cases =
            {
                new object[] { new byte[] { 0x89, 0x50, 0x4E, 0x47, 0, 1, 2, 3 }, "Error parsing asset bundle" },
                new object[] { cut, "Asset bundle is incomplete" },
            };
            foreach (object[] c in cases)
            {
                AssetBundleCreateRequest request = null;
                string console = Console(() => request = AssetBundle.CreateFromMemory((byte[])c[0]));
                Assert.IsNotNull(request, "a request");
                Assert.IsTrue(request.isDone, "done at once");
                Assert.AreEqual(1.0f, request.progress, "progress");
                Assert.IsNull(request.assetBundle, "no bundle");
                Assert.Contains((string)c[1], console, "says why");
            }
        }
    }
}
