#pragma once

#include "Runtime/Shading/Glyphon/ShaderTags.h"

#include <cstdint>
#include <vector>

namespace Glyphon
{
class Pass;
class PropertySheet;

enum ShaderRenderPath
{
    kRenderPathVertexLit = 0,
    kRenderPathLightmappedVertexLit = 1,
    kRenderPathForward = 2,
    kRenderPathPrePass = 3,
    kRenderPathCount = 4,
};

class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // A copy for a fallback: shares (and retains) the passes; flags are computed again later.
    static SubShader* CopyForFallback(const SubShader& source);

    // Takes over one reference of the pass.
    void AddPass(Pass* pass);
    // Appends, retained, every pass of source named exactly name; returns how many.
    static int AddPassesNamed(const SubShader& source, const std::string& name, SubShader& target);
    void InsertPassFront(Pass* pass);
    void UpdateChannels(const PropertySheet& sheet);
    // False when the subshader cannot run on this device.
    bool RemoveUnsupportedPasses(const PropertySheet& sheet);
    void ComputeFlags();
    int FindPassWithLightMode(int lightMode) const;
    void ReleaseDeviceObjects();

    std::vector<Pass*> passes;
    int validPassCount = 0;
    TagMap tags;
    uint32_t channels = 0;
    std::vector<int32_t> stateProperties;
    int32_t lod = 0;
    uint32_t pathBits = 0;
    bool hasAdditivePass = false;
    bool additivePassUsesShadows = false;
    bool shadowPassesOnly = false;
    bool castsShadows = true;
    int shadowCasterPass = -1;
    int shadowCollectorPass = -1;
    int queue = -1;
};

// "Geometry", "Transparent+1", "Background-10" and so on; false when the text names no queue.
bool ParseRenderQueue(const std::string& text, int& queue);
// The queue a QUEUE tag of the map names; false when there is none, and (logged) when its value
// names no queue.
bool QueueFromTags(const TagMap& tags, int& queue);
} // namespace Glyphon
