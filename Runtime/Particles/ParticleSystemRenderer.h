#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/Renderer.h"

#include <cstdint>

class Mesh;
class ParticleSystem;
class ParticleStore;

// Draws the particles of the ParticleSystem on its game object, and of every child game object
// whose system has no renderer of its own, as camera-facing, stretched or fixed-plane quads or
// as meshes. Its bounds follow the particles' bounds. Main thread only.
class ParticleSystemRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 199;
    // The most quads of one dynamic-buffer chunk.
    static constexpr size_t kMaxParticlesPerChunk = 5333;

    enum RenderMode
    {
        kBillboard = 0,
        kStretched = 1,
        kFixedHorizontalPlane = 2,
        kFixedVerticalPlane = 3,
        kMesh = 4,
    };
    enum SortMode
    {
        kSortNone = 0,
        kSortByDistance = 1,
        kSortOldestInFront = 2,
        kSortYoungestInFront = 3,
    };

    ParticleSystemRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void UpdateSceneRegistration() override;
    float GetSortingFudge() const override { return m_SortingFudge; }
    void GetListKeys(RendererListKeys& keys) const override { FillListKeys(keys); }
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;
    // The batch routine of the render loops for runs of particle renderers.
    static void RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    // Mesh slot 0..3 by instance ID (0 for none); the cached meshes follow at once.
    int GetMeshID(int slot) const { return m_Meshes[slot].GetInstanceID(); }
    void SetMeshID(int slot, int instanceID);
    void UpdateCachedMeshes();
    int GetCachedMeshCount() const { return m_CachedMeshCount; }
    int GetCachedMeshID(int index) const { return m_CachedMeshIDs[index]; }

    // Mesh particles need rotation axes in the system and the children drawn with it.
    void EnableAxisOfRotationForDrawnSystems(ParticleSystem& system);
    // The render bounds from the system's particle bounds (and its renderer-less children's).
    void SetBoundsFromSystem(ParticleSystem& system);
    const AABB& GetLocalParticleBounds() const { return m_LocalBounds; }
    void SetLocalAABB(const AABB& bounds);

    // Quads or mesh chunks drawn by the last Render or RenderMultiple (tests and statistics).
    static const dynamic_array<uint32_t>& GetLastChunkSizes();

protected:
    ~ParticleSystemRenderer() override = default;

private:
    friend struct ParticleDraw;

    int32_t m_RenderMode = kBillboard;
    int32_t m_SortMode = kSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    PPtr<Mesh> m_Meshes[4];
    // The usable meshes among the four slots, packed to the front, by instance ID so that a
    // destroyed mesh is never reached; their sub-mesh 0 as a triangle list.
    int m_CachedMeshIDs[4] = {0, 0, 0, 0};
    int m_CachedMeshCount = 0;
    dynamic_array<uint16_t> m_CachedIndices[4] = {dynamic_array<uint16_t>(kMemDynamicArray),
                                                  dynamic_array<uint16_t>(kMemDynamicArray),
                                                  dynamic_array<uint16_t>(kMemDynamicArray),
                                                  dynamic_array<uint16_t>(kMemDynamicArray)};
    AABB m_LocalBounds{Vector3f::zero, Vector3f::zero};
    // Membership of this renderer in each cached mesh's users, so that a deleted mesh clears
    // its slot.
    ListNode<Object> m_MeshLinks[4];

    void OnMeshDeleted(const Mesh& mesh);
};
