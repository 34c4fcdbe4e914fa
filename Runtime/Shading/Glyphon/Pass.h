#pragma once

#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/ParserRecords.h"
#include "Runtime/Shading/Glyphon/ShaderState.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"

#include <cstdint>
#include <string>
#include <vector>

struct GfxTextureCombiners;

namespace Glyphon
{
class PropertySheet;

// A temporary render texture a grab pass copies the screen into; owned by the host's pool.
struct GrabTexture;

// What grab passes need from the render code: the camera being drawn and its temporary render
// textures. The render code installs it; without one, or without a current camera, a grab pass
// does nothing.
class GrabPassHost
{
public:
    struct Camera
    {
        // The camera's pixel rectangle: x, y, width, height.
        float pixelRect[4];
        bool hdr;
        // Column-major.
        float projection[16];
    };
    virtual ~GrabPassHost() = default;
    virtual bool GetCurrentCamera(Camera& camera) = 0;
    // The size of the render texture being drawn into; false while drawing to the screen.
    virtual bool GetActiveRenderTextureSize(int& width, int& height) = 0;
    virtual GrabTexture* GetTemporary(int width, int height, int depthCode, int format, int antiAliasing) = 0;
    virtual void ReleaseTemporary(GrabTexture* texture) = 0;
    // Copies the rectangle (x, y, width, height) of the current target into the texture and
    // corrects the sign of its vertical texel size.
    virtual void CopyScreen(GrabTexture* texture, const int rect[4]) = 0;
    // Makes the texture, filtered bilinearly, the global texture property `nameID` with the
    // texture matrix and eye-linear coordinate generation.
    virtual void SetGlobalTexture(int32_t nameID, GrabTexture* texture, const float matrix[16]) = 0;
    // False on devices that never flip render targets vertically.
    virtual bool FlipsRenderTargetsVertically() = 0;
};
void SetGrabPassHost(GrabPassHost* host);
// Once a frame: the grab textures go back to the pool (returnToPool) or are forgotten (the pool
// was emptied itself).
void ReleaseGrabTextures(bool returnToPool = true);

enum PassLightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount,
};
const char* GetLightModeName(int mode);

enum PassType
{
    kPassNormal = 0,
    kPassGrab = 1,
};

// One pass, shared by reference between subshaders, fallback copies and "UsePass" references.
// Main thread only: the count is a plain integer.
class Pass
{
public:
    explicit Pass(PassType type);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release()
    {
        if (--m_RefCount == 0)
            delete this;
    }
    int GetRefCount() const { return m_RefCount; }

    PassLightMode ComputePassLightMode();
    bool IsSupported(const PropertySheet& sheet);
    // Sets the pass's state and programs (or texture combiners) for drawing with the sheet; the
    // channel map the draw must feed, null for a grab pass.
    const VertexChannelMap* ApplyPass(uint32_t stateKey, const PropertySheet& sheet);
    // A material's hash of this pass's identity, the keyword mask and the values the pass's
    // programs read from the sheet, for the variants the global keywords select.
    uint32_t ComputeStateHash(uint64_t keywordMask, const PropertySheet& sheet);
    uint32_t GetChannels(const PropertySheet& sheet);
    void BindChannels(const PropertySheet& sheet);
    bool IsShadowPass() const;
    void ReleaseDeviceObjects();
    // The device's state objects and combiners only (the device is going; programs stay).
    void ReleaseDeviceStates();
    // -1 when the pass has no such tag.
    int GetTagValue(const char* tagName) const;

    ShaderState state;
    VertexChannelMap channels;
    uint32_t extraChannels = 0;
    std::string name;
    PassType type;
    std::vector<TextureStage> stages;
    // The device's combiners of the texture stages; made when the pass is first found supported
    // with a device present. Without a device only the flag records that the stages fit.
    GfxTextureCombiners* textureCombiners = nullptr;
    bool hasTextureCombiners = false;
    uint32_t lightModeAndOptions = 0;
    TagMap tags;
    int32_t grabTextureName = -1;
    PassPropertySet properties;

private:
    ~Pass();
    bool CreateTextureCombiners(const PropertySheet& sheet);
    void SetTextureCombiners(const PropertySheet& sheet);
    void ApplyGrabPass();

    int m_RefCount = 1;
    uint32_t m_Identity;
};
} // namespace Glyphon
