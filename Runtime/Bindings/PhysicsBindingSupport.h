#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <deque>
#include <string>

struct RaycastHit;

// The managed RaycastHit: the native record's values, then a managed Collider reference where
// the native record holds its native collider. Native code never writes a native pointer into
// it; the reference is stored through the collector's write barrier.
struct ManagedRaycastHit
{
    unsigned char values[40];
    MonoObject* collider;
};
static_assert(sizeof(ManagedRaycastHit) == 48);
constexpr size_t kManagedHitValueBytes = 40;

void ClearManagedHitCollider(ManagedRaycastHit& hit);
void StoreManagedHitCollider(ManagedRaycastHit& hit, MonoObject* collider);
// The values copied, the collider as its managed object (made on demand).
void StoreManagedHit(const RaycastHit& native, ManagedRaycastHit& out);
// A new managed RaycastHit array of the records, in order, each collider converted.
MonoArray* RaycastHitsToScriptingArray(const RaycastHit* hits, size_t count);

// Registers the internal call and records its full name in the physics binding list.
void AddPhysicsInternalCall(const char* fullName, const void* function);
// Every internal call of the 3-D physics binding file, in registration order (the deque keeps
// each name where it was stored).
const std::deque<std::string>& GetPhysicsBindingNames();

// The terrain collider's members, whose class the terrain module keeps; registered with the
// physics binding file's calls.
void RegisterTerrainColliderBindings();
