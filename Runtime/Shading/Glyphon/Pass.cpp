#include "Runtime/Shading/Glyphon/Pass.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

namespace Glyphon
{
const char* GetLightModeName(int mode)
{
    static const char* const kNames[kLightModeCount] = {
        "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
        "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};
    return mode >= 0 && mode < kLightModeCount ? kNames[mode] : "";
}

int Pass::GetTagValue(const char* tagName) const
{
    auto found = tags.find(GetShaderTagID(tagName));
    return found == tags.end() ? -1 : found->second;
}

PassLightMode Pass::ComputePassLightMode()
{
    PassLightMode mode = state.lighting ? kLightModeVertex : kLightModeAlways;
    const int value = GetTagValue("LIGHTMODE");
    if (value != -1)
    {
        const std::string text = GetShaderTagName(value);
        mode = kLightModeAlways;
        bool found = false;
        for (int i = 0; i < kLightModeCount && !found; ++i)
            if (CompareIgnoringAsciiCase(text.c_str(), GetLightModeName(i)) == 0)
            {
                mode = PassLightMode(i);
                found = true;
            }
        if (!found)
            VORTA_ERROR("Invalid lightMode: %s", text.c_str());
    }
    uint32_t options = 0;
    const int required = GetTagValue("REQUIREOPTIONS");
    if (required != -1)
    {
        if (ToUpperAscii(GetShaderTagName(required)).find("SOFTVEGETATION") != std::string::npos)
            options = 1;
    }
    lightModeAndOptions = (uint32_t(mode) << 16) | options;
    return mode;
}

bool Pass::IsShadowPass() const
{
    const int value = GetTagValue("LIGHTMODE");
    return value != -1 && (value == GetShaderTagID("SHADOWCASTER") || value == GetShaderTagID("SHADOWCOLLECTOR"));
}

bool Pass::IsSupported(const PropertySheet& sheet)
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    if (type == kPassGrab)
        return caps.hasRenderTextures && caps.npotRenderTextureSupport > 0 && caps.hasGrabPass;
    const bool hasPrograms = state.GetProgram(kProgramVertex) && state.GetProgram(kProgramFragment);
    if (!(caps.hasFixedFunction || hasPrograms) || !state.IsSupported())
        return false;
    // The device refuses combiners for more stages than it has texture units.
    if (!hasTextureCombiners)
        hasTextureCombiners = int(stages.size()) <= caps.maxTextureUnits;
    return hasTextureCombiners;
}

void Pass::BindChannels(const PropertySheet& sheet)
{
    channels.Bind(kSourceVertex, 1);
    if (state.lighting)
        channels.Bind(kSourceNormal, 3);
    if (state.colorMaterial != 0)
        channels.Bind(kSourceColor, 2);
    for (size_t i = 0; i < stages.size(); ++i)
        channels.BindTextureStage(int(i), sheet.FindTexGenInfo(stages[i].texture));
    if (state.GetProgram(kProgramFragment) && !state.GetProgram(kProgramVertex))
        state.GetProgram(kProgramFragment)->BindChannels(channels, sheet);
}

uint32_t Pass::GetChannels(const PropertySheet& sheet)
{
    if (!channels.HasBindings())
        BindChannels(sheet);
    else if (state.GetProgram(kProgramVertex))
        channels.Unbind(4);
    else if (channels.IsBound(4))
    {
        const int source = channels.sourceForInput[4];
        for (size_t i = 0; i < stages.size(); ++i)
        {
            const TexEnv* env = sheet.FindTexEnv(stages[i].texture);
            if (env && env->GetTexGenMode() == 0)
                channels.Bind(source, 5 + int(i));
        }
        channels.Unbind(4);
        channels.Bind(kSourceVertex, 1);
    }
    return channels.sourceMask | extraChannels;
}

void Pass::ReleaseDeviceObjects()
{
    state.ReleasePrograms();
    hasTextureCombiners = false;
}
} // namespace Glyphon
