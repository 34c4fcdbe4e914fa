using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The scripts' way into the engine's log.
    public sealed class Debug
    {
        private const string kNullMessage = "Null";

        public Debug()
        {
        }

        public static void LogMessage(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : kNullMessage, null);
        }

        public static void Log(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : kNullMessage, null);
        }

        public static void Log(object message, Object context)
        {
            Internal_Log(0, message != null ? message.ToString() : kNullMessage, context);
        }

        public static void LogWarning(object message)
        {
            Internal_Log(1, message != null ? message.ToString() : kNullMessage, null);
        }

        public static void LogError(object message)
        {
            Internal_Log(2, message != null ? message.ToString() : kNullMessage, null);
        }

        // Level 0 information, 1 warning, anything else error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Log(int level, string message, Object context);
    }
}
