#pragma once

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"

// A tyre's force against its slip: rising to the extremum, falling to the asymptote.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0F;
    float extremumValue = 0.02F;
    float asymptoteSlip = 2.0F;
    float asymptoteValue = 0.01F;
    float stiffnessFactor = 1000000.0F;
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip");
        transfer.Transfer(extremumValue, "extremumValue");
        transfer.Transfer(asymptoteSlip, "asymptoteSlip");
        transfer.Transfer(asymptoteValue, "asymptoteValue");
        transfer.Transfer(stiffnessFactor, "stiffnessFactor");
    }
    bool operator==(const WheelFrictionCurve&) const = default;
};

// A wheel's ground contact of the last step.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0F;
    float forwardSlip = 0.0F;
    float sidewaysSlip = 0.0F;
    Collider* collider = nullptr;
};

// A vehicle's wheel over the kit's wheel shape, on the rigid body of its game object or an
// ancestor: suspension, tyre friction, motor and brake torque, steering. Motor torque, brake torque
// and steer angle live in the kit wheel only: they are lost when the shape is made again.
class WheelCollider : public Collider
{
public:
    static constexpr int kClassID = 146;

    WheelCollider(MemLabelId label, int mode) : Collider(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void FitToBounds() override;
    bool SupportsMaterial() const override { return false; }

    static void RegisterClass();
    static void EnrolClass();

    // Neither the material nor the trigger flag is saved.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
        transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
        transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose) override;
    void TransformChanged(int changeMask) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // Without a shape the setters do nothing and the getters answer 0.
    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    // Degrees.
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);
    bool IsGrounded() const;
    bool GetGroundHit(WheelHit& outHit) const;
    // Revolutions a minute.
    float GetRpm() const;

    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;

protected:
    ~WheelCollider() override = default;

private:
    // Changes the kit wheel's description and wakes its body.
    template <class Change>
    void ChangeWheel(Change change);
    void WakeBody();

    Vector3f m_Center = Vector3f(0, 0, 0);
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0F;
    float m_SuspensionDistance = 0.1F;
    float m_Mass = 1.0F;
};
