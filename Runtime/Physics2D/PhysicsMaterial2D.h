#pragma once

#include "Runtime/Core/NamedObject.h"

// Friction and bounciness that colliders read when they build their fixtures; existing fixtures
// keep the values they were built with.
class PhysicsMaterial2D : public NamedObject
{
public:
    static constexpr int kClassID = 62;
    static constexpr float kMaximumFriction = 100000.0F;

    PhysicsMaterial2D(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Friction, "friction");
        transfer.Transfer(m_Bounciness, "bounciness");
    }

    float GetFriction() const { return m_Friction; }
    // 0 .. 100000 (a negative value or not a number gives 0).
    void SetFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    // 0 .. 1 (a negative value or not a number gives 0).
    void SetBounciness(float bounciness);

protected:
    ~PhysicsMaterial2D() override = default;

private:
    float m_Friction = 0.4F;
    float m_Bounciness = 0.0F;
};
