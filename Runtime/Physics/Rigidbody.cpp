// VORTA_OWN_UNIT: its TransformOf() is defined by another source of this library too.
#include "Runtime/Physics/Rigidbody.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/RootMotionRecord.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/RaycastCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Given to the kit when a body is first described and whenever this class wakes one, so both cases
// keep a body awake equally long.
constexpr float kWakeCounter = 0.4F;
// The change bits of a transform's change message, also the bits of the pending moves.
constexpr int kPositionBit = 1, kRotationBit = 2, kScaleBit = 8, kAnimatedPhysicsBit = 16;
constexpr uint32_t kConstraintBits = PhysicsKit::kBodyFrozen;

// The lowest bit wins when both are set: masks 1 and 3 give group 2, mask 2 gives group 1, and
// mask 4 gives group 0.
int ActorGroupForMask(uint32_t mask)
{
    if ((mask & 1u) != 0)
        return 2;
    if ((mask & 2u) != 0)
        return 1;
    return 0;
}

Transform* TransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}
} // namespace

Rigidbody::Rigidbody(MemLabelId label, int mode) : Vorta::Component(label, mode), m_DepthLink(this)
{
}

Rigidbody::~Rigidbody()
{
    // The colliders are cleaned up but not built again, as there will be no body left for them.
    ReleaseActor(false);
}

void Rigidbody::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Rigidbody", sizeof(Rigidbody),
                              ProduceObject<Rigidbody>, false);
    ::RegisterTransferFunctions<Rigidbody>();
}

void Rigidbody::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<Rigidbody*>(o)->TransformChanged(data.GetInt()); },
        kMessageParameterInt);
    // The record is checked because the message data may hold no record of this type; the call is
    // then skipped.
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnAnimatorMoveBuiltin,
        [](Object* o, int, MessageData& data) {
            if (auto* record = data.GetObject<RootMotionRecord>())
                static_cast<Rigidbody*>(o)->OnAnimatorMove(*record);
        },
        kMessageParameterAnimatorMove);
}

void Rigidbody::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void Rigidbody::Reset()
{
    Vorta::Component::Reset();
    m_Mass = 1.0F;
    m_Drag = 0.0F;
    m_AngularDrag = 0.05F;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Constraints = 0;
    m_CollisionDetection = 0;
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Vorta::Component::CheckConsistency();
    // A mass of zero or below is raised to 1e-7, so the body description never receives a mass
    // that cannot be divided by.
    m_Mass = std::max(m_Mass, 1e-7F);
}

// Describes a body from the stored fields, for the first actor made. Without a manager the solver
// count falls back to 6. Constraints are masked, so stray bits in the stored value cannot switch
// on other body flags such as kinematic.
void Rigidbody::FillBodyDesc(PhysicsKit::BodyDesc& desc) const
{
    desc.mass = m_Mass;
    desc.linearDamping = m_Drag;
    desc.angularDamping = m_AngularDrag;
    desc.wakeUpCounter = kWakeCounter;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    desc.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    desc.flags = (m_UseGravity ? 0u : PhysicsKit::kBodyDisableGravity) |
                 (m_IsKinematic ? PhysicsKit::kBodyKinematic : 0u) | (static_cast<uint32_t>(m_Constraints) & kConstraintBits);
}

