#pragma once

#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/ParserRecords.h"
#include "Runtime/Shading/Glyphon/ShaderState.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"

#include <string>
#include <vector>

namespace Glyphon
{
class PropertySheet;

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
    explicit Pass(PassType type) : type(type) {}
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
    uint32_t GetChannels(const PropertySheet& sheet);
    void BindChannels(const PropertySheet& sheet);
    bool IsShadowPass() const;
    void ReleaseDeviceObjects();
    // -1 when the pass has no such tag.
    int GetTagValue(const char* tagName) const;

    ShaderState state;
    VertexChannelMap channels;
    uint32_t extraChannels = 0;
    std::string name;
    PassType type;
    std::vector<TextureStage> stages;
    // Stands for the device's texture-combiner object until the device creates them.
    bool hasTextureCombiners = false;
    uint32_t lightModeAndOptions = 0;
    TagMap tags;
    int32_t grabTextureName = -1;
    PassPropertySet properties;

private:
    ~Pass() = default;
    int m_RefCount = 1;
};
} // namespace Glyphon
