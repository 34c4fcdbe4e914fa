/*
 * Builds a collision shape in two stages: Create obtains a kit mesh, shared or cooked, and
 * CreateShapeFromKitMesh wraps it in a shape. Changes of mesh, convexity, smoothing or scale go
 * through Create, which starts with Cleanup; Recreate repeats only the second stage. While a kit
 * mesh is in use, m_MeshNode links the collider to its Mesh, whose deletion message brings it back
 * to Cleanup.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/MeshRenderer.h"

MeshCollider::~MeshCollider()
{
    // Once the base destructor runs, virtual calls no longer reach this class's Cleanup, so the
    // mesh link and a private kit mesh have to go here.
    Cleanup();
}

void MeshCollider::RegisterClass()
{
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClass();
    Object::RegisterClassType(kClassID, Collider::kClassID, "MeshCollider", sizeof(MeshCollider),
                              ProduceObject<MeshCollider>, false);
    ::RegisterTransferFunctions<MeshCollider>();
}

void MeshCollider::InitializeClass()
{
    // A deleted mesh takes the shape with it. m_Mesh and m_BuiltFromMesh keep their values, but
    // with m_Shape gone SetSharedMesh doesn't count the same mesh as unchanged and can build
    // again.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnDidModifyMeshDelete, [](Object* o, int, MessageData&) { static_cast<MeshCollider*>(o)->Cleanup(); },
        Mesh::kClassID);
}

void MeshCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    Vorta::GameObject* gameObject = GetGameObject();
    // Only a collider without a mesh takes the one of the MeshFilter beside it; a mesh already
    // assigned survives the reset.
    if (gameObject != nullptr && m_Mesh.GetInstanceID() == 0)
        if (auto* filter = static_cast<MeshFilter*>(gameObject->FindComponentDerived(MeshFilter::kClassID)))
            SetSharedMesh(filter->GetSharedMesh());
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // Loading overwrites the fields but not the live shape, so the shape's own type and flags
        // show what it was built with. After a rebuild here m_BuiltFromMesh matches m_Mesh, and
        // SetSharedMesh below doesn't build a second time.
        const bool liveConvex = m_Shape->GetType() == PhysicsKit::kShapeConvex;
        if (liveConvex != m_Convex ||
            ((m_Shape->GetFlags() & PhysicsKit::kShapeSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
            Create(nullptr);
        SetSharedMesh(m_Mesh);
    }
    Collider::AwakeAfterLoad(awakeMode);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    const bool unchanged = m_Shape != nullptr && mesh.GetInstanceID() == m_BuiltFromMesh;
    m_Mesh = mesh;
    if (!unchanged && IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::Create(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    Mesh* mesh = m_Mesh;
    // Recorded before the early return, so it can name a mesh that gave no shape; SetSharedMesh
    // therefore checks m_Shape as well.
    m_BuiltFromMesh = mesh != nullptr ? mesh->GetInstanceID() : 0;
    IPhysics* physics = GetIPhysics();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (mesh == nullptr || physics == nullptr || transform == nullptr || mesh->GetVertexCount() == 0 ||
        mesh->GetPrimitiveCount() == 0)
        return;

    Matrix4x4f world;
    const int scaleKind = transform->GetLocalToWorldMatrix(world);
    const bool scaled = (scaleKind & (Transform::kUniformScale | Transform::kNonUniformScale)) != 0;
    // The mesh's own kit meshes carry no scale, so they serve only an unscaled transform and an
    // unchanged mesh. A changed but unscaled mesh passes 0 as its flags, which makes the cooking
    // skip the matrix.
    if (scaled || mesh->GetCollisionCache().IsChanged())
    {
        m_SharedKitMesh = false;
        // The scale kind's mirroring bit turns the cooked triangles round.
        m_KitMesh = physics->CookAndCreateKitMesh(*mesh, m_Convex, transform->GetWorldScaleOnlyMatrix(),
                                                  scaled ? scaleKind : 0);
    }
    else
    {
        m_SharedKitMesh = true;
        m_KitMesh = m_Convex ? mesh->GetConvexCollisionMesh() : mesh->GetTriangleCollisionMesh();
    }
    // Set only now because Cleanup above needed the old value: SetConvex has already changed
    // m_Convex by then, and the old kit mesh must be released as the kind it was made as.
    m_KitMeshConvex = m_Convex;
    if (m_KitMesh == nullptr)
        return;
    mesh->AddUser(m_MeshNode);
    CreateShapeFromKitMesh(ignoreRigidbody);
}

void MeshCollider::CreateShapeFromKitMesh(Rigidbody* ignoreRigidbody)
{
    PhysicsKit::ShapeDesc desc;
    if (m_KitMeshConvex)
    {
        desc.type = PhysicsKit::kShapeConvex;
        desc.convexMesh = static_cast<PhysicsKit::ConvexMesh*>(m_KitMesh);
    }
    else
    {
        desc.type = PhysicsKit::kShapeTriangleMesh;
        desc.triangleMesh = static_cast<PhysicsKit::TriangleMesh*>(m_KitMesh);
    }
    if (m_SmoothSphereCollisions)
        desc.flags |= PhysicsKit::kShapeSmoothSphereCollisions;
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void MeshCollider::ReleasePrivateKitMesh()
{
    IPhysics* physics = GetIPhysics();
    // A shared kit mesh belongs to the Mesh and is merely forgotten here.
    if (!m_SharedKitMesh && m_KitMesh != nullptr && physics != nullptr)
        m_KitMeshConvex ? physics->ReleaseConvexMesh(m_KitMesh) : physics->ReleaseTriangleMesh(m_KitMesh);
    m_KitMesh = nullptr;
    m_SharedKitMesh = false;
}

void MeshCollider::Cleanup()
{
    m_MeshNode.RemoveFromList();
    // The shape goes before the kit mesh it was built on.
    Collider::Cleanup();
    ReleasePrivateKitMesh();
}

void MeshCollider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    // The shape goes; the kit mesh and the mesh link stay for the new one.
    Collider::Cleanup();
    CreateShapeFromKitMesh(nullptr);
}

void MeshCollider::ScaleChanged()
{
    // A cooked kit mesh has the old scale in its vertices, so a new shape alone would not do.
    Create(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    // Without a shape there is nothing to move; an active collider takes the change as a chance to
    // build one.
    if (m_Shape == nullptr)
    {
        Collider::TransformChanged(changeMask);
        if (IsActiveAndEnabled())
            Create(nullptr);
        return;
    }
    FollowTransformChange(changeMask, Vector3f(0, 0, 0));
}
