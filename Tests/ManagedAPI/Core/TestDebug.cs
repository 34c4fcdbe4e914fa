using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestDebug
    {
        private sealed class Entry
        {
            public string message;
            public string stackTrace;
            public LogType type;
        }

        // Runs the action with a log callback installed and the console captured.
        private static List<Entry> Logged(Action action)
        {
            List<Entry> seen = new List<Entry>();
            Application.RegisterLogCallback((message, stackTrace, type) =>
                seen.Add(new Entry { message = message, stackTrace = stackTrace, type = type }));
            NativeProbe.StartConsoleCapture();
            try
            {
                action();
            }
            finally
            {
                Application.RegisterLogCallback(null);
                NativeProbe.StopConsoleCapture();
            }
            return seen;
        }

        private static void LogFromANamedMethod()
        {
            Debug.LogMessage("from a named method");
        }

        public static void EachLevelReachesTheCallbackWithTheScriptsStackTrace()
        {
            var cases = new KeyValuePair<Action, LogType>[]
            {
                new KeyValuePair<Action, LogType>(() => Debug.LogMessage("m"), LogType.Log),
                new KeyValuePair<Action, LogType>(() => Debug.LogMessageWithContext("m", null), LogType.Log),
                new KeyValuePair<Action, LogType>(() => MonoBehaviour.PrintMessage("m"), LogType.Log),
                new KeyValuePair<Action, LogType>(() => Debug.LogWarningMessage("m"), LogType.Warning),
                new KeyValuePair<Action, LogType>(() => Debug.LogWarningWithContext("m", null), LogType.Warning),
                new KeyValuePair<Action, LogType>(() => Debug.LogErrorMessage("m"), LogType.Error),
                new KeyValuePair<Action, LogType>(() => Debug.LogErrorWithContext("m", null), LogType.Error),
                new KeyValuePair<Action, LogType>(() => Debug.Internal_Log(3, "m", null), LogType.Error),
                new KeyValuePair<Action, LogType>(() => Debug.Internal_Log(-1, "m", null), LogType.Error),
            };
            for (int i = 0; i < cases.Length; i++)
            {
                List<Entry> seen = Logged(cases[i].Key);
                Assert.AreEqual(1, seen.Count, "case " + i + ": one message");
                Assert.AreEqual("m", seen[0].message, "case " + i + ": the text");
                Assert.AreEqual(cases[i].Value, seen[0].type, "case " + i + ": the level");
                Assert.Contains("TestDebug", seen[0].stackTrace, "case " + i + ": the stack trace names the caller");
            }
            List<Entry> named = Logged(LogFromANamedMethod);
            Assert.Contains("LogFromANamedMethod", named[0].stackTrace, "the logging method is on the stack trace");
        }

        public static void NullMessagesAreLoggedOrRaiseAsEachFormSays()
        {
            List<Entry> seen = Logged(() =>
            {
                Debug.LogMessage(null);
                Debug.LogErrorMessage(null);
                MonoBehaviour.PrintMessage(null);
            });
            Assert.AreEqual(3, seen.Count, "three messages");
            foreach (Entry entry in seen)
                Assert.AreEqual("Null", entry.message, "the null text");
            Assert.AreEqual(LogType.Error, seen[1].type, "error level kept");

            Action[] raising =
            {
                () => Debug.LogWarningMessage(null),
                () => Debug.LogWarningWithContext(null, null),
                () => Debug.LogErrorWithContext(null, null),
            };
            foreach (Action action in raising)
                Assert.AreEqual(0, Logged(() => Assert.Throws<NullReferenceException>(action, "a null message")).Count, "nothing logged");
        }

        public static void ExceptionsAreLoggedWithTheirMessage()
        {
            Exception thrown;
            try
            {
                throw new InvalidOperationException("the reason");
            }
            catch (Exception e)
            {
                thrown = e;
            }
            List<Entry> seen = Logged(() => Debug.LogExceptionObject(thrown));
            Assert.AreEqual(1, seen.Count, "one message");
            Assert.AreEqual(LogType.Exception, seen[0].type, "an exception");
            Assert.Contains("the reason", seen[0].message, "its message");
            Assert.Contains("ExceptionsAreLoggedWithTheirMessage", seen[0].stackTrace, "where it was thrown");
        }

        public static void DrawingAndTheDeveloperConsoleDoNothingHere()
        {
            List<Entry> seen = Logged(() =>
            {
                Debug.DrawLine(Vector3.zero, Vector3.one);
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.red);
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.red, 2f);
                Debug.DrawLine(Vector3.zero, Vector3.one, Color.red, 2f, false);
                Debug.DrawRay(Vector3.zero, Vector3.one);
                Debug.DrawRay(Vector3.zero, Vector3.one, Color.red, 2f, false);
                Debug.Break();
                Debug.DebugBreak();
                Debug.ClearDeveloperConsole();
                Debug.developerConsoleVisible = true;
            });
            Assert.AreEqual(0, seen.Count, "nothing logged");
            Assert.IsFalse(Debug.developerConsoleVisible, "never visible");

            seen = Logged(Debug.OpenConsoleFile);
            Assert.AreEqual(1, seen.Count, "one message");
            Assert.AreEqual(LogType.Error, seen[0].type, "an error");
            Assert.AreEqual("Opening Console File is not supported on this platform.", seen[0].message, "the message");
        }

        public static void IsDebugBuildIsTheBuildSettingsFlag()
        {
            Assert.IsFalse(Debug.isDebugBuild, "no build settings");
            NativeProbe.InstallBuildSettings(new string[0]);
            try
            {
                Assert.IsTrue(Debug.isDebugBuild, "the settings' flag");
            }
            finally
            {
                NativeProbe.RemoveSettings();
            }
        }
    }
}
