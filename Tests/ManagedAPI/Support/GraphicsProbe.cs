using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Opens the real graphics device on a headless display; the empty string on success, else
    // why not. CloseDevice puts the capability record back as it was.
    public static class GraphicsProbe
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
        // With the display installed: a further display of 24 x 12 pixels as a host with a second
        // screen offers it (its own drawable, known by its buffer records); its handle. A pixel
        // of its drawable as 0xRRGGBBAA; RemoveFurtherDisplay is its screen disconnecting.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern System.IntPtr InstallFurtherDisplay();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern uint FurtherDisplayPixel(int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveFurtherDisplay();
        // The device's back-buffer surface records, which stand for the headless display.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BackBufferRecords(out System.IntPtr color, out System.IntPtr depth);
        // A pixel of the headless display's framebuffer as 0xRRGGBBAA.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern uint DisplayPixel(int x, int y);
        // A level's render and lightmap settings, as a loaded level has them; removed again.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallLevelSettings();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveLevelSettings();
        // A built-in shader vector of the open device (zero without one).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BuiltinVector(string name, out VortaEngine.Vector4 value);
        // The open device's draw calls since the last ClearDrawCalls.
        // One pass of the player loop: scripts, every camera's render, the end of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RunPlayerLoop();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearDrawCalls();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int DrawCalls();
        // Vertex- and index-buffer uploads since ClearDrawCalls.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BufferUploads(out int vertexUploads, out int indexUploads);
        // The temporary render-texture pool: its textures handed out and waiting for reuse; empties
        // it (every texture it made destroyed).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void TemporaryCounts(out int taken, out int free);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void EmptyTemporaryPool();
    }
}
