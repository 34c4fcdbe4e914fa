#include "Runtime/Bindings/MaterialPropertyBlockHandle.h"
#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Scene/GameObjectBounds.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/MaterialPropertyBlock.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <cstring>
#include <string>

// VortaEngine.Renderer.

namespace
{
using InternalCalls::Add;

// An object registered under the renderer's class that is no renderer (a program that lacks the
// renderer's own code keeps the core's stand-in components) counts as missing.
Renderer* RendererOf(MonoObject* self)
{
    Renderer* renderer = dynamic_cast<Renderer*>(ScriptingObjectToNative<Object>(&self));
    if (renderer == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return renderer;
}

#define VORTA_RENDERER_OR_RETURN(value)    \
    Renderer* renderer = RendererOf(self); \
    if (renderer == nullptr)               \
        return value;

// A transform kept by instance ID: the transform while it lives, else null.
MonoObject* TransformWrapper(int instanceID)
{
    return ManagedObjectOfClass(instanceID, Transform::kClassID);
}

MonoObject* Renderer_get_staticBatchRootTransform(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    return TransformWrapper(renderer->GetStaticBatchRootID());
}

// Stored as the argument's instance ID, whatever it is; it reads back only while it is a live
// transform.
void Renderer_set_staticBatchRootTransform(MonoObject* self, MonoObject* transform)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetStaticBatchRoot(GetManagedObjectInstanceID(transform));
}

int Renderer_get_staticBatchIndex(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetStaticBatchKey();
}

constexpr int kMaximumScriptMaterialIndex = 65535;

// Material indices past 65535 would grow the material list by as many empty slots, and negative
// ones name no slot; both, and negative sub-meshes, are refused with what was given.
void Renderer_SetSubsetIndex(MonoObject* self, int index, int subMeshIndex)
{
    VORTA_RENDERER_OR_RETURN()
    if (index < 0 || index > kMaximumScriptMaterialIndex)
    {
        VORTA_ERROR("SetSubsetIndex: material index %d is outside 0..%d", index, kMaximumScriptMaterialIndex);
        return;
    }
    if (subMeshIndex < 0)
    {
        VORTA_ERROR("SetSubsetIndex: sub-mesh index %d is below 0", subMeshIndex);
        return;
    }
    if (renderer->GetMaterialCount() < index + 1)
        renderer->SetMaterialCount(index + 1);
    renderer->SetSubsetIndex(index, subMeshIndex);
}

void Renderer_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* out)
{
    VORTA_RENDERER_OR_RETURN()
    *out = renderer->GetWorldToLocalMatrix();
}

void Renderer_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* out)
{
    VORTA_RENDERER_OR_RETURN()
    *out = renderer->GetLocalToWorldMatrix();
}

void Renderer_INTERNAL_get_lightmapTilingOffset(MonoObject* self, Vector4f* out)
{
    VORTA_RENDERER_OR_RETURN()
    *out = renderer->GetLightmapTilingOffset();
}

void Renderer_INTERNAL_set_lightmapTilingOffset(MonoObject* self, const Vector4f* value)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetLightmapTilingOffset(*value);
}

MonoBoolean Renderer_get_useLightProbes(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(0)
    return renderer->GetUseLightProbes() ? 1 : 0;
}

void Renderer_set_useLightProbes(MonoObject* self, MonoBoolean use)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetUseLightProbes(use != 0);
}

MonoObject* Renderer_get_lightProbeAnchor(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    return TransformWrapper(renderer->GetLightProbeAnchorID());
}

void Renderer_set_lightProbeAnchor(MonoObject* self, MonoObject* transform)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->SetLightProbeAnchor(GetManagedObjectInstanceID(transform));
}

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
    // The order is kept in 16 bits. Cut to its low bits, an order past either end would wrap round
    // and draw at the other end of its layer, so it is held at the nearest end instead.
    const int held = std::clamp(order, -32768, 32767);
    if (held != order)
        VORTA_WARNING("Sorting order %d is outside -32768..32767; it is set to %d", order, held);
    renderer->SetSortingOrder(static_cast<int16_t>(held));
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

MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    if (renderer->GetMaterialCount() == 0)
        return nullptr;
    return GetManagedWrapperForObject(renderer->GetMaterials()[0].Deref());
}

MonoArray* NewMaterialArray(size_t length)
{
    return mono_array_new(mono_domain_get(), ClassIDToScriptingClass(Material::kClassID), length);
}

MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    const std::vector<MaterialPPtr>& materials = renderer->GetMaterials();
    MonoArray* array = NewMaterialArray(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapperForObject(materials[i].Deref()));
    return array;
}

MonoArray* Renderer_get_materials(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(nullptr)
    const int count = renderer->GetMaterialCount();
    MonoArray* array = NewMaterialArray(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        mono_array_setref(array, i, GetManagedWrapperForObject(renderer->GetInstantiatedMaterial(i)));
    return array;
}

void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* materials)
{
    VORTA_RENDERER_OR_RETURN()
    if (materials == nullptr)
    {
        RaiseNullReferenceException("material array is null");
        return;
    }
    const int count = static_cast<int>(mono_array_length(materials));
    renderer->SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(materials, MonoObject*, i);
        Material* native = ScriptingObjectToNative<Material>(&element);
        renderer->SetMaterial(native != nullptr ? native->GetInstanceID() : 0, i);
    }
}

