// Internal calls the managed tests use to reach the procedural members, whose managed classes
// are still to come: the bound functions themselves, under the probe's names, and objects of the
// two procedural classes as the front end would make them.

#include "Runtime/Bindings/ProceduralMaterialBindings.h"
#include "Runtime/Bindings/ProceduralTextureBindings.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Textures/IProceduralModule.h"

namespace
{
MonoObject* NewOfClass(int classID)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    return object != nullptr ? GetManagedWrapperForObject(Object::AssignNewRuntimeInstanceID(object)) : nullptr;
}

MonoObject* ProceduralProbe_NewProceduralMaterial()
{
    return NewOfClass(IProceduralModule::kProceduralMaterialClassID);
}

MonoObject* ProceduralProbe_NewProceduralTexture()
{
    return NewOfClass(IProceduralModule::kProceduralTextureClassID);
}
} // namespace

void RegisterProceduralProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.ProceduralProbe::NewProceduralMaterial",
                           reinterpret_cast<const void*>(&ProceduralProbe_NewProceduralMaterial));
    mono_add_internal_call("VortaEngineTests.ProceduralProbe::NewProceduralTexture",
                           reinterpret_cast<const void*>(&ProceduralProbe_NewProceduralTexture));
    mono_add_internal_call("VortaEngineTests.ProceduralProbe::GetProceduralFloat",
                           reinterpret_cast<const void*>(&ProceduralMaterial_GetProceduralFloat));
    mono_add_internal_call("VortaEngineTests.ProceduralProbe::get_isReadable",
                           reinterpret_cast<const void*>(&ProceduralMaterial_get_isReadable));
    mono_add_internal_call("VortaEngineTests.ProceduralProbe::get_isSupported",
                           reinterpret_cast<const void*>(&ProceduralMaterial_get_isSupported));
    mono_add_internal_call("VortaEngineTests.ProceduralProbe::GetPixels32",
                           reinterpret_cast<const void*>(&ProceduralTexture_GetPixels32));
}
