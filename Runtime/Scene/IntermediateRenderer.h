#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Scene/BaseRenderer.h"

#include <cstddef>
#include <new>

class Camera;
class Mesh;

// A renderer without a game object that draws one mesh with one material for the current frame
// only. Its transform information is set once at creation. Made by DrawMeshIntermediate and
// owned by the list it is queued in, which frees it after its camera renders or at the end of
// the frame.
class IntermediateRenderer : public BaseRenderer
{
public:
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterialInstanceID(int) const override { return m_MaterialID; }
    uint32_t GetLayerMask() const { return m_Layer < 32 ? 1U << m_Layer : 0; }

    // Layers outside 0..31 become 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialID, int layer, bool castShadows,
                    bool receiveShadows);

protected:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}

    int m_MaterialID = 0;
    int m_Layer = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    // From the renderers' block pool (null when it has no memory left); freed back into it.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block);

    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                            int materialID, int layer, bool castShadows, bool receiveShadows,
                                            int subMeshIndex);

    // Null once the mesh is gone: the renderer is then drawn as nothing.
    Mesh* GetMesh() const;
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

    // Draws its own sub-mesh (the index the render loop passes is that of its one material) with
    // its property block; nothing once the mesh is gone.
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

protected:
    // For renderers kept in other storage than the pool (which then free their own memory).
    MeshIntermediateRenderer() = default;
    // The mesh by instance ID, the sub-mesh index 0 when the mesh has no such sub-mesh, then the
    // intermediate renderer's own initialisation.
    void InitializeMesh(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int materialID, int layer,
                        bool castShadows, bool receiveShadows, int subMeshIndex);

private:

    // By instance ID, so a mesh destroyed before the frame ends is never reached.
    int m_MeshID = 0;
    int m_SubMeshIndex = 0;
};

// Queues a mesh for one frame: for the given camera only (drawn by its next render), or for
// every camera of the frame when camera is null. The sub-mesh index is clamped to 0 when the
// mesh has no such sub-mesh. The queued renderer, null when none could be made.
IntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, int materialID, int layer, bool castShadows,
                          bool receiveShadows, int subMeshIndex, Camera* camera);

// The renderers' block pool is made on first use; destroy it only once no renderer is queued.
void CreateIntermediateRendererPool();
void DestroyIntermediateRendererPool();
