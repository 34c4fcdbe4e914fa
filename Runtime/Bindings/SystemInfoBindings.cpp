/*
 * Answers managed queries about the device and its graphics with small getters that keep no state.
 * Many of them copy one value from the capability record, the host services or the platform
 * device, turning strings and booleans into their managed forms. Answers that depend on render
 * textures first pass through RenderTexturesUsable, which combines the device's capability with
 * the build's setting. RegisterSystemInfoBindings ties the getters to their managed names, by
 * macro where the two names agree.
 */
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/PlatformInput.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.SystemInfo: the host's device facts (who the device is through the platform
// device, processors and memory through the host services) and the graphics device's capability record,
// read anew at each call (the record holds its defaults until the device is created).

namespace
{
constexpr int kDeviceTypeHandheld = 1;

const DeviceCapabilities& Caps()
{
    return GetGraphicsCaps();
}

// Needs the device capability and, when build settings exist, their flag as well. Without settings
// the capability alone decides, so a device that has render textures answers true.
bool RenderTexturesUsable()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return Caps().hasRenderTextures && (settings == nullptr || settings->hasRenderTexture);
}

// The range test stands before the table read: a format of -1, or one equal to
// kRenderTextureFormatCount, gives false and never becomes an index.
bool RenderTextureFormatSupported(int format)
{
    return RenderTexturesUsable() && format >= 0 && format < kRenderTextureFormatCount &&
           Caps().renderTextureFormatSupported[format];
}

// Joins name and version with one space, so iOS and 6.1 give iOS 6.1.
MonoString* SystemInfo_get_operatingSystem()
{
    PlatformDevice& device = GetPlatformDevice();
    return NewScriptingStringFromStdString(device.GetSystemName() + " " + device.GetSystemVersion());
}

// An empty host answer is replaced, so scripts get UNKNOWN rather than an empty string.
MonoString* SystemInfo_get_processorType()
{
    const std::string type = HostProcessorType();
    return NewScriptingStringFromStdString(type.empty() ? std::string("UNKNOWN") : type);
}

int SystemInfo_get_processorCount()
{
    return HostProcessorCount();
}

int SystemInfo_get_systemMemorySize()
{
    return HostSystemMemoryMB();
}

int SystemInfo_get_graphicsMemorySize()
{
    return static_cast<int>(Caps().videoMemoryMB);
}

MonoString* SystemInfo_get_graphicsDeviceName()
{
    return NewScriptingStringFromStdString(Caps().rendererName);
}

MonoString* SystemInfo_get_graphicsDeviceVendor()
{
    return NewScriptingStringFromStdString(Caps().vendorName);
}

int SystemInfo_get_graphicsDeviceID()
{
    return Caps().deviceId;
}

int SystemInfo_get_graphicsDeviceVendorID()
{
    return Caps().vendorId;
}

MonoString* SystemInfo_get_graphicsDeviceVersion()
{
    return NewScriptingStringFromStdString(Caps().deviceVersion);
}

int SystemInfo_get_graphicsShaderLevel()
{
    return Caps().shaderLevel;
}

// No rate is measured or looked up; the answer is -1 on any device.
int SystemInfo_get_graphicsPixelFillrate()
{
    return -1;
}

// Missing build settings count as no shadows here, while RenderTexturesUsable lets them pass. The
// depth render texture format must be supported as well.
MonoBoolean SystemInfo_get_supportsShadows()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return BoolToScriptingBool(RenderTexturesUsable() && settings != nullptr && settings->hasShadows &&
                               RenderTextureFormatSupported(kRTFormatDepth));
}

MonoBoolean SystemInfo_get_supportsRenderTextures()
{
    return BoolToScriptingBool(RenderTexturesUsable());
}

MonoBoolean SystemInfo_get_supportsRenderToCubemap()
{
    return BoolToScriptingBool(RenderTexturesUsable() && Caps().hasRenderToCubemap);
}

// Any support level above 0 for render textures whose sides are not powers of two is enough.
MonoBoolean SystemInfo_get_supportsImageEffects()
{
    return BoolToScriptingBool(RenderTexturesUsable() && Caps().npotRenderTextureSupport > 0);
}

MonoBoolean SystemInfo_get_supports3DTextures()
{
    return BoolToScriptingBool(Caps().has3DTextures);
}

MonoBoolean SystemInfo_get_supportsComputeShaders()
{
    return BoolToScriptingBool(Caps().hasComputeShaders);
}

MonoBoolean SystemInfo_get_supportsInstancing()
{
    return BoolToScriptingBool(Caps().hasInstancing);
}

// Reports 0 when render textures are unusable, even if the record lists several targets.
int SystemInfo_get_supportedRenderTargetCount()
{
    return RenderTexturesUsable() ? Caps().maxRenderTargets : 0;
}

