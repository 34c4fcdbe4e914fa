#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class Collider;
class Mutex;

// One hit of a ray cast or sweep. The managed RaycastHit has this layout field for field; its
// last word is a managed Collider reference where this one holds the native collider, so native
// code fills this record and the bindings copy it out, storing the reference through the
// collector's write barrier.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The kit's face index (meaningful for mesh colliders).
    uint32_t triangleIndex = 0;
    // From the ray origin; for sweeps the fraction of the sweep times its length.
    float distance = 0.0F;
    // The kit's barycentric (u, v) in the hit triangle; (0, 0) for sweeps.
    Vector2f barycentric;
    Collider* collider = nullptr;
};

static_assert(offsetof(RaycastHit, point) == 0);
static_assert(offsetof(RaycastHit, normal) == 12);
static_assert(offsetof(RaycastHit, triangleIndex) == 24);
static_assert(offsetof(RaycastHit, distance) == 28);
static_assert(offsetof(RaycastHit, barycentric) == 32);
static_assert(offsetof(RaycastHit, collider) == 40);
static_assert(sizeof(RaycastHit) == 48);

// The texture coordinate at a hit on a collider (set 0 or 1); (0, 0) for colliders without
// texture coordinates, and for a null collider.
Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  uint32_t triangleIndex, int textureSet);

// Taken by the batch ray cast for its whole run and by the main thread while it steps the world
// or creates and releases shapes, so that a job worker never reads a shape being changed.
Mutex& GetPhysicsWorldLock();

// The raycast interface of the module: set at physics start-up, cleared at shut-down.
void InstallPhysicsRaycastInterface();
void RemovePhysicsRaycastInterface();
