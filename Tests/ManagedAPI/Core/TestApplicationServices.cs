using System;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestApplicationServices
    {
        // Runs the test with the host's data and cache roots in a temporary folder of its own.
        private static void WithFolders(Action<string> test)
        {
            string root = Path.Combine(Path.GetTempPath(), "vorta-app-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(root);
            string oldCache = Environment.GetEnvironmentVariable("XDG_CACHE_HOME");
            PreferencesProbe.Install(Path.Combine(root, "data"));
            Environment.SetEnvironmentVariable("XDG_CACHE_HOME", Path.Combine(root, "cache"));
            try
            {
                test(root);
            }
            finally
            {
                Environment.SetEnvironmentVariable("XDG_CACHE_HOME", oldCache);
                PreferencesProbe.Uninstall();
                Directory.Delete(root, true);
            }
        }

        public static void TheApplicationFoldersAreRealWritableFolders()
        {
            WithFolders(root =>
            {
                foreach (string folder in new string[] { Application.persistentDataPath, Application.temporaryCachePath })
                {
                    Assert.IsTrue(folder.StartsWith(root + "/"), folder + " lies under the host's roots");
                    Assert.IsTrue(Directory.Exists(folder), folder + " exists");
                    string file = Path.Combine(folder, "probe.txt");
                    File.WriteAllText(file, "saved");
                    Assert.AreEqual("saved", File.ReadAllText(file), folder + " is writable");
                }
                Assert.IsTrue(Application.persistentDataPath != Application.temporaryCachePath, "two folders");
            });
        }

        public static void AFolderThatCannotBeMadeIsReportedAsEmpty()
        {
            WithFolders(root =>
            {
                // A file where the cache root should be: nothing can be made below it.
                File.WriteAllText(Path.Combine(root, "blocked"), "");
                Environment.SetEnvironmentVariable("XDG_CACHE_HOME", Path.Combine(root, "blocked"));
                Assert.AreEqual("", Application.temporaryCachePath, "unusable");
            });
        }

        public static void ScreenshotNamesStayInsideTheDocumentsFolder()
        {
            WithFolders(root =>
            {
                Application.CaptureScreenshot("shot.png");
                string request = NativeProbe.TakeScreenshotRequest();
                Assert.IsTrue(request.StartsWith(Path.Combine(root, "data") + "/") && request.EndsWith("/Documents/shot.png|0"), "in the documents folder: " + request);
                string[] refused = { "../shot.png", "..", ".", "", "sub/shot.png", "/tmp/shot.png", "a\\b.png", "x/../../y.png" };
                foreach (string name in refused)
                {
                    NativeProbe.StartConsoleCapture();
                    Application.CaptureScreenshot(name, 2);
                    string console = NativeProbe.StopConsoleCapture();
                    Assert.AreEqual("", NativeProbe.TakeScreenshotRequest(), "\"" + name + "\" refused");
                    Assert.Contains("is not a file name of the documents folder", console, "\"" + name + "\" logged");
                }
                Application.CaptureScreenshot("..png");
                Assert.IsTrue(NativeProbe.TakeScreenshotRequest().EndsWith("/Documents/..png|0"), "dots inside a name are a name");
            });
        }

        public static void OpenURLHandsOnlyWebAddressesToTheDesktop()
        {
            string[] refused = { "file:///etc/passwd", "javascript:alert(1)", "http://a b", "-x http://a" };
            foreach (string url in refused)
            {
                NativeProbe.StartConsoleCapture();
                Application.OpenURL(url);
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("only http and https addresses are opened", console, url + " refused");
            }
        }

        public static void LanguageAndReachabilityAreTheHostsAnswers()
        {
            Assert.IsTrue(Application.systemLanguage >= 0 && Application.systemLanguage <= 40, "a language number: " + Application.systemLanguage);
            NetworkReachability reach = Application.internetReachability;
            Assert.IsTrue(reach == NetworkReachability.NotReachable || reach == NetworkReachability.ReachableViaLocalAreaNetwork, "no carrier network here");
        }

        // Two finished operations whose handles are dropped. The test holds one more reference on
        // each, so that the operations outlive their handles and the references dropped can be counted.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        private static IntPtr[] DropFinishedOperations()
        {
            AsyncOperation first = Resources.UnloadUnusedAssets();
            AsyncOperation second = Resources.UnloadUnusedAssets();
            IntPtr[] held = { ServicesProbe.HoldOperation(first), ServicesProbe.HoldOperation(second) };
            // Finished: done, and the preload queue has dropped its reference; the handle's and the test's remain.
            Assert.IsTrue(LevelProbe.RunFramesUntil(() => first.isDone && second.isDone &&
                                                          ServicesProbe.OperationReferences(held[0]) == 2 &&
                                                          ServicesProbe.OperationReferences(held[1]) == 2),
                          "both operations finished");
            return held;
        }

        // Only the test's own operations are followed: the engine's unused-asset collection runs a
        // full collection too, after which other operations' finalisers hand references over at any
        // moment, before or after the test's frame.
        public static void AFinalisedOperationIsReleasedOnTheMainThreadAtItsNextFrame()
        {
            NativeProbe.StartConsoleCapture();
            IntPtr[] held = null;
            try
            {
                held = DropFinishedOperations();
                Assert.IsTrue(Finalisers.CollectUntil(() => Array.TrueForAll(held, ServicesProbe.OperationReleaseIsQueued)),
                              "the finalisers handed their references over");
                foreach (IntPtr operation in held)
                    Assert.AreEqual(2, ServicesProbe.OperationReferences(operation), "nothing dropped beside the main thread");
                BehaviourProbe.RunFrames(1);
                foreach (IntPtr operation in held)
                {
                    Assert.IsFalse(ServicesProbe.OperationReleaseIsQueued(operation), "dropped by the main thread's frame");
                    Assert.AreEqual(1, ServicesProbe.OperationReferences(operation), "dropped once");
                }
            }
            finally
            {
                if (held != null)
                    foreach (IntPtr operation in held)
                        ServicesProbe.LetGoOfOperation(operation);
                NativeProbe.StopConsoleCapture();
                LevelProbe.Uninstall();
            }
        }

        public static void ANegativePriorityIsLoggedEvenWithoutAnOperation()
        {
            AsyncOperation empty = new AsyncOperation();
            NativeProbe.StartConsoleCapture();
            Exception raised = null;
            try
            {
                empty.priority = -3;
            }
            catch (NullReferenceException e)
            {
                raised = e;
            }
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsNotNull(raised, "no operation raises");
            Assert.Contains("Priority can't be set to negative value", console, "logged first");
        }
    }
}
