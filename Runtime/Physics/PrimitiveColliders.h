/*
 * Declares three shape colliders that share a centre and pose handling through one base class and
 * each add their own dimensions. Stored fields arrive through Transfer, after which AwakeAfterLoad
 * runs; the setters change the same fields later. Create builds the kit shape, while ScaleChanged
 * and TransformChanged are the hooks for keeping an existing shape in step with its Transform.
 * Since the fields stay in local space and the scaled values are asked for separately, a change of
 * scale leaves the stored data alone.
 */
#pragma once

#include "Runtime/Physics/Collider.h"

#include <utility>

// A box, sphere or capsule sized in the game object's local space and placed at its centre there;
// the kit shape takes the Transform's world scale (absolute values; radii and heights at least
// 1e-5).
class PrimitiveCollider : public Collider
{
public:
    // Label and mode pass straight up to Collider; no shape is made here, so the object has fields
    // but no kit shape until Create runs.
    PrimitiveCollider(MemLabelId label, int mode) : Collider(label, mode) {}

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

protected:
    // Protected in each class here, so outside code can neither delete a collider directly nor put
    // one on the stack.
    ~PrimitiveCollider() override = default;

    Vector3f m_Center = Vector3f(0, 0, 0);
};

class BoxCollider : public PrimitiveCollider
{
public:
    // Static so that registration can name the class without an instance; GetClassID returns the
    // same number for code that holds a plain Collider pointer.
    static constexpr int kClassID = 65;
    BoxCollider(MemLabelId label, int mode) : PrimitiveCollider(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void FitToBounds() override;
    void AwakeAfterLoad(int awakeMode) override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base fields go first, then the alignment, then this class's own fields. A stream
        // read by position depends on this order, so moving a call changes the stored layout.
        Collider::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Align();
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    Vector3f GetGlobalExtents() const;

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

protected:
    ~BoxCollider() override = default;

private:
    // Zero until Reset, a load or SetSize supplies a size, so a freshly constructed box has no
    // extent of its own.
    Vector3f m_Size = Vector3f(0, 0, 0);
};

class SphereCollider : public PrimitiveCollider
{
public:
    static constexpr int kClassID = 135;
    SphereCollider(MemLabelId label, int mode) : PrimitiveCollider(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void FitToBounds() override;
    void AwakeAfterLoad(int awakeMode) override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Align();
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetScaledRadius() const;
    AABB GetBounds() override;

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

protected:
    ~SphereCollider() override = default;

private:
    float m_Radius = 0.0F;
};

// Unlike the box and sphere, the capsule overrides GetRelativePose and FetchPoseFromTransform
// again, so a change to the base versions of those two does not reach it.
class CapsuleCollider : public PrimitiveCollider
{
public:
    static constexpr int kClassID = 136;
    CapsuleCollider(MemLabelId label, int mode) : PrimitiveCollider(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void FitToBounds() override;
    void AwakeAfterLoad(int awakeMode) override;
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // No SetVersion call here, unlike the box and sphere, which both declare version 2 before
        // their fields.
        Collider::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    // The kit's radius and height (between the end spheres' centres).
    std::pair<float, float> GetGlobalExtents() const;
    PhysicsKit::Pose GetWorldPose() const;
    AABB GetBounds() override;

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose) override;
    void FetchPoseFromTransform() override;

protected:
    ~CapsuleCollider() override = default;

private:
    float m_Radius = 0.0F;
    float m_Height = 0.0F;
    int m_Direction = 1;
};