// Puts the body in the dynamics scene when active and in the inactive scene otherwise. An actor
// belongs to one scene, so a switch releases it and makes another from its saved state. If the
// wanted scene does not exist, the present actor is left as it is.
void Rigidbody::Create(bool active)
{
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    PhysicsKit::Scene* scene = active ? GetDynamicsScene() : GetInactiveActorScene();
    if (scene == nullptr)
        return;
    // An actor already in the wanted scene is kept, so repeated calls with the same argument
    // neither rebuild the colliders nor disturb the motion.
    if (m_Actor != nullptr && m_InMainScene == active)
        return;
    PhysicsKit::BodyDesc body;
    if (m_Actor != nullptr)
    {
        // State and pose must be read before ReleaseActor, which destroys the actor they come
        // from. The live state is used rather than the stored fields, because values set directly
        // on the actor have no field here.
        m_Actor->SaveBodyToDesc(body);
        const PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
        ReleaseActor(true);
        PhysicsKit::ActorDesc desc;
        desc.globalPose = pose;
        desc.body = &body;
        desc.userData = this;
        m_Actor = scene->CreateActor(desc);
    }
    else
    {
        FillBodyDesc(body);
        PhysicsKit::ActorDesc desc;
        desc.body = &body;
        desc.userData = this;
        m_Actor = scene->CreateActor(desc);
    }
    if (m_Actor == nullptr)
        return;
    m_InMainScene = active;
    // The new actor has no group yet, so the object's current message mask is applied again. This
    // has to follow the change of m_InMainScene, which the callee checks.
    if (active)
        if (Vorta::GameObject* gameObject = GetGameObject())
            OnSupportedMessagesChanged(gameObject->GetSupportedMessages());
    // ReleaseActor deleted the interpolation node, so it is made again here if the body still
    // wants one.
    UpdateInterpolationNode();
}

// Takes the actor down along with the node and the depth link. With recreateColliders, the
// colliders are created again while m_Actor is null and this body is passed to them; the caller
// then makes the new actor.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    if (m_Actor != nullptr)
    {
        // Gathered before any collider is cleaned up, so that the walk over the shapes does not
        // depend on a list that Cleanup may change. Shapes without a collider are left out.
        std::vector<Collider*> colliders;
        for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
            if (auto* collider = static_cast<Collider*>(m_Actor->GetShape(i)->GetUserData()))
                colliders.push_back(collider);
        for (Collider* collider : colliders)
            collider->Cleanup();
        m_Actor->GetScene().ReleaseActor(*m_Actor);
        m_Actor = nullptr;
        m_InMainScene = false;
        if (recreateColliders)
            for (Collider* collider : colliders)
                collider->CreateForRigidbody(this);
    }
    delete m_InterpolationNode;
    m_InterpolationNode = nullptr;
    // Colliders created from here on use the stored mode, so it counts as applied and setting the
    // same mode later does not recreate them.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_DepthLink.RemoveFromList();
}

// Creates or moves the actor first, since the steps after it work on that actor. Settings come
// next, then the pose, and the colliders are told last, when the body they look for is in its
// scene.
void Rigidbody::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    Vorta::GameObject* gameObject = GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    Create(active);
    // An actor that was kept or moved still has its old settings, so the stored fields, perhaps
    // edited directly, are pushed through the setters. After a file read this is skipped. The
    // setters take the world lock again on this thread, so that lock must allow nested use.
    if ((awakeMode & kAwakeReadFromFile) == 0 && m_Actor != nullptr)
    {
        // Mass and flags rebuild the body in the world: held as one change against queries on
        // other threads.
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    // Inactive bodies keep their pose until they are activated, when this runs again.
    if (active)
        SetPoseFromTransform();
    // The flag concerns kinematic bodies; a dynamic one clears it so that a value from an earlier
    // kinematic state does not linger.
    if (m_Actor != nullptr && !m_Actor->IsKinematic())
        m_KinematicMoved = false;
    if ((awakeMode & kAwakeActivated) != 0 && gameObject != nullptr && gameObject->GetTransform() != nullptr)
    {
        MessageData data;
        // Sent down the whole hierarchy, because colliders on child objects can belong to this
        // body too.
        gameObject->GetTransform()->SendMessageToHierarchy(kForceRecreateCollider, data);
    }
    UpdateDepthLink();
}

