#pragma once

#include "Runtime/Physics/Collider.h"
#include "Runtime/Rendering/Mesh.h"

// A collider shaped like a mesh: a convex hull around its points or its triangles as they are
// (on static actors and kinematic bodies only). Unscaled colliders share the kit meshes the mesh
// keeps for collision; a scaled one, or one made after the mesh changed, cooks a kit mesh of its
// own with the scale in it and releases it with its shape.
class MeshCollider : public Collider
{
public:
    static constexpr int kClassID = 64;

    MeshCollider(MemLabelId label, int mode) : Collider(label, mode), m_MeshNode(this) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Rebuilds the shape unless it was built from this mesh; a disabled collider only stores it.
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // Whether the shape uses the mesh's shared kit mesh (false: one cooked for this collider).
    bool UsesSharedKitMesh() const { return m_SharedKitMesh; }
    KitMeshHandle GetKitMesh() const { return m_KitMesh; }

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void Recreate() override;
    void TransformChanged(int changeMask) override;

protected:
    ~MeshCollider() override;

private:
    void CreateShapeFromKitMesh(Rigidbody* ignoreRigidbody);
    void ReleasePrivateKitMesh();

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_SharedKitMesh = false;
    // What the current kit mesh is (it may outlive a shape the kit refused).
    bool m_KitMeshConvex = false;
    PPtr<Mesh> m_Mesh;
    int m_BuiltFromMesh = 0;
    KitMeshHandle m_KitMesh = nullptr;
    Mesh::UserNode m_MeshNode;
};