// The bounds of what draws the renderer's game object (a hidden renderer gives way to its mesh
// filter or sprite), zero without any.
AABB Renderer_get_bounds(MonoObject* self)
{
    VORTA_RENDERER_OR_RETURN(AABB())
    AABB bounds;
    if (Vorta::GameObject* gameObject = renderer->GetGameObject())
        GetGameObjectWorldBoundsOrZero(bounds, *gameObject);
    else
        bounds = renderer->GetWorldBounds();
    return bounds;
}

void Renderer_SetPropertyBlock(MonoObject* self, MonoObject* properties)
{
    VORTA_RENDERER_OR_RETURN()
    const MaterialPropertyBlock* block = PropertyBlockOf(properties);
    if (block == nullptr)
    {
        renderer->SetPropertyBlock(nullptr);
        return;
    }
    const MaterialPropertyBlockData data = ToRendererPropertyBlock(*block);
    renderer->SetPropertyBlock(&data);
}

void Renderer_GetPropertyBlock(MonoObject* self, MonoObject* dest)
{
    MaterialPropertyBlock* destination = PropertyBlockOf(dest);
    if (destination == nullptr)
    {
        RaiseNullReferenceException("dest property block is null");
        return;
    }
    VORTA_RENDERER_OR_RETURN()
    destination->Clear();
    const MaterialPropertyBlockData* block = renderer->GetPropertyBlock();
    if (block == nullptr)
        return;
    for (const MaterialPropertyBlockData::Entry& entry : block->entries)
    {
        const size_t count = entry.texDimension != 0 ? 1 : size_t(entry.rows) * entry.columns;
        if (entry.offset < 0 || static_cast<size_t>(entry.offset) + count > block->values.size())
            continue;
        FastPropertyName name;
        name.index = static_cast<int>(entry.nameID);
        const float* values = block->values.data() + entry.offset;
        if (entry.texDimension != 0)
        {
            uint32_t textureID = 0;
            std::memcpy(&textureID, values, sizeof(textureID));
            destination->AddTexture(name, entry.texDimension, textureID);
        }
        else
            destination->AddProperty(name, values, entry.rows, entry.columns, 1);
    }
}

void Renderer_Render(MonoObject* self, int subMeshIndex)
{
    VORTA_RENDERER_OR_RETURN()
    renderer->RenderFromScript(subMeshIndex);
}
} // namespace

void RegisterRendererBindings()
{
    Add("VortaEngine.Renderer::get_staticBatchRootTransform",
        reinterpret_cast<const void*>(&Renderer_get_staticBatchRootTransform));
    Add("VortaEngine.Renderer::set_staticBatchRootTransform",
        reinterpret_cast<const void*>(&Renderer_set_staticBatchRootTransform));
    Add("VortaEngine.Renderer::get_staticBatchIndex", reinterpret_cast<const void*>(&Renderer_get_staticBatchIndex));
    Add("VortaEngine.Renderer::SetSubsetIndex", reinterpret_cast<const void*>(&Renderer_SetSubsetIndex));
    Add("VortaEngine.Renderer::INTERNAL_get_worldToLocalMatrix",
        reinterpret_cast<const void*>(&Renderer_INTERNAL_get_worldToLocalMatrix));
    Add("VortaEngine.Renderer::INTERNAL_get_localToWorldMatrix",
        reinterpret_cast<const void*>(&Renderer_INTERNAL_get_localToWorldMatrix));
    Add("VortaEngine.Renderer::INTERNAL_get_lightmapTilingOffset",
        reinterpret_cast<const void*>(&Renderer_INTERNAL_get_lightmapTilingOffset));
    Add("VortaEngine.Renderer::INTERNAL_set_lightmapTilingOffset",
        reinterpret_cast<const void*>(&Renderer_INTERNAL_set_lightmapTilingOffset));
    Add("VortaEngine.Renderer::get_useLightProbes", reinterpret_cast<const void*>(&Renderer_get_useLightProbes));
    Add("VortaEngine.Renderer::set_useLightProbes", reinterpret_cast<const void*>(&Renderer_set_useLightProbes));
    Add("VortaEngine.Renderer::get_lightProbeAnchor", reinterpret_cast<const void*>(&Renderer_get_lightProbeAnchor));
    Add("VortaEngine.Renderer::set_lightProbeAnchor", reinterpret_cast<const void*>(&Renderer_set_lightProbeAnchor));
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
    Add("VortaEngine.Renderer::get_sharedMaterial", reinterpret_cast<const void*>(&Renderer_get_sharedMaterial));
    Add("VortaEngine.Renderer::set_sharedMaterial", reinterpret_cast<const void*>(&Renderer_set_material));
    Add("VortaEngine.Renderer::get_sharedMaterials", reinterpret_cast<const void*>(&Renderer_get_sharedMaterials));
    Add("VortaEngine.Renderer::set_sharedMaterials", reinterpret_cast<const void*>(&Renderer_set_sharedMaterials));
    Add("VortaEngine.Renderer::get_materials", reinterpret_cast<const void*>(&Renderer_get_materials));
    Add("VortaEngine.Renderer::set_materials", reinterpret_cast<const void*>(&Renderer_set_sharedMaterials));
    Add("VortaEngine.Renderer::get_bounds", reinterpret_cast<const void*>(&Renderer_get_bounds));
    Add("VortaEngine.Renderer::SetPropertyBlock", reinterpret_cast<const void*>(&Renderer_SetPropertyBlock));
    Add("VortaEngine.Renderer::GetPropertyBlock", reinterpret_cast<const void*>(&Renderer_GetPropertyBlock));
    Add("VortaEngine.Renderer::Render", reinterpret_cast<const void*>(&Renderer_Render));
}
