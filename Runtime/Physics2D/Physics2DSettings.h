#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class PhysicsMaterial2D;

// The project's 2-D physics settings: gravity, solver iterations, whether queries report
// triggers and which layers collide. Its class initialiser starts the 2-D world and its
// clean-up ends it. Main thread only.
class Physics2DSettings : public GlobalGameManager
{
public:
    static constexpr int kClassID = 19;
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetGravity() const { return m_Gravity; }
    // Sets the world's gravity; any non-zero gravity wakes the sleeping dynamic bodies it acts on.
    void SetGravity(const Vector2f& gravity);
    int GetVelocityIterations() const { return m_VelocityIterations; }
    void SetVelocityIterations(int iterations);
    int GetPositionIterations() const { return m_PositionIterations; }
    void SetPositionIterations(int iterations);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicsMaterial2D> material) { m_DefaultMaterial = material; }

    // Layers outside 0..31 are refused with a message (the query then answers false).
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    bool LayersCollide(uint32_t layer1, uint32_t layer2) const
    {
        return layer1 < kLayerCount && layer2 < kLayerCount && ((m_LayerCollisionMatrix[layer1] >> layer2) & 1u) != 0;
    }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

protected:
    ~Physics2DSettings() override = default;

private:
    Vector2f m_Gravity = Vector2f(0.0F, -9.81F);
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    bool m_RaycastsHitTriggers = true;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// Null until "mainData" (or a test) put the settings in their manager-table slot.
Physics2DSettings* GetPhysics2DSettings();

template <class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if (transfer.IsReading())
        // Stored data of any length: one word per layer, missing layers collide with everything.
        m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}
