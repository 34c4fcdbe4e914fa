/*
 * Gives a collider its kit shape and keeps that shape in step with the game object. FinalizeCreate
 * puts the shape on the actor of the nearest active rigidbody, or on a static actor of its own
 * when there is none. The actor's user data tells the two apart afterwards: it is the rigidbody,
 * or null for a static actor. A null m_Shape means the collider is not in the world, and the
 * setters then only store their value for the next creation. Creating, moving and releasing shapes
 * is done under the physics world lock.
 */
#include "Runtime/Physics/Collider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
constexpr const char* kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

bool IsFinitePose(const PhysicsKit::Pose& pose)
{
    const float values[] = {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                            pose.rotation.y, pose.rotation.z, pose.rotation.w};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

Rigidbody* ActiveRigidbodyOf(Vorta::GameObject* gameObject, Rigidbody* ignore)
{
    // An inactive object counts as having no body, and so does the body to be ignored. The
    // caller's search then simply goes on to the next parent.
    if (gameObject == nullptr || !gameObject->IsActive())
        return nullptr;
    auto* body = static_cast<Rigidbody*>(gameObject->FindComponentDerived(Rigidbody::kClassID));
    return body != ignore ? body : nullptr;
}
} // namespace

Collider::~Collider()
{
    Cleanup();
}

void Collider::RegisterClass()
{
    // The base class must be known before a class derived from it is registered, and the test
    // keeps it from being registered twice.
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Collider", sizeof(Collider), nullptr, true);
}

void Collider::InitializeClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    // The message's integer is the mask of Transform change bits. While collider transform
    // messages are switched off the change is dropped here, not kept for later, so whoever
    // switches them off has to place the shapes itself.
    table.RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) {
            if (ColliderTransformMessagesEnabled())
                static_cast<Collider*>(o)->TransformChanged(data.GetInt());
        },
        kMessageParameterInt);
    table.RegisterClassHandler(
        kClassID, kOnLayersChanged, [](Object* o, int, MessageData&) { static_cast<Collider*>(o)->OnLayersChanged(); },
        0);
    table.RegisterClassHandler(
        kClassID, kForceRecreateCollider,
        [](Object* o, int, MessageData&) { static_cast<Collider*>(o)->OnForceRecreate(); }, 0);
}

void Collider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

bool Collider::IsActiveAndEnabled()
{
    Vorta::GameObject* gameObject = GetGameObject();
    return m_Enabled && gameObject != nullptr && gameObject->IsActive();
}

void Collider::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    // A shape that is already live takes over the loaded values through the setters.
    // CreateIfNeeded below then does nothing, as it acts only without a shape.
    if (m_Shape != nullptr)
    {
        // Asked first because SetMaterial logs an error for a collider type that has no material.
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
}

void Collider::Deactivate(int deactivateMode)
{
    Cleanup();
    Vorta::Component::Deactivate(deactivateMode);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Stored before the two calls because CreateIfNeeded tests it: after switching off, only the
    // Cleanup takes effect.
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::CreateForRigidbody(Rigidbody* ignoreRigidbody)
{
    // The rigidbody passed in is left out of the search, so the shape goes to the next active body
    // further up or to a static actor.
    if (IsActiveAndEnabled())
        Create(ignoreRigidbody);
}

void Collider::OnForceRecreate()
{
    // Unlike Recreate, this also creates a shape for an active collider that has none at the
    // moment.
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignoreRigidbody)
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    // The nearest body wins: one on the collider's own object comes before any on a parent. With
    // an inactive parent and an active grandparent that both have bodies, the grandparent's is
    // taken.
    if (Rigidbody* body = ActiveRigidbodyOf(gameObject, ignoreRigidbody))
        return body;
    Transform* transform = gameObject->GetTransform();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (Rigidbody* body = ActiveRigidbodyOf(parent->GetGameObject(), ignoreRigidbody))
            return body;
    return nullptr;
}