// Files the body under its Transform's present depth. Removing it first makes repeated calls
// harmless and also drops a body that no longer qualifies. A later change of depth has no effect
// until this is called again.
void Rigidbody::UpdateDepthLink()
{
    m_DepthLink.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = TransformOf(*this);
    if (manager != nullptr && transform != nullptr && IsInMainScene())
        manager->LinkRigidbodyAtDepth(transform->GetDepth(), m_DepthLink);
}

void Rigidbody::Deactivate(int deactivateMode)
{
    // The actor waits in the inactive scene so its state survives until reactivation. When the
    // object is being destroyed that would be wasted work, and the destructor releases the actor.
    if (deactivateMode != kDeactivateGameObjectDestroyed)
        Create(false);
    // Needed as well as Create, which may be skipped or return early without touching the link.
    m_DepthLink.RemoveFromList();
    Vorta::Component::Deactivate(deactivateMode);
}

void Rigidbody::OnSupportedMessagesChanged(uint32_t mask)
{
    // An inactive body ignores the mask; Create asks for it again once the body enters the main
    // scene.
    if (m_Actor != nullptr && m_InMainScene)
        m_Actor->SetGroup(ActorGroupForMask(mask));
}

void Rigidbody::SetPoseFromTransform()
{
    Transform* transform = TransformOf(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    const bool placed = m_Actor->SetGlobalPose(pose);
    if (m_Actor->IsKinematic())
    {
        // A kinematic body placed at a pose is also moved there; the move only adds its own
        // report of a pose the placing refused.
        if (!placed)
            m_Actor->MoveGlobalPose(pose);
        // True marks a pose that came from the Transform itself; SetPosition, SetRotation and the
        // Move methods set it to false.
        m_KinematicMoved = true;
    }
}

// Keeps the node's existence tied to three conditions: interpolation is chosen, the body is in the
// main scene and there is a manager. It can be called after any change to these, in any order.
void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kNoInterpolation && IsInMainScene() && manager != nullptr)
    {
        // A node already in the list is kept, since a new one would lose what it has recorded.
        if (m_InterpolationNode == nullptr)
        {
            m_InterpolationNode = new InterpolationNode(this);
            List<InterpolationNode>& list = manager->GetInterpolationList();
            m_InterpolationNode->node.InsertBefore(*list.Begin());
        }
        return;
    }
    delete m_InterpolationNode;
    m_InterpolationNode = nullptr;
}

// Called after a dynamic body is placed directly, so that the node does not treat the jump as
// movement between steps.
void Rigidbody::MarkTeleported()
{
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->notSteppedYet = true;
}

// Carries a Transform write to the actor, touching just the parts that changed. Mask 1 sets the
// position, mask 2 the rotation, and mask 3 or any mask with the scale bit the whole pose. A
// dynamic body is placed and marked as teleported; a kinematic one goes through
// MoveKinematicFromTransform.
void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr || !RigidbodyTransformMessagesEnabled())
        return;
    const bool kinematic = m_Actor->IsKinematic();
    // While collider messages are off, an awake dynamic body ignores Transform writes, so the
    // simulation's own result is not set on it again. Kinematic and sleeping bodies still follow.
    if (!ColliderTransformMessagesEnabled() && !kinematic && !m_Actor->IsSleeping())
        return;
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    PhysicsKit::Pose pose;
    transform->GetPositionAndRotation(pose.position, pose.rotation);
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    if (((changeMask & kPositionBit) != 0 && (changeMask & kRotationBit) != 0) || (changeMask & kScaleBit) != 0)
    {
        if (!kinematic)
        {
            m_Actor->SetGlobalPose(pose);
            MarkTeleported();
            return;
        }
        // A part of the pose this write did not change keeps what a move of this step asked for.
        const PhysicsKit::Pose moved = m_Actor->GetGlobalPose();
        if ((m_PendingMoves & kPositionBit) != 0 && (changeMask & kPositionBit) == 0)
            pose.position = moved.position;
        if ((m_PendingMoves & kRotationBit) != 0 && (changeMask & kRotationBit) == 0)
            pose.rotation = moved.rotation;
        MoveKinematicFromTransform(pose, changeMask);
    }
    else if ((changeMask & kRotationBit) != 0)
    {
        if (!kinematic)
        {
            // Setting the rotation alone leaves the simulated position untouched; the Transform's
            // position may differ from it, for instance while interpolated.
            m_Actor->SetGlobalOrientation(pose.rotation);
            MarkTeleported();
            return;
        }
        // The move takes a whole pose, so the unchanged half is filled in from the actor.
        pose.position = m_Actor->GetGlobalPose().position;
        MoveKinematicFromTransform(pose, changeMask);
    }
    else if ((changeMask & kPositionBit) != 0)
    {
        if (!kinematic)
        {
            m_Actor->SetGlobalPosition(pose.position);
            MarkTeleported();
            return;
        }
        pose.rotation = m_Actor->GetGlobalPose().rotation;
        MoveKinematicFromTransform(pose, changeMask);
    }
}

