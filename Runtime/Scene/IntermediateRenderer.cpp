/*
 * Turns a request to draw a mesh for one frame into a pooled renderer queued for a camera or for
 * the whole culling scene. DrawMeshIntermediate drives it: Create takes a block from the shared
 * pool, InitializeMesh and Initialize fill in transform, bounds and material, and the list then
 * takes the renderer over. The mesh is kept as an instance ID and looked up again when drawn, so
 * it may disappear in between.
 */
#include "Runtime/Scene/IntermediateRenderer.h"

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{
// Not destroyed by static destruction: the culling scene's per-frame list may hand blocks back
// after this file's statics would be gone.
FixedBlockPool* s_Pool = nullptr;

FixedBlockPool& Pool()
{
    // Checked on each call, so an allocation after DestroyIntermediateRendererPool makes a new
    // pool instead of using a dead one.
    if (!s_Pool)
        CreateIntermediateRendererPool();
    return *s_Pool;
}
} // namespace

void CreateIntermediateRendererPool()
{
    if (s_Pool == nullptr)
        s_Pool = new FixedBlockPool(sizeof(MeshIntermediateRenderer), 65536, kMemRenderer, "MeshIntermediateRenderer");
}

void DestroyIntermediateRendererPool()
{
    delete s_Pool;
    s_Pool = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialID, int layer,
                                      bool castShadows, bool receiveShadows)
{
    m_MaterialID = materialID;
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    float uniformScale = 1.0F;
    m_TransformInfo.transformType = static_cast<uint32_t>(ComputeScaleKind(matrix, uniformScale, 0.00001F));
    // A uniformScale of 2 stores 0.5; a zero scale stores 1, which avoids a division by zero.
    m_TransformInfo.invScale = uniformScale != 0.0F ? 1.0F / uniformScale : 1.0F;
    m_TransformInfo.localAABB = localBounds;
    m_TransformInfo.worldAABB = TransformAABB(localBounds, matrix);
    RendererBecameVisible();
    // UpdateTransformInfo does nothing for these renderers, so what was computed above is final
    // and nothing is left to refresh.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void* MeshIntermediateRenderer::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Pool().Allocate(size);
}

void MeshIntermediateRenderer::operator delete(void* block)
{
    // A block handed back after the pool was destroyed is ignored, as its memory belonged to that
    // pool.
    if (s_Pool != nullptr)
        s_Pool->Deallocate(block);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh,
                                                           const AABB& localBounds, int materialID, int layer,
                                                           bool castShadows, bool receiveShadows, int subMeshIndex)
{
    auto* renderer = new (std::nothrow) MeshIntermediateRenderer();
    // The allocation function is noexcept, so a null block skips the constructor and the new
    // expression yields null.
    if (renderer == nullptr)
        return nullptr;
    renderer->InitializeMesh(matrix, mesh, localBounds, materialID, layer, castShadows, receiveShadows, subMeshIndex);
    return renderer;
}

void MeshIntermediateRenderer::InitializeMesh(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                              int materialID, int layer, bool castShadows, bool receiveShadows,
                                              int subMeshIndex)
{
    m_MeshID = 0;
    if (mesh != nullptr)
    {
        m_MeshID = mesh->GetInstanceID();
        // With 3 sub-meshes, index 3 or -1 becomes 0. Without a mesh the index is kept as given,
        // which is harmless because Render returns before using it.
        if (subMeshIndex < 0 || static_cast<size_t>(subMeshIndex) >= mesh->GetSubMeshCount())
            subMeshIndex = 0;
    }
    m_SubMeshIndex = subMeshIndex;
    Initialize(matrix, localBounds, materialID, layer, castShadows, receiveShadows);
}

Mesh* MeshIntermediateRenderer::GetMesh() const
{
    return ObjectCast<Mesh>(Object::FindLoaded(m_MeshID));
}

void MeshIntermediateRenderer::Render(int, const VertexChannelMap& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    ApplyCustomProperties(GetGfxDevice());
    DrawMeshSubMesh(channels, *mesh, m_SubMeshIndex);
}

IntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, int materialID, int layer, bool castShadows,
                          bool receiveShadows, int subMeshIndex, Camera* camera)
{
    // A null mesh still gets a queued renderer, with an empty box placed by the matrix; it draws
    // nothing.
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        matrix, mesh, bounds, materialID, layer, castShadows, receiveShadows, subMeshIndex);
    if (renderer == nullptr)
        return nullptr;
    IntermediateRendererList& list =
        camera != nullptr ? camera->GetIntermediateRenderers() : GetCullingScene().GetIntermediateRenderers();
    // Ownership passes to the list here, so callers must not delete the returned pointer or keep
    // it past the frame. The layer is read back from the renderer to queue it under the corrected
    // value.
    list.Add(renderer, renderer->GetWorldBounds(), renderer->GetLayer());
    return renderer;
}
