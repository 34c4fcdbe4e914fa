#pragma once

#include "Runtime/Shading/Glyphon/SubShader.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Glyphon
{
class PropertySheet;
class RuntimeShader;

// Finds the runtime shader of another shader by name, for fallbacks, "UsePass" and dependencies.
// The shader asset layer fills it with its name lookup; null means not found.
class ShaderLookup
{
public:
    virtual ~ShaderLookup() = default;
    virtual const RuntimeShader* FindShader(const std::string& name) = 0;
};

// The key of a material's values of the given properties; 0 for no properties.
uint32_t ComputePropertyValuesHash(const std::vector<int32_t>& propertyIDs, const PropertySheet& sheet);

// The highest LOD any shader uses unless it sets its own; 2147483647 at start.
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);

class RuntimeShader
{
public:
    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void SelectSubShaders();
    void SetMaximumLOD(int lod);
    int GetSubShaderQueue(int index) const;
    int GetTag(int tagID, bool activeOnly) const;
    const std::string* FindDependency(const std::string& name) const;
    std::shared_ptr<PropertySheet> CreatePropertySheet() const;
    void ResolveFallback(ShaderLookup* lookup);
    void ResolveDependencies(ShaderLookup* lookup);
    // Prepares, in every pass, the device states of the material values the key stands for.
    void PrepareStateKey(uint32_t stateKey, const PropertySheet& sheet);
    void ReleaseDeviceObjects();

    SubShader& GetActiveSubShader() const { return *subShaders[activeSubShader]; }

    std::vector<SubShader*> subShaders;
    int perPathSubShader[kRenderPathCount] = {-1, -1, -1, -1};
    int activeSubShader = 0;
    int queue = 2000;
    int maximumLOD = -1;
    bool ignoreProjector = false;
    std::vector<int32_t> stateProperties;
    std::shared_ptr<PropertySheet> defaultProperties;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
};
} // namespace Glyphon
