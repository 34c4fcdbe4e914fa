#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Shading/ShaderKeywords.h"

// VortaEngine.Shader

namespace
{
void Shader_EnableKeyword(MonoString* keyword)
{
    g_ShaderKeywords.Enable(GetShaderKeywordIndex(ScriptingStringToUTF8(keyword).c_str()));
}

void Shader_DisableKeyword(MonoString* keyword)
{
    g_ShaderKeywords.Disable(GetShaderKeywordIndex(ScriptingStringToUTF8(keyword).c_str()));
}
} // namespace

void RegisterShaderBindings()
{
    mono_add_internal_call("VortaEngine.Shader::EnableKeyword", reinterpret_cast<const void*>(&Shader_EnableKeyword));
    mono_add_internal_call("VortaEngine.Shader::DisableKeyword", reinterpret_cast<const void*>(&Shader_DisableKeyword));
}
