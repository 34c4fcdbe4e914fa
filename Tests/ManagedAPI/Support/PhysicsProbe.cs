using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    public static class PhysicsProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Step(int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearCachedPointer(VortaEngine.Object target);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetInstanceID(VortaEngine.Object target, int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FillHitAtNativeOffsets(ref RaycastHit hit);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BoolByte(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SendMouseEvents(bool mouseUsed);
    }
}
