/*
 * Builds a height-field shape and tree capsules for a terrain and follows changes of its data and
 * position. Create first tears down through Cleanup, then makes the shape from the height map's
 * kit height field, links this collider into the height map's list and finally adds the trees;
 * without a height field or a shape it stops before the later steps. Tree actors are separate from
 * the main shape, so they are tracked in m_TreeShapes and released from there. The tree and pose
 * methods touch the scene under the physics world lock.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
// The smallest capsule radius and height the kit is given for a tree.
constexpr float kMinimumTreeCapsuleExtent = 1e-5F;
}

void TerrainCollider::RegisterClass()
{
    // The parent has to be registered first, as its class ID is passed as the base below.
    if (Object::FindClassInfo(Collider::kClassID) == nullptr)
        Collider::RegisterClass();
    Object::RegisterClassType(kClassID, Collider::kClassID, "TerrainCollider", sizeof(TerrainCollider),
                              ProduceObject<TerrainCollider>, false);
    ::RegisterTransferFunctions<TerrainCollider>();
}

void TerrainCollider::InitializeClass()
{
    // The handler tests for equality, not for a bit, so a value that combined 256 with other flags
    // would not release the shape. The asset's destructor sends 256 alone.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnTerrainChanged,
        [](Object* receiver, int, MessageData& data) {
            // Only the asset's destruction concerns the shape: the height map rebuilds it on
            // every other change.
            if (data.GetInt() == kTerrainDataDestroyed)
                static_cast<TerrainCollider*>(receiver)->Cleanup();
        },
        kMessageParameterInt);
}

void TerrainCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

// Without the unlinking, the height map's list would still lead to a destroyed collider.
TerrainCollider::~TerrainCollider()
{
    ReleaseTreeColliders();
    m_HeightmapNode.RemoveFromList();
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData.Deref();
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = terrainData;
    // Create also serves a null asset: it removes the old shape and returns before making a new
    // one.
    Create(nullptr);
}

// Uses the size stored by Create: with a terrain 500 wide at x 100, a point at x 350 gives 0.5.
// Nothing is clamped, so points beside the terrain give values below 0 or above 1.
bool TerrainCollider::GetTexCoordAtPoint(const Vector3f& point, Vector2f& outTexCoord) const
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
    outTexCoord = Vector2f((point.x - position.x) * m_InverseTerrainSize.x, (point.z - position.z) * m_InverseTerrainSize.z);
    return true;
}

void TerrainCollider::Create(Rigidbody* ignoreRigidbody)
{
    Cleanup();
    TerrainData* data = m_TerrainData.Deref();
    if (data == nullptr)
        return;
    Heightmap& map = data->GetHeightmap();
    PhysicsKit::HeightField* heightField = map.GetNxHeightField();
    if (heightField == nullptr)
        return;
    const Vector3f& scale = map.GetScale();
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeHeightField;
    desc.heightField = heightField;
    // A raw sample of kMaxRawHeight comes out scale.y high.
    desc.heightScale = scale.y / Heightmap::kMaxRawHeight;
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    // Index 300 gives 2 here; its low seven bits, 44, are not part of this field.
    desc.materialIndexHighBits = map.GetMaterialIndex() >> 7;
    desc.holeMaterial = 1;
    // Spheres roll over the edges between the cells' triangles without catching on them.
    desc.flags |= PhysicsKit::kShapeSmoothSphereCollisions;
    const Vector3f size = map.GetSize();
    // Stored for GetTexCoordAtPoint; the earlier returns leave the previous terrain's values in
    // place.
    m_InverseTerrainSize = Vector3f(1.0F / size.x, 1.0F / size.y, 1.0F / size.z);
    FinalizeCreate(desc, true, ignoreRigidbody);
    if (m_Shape == nullptr)
        return;
    // Linked once a shape exists. Cleanup has already taken the node out of any list, so a rebuild
    // does not enter it twice.
    map.AddCollider(m_HeightmapNode);
    if (m_CreateTreeColliders)
        CreateTreeColliders();
}

void TerrainCollider::CreateTreeColliders()
{
    TerrainData* data = m_TerrainData.Deref();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (data == nullptr || transform == nullptr || scene == nullptr)
        return;
    const std::vector<TreePrototype>& prototypes = data->GetTreeDatabase().GetTreePrototypes();
    const Vector3f position = transform->GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    const uint32_t messages = gameObject->GetSupportedMessages();

    PhysicsKit::ActorDesc actorDesc;
    // Bit 0 wins over bit 1: a mask of 3 gives group 2, a mask of 2 gives 1 and a mask of 0 gives
    // 0. The mask is the terrain object's, so one value serves all the trees.
    actorDesc.group = (messages & 1U) != 0 ? 2 : (messages & 2U) != 0 ? 1 : 0;
    PhysicsKit::ShapeDesc capsule;
    capsule.type = PhysicsKit::kShapeCapsule;
    capsule.materialIndex = ResolvePhysicMaterialIndex(m_Material);
    // Points the tree capsules back to this terrain collider, not to the prefab's collider.
    capsule.userData = this;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    for (const TreeInstance& tree : data->GetTreeDatabase().GetInstances())
    {
        // The sign is tested before the cast to an unsigned type. A bad index costs that tree
        // alone.
        if (tree.index < 0 || static_cast<size_t>(tree.index) >= prototypes.size())
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "Prototype for tree missing.");
            continue;
        }
        Vorta::GameObject* prefab = prototypes[tree.index].prefab.Deref();
        auto* prefabCapsule =
            prefab != nullptr ? static_cast<CapsuleCollider*>(prefab->FindComponentDerived(CapsuleCollider::kClassID))
                              : nullptr;
        // A prototype without a capsule is a normal case and passes without a message.
        if (prefabCapsule == nullptr)
            continue;
        // Tree positions are fractions of the terrain size: 0.25 on a terrain 800 wide at x 100
        // lies at 300.
        const Vector3f at(position.x + tree.position.x * size.x, position.y + tree.position.y * size.y,
                          position.z + tree.position.z * size.z);
        const float radius = std::fabs(tree.widthScale) * prefabCapsule->GetRadius();
        capsule.radius = std::max(kMinimumTreeCapsuleExtent, radius);
        // The two caps are taken off the scaled height, leaving the part between them: height 10
        // at scale 1.2 with radius 1 gives 10. A squat capsule of height 1 and radius 1 would give
        // -1 and is raised to the minimum.
        capsule.height = std::max(kMinimumTreeCapsuleExtent,
                                  std::max(kMinimumTreeCapsuleExtent, std::fabs(tree.heightScale * prefabCapsule->GetHeight())) -
                                      2.0F * radius);
        capsule.group = static_cast<int>(prefab->GetLayer());
        const Vector3f& center = prefabCapsule->GetCenter();
        actorDesc.globalPose = PhysicsKit::Pose();
        // The centre offset scales as the tree does, by width sideways and by height upwards.
        actorDesc.globalPose.position = Vector3f(at.x + center.x * tree.widthScale, at.y + center.y * tree.heightScale,
                                                 at.z + center.z * tree.widthScale);
        // Replaces the previous tree's shape, so the actor has a single shape and GetShape(0)
        // below is this capsule.
        actorDesc.shapes.assign(1, capsule);
        PhysicsKit::Actor* actor = scene->CreateActor(actorDesc);
        if (actor == nullptr)
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "Could not create tree colliders. Maybe there are more Trees then "
                                                "PhysX can handle?");
            // A failure drops the trees already made too, while the height-field shape stays. The
            // world lock is still held here and is taken again inside, so it has to allow re-entry
            // by the same thread.
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(actor->GetShape(0));
    }
}

void TerrainCollider::ReleaseTreeColliders()
{
    if (m_TreeShapes.empty())
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    // The whole actor is released, not just its shape, so the stored pointers are dead afterwards
    // and the list must be emptied.
    for (PhysicsKit::Shape* shape : m_TreeShapes)
        shape->GetActor().GetScene().ReleaseActor(shape->GetActor());
    m_TreeShapes.clear();
}

// Keeps m_TerrainData, so a later Create can rebuild from the same asset. Once the node is
// unlinked, the height map no longer reaches this collider.
void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    m_HeightmapNode.RemoveFromList();
}

void TerrainCollider::FetchPoseFromTransform()
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (m_Shape == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    pose.position = transform->GetPosition();
    // A pose that fails the check is dropped and the actor stays where it was.
    if (!CheckFinitePose(pose))
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->GetActor().SetGlobalPose(pose);
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        FetchPoseFromTransform();
}