MonoBoolean SystemInfo_get_supportsStencil()
{
    return BoolToScriptingBool(Caps().hasStencil);
}

// One function stands behind three managed properties: vertex programs, accelerometer and location
// service.
MonoBoolean SystemInfo_AlwaysTrue()
{
    return 1;
}

MonoBoolean SystemInfo_SupportsRenderTextureFormat(int format)
{
    return BoolToScriptingBool(RenderTextureFormatSupported(format));
}

int SystemInfo_get_npotSupport()
{
    return Caps().npotSupport;
}

MonoString* SystemInfo_get_deviceUniqueIdentifier()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetUniqueIdentifier());
}

MonoString* SystemInfo_get_deviceName()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetDeviceName());
}

MonoString* SystemInfo_get_deviceModel()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetDeviceModel());
}

MonoBoolean SystemInfo_get_supportsGyroscope()
{
    return BoolToScriptingBool(GetPlatformInput().IsGyroAvailable());
}

// rfind with start 0 can match only at the beginning, which makes this a prefix test: iPhone4,1
// gives true, while iPad2,1 gives false.
MonoBoolean SystemInfo_get_supportsVibration()
{
    return BoolToScriptingBool(GetPlatformDevice().GetDeviceModel().rfind("iPhone", 0) == 0);
}

int SystemInfo_get_deviceType()
{
    return kDeviceTypeHandheld;
}

int SystemInfo_get_maxTextureSize()
{
    return Caps().maxTextureSize;
}

using InternalCalls::Add;
} // namespace

void RegisterSystemInfoBindings()
{
// Builds both names from one word: get_npotSupport becomes the string
// VortaEngine.SystemInfo::get_npotSupport and the function SystemInfo_get_npotSupport. A getter
// must therefore carry the exact managed member name, or be added by hand as the shared ones below
// are.
#define VORTA_SYSTEMINFO(member) Add("VortaEngine.SystemInfo::" #member, reinterpret_cast<const void*>(&SystemInfo_##member))
    VORTA_SYSTEMINFO(get_operatingSystem);
    VORTA_SYSTEMINFO(get_processorType);
    VORTA_SYSTEMINFO(get_processorCount);
    VORTA_SYSTEMINFO(get_systemMemorySize);
    VORTA_SYSTEMINFO(get_graphicsMemorySize);
    VORTA_SYSTEMINFO(get_graphicsDeviceName);
    VORTA_SYSTEMINFO(get_graphicsDeviceVendor);
    VORTA_SYSTEMINFO(get_graphicsDeviceID);
    VORTA_SYSTEMINFO(get_graphicsDeviceVendorID);
    VORTA_SYSTEMINFO(get_graphicsDeviceVersion);
    VORTA_SYSTEMINFO(get_graphicsShaderLevel);
    VORTA_SYSTEMINFO(get_graphicsPixelFillrate);
    VORTA_SYSTEMINFO(get_supportsShadows);
    VORTA_SYSTEMINFO(get_supportsRenderTextures);
    VORTA_SYSTEMINFO(get_supportsRenderToCubemap);
    VORTA_SYSTEMINFO(get_supportsImageEffects);
    VORTA_SYSTEMINFO(get_supports3DTextures);
    VORTA_SYSTEMINFO(get_supportsComputeShaders);
    VORTA_SYSTEMINFO(get_supportsInstancing);
    VORTA_SYSTEMINFO(get_supportedRenderTargetCount);
    VORTA_SYSTEMINFO(get_supportsStencil);
    Add("VortaEngine.SystemInfo::get_supportsVertexPrograms", reinterpret_cast<const void*>(&SystemInfo_AlwaysTrue));
    VORTA_SYSTEMINFO(SupportsRenderTextureFormat);
    VORTA_SYSTEMINFO(get_npotSupport);
    VORTA_SYSTEMINFO(get_deviceUniqueIdentifier);
    VORTA_SYSTEMINFO(get_deviceName);
    VORTA_SYSTEMINFO(get_deviceModel);
    Add("VortaEngine.SystemInfo::get_supportsAccelerometer", reinterpret_cast<const void*>(&SystemInfo_AlwaysTrue));
    VORTA_SYSTEMINFO(get_supportsGyroscope);
    Add("VortaEngine.SystemInfo::get_supportsLocationService", reinterpret_cast<const void*>(&SystemInfo_AlwaysTrue));
    VORTA_SYSTEMINFO(get_supportsVibration);
    VORTA_SYSTEMINFO(get_deviceType);
    VORTA_SYSTEMINFO(get_maxTextureSize);
#undef VORTA_SYSTEMINFO
}
