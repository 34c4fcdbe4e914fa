#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics/Joint.h"

namespace Vorta
{
// A ragdoll joint on the kit's six-axis joint: the bodies keep together, the twist about the axis
// and the two swings are limited. The rotation drive's values reach the kit; its drive type stays
// off, so the drive does not act.
class CharacterJoint : public Joint
{
public:
    static constexpr int kClassID = 144;
    CharacterJoint(MemLabelId label, int mode) : Joint(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        TransferBodyAndFrame(transfer, true);
        transfer.Transfer(m_SwingAxis, "m_SwingAxis");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
        TransferBreakLimits(transfer);
    }

    void GetWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) override;
    void Create() override;
    void ApplyChanges(int kind) override;

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    virtual void SetSwingAxis(const Vector3f& axis);
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    // Kept only while a kit joint exists.
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);

protected:
    ~CharacterJoint() override = default;

private:
    void FillLimits(PhysicsKit::JointDesc& desc) const;
    void FillDrives(PhysicsKit::JointDesc& desc) const;
    void ApplyDriveOrientation();
    // Reads the live description, lets the change at it with the angular motions limited, loads it back.
    template <class Change>
    void Reload(Change change);

    bool m_DriveFlag = false;
    Quaternionf m_TargetRotation = Quaternionf::identity();
    Vector3f m_TargetAngularVelocity = Vector3f(0, 0, 0);
    Quaternionf m_FrameRotation = Quaternionf::identity();
    Vector3f m_SwingAxis = Vector3f(0, 1, 0);
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};
} // namespace Vorta
