/*
 * Carries raycast results from native records into managed structs and arrays, and keeps the name
 * list behind the physics internal calls. A hit crosses in two parts: its plain values are copied
 * as bytes, while its collider becomes a managed object stored through the garbage collector's
 * write barrier. Registration goes through one helper that first keeps a copy of the name and then
 * hands that copy to Mono, so the list also tells what was registered and in which order.
 */
#include "Runtime/Bindings/PhysicsBindingSupport.h"

#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cstring>

namespace
{
// The function-local static is built on first use, so a name can be added whenever registration
// happens to run.
std::deque<std::string>& BindingNames()
{
    static std::deque<std::string> names;
    return names;
}

MonoClass* RaycastHitClass()
{
    static MonoClass* klass = nullptr;
    if (klass == nullptr)
        klass = GetEngineScriptingClass("RaycastHit", false);
    return klass;
}

MonoObject* TerrainCollider_get_terrainData(MonoObject* self)
{
    TerrainCollider* collider = InternalCalls::Self<TerrainCollider>(self);
    return collider != nullptr ? GetManagedWrapperForObject(collider->GetTerrainData()) : nullptr;
}

// By instance ID: neither the argument's class nor its native object is checked here.
void TerrainCollider_set_terrainData(MonoObject* self, MonoObject* terrainData)
{
    if (TerrainCollider* collider = InternalCalls::Self<TerrainCollider>(self))
        collider->SetTerrainData(PPtr<TerrainData>(terrainData != nullptr ? GetManagedObjectInstanceID(terrainData) : 0));
}
} // namespace

void ClearManagedHitCollider(ManagedRaycastHit& hit)
{
    mono_gc_wbarrier_generic_store(&hit.collider, nullptr);
}

void StoreManagedHitCollider(ManagedRaycastHit& hit, MonoObject* collider)
{
    mono_gc_wbarrier_generic_store(&hit.collider, collider);
}

void StoreManagedHit(const RaycastHit& native, ManagedRaycastHit& out)
{
    // Stops after 40 bytes, just before the collider field, so the native pointer behind the
    // values is not copied.
    std::memcpy(out.values, &native, kManagedHitValueBytes);
    StoreManagedHitCollider(out, GetManagedWrapperForObject(native.collider));
}

MonoArray* RaycastHitsToScriptingArray(const RaycastHit* hits, size_t count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), RaycastHitClass(), count);
    // Zero hits still give an empty array rather than null; returning here also avoids taking the
    // address of a missing element 0.
    if (array == nullptr || count == 0)
        return array;
    auto* elements = static_cast<ManagedRaycastHit*>(GetScriptingArrayElementAddress(array, 0, sizeof(ManagedRaycastHit)));
    // The values in one block, then the references one by one through the barrier.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(elements[i].values, &hits[i], kManagedHitValueBytes);
    for (size_t i = 0; i < count; ++i)
        StoreManagedHitCollider(elements[i], GetManagedWrapperForObject(hits[i].collider));
    return array;
}

void AddPhysicsInternalCall(const char* fullName, const void* function)
{
    // The runtime may keep the name's pointer: it is the kept copy's.
    BindingNames().emplace_back(fullName);
    // back() is the entry added just above, so Mono gets the stored copy and not the caller's
    // pointer.
    mono_add_internal_call(BindingNames().back().c_str(), function);
}

const std::deque<std::string>& GetPhysicsBindingNames()
{
    return BindingNames();
}

void RegisterTerrainColliderBindings()
{
    AddPhysicsInternalCall("VortaEngine.TerrainCollider::get_terrainData",
                           reinterpret_cast<const void*>(&TerrainCollider_get_terrainData));
    AddPhysicsInternalCall("VortaEngine.TerrainCollider::set_terrainData",
                           reinterpret_cast<const void*>(&TerrainCollider_set_terrainData));
}
