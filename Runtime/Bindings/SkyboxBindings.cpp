/*
 * Reads and writes the skybox material through its instance ID, with the native component looked
 * up from the managed receiver on each call.
 */
#include "Runtime/Bindings/SkyboxBindings.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Material.h"

// VortaEngine.Skybox: the camera's own skybox material.

MonoObject* Skybox_get_material(MonoObject* self)
{
    Skybox* skybox = ScriptingObjectToNativeOrRaise<Skybox>(&self);
    if (skybox == nullptr)
        return nullptr;
    // The component hands out an ID, not a pointer, so the material is resolved on each read; an
    // ID that no longer resolves gives the script null.
    Material* material = PPtr<Material>(skybox->GetMaterialInstanceID()).Deref();
    return material != nullptr ? GetManagedWrapperForObject(material) : nullptr;
}

// Null or a destroyed material stores no material.
void Skybox_set_material(MonoObject* self, MonoObject* material)
{
    Skybox* skybox = ScriptingObjectToNativeOrRaise<Skybox>(&self);
    if (skybox == nullptr)
        return;
    Material* native = ScriptingObjectToNative<Material>(&material);
    // 0 is the ID that stands for no material.
    skybox->SetMaterialInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}

void RegisterSkyboxBindings()
{
    mono_add_internal_call("VortaEngine.Skybox::get_material", reinterpret_cast<const void*>(&Skybox_get_material));
    mono_add_internal_call("VortaEngine.Skybox::set_material", reinterpret_cast<const void*>(&Skybox_set_material));
}
