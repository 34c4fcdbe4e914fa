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
    }
}