Rigidbody* Collider::GetRigidbody() const
{
    // The cast relies on non-null actor user data being a Rigidbody, so nothing else may be stored
    // there for an actor that carries collider shapes.
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

void Collider::UpdateRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool applyMaterial, Rigidbody* ignoreRigidbody)
{
    // The lock is held to the end, and FetchPoseFromTransform and OnSupportedMessagesChanged lead
    // to code that takes it again, so it has to allow nested locking by one thread.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Vorta::GameObject* gameObject = GetGameObject();
    if (scene == nullptr || gameObject == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_IsTrigger)
    {
        desc.flags |= PhysicsKit::kShapeTrigger;
        // Whether rays hit triggers is copied into the shape's flags at this moment. A later
        // change of the manager's setting reaches this shape only when its flags are set again.
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.flags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    // Lets code that is handed a kit shape find its collider.
    desc.userData = this;
    if (applyMaterial)
        desc.materialIndex = ResolvePhysicMaterialIndex(m_Material);
    desc.group = static_cast<int>(gameObject->GetLayer());

    if (body != nullptr)
    {
        const int detection = body->GetCollisionDetectionMode();
        // Mode 0 needs no skeleton. Other modes get one, and mode 2 also turns on detection
        // between two moving bodies. Shapes on a static actor skip this step.
        if (detection != 0)
        {
            desc.ccdSkeleton = CreateCCDSkeleton(kCCDSkeletonScale);
            if (detection == 2)
                desc.flags |= PhysicsKit::kShapeDynamicDynamicCCD;
        }
        m_Shape = CreateShapeOnRigidbody(*body, desc);
        if (m_Shape == nullptr)
        {
            // No shape took over the skeleton, so it is released here. In mode 0 there may be
            // none, which ReleaseCCDSkeleton accepts.
            ReleaseCCDSkeleton(desc.ccdSkeleton);
            return;
        }
        if (!m_IsTrigger)
            body->UpdateMassDistribution();
        return;
    }

    PhysicsKit::ActorDesc actorDesc;
    // On a static actor the place in the world is held by the actor, so the shape's local pose is
    // put back to the default. FetchPoseFromTransform then moves the actor once it exists.
    desc.localPose = PhysicsKit::Pose();
    actorDesc.shapes.push_back(desc);
    PhysicsKit::Actor* actor = scene->CreateActor(actorDesc);
    if (actor == nullptr)
    {
        // The kit refuses a static actor for its shape's values as for any other reason; a shape
        // on its own tells the two apart.
        VORTA_ERROR_OBJECT(GetInstanceID(), "%s", kIllegalParameters);
        return;
    }
    m_Shape = actor->GetShape(0);
    FetchPoseFromTransform();
    // The actor is new and has not heard of the messages its object supports, so its group is set
    // from them now.
    OnSupportedMessagesChanged(gameObject->GetSupportedMessages());
}

PhysicsKit::Shape* Collider::CreateShapeOnRigidbody(Rigidbody& body, PhysicsKit::ShapeDesc& desc)
{
    // The collider may be created before its rigidbody has an actor, so the body is asked to
    // create one before it is fetched.
    body.Create(true);
    PhysicsKit::Actor* actor = body.GetActor();
    if (actor == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "%s", kCouldNotCreateActor);
        return nullptr;
    }
    Transform* bodyTransform = body.GetGameObject() != nullptr ? body.GetGameObject()->GetTransform() : nullptr;
    Transform* transform = GetGameObject()->GetTransform();
    if (bodyTransform == nullptr || transform == nullptr ||
        !GetRelativePose(*transform, *bodyTransform, desc.localPose))
        return nullptr;
    PhysicsKit::Shape* shape = actor->CreateShape(desc);
    if (shape == nullptr)
        VORTA_ERROR_OBJECT(GetInstanceID(), "%s", kIllegalParameters);
    return shape;
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    // Skeleton and actor are read while the shape still exists, as m_Shape cannot be used after
    // the release. The skeleton goes last because the shape refers to it until then.
    PhysicsKit::CCDSkeleton* skeleton = m_Shape->GetCCDSkeleton();
    PhysicsKit::Actor& actor = m_Shape->GetActor();
    // A rigidbody's actor may carry other colliders' shapes and loses only this one. A static
    // actor was made for this shape alone and is released whole.
    if (actor.GetUserData() != nullptr)
        actor.ReleaseShape(*m_Shape);
    else
        actor.GetScene().ReleaseActor(actor);
    m_Shape = nullptr;
    ReleaseCCDSkeleton(skeleton);
}

void Collider::RefreshCCDSkeleton()
{
    Rigidbody* body = GetRigidbody();
    if (m_Shape == nullptr || body == nullptr || body->GetCollisionDetectionMode() == 0)
        return;
    PhysicsKit::CCDSkeleton* old = m_Shape->GetCCDSkeleton();
    // The new skeleton is set before the old one is released, so the shape never refers to a
    // released one.
    m_Shape->SetCCDSkeleton(CreateCCDSkeleton(kCCDSkeletonScale));
    ReleaseCCDSkeleton(old);
}

