using System;
using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    internal static class NativeObjectProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr NewError(int code, string description, string reason);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr NewNotification(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int RetainCount(IntPtr obj);
    }
}
