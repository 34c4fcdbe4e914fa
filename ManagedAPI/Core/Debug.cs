using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The scripts' way into the engine's log, and the debug drawing this platform does not show.
    public sealed class Debug
    {
        private const string kNullMessage = "Null";

        public Debug()
        {
        }

        // Level 0 information, 1 warning, anything else error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Log(int level, string message, Object context);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LogException(Exception exception, Object context);

        private static string TextOrNull(object message)
        {
            return message != null ? message.ToString() : kNullMessage;
        }

        // Information and errors tolerate a null message; warnings and errors with a context
        // take the message's text directly.

        public static void LogMessage(object message)
        {
            Internal_Log(0, TextOrNull(message), null);
        }

        public static void LogMessageWithContext(object message, Object context)
        {
            Internal_Log(0, TextOrNull(message), context);
        }

        public static void LogErrorMessage(object message)
        {
            Internal_Log(2, TextOrNull(message), null);
        }

        public static void LogErrorWithContext(object message, Object context)
        {
            Internal_Log(2, message.ToString(), context);
        }

        public static void LogWarningMessage(object message)
        {
            Internal_Log(1, message.ToString(), null);
        }

        public static void LogWarningWithContext(object message, Object context)
        {
            Internal_Log(1, message.ToString(), context);
        }

        public static void LogExceptionObject(Exception exception)
        {
            Internal_LogException(exception, null);
        }

        public static void LogExceptionWithContext(Exception exception, Object context)
        {
            Internal_LogException(exception, context);
        }

        // Drawing: accepted and not shown on this platform.

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration)
        {
            DrawLine(start, end, color, duration, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            DrawLine(start, end, color, 0.0f, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end)
        {
            DrawLine(start, end, Color.white, 0.0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest)
        {
            DrawLine(start, start + dir, color, duration, depthTest);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration)
        {
            DrawRay(start, dir, color, duration, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color)
        {
            DrawRay(start, dir, color, 0.0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 dir)
        {
            DrawRay(start, dir, Color.white, 0.0f, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Break();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DebugBreak();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearDeveloperConsole();

        public static extern bool developerConsoleVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool isDebugBuild
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenConsoleFile();
    }
}
