/*
 * Carries property reads and writes from managed projector and lens-flare components to the native
 * modules that hold their data. Every accessor first resolves its receiver to a native component
 * and then fetches the module, through one helper per component type. Projector accessors get a
 * pointer to a settings record and touch its fields directly, while lens-flare accessors call a
 * module method for each property. Objects such as materials and flares are stored as instance IDs
 * and turned back into managed objects on reading. The registration function at the end makes the
 * accessors callable from managed code.
 */
#include "Runtime/Bindings/ProjectorAndLensFlareBindings.h"

#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/IProjectorAndFlareModules.h"

// VortaEngine.Projector and VortaEngine.LensFlare: the components belong to their modules, reached
// through their interface holders. Without a module every member says so in the log, reads give
// 0 (false, null) and writes change nothing.

using Vorta::Component;

namespace
{
// The projector's settings, or null (said in the log, or raised for a missing receiver).
ProjectorSettings* SettingsOf(MonoObject* self, const char* member)
{
    // The receiver is checked before the module, so a bad receiver is reported as such even in a
    // player without the projector module.
    Component* projector = ComponentOfClassOrRaise(&self, IProjectorModule::kProjectorClassID);
    if (projector == nullptr)
        return nullptr;
    // Fetched anew on each access, so no module pointer is held between calls.
    IProjectorModule* module = GetIProjectorModule();
    if (module == nullptr)
    {
        VORTA_ERROR("Projector.%s: the projector module is not part of this player", member);
        return nullptr;
    }
    // GetSettings yields a reference, so a setter's assignment through this pointer is the whole
    // write; no call to the module follows it. Callers use the pointer at once and do not keep it.
    return &module->GetSettings(*projector);
}

// Supplies the fallback for the value getters, which pick their own field from it. It is filled by
// position, so a member added to or moved within ProjectorSettings means revisiting this list; the
// false has to stay in line with the bool member.
const ProjectorSettings kAbsentProjector{0.0F, 0.0F, 0.0F, 0.0F, false, 0.0F, 0, 0};

// The lens flare and its module, or null (said in the log, or raised for a missing receiver).
ILensFlareModule* LensFlareModuleOf(MonoObject* self, const char* member, Component*& lensFlare)
{
    // Assigned before any return, so whenever the function yields a module, lensFlare is non-null
    // too. Callers rely on that: they test only the module and then dereference the component.
    lensFlare = ComponentOfClassOrRaise(&self, ILensFlareModule::kLensFlareClassID);
    if (lensFlare == nullptr)
        return nullptr;
    ILensFlareModule* module = GetILensFlareModule();
    if (module == nullptr)
        VORTA_ERROR("LensFlare.%s: the lens-flare module is not part of this player", member);
    // May be null even though lensFlare was found, which is why the component pointer is no sign
    // of success.
    return module;
}
} // namespace

// The pattern for the projector's value getters: both arms of the conditional are const lvalues of
// one type, so the field is read in place without copying the record. The member name passed along
// serves only the log message.
float Projector_get_nearClipPlane(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "nearClipPlane");
    return (settings != nullptr ? *settings : kAbsentProjector).nearClipPlane;
}

// Stored as given, with no range check and no comparison with the far plane: writing 5 while
// farClipPlane holds 2 leaves both values as they are.
void Projector_set_nearClipPlane(MonoObject* self, float value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "nearClipPlane"))
        settings->nearClipPlane = value;
}

float Projector_get_farClipPlane(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "farClipPlane");
    return (settings != nullptr ? *settings : kAbsentProjector).farClipPlane;
}

void Projector_set_farClipPlane(MonoObject* self, float value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "farClipPlane"))
        settings->farClipPlane = value;
}

float Projector_get_fieldOfView(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "fieldOfView");
    return (settings != nullptr ? *settings : kAbsentProjector).fieldOfView;
}

// No conversion or clamping happens here, so the field holds the number in whatever unit the
// caller used.
void Projector_set_fieldOfView(MonoObject* self, float value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "fieldOfView"))
        settings->fieldOfView = value;
}

float Projector_get_aspectRatio(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "aspectRatio");
    return (settings != nullptr ? *settings : kAbsentProjector).aspectRatio;
}

void Projector_set_aspectRatio(MonoObject* self, float value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "aspectRatio"))
        settings->aspectRatio = value;
}

// Reads the field whatever the orthographic flag says; the two are stored independently, and
// changing one leaves the other alone.
float Projector_get_orthographicSize(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "orthographicSize");
    return (settings != nullptr ? *settings : kAbsentProjector).orthographicSize;
}

