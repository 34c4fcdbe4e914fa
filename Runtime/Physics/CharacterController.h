#pragma once

#include "Runtime/Physics/Collider.h"

#include <utility>

struct RootMotionRecord;
typedef struct _MonoObject MonoObject;

// A collider that moves its game object as an upright capsule through the kit's character
// controller (collide and slide, steps, slope limit) instead of by dynamics. Scripts move it with
// Move or SimpleMove; every shape a move touches is reported with "OnControllerColliderHit" to a
// game object that handles it. The capsule stays upright whatever the Transform's rotation.
class CharacterController : public Collider
{
public:
    static constexpr int kClassID = 143;

    // The bits of a move's result.
    enum
    {
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4,
    };

    CharacterController(MemLabelId label, int mode) : Collider(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void FitToBounds() override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    // Only the component's own fields are saved, not the collider's.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
        transfer.Transfer(m_StepOffset, "m_StepOffset");
        transfer.Transfer(m_SkinWidth, "m_SkinWidth");
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center");
    }

    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // Moves by the displacement; returns the collision flags (0 without a kit controller).
    uint32_t Move(const Vector3f& displacement);
    // Moves at the speed (units a second) over the frame's time under gravity; true when grounded
    // afterwards. While airborne the last grounded horizontal speed carries on.
    bool SimpleMove(const Vector3f& speed);
    void ApplyAnimatorMove(RootMotionRecord& record);

    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    PhysicsKit::Controller* GetKitController() const { return m_Controller; }

    // The kit radius and height of the capsule at the Transform's scale.
    std::pair<float, float> GetGlobalExtents() const;
    // Queues a hit of the move under way for delivery after it.
    void QueueHit(const PhysicsKit::ControllerHit& hit);

protected:
    ~CharacterController() override;

private:
    Vector3f WorldCenter() const;
    void ApplyExtents();

    PhysicsKit::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0F;
    float m_SkinWidth = 0.08F;
    float m_SlopeLimit = 45.0F;
    float m_StepOffset = 0.3F;
    float m_Height = 2.0F;
    float m_Radius = 0.3F;
    Vector3f m_Center = Vector3f(0, 0, 0);
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0F;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_RememberedSpeed = Vector3f(0, 0, 0);
    uint32_t m_CollisionFlags = 0;
    // Set while the controller moves its own Transform: the change must not move the kit
    // controller back.
    bool m_WritingTransform = false;
};

// The managed ControllerColliderHit of a queued hit; null without the managed class.
struct ControllerHitRecord
{
    int controller = 0;
    int collider = 0;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0F;
};
MonoObject* ConvertControllerHitToManaged(const ControllerHitRecord& record);
