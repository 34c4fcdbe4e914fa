using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Opens the real graphics device on a headless display; the empty string on success, else
    // why not. CloseDevice puts the capability record back as it was.
    internal static class GraphicsProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string OpenDevice(int physicalMemoryMB);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CloseDevice();
        // A mesh filter on the game object showing a 1 x 1 quad in its x-y plane, centred on it;
        // the quad's mesh goes with CloseDevice.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void AddQuad(VortaEngine.GameObject gameObject);
        // Offers the open device's headless display to the Display members, as the host does
        // with its own; the display's handle. CloseDevice takes it away again.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern System.IntPtr InstallDisplay();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern uint DisplayFramebuffer();
        // The device's back-buffer surface records, which stand for the headless display.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BackBufferRecords(out System.IntPtr color, out System.IntPtr depth);
        // A pixel of the headless display's framebuffer as 0xRRGGBBAA.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern uint DisplayPixel(int x, int y);
        // A level's render and lightmap settings, as a loaded level has them; removed again.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallLevelSettings();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveLevelSettings();
        // A built-in shader vector of the open device (zero without one).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BuiltinVector(string name, out VortaEngine.Vector4 value);
    }
}
