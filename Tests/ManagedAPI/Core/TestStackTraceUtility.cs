using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestStackTraceUtility
    {
        private static Exception Thrown(Func<Exception> make)
        {
            try
            {
                throw make();
            }
            catch (Exception e)
            {
                return e;
            }
        }

        private static void Extract(object exception, out string message, out string trace)
        {
            StackTraceUtility.ExtractStringFromExceptionInternal(exception, out message, out trace);
        }

        public static void SingleExceptionGivesClassAndMessageThenItsFramesThenTheCallers()
        {
            Exception e = Thrown(() => new InvalidOperationException("boom"));
            string message, trace;
            Extract(e, out message, out trace);
            Assert.AreEqual("InvalidOperationException: boom", message, "message");
            Assert.IsTrue(trace.StartsWith(e.StackTrace + "\n"), "trace starts with the exception's frames");
            Assert.Contains("VortaEngineTests.TestStackTraceUtility:SingleExceptionGivesClassAndMessageThenItsFramesThenTheCallers()", trace, "caller frame");
        }

        public static void WhiteSpaceMessageLeavesTheClassName()
        {
            string message, trace;
            Extract(Thrown(() => new ArgumentException("   ")), out message, out trace);
            Assert.AreEqual("ArgumentException", message, "message");
        }

        public static void NestedExceptionsListInnerFramesFirstThenRethrowLines()
        {
            Exception inner = Thrown(() => new FormatException("inner text"));
            Exception outer = Thrown(() => new InvalidOperationException("outer text", inner));
            string message, trace;
            Extract(outer, out message, out trace);
            Assert.AreEqual("FormatException: inner text", message, "message names the innermost");
            string expectedStart = inner.StackTrace + "\n" + "Rethrow as InvalidOperationException: outer text\n" + outer.StackTrace + "\n";
            Assert.IsTrue(trace.StartsWith(expectedStart), "inner frames, rethrow line, outer frames: " + trace);
        }

        public static void BadArgumentsRaiseBeforeWritingOutputs()
        {
            Assert.Throws<ArgumentException>(() => { string m, t; Extract(null, out m, out t); }, "null");
            Assert.Throws<ArgumentException>(() => { string m, t; Extract("text", out m, out t); }, "not an exception");
        }

        public static void ExtractStringFromExceptionJoinsMessageAndTrace()
        {
            string text = StackTraceUtility.ExtractStringFromException(Thrown(() => new Exception("joined")));
            Assert.IsTrue(text.StartsWith("Exception: joined\n"), text);
        }

        public static void FormattedFramesNameClassMethodParametersAndPosition()
        {
            string trace = FramesWith(1, "two");
            Assert.Contains("VortaEngineTests.TestStackTraceUtility:FramesWith(Int32, String) (at ", trace, "frame with parameters");
            Assert.Contains("TestStackTraceUtility.cs:", trace, "file position");
            Assert.IsTrue(trace.IndexOf("StackTraceUtility:ExtractStackTrace") < 0, "the extracting method itself is skipped");
        }

        private static string FramesWith(int number, string text)
        {
            return StackTraceUtility.ExtractStackTrace();
        }

        public static void FramesWithoutSymbolsEndAfterTheParameterList()
        {
            string trace = null;
            List<int> items = new List<int> { 1 };
            items.ForEach(item => trace = StackTraceUtility.ExtractStackTrace());
            Assert.Contains("System.Collections.Generic.List`1:ForEach(Action`1)\n", trace, "class-library frame without position");
        }

        public static void ProjectFolderIsCutFromFormattedAndProcessedFrames()
        {
            FieldInfo field = typeof(StackTraceUtility).GetField("projectFolder", BindingFlags.NonPublic | BindingFlags.Static);
            string saved = (string)field.GetValue(null);
            string ownFile = new StackFrame(0, true).GetFileName();
            string folder = ownFile.Substring(0, ownFile.IndexOf("Tests/ManagedAPI/"));
            try
            {
                StackTraceUtility.SetProjectFolder(folder);
                Assert.Contains(" (at Tests/ManagedAPI/Core/TestStackTraceUtility.cs:", StackTraceUtility.ExtractStackTrace(), "formatted");
                string processed = StackTraceUtility.PostprocessStacktrace("  at A.B () [0x00001] in " + folder + "Game/C.cs:7 \n", true);
                Assert.AreEqual("A.B () (at Game/C.cs:7)\n", processed, "processed");

                StackTraceUtility.SetProjectFolder("/no/such/prefix/");
                Assert.Contains(" (at " + ownFile + ":", StackTraceUtility.ExtractStackTrace(), "a folder that does not match changes nothing");
            }
            finally
            {
                StackTraceUtility.SetProjectFolder(saved);
            }
        }

        public static void PostprocessingTurnsRuntimeFramesIntoEngineForm()
        {
            string[,] cases = {
                { "  at Game.Player.Jump (System.Single height) [0x0000c] in /src/Player.cs:12 \n", "Game.Player.Jump (System.Single height) (at /src/Player.cs:12)\n" },
                { "  at System.String.Concat (System.String a) [0x00001] in <1f3e55aa9cd24e3f9ab4cf2e6b2b8d11>:0 \n", "System.String.Concat (System.String a)\n" },
                { "  at (wrapper managed-to-native) System.Object.__icall_wrapper (intptr)\n", "" },
                { "  at Old.Frame () [0x00000] in <filename unknown>:0\n", "Old.Frame ()\n" },
                { "Game\\Dir:Call() (at C:\\src\\File.cs:3)\n", "Game/Dir:Call() (at C:/src/File.cs:3)\n" },
                { "\n  \n\t\n", "" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
                Assert.AreEqual(cases[i, 1], StackTraceUtility.PostprocessStacktrace(cases[i, 0], true), "case " + i);
            Assert.AreEqual("", StackTraceUtility.PostprocessStacktrace(null, true), "null");
        }

        public static void StrippingCollapsesRuntimeRunsAndStopsAtTheEndMarker()
        {
            string trace =
                "System.Reflection.MonoMethod:Invoke(Object)\n" +
                "System.Reflection.MethodBase:Invoke(Object)\n" +
                "Game.Player:Update() (at Assets/Player.cs:4)\n" +
                "--- End of stack trace from previous location where exception was thrown ---\n" +
                "Game.After:Run()\n";
            Assert.AreEqual(
                "System.Reflection.MethodBase:Invoke(Object)\nGame.Player:Update() (at Assets/Player.cs:4)\n",
                StackTraceUtility.PostprocessStacktrace(trace, true), "strip on");
            Assert.AreEqual(
                "System.Reflection.MonoMethod:Invoke(Object)\nSystem.Reflection.MethodBase:Invoke(Object)\n" +
                "Game.Player:Update() (at Assets/Player.cs:4)\n" +
                "--- End of stack trace from previous location where exception was thrown ---\nGame.After:Run()\n",
                StackTraceUtility.PostprocessStacktrace(trace, false), "strip off keeps everything");
        }

        public static void RuntimeFrameTypesAreRecognisedByPrefix()
        {
            Assert.IsTrue(StackTraceUtility.IsRuntimeFrameType("System.Reflection.MonoMethod:Invoke()"), "reflection");
            Assert.IsTrue(StackTraceUtility.IsRuntimeFrameType("VortaEngine.SetupCoroutine:InvokeMember()"), "engine plumbing");
            Assert.IsFalse(StackTraceUtility.IsRuntimeFrameType("Game.Player:Update()"), "game frame");
            Assert.Throws<InvalidCastException>(() => StackTraceUtility.IsRuntimeFrameType(5), "not a string");
        }

        public static void EngineExceptionsCarryDefaultMessagesAndTheirResult()
        {
            Exception[] made = { new VortaException(), new MissingComponentException(), new UnassignedReferenceException(), new MissingReferenceException() };
            foreach (Exception e in made)
            {
                Assert.AreEqual(unchecked((int)0x80004003), e.HResult, e.GetType().Name + " HResult");
                Assert.IsTrue(e.Message.Length > 0, e.GetType().Name + " default message");
            }
            Exception withInner = new VortaException("outer", new Exception("inner"));
            Assert.AreEqual("inner", withInner.InnerException.Message, "inner exception");
            Assert.AreEqual(unchecked((int)0x80004003), new MissingReferenceException("text").HResult, "message constructor");
        }
    }
}
