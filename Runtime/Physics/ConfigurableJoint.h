/*
 * Holds the joint's configuration in plain members, transfers them under fixed names and routes
 * each setter by what it touches. Motions, limits, drives and projection go through Store, which
 * writes the field and then sends the whole configuration to a live kit joint. Targets are sent
 * one by one, the secondary axis has the frames recomputed, and the world-space and swap settings
 * rebuild the joint. The getters return the stored members and don't ask the kit.
 */
#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics/Joint.h"

namespace Vorta
{
// Every setting of the kit's six-axis joint: a motion per axis, soft limits, six drives with their
// targets, projection, axes given in world space, and the two bodies' roles swapped.
class ConfigurableJoint : public Joint
{
public:
    static constexpr int kClassID = 153;

    // Motions and the rotation drive's choice, as the kit numbers them.
    enum
    {
        // FillD6Desc copies these numbers into the description without converting them, so they
        // must stay equal to the kit's own. The motion setters take a plain int and expect one of
        // the three.
        kLocked = 0,
        kLimited = 1,
        kFree = 2,
    };

    ConfigurableJoint(MemLabelId label, int mode) : Joint(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base part is Component's. What Joint adds is transferred in two pieces, the body and
        // frame before this class's fields and the break limits after them. Names and order are
        // both part of the stored layout, so keep them when adding a field.
        Component::Transfer(transfer);
        TransferBodyAndFrame(transfer, true);
        // From here on the values go straight into the members and not through Store; a live kit
        // joint isn't updated by the transfer lines themselves.
        transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
        transfer.Transfer(m_XMotion, "m_XMotion");
        transfer.Transfer(m_YMotion, "m_YMotion");
        transfer.Transfer(m_ZMotion, "m_ZMotion");
        transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
        transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
        transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
        transfer.Transfer(m_TargetPosition, "m_TargetPosition");
        transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
        transfer.Transfer(m_XDrive, "m_XDrive");
        transfer.Transfer(m_YDrive, "m_YDrive");
        transfer.Transfer(m_ZDrive, "m_ZDrive");
        transfer.Transfer(m_TargetRotation, "m_TargetRotation");
        transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
        transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
        transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
        transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
        transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
        transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
        transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
        transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
        transfer.Transfer(m_SwapBodies, "m_SwapBodies");
        // The two bools before this can leave the stream between word boundaries; aligning puts
        // the break limits back on one.
        transfer.Align();
        TransferBreakLimits(transfer);
    }

    void GetWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) override;
    // Also serves when a kit joint exists already: that one is then reloaded and not simply
    // replaced.
    void Create() override;
    // The kind tells which part of the frames changed, such as kChangeAxes from SetSecondaryAxis.
    // Nothing happens while the owner is inactive.
    void ApplyChanges(int kind) override;

    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    // The one virtual setter declared here, so a call may land in a subclass's version.
    virtual void SetSecondaryAxis(const Vector3f& axis);

    int GetXMotion() const { return m_XMotion; }
    // Each Store setter sends every setting again, not just its own. SetXMotion(kLimited) on a
    // live joint writes m_XMotion and then refills the motions, limits, drives, projection and
    // targets.
    void SetXMotion(int motion) { Store(m_XMotion, motion); }
    int GetYMotion() const { return m_YMotion; }
    void SetYMotion(int motion) { Store(m_YMotion, motion); }
    int GetZMotion() const { return m_ZMotion; }
    void SetZMotion(int motion) { Store(m_ZMotion, motion); }
    int GetAngularXMotion() const { return m_AngularXMotion; }
    void SetAngularXMotion(int motion) { Store(m_AngularXMotion, motion); }
    int GetAngularYMotion() const { return m_AngularYMotion; }
    void SetAngularYMotion(int motion) { Store(m_AngularYMotion, motion); }
    int GetAngularZMotion() const { return m_AngularZMotion; }
    void SetAngularZMotion(int motion) { Store(m_AngularZMotion, motion); }

