#include "Runtime/Scene/Primitives.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"

namespace
{
struct PrimitiveInfo
{
    const char* name;
    const char* collider;
    const char* mesh;
};

const PrimitiveInfo kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},   {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},       {"Quad", "MeshCollider", "Quad.fbx"},
};

constexpr int kColliderClassID = 56;
constexpr int kCapsuleColliderClassID = 136;
} // namespace

Vorta::GameObject* CreatePrimitive(int kind)
{
    if (kind < kPrimitiveSphere || kind > kPrimitiveQuad)
        return nullptr;
    const PrimitiveInfo& info = kPrimitives[kind];
    // Colliders come with the physics module; without its classes the primitive has none.
    const bool hasCollider = Object::ClassIDOfCString(info.collider) >= 0;
    Vorta::GameObject* gameObject =
        hasCollider ? CreateGameObjectWithComponents(info.name, {"MeshFilter", info.collider, "MeshRenderer"})
                    : CreateGameObjectWithComponents(info.name, {"MeshFilter", "MeshRenderer"});
    if (gameObject == nullptr)
        return nullptr;

    Mesh* mesh = ResourceManager::GetBuiltinResource<Mesh>(info.mesh);
    if (MeshFilter* filter = gameObject->GetComponent<MeshFilter>())
        filter->SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : 0);

    // The box, plane and quad colliders fit themselves to the mesh when reset; the capsule and
    // the cylinder take the height of 2 through the physics module.
    if (hasCollider && kind >= kPrimitiveCube)
        if (Vorta::Component* collider = gameObject->FindComponentDerived(kColliderClassID))
            ResetAndAwakeNewObject(*collider);
    if (hasCollider && (kind == kPrimitiveCapsule || kind == kPrimitiveCylinder))
        if (IPhysics* physics = GetIPhysics())
            if (Vorta::Component* capsule = gameObject->FindComponentDerived(kCapsuleColliderClassID))
                // The component of that class is the physics module's CapsuleCollider, a class
                // this module only names (single inheritance from Component).
                physics->SetCapsuleHeight(*reinterpret_cast<CapsuleCollider*>(capsule), 2.0F);

    if (Renderer* renderer = gameObject->GetComponent<Renderer>())
    {
        Material* material = Material::GetDefaultMaterial();
        if (renderer->GetMaterialCount() < 1)
            renderer->SetMaterialCount(1);
        renderer->SetMaterial(material != nullptr ? material->GetInstanceID() : 0, 0);
    }
    return gameObject;
}
