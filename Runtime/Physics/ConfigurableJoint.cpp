/*
 * Turns the stored motions, limits, drives and targets into a description for the kit's six-axis
 * joint and keeps the live joint in step with them. Create starts a description, fills it, has
 * SetupJointDesc complete it and hands it to FinishCreate. Later changes take one of two roads:
 * values and axes are edited in the live joint's description through ReloadKitJoint, while a
 * change of the axes' space or of the bodies' roles drops the joint and creates it again.
 */
#include "Runtime/Physics/ConfigurableJoint.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/JointSupport.h"
#include "Runtime/Physics/Rigidbody.h"

namespace Vorta
{
namespace
{
using JointSupport::ToKitDrive;
using JointSupport::ToKitLimit;

} // namespace

void ConfigurableJoint::RegisterClass()
{
    JointSupport::RegisterJointClass<ConfigurableJoint>("ConfigurableJoint");
}

void ConfigurableJoint::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// Writes the fields directly, so these assignments don't reach a live kit joint. The values repeat
// the member initialisers in the header; a default changed in one place must be changed in the
// other.
void ConfigurableJoint::Reset()
{
    Joint::Reset();
    m_XMotion = m_YMotion = m_ZMotion = kFree;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = kFree;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1F;
    m_ProjectionAngle = 5.0F;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f(0, 0, 0);
    m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::GetWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal)
{
    // The threshold is compared with the squared length. An axis too short to give a direction is
    // replaced by X for this computation only; m_Axis keeps its value.
    Vector3f axis = SqrMagnitude(m_Axis) < JointSupport::kShortestAxis ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f secondary = m_SecondaryAxis;
    OrthoNormalize(axis, secondary);
    GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // The anchor goes through the transform even when the axes are given in world space; that
    // setting affects the two directions alone.
    outAnchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    if (m_ConfiguredInWorldSpace || transform == nullptr)
    {
        outAxis = axis;
        outNormal = secondary;
        return;
    }
    // Only the rotation is applied, so the object's scale can't stretch the axes or spoil the
    // right angle between them.
    const Quaternionf rotation = transform->GetRotation();
    outAxis = RotateVectorByQuat(rotation, axis);
    outNormal = RotateVectorByQuat(rotation, secondary);
}

// Writes neither the frames nor the bodies, which lets it run both on a new description and on one
// read back from the live joint.
void ConfigurableJoint::FillD6Desc(PhysicsKit::JointDesc& desc) const
{
    desc.xMotion = m_XMotion;
    desc.yMotion = m_YMotion;
    desc.zMotion = m_ZMotion;
    // The kit's twist is the turn about the joint's X axis and its two swings are those about Y
    // and Z. The limits and drives below follow the same pairing.
    desc.swing1Motion = m_AngularYMotion;
    desc.swing2Motion = m_AngularZMotion;
    desc.twistMotion = m_AngularXMotion;
    desc.linearLimit = ToKitLimit(m_LinearLimit, false);
    desc.swing1Limit = ToKitLimit(m_AngularYLimit, true);
    desc.swing2Limit = ToKitLimit(m_AngularZLimit, true);
    JointSupport::SetTwistLimits(desc, m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = ToKitDrive(m_XDrive);
    desc.yDrive = ToKitDrive(m_YDrive);
    desc.zDrive = ToKitDrive(m_ZDrive);
    desc.swingDrive = ToKitDrive(m_AngularYZDrive);
    desc.twistDrive = ToKitDrive(m_AngularXDrive);
    desc.slerpDrive = ToKitDrive(m_SlerpDrive);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    // Stored in degrees, wanted in radians: the default 5 becomes about 0.087.
    desc.projectionAngle = JointSupport::ToRadians(m_ProjectionAngle);
    desc.d6Flags = m_RotationDriveMode != 0 ? PhysicsKit::kD6SlerpDrive : 0u;
    desc.drivePosition = m_TargetPosition;
    desc.driveOrientation = m_TargetRotation;
    desc.driveLinearVelocity = m_TargetVelocity;
    desc.driveAngularVelocity = m_TargetAngularVelocity;
}

void ConfigurableJoint::Create()
{
    PhysicsKit::JointDesc desc = StartDesc(PhysicsKit::kJointD6);
    FillD6Desc(desc);
    bool configured = false;
    if (!SetupJointDesc(desc, m_SwapBodies ? 1 : 0, &configured))
        return;
    // Frames just computed are the own body's first; a swapped joint's own body is side 1. A
    // description read from the live joint has them in its order already.
    if (m_SwapBodies && configured)
        SwapFrames(desc);
    // An existing joint is reloaded in place; one that refuses the description or has broken is
    // released before FinishCreate runs.
    if (m_Joint != nullptr && (!m_Joint->LoadFromDesc(desc) || m_Joint->GetState() == PhysicsKit::kJointBroken))
        ReleaseKitJoint();
    FinishCreate(desc);
}

// With no live joint, or a broken one, the new value just stays in its field until the next Create
// reads it.
void ConfigurableJoint::ApplyConfiguration()
{
    if (m_Joint != nullptr && m_Joint->GetState() != PhysicsKit::kJointBroken)
        ReloadKitJoint([&](PhysicsKit::JointDesc& desc) { FillD6Desc(desc); });
}

void ConfigurableJoint::Rebuild()
{
    // The release comes first so that Create can't start from the old joint's frames. An inactive
    // owner is left without a kit joint.
    ReleaseKitJoint();
    if (IsOwnerActive())
        Create();
}

void ConfigurableJoint::ApplyChanges(int kind)
{
    if (!IsOwnerActive())
        return;
    // The frames are computed own body first: a swapped joint's are turned round and back.
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) {
        if (m_SwapBodies)
            SwapFrames(desc);
        // The last argument is the own body's side, the same number Create gives to
        // SetupJointDesc.
        ConfigureAnchorsAndAxes(desc, kind, m_SwapBodies ? 1 : 0);
        if (m_SwapBodies)
            SwapFrames(desc);
    });
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    // The secondary axis lives in the frames, which FillD6Desc doesn't write, so
    // ApplyConfiguration would not carry this change.
    ApplyChanges(kChangeAxes);
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool world)
{
    m_ConfiguredInWorldSpace = world;
    Rebuild();
}

void ConfigurableJoint::SetSwapBodies(bool swap)
{
    m_SwapBodies = swap;
    Rebuild();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    // Changes a single value of the description and leaves the rest as the live joint has it; the
    // other three target setters work the same way.
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) { desc.drivePosition = m_TargetPosition; });
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) { desc.driveOrientation = m_TargetRotation; });
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) { desc.driveLinearVelocity = m_TargetVelocity; });
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) { desc.driveAngularVelocity = m_TargetAngularVelocity; });
}
} // namespace Vorta