void Projector_set_orthographicSize(MonoObject* self, float value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "orthographicSize"))
        settings->orthographicSize = value;
}

MonoBoolean Projector_get_orthographic(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "orthographic");
    return (settings != nullptr ? *settings : kAbsentProjector).orthographic ? 1 : 0;
}

// Any nonzero byte counts as true, so a value of 2 is stored as true and reads back as 1.
void Projector_set_orthographic(MonoObject* self, MonoBoolean value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "orthographic"))
        settings->orthographic = value != 0;
}

// A 0 can be a stored value or the fallback; only the log entry tells the two apart.
uint32_t Projector_get_ignoreLayers(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "ignoreLayers");
    return (settings != nullptr ? *settings : kAbsentProjector).ignoreLayers;
}

void Projector_set_ignoreLayers(MonoObject* self, uint32_t value)
{
    if (ProjectorSettings* settings = SettingsOf(self, "ignoreLayers"))
        settings->ignoreLayers = value;
}

MonoObject* Projector_get_material(MonoObject* self)
{
    const ProjectorSettings* settings = SettingsOf(self, "material");
    // The record holds an instance ID, not a pointer, so the object is looked up again at each
    // read and a material that has since gone away leaves no dangling pointer here.
    return settings != nullptr ? ManagedObjectOfClass(settings->material, 21) : nullptr;
}

// The argument's instance ID as it is (0 for null); it reads back only while it is a material.
void Projector_set_material(MonoObject* self, MonoObject* material)
{
    // No class check takes place on writing, unlike in LensFlare_set_flare; passing null stores 0
    // and so clears an earlier material.
    if (ProjectorSettings* settings = SettingsOf(self, "material"))
        settings->material = GetManagedObjectInstanceID(material);
}

MonoObject* LensFlare_get_flare(MonoObject* self)
{
    Component* lensFlare = nullptr;
    ILensFlareModule* module = LensFlareModuleOf(self, "flare", lensFlare);
    // GetFlare gives an instance ID, and the class ID passed with it limits the result to flares.
    return module != nullptr ? ManagedObjectOfClass(module->GetFlare(*lensFlare), ILensFlareModule::kFlareClassID) : nullptr;
}

// A null, destroyed or other object stores no flare.
void LensFlare_set_flare(MonoObject* self, MonoObject* flare)
{
    Component* lensFlare = nullptr;
    ILensFlareModule* module = LensFlareModuleOf(self, "flare", lensFlare);
    if (module == nullptr)
        return;
    // Resolved only once the module is known, since without one there is nowhere to store the
    // result.
    Object* native = ScriptingObjectToNative<Object>(&flare);
    // The null test has to come first, as it short-circuits the class query. Objects of classes
    // derived from the flare class are accepted as well.
    const bool isFlare = native != nullptr && native->IsDerivedFromClass(ILensFlareModule::kFlareClassID);
    // A rejected argument still writes: with flare 1234 set, assigning some other kind of object
    // stores 0 and drops 1234, and does not leave the old flare in place.
    module->SetFlare(*lensFlare, isFlare ? native->GetInstanceID() : 0);
}

float LensFlare_get_brightness(MonoObject* self)
{
    Component* lensFlare = nullptr;
    ILensFlareModule* module = LensFlareModuleOf(self, "brightness", lensFlare);
    return module != nullptr ? module->GetBrightness(*lensFlare) : 0.0F;
}

void LensFlare_set_brightness(MonoObject* self, float value)
{
    // Declared outside the if because the helper fills it by reference while the condition is
    // evaluated.
    Component* lensFlare = nullptr;
    if (ILensFlareModule* module = LensFlareModuleOf(self, "brightness", lensFlare))
        module->SetBrightness(*lensFlare, value);
}

float LensFlare_get_fadeSpeed(MonoObject* self)
{
    Component* lensFlare = nullptr;
    ILensFlareModule* module = LensFlareModuleOf(self, "fadeSpeed", lensFlare);
    return module != nullptr ? module->GetFadeSpeed(*lensFlare) : 0.0F;
}

void LensFlare_set_fadeSpeed(MonoObject* self, float value)
{
    Component* lensFlare = nullptr;
    if (ILensFlareModule* module = LensFlareModuleOf(self, "fadeSpeed", lensFlare))
        module->SetFadeSpeed(*lensFlare, value);
}

