using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    // Cameras of the in-process device double (YUYV bars at 192 x 144 up to 1280 x 720); null
    // names: a device without camera capture. UpdateVideo is the player loop's video step.
    public static class CameraProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UseCameras(string[] names);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool UpdateUntilAFrameArrives(WebCamTexture texture);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UpdateVideo();
    }
}