// The caller must hold the world lock. With moves of both parts pending (3), a position write
// (mask 1) leaves 2, so the body is moved and not placed. A write of both parts (mask 3) leaves 0,
// and the body is placed at once. Mask 19 also leaves 0, but its animation bit still sends it to
// the move.
void Rigidbody::MoveKinematicFromTransform(const PhysicsKit::Pose& pose, int changeMask)
{
    // The parts the transform wrote override this step's moves of them; a pose that still
    // carries a move is not a teleport, so that the body keeps the velocity of that move, and
    // the step writes it back to the transform.
    m_PendingMoves &= ~(changeMask & (kPositionBit | kRotationBit));
    // Placing the body moves it to the pose as well; a refused pose still goes to the move, which
    // reports it too.
    const bool placed = (changeMask & kAnimatedPhysicsBit) == 0 && m_PendingMoves == 0 && m_Actor->SetGlobalPose(pose);
    if (!placed)
        m_Actor->MoveGlobalPose(pose);
    // Stays false while any requested move remains, even if the Transform wrote the other part.
    m_KinematicMoved = m_PendingMoves == 0;
}

// Works out centre of mass and inertia from the shapes while the mass stays m_Mass. Once a caller
// has set a centre or tensor by hand, it does nothing, so those values survive changes to
// colliders or mass.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr || !m_AutomaticMassDistribution)
        return;
    // A new centre of mass rebuilds the body in the world.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    bool solid = false;
    // One solid shape is enough, so the search stops at the first. A shape with no collider counts
    // as solid unless it is a trigger.
    for (int i = 0; i < m_Actor->GetShapeCount() && !solid; ++i)
    {
        PhysicsKit::Shape* shape = m_Actor->GetShape(i);
        // A raycast collider's probe has no volume to weigh.
        auto* collider = static_cast<Collider*>(shape->GetUserData());
        solid = (shape->GetFlags() & PhysicsKit::kShapeTrigger) == 0 &&
                (collider == nullptr || collider->GetClassID() != RaycastCollider::kClassID);
    }
    if (solid && m_Actor->UpdateMassFromShapes(0.0F, m_Mass))
        return;
    // With no solid shape, or if the kit cannot work out a result, the body still needs usable
    // values: its centre of mass at its origin and an inertia of 1 about each axis. A body with
    // triggers alone ends up here.
    m_Actor->SetMass(m_Mass);
    m_Actor->SetMassLocalPose(PhysicsKit::Pose());
    m_Actor->SetMassSpaceInertia(Vector3f(1.0F, 1.0F, 1.0F));
}

// The actor is the authority while it exists, and the stored field answers before that. The other
// getters backed by a field follow the same rule.
float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    // Stored before anything else, because UpdateMassDistribution reads m_Mass rather than taking
    // the new mass as an argument.
    m_Mass = mass;
    if (m_Actor == nullptr)
        return;
    if (m_AutomaticMassDistribution)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(mass);
}

