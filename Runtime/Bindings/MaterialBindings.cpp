/*
 * Connects managed materials to native ones. The three create functions build a native material
 * and attach it to the managed object that asked for it; every other member resolves that link
 * again through MaterialOf and then reads or changes the native material. Properties are addressed
 * by an integer ID or by a string, and both are turned into a FastPropertyName first. Null
 * arguments other than the receiver are mostly tolerated and become a null pointer, empty text or
 * a skipped call. SetPass stands apart, as it validates the pass and its required options before
 * applying it.
 */
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Bindings/ComputeBufferHandle.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>

// VortaEngine.Material: every member raises NullReferenceException on a destroyed material.

namespace
{
// Puts the ID straight into the name's index without any string lookup, so the ID must be one that
// came from the same property name table.
FastPropertyName NameOfID(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Builds the name from text on each call. A null string gives the default-constructed name.
FastPropertyName NameOfString(MonoString* name)
{
    return name ? FastPropertyName(ScriptingStringToUTF8(name).c_str()) : FastPropertyName();
}

// Null after raising, so callers fall back to a neutral result or do nothing.
Material* MaterialOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Material>(&self);
}

// Attaches a new native material to the managed object under construction. If creation returned
// null, the managed object stays unconnected.
void Connect(MonoObject* self, Material* material)
{
    if (material && self)
        ConnectManagedWrapper(self, *material);
}

// A null string is treated as empty text and still goes through CreateMaterialFromText.
void Material_Internal_CreateWithString(MonoObject* self, MonoString* contents)
{
    Connect(self, Material::CreateMaterialFromText(contents ? ScriptingStringToUTF8(contents) : std::string(), 0));
}

// A null shader is passed on as a null pointer instead of raising here.
void Material_Internal_CreateWithShader(MonoObject* self, MonoObject* shader)
{
    Connect(self, Material::CreateMaterial(ScriptingObjectToNative<Shader>(&shader), 0));
}

void Material_Internal_CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    // The check is on the source, not on self: self has no native material yet at this point, so
    // converting it would raise.
    Material* original = ScriptingObjectToNativeOrRaise<Material>(&source);
    if (original)
        Connect(self, Material::CreateMaterialCopy(original, 0));
}

// Null both for a material without a shader and after an exception for a dead receiver.
MonoObject* Material_get_shader(MonoObject* self)
{
    Material* material = MaterialOf(self);
    Shader* shader = material ? material->GetShader() : nullptr;
    return shader ? GetManagedWrapperForObject(shader) : nullptr;
}

void Material_set_shader(MonoObject* self, MonoObject* shader)
{
    if (Material* material = MaterialOf(self))
        material->SetShader(ScriptingObjectToNative<Shader>(&shader));
}

// The receiver is resolved before the colour pointer is tested, so a dead material raises even
// when the colour is null.
void Material_INTERNAL_CALL_SetColor(MonoObject* self, int id, const ColorRGBAf* color)
{
    if (Material* material = MaterialOf(self))
        if (color)
            material->SetColor(NameOfID(id), *color);
}

// Returned by value, unlike the INTERNAL_ members that pass structs by pointer. The managed
// declaration has to use the same form, or the two sides disagree on how the result is passed.
ColorRGBAf Material_GetColor(MonoObject* self, int id)
{
    Material* material = MaterialOf(self);
    return material ? material->GetColor(NameOfID(id)) : ColorRGBAf();
}

// A null texture is forwarded as null, not skipped, so the call still reaches the material.
void Material_SetTexture(MonoObject* self, int id, MonoObject* texture)
{
    if (Material* material = MaterialOf(self))
        material->SetTexture(NameOfID(id), ScriptingObjectToNative<Texture>(&texture));
}

MonoObject* Material_GetTexture(MonoObject* self, int id)
{
    Material* material = MaterialOf(self);
    Texture* texture = material ? material->GetTexture(NameOfID(id)) : nullptr;
    return texture ? GetManagedWrapperForObject(texture) : nullptr;
}

// Texture offset and scale take the property as a string, where colours, floats and matrices take
// an ID. The managed declarations must keep that difference.
void Material_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
{
    if (Material* material = MaterialOf(self))
        if (offset)
            material->SetTextureOffset(NameOfString(name), *offset);
}

