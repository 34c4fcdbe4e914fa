using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestApplication
    {
        public static void ExternalCallTextQuotesStringsAndFormatsNumbersInvariantly()
        {
            string text = Application.BuildExternalCallText("f", new object[] { 1, 2.5, "a", null, 'x', new int[] { 3, 4 } });
            Assert.AreEqual("f(1, 2.5, \"a\", null, \"x\", [3, 4));", text, "call text");
            Assert.AreEqual("\"say \\\"hi\\\"\\n\"", Application.ObjectToScriptLiteral("say \"hi\"\n"), "escapes");
            Assert.AreEqual("\"\\\"\"", Application.ObjectToScriptLiteral('"'), "quote character");
        }

        public static void ExternalCallsAreLoggedOnThisPlatform()
        {
            NativeProbe.StartConsoleCapture();
            Application.ExternalCall("f", 1, 2.5f, "a");
            Application.ExternalEval("g();");
            Application.ExternalEval("h()");
            Application.ExternalEval("");
            string console = NativeProbe.StopConsoleCapture();
            Assert.Contains("External Call: f(1, 2.5, \"a\");", console, "call");
            Assert.Contains("External Call: g();\n", console, "eval kept");
            Assert.Contains("External Call: h();\n", console, "eval completed");
            Assert.Contains("External Call: \n", console, "empty eval");
        }

        public static void TheLogCallbackSeesMessagesUntilItIsRemoved()
        {
            List<string> seen = new List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(type + ":" + message));
            NativeProbe.StartConsoleCapture();
            BehaviourProbe.Log("first");
            BehaviourProbe.LogError("second");
            Application.RegisterLogCallback(null);
            BehaviourProbe.Log("third");
            NativeProbe.StopConsoleCapture();
            Assert.AreEqual(2, seen.Count, "two messages");
            Assert.AreEqual("Log:first", seen[0], "log");
            Assert.AreEqual("Error:second", seen[1], "error");
        }

        public static void TargetFrameRateIsThePlayersAndSetsTheDisplayLinkInterval()
        {
            int before = Application.targetFrameRate;
            Application.targetFrameRate = 20;
            Assert.AreEqual(20, Application.targetFrameRate, "stored");
            Assert.AreEqual(3, NativeProbe.DisplayLinkFrameInterval(), "20 per second");
            Application.targetFrameRate = 0;
            Assert.AreEqual(1, NativeProbe.DisplayLinkFrameInterval(), "no target later gives every refresh");
            Application.targetFrameRate = before;
        }

        public static void RunInBackgroundIsFalseWithoutPlayerSettings()
        {
            Application.runInBackground = true;
            Assert.IsFalse(Application.runInBackground, "nowhere to keep it");
        }

        public static void FixedPlayerFacts()
        {
            Assert.IsTrue(Application.isPlaying, "playing");
            Assert.IsFalse(Application.isEditor, "not the editor");
            Assert.IsTrue(Application.isPlayer, "a player");
            Assert.AreEqual(8, Application.platform, "platform");
            Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel("any"), "levels by name are streamed");
            Assert.AreEqual(0, Application.streamedBytes, "no streamed bytes");
            Assert.IsTrue(Application.dataPath.EndsWith("Data"), "data path " + Application.dataPath);
            Assert.AreEqual(Application.dataPath + "/Raw", Application.streamingAssetsPath, "streaming assets");
            Assert.IsTrue(Application.GetNumericVortaVersion("4.3.1f1") > Application.GetNumericVortaVersion("4.2.0f4"), "versions order");
        }
    
        public static void StreamingAnswersFollowTheBuiltLevelList()
        {
            NativeProbe.InstallBuildSettings(new string[] { "Assets/Scenes/Menu.scene", "Assets/Scenes/Reef.scene" });
            try
            {
                Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel(1), "a listed level is fully streamed");
                Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(2), "one past the list");
                Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(-1), "negative index");
                Assert.IsTrue(Application.CanStreamedLevelBeLoaded(0), "first level");
                Assert.IsFalse(Application.CanStreamedLevelBeLoaded(2), "index equal to the level count");
                Assert.IsFalse(Application.CanStreamedLevelBeLoaded(-1), "negative index");
                Assert.IsTrue(Application.CanStreamedLevelBeLoaded("reef"), "names compare ignoring case");
                Assert.IsFalse(Application.CanStreamedLevelBeLoaded("Scenes"), "a folder is no level name");
                Assert.AreEqual(0x04301010, Application.GetBuildVortaVersion(), "the build's version number");
            }
            finally
            {
                NativeProbe.RemoveSettings();
            }
        }

        public static void ScreenshotRequestsLandInTheDocumentsFolderWithAClampedFactor()
        {
            Assert.AreEqual("", NativeProbe.TakeScreenshotRequest(), "nothing pending");
            Application.CaptureScreenshot("shot.png", 40);
            string request = NativeProbe.TakeScreenshotRequest();
            Assert.IsTrue(request.EndsWith("/shot.png|16"), "factor 40 stores 16: " + request);
            Application.CaptureScreenshot("low.png", -3);
            Assert.IsTrue(NativeProbe.TakeScreenshotRequest().EndsWith("/low.png|0"), "factor -3 stores 0");
            Application.CaptureScreenshot("plain.png");
            Assert.IsTrue(NativeProbe.TakeScreenshotRequest().EndsWith("/plain.png|0"), "no factor is 0");
        }

        public static void PlayerSettingsBackTheRunInBackgroundSwitchAndTheWebTexts()
        {
            Assert.IsFalse(Application.runInBackground, "no settings: false");
            Application.runInBackground = true;
            Assert.AreEqual("", Application.srcValue, "no settings: empty");
            NativeProbe.InstallBuildSettings(new string[0]);
            NativeProbe.InstallPlayerSettings("game.bundle", "http://example.invalid/game.html");
            int pauseState = NativeProbe.PlayerPauseState();
            try
            {
                Assert.AreEqual("game.bundle", Application.srcValue, "source value");
                Assert.AreEqual("http://example.invalid/game.html", Application.absoluteURL, "absolute URL");
                Assert.AreEqual(Application.absoluteURL, Application.absoluteUrl, "both spellings");
                Assert.IsFalse(Application.runInBackground, "off by default");
                NativeProbe.SetPlayerPauseState(2);
                Application.runInBackground = true;
                Assert.IsTrue(Application.runInBackground, "stored");
                Assert.AreEqual(0, NativeProbe.PlayerPauseState(), "switching it on resumes a paused player");
                NativeProbe.SetPlayerPauseState(2);
                Application.runInBackground = true;
                Assert.AreEqual(2, NativeProbe.PlayerPauseState(), "setting the same value changes nothing");
                Application.runInBackground = false;
                Assert.IsFalse(Application.runInBackground, "switched off");
            }
            finally
            {
                NativeProbe.SetPlayerPauseState(pauseState);
                NativeProbe.RemoveSettings();
            }
        }

        public static void FrameRateAndLoadingPriorityAreThePlayersOwn()
        {
            Assert.AreEqual(-1, Application.targetFrameRate, "no target at start");
            Application.targetFrameRate = 30;
            Assert.AreEqual(30, Application.targetFrameRate, "stored");
            Application.targetFrameRate = -1;
            Assert.AreEqual(ThreadPriority.Normal, Application.backgroundLoadingPriority, "normal without a loading queue");
        }
}
}
