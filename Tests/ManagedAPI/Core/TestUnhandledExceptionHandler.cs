using System;
using System.Threading;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestUnhandledExceptionHandler
    {
        private static int Occurrences(string piece, string text)
        {
            int count = 0;
            for (int at = text.IndexOf(piece, StringComparison.Ordinal); at >= 0; at = text.IndexOf(piece, at + piece.Length, StringComparison.Ordinal))
                count++;
            return count;
        }

        // The engine's loading registered the handler; the worker's exception is logged by it
        // (from the worker, so it reaches the console rather than the script log callback).
        public static void AnUncaughtExceptionOnAThreadReachesTheHandlerOnce()
        {
            const string text = "nobody catches this";
            NativeProbe.StartConsoleCapture();
            string console;
            try
            {
                Thread thread = new Thread(() => { throw new InvalidOperationException(text); });
                thread.Start();
                thread.Join();
            }
            finally
            {
                console = NativeProbe.StopConsoleCapture();
            }
            Assert.AreEqual(1, Occurrences("Unhandled exception on a worker thread: InvalidOperationException: " + text, console), "the handler ran once: " + console);
        }
    }
}
