#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <limits>

class Rigidbody;

// The value records a hinge exchanges with scripts, byte for byte the managed ones: angles in
// degrees, speeds in degrees per second.
struct JointMotor
{
    float targetVelocity = 0.0F;
    float force = 0.0F;
    // 0 or 1; the managed side writes only its first byte, the other three stay 0.
    int32_t freeSpin = 0;
    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity");
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin");
    }
};
static_assert(sizeof(JointMotor) == 12);

struct JointSpring
{
    float spring = 0.0F;
    float damper = 0.0F;
    float targetPosition = 0.0F;
    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};
static_assert(sizeof(JointSpring) == 12);

// The hardness values are never saved: they pass from scripts straight to the kit.
struct JointLimits
{
    float min = 0.0F;
    float minBounce = 0.0F;
    float minHardness = 0.0F;
    float max = 0.0F;
    float maxBounce = 0.0F;
    float maxHardness = 0.0F;
    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
    }
};
static_assert(sizeof(JointLimits) == 24);

// A limit of the six-axis joints: an angle in degrees, or a distance for the linear limit.
struct SoftJointLimit
{
    float limit = 0.0F;
    float bounciness = 0.0F;
    float spring = 0.0F;
    float damper = 0.0F;
    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};
static_assert(sizeof(SoftJointLimit) == 16);

// A drive of the six-axis joints; mode holds the kit's drive-type bits (1 position, 2 velocity).
struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0.0F;
    float positionDamper = 0.0F;
    float maximumForce = 3.4028235e38F;
    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode");
        transfer.Transfer(positionSpring, "positionSpring");
        transfer.Transfer(positionDamper, "positionDamper");
        transfer.Transfer(maximumForce, "maximumForce");
    }
};
static_assert(sizeof(JointDrive) == 16);

namespace Vorta
{
// Ties the rigid body of its game object to a connected rigid body, or to a point of the world
// without one, through one kit joint. The kit joint exists while the game object is active and the
// scene accepted the description; it is never saved. Anchors and axes are computed from the
// Transforms when the kit joint is built from scratch; reloading a live joint keeps the kit's
// local frames unless ApplyChanges recomputes them. Main thread only.
class Joint : public Component
{
public:
    static constexpr int kClassID = 57;

    // Change kinds of ApplyChanges.
    enum
    {
        kChangeAxes = 1,
        kChangeAnchors = 2,
        kChangeAll = 3,
    };

    Joint(MemLabelId label, int mode) : Component(label, mode) {}

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;

    static void RegisterClass();
    static void EnrolClass();

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool automatic);
    // The anchor, the axis and a normal to it in world space.
    virtual void GetWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal);
    // Builds the kit joint, or reloads the live one with the component's values.
    virtual void Create() = 0;
    virtual void ApplyChanges(int kind);

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    Rigidbody* GetConnectedBody() const;
    void SetConnectedBody(PPtr<Rigidbody> body);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // The kit released the joint (it broke): nothing is left to release.
    void ForgetKitJoint() { m_Joint = nullptr; }
    // Where the connected side's anchor is in world space; with automatic configuration the
    // stored connected anchor is rewritten from the anchor first.
    Vector3f CalculateConnectedWorldAnchor();

