// Internal calls the managed shading tests use to see the engine's keyword set.

#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Shading/ShaderKeywords.h"

namespace
{
int64_t ShadingProbe_GlobalKeywordMask() { return int64_t(g_ShaderKeywords.GetMask()); }
void ShadingProbe_SetGlobalKeywordMask(int64_t mask) { g_ShaderKeywords.SetMask(uint64_t(mask)); }
int ShadingProbe_KeywordIndex(MonoString* name) { return GetShaderKeywordIndex(ScriptingStringToUTF8(name).c_str()); }
void ShadingProbe_CleanupKeywords() { CleanupShaderKeywords(); }
} // namespace

void RegisterShadingProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.ShadingProbe::GlobalKeywordMask",
                           reinterpret_cast<const void*>(&ShadingProbe_GlobalKeywordMask));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::SetGlobalKeywordMask",
                           reinterpret_cast<const void*>(&ShadingProbe_SetGlobalKeywordMask));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::KeywordIndex",
                           reinterpret_cast<const void*>(&ShadingProbe_KeywordIndex));
    mono_add_internal_call("VortaEngineTests.ShadingProbe::CleanupKeywords",
                           reinterpret_cast<const void*>(&ShadingProbe_CleanupKeywords));
}