PhysicsKit::CCDSkeleton* Collider::MakeCCDSkeleton(const Vector3f* points, uint32_t pointCount,
                                                   const uint32_t* indices, uint32_t triangleCount)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (kit == nullptr)
        return nullptr;
    PhysicsKit::MeshDesc mesh;
    mesh.points = points;
    mesh.pointCount = pointCount;
    mesh.indices = indices;
    mesh.triangleCount = triangleCount;
    return kit->CreateCCDSkeleton(mesh);
}

void Collider::ReleaseCCDSkeleton(PhysicsKit::CCDSkeleton* skeleton)
{
    PhysicsKit::Kit* kit = GetPhysicsSDK();
    if (skeleton != nullptr && kit != nullptr)
        kit->ReleaseCCDSkeleton(*skeleton);
}

bool Collider::GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose)
{
    return GetRelativePoseWithOffset(colliderTransform, bodyTransform, Vector3f(0, 0, 0), outPose);
}

bool Collider::GetRelativePoseWithOffset(Transform& colliderTransform, Transform& bodyTransform,
                                         const Vector3f& center, PhysicsKit::Pose& outPose)
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Vector3f position = colliderTransform.TransformPoint(center);
    const Quaternionf rotation = colliderTransform.GetRotation();
    const Quaternionf inverse = Inverse(bodyRotation);
    // The offset is turned into the body's axes. With the body at (10, 0, 0) turned 180 degrees
    // about y and the collider at (10, 0, 5), the difference (0, 0, 5) becomes (0, 0, -5). The
    // body's scale is not divided out, as kit poses hold only position and rotation.
    outPose.position = RotateVectorByQuat(inverse, position - bodyPosition);
    // On one and the same transform the product would be the identity but for rounding, so the
    // exact identity is used.
    outPose.rotation = &colliderTransform == &bodyTransform ? Quaternionf::identity() : inverse * rotation;
    // outPose has been written even when this returns false, so a caller must not use it then.
    return CheckFinitePose(outPose);
}

bool Collider::GetPoseRelativeToBody(const PhysicsKit::Pose& world, Transform& bodyTransform, PhysicsKit::Pose& outPose)
{
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    const Quaternionf inverse = Inverse(bodyRotation);
    outPose.position = RotateVectorByQuat(inverse, world.position - bodyPosition);
    outPose.rotation = inverse * world.rotation;
    return CheckFinitePose(outPose);
}

void Collider::SetStaticActorPose(const PhysicsKit::Pose& pose)
{
    if (m_Shape == nullptr)
        return;
    // A static actor's new pose moves its shape in the world's tree of bounds.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    // This moves the whole actor. It is meant for a collider with a static actor: on a rigidbody's
    // actor it would move the body and its other shapes too.
    m_Shape->GetActor().SetGlobalPosition(pose.position);
    m_Shape->GetActor().SetGlobalOrientation(pose.rotation);
}

bool Collider::CheckFinitePose(const PhysicsKit::Pose& pose)
{
    if (IsFinitePose(pose))
        return true;
    VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid parameter because it was infinity or nan.");
    return false;
}

void Collider::FetchPoseFromTransform()
{
    SetGlobalPoseWithOffset(Vector3f(0, 0, 0));
}

void Collider::SetGlobalPoseWithOffset(const Vector3f& center)
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (m_Shape == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    pose.position = transform->TransformPoint(center);
    pose.rotation = transform->GetRotation();
    // A pose with an infinite or NaN value is dropped without a message, and the actor stays where
    // it was.
    if (IsFinitePose(pose))
    {
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        m_Shape->GetActor().SetGlobalPose(pose);
    }
}

