#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Vector3.h"

// Makes its game object an obstacle for navigation agents: without carving an upright cylinder
// in the crowd that agents steer around; with carving an oriented box, grown by the agent size,
// cut out of the navigation mesh and cut again whenever it has moved farther than its move
// threshold or has turned. Registered with the navigation manager while enabled on an active
// game object. Main thread only.
class NavMeshObstacle : public Behaviour
{
public:
    static constexpr int kClassID = 208;
    // Carve flags: bit 0 moved since the last carve, bit 1 carve again whatever the distance.
    static constexpr int kCarveMoved = 1;
    static constexpr int kCarveForced = 2;

    NavMeshObstacle(MemLabelId label, int mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Radius and height from the game object's local bounds, when it has any.
    void FitToBounds() override;
    // So that its Transform sends it OnTransformChanged.
    uint32_t GetSupportedMessagesMask() override { return 32; }
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
        transfer.Transfer(m_Carve, "m_Carve");
    }

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    // Both store at least 1e-5 (a NaN stores 1e-5) and reach the crowd slot at once; the carving
    // shape follows at the next move or turn.
    void SetRadius(float radius);
    void SetHeight(float height);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // False, nothing stored, for a velocity that is not finite.
    bool SetVelocity(const Vector3f& velocity);
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve);
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }

    // Flags: 1 position, 2 rotation, 8 scale.
    void OnTransformChanged(int flags);
    void UpdateCarveState();
    void OnNavMeshLoaded();
    void OnNavMeshUnloaded();

    // For the carving registry.
    bool NeedsCarveUpdate() const;
    // The local-to-world matrix (16 floats, column by column) and box half sizes; the current
    // position becomes the carved one and the carve flags clear.
    void GetCarveData(float* transform, float* halfSizes);
    void GetCarveShape(float* transform, float* halfSizes) const;
    int GetCarvingHandle() const { return m_CarvingHandle; }
    void SetCarvingHandle(int handle) { m_CarvingHandle = handle; }
    int GetManagerHandle() const { return m_ManagerHandle; }
    void SetManagerHandle(int handle) { m_ManagerHandle = handle; }
    int GetCrowdSlot() const { return m_CrowdSlot; }
    int GetCarveFlags() const { return m_CarveFlags; }

    // Radius = max(|scale x|, |scale z|) x radius, height = |scale y| x height, the scale from the
    // diagonal of the world rotation-and-scale matrix.
    void GetScaledSize(float& radius, float& height) const;

protected:
    ~NavMeshObstacle() override = default;

private:
    void AddToCrowd();
    void RemoveFromCrowd();
    void WriteCrowdShape();
    void WriteCrowdPosition();
    Vector3f GetWorldPosition() const;

    int m_ManagerHandle = -1;
    int m_CrowdSlot = -1;
    float m_Radius = 0.5F;
    float m_Height = 2.0F;
    Vector3f m_Velocity = Vector3f(0.0F, 0.0F, 0.0F);
    float m_MoveThreshold = 0.0F;
    Vector3f m_CarvedPosition = Vector3f(0.0F, 0.0F, 0.0F);
    int m_CarveFlags = kCarveForced;
    int m_CarvingHandle = -1;
    bool m_Carve = false;
};
