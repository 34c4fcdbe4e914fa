using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: the host's input driven as the platform would drive it.
    public static class InputProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetKey(int key, bool down);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string PlayTouches(string replay);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Frame();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetMousePosition(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetScrollWheel(float delta);
        // Appends to this frame's Input.inputString (cleared by the next Frame).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TypeText(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StartMotion(float accelerometerFrequency);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PushAcceleration(float x, float y, float z, double timestamp);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetInterfaceOrientation(int orientation);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SimulateLocation(double timestamp, float latitude, float longitude);
    }
}
