// VORTA_OWN_UNIT: its ModuleOrSay() is defined by the procedural material bindings too.
#include "Runtime/Bindings/ProceduralTextureBindings.h"

#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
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
    if (module == nullptr)
        return nullptr;
    Object* material = PPtr<Object>(module->GetProceduralMaterial(*texture)).Deref();
    return material != nullptr ? GetManagedWrapperForObject(material) : nullptr;
}

MonoBoolean ProceduralTexture_HasBeenGenerated(MonoObject* self)
{
    Object* texture = ProceduralTextureOrRaise(&self);
    IProceduralModule* module = texture != nullptr ? ModuleOrSay("HasBeenGenerated") : nullptr;
    return module != nullptr && module->HasBeenGenerated(*texture) ? 1 : 0;
}

// The array is sized by the block (at least 1 x 1); the texture's pixels are converted into it
// from the first row on, and only as many as the array holds: a block smaller than the texture
// gets the texture's first pixels, never more than it has room for.
MonoArray* ProceduralTexture_GetPixels32(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
{
    Object* texture = ProceduralTextureOrRaise(&self);
    if (texture == nullptr)
        return nullptr;
    const size_t count = size_t(std::max(blockWidth, 1)) * size_t(std::max(blockHeight, 1));
    MonoArray* array = mono_array_new(mono_domain_get(), GetEngineScriptingClass("Color32", false), count);
    IProceduralModule* module = ModuleOrSay("GetPixels32");
    if (array == nullptr || module == nullptr)
        return array;
    const IProceduralModule::Pixels pixels = module->GetPixels(*texture);
    if (pixels.outputFormat != IProceduralModule::kOutputFormatRaw)
    {
        VORTA_WARNING("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                      pixels.materialName.c_str());
        return array;
    }
    if (!pixels.materialReadable)
    {
        VORTA_WARNING("The isReadable property of Substance %s should be set to true in order to use GetPixels32 on "
                      "its texture outputs.",
                      pixels.materialName.c_str());
        return array;
    }
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 ||
        (pixels.format != kTexFormatRGBA32 && pixels.format != kTexFormatARGB32))
        return array;
    // The block starts at column x, row y of the kept pixels; what lies outside them stays zero.
    auto* out = static_cast<ColorRGBA32*>(GetScriptingArrayElementAddress(array, 0, sizeof(ColorRGBA32)));
    const int columns = std::max(blockWidth, 1), rows = std::max(blockHeight, 1);
    for (int row = 0; row < rows; ++row)
    {
        const int64_t sourceRow = int64_t(y) + row;
        if (sourceRow < 0 || sourceRow >= pixels.height)
            continue;
        for (int column = 0; column < columns; ++column)
        {
            const int64_t sourceColumn = int64_t(x) + column;
            if (sourceColumn < 0 || sourceColumn >= pixels.width)
                continue;
            const uint8_t* p = pixels.data + (size_t(sourceRow) * size_t(pixels.width) + size_t(sourceColumn)) * 4;
            out[size_t(row) * size_t(columns) + size_t(column)] =
                pixels.format == kTexFormatRGBA32 ? ColorRGBA32(p[0], p[1], p[2], p[3]) : ColorRGBA32(p[1], p[2], p[3], p[0]);
        }
    }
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
