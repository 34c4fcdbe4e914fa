// VORTA_OWN_UNIT: its Fn() is defined by another binding source too.
#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/ILightProbesModule.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <mono/metadata/object.h>

#include <vector>

// VortaEngine.RenderSettings and VortaEngine.LightmapSettings: static members over the current
// level's managers. Without a level's manager the getters answer the zero value and the setters
// change nothing.

namespace
{
using InternalCalls::Add;

// The function type is deduced, so an instantiated template such as &Getter<bool, ...> can be
// passed directly. The signature is lost in the cast and nothing later checks it against the
// managed method.
template <class Function>
const void* Fn(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// Result() is value-initialised, so a missing manager gives false, 0 or 0.0 by type. Only const
// member functions fit the Get parameter.
template <class Result, Result (RenderSettings::*Get)() const>
Result Getter()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? (settings->*Get)() : Result();
}

// Value must match the setter's parameter type exactly, or the instantiation does not compile.
template <class Value, void (RenderSettings::*Set)(Value)>
void Setter(Value value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        (settings->*Set)(value);
}

// Colours cross the boundary through a pointer and not as a return value. *out is written on both
// paths, so the script's variable never keeps its old contents.
template <const ColorRGBAf& (RenderSettings::*Get)() const>
void ColorGetter(ColorRGBAf* out)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    *out = settings != nullptr ? (settings->*Get)() : ColorRGBAf(0, 0, 0, 0);
}

// The pointer is read only when there is a manager, and must then be valid, as it is not tested.
template <void (RenderSettings::*Set)(const ColorRGBAf&)>
void ColorSetter(const ColorRGBAf* value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        (settings->*Set)(*value);
}

// The level holds the skybox as an instance ID, so the object is looked up again on each read and
// cast to Material before its wrapper is fetched.
MonoObject* RenderSettings_get_skybox()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    return GetManagedWrapperForObject(ObjectCast<Material>(Object::FindLoaded(settings->GetSkyboxMaterialInstanceID())));
}

// ID 0 stands for no skybox; it is stored whenever the conversion yields no native material.
void RenderSettings_set_skybox(MonoObject* material)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return;
    Material* native = ScriptingObjectToNative<Material>(&material);
    settings->SetSkyboxMaterialInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

// Null when the manager or the engine image is missing or the class is not found. Both lightmap
// accessors give up on null before they touch a field or an array.
MonoClass* LightmapDataClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    return image != nullptr ? mono_class_from_name(image, "VortaEngine", "LightmapData") : nullptr;
}

// Builds a new array with new elements on each call. A script that edits an element changes only
// its copy, until it assigns the array back through LightmapSettings_set_lightmaps.
MonoArray* LightmapSettings_get_lightmaps()
{
    MonoClass* klass = LightmapDataClass();
    if (klass == nullptr)
        return nullptr;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // Without the level's settings the count is 0, so the script gets an empty array and the loop
    // below never reaches the null pointer.
    const size_t count = settings != nullptr ? settings->GetLightmaps().size() : 0;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, count);
    // The fields are found by name, once, ahead of the loop. The names must match the managed
    // class; the setter uses the same two.
    MonoClassField* far = mono_class_get_field_from_name(klass, "m_Lightmap");
    MonoClassField* near = mono_class_get_field_from_name(klass, "m_IndirectLightmap");
    for (size_t i = 0; i < count; ++i)
    {
        const LightmapData& entry = settings->GetLightmaps()[i];
        // mono_object_new allocates a zeroed object without running its constructor, so the fields
        // written below are the only ones filled.
        MonoObject* data = mono_object_new(mono_domain_get(), klass);
        MonoObject* lightmap = GetManagedWrapperForObject(entry.m_Lightmap.Deref());
        MonoObject* indirect = GetManagedWrapperForObject(entry.m_IndirectLightmap.Deref());
        // For a reference field Mono takes the object pointer itself here, while
        // mono_field_get_value in the setter takes the address of a pointer.
        mono_field_set_value(data, far, lightmap);
        mono_field_set_value(data, near, indirect);
        SetScriptingArrayElement(array, i, data);
    }
    return array;
}