float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->GetLinearDamping() : m_Drag;
}

void Rigidbody::SetDrag(float drag)
{
    // Stored even with an actor present, so that it is serialized and a later body description can
    // use it.
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->GetAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor != nullptr ? (m_Actor->GetBodyFlags() & PhysicsKit::kBodyDisableGravity) == 0 : m_UseGravity;
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (m_Actor == nullptr)
        return;
    // Changing the body flags takes the body out of the world and puts it back: a query on
    // another thread must not walk the world meanwhile.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    const uint32_t flags = m_Actor->GetBodyFlags();
    if (use)
    {
        m_Actor->SetBodyFlags(flags & ~PhysicsKit::kBodyDisableGravity);
        // A body asleep would stay hanging where it is when gravity returns, so it is woken.
        // Turning gravity off needs no wake.
        m_Actor->WakeUp(kWakeCounter);
    }
    else
        m_Actor->SetBodyFlags(flags | PhysicsKit::kBodyDisableGravity);
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor != nullptr ? m_Actor->IsKinematic() : m_IsKinematic;
}

// Changes one bit and keeps the other body flags as the actor has them. The moved flag is cleared
// because it described the previous mode; during an awake, SetPoseFromTransform runs later and
// sets it again for a kinematic body.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
    {
        Mutex::AutoLock worldLock(GetPhysicsWorldLock());
        const uint32_t flags = m_Actor->GetBodyFlags();
        m_Actor->SetBodyFlags(kinematic ? flags | PhysicsKit::kBodyKinematic : flags & ~PhysicsKit::kBodyKinematic);
    }
    UpdateInterpolationNode();
    m_KinematicMoved = false;
}

int Rigidbody::GetConstraints() const
{
    return m_Actor != nullptr ? static_cast<int>(m_Actor->GetBodyFlags() & kConstraintBits) : m_Constraints;
}

void Rigidbody::SetConstraints(int constraints)
{
    const uint32_t kept = static_cast<uint32_t>(constraints) & kConstraintBits;
    m_Constraints = static_cast<int>(kept);
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    const uint32_t flags = m_Actor->GetBodyFlags();
    // True when an axis that was frozen is now free: going from three frozen axes to two wakes the
    // body, so that it can respond along the freed one. Going from two to those same two and a
    // third does not.
    if (((flags & kConstraintBits) & ~kept) != 0)
        m_Actor->WakeUp(kWakeCounter);
    // The old constraint bits are cleared before the new ones go in, so gravity and kinematic
    // flags pass through unchanged.
    m_Actor->SetBodyFlags((flags & ~kConstraintBits) | kept);
}

bool Rigidbody::GetFreezeRotation() const
{
    constexpr int kRotation = PhysicsKit::kBodyFrozenRotationX | PhysicsKit::kBodyFrozenRotationY |
                              PhysicsKit::kBodyFrozenRotationZ;
    // Freezing one or two rotation axes does not count; all three bits must be set.
    return (GetConstraints() & kRotation) == kRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    constexpr int kRotation = 0x70;
    // Starts from the present constraints so that position axes frozen separately stay frozen.
    const int constraints = GetConstraints();
    SetConstraints(freeze ? constraints | kRotation : constraints & ~kRotation);
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode, not the stored one. A load or edit can write
    // m_CollisionDetection directly, and then AwakeAfterLoad passes in that same value; comparing
    // it with the stored field would hide the change.
    if (mode == m_AppliedCollisionDetection)
    {
        m_CollisionDetection = mode;
        return;
    }
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // Shapes take the mode when they are created, so each collider is recreated. The list is
    // gathered first because Recreate replaces shapes while the actor's own list is being walked.
    std::vector<Collider*> colliders;
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
        if (auto* collider = static_cast<Collider*>(m_Actor->GetShape(i)->GetUserData()))
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->Recreate();
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = static_cast<uint8_t>(interpolation);
    UpdateInterpolationNode();
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor != nullptr ? (m_Actor->GetFlags() & PhysicsKit::kActorDisableCollision) == 0 : m_DetectCollisions;
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    const uint32_t flags = m_Actor->GetFlags();
    // The kit's flag has the opposite sense, so detecting collisions means clearing it. It is an
    // actor flag, separate from the body flags that hold gravity and constraints.
    m_Actor->SetFlags(detect ? flags & ~PhysicsKit::kActorDisableCollision : flags | PhysicsKit::kActorDisableCollision);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetLinearVelocity() : Vector3f(0, 0, 0);
}

