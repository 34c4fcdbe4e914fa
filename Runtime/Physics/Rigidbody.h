#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct InterpolationNode;
struct RaycastHit;
struct RootMotionRecord;

// A dynamic or kinematic body of the 3-D world: one kit actor carrying the shapes of the
// colliders on its game object and on children without a body of their own. Its actor lives in
// the main scene while the game object is active and in the inactive-actor scene otherwise, so
// velocities and sleep survive deactivation. Setters store the field and, with an actor, apply it;
// getters that the kit holds answer the field without one.
class Rigidbody : public Vorta::Component
{
public:
    static constexpr int kClassID = 54;

    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    Rigidbody(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Deactivate(int deactivateMode) override;
    void OnSupportedMessagesChanged(uint32_t mask) override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_Actor != nullptr && m_InMainScene; }
    // Makes the actor in the main scene (active) or the inactive-actor scene.
    void Create(bool active);
    void ReleaseActor(bool recreateColliders);

    float GetMass() const;
    void SetMass(float mass);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const;
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int interpolation);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    // The rotation of the inertia tensor's axes (the mass frame) in the body's frame.
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    // Kept for scripts: the kit's friction model has no cone friction.
    bool GetUseConeFriction() const { return m_UseConeFriction; }
    void SetUseConeFriction(bool use) { m_UseConeFriction = use; }
    void SetDensity(float density);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    int GetSolverIterationCount() const;
    void SetSolverIterationCount(int count);

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Ignored for kinematic bodies. Modes are the kit's: 0 force, 1 impulse, 2 velocity change,
    // 5 acceleration.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;
    Vector3f ClosestPointOnBounds(const Vector3f& point, float& outSqrDistance) const;

    // Every shape of the body swept along the direction against what its layer collides with
    // (+infinity sweeps 1e6 units). The array is reused by the next call.
    bool SweepTest(const Vector3f& direction, RaycastHit& outHit, float maxDistance) const;
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float maxDistance) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // The animator's root motion: a kinematic body is moved by it, a dynamic one driven through its
    // velocity (gravity keeps its share of the vertical motion).
    void OnAnimatorMove(RootMotionRecord& record);

    // Mass, centre and inertia from the solid shapes while the distribution is automatic.
    void UpdateMassDistribution();
    void TransformChanged(int changeMask);
    void SetPoseFromTransform();
    void UpdateInterpolationNode();
    void UpdateDepthLink();
    bool GetKinematicMoved() const { return m_KinematicMoved; }
    // The moves asked of a kinematic body since the last step end with the step.
    void ForgetPendingMoves() { m_PendingMoves = 0; }
    InterpolationNode* GetInterpolationNode() const { return m_InterpolationNode; }

protected:
    ~Rigidbody() override;

private:
    void FillBodyDesc(PhysicsKit::BodyDesc& desc) const;
    void MarkTeleported();
    // A kinematic body to the pose a transform write makes, with the change's bits.
    void MoveKinematicFromTransform(const PhysicsKit::Pose& pose, int changeMask);

    ListNode<Rigidbody> m_DepthLink;
    PhysicsKit::Actor* m_Actor = nullptr;
    float m_Mass = 1.0F;
    float m_Drag = 0.0F;
    float m_AngularDrag = 0.05F;
    bool m_InMainScene = false;
    bool m_AutomaticMassDistribution = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    uint8_t m_Interpolate = 0;
    bool m_KinematicMoved = false;
    // What MovePosition (1) and MoveRotation (2) asked of a kinematic body for the coming step
    // and no transform write has overridden since: a write of the transform's other parts (its
    // scale, or its rotation only) keeps them.
    uint8_t m_PendingMoves = 0;
    bool m_DetectCollisions = true;
    bool m_UseConeFriction = false;
    InterpolationNode* m_InterpolationNode = nullptr;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Vorta::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