// Converts the whole array into a local list first and hands it over in one call at the end, so an
// early return leaves the level unchanged.
void LightmapSettings_set_lightmaps(MonoArray* array)
{
    MonoClass* klass = LightmapDataClass();
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (klass == nullptr || settings == nullptr)
        return;
    MonoClassField* far = mono_class_get_field_from_name(klass, "m_Lightmap");
    MonoClassField* near = mono_class_get_field_from_name(klass, "m_IndirectLightmap");
    std::vector<LightmapData> entries;
    // A null array counts as empty, so assigning null replaces the lightmaps with an empty list.
    const size_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        MonoObject* data = GetScriptingArrayElement(array, i);
        // A null element raises and leaves the lightmaps as they were.
        if (CheckNotNullOrRaise(data) == nullptr)
            return;
        MonoObject* lightmap = nullptr;
        MonoObject* indirect = nullptr;
        mono_field_get_value(data, far, &lightmap);
        mono_field_get_value(data, near, &indirect);
        // Each texture is optional on its own: an entry may have a lightmap and no indirect one. A
        // missing texture is stored as instance ID 0, and the entry keeps its place so that
        // indices still match the script's array.
        const Texture2D* lightmapTexture = ScriptingObjectToNative<Texture2D>(&lightmap);
        const Texture2D* indirectTexture = ScriptingObjectToNative<Texture2D>(&indirect);
        LightmapData entry;
        entry.m_Lightmap = PPtr<Texture2D>(lightmapTexture != nullptr ? lightmapTexture->GetInstanceID() : 0);
        entry.m_IndirectLightmap = PPtr<Texture2D>(indirectTexture != nullptr ? indirectTexture->GetInstanceID() : 0);
        entries.push_back(entry);
    }
    settings->SetLightmaps(entries);
}

// Passed as a plain integer in both directions, with no range check here; 0 without a manager.
int LightmapSettings_get_lightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

void LightmapSettings_set_lightmapsMode(int mode)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmapsMode(mode);
}

int LightmapSettings_get_bakedColorSpace()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetBakedColorSpace() : 0;
}

// The baked colour space belongs to the bake: a script cannot change it.
void LightmapSettings_set_bakedColorSpace(int) {}

// One constant for the getter and the setter, so both test against the same class.
constexpr int kLightProbesClassID = ILightProbesModule::kLightProbesClassID;

// The set is held as a plain Object, so its wrapper is requested by instance ID together with the
// expected class ID.
MonoObject* LightmapSettings_get_lightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const Object* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    return probes != nullptr ? ManagedObjectOfClass(probes->GetInstanceID(), kLightProbesClassID) : nullptr;
}

// A destroyed set or an object of another class clears the level's set, as null does.
void LightmapSettings_set_lightProbes(MonoObject* probes)
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    // Going through the instance ID gives an Object of unknown class, which the next line checks
    // at run time. Null skips the lookup.
    Object* native = probes != nullptr ? Object::FindLoaded(GetManagedObjectInstanceID(probes)) : nullptr;
    settings->SetLightProbes(native != nullptr && native->IsDerivedFromClass(kLightProbesClassID) ? native : nullptr);
}
} // namespace

