/*
 * Implements the actors and shapes of the physics kit on top of Bullet. A KitActor owns its shapes
 * and, unless static, one rigid body whose frame is the centre of mass; ActorTransform and
 * BodyTransformFor convert between that frame and the actor's own. A structural change, such as a
 * new shape, a new size or a kinematic switch, ends in KitActor::Rebuild, which takes everything
 * out of the world and puts it back. Solid shapes go into the body's collision shape, while
 * triggers and the shapes of static actors get collision objects of their own. Several scene
 * counters must stay in step with this.
 */
#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <algorithm>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
constexpr float kPi = 3.14159265358979323846F;

// Gatekeeper for CreateShape: it logs the first problem found and returns false. The checks before
// the switch hold for every type, so even a sphere must come with finite half extents. The type's
// own needs follow.
bool IsUsableShapeDesc(const ShapeDesc& desc)
{
    if (!IsUsablePose(desc.localPose) || !IsFinite(desc.halfExtents) || !IsFinite(desc.radius) ||
        !IsFinite(desc.height))
    {
        VORTA_ERROR("Physics kit: a shape descriptor holds a value that is not finite.");
        return false;
    }
    // Groups are turned into bits with 1U << group, which is defined only for shifts of 0 to 31.
    if (desc.group < 0 || desc.group >= 32)
    {
        VORTA_ERROR("Physics kit: shape group %d is outside 0..31.", desc.group);
        return false;
    }
    if (desc.materialIndex < 0 || desc.materialIndex > 0xFFFF)
    {
        VORTA_ERROR("Physics kit: material index %d is out of range.", desc.materialIndex);
        return false;
    }
    switch (desc.type)
    {
    // Half extents of 0 pass, so a flat box is allowed. GetVolumeAndInertia finds no volume in it,
    // and it then adds nothing to a mass computed from shapes.
    case kShapeBox:
        if (desc.halfExtents.x < 0.0F || desc.halfExtents.y < 0.0F || desc.halfExtents.z < 0.0F)
        {
            VORTA_ERROR("Physics kit: a box needs half extents of 0 or more.");
            return false;
        }
        return true;
    case kShapeSphere:
        if (!(desc.radius > 0.0F))
        {
            VORTA_ERROR("Physics kit: a sphere needs a radius above 0.");
            return false;
        }
        return true;
    case kShapeCapsule:
        if (!(desc.radius > 0.0F) || desc.height < 0.0F)
        {
            VORTA_ERROR("Physics kit: a capsule needs a radius above 0 and a height of 0 or more.");
            return false;
        }
        return true;
    case kShapeConvex:
        if (desc.convexMesh == nullptr)
        {
            VORTA_ERROR("Physics kit: a convex shape needs a convex mesh.");
            return false;
        }
        return true;
    case kShapeTriangleMesh:
        if (desc.triangleMesh == nullptr)
        {
            VORTA_ERROR("Physics kit: a triangle-mesh shape needs a triangle mesh.");
            return false;
        }
        return true;
    case kShapeWheel:
        return IsUsableWheelDesc(desc.wheel, desc.radius);
    case kShapeHeightField:
        // The negated form !(x > 0) turns away 0 and negative scales alike. The material high bits
        // have the same 16-bit range as a material index.
        if (desc.heightField == nullptr || !IsFinite(desc.rowScale) || !IsFinite(desc.columnScale) ||
            !IsFinite(desc.heightScale) || !(desc.rowScale > 0.0F) || !(desc.columnScale > 0.0F) ||
            !(desc.heightScale > 0.0F) || desc.materialIndexHighBits < 0 || desc.materialIndexHighBits > 0xFFFF)
        {
            VORTA_ERROR("Physics kit: a height-field shape needs a height field, finite scales above 0 and material "
                        "high bits from 0 to 65535.");
            return false;
        }
        return true;
    default:
        VORTA_ERROR("Physics kit: shape type %d is not supported.", desc.type);
        return false;
    }
}