// Fills the output even after an exception was raised. The fallback offset (0, 0) moves nothing.
void Material_Internal_GetTextureOffset(MonoObject* self, MonoString* name, Vector2f* out)
{
    Material* material = MaterialOf(self);
    if (out)
        *out = material ? material->GetTextureOffset(NameOfString(name)) : Vector2f(0, 0);
}

void Material_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
{
    if (Material* material = MaterialOf(self))
        if (scale)
            material->SetTextureScale(NameOfString(name), *scale);
}

// The fallback is (1, 1), not zero, because a scale of 1 leaves texture coordinates as they are,
// while 0 would collapse them to a single point.
void Material_Internal_GetTextureScale(MonoObject* self, MonoString* name, Vector2f* out)
{
    Material* material = MaterialOf(self);
    if (out)
        *out = material ? material->GetTextureScale(NameOfString(name)) : Vector2f(1, 1);
}

// Hands over a pointer to the matrix's floats, which SetMatrix takes in place of the matrix type.
void Material_INTERNAL_CALL_SetMatrix(MonoObject* self, int id, const Matrix4x4f* matrix)
{
    if (Material* material = MaterialOf(self))
        if (matrix)
            material->SetMatrix(NameOfID(id), matrix->GetPtr());
}

// Without a material the result is a default-constructed matrix, since nothing fills it in.
Matrix4x4f Material_GetMatrix(MonoObject* self, int id)
{
    Matrix4x4f matrix;
    if (Material* material = MaterialOf(self))
        material->GetMatrix(NameOfID(id), matrix.GetPtr());
    return matrix;
}

void Material_SetFloat(MonoObject* self, int id, float value)
{
    if (Material* material = MaterialOf(self))
        material->SetFloat(NameOfID(id), value);
}

float Material_GetFloat(MonoObject* self, int id)
{
    Material* material = MaterialOf(self);
    return material ? material->GetFloat(NameOfID(id)) : 0.0f;
}

// False for a dead material as well as for a property it lacks.
MonoBoolean Material_HasProperty(MonoObject* self, int id)
{
    Material* material = MaterialOf(self);
    return material && material->HasProperty(NameOfID(id));
}

MonoString* Material_GetTag(MonoObject* self, MonoString* tag, MonoBoolean searchFallbacks, MonoString* defaultValue)
{
    Material* material = MaterialOf(self);
    // Converted before the material is tested because both paths return it: directly for a dead
    // material, and through GetTag as the value for a tag that isn't found. A null default becomes
    // empty text.
    const std::string fallback = defaultValue ? ScriptingStringToUTF8(defaultValue) : std::string();
    if (!material)
        return NewScriptingStringFromStdString(fallback);
    return NewScriptingStringFromStdString(
        material->GetTag(tag ? ScriptingStringToUTF8(tag) : std::string(), searchFallbacks != 0, fallback));
}

// Blends the properties of start and end into the receiver; neither source is written to unless it
// is also the receiver.
void Material_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
{
    Material* material = MaterialOf(self);
    // Each conversion runs only if the one before it succeeded, so at most one exception is
    // raised. A non-null to therefore proves that material and from are valid too, and one test
    // covers all three.
    Material* from = material ? ScriptingObjectToNativeOrRaise<Material>(&start) : nullptr;
    Material* to = from ? ScriptingObjectToNativeOrRaise<Material>(&end) : nullptr;
    if (!to)
        return;
    Glyphon::PropertySheet* target = material->GetPropertySheet();
    Glyphon::PropertySheet* fromSheet = from->GetPropertySheet();
    Glyphon::PropertySheet* toSheet = to->GetPropertySheet();
    material->OnPropertySheetChanged();
    // Blending needs all three sheets. The factor is clamped first, so 1.5 acts as 1.0 and gives
    // the end values, and -0.2 acts as 0.0 and gives the start values.
    if (target && fromSheet && toSheet)
        target->LerpProperties(*fromSheet, *toSheet, std::clamp(t, 0.0f, 1.0f));
}

// The buffer is identified by its handle, not by a native object pointer.
void Material_SetBuffer(MonoObject* self, MonoString* name, MonoObject* buffer)
{
    if (Material* material = MaterialOf(self))
        material->SetComputeBuffer(NameOfString(name), int32_t(ComputeBufferHandleOf(buffer)));
}

