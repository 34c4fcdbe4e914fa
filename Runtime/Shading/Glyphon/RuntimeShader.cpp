/*
 * Keeps a shader's list of subshaders and picks from it by LOD and render path. The list is
 * completed in a fixed order: ResolveFallback appends copies taken from another shader, then
 * ResolveDependencies drops subshaders that report no support and gathers the properties their
 * states read. SelectSubShaders works on the finished list and stores indices into it, so it has
 * to run again after the list changes. The list owns its subshaders through raw pointers, which
 * the destructor deletes.
 */
#include "Runtime/Shading/Glyphon/RuntimeShader.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"

#include <cstring>

namespace Glyphon
{
namespace
{
int s_GlobalMaximumLOD = 2147483647;
}

int GetGlobalMaximumLOD() { return s_GlobalMaximumLOD; }
// Only stores the number: a shader whose maximumLOD is -1 follows it from its next
// SelectSubShaders on.
void SetGlobalMaximumLOD(int lod) { s_GlobalMaximumLOD = lod; }

RuntimeShader::RuntimeShader() : defaultProperties(std::make_shared<PropertySheet>()) {}

RuntimeShader::~RuntimeShader()
{
    for (SubShader* subShader : subShaders)
        delete subShader;
}

// Finds, for each render path, the first subshader within the LOD limit that has the path's bit.
// The active one is the first within the limit, whatever paths it serves: with LODs 600, 300, 200
// and a limit of 400, index 0 is skipped and 1 becomes active.
void RuntimeShader::SelectSubShaders()
{
    for (SubShader* subShader : subShaders)
        subShader->ComputeFlags();
    const int lod = maximumLOD == -1 ? s_GlobalMaximumLOD : maximumLOD;
    int active = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        perPathSubShader[path] = -1;
        for (int i = 0; i < int(subShaders.size()); ++i)
        {
            if (subShaders[i]->lod > lod)
                continue;
            if (active == -1)
                active = i;
            if (subShaders[i]->pathBits & (1u << path))
            {
                perPathSubShader[path] = i;
                break;
            }
        }
    }
    // A simpler path served by an earlier subshader wins over a later one for this path.
    for (int path : {0, 2, 3})
    {
        if (perPathSubShader[path] == -1)
            continue;
        // Only lower-numbered paths are compared. With {0, 1, 2, -1}, path 2 is cleared because 0
        // < 2, while path 1 keeps its 1, since the outer list leaves it out.
        for (int j = 0; j < path; ++j)
            if (perPathSubShader[j] != -1 && perPathSubShader[j] < perPathSubShader[path])
            {
                perPathSubShader[path] = -1;
                break;
            }
    }
    // When no LOD fits, the first subshader is used in spite of its LOD, so the index is valid for
    // any list that isn't empty.
    activeSubShader = active == -1 ? 0 : active;
    queue = 2000;
    ignoreProjector = false;
    if (subShaders.empty())
        return;
    const SubShader& chosen = *subShaders[activeSubShader];
    int parsed;
    if (QueueFromTags(chosen.tags, parsed))
        queue = parsed;
    auto projector = chosen.tags.find(GetShaderTagID("IGNOREPROJECTOR"));
    ignoreProjector = projector != chosen.tags.end() && projector->second == GetShaderTagID("true");
}

void RuntimeShader::SetMaximumLOD(int lod)
{
    if (lod == maximumLOD)
        return;
    maximumLOD = lod;
    SelectSubShaders();
}

// An index out of range, or a subshader whose queue is -1, gets the queue of the whole shader.
int RuntimeShader::GetSubShaderQueue(int index) const
{
    if (index >= 0 && index < int(subShaders.size()) && subShaders[index]->queue != -1)
        return subShaders[index]->queue;
    return queue;
}

int RuntimeShader::GetTag(int tagID, bool activeOnly) const
{
    // This test has to come first, as GetActiveSubShader indexes the list without a check.
    if (subShaders.empty())
        return -1;
    if (activeOnly)
    {
        auto found = GetActiveSubShader().tags.find(tagID);
        return found == GetActiveSubShader().tags.end() ? -1 : found->second;
    }
    for (const SubShader* subShader : subShaders)
    {
        auto found = subShader->tags.find(tagID);
        if (found != subShader->tags.end())
            return found->second;
    }
    return -1;
}

const std::string* RuntimeShader::FindDependency(const std::string& name) const
{
    for (const auto& dependency : dependencies)
        if (dependency.first == name)
            return &dependency.second;
    return nullptr;
}

std::shared_ptr<PropertySheet> RuntimeShader::CreatePropertySheet() const
{
    return std::make_shared<PropertySheet>(*defaultProperties);
}

// Appends after the shader's own subshaders, so at equal fitness its own win the first-match
// search in SelectSubShaders. Copies are needed because both shaders delete what their lists hold.
void RuntimeShader::ResolveFallback(ShaderLookup* lookup)
{
    if (fallback.empty())
        return;
    const RuntimeShader* found = lookup ? lookup->FindShader(fallback) : nullptr;
    if (!found)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                     fallback.c_str());
        return;
    }
    for (const SubShader* subShader : found->subShaders)
        subShaders.push_back(SubShader::CopyForFallback(*subShader));
}

// A missing dependency is only reported. The filtering below covers fallback copies too, so
// ResolveFallback has to run before it.
void RuntimeShader::ResolveDependencies(ShaderLookup* lookup)
{
    for (const auto& dependency : dependencies)
        if (!lookup || !lookup->FindShader(dependency.second))
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                         dependency.first.c_str(), dependency.second.c_str());
    // Runs backwards so that erasing an entry doesn't shift those still to be visited.
    for (int i = int(subShaders.size()) - 1; i >= 0; --i)
    {
        if (subShaders[i]->RemoveUnsupportedPasses(*defaultProperties))
            continue;
        delete subShaders[i];
        subShaders.erase(subShaders.begin() + i);
    }
    for (SubShader* subShader : subShaders)
    {
        subShader->UpdateChannels(*defaultProperties);
        // Passes beyond validPassCount add nothing to the shader's property list.
        for (int i = 0; i < subShader->validPassCount && i < int(subShader->passes.size()); ++i)
            subShader->passes[i]->state.CollectStateProperties(*defaultProperties, stateProperties);
    }
}

void RuntimeShader::PrepareStateKey(uint32_t stateKey, const PropertySheet& sheet)
{
    for (SubShader* subShader : subShaders)
        for (Pass* pass : subShader->passes)
            pass->state.PrepareDeviceStates(stateKey, sheet);
}

// Hashes the values' bit patterns in list order, so the same ids in another order give another
// key. A property held as a vector counts with its first component only.
uint32_t ComputePropertyValuesHash(const std::vector<int32_t>& propertyIDs, const PropertySheet& sheet)
{
    if (propertyIDs.empty())
        return 0;
    std::vector<uint32_t> words(propertyIDs.size());
    for (size_t i = 0; i < propertyIDs.size(); ++i)
    {
        float value = 0.0f;
        if (const float* found = sheet.FindFloat(propertyIDs[i]))
            value = *found;
        else if (const float* vector = sheet.FindVector(propertyIDs[i]))
            value = vector[0];
        else
            value = sheet.ResolveFloat(propertyIDs[i]);
        std::memcpy(&words[i], &value, sizeof(value));
    }
    return MurmurHash2A(words.data(), words.size() * sizeof(uint32_t), 0x9747b28c);
}

void RuntimeShader::ReleaseDeviceObjects()
{
    for (SubShader* subShader : subShaders)
        subShader->ReleaseDeviceObjects();
}
} // namespace Glyphon