// Turns freeze bits into the factors Bullet multiplies motion by: a set bit gives 0, a clear one
// 1. With only the x bit set the result is (0, 1, 1), so motion along or about x stops and the
// rest is free.
btVector3 FactorsOf(uint32_t flags, uint32_t xBit, uint32_t yBit, uint32_t zBit)
{
    return btVector3((flags & xBit) ? 0.0F : 1.0F, (flags & yBit) ? 0.0F : 1.0F, (flags & zBit) ? 0.0F : 1.0F);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Shape

KitShape::KitShape(KitActor& actor, const ShapeDesc& desc, uint32_t id)
    : m_Actor(actor), m_ID(id), m_Type(desc.type), m_LocalPose(desc.localPose), m_Flags(desc.flags),
      m_Group(desc.group), m_Material(desc.materialIndex), m_UserData(desc.userData),
      m_HalfExtents(desc.halfExtents), m_Radius(desc.radius), m_Height(desc.height),
      m_CapsuleFlags(desc.type == kShapeCapsule ? desc.capsuleFlags : 0),
      m_ConvexMesh(static_cast<KitConvexMesh*>(desc.convexMesh)),
      m_TriangleMesh(static_cast<KitTriangleMesh*>(desc.triangleMesh)),
      m_HeightField(static_cast<KitHeightField*>(desc.heightField)),
      m_CCDSkeleton(static_cast<KitCCDSkeleton*>(desc.ccdSkeleton)), m_RowScale(desc.rowScale),
      m_ColumnScale(desc.columnScale), m_HeightScale(desc.heightScale),
      m_MaterialIndexHighBits(desc.materialIndexHighBits), m_HoleMaterial(desc.holeMaterial), m_Wheel(desc.wheel)
{
    Pose held = desc.localPose;
    // The rotation goes to the library's type and back, just as in SetLocalPose, so that setting
    // the same pose later compares equal component by component.
    held.rotation = FromBt(ToBt(desc.localPose.rotation));
    HoldLocalPose(held);
    m_Record.actor = &actor;
    // The record lists this shape alone. A body's record has the same layout but lists all its
    // solid shapes, so whoever reads a collision object's user pointer handles both in one way.
    m_Record.shapes.push_back(this);
}

KitShape::~KitShape() = default;

// The only place that writes the pose and its transform, which keeps the two from drifting apart.
// It does not touch the world: callers rebuild the actor when it is already in use.
void KitShape::HoldLocalPose(const Pose& held)
{
    m_LocalPose = held;
    m_LocalTransform = ToBt(held);
}

Actor& KitShape::GetActor() const
{
    return m_Actor;
}

// Called after a size has changed. Whether the shape was shared or private is kept. If no new
// shape can be built, the old one and its sharing flag are put back, and the actor is rebuilt
// either way.
void KitShape::RebuildCollisionShape()
{
    // The library's shapes keep the sizes they were made with: a new one, the old one kept until
    // the actor no longer uses it.
    std::shared_ptr<btCollisionShape> old = std::move(m_Collision);
    bool wasShared = m_SharesCollision;
    if (!BuildCollisionShape(m_SharesCollision))
    {
        m_Collision = std::move(old);
        m_SharesCollision = wasShared;
    }
    m_Actor.Rebuild();
}

// Gives this shape a collision shape of its own, marked with a user pointer to it, before it
// becomes a child of a compound. Once private it stays private, since RebuildCollisionShape passes
// the current flag on.
void KitShape::UsePrivateCollision()
{
    if (!m_SharesCollision)
        return;
    // Nothing but the caller uses the shared one now: it is about to put this shape together again.
    BuildCollisionShape(false);
}

namespace
{
// In these three makers key[0] holds the shape type and the sizes start at key[1], in the order in
// which BuildCollisionShape fills the key.
std::unique_ptr<btCollisionShape> MakeSharedBox(const KitScene::SharedShapeKey& key)
{
    return MakeBoxShape(btVector3(key[1], key[2], key[3]));
}
std::unique_ptr<btCollisionShape> MakeSharedSphere(const KitScene::SharedShapeKey& key)
{
    return std::make_unique<btSphereShape>(key[1]);
}
std::unique_ptr<btCollisionShape> MakeSharedCapsule(const KitScene::SharedShapeKey& key)
{
    return std::make_unique<btCapsuleShape>(key[1], key[2]);
}
} // namespace

// Makes m_Collision for the current sizes. Boxes, spheres and capsules are fully described by a
// few numbers and can come from the scene's shared set; the other types are made for this shape
// alone, whatever the argument says. Returns false for an unknown type and leaves m_Collision as
// it was.
bool KitShape::BuildCollisionShape(bool shared)
{
    KitScene& scene = m_Actor.m_Scene;
    using Key = KitScene::SharedShapeKey;
    // The type is part of the key because sizes alone are ambiguous: a sphere of radius 2 and a
    // capsule of radius 2 and height 0 both give the sizes 2, 0, 0.
    const float type = static_cast<float>(m_Type);
    std::unique_ptr<btCollisionShape> (*make)(const Key&) = nullptr;
    Key key{};
    switch (m_Type)
    {
    case kShapeBox:
        key = Key{type, m_HalfExtents.x, m_HalfExtents.y, m_HalfExtents.z};
        make = MakeSharedBox;
        break;
    case kShapeSphere:
        key = Key{type, m_Radius, 0.0F, 0.0F};
        make = MakeSharedSphere;
        break;
    case kShapeCapsule:
        key = Key{type, m_Radius, m_Height, 0.0F};
        make = MakeSharedCapsule;
        break;
    default:
        break;
    }
    if (make != nullptr)
    {
        m_SharesCollision = shared;
        if (shared)
        {
            // No user pointer is set on this path, because one collision shape can serve many
            // KitShapes. The KitShape is reached through the record on the collision object
            // instead.
            m_Collision = scene.SharedShape(key, make);
            return true;
        }
        m_Collision = make(key);
        m_Collision->setUserPointer(this);
        return true;
    }
    m_SharesCollision = false;
    switch (m_Type)
    {
    case kShapeConvex:
    {
        // The points and the margin belong together: Bullet adds the margin around the hull, so
        // using one without the other would change the size of the shape. The mesh must have at
        // least one point, since the first is read here.
        auto hull = std::make_unique<btConvexHullShape>(&m_ConvexMesh->m_ShrunkPoints[0].x(),
                                                         static_cast<int>(m_ConvexMesh->m_ShrunkPoints.size()),
                                                         sizeof(btVector3));
        hull->setMargin(m_ConvexMesh->m_Margin);
        m_Collision = std::move(hull);
        break;
    }
    case kShapeWheel:
        // Bounds only: a wheel meets the ground through its ray.
        m_Collision = std::make_unique<btSphereShape>(m_Radius);
        break;
    case kShapeTriangleMesh:
        if (SmoothsInnerEdges())
            m_TriangleMesh->PrepareEdgeInfo();
        // A wrapper with scale 1 around the mesh's tree. The user pointer set below lands on the
        // wrapper, so several shapes can use one mesh and still be told apart.
        m_Collision = std::make_unique<btScaledBvhTriangleMeshShape>(m_TriangleMesh->m_Bvh.get(), btVector3(1, 1, 1));
        break;
    case kShapeHeightField:
        // The scale is in the order x, y, z: rows run along x, heights along y and columns along
        // z.
        m_Collision = std::make_unique<KitHeightFieldShape>(
            *m_HeightField, btVector3(m_RowScale, m_HeightScale, m_ColumnScale), m_MaterialIndexHighBits,
            m_HoleMaterial);
        break;
    default:
        return false;
    }
    m_Collision->setUserPointer(this);
    return true;
}

// Gives the material at a contact. For a height field the index means something only once the
// narrow phase is down to a single triangle, which the wrapper's shape type shows. A negative
// answer from the field, or another type of shape, falls back to the shape's own material.
int KitShape::MaterialOfTriangle(const btCollisionObjectWrapper* wrapper, int triangle) const
{
    if (m_Type == kShapeHeightField && triangle >= 0 &&
        wrapper->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    {
        const int material = static_cast<const KitHeightFieldShape*>(m_Collision.get())->TriangleMaterial(
            static_cast<uint32_t>(triangle));
        if (material >= 0)
            return material;
    }
    return m_Material;
}

// Decides where Rebuild puts a shape: true means it is part of the body's collision shape, false
// that it gets its own object or, if it is not collidable, none at all.
bool KitShape::IsInBody() const
{
    return m_Actor.m_Body != nullptr && !IsTrigger() && IsCollidable();
}

btTransform KitShape::GetWorldTransform() const
{
    return m_Actor.ActorTransform() * LocalTransform();
}

// Only a convex mesh can have its centroid away from the shape's origin. The other types that have
// a volume here are symmetric about it.
btVector3 KitShape::GetLocalCentre() const
{
    return m_Type == kShapeConvex ? m_ConvexMesh->m_Centroid : btVector3(0, 0, 0);
}

Pose KitShape::GetGlobalPose() const
{
    return FromBt(GetWorldTransform());
}

// Moves the shape within its actor. A pose that is not finite is logged and leaves the old one in
// place; a new one costs a full rebuild of the actor.
void KitShape::SetLocalPose(const Pose& pose)
{
    if (!IsUsablePose(pose))
    {
        VORTA_ERROR("Physics kit: a shape's pose must be finite.");
        return;
    }
    Pose held = pose;
    held.rotation = FromBt(ToBt(pose.rotation));
    // Setting the pose the shape holds already (a collider on its body's own object, after every
    // move of that object) changes nothing: the actor is not rebuilt in the world for it.
    if (held.position == m_LocalPose.position && held.rotation.x == m_LocalPose.rotation.x &&
        held.rotation.y == m_LocalPose.rotation.y && held.rotation.z == m_LocalPose.rotation.z &&
        held.rotation.w == m_LocalPose.rotation.w)
        return;
    HoldLocalPose(held);
    m_Actor.Rebuild();
}

// A change of the trigger state moves the shape between the body and an object of its own, which
// only Rebuild can do. Other flags just need the existing pairs and the contact material looked at
// again.
void KitShape::SetFlags(uint32_t flags)
{
    bool wasTrigger = IsTrigger();
    m_Flags = flags;
    // Building the shape prepares the edge info only if smoothing was on at that time, so turning
    // it on later has to prepare it here.
    if (SmoothsInnerEdges())
        m_TriangleMesh->PrepareEdgeInfo();
    if (wasTrigger != IsTrigger())
    {
        m_Actor.Rebuild();
        return;
    }
    if (m_Object)
        m_Actor.m_Scene.RefreshPairs(m_Object.get());
    // Smoothing may have been turned on or off.
    if (const btCollisionObject* owner = GetOwnerObject())
        UpdatePlainContactMaterial(*const_cast<btCollisionObject*>(owner));
}

void KitShape::SetCCDSkeleton(CCDSkeleton* skeleton)
{
    m_CCDSkeleton = static_cast<KitCCDSkeleton*>(skeleton);
}

// Changes the shape's group and the filter bits derived from it, then has the pairs filtered
// again. Group 3, for example, becomes the bit value 8.
void KitShape::SetGroup(int group)
{
    if (group < 0 || group >= 32)
    {
        VORTA_ERROR("Physics kit: shape group %d is outside 0..31.", group);
        return;
    }
    m_Group = group;
    m_Record.groupBits = 1U << group;
    if (m_Object)
    {
        m_Actor.m_Scene.RefreshPairs(m_Object.get());
    }
    else if (m_Actor.m_Body)
    {
        // The body's bits are the union over its shapes and are rebuilt from scratch, since
        // another shape may still need the old bit. With shapes in groups 1 and 3 the union is 2 |
        // 8 = 10; moving the second to group 1 leaves 2.
        m_Actor.m_BodyRecord.groupBits = 0;
        for (KitShape* shape : m_Actor.m_BodyRecord.shapes)
            m_Actor.m_BodyRecord.groupBits |= 1U << shape->m_Group;
        m_Actor.m_Scene.RefreshPairs(m_Actor.m_Body.get());
    }
}

void KitShape::SetMaterial(int materialIndex)
{
    if (materialIndex < 0 || materialIndex > 0xFFFF)
    {
        VORTA_ERROR("Physics kit: material index %d is out of range.", materialIndex);
        return;
    }
    m_Material = materialIndex;
    if (const btCollisionObject* owner = GetOwnerObject())
        UpdatePlainContactMaterial(*const_cast<btCollisionObject*>(owner));
}

// World-aligned bounds from the library. CreateShape keeps a shape only once its collision shape
// was built, so m_Collision is set here.
void KitShape::GetWorldBounds(Vector3f& outMinimum, Vector3f& outMaximum) const
{
    btVector3 minimum;
    btVector3 maximum;
    m_Collision->getAabb(GetWorldTransform(), minimum, maximum);
    outMinimum = FromBt(minimum);
    outMaximum = FromBt(maximum);
}

// Does nothing, without a message, for shapes other than boxes. Values that are negative or not
// finite are logged and the old size stays.
void KitShape::SetDimensions(const Vector3f& halfExtents)
{
    if (m_Type != kShapeBox)
        return;
    if (!IsFinite(halfExtents) || halfExtents.x < 0.0F || halfExtents.y < 0.0F || halfExtents.z < 0.0F)
    {
        VORTA_ERROR("Physics kit: a box needs finite half extents of 0 or more.");
        return;
    }
    m_HalfExtents = halfExtents;
    RebuildCollisionShape();
}

void KitShape::SetRadius(float radius)
{
    if (m_Type != kShapeSphere && m_Type != kShapeCapsule && m_Type != kShapeWheel)
        return;
    if (!IsFinite(radius) || !(radius > 0.0F))
    {
        VORTA_ERROR("Physics kit: a radius must be finite and above 0.");
        return;
    }
    m_Radius = radius;
    // A wheel meets nothing with a shape: its radius only lengthens its ground ray.
    if (m_Type != kShapeWheel)
        RebuildCollisionShape();
}

void KitShape::SetHeight(float height)
{
    if (m_Type != kShapeCapsule)
        return;
    if (!IsFinite(height) || height < 0.0F)
    {
        VORTA_ERROR("Physics kit: a capsule's height must be finite and 0 or more.");
        return;
    }
    m_Height = height;
    RebuildCollisionShape();
}

// Gives the volume and the principal inertia per unit of mass about the shape's own centre, so
// that the caller can scale it by any mass. Returns false for types without a volume here (meshes,
// height fields, wheels) and for a volume of 0, as a flat box has.
bool KitShape::GetVolumeAndInertia(float& outVolume, btVector3& outInertia) const
{
    switch (m_Type)
    {
    case kShapeBox:
    {
        // Half extents of 1, 2 and 3 give a volume of 48 and, per unit mass, (13, 10, 5) / 3, so
        // about 4.33, 3.33 and 1.67.
        btVector3 e = ToBt(m_HalfExtents);
        outVolume = 8.0F * e.x() * e.y() * e.z();
        // Per unit mass.
        outInertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                               e.x() * e.x() + e.y() * e.y()) /
                     3.0F;
        break;
    }
    case kShapeSphere:
        outVolume = 4.0F / 3.0F * kPi * m_Radius * m_Radius * m_Radius;
        outInertia = btVector3(1, 1, 1) * (0.4F * m_Radius * m_Radius);
        break;
    case kShapeConvex:
        outVolume = m_ConvexMesh->m_Volume;
        outInertia = m_ConvexMesh->m_UnitInertia;
        break;
    case kShapeCapsule:
    {
        float r = m_Radius;
        float h = m_Height;
        float cylinder = kPi * r * r * h;
        float spheres = 4.0F / 3.0F * kPi * r * r * r;
        outVolume = cylinder + spheres;
        if (outVolume <= 0.0F)
            return false;
        // Shares of the mass in the cylinder and in the two end hemispheres. A radius of 1 and a
        // height of 2 give volumes of 6.28 and 4.19, so shares of 0.6 and 0.4, then about 0.46
        // along the axis and 1.21 across it.
        float mc = cylinder / outVolume;
        float ms = spheres / outVolume;
        // About the long (y) axis, and across it (the end hemispheres shifted out by h / 2).
        float along = mc * 0.5F * r * r + ms * 0.4F * r * r;
        float across = mc * (r * r / 4.0F + h * h / 12.0F) + ms * (0.4F * r * r + h * h / 4.0F + 3.0F * h * r / 8.0F);
        outInertia = btVector3(across, along, across);
        break;
    }
    default:
        return false;
    }
    return outVolume > 0.0F;
}

// ---------------------------------------------------------------------------------------------
// Actor

KitActor::KitActor(KitScene& scene, const ActorDesc& desc, uint32_t id)
    : m_Scene(scene), m_ID(id), m_UserData(desc.userData), m_Group(desc.group), m_Flags(desc.flags),
      m_StaticPose(ToBt(desc.globalPose))
{
    // Sets the frame and its inverse from the default pose, so both are filled in for a static
    // actor too, which returns just below.
    KeepMassLocalPose(m_MassLocalPose);
    if (desc.body == nullptr)
        return;
    const BodyDesc& body = *desc.body;
    m_Mass = body.mass;
    Pose massPose = body.massLocalPose;
    massPose.rotation = FromBt(ToBt(body.massLocalPose.rotation));
    // Has to come before the construction info: the body's start transform is the actor's pose
    // times m_MassFrame.
    KeepMassLocalPose(massPose);
    m_Inertia = body.massSpaceInertia;
    m_BodyFlags = body.flags & (kBodyDisableGravity | kBodyFrozen | kBodyKinematic);
    m_LinearDamping = body.linearDamping;
    m_AngularDamping = body.angularDamping;
    m_MaxAngularVelocity = body.maxAngularVelocity;
    m_SleepLinearVelocity = body.sleepLinearVelocity;
    m_SleepAngularVelocity = body.sleepAngularVelocity;
    m_SolverIterations = std::min(body.solverIterationCount, 255);
    m_CCDMotionThreshold = body.ccdMotionThreshold;
    // The body starts with the scene's empty shape and outside the world. Its shapes and its place
    // in the world come with Rebuild.
    btRigidBody::btRigidBodyConstructionInfo info(m_Mass, nullptr, &scene.m_EmptyShape, ToBt(m_Inertia));
    info.m_startWorldTransform = ToBt(desc.globalPose) * m_MassFrame;
    // Our own friction and restitution come from the materials per contact point.
    info.m_friction = 0.5F;
    info.m_restitution = 0.0F;
    m_Body = CreatePooled(scene.m_BodyPool, info);
    // The library object leads to the record, and the record to the actor, the shapes and the
    // group bits.
    m_Body->setUserPointer(&m_BodyRecord);
    m_Body->setLinearVelocity(ToBt(body.linearVelocity));
    m_Body->setAngularVelocity(ToBt(body.angularVelocity));
    m_BodyRecord.actor = this;
    // The mass, gravity and freeze factors come from the members filled above, so these must be
    // set by now.
    ApplyBodyFlags();
    SetLinearDamping(m_LinearDamping);
    SetAngularDamping(m_AngularDamping);
    ApplySleepThresholds();
}

// The world holds plain pointers to the collision objects and the body, so each leaves it before
// the members that own it are destroyed. The scene's counters go down by exactly what this actor
// had added to them.
KitActor::~KitActor()
{
    for (auto& shape : m_Shapes)
    {
        m_Scene.OnShapeReleased(*shape);
        if (shape->m_Object)
        {
            if (shape->m_Record.trigger)
                --m_Scene.m_TriggerObjects;
            m_Scene.m_World->removeCollisionObject(shape->m_Object.get());
        }
    }
    if (m_Body && m_BodyInWorld)
        m_Scene.m_World->removeRigidBody(m_Body.get());
    if (m_Body && m_HasShapeObjects)
        --m_Scene.m_BodiesWithShapeObjects;
    if (m_Compound)
        --m_Scene.m_CompoundBodies;
}

Scene& KitActor::GetScene() const
{
    return m_Scene;
}

// Actor frame to body frame; ActorTransform is the reverse. With the centre of mass at local x =
// 1, an actor at x = 10 has its body at x = 11, and 11 - 1 gives the actor's 10 again.
btTransform KitActor::BodyTransformFor(const btTransform& actorTransform) const
{
    return actorTransform * m_MassFrame;
}

void KitActor::KeepMassLocalPose(const Pose& pose)
{
    // Shape objects are placed through the inverse mass frame. When that changes they may need
    // placing again although the body's transform is the same, so the shortcut in SyncShapeObjects
    // is switched off.
    m_ShapeObjectsSynced = false;
    m_MassLocalPose = pose;
    m_MassFrame = ToBt(pose);
    m_MassFrameInverse = m_MassFrame.inverse();
}

btTransform KitActor::ActorTransform() const
{
    if (!m_Body)
        return m_StaticPose;
    return m_Body->getWorldTransform() * m_MassFrameInverse;
}

// Puts the actor together in the world from its current shapes, flags and frame. The first half
// undoes all that an earlier call added, counters included, and the second half adds it anew, so
// it can be called repeatedly. The collision shapes must exist by now.
void KitActor::Rebuild()
{
    btDiscreteDynamicsWorld& world = *m_Scene.m_World;
    // Comes before the removals, because taking an object out of the world drops its pairs and the
    // neighbours could no longer be found through them.
    if (m_BodyInWorld || m_HasShapeObjects)
        m_Scene.WakeSleepingPairsOf(*this);
    if (m_Body && m_BodyInWorld)
    {
        // The body leaves the world before its collision shape is exchanged, since the broad phase
        // and the pairs rely on the old one.
        world.removeRigidBody(m_Body.get());
        m_BodyInWorld = false;
    }
    for (auto& shape : m_Shapes)
    {
        if (shape->m_Object)
        {
            if (shape->m_Record.trigger)
                --m_Scene.m_TriggerObjects;
            world.removeCollisionObject(shape->m_Object.get());
            shape->m_Object.reset();
        }
    }
    m_ShapeObjectsSynced = false;
    m_BodyRecord.shapes.clear();
    m_BodyRecord.groupBits = 0;
    if (m_Compound)
        --m_Scene.m_CompoundBodies;
    m_Compound.reset();

    // Shapes of their own: every shape of a static actor, and the triggers of a body (the
    // library has no per-child trigger), which follow the body.
    btTransform actorTransform = ActorTransform();
    m_HasWheels = false;
    if (m_Body && m_HasShapeObjects)
        --m_Scene.m_BodiesWithShapeObjects;
    m_HasShapeObjects = false;
    for (auto& shape : m_Shapes)
    {
        shape->m_Record.trigger = shape->IsTrigger();
        shape->m_Record.groupBits = 1U << shape->m_Group;
        // A shape that is not collidable gets no object and is no part of the body. It is only
        // noted through m_HasWheels.
        if (!shape->IsCollidable())
        {
            m_HasWheels = true;
            continue;
        }
        if (shape->IsInBody())
        {
            m_BodyRecord.shapes.push_back(shape.get());
            m_BodyRecord.groupBits |= 1U << shape->m_Group;
            continue;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape->m_Collision.get());
        object->setWorldTransform(actorTransform * shape->LocalTransform());
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        // An object that belongs to a body is moved by SyncShapeObjects and not by the solver, so
        // it is kinematic; without a body it is static.
        if (!m_Body)
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        else
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (shape->IsTrigger())
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setUserPointer(&shape->m_Record);
        UpdatePlainContactMaterial(*object);
        // Triggers are looked at every step, whatever sleeps; static solids wait for a body.
        object->setActivationState(shape->IsTrigger() || m_Body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (m_Body)
            world.addCollisionObject(object.get(), kMovingObjectGroup | kOwnObjectsGroup, kMovingObjectMask);
        else
            world.addCollisionObject(object.get(), kStaticObjectGroup, kStaticObjectMask);
        // Moving the pointer leaves the object at its address, so the one the world was given just
        // above stays valid.
        shape->m_Object = std::move(object);
        m_HasShapeObjects = true;
        if (shape->m_Record.trigger)
            ++m_Scene.m_TriggerObjects;
    }
    if (!m_Body)
        return;
    if (m_HasShapeObjects)
        ++m_Scene.m_BodiesWithShapeObjects;

    // A body's solid shapes sit in one library shape in the centre-of-mass frame: the shape
    // itself when it is alone there, else a compound.
    const btTransform toMassFrame = m_MassFrameInverse;
    btCollisionShape* bodyShape = &m_Scene.m_EmptyShape;
    if (m_BodyRecord.shapes.size() == 1)
    {
        KitShape* only = m_BodyRecord.shapes[0];
        btTransform child = toMassFrame * only->LocalTransform();
        // The library body has its origin at the centre of mass, so a lone shape can be used
        // directly only if it sits there unrotated: less than 1e-6 away and with |w| almost 1. The
        // inner fabs is there because q and -q are the same rotation.
        bool identity = child.getOrigin().length2() < 1e-12F &&
                        std::fabs(std::fabs(child.getRotation().w()) - 1.0F) < 1e-7F;
        if (identity)
            bodyShape = only->m_Collision.get();
    }
    if (bodyShape == &m_Scene.m_EmptyShape && !m_BodyRecord.shapes.empty())
    {
        // The argument turns on the compound's own bounding tree: 5 shapes or more get one, up to
        // 4 are just tested in turn.
        m_Compound = std::make_unique<btCompoundShape>(m_BodyRecord.shapes.size() > 4);
        for (KitShape* shape : m_BodyRecord.shapes)
        {
            // Comes before addChildShape, because the compound keeps the plain pointer it is given
            // and this call may replace m_Collision.
            shape->UsePrivateCollision();
            m_Compound->addChildShape(toMassFrame * shape->LocalTransform(), shape->m_Collision.get());
        }
        bodyShape = m_Compound.get();
        ++m_Scene.m_CompoundBodies;
    }
    m_Body->setCollisionShape(bodyShape);
    UpdatePlainContactMaterial(*m_Body);
    // Read before the body is added, since adding it can change the activation state. It is put
    // back at the end, so a sleeping body stays asleep through a rebuild.
    int activation = m_Body->getActivationState();
    // With group and mask 0 a body without solid shapes meets nothing, yet it is still in the
    // world and gets moved.
    if (bodyShape == &m_Scene.m_EmptyShape)
        world.addRigidBody(m_Body.get(), 0, 0);
    else
        world.addRigidBody(m_Body.get(), kMovingObjectGroup | (m_HasShapeObjects ? kOwnObjectsGroup : 0),
                           kMovingObjectMask);
    m_BodyInWorld = true;
    // Needed again after the adding, which gives a body the world's gravity unless a flag forbids
    // it.
    ApplyBodyFlags();
    if (IsKinematic())
        m_Body->setActivationState(DISABLE_DEACTIVATION);
    else if (activation != DISABLE_DEACTIVATION)
        m_Body->forceActivationState(activation);
}

// Keeps a kinematic body awake while it moves and lets it sleep once it stands still. It must be
// called on an actor with a body. A move shows in m_KinematicMoved or in a pose that differs from
// the interpolation pose.
void KitActor::UpdateKinematicActivity()
{
    const bool moved =
        m_KinematicMoved || !(m_Body->getWorldTransform() == m_Body->getInterpolationWorldTransform());
    m_KinematicMoved = false;
    if (moved)
    {
        // Uses forceActivationState because setActivationState does not replace
        // DISABLE_DEACTIVATION once it is set; the same holds for the sleep below.
        if (m_Body->getActivationState() != DISABLE_DEACTIVATION)
            m_Body->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    if (m_Body->getActivationState() == ISLAND_SLEEPING)
        return;
    // The library keeps the velocity of the last move of a sleeping kinematic body, which the
    // contacts of bodies still awake on it would feel.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

// Carries the separate objects of a body, such as its triggers, along to the body's current pose.
// The last pose is remembered and compared exactly, so a body at rest costs one comparison.
void KitActor::SyncShapeObjects()
{
    if (!m_Body || !m_HasShapeObjects)
        return;
    // Called before and after every step and after every move, mostly with the body where it was.
    if (m_ShapeObjectsSynced && m_Body->getWorldTransform() == m_SyncedBodyTransform)
        return;
    m_SyncedBodyTransform = m_Body->getWorldTransform();
    m_ShapeObjectsSynced = true;
    btTransform actorTransform = ActorTransform();
    for (auto& shape : m_Shapes)
    {
        if (shape->m_Object)
            shape->m_Object->setWorldTransform(actorTransform * shape->LocalTransform());
    }
}

// Checks the descriptor, builds the shape and adds it to the actor. Returns null after any
// failure, with the actor unchanged. The actor owns the result, and the pointer is good until
// ReleaseShape or the end of the actor.
Shape* KitActor::CreateShape(const ShapeDesc& desc)
{
    if (!IsUsableShapeDesc(desc))
        return nullptr;
    if ((desc.type == kShapeTriangleMesh || desc.type == kShapeHeightField) && IsSimulatedBody())
    {
        VORTA_ERROR("Physics kit: triangle meshes and height fields go on static actors and kinematic bodies only.");
        return nullptr;
    }
    if (desc.type == kShapeWheel && !m_Body)
    {
        VORTA_ERROR("Physics kit: a wheel needs a body.");
        return nullptr;
    }
    Pooled<KitShape> shape = CreatePooled(m_Scene.m_ShapePool, *this, desc, m_Scene.NewShapeID());
    // On failure the pooled handle goes out of scope here, before the actor has taken the shape
    // in.
    if (!shape->BuildCollisionShape())
        return nullptr;
    KitShape* result = shape.get();
    m_Shapes.push_back(std::move(shape));
    // An actor being created is put together once its shapes are all there.
    if (std::find(m_Scene.m_Actors.begin(), m_Scene.m_Actors.end(), this) != m_Scene.m_Actors.end())
        Rebuild();
    return result;
}

// Takes one shape out of the actor and destroys it. A shape of another actor is logged and left
// alone.
void KitActor::ReleaseShape(Shape& shape)
{
    auto found = std::find_if(m_Shapes.begin(), m_Shapes.end(),
                              [&](const Pooled<KitShape>& owned) { return owned.get() == &shape; });
    if (found == m_Shapes.end())
    {
        VORTA_ERROR("Physics kit: the shape to release is not this actor's.");
        return;
    }
    m_Scene.OnShapeReleased(**found);
    // Rebuild walks m_Shapes only and would miss a shape already erased, so its object has to
    // leave the world here, and the trigger count with it.
    if ((*found)->m_Object)
    {
        if ((*found)->m_Record.trigger)
            --m_Scene.m_TriggerObjects;
        m_Scene.m_World->removeCollisionObject((*found)->m_Object.get());
    }
    (*found)->m_Object.reset();
    // Keeps the shape alive until the function returns. The body or its compound still points to
    // the shape's collision shape until Rebuild has replaced it.
    Pooled<KitShape> released = std::move(*found);
    m_Shapes.erase(found);
    Rebuild();
}

Shape* KitActor::GetShape(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Shapes.size()))
        return nullptr;
    return m_Shapes[index].get();
}

void KitActor::SetGroup(int group)
{
    if (group < 0 || group >= 32)
    {
        VORTA_ERROR("Physics kit: actor group %d is outside 0..31.", group);
        return;
    }
    m_Group = group;
}

// The actor's flags have a part in which pairs are kept, so the body and each separate shape
// object have their pairs looked at again.
void KitActor::SetFlags(uint32_t actorFlags)
{
    m_Flags = actorFlags;
    if (m_Body)
        m_Scene.RefreshPairs(m_Body.get());
    for (auto& shape : m_Shapes)
    {
        if (shape->m_Object)
            m_Scene.RefreshPairs(shape->m_Object.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Poses

bool KitActor::SetGlobalPose(const Pose& pose)
{
    // Places the actor at once, without a path between the poses. Returns false only for a pose
    // that is not finite, and the actor then stays where it was.
    if (!IsUsablePose(pose))
    {
        VORTA_ERROR("Physics kit: an actor's pose must be finite.");
        return false;
    }
    btTransform actorTransform = ToBt(pose);
    if (!m_Body)
    {
        m_StaticPose = actorTransform;
        for (auto& shape : m_Shapes)
        {
            if (shape->m_Object)
            {
                shape->m_Object->setWorldTransform(actorTransform * shape->LocalTransform());
                // The scene is told about each moved static object, so that its bounds match the
                // new place.
                m_Scene.UpdateMovedStaticBounds(*shape->m_Object);
            }
        }
        return true;
    }
    btTransform bodyTransform = BodyTransformFor(actorTransform);
    m_Body->setWorldTransform(bodyTransform);
    // A teleport: no motion between the poses.
    m_Body->setInterpolationWorldTransform(bodyTransform);
    // Both transforms are equal now, so UpdateKinematicActivity could not see the jump from them;
    // the flag tells it.
    m_KinematicMoved = IsKinematic();
    SyncShapeObjects();
    return true;
}

void KitActor::SetGlobalPosition(const Vector3f& position)
{
    Pose pose = GetGlobalPose();
    pose.position = position;
    SetGlobalPose(pose);
}

void KitActor::SetGlobalOrientation(const Quaternionf& rotation)
{
    Pose pose = GetGlobalPose();
    pose.rotation = rotation;
    SetGlobalPose(pose);
}

Pose KitActor::GetGlobalPose() const
{
    return FromBt(ActorTransform());
}

// Sets the target of a kinematic body for the next step. Unlike SetGlobalPose it leaves the
// interpolation transform alone, and the difference becomes the velocity: 0.1 units in a step of
// 0.02 seconds is a speed of 5.
void KitActor::MoveGlobalPose(const Pose& pose)
{
    if (!IsUsablePose(pose))
    {
        VORTA_ERROR("Physics kit: an actor's pose must be finite.");
        return;
    }
    if (!IsKinematic())
    {
        VORTA_ERROR("Physics kit: only kinematic bodies are moved to a pose.");
        return;
    }
    // The library derives the kinematic velocity from the last pose to this one during the step.
    m_Body->setWorldTransform(BodyTransformFor(ToBt(pose)));
    m_KinematicMoved = true;
}

void KitActor::MoveGlobalPosition(const Vector3f& position)
{
    // For a body that is not kinematic nothing moves: the call is passed on only so that the error
    // is logged in one place.
    if (!IsKinematic())
        return MoveGlobalPose(Pose());
    // The current pose already holds an earlier move, so moving the position and then the
    // orientation before one step adds up to a single combined move.
    Pose pose = GetGlobalPose();
    pose.position = position;
    MoveGlobalPose(pose);
}

void KitActor::MoveGlobalOrientation(const Quaternionf& rotation)
{
    if (!IsKinematic())
        return MoveGlobalPose(Pose());
    Pose pose = GetGlobalPose();
    pose.rotation = rotation;
    MoveGlobalPose(pose);
}

// ---------------------------------------------------------------------------------------------
// Body

void KitActor::ApplyBodyFlags()
{
    // Brings the library body in line with m_BodyFlags: its kind, mass, gravity and frozen axes.
    // It may be called any number of times and does nothing without a body.
    if (!m_Body)
        return;
    int flags = m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Both bits are cleared first, so that a body which is no longer kinematic becomes a simulated
    // one again.
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (IsKinematic())
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    ApplyMassProperties();
    // Mass properties of 0 mark an object static in the library; a kinematic body is not.
    m_Body->setCollisionFlags(flags);
    // Comes after the mass, because setGravity takes an acceleration and stores a force worked out
    // from the mass set at that moment.
    if ((m_BodyFlags & kBodyDisableGravity) != 0 || IsKinematic())
    {
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBt(m_Scene.m_Gravity));
    }
    m_Body->setLinearFactor(FactorsOf(m_BodyFlags, kBodyFrozenPositionX, kBodyFrozenPositionY, kBodyFrozenPositionZ));
    m_Body->setAngularFactor(FactorsOf(m_BodyFlags, kBodyFrozenRotationX, kBodyFrozenRotationY, kBodyFrozenRotationZ));
}

// A kinematic body gets mass 0 in the library only. m_Mass and m_Inertia keep their values, so
// they are in force again when the body is simulated once more.
void KitActor::ApplyMassProperties()
{
    if (IsKinematic())
    {
        // The world inverse inertia too: kept from the body's mass, contacts would turn it.
        m_Body->setMassProps(0.0F, btVector3(0, 0, 0));
        m_Body->updateInertiaTensor();
        return;
    }
    m_Body->setMassProps(m_Mass, ToBt(m_Inertia));
    m_Body->updateInertiaTensor();
}

// Bits other than gravity, freeze and kinematic are dropped. A switch of the kinematic bit needs a
// full rebuild; anything else is applied to the body in place.
void KitActor::SetBodyFlags(uint32_t bodyFlags)
{
    if (!m_Body)
        return;
    bodyFlags &= kBodyDisableGravity | kBodyFrozen | kBodyKinematic;
    // XOR leaves the bits that differ, so this is true when exactly one of the two values has the
    // kinematic bit. It has to be worked out before m_BodyFlags is overwritten.
    bool kinematicChanged = ((bodyFlags ^ m_BodyFlags) & kBodyKinematic) != 0;
    m_BodyFlags = bodyFlags;
    if (kinematicChanged)
    {
        if (IsKinematic())
        {
            m_Body->setLinearVelocity(btVector3(0, 0, 0));
            m_Body->setAngularVelocity(btVector3(0, 0, 0));
            // With both transforms equal the first step as a kinematic body finds no distance
            // covered, and so derives no velocity from earlier motion.
            m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        }
        else
        {
            // A kinematic body may be marked as never sleeping or be asleep. It starts simulated
            // life awake, with its whole time until sleep ahead of it.
            m_Body->forceActivationState(ACTIVE_TAG);
            m_Body->setDeactivationTime(0.0F);
        }
        // The library files kinematic and simulated bodies apart when they enter the world.
        Rebuild();
        m_Scene.RefreshPairs(m_Body.get());
        return;
    }
    ApplyBodyFlags();
}

// Shared check of the velocity setters. A static actor is refused without a message, a value that
// is not finite with one, in which the second argument names the value.
bool KitActor::AcceptsVelocity(const Vector3f& velocity, const char* what) const
{
    if (!m_Body)
        return false;
    if (!IsFinite(velocity))
    {
        VORTA_ERROR("Physics kit: %s must be finite.", what);
        return false;
    }
    return true;
}

void KitActor::SetLinearVelocity(const Vector3f& velocity)
{
    if (AcceptsVelocity(velocity, "a velocity"))
        m_Body->setLinearVelocity(ToBt(velocity));
}

Vector3f KitActor::GetLinearVelocity() const
{
    return m_Body ? FromBt(m_Body->getLinearVelocity()) : Vector3f();
}

void KitActor::SetAngularVelocity(const Vector3f& velocity)
{
    if (AcceptsVelocity(velocity, "an angular velocity"))
        m_Body->setAngularVelocity(ToBt(velocity));
}

Vector3f KitActor::GetAngularVelocity() const
{
    return m_Body ? FromBt(m_Body->getAngularVelocity()) : Vector3f();
}

// Linear velocity plus the spin crossed with the arm from the centre of mass. A spin of 2 about y
// and a point 3 along x add -6 along z. Without a body, or for a point that is not finite, the
// result is zero.
Vector3f KitActor::GetPointVelocity(const Vector3f& worldPoint) const
{
    if (!m_Body || !IsFinite(worldPoint))
        return Vector3f();
    return FromBt(m_Body->getVelocityInLocalPoint(ToBt(worldPoint) - m_Body->getCenterOfMassPosition()));
}

// At the centre of mass the arm is zero, so the force turns nothing. Without a body the dummy
// position is never used, as AddForceAtPosition returns first.
void KitActor::AddForce(const Vector3f& force, int mode, bool wakeUp)
{
    AddForceAtPosition(force, FromBt(m_Body ? m_Body->getCenterOfMassPosition() : btVector3(0, 0, 0)), mode, wakeUp);
}

// The force is given along the actor's axes, not those of the mass frame. Input that cannot be
// used goes on unrotated, so that the checks and the message stay in AddForceAtPosition.
void KitActor::AddLocalForce(const Vector3f& force, int mode, bool wakeUp)
{
    if (!m_Body || !IsFinite(force))
        return AddForce(force, mode, wakeUp);
    AddForce(FromBt(ActorTransform().getBasis() * ToBt(force)), mode, wakeUp);
}

// Applies a push at a world point, which also turns the body when the point is off the centre of
// mass. Static and kinematic actors ignore it, and an unknown mode returns before the body is
// woken.
void KitActor::AddForceAtPosition(const Vector3f& force, const Vector3f& worldPosition, int mode, bool wakeUp)
{
    if (!m_Body || IsKinematic())
        return;
    if (!IsFinite(force) || !IsFinite(worldPosition))
    {
        VORTA_ERROR("Physics kit: a force and its position must be finite.");
        return;
    }
    btVector3 f = ToBt(force);
    btVector3 offset = ToBt(worldPosition) - m_Body->getCenterOfMassPosition();
    // Forces add up in the library and act over the step, while impulses change the velocity at
    // once. The two modes without mass multiply it in first: an acceleration of 3 on a mass of 2
    // becomes a force of 6, which the library divides by 2 again.
    switch (mode)
    {
    case kForce:
        m_Body->applyForce(f, offset);
        break;
    case kAcceleration:
        m_Body->applyForce(f * m_Mass, offset);
        break;
    case kImpulse:
        m_Body->applyImpulse(f, offset);
        break;
    case kVelocityChange:
        m_Body->applyImpulse(f * m_Mass, offset);
        break;
    default:
        VORTA_ERROR("Physics kit: there is no force mode %d.", mode);
        return;
    }
    if (wakeUp)
        WakeUp(kDefaultWakeCounter);
}

void KitActor::AddTorque(const Vector3f& torque, int mode, bool wakeUp)
{
    if (!m_Body || IsKinematic())
        return;
    if (!IsFinite(torque))
    {
        VORTA_ERROR("Physics kit: a torque must be finite.");
        return;
    }
    btVector3 t = ToBt(torque);
    // The world inertia turns an angular acceleration or velocity change into torque or impulse.
    btMatrix3x3 basis = m_Body->getWorldTransform().getBasis();
    // R * diag(I) * R transposed: the inertia about the principal axes, turned into world axes.
    // With no rotation and an inertia of (1, 2, 4), an angular acceleration of (0, 3, 0) needs a
    // torque of (0, 6, 0).
    btMatrix3x3 inertia = basis.scaled(ToBt(m_Inertia)) * basis.transpose();
    switch (mode)
    {
    case kForce:
        m_Body->applyTorque(t);
        break;
    case kAcceleration:
        m_Body->applyTorque(inertia * t);
        break;
    case kImpulse:
        m_Body->applyTorqueImpulse(t);
        break;
    case kVelocityChange:
        m_Body->applyTorqueImpulse(inertia * t);
        break;
    default:
        VORTA_ERROR("Physics kit: there is no force mode %d.", mode);
        return;
    }
    if (wakeUp)
        WakeUp(kDefaultWakeCounter);
}

void KitActor::AddLocalTorque(const Vector3f& torque, int mode, bool wakeUp)
{
    if (!m_Body || !IsFinite(torque))
        return AddTorque(torque, mode, wakeUp);
    AddTorque(FromBt(ActorTransform().getBasis() * ToBt(torque)), mode, wakeUp);
}

// Only the mass changes; the inertia stays until it is set or computed from the shapes. A
// kinematic body just remembers the value.
void KitActor::SetMass(float mass)
{
    if (!m_Body)
        return;
    if (!IsFinite(mass) || !(mass > 0.0F))
    {
        VORTA_ERROR("Physics kit: a mass must be finite and above 0.");
        return;
    }
    m_Mass = mass;
    ApplyMassProperties();
}

// Moves the centre-of-mass frame within the actor. Since the body's frame is that very frame,
// everything expressed in it has to be made again: the body's transform, its collision shape and
// its joints.
void KitActor::SetMassLocalPose(const Pose& pose)
{
    if (!m_Body)
        return;
    if (!IsUsablePose(pose))
    {
        VORTA_ERROR("Physics kit: a centre-of-mass pose must be finite.");
        return;
    }
    Pose massPose = pose;
    massPose.rotation = FromBt(ToBt(pose.rotation));
    // The same frame again changes nothing, and puts nothing together again.
    if (massPose.position == m_MassLocalPose.position && massPose.rotation == m_MassLocalPose.rotation)
        return;
    // The actor stays where it is; the body frame moves under it.
    btTransform actorTransform = ActorTransform();
    // The actor's transform has to be read before this line. With the body at 11 and the centre
    // moving from 1 to 2, the actor stays at 10 and the body goes to 12; read afterwards, the
    // actor would seem to be at 9.
    KeepMassLocalPose(massPose);
    btTransform bodyTransform = BodyTransformFor(actorTransform);
    m_Body->setWorldTransform(bodyTransform);
    m_Body->setInterpolationWorldTransform(bodyTransform);
    Rebuild();
    m_Body->updateInertiaTensor();
    // The library holds a joint's frames relative to the body's centre of mass, which has just
    // moved.
    m_Scene.RebuildJointsOf(*this);
}

Pose KitActor::GetMassGlobalPose() const
{
    return m_Body ? FromBt(m_Body->getWorldTransform()) : Pose();
}

void KitActor::SetMassSpaceInertia(const Vector3f& inertia)
{
    if (!m_Body)
        return;
    // An inertia of 0 is allowed: the library then takes an inverse of 0 for that axis, and
    // torques do not turn the body about it.
    if (!IsFinite(inertia) || inertia.x < 0.0F || inertia.y < 0.0F || inertia.z < 0.0F)
    {
        VORTA_ERROR("Physics kit: an inertia must be finite and 0 or more.");
        return;
    }
    m_Inertia = inertia;
    ApplyMassProperties();
}

// Works out mass, centre of mass and inertia from the solid shapes, either from a density or
// spread over a given total mass. Triggers and shapes without a volume do not count, and
// overlapping volumes count once per shape. On false the body is as before.
bool KitActor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_Body)
        return false;
    if (!IsFinite(density) || !IsFinite(totalMass) || density < 0.0F || totalMass < 0.0F ||
        (density <= 0.0F && totalMass <= 0.0F))
    {
        VORTA_ERROR("Physics kit: a mass update needs a finite density or total mass above 0.");
        return false;
    }
    std::vector<KitShape*> solids;
    std::vector<float> volumes;
    float totalVolume = 0.0F;
    for (auto& shape : m_Shapes)
    {
        float volume = 0.0F;
        btVector3 inertia;
        if (shape->IsTrigger() || !shape->GetVolumeAndInertia(volume, inertia))
            continue;
        solids.push_back(shape.get());
        volumes.push_back(volume);
        totalVolume += volume;
    }
    if (solids.empty() || !(totalVolume > 0.0F))
        return false;
    // Mass per unit of volume; a total mass above 0 wins over the density. Volumes of 2 and 6 with
    // a total of 4 give 0.5, and so masses of 1 and 3.
    float scale = totalMass > 0.0F ? totalMass / totalVolume : density;

    // Centre of mass, then the inertia tensor about it in the actor's frame, then its axes.
    std::vector<btVector3> centres;
    for (KitShape* solid : solids)
        centres.push_back(ToBt(solid->m_LocalPose) * solid->GetLocalCentre());
    btVector3 centre(0, 0, 0);
    // Weighting by volume is enough, as the shapes share one density. Volumes of 2 and 6 at x = 0
    // and x = 4 put the centre at 24 / 8 = 3.
    for (size_t i = 0; i < solids.size(); ++i)
        centre += centres[i] * volumes[i];
    centre /= totalVolume;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < solids.size(); ++i)
    {
        float mass = volumes[i] * scale;
        float volume = 0.0F;
        btVector3 unitInertia;
        solids[i]->GetVolumeAndInertia(volume, unitInertia);
        btMatrix3x3 rotation(ToBt(solids[i]->m_LocalPose.rotation));
        // The shape's inertia, scaled by its mass and turned from the shape's axes into the
        // actor's.
        btMatrix3x3 local = rotation.scaled(unitInertia * mass) * rotation.transpose();
        btVector3 d = centres[i] - centre;
        // Parallel-axis term, |d| squared times identity minus d times d transposed. For d = (-3,
        // 0, 0) it is the diagonal (0, 9, 9): an offset along x adds nothing about x itself.
        btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          d.dot(d) - d.z() * d.z());
        for (int r = 0; r < 3; ++r)
            tensor[r] += local[r] + shift[r] * mass;
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    // Turns the tensor diagonal in place and collects the rotation in axes, so the principal
    // moments can be read from its diagonal afterwards.
    tensor.diagonalize(axes, 1e-5F, 20);
    btQuaternion axesRotation;
    // The columns of the rotation are the principal axes in the actor's frame.
    axes.getRotation(axesRotation);
    // Mass and inertia are stored before SetMassLocalPose, because its rebuild hands them to the
    // library.
    m_Mass = totalVolume * scale;
    m_Inertia = Vector3f(tensor[0][0], tensor[1][1], tensor[2][2]);
    Pose massPose;
    massPose.position = FromBt(centre);
    massPose.rotation = FromBt(axesRotation);
    SetMassLocalPose(massPose);
    // Not redundant: SetMassLocalPose returns early when the frame is unchanged, and the new mass
    // and inertia would then not reach the body.
    ApplyMassProperties();
    return true;
}

// The field is one of the two damping members. The library takes both factors in one call, so the
// untouched one is sent along with the new one.
void KitActor::SetDamping(float& field, float damping)
{
    if (!m_Body)
        return;
    if (!IsFinite(damping) || damping < 0.0F)
    {
        VORTA_ERROR("Physics kit: damping must be finite and 0 or more.");
        return;
    }
    field = damping;
    m_Body->setDamping(DampingFactor(m_LinearDamping), DampingFactor(m_AngularDamping));
}

void KitActor::SetLinearDamping(float damping)
{
    SetDamping(m_LinearDamping, damping);
}

void KitActor::SetAngularDamping(float damping)
{
    SetDamping(m_AngularDamping, damping);
}

namespace
{
// A body's own value that stands for the SDK's default while negative: stored when finite.
bool StoreBodyValue(float& field, float value, const char* what)
{
    if (!IsFinite(value))
    {
        VORTA_ERROR("Physics kit: a %s must be finite.", what);
        return false;
    }
    field = value;
    return true;
}

} // namespace

// Only stores the value, with no call to the library body. A negative value stands for the kit's
// default, which the getter looks up.
void KitActor::SetMaxAngularVelocity(float velocity)
{
    if (m_Body)
        StoreBodyValue(m_MaxAngularVelocity, velocity, "maximum angular velocity");
}

float KitActor::GetMaxAngularVelocity() const
{
    return m_Body ? BodyValueOrDefault(m_MaxAngularVelocity, m_Scene.m_Kit.m_MaxAngularVelocity) : 0.0F;
}

void KitActor::SetSleepLinearVelocity(float velocity)
{
    if (m_Body && StoreBodyValue(m_SleepLinearVelocity, velocity, "sleep velocity"))
        ApplySleepThresholds();
}

float KitActor::GetSleepLinearVelocity() const
{
    // The kit keeps its default threshold squared, hence the root. The body's own value is a plain
    // speed.
    return m_Body ? BodyValueOrDefault(m_SleepLinearVelocity, std::sqrt(m_Scene.m_Kit.m_SleepLinearVelocitySquared))
                  : 0.0F;
}

void KitActor::SetSleepAngularVelocity(float velocity)
{
    if (m_Body && StoreBodyValue(m_SleepAngularVelocity, velocity, "sleep angular velocity"))
        ApplySleepThresholds();
}

float KitActor::GetSleepAngularVelocity() const
{
    return m_Body
               ? BodyValueOrDefault(m_SleepAngularVelocity, std::sqrt(m_Scene.m_Kit.m_SleepAngularVelocitySquared))
               : 0.0F;
}

// The library takes both thresholds together. Going through the getters puts the kit's defaults in
// place of negative values.
void KitActor::ApplySleepThresholds()
{
    if (m_Body)
        m_Body->setSleepingThresholds(GetSleepLinearVelocity(), GetSleepAngularVelocity());
}

void KitActor::SetSolverIterationCount(int count)
{
    if (!m_Body)
        return;
    // The scene is told after the count is stored, since the library has one iteration count for a
    // whole world and not one per body.
    m_SolverIterations = std::clamp(count, 1, 255);
    m_Scene.UpdateSolverIterations();
}

// Wakes a simulated body for about the given time. Static and kinematic actors ignore it. A
// counter of 0 is valid and makes the body due for sleep as soon as it is still.
void KitActor::WakeUp(float wakeCounter)
{
    if (!m_Body || IsKinematic())
        return;
    if (!IsFinite(wakeCounter) || wakeCounter < 0.0F)
    {
        VORTA_ERROR("Physics kit: a wake-up counter must be finite and 0 or more.");
        return;
    }
    m_Body->forceActivationState(ACTIVE_TAG);
    // The library puts a body to sleep once it has been still for its deactivation time.
    m_Body->setDeactivationTime(kDefaultWakeCounter - wakeCounter);
}

void KitActor::PutToSleep()
{
    if (!m_Body || IsKinematic())
        return;
    // The velocities are cleared so that the body does not carry on with its old motion when
    // something wakes it.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

bool KitActor::IsSleeping() const
{
    // A kinematic body's sleep only tells whether it stood still in the last step.
    return IsSimulatedBody() && m_Body->getActivationState() == ISLAND_SLEEPING;
}

// Copies the body's state into a descriptor and returns false, with nothing written, for a static
// actor.
bool KitActor::SaveBodyToDesc(BodyDesc& outDesc) const
{
    if (!m_Body)
        return false;
    outDesc.mass = m_Mass;
    outDesc.massLocalPose = m_MassLocalPose;
    outDesc.massSpaceInertia = m_Inertia;
    outDesc.linearVelocity = GetLinearVelocity();
    outDesc.angularVelocity = GetAngularVelocity();
    outDesc.sleeping = IsSleeping();
    // Reverse of the sum in WakeUp. The time can run past the default while a body is still awake,
    // so the result is held at 0 or more.
    outDesc.wakeUpCounter = std::max(0.0F, kDefaultWakeCounter - m_Body->getDeactivationTime());
    outDesc.linearDamping = m_LinearDamping;
    outDesc.angularDamping = m_AngularDamping;
    // This and the two sleep velocities are copied as stored and not through the getters, so a
    // negative value that stands for the default is still one in the descriptor.
    outDesc.maxAngularVelocity = m_MaxAngularVelocity;
    outDesc.sleepLinearVelocity = m_SleepLinearVelocity;
    outDesc.sleepAngularVelocity = m_SleepAngularVelocity;
    outDesc.solverIterationCount = m_SolverIterations;
    outDesc.ccdMotionThreshold = m_CCDMotionThreshold;
    outDesc.flags = m_BodyFlags;
    return true;
}
} // namespace Bullet
} // namespace PhysicsKit
