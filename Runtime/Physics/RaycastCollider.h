#pragma once

#include "Runtime/Physics/Collider.h"

// A thin probe down the Transform's -y axis from its centre, its length long: a swept kit capsule
// that meets shapes only along its axis.
class RaycastCollider : public Collider
{
public:
    static constexpr int kClassID = 140;

    RaycastCollider(MemLabelId label, int mode) : Collider(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void FitToBounds() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Collider::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Length, "m_Length");
    }

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    void SetLength(float length);

    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativePose(Transform& colliderTransform, Transform& bodyTransform, PhysicsKit::Pose& outPose) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    // The probe's middle, its capsule's +y axis along the Transform's -y.
    PhysicsKit::Pose GetWorldPose() const;
    float GetScaledLength() const;

protected:
    ~RaycastCollider() override = default;

private:
    Vector3f m_Center = Vector3f(0, 0, 0);
    float m_Length = 1.0F;
};
