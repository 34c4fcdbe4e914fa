// VORTA_OWN_UNIT: its ModuleOrSay() is defined by the procedural material bindings too.
#include "Runtime/Bindings/ProceduralTextureBindings.h"

#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Textures/IProceduralModule.h"

#include <algorithm>
#include <cstring>

// VortaEngine.ProceduralTexture: the generated textures belong to the procedural front end,
// reached through its interface holder.

namespace
{
Object* ProceduralTextureOrRaise(MonoObject* const* self)
{
    return ObjectOfClassOrRaise(self, IProceduralModule::kProceduralTextureClassID);
}

IProceduralModule* ModuleOrSay(const char* member)
{
    IProceduralModule* module = GetIProceduralModule();
    if (module == nullptr)
        VORTA_ERROR("ProceduralTexture.%s: the procedural texture module is not part of this player", member);
    return module;
}
} // namespace

int ProceduralTexture_GetProceduralOutputType(MonoObject* self)
{
    Object* texture = ProceduralTextureOrRaise(&self);
    IProceduralModule* module = texture != nullptr ? ModuleOrSay("GetProceduralOutputType") : nullptr;
    return module != nullptr ? module->GetProceduralOutputType(*texture) : 0;
}

MonoObject* ProceduralTexture_GetProceduralMaterial(MonoObject* self)
{
    Object* texture = ProceduralTextureOrRaise(&self);
    IProceduralModule* module = texture != nullptr ? ModuleOrSay("GetProceduralMaterial") : nullptr;
    Object* material = module != nullptr ? module->GetProceduralMaterial(*texture) : nullptr;
    return material != nullptr ? GetManagedWrapperForObject(material) : nullptr;
}

MonoBoolean ProceduralTexture_HasBeenGenerated(MonoObject* self)
{
    Object* texture = ProceduralTextureOrRaise(&self);
    IProceduralModule* module = texture != nullptr ? ModuleOrSay("HasBeenGenerated") : nullptr;
    return module != nullptr && module->HasBeenGenerated(*texture) ? 1 : 0;
}

// The array is sized by the block (at least 1 x 1) and filled with the kept pixels of the block
// whose corner is (x, y); what lies outside the kept pixels stays zero, and nothing is written
// past the array. A block with a side longer than the largest texture's is refused (null) before
// anything is allocated: no kept pixels could fill it.
MonoArray* ProceduralTexture_GetPixels32(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
{
    Object* texture = ProceduralTextureOrRaise(&self);
    if (texture == nullptr)
        return nullptr;
    const int largest = std::max(GetGraphicsCaps().maxTextureSize, 1);
    if (blockWidth > largest || blockHeight > largest)
    {
        VORTA_ERROR_OBJECT(texture->GetInstanceID(),
                           "ProceduralTexture.GetPixels32: a block of %d x %d pixels was asked for (at most %d a side)",
                           blockWidth, blockHeight, largest);
        return nullptr;
    }
    const size_t count = size_t(std::max(blockWidth, 1)) * size_t(std::max(blockHeight, 1));
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineScriptingClass("Color32", false), count);
    IProceduralModule* module = ModuleOrSay("GetPixels32");
    if (array == nullptr || module == nullptr)
        return array;
    auto* out = static_cast<uint8_t*>(GetScriptingArrayElementAddress(array, 0, sizeof(ColorRGBA32)));
    module->GetPixels32(*texture, x, y, blockWidth, blockHeight, out);
    return array;
}

void RegisterProceduralTextureBindings()
{
    mono_add_internal_call("VortaEngine.ProceduralTexture::GetProceduralOutputType",
                           reinterpret_cast<const void*>(&ProceduralTexture_GetProceduralOutputType));
    mono_add_internal_call("VortaEngine.ProceduralTexture::GetProceduralMaterial",
                           reinterpret_cast<const void*>(&ProceduralTexture_GetProceduralMaterial));
    mono_add_internal_call("VortaEngine.ProceduralTexture::HasBeenGenerated",
                           reinterpret_cast<const void*>(&ProceduralTexture_HasBeenGenerated));
    mono_add_internal_call("VortaEngine.ProceduralTexture::GetPixels32",
                           reinterpret_cast<const void*>(&ProceduralTexture_GetPixels32));
}
