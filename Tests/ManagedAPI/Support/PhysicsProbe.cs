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
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int HingeMotorFreeSpinWord(HingeJoint hinge);
        // The managed Collision the module interface makes of a contact record with one point, for
        // the receiving side given; objects by instance ID (0 for none).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Collision ConvertContactRecord(int receivingSide, int collider0, int collider1, int rigidbody0, int rigidbody1, ref Vector3 relativeVelocity, ref Vector3 point, ref Vector3 normal);
    }
}
