using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: messages queued as native code queues them, and the delivery pass.
    internal static class MessageProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void QueueFromThreads(string objectName, string methodName, string[] arguments);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Queue(string objectName, string methodName, string argument);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void QueueTyped(string objectName, string methodName, int kind);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int QueuedCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Deliver();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool ResetAccountService(string behaviour);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogOutFromServiceScreen();
    }
}
