#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class b2Body;
struct RigidbodyInterpolationInfo2D;
struct RootMotionRecord;

namespace Vorta
{
class GameObject;
}

// A simulated 2-D body: one Box2D body, in existence while the component is awake on an active
// game object, carrying the fixtures of the colliders at and below it that have no body of their
// own. Setters store the clamped field and apply it to the body when there is one; without a
// body the getters answer from the fields (zero velocity, awake). Angles: degrees to scripts,
// radians in the body. Main thread only.
class Rigidbody2D : public Vorta::Component
{
public:
    static constexpr int kClassID = 50;

    enum Interpolation
    {
        kNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };

    Rigidbody2D(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    b2Body* GetBody() const { return m_Body; }
    // Makes the body when there is none (at the Transform's pose while the game object is active).
    void Create();
    void Cleanup();
    void RecreateColliders();
    void RecreateJoints();

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetFixedAngle() const { return m_FixedAngle; }
    void SetFixedAngle(bool fixed);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int interpolation);

    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(const Vector2f& force);
    void AddTorque(float torque);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position);
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void SetSleeping(bool sleeping);

    // The Transform's world position with x and y from the body; a pure z rotation by its angle.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;

    void UpdateMass();
    void UpdateInterpolationInfo();
    RigidbodyInterpolationInfo2D* GetInterpolationInfo() const { return m_InterpolationInfo; }
    // The body's entry in the manager's write-back table.
    static constexpr size_t kNoWriteBackSlot = static_cast<size_t>(-1);
    size_t GetWriteBackSlot() const { return m_WriteBackSlot; }
    void SetWriteBackSlot(size_t slot) { m_WriteBackSlot = slot; }
    void TransformChanged(int changeMask);
    // An animator's root motion: a kinematic body moves by the delta, a dynamic one takes it as
    // velocity (keeping the gravity weight's share of its own vertical velocity); both take the
    // record's rotation about z. Marks the record handled.
    void OnAnimatorMoveBuiltin(RootMotionRecord& record);

protected:
    ~Rigidbody2D() override;

private:
    void ReadTransformPose(Vector2f& position, float& angle) const;
    void FreeInterpolationInfo();

    b2Body* m_Body = nullptr;
    RigidbodyInterpolationInfo2D* m_InterpolationInfo = nullptr;
    size_t m_WriteBackSlot = kNoWriteBackSlot;
    float m_Mass = 1.0F;
    float m_LinearDrag = 0.0F;
    float m_AngularDrag = 0.05F;
    float m_GravityScale = 1.0F;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;
};

// The nearest Rigidbody2D at or above the game object, skipping the excluded one and those on
// inactive game objects; null when there is none.
Rigidbody2D* FindAttachedRigidbody2D(Vorta::GameObject* gameObject, const Rigidbody2D* excluded);

template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Vorta::Component::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
}