void Collider::TransformChanged(int changeMask)
{
    // A new parent alone is no reason to rebuild. Moving the object between two children of the
    // same rigidbody finds the body it already has, and the shape stays.
    if (m_Shape != nullptr && (changeMask & Transform::kParentChanged) != 0 && GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        Recreate();
}

void Collider::FollowTransformChange(int changeMask, const Vector3f& center)
{
    using enum Transform::ChangeBits;
    // The qualified call runs this class's own version, which may rebuild the shape on another
    // body or leave none, so m_Shape is tested again after it.
    Collider::TransformChanged(changeMask);
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        const bool ownObject = body->GetGameObject() == GetGameObject();
        // On its body's own object a collider's pose on the body is its centre under the object's
        // scale and its own turn: a move never changes it, nor does a turn of a collider without
        // a centre offset (computed again, it would differ only by rounding, and the body's actor
        // would be rebuilt in the world for that).
        const int keptBy = center == Vector3f(0, 0, 0) ? kPositionChanged | kRotationChanged : kPositionChanged;
        // On the body's own object without a centre offset, a mask of kRotationChanged leaves no
        // bits and the pose is kept, while kScaleChanged leaves one and the pose is computed
        // again.
        const bool poseKept = ownObject && (changeMask & ~keptBy & (kPositionChanged | kRotationChanged | kScaleChanged |
                                                                    kParentChanged | kOwnGeometryChanged)) == 0;
        Transform* transform = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
        Transform* bodyTransform = body->GetGameObject() != nullptr ? body->GetGameObject()->GetTransform() : nullptr;
        PhysicsKit::Pose pose;
        if (!poseKept && transform != nullptr && bodyTransform != nullptr &&
            GetRelativePose(*transform, *bodyTransform, pose))
        {
            Mutex::AutoLock worldLock(GetPhysicsWorldLock());
            m_Shape->SetLocalPose(pose);
        }
        // On a child object a change can shift the shape relative to the body and so alter the
        // mass distribution. On the body's own object only a change of scale or geometry does.
        if (!ownObject || (changeMask & kOwnGeometryChanged) != 0 || (changeMask & kScaleChanged) != 0)
            UpdateRigidbodyMass();
    }
    else
        FetchPoseFromTransform();
    if ((changeMask & kScaleChanged) != 0)
        ScaleChanged();
}

void Collider::OnSupportedMessagesChanged(uint32_t mask)
{
    if (m_Shape == nullptr || m_Shape->GetActor().GetUserData() != nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    // The lowest bit takes precedence: mask 3 gives group 2, mask 2 gives group 1 and mask 0 gives
    // group 0. For an actor that belongs to a rigidbody the method has already returned.
    m_Shape->GetActor().SetGroup((mask & 1u) != 0 ? 2 : (mask & 2u) != 0 ? 1 : 0);
}

void Collider::OnLayersChanged()
{
    if (m_Shape == nullptr || GetGameObject() == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetGroup(static_cast<int>(GetGameObject()->GetLayer()));
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Both bits are cleared first and the others kept, so switching the trigger off also lifts the
    // ban on raycasts that came with it.
    uint32_t flags = m_Shape->GetFlags() & ~(PhysicsKit::kShapeTrigger | PhysicsKit::kShapeDisableRaycasting);
    if (trigger)
    {
        flags |= PhysicsKit::kShapeTrigger;
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            flags |= PhysicsKit::kShapeDisableRaycasting;
    }
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Shape->SetFlags(flags);
    // Needed in both directions, since a trigger created on a body does not update its mass
    // distribution in FinalizeCreate.
    UpdateRigidbodyMass();
}

void Collider::SetMaterial(PPtr<Object> material)
{
    if (!SupportsMaterial())
        VORTA_ERROR_OBJECT(GetInstanceID(), "Setting the Material property is not supported for Colliders of type %s.",
                           GetClassName());
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterial(ResolvePhysicMaterialIndex(material));
}

AABB Collider::GetBounds()
{
    if (m_Shape != nullptr)
    {
        Vector3f minimum, maximum;
        m_Shape->GetWorldBounds(minimum, maximum);
        return AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
    }
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // Without a shape the result is a box of zero size at the object's position, or at the origin
    // without a transform.
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& point, float& outSqrDistance)
{
    Vector3f closest;
    if (m_Shape != nullptr)
    {
        Vector3f minimum, maximum;
        m_Shape->GetWorldBounds(minimum, maximum);
        // Each axis is clamped on its own. For a box from (0, 0, 0) to (2, 2, 2) the point (5, 1,
        // -1) gives (2, 1, 0) and a squared distance of 9 + 0 + 1 = 10. A point inside the box is
        // returned as it is, with distance 0.
        closest = Vector3f(std::clamp(point.x, minimum.x, maximum.x), std::clamp(point.y, minimum.y, maximum.y),
                           std::clamp(point.z, minimum.z, maximum.z));
    }
    else
        closest = GetBounds().m_Center;
    outSqrDistance = SqrMagnitude(closest - point);
    return closest;
}
