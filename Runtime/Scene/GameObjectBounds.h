#pragma once

#include "Runtime/Core/Math/AABB.h"

namespace Vorta
{
class GameObject;
}

// The bounding box of a game object in its own local space, from what draws it: its renderer's
// local bounds (a renderer on an active game object whose visibility switch is on), else its mesh
// filter's mesh bounds. False and a zero box when it has neither. Components that size themselves
// to their object's visible extent when they are added use it.
bool CalculateLocalAABB(Vorta::GameObject& gameObject, AABB& outBounds);
// The same box in world space: a visible renderer's world bounds (refreshed first when dirty),
// else the mesh filter's mesh bounds or a sprite renderer's sprite bounds through the transform.
// False and a zero box when there is none of them.
bool GetGameObjectWorldBounds(Vorta::GameObject& gameObject, AABB& outBounds);
// A zero box, then GetGameObjectWorldBounds: the renderer bounds scripts read.
void GetGameObjectWorldBoundsOrZero(AABB& outBounds, Vorta::GameObject& gameObject);
