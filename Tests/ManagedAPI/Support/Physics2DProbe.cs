using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    public static class Physics2DProbe
    {
        // Puts fresh default 2-D settings in place (gravity, iterations, every layer colliding).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Start();
        // Runs the 2-D world's fixed step count times, collision messages included.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Step(int count);
    }
}
