#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/Renderer.h"

#include <string>

// VortaEngine.Renderer.

namespace
{
void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}

Renderer* RendererOf(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<Renderer>(&self);
}

#define VORTA_RENDERER_OR_RETURN(value)    \
    Renderer* renderer = RendererOf(self); \
    if (renderer == nullptr)               \
        return value;

MonoBoolean Renderer_get_enabled(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetEnabled() ? 1 : 0;
}

void Renderer_set_enabled(MonoObject* self, MonoBoolean enabled)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetEnabled(enabled != 0);
}

MonoBoolean Renderer_get_castShadows(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetCastShadows() ? 1 : 0;
}

void Renderer_set_castShadows(MonoObject* self, MonoBoolean value)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetCastShadows(value != 0);
}

MonoBoolean Renderer_get_receiveShadows(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetReceiveShadows() ? 1 : 0;
}

void Renderer_set_receiveShadows(MonoObject* self, MonoBoolean value)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetReceiveShadows(value != 0);
}

MonoBoolean Renderer_get_isVisible(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->IsVisibleInScene() ? 1 : 0;
}

int Renderer_get_lightmapIndex(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(-1)
    return renderer->GetLightmapIndexInt();
}

void Renderer_set_lightmapIndex(MonoObject* self, int index)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetLightmapIndex(index);
}

int Renderer_get_sortingOrder(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetSortingOrder();
}

void Renderer_set_sortingOrder(MonoObject* self, int order)
{
    VORTA_RENDERER_OR_RETURN()
    // The order keeps its low 16 bits.
    renderer->SetSortingOrder(static_cast<int16_t>(order));
}

int Renderer_get_sortingLayerID(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetSortingLayerID();
}

void Renderer_set_sortingLayerID(MonoObject* self, int id)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetSortingLayerID(id);
}

MonoString* Renderer_get_sortingLayerName(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    return NewScriptingStringFromStdString(renderer->GetSortingLayerName());
}

void Renderer_set_sortingLayerName(MonoObject* self, MonoString* name)
{
    VORTA_RENDERER_OR_RETURN()
    std::string text;
    if (name != nullptr)
        ManagedStringArgToUTF8(&name, text);
    renderer->SetSortingLayerName(text);
}

MonoBoolean Renderer_get_isPartOfStaticBatch(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetStaticBatchKey() != 0 ? 1 : 0;
}
MonoObject* Renderer_get_material(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    return GetManagedWrapperForObject(renderer->GetInstantiatedMaterial(0));
}

void Renderer_set_material(MonoObject* self, MonoObject* material)
{
    VORTA_RENDERER_OR_RETURN()
    Material* native = material != nullptr ? ScriptingObjectToNative<Material>(&material) : nullptr;
    if (renderer->GetMaterialCount() < 1)
        renderer->SetMaterialCount(1);
    renderer->SetMaterial(native != nullptr ? native->GetInstanceID() : 0, 0);
}

void Renderer_Render(MonoObject* self, int subMeshIndex)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->RenderFromScript(subMeshIndex);
}
} // namespace

void RegisterRendererBindings()
{
    Add("VortaEngine.Renderer::get_enabled", reinterpret_cast<const void*>(&Renderer_get_enabled));
    Add("VortaEngine.Renderer::set_enabled", reinterpret_cast<const void*>(&Renderer_set_enabled));
    Add("VortaEngine.Renderer::get_castShadows", reinterpret_cast<const void*>(&Renderer_get_castShadows));
    Add("VortaEngine.Renderer::set_castShadows", reinterpret_cast<const void*>(&Renderer_set_castShadows));
    Add("VortaEngine.Renderer::get_receiveShadows", reinterpret_cast<const void*>(&Renderer_get_receiveShadows));
    Add("VortaEngine.Renderer::set_receiveShadows", reinterpret_cast<const void*>(&Renderer_set_receiveShadows));
    Add("VortaEngine.Renderer::get_isVisible", reinterpret_cast<const void*>(&Renderer_get_isVisible));
    Add("VortaEngine.Renderer::get_lightmapIndex", reinterpret_cast<const void*>(&Renderer_get_lightmapIndex));
    Add("VortaEngine.Renderer::set_lightmapIndex", reinterpret_cast<const void*>(&Renderer_set_lightmapIndex));
    Add("VortaEngine.Renderer::get_sortingOrder", reinterpret_cast<const void*>(&Renderer_get_sortingOrder));
    Add("VortaEngine.Renderer::set_sortingOrder", reinterpret_cast<const void*>(&Renderer_set_sortingOrder));
    Add("VortaEngine.Renderer::get_sortingLayerID", reinterpret_cast<const void*>(&Renderer_get_sortingLayerID));
    Add("VortaEngine.Renderer::set_sortingLayerID", reinterpret_cast<const void*>(&Renderer_set_sortingLayerID));
    Add("VortaEngine.Renderer::get_sortingLayerName", reinterpret_cast<const void*>(&Renderer_get_sortingLayerName));
    Add("VortaEngine.Renderer::set_sortingLayerName", reinterpret_cast<const void*>(&Renderer_set_sortingLayerName));
    Add("VortaEngine.Renderer::get_isPartOfStaticBatch",
        reinterpret_cast<const void*>(&Renderer_get_isPartOfStaticBatch));
    Add("VortaEngine.Renderer::get_material", reinterpret_cast<const void*>(&Renderer_get_material));
    Add("VortaEngine.Renderer::set_material", reinterpret_cast<const void*>(&Renderer_set_material));
    Add("VortaEngine.Renderer::Render", reinterpret_cast<const void*>(&Renderer_Render));
}
