/*
 * Exposes the shader class to scripts: keyword switches, lookups by name, per-shader settings and
 * the global shader properties. Names become property IDs through Shader_PropertyToID, and the
 * setters that take an ID write to the one global property sheet; a few others take the name
 * itself and resolve it on each call. Members with a receiver convert it first and, when that
 * fails, return a fixed value or do nothing. RegisterShaderBindings ties the functions to their
 * managed names and has to run before scripts call them.
 */
#include "Runtime/Bindings/ShaderPropertyID.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Bindings/ComputeBufferHandle.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Scene/ShaderWarmup.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.Shader

namespace
{
// Rebuilds a property name from an ID a script holds, with no string lookup. The number is taken
// as it is: the -1 that PropertyToID gives for null becomes index -1.
FastPropertyName NameOfID(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

void Shader_EnableKeyword(MonoString* keyword)
{
    // The set works on indices, so the text is resolved first. The temporary UTF-8 string lives
    // until the whole statement ends, which keeps c_str() valid for the lookup.
    g_ShaderKeywords.Enable(GetShaderKeywordIndex(ScriptingStringToUTF8(keyword).c_str()));
}

void Shader_DisableKeyword(MonoString* keyword)
{
    g_ShaderKeywords.Disable(GetShaderKeywordIndex(ScriptingStringToUTF8(keyword).c_str()));
}

MonoObject* Shader_Find(MonoString* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    // A missing mapper and a null name end like an unknown shader: the script gets null, with no
    // exception raised here.
    if (!mapper || !name)
        return nullptr;
    Shader* shader = mapper->FindShader(ScriptingStringToUTF8(name));
    return shader ? GetManagedWrapperForObject(shader) : nullptr;
}

MonoBoolean Shader_get_isSupported(MonoObject* self)
{
    Shader* shader = ScriptingObjectToNativeOrRaise<Shader>(&self);
    // The null test comes first, so a missing receiver reads as not supported.
    return shader && shader->IsSupported();
}

int Shader_get_maximumLOD(MonoObject* self)
{
    Shader* shader = ScriptingObjectToNativeOrRaise<Shader>(&self);
    // -1 marks a missing receiver, whereas get_renderQueue gives 0 in that case.
    return shader ? shader->GetMaximumLOD() : -1;
}

void Shader_set_maximumLOD(MonoObject* self, int lod)
{
    if (Shader* shader = ScriptingObjectToNativeOrRaise<Shader>(&self))
        shader->SetMaximumLOD(lod);
}

int Shader_get_globalMaximumLOD()
{
    return Shader::GetGlobalMaximumLOD();
}

void Shader_set_globalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumLOD(lod);
}

int Shader_get_renderQueue(MonoObject* self)
{
    Shader* shader = ScriptingObjectToNativeOrRaise<Shader>(&self);
    return shader ? shader->GetRenderQueue() : 0;
}

int Shader_PropertyToID(MonoString* name)
{
    return ScriptingStringToShaderPropertyID(name);
}

void Shader_INTERNAL_CALL_SetGlobalColor(int id, const ColorRGBAf* color)
{
    if (color)
        Glyphon::GetGlobalPropertySheet().SetVectorValues(NameOfID(id), color->r, color->g, color->b, color->a);
}

void Shader_SetGlobalFloat(int id, float value)
{
    Glyphon::GetGlobalPropertySheet().SetFloat(NameOfID(id), value);
}

void Shader_SetGlobalTexture(int id, MonoObject* texture)
{
    // The texture is an argument, not the receiver, so it goes through the conversion that does
    // not raise.
    Glyphon::GetGlobalPropertySheet().SetTexture(NameOfID(id), ScriptingObjectToNative<Texture>(&texture));
}

MonoObject* Shader_FindBuiltin(MonoString* name)
{
    // Looks among the built-in resources, not in the script mapper that Find asks.
    Shader* shader = name != nullptr ? ResourceManager::GetBuiltinResource<Shader>(ScriptingStringToUTF8(name)) : nullptr;
    return shader != nullptr ? GetManagedWrapperForObject(shader) : nullptr;
}

FastPropertyName NameOfString(MonoString* name)
{
    // A null name gives the default-constructed property name, so callers pass the result on
    // without a test of their own.
    return name != nullptr ? FastPropertyName(ScriptingStringToUTF8(name).c_str()) : FastPropertyName();
}

void Shader_SetGlobalTexGenMode(MonoString* name, int mode)
{
    Glyphon::GetGlobalPropertySheet().SetTexGenMode(NameOfString(name), mode);
}

void Shader_SetGlobalTextureMatrixName(MonoString* name, MonoString* matrixName)
{
    const std::string property = name != nullptr ? ScriptingStringToUTF8(name) : std::string();
    const std::string matrix = matrixName != nullptr ? ScriptingStringToUTF8(matrixName) : std::string();
    // Null was turned into an empty string above, so null and "" end in the same error. The
    // property name is tested first: with both empty, only its error is logged. The sheet is not
    // touched in either case.
    if (property.empty())
    {
        VORTA_ERROR("SetGlobalTextureMatrixName: Invalid empty propertyName");
        return;
    }
    if (matrix.empty())
    {
        VORTA_ERROR("SetGlobalTextureMatrixName: Invalid empty matrixName");
        return;
    }
    Glyphon::GetGlobalPropertySheet().SetTextureMatrixName(FastPropertyName(property.c_str()),
                                                           FastPropertyName(matrix.c_str()));
}

void Shader_SetGlobalBuffer(MonoString* name, MonoObject* buffer)
{
    Glyphon::GetGlobalPropertySheet().SetBuffer(NameOfString(name), int32_t(ComputeBufferHandleOf(buffer)));
}

void Shader_WarmupAllShaders()
{
    WarmupAllShaders();
}

void Shader_INTERNAL_CALL_SetGlobalMatrix(int id, const float* matrix)
{
    // The pointer must lead to 16 consecutive floats, one whole 4x4 matrix.
    if (matrix)
        Glyphon::GetGlobalPropertySheet().SetFloatArray(NameOfID(id), 16, matrix);
}

using InternalCalls::Add;
} // namespace