// The applied pass is what Renderer.Render and Graphics.DrawMeshNow draw with next. A pass that
// needs an option the quality level lacks (soft vegetation) is refused quietly; a refused pass
// leaves the pass applied before it in place.
MonoBoolean Material_SetPass(MonoObject* self, int pass)
{
    Material* material = MaterialOf(self);
    if (material == nullptr)
        return 0;
    // This range check also protects the passes lookup further down. With 2 passes, 0 and 1 go on,
    // while -1 and 2 are logged and refused.
    const int passCount = material->GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        VORTA_ERROR("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                    material->GetName(), passCount);
        return 0;
    }
    // The shader, its runtime form and a non-empty subshader list are tested in that order,
    // because GetActiveSubShader and the index into passes depend on all of them. Only the low 16
    // bits of lightModeAndOptions reach the option check: 0x00030004, for example, is tested as
    // 0x0004.
    Shader* shader = material->GetShader();
    Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->subShaders.empty() ||
        !IsPassEnabledByRequiredOptions(runtime->GetActiveSubShader().passes[size_t(pass)]->lightModeAndOptions &
                                        0xFFFFu))
        return 0;
    // A null result from the material is reported to managed code as 0, just like the refusals
    // above.
    return material->SetPass(pass) != nullptr ? 1 : 0;
}

// Pass indices accepted by SetPass run from 0 to one below this number.
int Material_get_passCount(MonoObject* self)
{
    Material* material = MaterialOf(self);
    return material ? material->GetPassCount() : 0;
}

// Reads the queue in effect, while the setter stores a custom one. They use different native
// members, so a value read back need not equal the one last set.
int Material_get_renderQueue(MonoObject* self)
{
    Material* material = MaterialOf(self);
    return material ? material->GetActualRenderQueue() : 0;
}

void Material_set_renderQueue(MonoObject* self, int queue)
{
    if (Material* material = MaterialOf(self))
        material->SetCustomRenderQueue(queue);
}

void Material_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* other)
{
    // The receiver is checked first and raises when dead; the source is looked at only after that.
    Material* material = MaterialOf(self);
    if (material == nullptr)
        return;
    // A missing source is the caller's slip, not an exception: it is logged and nothing changes.
    Material* source = ScriptingObjectToNative<Material>(&other);
    if (source == nullptr)
    {
        VORTA_ERROR("Trying to copy properties from null material.");
        return;
    }
    material->CopyPropertiesFromMaterial(*source);
}

// A null keyword is passed on as empty text, as it is in DisableKeyword.
void Material_EnableKeyword(MonoObject* self, MonoString* keyword)
{
    if (Material* material = MaterialOf(self))
        material->EnableKeyword(keyword ? ScriptingStringToUTF8(keyword) : std::string());
}

void Material_DisableKeyword(MonoObject* self, MonoString* keyword)
{
    if (Material* material = MaterialOf(self))
        material->DisableKeyword(keyword ? ScriptingStringToUTF8(keyword) : std::string());
}

// Returns a new array of strings. After an exception for a dead material it is built from an empty
// list.
MonoArray* Material_get_shaderKeywords(MonoObject* self)
{
    Material* material = MaterialOf(self);
    return StringVectorToScriptingArray(material ? material->GetShaderKeywords() : std::vector<std::string>());
}

// Collects the names first and hands them over in a single call. A null array leads to an empty
// list, not to a skipped call.
void Material_set_shaderKeywords(MonoObject* self, MonoArray* keywords)
{
    Material* material = MaterialOf(self);
    if (!material)
        return;
    std::vector<std::string> names;
    const size_t count = keywords ? GetScriptingArrayLength(keywords) : 0;
    // Null elements are skipped, so an array of "A", null, "B" yields two names. The cast assumes
    // every element is a string, which the managed parameter type has to ensure.
    for (size_t i = 0; i < count; ++i)
        if (MonoObject* element = GetScriptingArrayElement(keywords, i))
            names.push_back(ScriptingStringToUTF8(reinterpret_cast<MonoString*>(element)));
    material->SetShaderKeywords(names);
}

