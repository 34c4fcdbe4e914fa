#pragma once

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Physics/Cloth.h"

#include <cstdint>
#include <vector>

class Transform;

// One simulated vertex's constraint, as scripts see it (ClothSkinningCoefficient) and as the kit
// takes it; a new one is (0.05, 0, 0.5, 0).
struct ClothConstrainCoefficients : PhysicsKit::ClothConstrainCoefficient
{
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "scripts and the kit read the record as 16 bytes");

// Cloth over part of a skinned mesh. Each frame the game object's skinned mesh renderer skins its
// mesh and hands the vertices over (SetSkinnedVertices, through the physics module interface);
// they become the kit cloth's constraint positions and normals, one coefficient record per welded
// vertex saying how far the cloth may stray from them. The kit cloth lives in a scene of the
// physics manager's skinned-cloth pool, whose step writes the simulated vertices back into the
// renderer's skinning output (WriteSkinnedVertices), so the renderer draws cloth where skin was.
// The root bone's motion becomes the cloth's inertial acceleration; enabling and disabling can
// fade the constraints in and out. Runs in the late-update phase, never in the fixed step.
class SkinnedCloth : public Cloth
{
public:
    static constexpr int kClassID = 163;
    static constexpr int kSkinnedMeshRendererClassID = 137;

    SkinnedCloth(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Create() override;
    void Cleanup() override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Cloth::Transfer(transfer);
        transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
        transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
        transfer.Transfer(m_Coefficients, "m_Coefficients");
    }

    // One record per simulated vertex (the list is resized to that count); hands them to the kit
    // cloth, with every maxDistance scaled by the fade while one is under way.
    void ApplyCoefficients();
    const std::vector<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // Copies as many records as are stored from the block, then applies them.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    // Fades the constraints in (enabling the behaviour first) or out over time seconds; a fade out
    // that arrives disables the behaviour.
    void SetEnabledFading(bool enabled, float time);

    // The renderer's freshly skinned vertices, one per mesh vertex, in buffers of the given byte
    // stride (normals and tangents may be null). Main thread.
    void SetSkinnedVertices(uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride);
    // Writes the simulated vertices into the buffers handed over this frame and forgets them;
    // nothing without a hand-over. Runs on the job worker stepping the cloth's pooled scene.
    void WriteSkinnedVertices();

    float GetFade() const { return m_Fade; }
    float GetFadeTarget() const { return m_FadeTarget; }

protected:
    ~SkinnedCloth() override;

private:
    // The game object's skinned mesh renderer (class 137), null without one.
    Vorta::Component* FindRenderer() const;
    // The renderer's root bone, or the renderer's own Transform when it names none.
    Transform* ActualRootBone(Vorta::Component& renderer) const;
    void LinkRenderer(Vorta::Component* cloth);
    void RestartFadeIn();
    void ForgetSkinnedBuffers();
    // The kit cloth and the renderer's buffers, without touching the game object.
    void ReleaseKitCloth();

    float m_WorldVelocityScale = 0.5F;
    float m_WorldAccelerationScale = 1.0F;
    std::vector<ClothConstrainCoefficients> m_Coefficients;

    float m_Fade = 0.0F;
    float m_FadeTarget = 1.0F;
    float m_FadeTime = 0.1F;
    bool m_FirstFrame = true;
    Vector3f m_PreviousRootPosition = Vector3f(0, 0, 0);
    Vector3f m_PreviousRootVelocity = Vector3f(0, 0, 0);
    Matrix3x3f m_InverseRootRotation;
    uint8_t* m_SkinnedPositions = nullptr;
    uint8_t* m_SkinnedNormals = nullptr;
    uint8_t* m_SkinnedTangents = nullptr;
    int m_SkinnedStride = 0;
    std::vector<ClothConstrainCoefficients> m_FadedCoefficients;

    BehaviourManagerNode m_LateUpdateNode{this};
};
