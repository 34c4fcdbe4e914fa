using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Messages to the engine's log.
    public sealed class Debug
    {
        public static void Log(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : "Null", null);
        }

        public static void Log(object message, Object context)
        {
            Internal_Log(0, message != null ? message.ToString() : "Null", context);
        }

        public static void LogWarning(object message)
        {
            Internal_Log(1, message != null ? message.ToString() : "Null", null);
        }

        public static void LogError(object message)
        {
            Internal_Log(2, message != null ? message.ToString() : "Null", null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Log(int level, string message, Object context);
    }
}