using InternalCalls::Add;
} // namespace

// Adds each function under its managed name. The casts erase the signatures, so nothing at compile
// time catches a mismatch in parameters, such as an ID where the managed side passes a string. A
// new member needs both its function above and a line here.
void RegisterMaterialBindings()
{
    Add("VortaEngine.Material::Internal_CreateWithString", reinterpret_cast<const void*>(&Material_Internal_CreateWithString));
    Add("VortaEngine.Material::Internal_CreateWithShader", reinterpret_cast<const void*>(&Material_Internal_CreateWithShader));
    Add("VortaEngine.Material::Internal_CreateWithMaterial",
        reinterpret_cast<const void*>(&Material_Internal_CreateWithMaterial));
    Add("VortaEngine.Material::get_shader", reinterpret_cast<const void*>(&Material_get_shader));
    Add("VortaEngine.Material::set_shader", reinterpret_cast<const void*>(&Material_set_shader));
    Add("VortaEngine.Material::INTERNAL_CALL_SetColor", reinterpret_cast<const void*>(&Material_INTERNAL_CALL_SetColor));
    Add("VortaEngine.Material::GetColor", reinterpret_cast<const void*>(&Material_GetColor));
    Add("VortaEngine.Material::SetTexture", reinterpret_cast<const void*>(&Material_SetTexture));
    Add("VortaEngine.Material::GetTexture", reinterpret_cast<const void*>(&Material_GetTexture));
    Add("VortaEngine.Material::INTERNAL_CALL_SetTextureOffset",
        reinterpret_cast<const void*>(&Material_INTERNAL_CALL_SetTextureOffset));
    Add("VortaEngine.Material::Internal_GetTextureOffset", reinterpret_cast<const void*>(&Material_Internal_GetTextureOffset));
    Add("VortaEngine.Material::INTERNAL_CALL_SetTextureScale",
        reinterpret_cast<const void*>(&Material_INTERNAL_CALL_SetTextureScale));
    Add("VortaEngine.Material::Internal_GetTextureScale", reinterpret_cast<const void*>(&Material_Internal_GetTextureScale));
    Add("VortaEngine.Material::INTERNAL_CALL_SetMatrix", reinterpret_cast<const void*>(&Material_INTERNAL_CALL_SetMatrix));
    Add("VortaEngine.Material::GetMatrix", reinterpret_cast<const void*>(&Material_GetMatrix));
    Add("VortaEngine.Material::SetFloat", reinterpret_cast<const void*>(&Material_SetFloat));
    Add("VortaEngine.Material::GetFloat", reinterpret_cast<const void*>(&Material_GetFloat));
    Add("VortaEngine.Material::HasProperty", reinterpret_cast<const void*>(&Material_HasProperty));
    Add("VortaEngine.Material::GetTag", reinterpret_cast<const void*>(&Material_GetTag));
    Add("VortaEngine.Material::Lerp", reinterpret_cast<const void*>(&Material_Lerp));
    Add("VortaEngine.Material::get_passCount", reinterpret_cast<const void*>(&Material_get_passCount));
    Add("VortaEngine.Material::SetPass", reinterpret_cast<const void*>(&Material_SetPass));
    Add("VortaEngine.Material::SetBuffer", reinterpret_cast<const void*>(&Material_SetBuffer));
    Add("VortaEngine.Material::get_renderQueue", reinterpret_cast<const void*>(&Material_get_renderQueue));
    Add("VortaEngine.Material::set_renderQueue", reinterpret_cast<const void*>(&Material_set_renderQueue));
    Add("VortaEngine.Material::CopyPropertiesFromMaterial",
        reinterpret_cast<const void*>(&Material_CopyPropertiesFromMaterial));
    Add("VortaEngine.Material::EnableKeyword", reinterpret_cast<const void*>(&Material_EnableKeyword));
    Add("VortaEngine.Material::DisableKeyword", reinterpret_cast<const void*>(&Material_DisableKeyword));
    Add("VortaEngine.Material::get_shaderKeywords", reinterpret_cast<const void*>(&Material_get_shaderKeywords));
    Add("VortaEngine.Material::set_shaderKeywords", reinterpret_cast<const void*>(&Material_set_shaderKeywords));
}