void RegisterRenderSettingsBindings()
{
    using RS = RenderSettings;
    Add("VortaEngine.RenderSettings::get_fog", Fn(&Getter<bool, &RS::GetUseFog>));
    Add("VortaEngine.RenderSettings::set_fog", Fn(&Setter<bool, &RS::SetUseFog>));
    Add("VortaEngine.RenderSettings::get_fogMode", Fn(&Getter<int, &RS::GetFogMode>));
    Add("VortaEngine.RenderSettings::set_fogMode", Fn(&Setter<int, &RS::SetFogMode>));
    // The colour accessors are registered under INTERNAL_ names and take a pointer, unlike the
    // scalar ones beside them.
    Add("VortaEngine.RenderSettings::INTERNAL_get_fogColor", Fn(&ColorGetter<&RS::GetFogColor>));
    Add("VortaEngine.RenderSettings::INTERNAL_set_fogColor", Fn(&ColorSetter<&RS::SetFogColor>));
    Add("VortaEngine.RenderSettings::get_fogDensity", Fn(&Getter<float, &RS::GetFogDensity>));
    Add("VortaEngine.RenderSettings::set_fogDensity", Fn(&Setter<float, &RS::SetFogDensity>));
    // The script's start and end distances map to the linear fog range.
    Add("VortaEngine.RenderSettings::get_fogStartDistance", Fn(&Getter<float, &RS::GetLinearFogStart>));
    Add("VortaEngine.RenderSettings::set_fogStartDistance", Fn(&Setter<float, &RS::SetLinearFogStart>));
    Add("VortaEngine.RenderSettings::get_fogEndDistance", Fn(&Getter<float, &RS::GetLinearFogEnd>));
    Add("VortaEngine.RenderSettings::set_fogEndDistance", Fn(&Setter<float, &RS::SetLinearFogEnd>));
    Add("VortaEngine.RenderSettings::INTERNAL_get_ambientLight", Fn(&ColorGetter<&RS::GetAmbientLight>));
    Add("VortaEngine.RenderSettings::INTERNAL_set_ambientLight", Fn(&ColorSetter<&RS::SetAmbientLight>));
    Add("VortaEngine.RenderSettings::get_haloStrength", Fn(&Getter<float, &RS::GetHaloStrength>));
    Add("VortaEngine.RenderSettings::set_haloStrength", Fn(&Setter<float, &RS::SetHaloStrength>));
    Add("VortaEngine.RenderSettings::get_flareStrength", Fn(&Getter<float, &RS::GetFlareStrength>));
    Add("VortaEngine.RenderSettings::set_flareStrength", Fn(&Setter<float, &RS::SetFlareStrength>));
    Add("VortaEngine.RenderSettings::get_flareFadeSpeed", Fn(&Getter<float, &RS::GetFlareFadeSpeed>));
    Add("VortaEngine.RenderSettings::set_flareFadeSpeed", Fn(&Setter<float, &RS::SetFlareFadeSpeed>));
    Add("VortaEngine.RenderSettings::get_skybox", Fn(&RenderSettings_get_skybox));
    Add("VortaEngine.RenderSettings::set_skybox", Fn(&RenderSettings_set_skybox));

    Add("VortaEngine.LightmapSettings::get_lightmaps", Fn(&LightmapSettings_get_lightmaps));
    Add("VortaEngine.LightmapSettings::set_lightmaps", Fn(&LightmapSettings_set_lightmaps));
    Add("VortaEngine.LightmapSettings::get_lightmapsMode", Fn(&LightmapSettings_get_lightmapsMode));
    Add("VortaEngine.LightmapSettings::set_lightmapsMode", Fn(&LightmapSettings_set_lightmapsMode));
    Add("VortaEngine.LightmapSettings::get_bakedColorSpace", Fn(&LightmapSettings_get_bakedColorSpace));
    // Registered although it does nothing: a managed call to an internal method with no registered
    // body would raise an exception.
    Add("VortaEngine.LightmapSettings::set_bakedColorSpace", Fn(&LightmapSettings_set_bakedColorSpace));
    Add("VortaEngine.LightmapSettings::get_lightProbes", Fn(&LightmapSettings_get_lightProbes));
    Add("VortaEngine.LightmapSettings::set_lightProbes", Fn(&LightmapSettings_set_lightProbes));
}
