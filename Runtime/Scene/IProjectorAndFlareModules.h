#pragma once

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

namespace Vorta
{
class Component;
} // namespace Vorta

// The stored settings of a projector, which the script bindings read and write directly: a
// change is stored without a check and without telling the projector.
struct ProjectorSettings
{
    float nearClipPlane = 0.1F;
    float farClipPlane = 100.0F;
    float fieldOfView = 60.0F;
    float aspectRatio = 1.0F;
    bool orthographic = false;
    float orthographicSize = 10.0F;
    uint32_t ignoreLayers = 0;
    int32_t material = 0;
};

// What the script bindings ask of the projector module about a live Projector (119).
class IProjectorModule
{
public:
    static constexpr int kProjectorClassID = 119;
    virtual ~IProjectorModule() = default;
    virtual ProjectorSettings& GetSettings(Vorta::Component& projector) = 0;
};

// What the script bindings ask of the lens-flare module about a live LensFlare (123); the
// setters update the flare's entry with the flare manager when it is registered there.
class ILensFlareModule
{
public:
    static constexpr int kLensFlareClassID = 123;
    static constexpr int kFlareClassID = 121;
    virtual ~ILensFlareModule() = default;
    virtual int32_t GetFlare(Vorta::Component& lensFlare) = 0;
    virtual void SetFlare(Vorta::Component& lensFlare, int32_t flare) = 0;
    virtual float GetBrightness(Vorta::Component& lensFlare) = 0;
    virtual void SetBrightness(Vorta::Component& lensFlare, float brightness) = 0;
    virtual float GetFadeSpeed(Vorta::Component& lensFlare) = 0;
    virtual void SetFadeSpeed(Vorta::Component& lensFlare, float speed) = 0;
    virtual ColorRGBAf GetColor(Vorta::Component& lensFlare) = 0;
    virtual void SetColor(Vorta::Component& lensFlare, const ColorRGBAf& color) = 0;
};

// Null while the module is not part of the player.
IProjectorModule* GetIProjectorModule();
void SetIProjectorModule(IProjectorModule* module);
ILensFlareModule* GetILensFlareModule();
void SetILensFlareModule(ILensFlareModule* module);
