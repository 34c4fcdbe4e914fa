#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/BatchRenderer.h"
#include "Runtime/Scene/Renderer.h"

#include <memory>

// Draws the mesh its filter gives it with the renderer's materials. Under a non-uniform scale it
// draws a private copy with the scale baked into the vertices, so culling, lighting and drawing
// all see the scale-free matrix; a dynamic batch that reads no normals or tangents scales the
// mesh's positions by the matrix instead.
class MeshRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 23;

    MeshRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int materialIndex, int subMeshIndex) override;
    int GetStaticBatchKey() const override;
    uint32_t GetMeshDataKey() const override;
    void GetListKeys(RendererListKeys& keys) const override;

    void SetSharedMesh(int meshInstanceID);
    int GetSharedMeshID() const { return m_MeshID; }
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void PrefetchDependents() const override;
    void PrefetchBoundsDependents() const override;
    // The mesh to draw: the cached mesh, or its scaled copy (made or refreshed here).
    Mesh* GetRenderMesh();
    // The mesh a draw reads for this renderer, placed by `world`, or by `placement` when `scaled`
    // comes back true. Under a non-uniform scale, when neither the draw's channels nor any pass
    // of the renderer's materials hold normals or tangents, that is the cached mesh with the
    // scale folded into the placement: the positions come out as the scaled copy's (to a
    // rounding), and the copy is not remade each time the scale moves. Single draws and batches
    // alike.
    Mesh* GetBatchMesh(uint32_t channels, const Matrix4x4f& world, Matrix4x4f& placement, bool& scaled);
    // The scale split off the world matrix this frame, when a draw of these channels takes it in
    // its matrix instead of in a scaled copy (neither they nor any pass of the renderer's
    // materials read normals or tangents); null otherwise.
    const Matrix4x4f* GetScaleForMatrix(uint32_t channels) const;
    bool HasScaledCopy() const { return m_ScaledCopy != nullptr; }
    void DestroyScaledCopy();

    // The sub-mesh a material index draws, clamped to the last one.
    static const SubMesh* GetSubMeshForMaterial(const Mesh& mesh, int index);

    // Draws one sub-mesh of the render mesh with the property block handed to the device first;
    // the caller has applied the world matrix. Nothing without a mesh.
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;
    // A run of queued draws: static-batch runs of one combined mesh and runs of small meshes go
    // in one draw call each, everything else one by one, never reordered. Every entry is drawn
    // with the first entry's property block.
    static void RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels);

    // Message handlers.
    void OnTransformChangedMessage(int changeMask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted();
    void OnMeshChanged();

protected:
    ~MeshRenderer() override;

private:
    struct ScaledMeshCopy
    {
        Matrix4x4f scale;
        Mesh* copy = nullptr;
    };

    Mesh::UserNode m_MeshUserNode;
    Mesh* m_CachedMesh = nullptr;
    int m_MeshID = 0;
    std::unique_ptr<ScaledMeshCopy> m_ScaledCopy;
    bool m_ScaleReevaluation = true;
    bool m_MeshChanged = false;
};

// A scene of sprites has thousands, each visited by every frame's culling and drawing: made from
// one pool, they lie together in memory in the order they were made.
template <>
inline constexpr bool kAllocateFromObjectPool<MeshRenderer> = true;

// Small uncompressed meshes with indices: at most 300 vertices, and at most 900 vertices times
// wanted channels.
bool IsMeshDynamicBatchable(const Mesh& mesh, uint32_t wantedChannels, uint32_t vertexCount);

// Says which mesh a game object shows and pushes it to the game object's mesh renderer.
class MeshFilter : public Vorta::Component
{
public:
    static constexpr int kClassID = 33;

    MeshFilter(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;

    // Stores the reference and pushes it to the renderer (even when it already holds it).
    void SetSharedMesh(int meshInstanceID);
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : 0); }
    int GetMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const { return m_Mesh.Deref(); }
    // The filter's own mesh: a copy named "<name> Instance" of a shared one, made once.
    Mesh* GetInstantiatedMesh();
    // Pushes the mesh only to a renderer that holds another.
    void AssignMeshToRenderers();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
    }

protected:
    ~MeshFilter() override = default;

private:
    PPtr<Mesh> m_Mesh;
};