    const SoftJointLimit& GetLinearLimit() const { return m_LinearLimit; }
    void SetLinearLimit(const SoftJointLimit& limit) { Store(m_LinearLimit, limit); }
    const SoftJointLimit& GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    // The low and high X limits together make one twist range, whereas the Y and Z turns have a
    // single limit each. Changing either end sends both.
    void SetLowAngularXLimit(const SoftJointLimit& limit) { Store(m_LowAngularXLimit, limit); }
    const SoftJointLimit& GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& limit) { Store(m_HighAngularXLimit, limit); }
    const SoftJointLimit& GetAngularYLimit() const { return m_AngularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& limit) { Store(m_AngularYLimit, limit); }
    const SoftJointLimit& GetAngularZLimit() const { return m_AngularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& limit) { Store(m_AngularZLimit, limit); }

    const JointDrive& GetXDrive() const { return m_XDrive; }
    void SetXDrive(const JointDrive& drive) { Store(m_XDrive, drive); }
    const JointDrive& GetYDrive() const { return m_YDrive; }
    void SetYDrive(const JointDrive& drive) { Store(m_YDrive, drive); }
    const JointDrive& GetZDrive() const { return m_ZDrive; }
    void SetZDrive(const JointDrive& drive) { Store(m_ZDrive, drive); }
    const JointDrive& GetAngularXDrive() const { return m_AngularXDrive; }
    void SetAngularXDrive(const JointDrive& drive) { Store(m_AngularXDrive, drive); }
    const JointDrive& GetAngularYZDrive() const { return m_AngularYZDrive; }
    void SetAngularYZDrive(const JointDrive& drive) { Store(m_AngularYZDrive, drive); }
    const JointDrive& GetSlerpDrive() const { return m_SlerpDrive; }
    void SetSlerpDrive(const JointDrive& drive) { Store(m_SlerpDrive, drive); }

    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    // Zero leaves the description's six-axis flags empty and any other value sets the slerp flag,
    // so 2 acts just like 1. All the drives are sent in either case.
    void SetRotationDriveMode(int mode) { Store(m_RotationDriveMode, mode); }
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode) { Store(m_ProjectionMode, mode); }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance) { Store(m_ProjectionDistance, distance); }
    // Degrees.
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle) { Store(m_ProjectionAngle, angle); }

    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    // Rebuilds the kit joint even when the value is the one already stored, so avoid calling it
    // every step.
    void SetConfiguredInWorldSpace(bool world);
    bool GetSwapBodies() const { return m_SwapBodies; }
    // Which side of the kit joint each body takes is settled at creation, so this rebuilds the
    // joint too.
    void SetSwapBodies(bool swap);

    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);

protected:
    // Protected, so outside code can neither keep one on the stack nor delete it directly.
    ~ConfigurableJoint() override = default;

private:
    // The field is written first because ApplyConfiguration reads the members; the other way round
    // the kit would get the old value. T is deduced from both arguments, so the value must have
    // exactly the field's type.
    template <class T>
    void Store(T& field, const T& value)
    {
        field = value;
        ApplyConfiguration();
    }
    void FillD6Desc(PhysicsKit::JointDesc& desc) const;
    void ApplyConfiguration();
    void Rebuild();

    int m_XMotion = kFree;
    int m_YMotion = kFree;
    int m_ZMotion = kFree;
    int m_AngularXMotion = kFree;
    int m_AngularYMotion = kFree;
    int m_AngularZMotion = kFree;
    SoftJointLimit m_LinearLimit;
    // Low and high ends of the turn about X, joined into the twist limits by SetTwistLimits.
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    // One drive shared by the turns about Y and Z; it becomes the kit's swing drive.
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1F;
    float m_ProjectionAngle = 5.0F;
    int m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation = Quaternionf::identity();
    Vector3f m_TargetVelocity = Vector3f(0, 0, 0);
    Vector3f m_TargetAngularVelocity = Vector3f(0, 0, 0);
    // Needn't be perpendicular to m_Axis: GetWorldFrame orthonormalises copies of the two and
    // leaves the stored values alone.
    Vector3f m_SecondaryAxis = Vector3f(0, 1, 0);
};
} // namespace Vorta
