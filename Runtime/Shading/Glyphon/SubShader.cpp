/*
 * Owns the reference-counted passes of a subshader and derives from them whether and how it can be
 * drawn. RemoveUnsupportedPasses thins the list for the device, and ComputeFlags then reads the
 * remaining light modes and the tags to set path bits, shadow pass indices and the queue. The
 * shadow indices are positions in the pass list, so ComputeFlags has to run again after passes are
 * removed or inserted at the front. Queue texts are turned into numbers at the end.
 */
#include "Runtime/Shading/Glyphon/SubShader.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Shading/Glyphon/ParserRecords.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Glyphon
{
SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

SubShader* SubShader::CopyForFallback(const SubShader& source)
{
    SubShader* copy = new SubShader();
    // Both lists release their passes on destruction, so the copy needs a reference of its own for
    // each.
    for (Pass* pass : source.passes)
    {
        pass->Retain();
        copy->passes.push_back(pass);
    }
    copy->validPassCount = source.validPassCount;
    copy->tags = source.tags;
    copy->channels = source.channels;
    copy->lod = source.lod;
    copy->castsShadows = source.castsShadows;
    copy->shadowCasterPass = source.shadowCasterPass;
    copy->shadowCollectorPass = source.shadowCollectorPass;
    return copy;
}

void SubShader::AddPass(Pass* pass)
{
    passes.push_back(pass);
    ++validPassCount;
}

int SubShader::AddPassesNamed(const SubShader& source, const std::string& name, SubShader& target)
{
    int added = 0;
    for (Pass* pass : source.passes)
    {
        if (pass->name != name)
            continue;
        pass->Retain();
        target.passes.push_back(pass);
        ++added;
    }
    return added;
}

// Takes its own reference, so the caller keeps the one it holds. All other passes move up by one
// index.
void SubShader::InsertPassFront(Pass* pass)
{
    pass->Retain();
    passes.insert(passes.begin(), pass);
    ++validPassCount;
}

void SubShader::UpdateChannels(const PropertySheet& sheet)
{
    // Rebuilt from zero, so channels that only a removed pass needed drop out.
    channels = 0;
    for (Pass* pass : passes)
        channels |= pass->GetChannels(sheet);
}

bool SubShader::RemoveUnsupportedPasses(const PropertySheet& sheet)
{
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;
    const int rgbmID = GetShaderTagID("VertexLMRGBM");
    bool removedForNoFixedFunction = false;
    // The index moves on only when a pass is kept; after an erase the next pass already sits at i.
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        if (pass->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        // An unsupported shadow pass stays in the list and only stops counting as valid, so it
        // never rejects the subshader by itself.
        if (pass->IsShadowPass())
        {
            --validPassCount;
            ++i;
            continue;
        }
        // With fixed function, one unsupported pass rejects the whole subshader, unless it is a
        // VertexLMRGBM pass, which is simply dropped. Passes erased before this return stay
        // erased.
        if (fixedFunction && pass->GetTagValue("LIGHTMODE") != rgbmID)
            return false;
        if (!fixedFunction)
            removedForNoFixedFunction = true;
        pass->Release();
        passes.erase(passes.begin() + i);
        --validPassCount;
    }
    // Reached with the flag set only when a non-shadow pass was dropped on a device without fixed
    // function. The subshader then survives just for its shadow passes: an unsupported pass plus a
    // shadow caster gives true with shadowPassesOnly, while an unsupported pass plus a working
    // forward pass gives false.
    if (!removedForNoFixedFunction)
        return true;
    if (passes.empty())
        return false;
    for (Pass* pass : passes)
        if (!pass->IsShadowPass())
            return false;
    shadowPassesOnly = true;
    return true;
}

void SubShader::ComputeFlags()
{
    pathBits = 0;
    additivePassUsesShadows = false;
    bool hasAlwaysPass = false;
    for (Pass* pass : passes)
    {
        // Each bit is 1 shifted by the ShaderRenderPath value: 1 vertex lit, 2 lightmapped vertex
        // lit, 4 forward, 8 pre-pass. Additive passes set no bit, so they do not make a path
        // available by themselves.
        switch (pass->ComputePassLightMode())
        {
        case kLightModeVertex: pathBits |= 1; break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM: pathBits |= 2; break;
        case kLightModeForwardBase: pathBits |= 4; break;
        case kLightModePrePassBase:
        case kLightModePrePassFinal: pathBits |= 8; break;
        case kLightModeForwardAdd:
            hasAdditivePass = true;
            additivePassUsesShadows |= pass->state.UsesShadowKeywords();
            break;
        case kLightModeAlways: hasAlwaysPass = true; break;
        default: break;
        }
    }
    // Always passes count only when no pass named a path; 5 is 1 + 4, vertex lit and forward.
    if (pathBits == 0 && hasAlwaysPass)
        pathBits = 5;
    shadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
    shadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
    auto force = tags.find(GetShaderTagID("ForceNoShadowCasting"));
    // Tag IDs ignore case, so a value of "True" matches as well. The flag is only ever cleared
    // here, which is why CopyForFallback carries it over.
    if (force != tags.end() && force->second == GetShaderTagID("true"))
        castsShadows = false;
    // QueueFromTags writes the queue only on success, so -1 remains for a missing or unreadable
    // tag.
    queue = -1;
    QueueFromTags(tags, queue);
}

int SubShader::FindPassWithLightMode(int lightMode) const
{
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    for (int i = 0; i < validPassCount && i < int(passes.size()); ++i)
    {
        auto found = passes[i]->tags.find(lightModeTag);
        if (found == passes[i]->tags.end())
            continue;
        if (CompareIgnoringAsciiCase(GetShaderTagName(found->second).c_str(), GetLightModeName(lightMode)) == 0)
            return i;
    }
    return -1;
}

void SubShader::ReleaseDeviceObjects()
{
    for (Pass* pass : passes)
        pass->ReleaseDeviceObjects();
}

bool QueueFromTags(const TagMap& tags, int& queue)
{
    auto queueTag = tags.find(GetShaderTagID("QUEUE"));
    if (queueTag == tags.end())
        return false;
    const std::string text = GetShaderTagName(queueTag->second);
    if (ParseRenderQueue(text, queue))
        return true;
    VORTA_ERROR("Undefined Queue: '%s'", text.c_str());
    return false;
}

bool ParseRenderQueue(const std::string& text, int& queue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    const std::string upper = ToUpperAscii(text);
    for (const auto& entry : kQueues)
    {
        const size_t length = std::strlen(entry.name);
        // A text shorter than the name never compares equal, so an empty string matches no entry.
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // With no digits after the name, strtol leaves end at rest and the entry is rejected, so
        // "GeometryX" names no queue. "Transparent+1" gives 3000 + 1 = 3001 and "Background-10"
        // gives 990; text after the number is ignored.
        if (end != rest)
        {
            // An offset beyond the integer range would wrap; keep the sum representable.
            const long long sum = (long long)entry.queue + (long long)offset;
            queue = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
            return true;
        }
    }
    return false;
}
} // namespace Glyphon
