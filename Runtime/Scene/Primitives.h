#pragma once

namespace Vorta
{
class GameObject;
}

enum PrimitiveKind
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// A new, active game object showing a built-in primitive mesh: a mesh filter with the mesh, the
// primitive's collider when this player has collider classes, and a mesh renderer drawing the
// shared default material. Null, nothing created, for a kind outside 0-5.
Vorta::GameObject* CreatePrimitive(int kind);
