#include "Runtime/Bindings/PhysicsBindingSupport.h"

#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsQueries.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cstring>

namespace
{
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

// One thunk per absent class: the receiver conversion raises (no object of the class exists).
template <int ClassID>
void* AbsentClassMember(MonoObject* self)
{
    ComponentOfClassOrRaise(&self, ClassID);
    return nullptr;
}

template <int ClassID, size_t Count>
void RegisterAbsentClassMembers(const char* className, const char* const (&members)[Count])
{
    for (const char* member : members)
    {
        std::string name = "VortaEngine.";
        name.append(className).append("::").append(member);
        AddPhysicsInternalCall(name.c_str(), reinterpret_cast<const void*>(&AbsentClassMember<ClassID>));
    }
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
    std::memcpy(out.values, &native, kManagedHitValueBytes);
    StoreManagedHitCollider(out, GetManagedWrapperForObject(native.collider));
}

MonoArray* RaycastHitsToScriptingArray(const RaycastHit* hits, size_t count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), RaycastHitClass(), count);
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
    mono_add_internal_call(BindingNames().back().c_str(), function);
}

const std::deque<std::string>& GetPhysicsBindingNames()
{
    return BindingNames();
}

void RegisterTerrainColliderBindings()
{
    static const char* const kTerrainCollider[] = {
        "get_terrainData", "set_terrainData",
    };
    RegisterAbsentClassMembers<154>("TerrainCollider", kTerrainCollider);
}