// The colour goes back through a pointer the caller provides, which must be valid since it is not
// tested. Both arms write it, so the caller does not read an unset colour; the fallback has zero
// alpha as well as zero red, green and blue.
void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBAf* out)
{
    Component* lensFlare = nullptr;
    ILensFlareModule* module = LensFlareModuleOf(self, "color", lensFlare);
    *out = module != nullptr ? module->GetColor(*lensFlare) : ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
}

// The pointer is dereferenced only after the component and module are found, and the module is
// handed the colour it points to, not the pointer.
void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBAf* value)
{
    Component* lensFlare = nullptr;
    if (ILensFlareModule* module = LensFlareModuleOf(self, "color", lensFlare))
        module->SetColor(*lensFlare, *value);
}

// Mono finds these functions by the exact text "Namespace.Class::Method", so renaming a managed
// member means changing its string here too. Managed code has to call them after this has run.
// Each cast drops the function's type, so parameters and return type must be matched to the
// managed declaration by hand.
void RegisterProjectorAndLensFlareBindings()
{
    mono_add_internal_call("VortaEngine.LensFlare::get_flare", reinterpret_cast<const void*>(&LensFlare_get_flare));
    mono_add_internal_call("VortaEngine.LensFlare::set_flare", reinterpret_cast<const void*>(&LensFlare_set_flare));
    mono_add_internal_call("VortaEngine.LensFlare::get_brightness", reinterpret_cast<const void*>(&LensFlare_get_brightness));
    mono_add_internal_call("VortaEngine.LensFlare::set_brightness", reinterpret_cast<const void*>(&LensFlare_set_brightness));
    mono_add_internal_call("VortaEngine.LensFlare::get_fadeSpeed", reinterpret_cast<const void*>(&LensFlare_get_fadeSpeed));
    mono_add_internal_call("VortaEngine.LensFlare::set_fadeSpeed", reinterpret_cast<const void*>(&LensFlare_set_fadeSpeed));
    // The colour accessors are registered under INTERNAL_ names and take the struct by address,
    // where the float properties pass their value directly.
    mono_add_internal_call("VortaEngine.LensFlare::INTERNAL_get_color", reinterpret_cast<const void*>(&LensFlare_INTERNAL_get_color));
    mono_add_internal_call("VortaEngine.LensFlare::INTERNAL_set_color", reinterpret_cast<const void*>(&LensFlare_INTERNAL_set_color));
    mono_add_internal_call("VortaEngine.Projector::get_nearClipPlane", reinterpret_cast<const void*>(&Projector_get_nearClipPlane));
    mono_add_internal_call("VortaEngine.Projector::set_nearClipPlane", reinterpret_cast<const void*>(&Projector_set_nearClipPlane));
    mono_add_internal_call("VortaEngine.Projector::get_farClipPlane", reinterpret_cast<const void*>(&Projector_get_farClipPlane));
    mono_add_internal_call("VortaEngine.Projector::set_farClipPlane", reinterpret_cast<const void*>(&Projector_set_farClipPlane));
    mono_add_internal_call("VortaEngine.Projector::get_fieldOfView", reinterpret_cast<const void*>(&Projector_get_fieldOfView));
    mono_add_internal_call("VortaEngine.Projector::set_fieldOfView", reinterpret_cast<const void*>(&Projector_set_fieldOfView));
    mono_add_internal_call("VortaEngine.Projector::get_aspectRatio", reinterpret_cast<const void*>(&Projector_get_aspectRatio));
    mono_add_internal_call("VortaEngine.Projector::set_aspectRatio", reinterpret_cast<const void*>(&Projector_set_aspectRatio));
    mono_add_internal_call("VortaEngine.Projector::get_orthographic", reinterpret_cast<const void*>(&Projector_get_orthographic));
    mono_add_internal_call("VortaEngine.Projector::set_orthographic", reinterpret_cast<const void*>(&Projector_set_orthographic));
    mono_add_internal_call("VortaEngine.Projector::get_orthographicSize", reinterpret_cast<const void*>(&Projector_get_orthographicSize));
    mono_add_internal_call("VortaEngine.Projector::set_orthographicSize", reinterpret_cast<const void*>(&Projector_set_orthographicSize));
    mono_add_internal_call("VortaEngine.Projector::get_ignoreLayers", reinterpret_cast<const void*>(&Projector_get_ignoreLayers));
    mono_add_internal_call("VortaEngine.Projector::set_ignoreLayers", reinterpret_cast<const void*>(&Projector_set_ignoreLayers));
    mono_add_internal_call("VortaEngine.Projector::get_material", reinterpret_cast<const void*>(&Projector_get_material));
    mono_add_internal_call("VortaEngine.Projector::set_material", reinterpret_cast<const void*>(&Projector_set_material));
}