// Velocity has no stored field: without an actor the value is dropped, and the getter gives zero.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetAngularVelocity() : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(velocity);
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? m_Actor->GetMassLocalPose().position : Vector3f(0, 0, 0);
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    // Cleared even without an actor, so that the choice holds once there is one. From then on
    // SetMass changes the mass alone and leaves the centre where the caller put it.
    m_AutomaticMassDistribution = false;
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    // Read, altered and written back as a whole, so that the rotation of the inertia axes is kept.
    PhysicsKit::Pose pose = m_Actor->GetMassLocalPose();
    pose.position = center;
    m_Actor->SetMassLocalPose(pose);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Actor != nullptr ? m_Actor->GetMassGlobalPose().position : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? m_Actor->GetMassSpaceInertia() : Vector3f(1, 1, 1);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? m_Actor->GetMassLocalPose().rotation : Quaternionf::identity();
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    // Checked before any state changes, so a rejected rotation also leaves automatic mass
    // distribution on.
    if (!(std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
          std::isfinite(rotation.w)))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid parameter because it was infinity or nan.");
        return;
    }
    m_AutomaticMassDistribution = false;
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    PhysicsKit::Pose pose = m_Actor->GetMassLocalPose();
    pose.rotation = rotation;
    m_Actor->SetMassLocalPose(pose);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    constexpr float kMinimum = 1.1920929e-7F;
    // Written as a negated test so that a NaN fails it too, as every comparison with NaN is false.
    // One bad axis is enough: (1, 0, 1) is rejected and nothing changes.
    if (!(tensor.x > kMinimum && tensor.y > kMinimum && tensor.z > kMinimum))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Inertia tensor must be larger then zero in all coordinates.");
        return;
    }
    m_AutomaticMassDistribution = false;
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertia(tensor);
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    // The reverse of UpdateMassDistribution: here the density is given and the mass argument is
    // zero, so the mass follows from the shapes' volume. GetMass then reads the result from the
    // actor.
    m_Actor->UpdateMassFromShapes(density, 0.0F);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetMaxAngularVelocity() : 0.0F;
}

// Like the sleep velocities and the solver count below, this lives on the actor alone. Without one
// the setter does nothing and the getter returns 0.
void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetMaxAngularVelocity(velocity);
}

float Rigidbody::GetSleepVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetSleepLinearVelocity() : 0.0F;
}

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetSleepLinearVelocity(velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetSleepAngularVelocity() : 0.0F;
}

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetSleepAngularVelocity(velocity);
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? m_Actor->GetSolverIterationCount() : 0;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    if (m_Actor != nullptr)
        m_Actor->SetSolverIterationCount(count);
}

// Places the body at once. For a kinematic body it also asks for a move in the coming step and
// records the pending bit, which keeps a later Transform write of the rotation from discarding
// this position.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // The pose a query on another thread reads the body's bounds from.
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Actor->SetGlobalPosition(position);
    if (m_Actor->IsKinematic())
    {
        // Follows the placing, so GetPosition already gives the new position while the step still
        // has a move to carry out.
        m_Actor->MoveGlobalPosition(position);
        m_KinematicMoved = false;
        m_PendingMoves |= kPositionBit;
    }
    else
        MarkTeleported();
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    m_Actor->SetGlobalOrientation(rotation);
    if (m_Actor->IsKinematic())
    {
        m_Actor->MoveGlobalOrientation(rotation);
        m_KinematicMoved = false;
        m_PendingMoves |= kRotationBit;
    }
    else
        MarkTeleported();
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? m_Actor->GetGlobalPose().position : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? m_Actor->GetGlobalPose().rotation : Quaternionf::identity();
}

