// What the managed camera tests ask of the engine: cameras of the in-process device double as
// the platform's, and the player loop's video step.

#include "Platform/Video/CameraCapture.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Tests/Support/V4L2CameraDouble.h"

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <chrono>
#include <thread>

namespace
{
CameraCapture& DoubleCapture()
{
    static CameraCapture capture(V4L2CameraDouble::Calls());
    return capture;
}

// Cameras of these names; null: a device without camera capture.
void CameraProbe_UseCameras(MonoArray* names)
{
    if (names == nullptr)
    {
        V4L2CameraDouble::Instance().SetCameras({});
        SetPlatformCameraCapture(nullptr);
        return;
    }
    std::vector<V4L2CameraDouble::Camera> cameras;
    for (uintptr_t i = 0; i < mono_array_length(names); ++i)
        cameras.push_back({ScriptingStringToUTF8(mono_array_get(names, MonoString*, i))});
    V4L2CameraDouble::Instance().SetCameras(cameras);
    SetPlatformCameraCapture(&DoubleCapture());
}

// The player loop's video step until the camera texture took a frame; false after a minute.
MonoBoolean CameraProbe_UpdateUntilAFrameArrives(MonoObject* texture)
{
    WebCamTexture* camera = ScriptingObjectToNative<WebCamTexture>(&texture);
    for (int i = 0; camera != nullptr && i < 30000; ++i)
    {
        BaseVideoTexture::UpdateAll();
        if (camera->DidUpdateThisFrame() && camera->GetPixelBuffer() != nullptr)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void CameraProbe_UpdateVideo()
{
    BaseVideoTexture::UpdateAll();
}
} // namespace

void RegisterCameraProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.CameraProbe::UseCameras", reinterpret_cast<const void*>(&CameraProbe_UseCameras));
    mono_add_internal_call("VortaEngineTests.CameraProbe::UpdateUntilAFrameArrives",
                           reinterpret_cast<const void*>(&CameraProbe_UpdateUntilAFrameArrives));
    mono_add_internal_call("VortaEngineTests.CameraProbe::UpdateVideo", reinterpret_cast<const void*>(&CameraProbe_UpdateVideo));
}
