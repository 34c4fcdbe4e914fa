/*
 * Turns joint components into kit joints and keeps both in step. A Create starts with StartDesc,
 * which copies the state of a simulating joint, writes its own settings over that, lets
 * SetupJointDesc add break limits, actors and frames, and ends in FinishCreate, which updates the
 * kit joint or makes a new one. That order matters, since settings written before the copy would
 * be lost. Other changes reach a live joint directly or through ReloadKitJoint. m_Joint is null
 * while no kit joint is held; it is released on deactivation, on destruction and when the tied
 * actors change.
 */
#include "Runtime/Physics/Joint.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/JointSupport.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vorta
{
namespace
{
using JointSupport::RegisterJointClass;
using JointSupport::ToDegrees;
using JointSupport::ToRadians;

constexpr float kLargestFloat = std::numeric_limits<float>::max();

// An infinite limit reaches the kit as the largest finite float. Other values pass through
// unchanged, negative ones included.
float FiniteBreakLimit(float limit)
{
    return limit == std::numeric_limits<float>::infinity() ? kLargestFloat : limit;
}

Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// The kit frame of a body's actor: its Transform's position and rotation, without scale.
Vector3f ToLocalFrame(Transform& transform, const Vector3f& worldVector, bool isPoint)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    // A point has the position taken off before it is turned; a direction is just turned. For a
    // body at (2, 0, 0) without rotation, the world point (5, 0, 0) becomes (3, 0, 0), while the
    // direction (5, 0, 0) stays as it is.
    return RotateVectorByQuat(Inverse(rotation), isPoint ? worldVector - position : worldVector);
}

Rigidbody* OwnBodyOf(Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? static_cast<Rigidbody*>(gameObject->FindComponentDerived(Rigidbody::kClassID))
                                 : nullptr;
}

// The body's actor in the main scene, moved to its Transform's pose; null when it has none.
PhysicsKit::Actor* PreparedActorOf(Rigidbody& body)
{
    // Create comes first because the body may not have its actor yet. The pose is set before the
    // joint's frames are worked out, as those are measured from the same Transform.
    body.Create(true);
    if (!body.IsInMainScene())
        return nullptr;
    body.SetPoseFromTransform();
    return body.GetActor();
}
} // namespace

// ---- Joint -----------------------------------------------------------------------------------

Joint::~Joint()
{
    ReleaseKitJoint();
}

void Joint::RegisterClass()
{
    if (Object::FindClassInfo(Component::kClassID) == nullptr)
        Component::RegisterClass();
    // No producing function is passed, so this entry serves as the base of the concrete joints and
    // cannot make a bare Joint.
    Object::RegisterClassType(kClassID, Component::kClassID, "Joint", sizeof(Joint), nullptr, true);
}

void Joint::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

bool Joint::IsOwnerActive()
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

void Joint::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    // An inactive owner holds no kit joint. For an active one Create covers both the first build
    // and reloaded fields, since it updates a joint that already exists.
    if (IsOwnerActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    // A joint never ties a body to itself.
    Rigidbody* connected = m_ConnectedBody;
    if (connected != nullptr && connected == OwnBodyOf(*this))
        m_ConnectedBody = PPtr<Rigidbody>();
}