// A kinematic body is asked to travel there and is not placed first, unlike in SetPosition. A
// dynamic body is placed at once, but without the teleport mark, so interpolation carries on
// across the change.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    if (m_Actor->IsKinematic())
    {
        m_Actor->MoveGlobalPosition(position);
        m_KinematicMoved = false;
        m_PendingMoves |= kPositionBit;
    }
    else
        m_Actor->SetGlobalPosition(position);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    Mutex::AutoLock worldLock(GetPhysicsWorldLock());
    if (m_Actor->IsKinematic())
    {
        m_Actor->MoveGlobalOrientation(rotation);
        m_KinematicMoved = false;
        m_PendingMoves |= kRotationBit;
    }
    else
        m_Actor->SetGlobalOrientation(rotation);
}

// Forces and torques are ignored on a kinematic body, whose motion comes from moves. The mode goes
// to the kit unchanged, so its values must be the kit's own.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !m_Actor->IsKinematic())
        m_Actor->AddForce(force, mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    // The force is given along the body's own axes, so the same vector turns with the body.
    if (m_Actor != nullptr && !m_Actor->IsKinematic())
        m_Actor->AddLocalForce(force, mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_Actor->IsKinematic())
        m_Actor->AddTorque(torque, mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !m_Actor->IsKinematic())
        m_Actor->AddLocalTorque(torque, mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !m_Actor->IsKinematic())
        m_Actor->AddForceAtPosition(force, position, mode, true);
}

// Finds the nearest point on the world boxes around the shapes, not on the shapes themselves.
// Without an actor it returns the point itself at distance 0.
Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& point, float& outSqrDistance) const
{
    if (m_Actor == nullptr)
    {
        outSqrDistance = 0.0F;
        return point;
    }
    bool found = false;
    Vector3f best = point;
    float bestDistance = 0.0F;
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
    {
        Vector3f minimum, maximum;
        m_Actor->GetShape(i)->GetWorldBounds(minimum, maximum);
        // Clamping each axis gives the nearest point of a box. Point (3, 0, 0) against a box from
        // -1 to 1 gives (1, 0, 0) and a squared distance of 4; a point inside gives itself and 0.
        const Vector3f closest(std::clamp(point.x, minimum.x, maximum.x), std::clamp(point.y, minimum.y, maximum.y),
                               std::clamp(point.z, minimum.z, maximum.z));
        const float distance = SqrMagnitude(closest - point);
        // The found flag lets the first shape in whatever its distance. On a tie the earlier shape
        // stays.
        if (!found || distance < bestDistance)
        {
            found = true;
            best = closest;
            bestDistance = distance;
        }
    }
    if (!found)
    {
        // A body without shapes has no bounds, so its centre of mass stands in for them.
        best = m_Actor->GetMassGlobalPose().position;
        bestDistance = SqrMagnitude(best - point);
    }
    outSqrDistance = bestDistance;
    return best;
}

