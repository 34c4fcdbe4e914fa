#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/RectInt.h"

#include <cstddef>
#include <cstdint>

struct ActiveLight;
struct ActiveLights;

constexpr int kSHCoefficientFloats = 27;
constexpr int kMaxForwardVertexLights = 4;

// Per-object forward light record, followed in the buffer by pixelLightCount + vertexLightCount
// pointers to active-light records: the per-pixel lights in importance order, then the
// per-vertex lights.
struct ForwardLightsBlock
{
    // Coefficient k of channel c at 3k + c.
    float sh[kSHCoefficientFloats];
    const ActiveLight* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    int GetLightCount() const { return pixelLightCount + vertexLightCount; }
};

struct alignas(8) VertexLitLightsBlock
{
    int lightCount;
    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
};

// What the loop knows about the object it prepares lights for.
struct ForwardLightNode
{
    AABB worldBounds;
    AABB localBounds;
    float invScale = 1.0F;
    int layer = 0;
    // 9 for intermediate renderers, which never use probes.
    int rendererType = 0;
    bool useLightProbes = false;
};

struct ForwardLightSettings
{
    bool lightmapped = false;
    bool dualLightmaps = false;
    // The shader has no forward base pass; a vertex-lit pass is drawn instead.
    bool vertexLitFallback = false;
    int pixelLightLimit = 0;
    bool noAdditivePass = false;
    // In the active colour space.
    ColorRGBAf ambient;
    // The device's fixed-function light count (capped at 8 here).
    int maxDeviceLights = 8;
    // The scene's probes interpolated at the renderer's probe position (27 floats), or null when
    // the scene has no probe set or it holds no probe.
    const float* probeCoefficients = nullptr;
};

// Whether an object with this many lights (none of them off screen) gets the ambient-only
// record, which depends on the settings' ambient alone.
bool IsAmbientOnlyLighting(int lightCount, const ActiveLights& activeLights, bool usesProbes, bool vertexLitFallback);

// Byte offset of the appended block in the buffer.
size_t PrepareForwardLights(const int* lightIndices, int lightCount, const ActiveLights& activeLights,
                            const ForwardLightNode& node, const ForwardLightSettings& settings,
                            dynamic_array<uint8_t>& buffer);
size_t PrepareVertexLitLights(const int* lightIndices, int lightCount, const ActiveLights& activeLights,
                              const Vector3f& objectCenter, int maxDeviceLights, dynamic_array<uint8_t>& buffer);

// The importance of a light for an object (ordering only).
float CalculateLightImportance(const ActiveLight& light, const Vector3f& objectCenter);

void AddLightToSH(float weight, const ForwardLightNode& node, const ActiveLight& light, float sh[kSHCoefficientFloats]);
// The seven SH vectors (in the order SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC) of a coefficient set.
void CalculateSHShaderParams(const float sh[kSHCoefficientFloats], float out[7][4]);
void SetSHShaderParams(const float sh[kSHCoefficientFloats]);

void SetupForwardBaseLights(const ForwardLightsBlock& block);
void SetupForwardAddLight(const ActiveLight& light, float scale);
void SetupVertexLitLights(int count, const ActiveLight* const* lights, int maxDeviceLights, const float* fades);

// The additive passes' scissor: a viewport-relative rectangle into pixels (offset by the
// viewport's corner unless relative), rounded; set flipped for the device when it draws to the
// display. SetOrDisableLightScissor sets it for flag 1 and disables the scissor otherwise.
RectInt CalculateLightScissorRect(const Rectf& rect, const int viewport[4], bool relative);
class GfxDevice;
void SetLightScissorRect(const Rectf& rect, const int viewport[4], bool relative, GfxDevice& device);
void SetOrDisableLightScissor(int flag, const Rectf& rect, const int viewport[4], bool relative, GfxDevice& device);
