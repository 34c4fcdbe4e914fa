/*
 * Translates stored axes, limits and drive values into a physics kit joint description, both when
 * the joint is created and when a value changes later. Create fills a new description step by step
 * and hands it over; the setters store their member first and then patch the live joint through
 * Reload. GetWorldFrame computes the world frame and, as a side effect, caches m_FrameRotation,
 * which ApplyDriveOrientation needs to express the target rotation. Both routes read the members,
 * so a setter must store before it reloads.
 */
#include "Runtime/Physics/CharacterJoint.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Physics/JointSupport.h"
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Vorta
{
namespace
{
using JointSupport::ToKitDrive;
using JointSupport::ToKitLimit;


// Runs for new descriptions and for every reload, because the twist and swing limits matter only
// while these motions are in limited mode.
void LimitAngularMotions(PhysicsKit::JointDesc& desc)
{
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = PhysicsKit::kMotionLimited;
}
} // namespace

void CharacterJoint::RegisterClass()
{
    JointSupport::RegisterJointClass<CharacterJoint>("CharacterJoint");
}

void CharacterJoint::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// Each struct is replaced by a default one before its numbers are set, so no other field keeps an
// earlier value. The twist then spans 90, from -20 to 70.
void CharacterJoint::Reset()
{
    Joint::Reset();
    m_RotationDrive = JointDrive();
    m_RotationDrive.positionSpring = 50.0F;
    m_RotationDrive.positionDamper = 5.0F;
    m_RotationDrive.maximumForce = 20.0F;
    m_LowTwistLimit = SoftJointLimit();
    m_LowTwistLimit.limit = -20.0F;
    m_HighTwistLimit = SoftJointLimit();
    m_HighTwistLimit.limit = 70.0F;
    m_Swing1Limit = SoftJointLimit();
    m_Swing1Limit.limit = 40.0F;
    m_Swing2Limit = SoftJointLimit();
    m_Swing2Limit.limit = 0.0F;
}

// Twist bounds are signed while a swing limit is a size, hence the two ranges: a low twist of -200
// becomes -180, a swing of -10 becomes 0.
void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0F, 180.0F);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0F, 180.0F);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0F, 180.0F);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0F, 180.0F);
}

void CharacterJoint::GetWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal)
{
    // A near-zero axis has no direction to normalise, so X stands in. Copies are changed here,
    // leaving m_Axis and m_SwingAxis as they were set.
    Vector3f axis = SqrMagnitude(m_Axis) < JointSupport::kShortestAxis ? Vector3f(1, 0, 0) : m_Axis;
    Vector3f swing = m_SwingAxis;
    OrthoNormalize(axis, swing);
    GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const Quaternionf body = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    outAnchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    outAxis = RotateVectorByQuat(body, axis);
    outNormal = RotateVectorByQuat(body, swing);
    // The joint frame's rotation relative to the body, for the drive's target orientation.
    Matrix3x3f frame;
    // Axis and normal are unit length and perpendicular by now, so their cross product completes a
    // rotation matrix that can become a quaternion.
    frame.SetColumn(0, outAxis);
    frame.SetColumn(1, outNormal);
    frame.SetColumn(2, Cross(outAxis, outNormal));
    m_FrameRotation = MatrixToQuaternion(frame) * Conjugate(body);
}

void CharacterJoint::FillLimits(PhysicsKit::JointDesc& desc) const
{
    JointSupport::SetTwistLimits(desc, m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = ToKitLimit(m_Swing1Limit, true);
    desc.swing2Limit = ToKitLimit(m_Swing2Limit, true);
}

void CharacterJoint::FillDrives(PhysicsKit::JointDesc& desc) const
{
    PhysicsKit::JointDrive drive = ToKitDrive(m_RotationDrive);
    drive.driveType = m_DriveFlag ? 1 : 0;
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
}

void CharacterJoint::Create()
{
    PhysicsKit::JointDesc desc = StartDesc(PhysicsKit::kJointD6);
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kMotionLocked;
    LimitAngularMotions(desc);
    FillLimits(desc);
    desc.d6Flags = PhysicsKit::kD6SlerpDrive;
    desc.driveAngularVelocity = m_TargetAngularVelocity;
    FillDrives(desc);
    if (!SetupJointDesc(desc, 0))
        return;
    FinishCreate(desc);
    // Must follow FinishCreate: SetTargetRotation ignores the call while m_Joint is null.
    if (GameObject* gameObject = GetGameObject(); gameObject != nullptr && gameObject->GetTransform() != nullptr)
        SetTargetRotation(gameObject->GetTransform()->GetRotation());
}

template <class Change>
void CharacterJoint::Reload(Change change)
{
    ReloadKitJoint([&](PhysicsKit::JointDesc& desc) {
        LimitAngularMotions(desc);
        change(desc);
    });
}

void CharacterJoint::ApplyChanges(int kind)
{
    if (!IsOwnerActive())
        return;
    Reload([&](PhysicsKit::JointDesc& desc) { ConfigureAnchorsAndAxes(desc, kind); });
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ApplyChanges(kChangeAxes);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    // Both bounds are sent although one changed, because the helper writes the twist limits as a
    // pair.
    Reload([&](PhysicsKit::JointDesc& desc) { JointSupport::SetTwistLimits(desc, m_LowTwistLimit, m_HighTwistLimit); });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    Reload([&](PhysicsKit::JointDesc& desc) { JointSupport::SetTwistLimits(desc, m_LowTwistLimit, m_HighTwistLimit); });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    Reload([&](PhysicsKit::JointDesc& desc) { desc.swing1Limit = ToKitLimit(m_Swing1Limit, true); });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    Reload([&](PhysicsKit::JointDesc& desc) { desc.swing2Limit = ToKitLimit(m_Swing2Limit, true); });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    Reload([&](PhysicsKit::JointDesc& desc) { FillDrives(desc); });
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    Reload([&](PhysicsKit::JointDesc& desc) { desc.driveAngularVelocity = m_TargetAngularVelocity; });
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    if (m_Joint == nullptr)
        return;
    // The quaternion is normalised first: (0, 0, 0, 2) has length 2 and is stored as (0, 0, 0, 1),
    // and one near zero becomes the identity instead of being divided by almost nothing.
    const float length = std::sqrt(Dot(rotation, rotation));
    m_TargetRotation = length < JointSupport::kShortestAxis ? Quaternionf::identity() : rotation / length;
    ApplyDriveOrientation();
}

void CharacterJoint::ApplyDriveOrientation()
{
    Reload([&](PhysicsKit::JointDesc& desc) {
        // Wrapping the inverted target between the frame rotation and its inverse re-expresses it
        // in the frame's axes. With an identity frame, a target of 30 degrees about Z becomes -30
        // degrees about Z.
        desc.driveOrientation = m_FrameRotation * Conjugate(m_TargetRotation) * Conjugate(m_FrameRotation);
    });
}
} // namespace Vorta
