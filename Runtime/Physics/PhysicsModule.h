#pragma once

#include "Runtime/Loading/ModuleInterfaces.h"

// Registers the 3-D physics classes (manager, rigid body, colliders) with the engine; the
// manager's class initialiser starts the module on the host's physics kit.
void RegisterPhysicsModule();
// The module's classes in place of any stand-ins (what the registration enrols).
void RegisterPhysicsClasses();

// The engine's way into 3-D physics (GetIPhysics) while the module runs. Stateless.
class PhysicsModule : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& rigidbody, const RigidbodyState& state) override;
    RigidbodyState GetRigidbodyState(const Rigidbody& rigidbody) override;
    Vector3f GetRigidbodyVelocity(const Rigidbody& rigidbody) override;
    Vector3f GetGravity() override;
    KitMeshHandle CreateKitMeshFromStream(bool convex, MemoryStream& stream) override;
    void ReleaseTriangleMesh(KitMeshHandle mesh) override;
    void ReleaseConvexMesh(KitMeshHandle mesh) override;
    void SetCapsuleHeight(CapsuleCollider& collider, float height) override;
    MonoObject* ConvertContactRecordToCollision(const ContactRecord& record) override;
    int GetColliderMaterial(const Collider& collider) override;
    int GetMeshColliderMesh(const MeshCollider& collider) override;
    bool CookMeshIntoStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                            MemoryStream& stream) override;
    KitMeshHandle CookAndCreateKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                       int transformFlags) override;
    MemoryStream* CookMeshIntoNewStream(const Mesh& mesh, bool convex) override;
    void DeleteMemoryStream(MemoryStream* stream) override;
    void ReleaseHeightField(PhysicsKit::HeightField* heightField) override;
    PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc& desc) override;
    bool ReloadHeightField(PhysicsKit::HeightField& heightField, const PhysicsKit::HeightFieldDesc& desc) override;
    bool ModifyHeightFieldSamples(PhysicsKit::HeightField& heightField, uint32_t firstRow, uint32_t firstColumn,
                                  uint32_t rowCount, uint32_t columnCount, const int16_t* heights,
                                  const uint8_t* materials) override;
    void SetSkinnedClothVertices(Vorta::Component& cloth, uint8_t* positions, uint8_t* normals, uint8_t* tangents,
                                 int stride) override;
};

// Physics start-up makes the module object and registers it; shut-down unregisters and frees it.
void CreatePhysicsModule();
void DestroyPhysicsModule();