void RegisterShaderBindings()
{
    // The cast drops the function's type, so the compiler cannot tell when a signature here and
    // its managed declaration differ; change both together.
    Add("VortaEngine.Shader::EnableKeyword", reinterpret_cast<const void*>(&Shader_EnableKeyword));
    Add("VortaEngine.Shader::DisableKeyword", reinterpret_cast<const void*>(&Shader_DisableKeyword));
    Add("VortaEngine.Shader::Find", reinterpret_cast<const void*>(&Shader_Find));
    Add("VortaEngine.Shader::get_isSupported", reinterpret_cast<const void*>(&Shader_get_isSupported));
    Add("VortaEngine.Shader::get_maximumLOD", reinterpret_cast<const void*>(&Shader_get_maximumLOD));
    Add("VortaEngine.Shader::set_maximumLOD", reinterpret_cast<const void*>(&Shader_set_maximumLOD));
    Add("VortaEngine.Shader::get_globalMaximumLOD", reinterpret_cast<const void*>(&Shader_get_globalMaximumLOD));
    Add("VortaEngine.Shader::set_globalMaximumLOD", reinterpret_cast<const void*>(&Shader_set_globalMaximumLOD));
    Add("VortaEngine.Shader::get_renderQueue", reinterpret_cast<const void*>(&Shader_get_renderQueue));
    Add("VortaEngine.Shader::PropertyToID", reinterpret_cast<const void*>(&Shader_PropertyToID));
    Add("VortaEngine.Shader::INTERNAL_CALL_SetGlobalColor",
        reinterpret_cast<const void*>(&Shader_INTERNAL_CALL_SetGlobalColor));
    Add("VortaEngine.Shader::SetGlobalFloat", reinterpret_cast<const void*>(&Shader_SetGlobalFloat));
    Add("VortaEngine.Shader::SetGlobalTexture", reinterpret_cast<const void*>(&Shader_SetGlobalTexture));
    Add("VortaEngine.Shader::INTERNAL_CALL_SetGlobalMatrix",
        reinterpret_cast<const void*>(&Shader_INTERNAL_CALL_SetGlobalMatrix));
    Add("VortaEngine.Shader::FindBuiltin", reinterpret_cast<const void*>(&Shader_FindBuiltin));
    Add("VortaEngine.Shader::SetGlobalTexGenMode", reinterpret_cast<const void*>(&Shader_SetGlobalTexGenMode));
    Add("VortaEngine.Shader::SetGlobalTextureMatrixName",
        reinterpret_cast<const void*>(&Shader_SetGlobalTextureMatrixName));
    Add("VortaEngine.Shader::SetGlobalBuffer", reinterpret_cast<const void*>(&Shader_SetGlobalBuffer));
    Add("VortaEngine.Shader::WarmupAllShaders", reinterpret_cast<const void*>(&Shader_WarmupAllShaders));
}