// Puts the anchor level with the top of the object's local bounds: a centre at y 0.5 with an
// extent of 0.5 gives (0, 1, 0). x and z stay 0 even when the bounds lie off centre, and without a
// game object or bounds the anchor is the origin.
void Joint::Reset()
{
    Component::Reset();
    m_Anchor = Vector3f(0, 0, 0);
    AABB bounds;
    if (GameObject* gameObject = GetGameObject(); gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
        m_Anchor = Vector3f(0, bounds.GetCenter().y + bounds.GetExtent().y, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::Deactivate(int deactivateMode)
{
    ReleaseKitJoint();
    Component::Deactivate(deactivateMode);
}

// Can be called repeatedly. The pointer is cleared even when there is no scene to release the
// joint through, so m_Joint is null after every call.
void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyChanges(kChangeAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyChanges(kChangeAnchors);
}

// With automatic configuration on, the value set here is replaced as soon as
// CalculateConnectedWorldAnchor runs.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyChanges(kChangeAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_AutoConfigureConnectedAnchor = automatic;
    ApplyChanges(kChangeAll);
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody;
}

// Going through Create lets SetupJointDesc see that the actors differ, drop the old kit joint and
// work out both frames again. With an inactive owner just the field changes.
void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body == m_ConnectedBody)
        return;
    m_ConnectedBody = body;
    if (IsOwnerActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The kit takes both limits in one call, so the unchanged torque goes along.
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(FiniteBreakLimit(m_BreakForce), FiniteBreakLimit(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(FiniteBreakLimit(m_BreakForce), FiniteBreakLimit(m_BreakTorque));
}

// Gives the joint's anchor, axis and normal in world space. Axis and normal are merely rotated, so
// they keep their length and the angle between them. Without a Transform the local values are
// returned as they are.
void Joint::GetWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal)
{
    Transform* transform = TransformOf(*this);
    // A zero vector cannot be normalised, so an axis that is too short is replaced by X; m_Axis
    // itself keeps its value.
    Vector3f axis = SqrMagnitude(m_Axis) < JointSupport::kShortestAxis ? Vector3f(1, 0, 0) : m_Axis;
    // The cross product is at right angles to the axis: axis (1, 0, 0) and anchor (0, 1, 0) give
    // (0, 0, 1).
    Vector3f normal = Cross(axis, m_Anchor);
    OrthoNormalize(axis, normal);
    if (transform == nullptr)
    {
        outAnchor = m_Anchor;
        outAxis = axis;
        outNormal = normal;
        return;
    }
    outAnchor = transform->TransformPoint(m_Anchor);
    const Quaternionf rotation = transform->GetRotation();
    outAxis = RotateVectorByQuat(rotation, axis);
    outNormal = RotateVectorByQuat(rotation, normal);
}

// Gives the connected side's anchor in world space. The stored field is local to the connected
// body, or a world position when there is none. Automatic mode first overwrites it so that both
// anchors meet: an own anchor at world (3, 0, 0) and an unrotated, unscaled body at (1, 0, 0)
// store (2, 0, 0). Manual mode just reads it.
Vector3f Joint::CalculateConnectedWorldAnchor()
{
    Rigidbody* connected = m_ConnectedBody;
    Transform* connectedTransform = connected != nullptr ? TransformOf(*connected) : nullptr;
    if (m_AutoConfigureConnectedAnchor)
    {
        Transform* transform = TransformOf(*this);
        const Vector3f anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
        if (connectedTransform == nullptr)
        {
            m_ConnectedAnchor = anchor;
            return anchor;
        }
        m_ConnectedAnchor = connectedTransform->InverseTransformPoint(anchor);
        return connectedTransform->TransformPoint(m_ConnectedAnchor);
    }
    return connectedTransform != nullptr ? connectedTransform->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Exchanges anchors, axes and normals but leaves desc.actors alone. This suits a description whose
// frames were filled own side first while the own actor sits in slot 1.
void Joint::SwapFrames(PhysicsKit::JointDesc& desc)
{
    std::swap(desc.localAnchor[0], desc.localAnchor[1]);
    std::swap(desc.localAxis[0], desc.localAxis[1]);
    std::swap(desc.localNormal[0], desc.localNormal[1]);
}

// Fills the frame parts named by kind and leaves the rest of desc as it was. The own frame goes to
// index 0 and the connected one to index 1 whatever ownSide is; ownSide just picks the actor slot
// that tells whether a connected actor takes part.
void Joint::ConfigureAnchorsAndAxes(PhysicsKit::JointDesc& desc, int kind, int ownSide)
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    Vector3f anchor, axis, normal;
    GetWorldFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateConnectedWorldAnchor();
    // A null actor ties that end to the world, even if m_ConnectedBody is set but its object is
    // inactive. Its frame must then stay in world coordinates.
    Rigidbody* connected = desc.actors[1 - ownSide] != nullptr ? static_cast<Rigidbody*>(m_ConnectedBody) : nullptr;
    Transform* connectedTransform = connected != nullptr ? TransformOf(*connected) : nullptr;
    if ((kind & kChangeAnchors) != 0)
    {
        desc.localAnchor[0] = ToLocalFrame(*transform, anchor, true);
        desc.localAnchor[1] =
            connectedTransform != nullptr ? ToLocalFrame(*connectedTransform, connectedAnchor, true) : connectedAnchor;
    }
    if ((kind & kChangeAxes) != 0)
    {
        // The same world axis and normal are expressed in both bodies' frames, so the two sides
        // line up in the pose the bodies have now.
        desc.localAxis[0] = ToLocalFrame(*transform, axis, false);
        desc.localNormal[0] = ToLocalFrame(*transform, normal, false);
        desc.localAxis[1] = connectedTransform != nullptr ? ToLocalFrame(*connectedTransform, axis, false) : axis;
        desc.localNormal[1] = connectedTransform != nullptr ? ToLocalFrame(*connectedTransform, normal, false) : normal;
    }
}

// Copying a simulating joint's state keeps what the caller does not write, frames included, when
// the description is loaded back. In other states the description starts from its defaults.
PhysicsKit::JointDesc Joint::StartDesc(int type) const
{
    PhysicsKit::JointDesc desc;
    desc.type = type;
    if (m_Joint != nullptr && m_Joint->GetState() == PhysicsKit::kJointSimulating)
        m_Joint->SaveToDesc(desc);
    return desc;
}

// Adds what all joint types share. False means the own body has no actor to tie, and the caller
// must then skip FinishCreate. outConfigured tells whether this call wrote the frames, and is
// false on failure too.
bool Joint::SetupJointDesc(PhysicsKit::JointDesc& desc, int ownSide, bool* outConfigured)
{
    if (outConfigured != nullptr)
        *outConfigured = false;
    desc.maxForce = FiniteBreakLimit(m_BreakForce);
    desc.maxTorque = FiniteBreakLimit(m_BreakTorque);
    desc.userData = static_cast<Object*>(this);

    Rigidbody* own = OwnBodyOf(*this);
    PhysicsKit::Actor* ownActor = own != nullptr ? PreparedActorOf(*own) : nullptr;
    if (ownActor == nullptr)
        return false;
    Rigidbody* connected = m_ConnectedBody;
    GameObject* connectedObject = connected != nullptr ? connected->GetGameObject() : nullptr;
    PhysicsKit::Actor* other =
        connectedObject != nullptr && connectedObject->IsActive() ? PreparedActorOf(*connected) : nullptr;
    desc.actors[ownSide] = ownActor;
    desc.actors[1 - ownSide] = other;

    // A kit joint is not moved to other actors. If either differs it is released, and the null
    // m_Joint then leads to fresh frames below and a new joint in FinishCreate.
    if (m_Joint != nullptr)
    {
        PhysicsKit::JointDesc held;
        m_Joint->SaveToDesc(held);
        if (held.actors[0] != desc.actors[0] || held.actors[1] != desc.actors[1])
            ReleaseKitJoint();
    }
    // Frames of a joint that is kept are left alone: working them out again would make the bodies'
    // present pose the new rest pose. A simulating joint brought its frames along through
    // StartDesc.
    if (!m_FramesConfigured || m_Joint == nullptr)
    {
        ConfigureAnchorsAndAxes(desc, kChangeAll, ownSide);
        m_FramesConfigured = true;
        if (outConfigured != nullptr)
            *outConfigured = true;
    }
    return true;
}

void Joint::FinishCreate(const PhysicsKit::JointDesc& desc)
{
    if (m_Joint != nullptr)
    {
        m_Joint->LoadFromDesc(desc);
        return;
    }
    // Without a scene m_Joint stays null and the settings remain in the fields for the next
    // Create.
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        m_Joint = scene->CreateJoint(desc);
}

void Joint::ApplyChanges(int kind)
{
    if (IsOwnerActive())
        ReloadKitJoint([&](PhysicsKit::JointDesc& desc) { ConfigureAnchorsAndAxes(desc, kind); });
}

// ---- FixedJoint ------------------------------------------------------------------------------

void FixedJoint::RegisterClass()
{
    RegisterJointClass<FixedJoint>("FixedJoint");
}

void FixedJoint::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// A fixed joint is a D6 joint with three translations and three rotations locked. The locks follow
// StartDesc because the state copied there would overwrite them.
void FixedJoint::Create()
{
    PhysicsKit::JointDesc desc = StartDesc(PhysicsKit::kJointD6);
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kMotionLocked;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = PhysicsKit::kMotionLocked;
    if (SetupJointDesc(desc, 0))
        FinishCreate(desc);
}

// ---- HingeJoint ------------------------------------------------------------------------------

void HingeJoint::RegisterClass()
{
    RegisterJointClass<HingeJoint>("HingeJoint");
}

void HingeJoint::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

namespace
{
// The component keeps degrees and the kit takes radians, so a target of 180 goes out as about
// 3.14. The force is passed unchanged.
PhysicsKit::JointMotor ToKitMotor(const JointMotor& motor)
{
    PhysicsKit::JointMotor kit;
    kit.velocityTarget = ToRadians(motor.targetVelocity);
    kit.maxForce = motor.force;
    kit.freeSpin = motor.freeSpin != 0;
    return kit;
}

PhysicsKit::JointSpring ToKitSpring(const JointSpring& spring)
{
    PhysicsKit::JointSpring kit;
    kit.spring = spring.spring;
    kit.damper = spring.damper;
    kit.targetValue = ToRadians(spring.targetPosition);
    return kit;
}

// Both ends of the range are allowed. -400 logs the error and becomes -360; NaN fails the
// comparisons, so it is logged too and becomes 360.
float ClampHingeAngle(float degrees)
{
    if (degrees >= -360.0F && degrees <= 360.0F)
        return degrees;
    VORTA_ERROR("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
    return degrees < -360.0F ? -360.0F : 360.0F;
}
} // namespace

void HingeJoint::ConvertLimits(const JointLimits& limits, PhysicsKit::JointLimit& outLow, PhysicsKit::JointLimit& outHigh)
{
    outLow = {ToRadians(ClampHingeAngle(limits.min)), limits.minBounce, limits.minHardness};
    outHigh = {ToRadians(ClampHingeAngle(limits.max)), limits.maxBounce, limits.maxHardness};
    // Bounce and hardness travel with their angle: min 90 and max -90 give a low limit of -90 that
    // carries maxBounce and maxHardness.
    if (outLow.value > outHigh.value)
        std::swap(outLow, outHigh);
}

void HingeJoint::Create()
{
    PhysicsKit::JointDesc desc = StartDesc(PhysicsKit::kJointRevolute);
    desc.motor = ToKitMotor(m_Motor);
    ConvertLimits(m_Limits, desc.limitLow, desc.limitHigh);
    desc.spring = ToKitSpring(m_Spring);
    // The flags are written whole from the three switches, so a bit copied from the live joint
    // does not outlast a switch that is now off.
    desc.revoluteFlags = (m_UseLimits ? PhysicsKit::kRevoluteLimitEnabled : 0u) |
                         (m_UseMotor ? PhysicsKit::kRevoluteMotorEnabled : 0u) |
                         (m_UseSpring ? PhysicsKit::kRevoluteSpringEnabled : 0u);
    if (SetupJointDesc(desc, 0))
        FinishCreate(desc);
}

// Edits one bit of the live flags so the other switches keep their state. Without a kit joint the
// stored switch is enough, as Create reads it.
void HingeJoint::SetRevoluteFlag(uint32_t flag, bool on)
{
    if (m_Joint == nullptr)
        return;
    const uint32_t flags = m_Joint->GetRevoluteFlags();
    m_Joint->SetRevoluteFlags(on ? flags | flag : flags & ~flag);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetRevoluteFlag(PhysicsKit::kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetRevoluteFlag(PhysicsKit::kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetRevoluteFlag(PhysicsKit::kRevoluteSpringEnabled, use);
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (m_Joint != nullptr)
        m_Joint->SetMotor(ToKitMotor(m_Motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (m_Joint != nullptr)
        m_Joint->SetSpring(ToKitSpring(m_Spring));
}

// m_Limits keeps the limits as given; clamping and ordering apply just to the values sent to the
// kit.
void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (m_Joint == nullptr)
        return;
    PhysicsKit::JointLimit low, high;
    ConvertLimits(m_Limits, low, high);
    m_Joint->SetLimits(low, high);
    m_Joint->SetMotor(ToKitMotor(m_Motor));
}

// 0 is also the answer without a kit joint, so it does not prove that the hinge is at angle zero.
float HingeJoint::GetAngle() const
{
    return m_Joint != nullptr ? ToDegrees(m_Joint->GetAngle()) : 0.0F;
}

float HingeJoint::GetVelocity() const
{
    return m_Joint != nullptr ? ToDegrees(m_Joint->GetVelocity()) : 0.0F;
}

// ---- SpringJoint -----------------------------------------------------------------------------

void SpringJoint::RegisterClass()
{
    RegisterJointClass<SpringJoint>("SpringJoint");
}

void SpringJoint::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void SpringJoint::Reset()
{
    Joint::Reset();
    m_MinDistance = 0.0F;
    m_MaxDistance = 0.5F;
    m_Spring = 2.0F;
    m_Damper = 0.2F;
}

// The kit gets the distances in ascending order even when the fields are crossed: min 3 and max 1
// go out as 1 and 3. The fields stay as set, so the order of the two setter calls does not matter.
void SpringJoint::FillDistance(PhysicsKit::JointDesc& desc) const
{
    desc.distanceSpring.spring = m_Spring;
    desc.distanceSpring.damper = m_Damper;
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    desc.distanceFlags =
        PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled;
}

void SpringJoint::Create()
{
    PhysicsKit::JointDesc desc = StartDesc(PhysicsKit::kJointDistance);
    FillDistance(desc);
    if (SetupJointDesc(desc, 0))
        FinishCreate(desc);
}

void SpringJoint::ReloadDistance()
{
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) {
        // FillDistance turns all three flags on. Putting the joint's own flags back means that a
        // new number does not change which limits or spring are enabled.
        const uint32_t flags = desc.distanceFlags;
        FillDistance(desc);
        desc.distanceFlags = flags;
    });
}

void SpringJoint::SetSpring(float spring)
{
    // Stored before the reload, because FillDistance reads the fields and not an argument; the
    // other distance setters rely on the same order.
    m_Spring = spring;
    ReloadDistance();
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    ReloadDistance();
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    ReloadDistance();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    ReloadDistance();
}
} // namespace Vorta