// Pushes the body away from a point with a strength that falls off linearly. A kinematic body is
// filtered out at the end by AddForceAtPosition.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (m_Actor == nullptr)
        return;
    float sqrDistance = 0.0F;
    Vector3f closest = ClosestPointOnBounds(position, sqrDistance);
    Vector3f origin = position;
    if (upwardsModifier != 0.0F)
    {
        // Lowering the origin tilts the push upwards: a modifier of 2 treats a blast at height 0
        // as coming from -2. The distance from this lowered point is ignored, so the modifier
        // changes direction and point of contact but not strength.
        origin = position - Vector3f(0.0F, upwardsModifier, 0.0F);
        float ignored = 0.0F;
        closest = ClosestPointOnBounds(origin, ignored);
    }
    // With radius 4 and distance 2 the factor is 0.5, so a force of 10 acts as 5. At the radius or
    // beyond it is 0. A radius of practically zero switches the falloff off and gives full force
    // at any distance.
    const float falloff = radius > 1e-5F ? 1.0F - std::min(1.0F, std::max(0.0F, std::sqrt(sqrDistance) / radius)) : 1.0F;
    const Vector3f offset = closest - origin;
    const float length = Magnitude(offset);
    // An origin inside the bounds is its own closest point, which leaves no direction to
    // normalise; the push then goes straight up.
    const Vector3f direction = length > 1e-5F ? offset / length : Vector3f(0.0F, 1.0F, 0.0F);
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? m_Actor->GetPointVelocity(worldPoint) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    if (m_Actor == nullptr)
        return Vector3f(0, 0, 0);
    const PhysicsKit::Pose pose = m_Actor->GetGlobalPose();
    // The local point is rotated and then shifted into the world. The Transform's scale plays no
    // part, so the point is in world-sized units along the body's axes.
    return m_Actor->GetPointVelocity(pose.position + RotateVectorByQuat(pose.rotation, localPoint));
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->IsSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->WakeUp(kWakeCounter);
}

// Applies one frame of root motion: a kinematic body follows it as a change of pose, a dynamic one
// as a velocity. The handled flag makes a second delivery of the same record do nothing.
void Rigidbody::OnAnimatorMove(RootMotionRecord& record)
{
    if (m_Actor == nullptr || record.handled)
        return;
    if (m_Actor->IsKinematic())
    {
        // The position is a step added to the actor's present one, while the rotation is absolute.
        SetPosition(m_Actor->GetGlobalPose().position + record.deltaPosition);
        SetRotation(record.rotation);
    }
    else
    {
        TimeManager* time = GetTimeManagerPtr();
        const float delta = time != nullptr ? time->GetDeltaTime() : 0.0F;
        // Turns the frame's step into a velocity: 0.1 units over 0.02 seconds is 5 per second. A
        // tiny or absent delta uses 1 instead, which also avoids touching a null time manager.
        const float inverseDelta = delta > 0.00001F ? time->GetActiveTimeHolder().m_InvDeltaTime : 1.0F;
        const float w = record.gravityWeight;
        const Quaternionf rotation = m_Actor->GetGlobalPose().rotation;
        // Both velocities are taken into body space, so that the blend below acts on the body's
        // own up axis even when it is tilted.
        const Quaternionf inverse = Inverse(rotation);
        const Vector3f a = RotateVectorByQuat(inverse, record.deltaPosition * inverseDelta);
        const Vector3f b = RotateVectorByQuat(inverse, m_Actor->GetLinearVelocity());
        // Sideways motion comes from the animation alone, and the up axis is blended by the
        // gravity weight. With animation 2, body -4 and weight 0.25 the result is 1.5 - 1 = 0.5.
        // Weight 1 keeps the body's own rise or fall, and weight 0 follows the animation fully.
        const Vector3f velocity = RotateVectorByQuat(rotation, Vector3f(a.x, a.y * (1.0F - w) + b.y * w, a.z));
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // The animation's share of gravity is taken back as an acceleration, so that it is
        // cancelled whatever the body's mass.
        if (GetUseGravity() && manager != nullptr)
            m_Actor->AddForce(manager->GetGravity() * -(1.0F - w), PhysicsKit::kAcceleration, true);
        SetVelocity(velocity);
        // The velocity above was worked out in the old orientation, so the turn comes after it.
        MoveRotation(record.rotation);
    }
    record.handled = true;
}