protected:
    ~Joint() override;

    template <class TransferFunction>
    void TransferBodyAndFrame(TransferFunction& transfer, bool withAxis)
    {
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
        transfer.Transfer(m_Anchor, "m_Anchor");
        if (withAxis)
            transfer.Transfer(m_Axis, "m_Axis");
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    }
    template <class TransferFunction>
    void TransferBreakLimits(TransferFunction& transfer)
    {
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    }

    // The kit's defaults of the type, or the live joint's description so that what the kit
    // holds survives.
    PhysicsKit::JointDesc StartDesc(int type) const;
    // Break limits, user data and bodies (own body on the given side); releases a kit joint whose
    // bodies changed and computes the frames when there is none (own frames on side 0, the
    // connected side's on side 1; true in outConfigured then).
    bool SetupJointDesc(PhysicsKit::JointDesc& desc, int ownSide, bool* outConfigured = nullptr);
    // The frames of the change kind: side 0 the own body's, side 1 the connected body's (the
    // world's when the description has no actor besides the own one).
    void ConfigureAnchorsAndAxes(PhysicsKit::JointDesc& desc, int kind, int ownSide = 0);
    static void SwapFrames(PhysicsKit::JointDesc& desc);
    // Loads the description into the live joint or creates one in the scene.
    void FinishCreate(const PhysicsKit::JointDesc& desc);
    // Reads the live joint's description, lets the change at it and loads it back; nothing without
    // a kit joint.
    template <class Change>
    void ReloadKitJoint(Change change)
    {
        if (m_Joint == nullptr)
            return;
        PhysicsKit::JointDesc desc;
        desc.type = m_Joint->GetType();
        m_Joint->SaveToDesc(desc);
        change(desc);
        m_Joint->LoadFromDesc(desc);
    }
    void ReleaseKitJoint();
    bool IsOwnerActive();

    PhysicsKit::Joint* m_Joint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor = Vector3f(0, 0, 0);
    Vector3f m_ConnectedAnchor = Vector3f(0, 0, 0);
    Vector3f m_Axis = Vector3f(1, 0, 0);
    bool m_FramesConfigured = false;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    PPtr<Rigidbody> m_ConnectedBody;
};

// Locks the two bodies together: a six-axis kit joint with every motion locked.
class FixedJoint : public Joint
{
public:
    static constexpr int kClassID = 138;
    FixedJoint(MemLabelId label, int mode) : Joint(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
        TransferBreakLimits(transfer);
    }

    void Create() override;

protected:
    ~FixedJoint() override = default;
};

// Lets the bodies turn about the axis only, with an optional motor, spring and limits.
class HingeJoint : public Joint
{
public:
    static constexpr int kClassID = 59;
    HingeJoint(MemLabelId label, int mode) : Joint(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        TransferBodyAndFrame(transfer, true);
        transfer.Transfer(m_UseSpring, "m_UseSpring");
        transfer.Align();
        transfer.Transfer(m_Spring, "m_Spring");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_Limits, "m_Limits");
        TransferBreakLimits(transfer);
    }

    void Create() override;

    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Degrees and degrees per second; 0 without a kit joint.
    float GetAngle() const;
    float GetVelocity() const;

    // The limits clamped into -360..360 degrees (with a message for each value clamped), in
    // radians, the halves swapped when the low angle lies above the high one.
    static void ConvertLimits(const JointLimits& limits, PhysicsKit::JointLimit& outLow, PhysicsKit::JointLimit& outHigh);

protected:
    ~HingeJoint() override = default;

private:
    void SetRevoluteFlag(uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

// Keeps the two anchors within a range of distances, pulled by a spring.
class SpringJoint : public Joint
{
public:
    static constexpr int kClassID = 145;
    SpringJoint(MemLabelId label, int mode) : Joint(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        TransferBodyAndFrame(transfer, false);
        transfer.Transfer(m_Spring, "m_Spring");
        transfer.Transfer(m_Damper, "m_Damper");
        transfer.Transfer(m_MinDistance, "m_MinDistance");
        transfer.Transfer(m_MaxDistance, "m_MaxDistance");
        TransferBreakLimits(transfer);
    }

    void Create() override;

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);

protected:
    ~SpringJoint() override = default;

private:
    void FillDistance(PhysicsKit::JointDesc& desc) const;
    void ReloadDistance();

    float m_MinDistance = 0.0F;
    float m_MaxDistance = 0.0F;
    float m_Spring = 0.0F;
    float m_Damper = 0.0F;
};
} // namespace Vorta
