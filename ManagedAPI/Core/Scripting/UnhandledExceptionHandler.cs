using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    internal class UnhandledExceptionHandler
    {
        public UnhandledExceptionHandler()
        {
        }

        private static void RegisterUECatcher()
        {
            AppDomain.CurrentDomain.UnhandledException += new UnhandledExceptionEventHandler(HandleUnhandledException);
        }

        // Ends the process when the exception reached the top of the main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void HandleUnhandledException(object sender, UnhandledExceptionEventArgs args);
    }
}
