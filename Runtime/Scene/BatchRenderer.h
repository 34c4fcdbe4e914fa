#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"

#include <cstdint>
#include <vector>

class BaseRenderer;

// One queued draw: the renderer's drawing matrix (copied), the renderer, the sub-mesh it draws
// and the scale-kind bits of the matrix.
struct BatchInstance
{
    BatchInstance() = default;
    // Spelled out so that the queue builds entries in place with every compiler (parenthesised
    // aggregate initialisation is not in all of them).
    BatchInstance(const Matrix4x4f& matrix, BaseRenderer* owner, int subMesh, int type)
        : worldMatrix(matrix), renderer(owner), subMeshIndex(subMesh), transformType(type)
    {
    }

    Matrix4x4f worldMatrix;
    BaseRenderer* renderer = nullptr;
    int subMeshIndex = 0;
    int transformType = 0;
};

// Draws a run of queued draws of one renderer kind with one channel map; the world matrix of
// each entry is applied by the routine itself.
using BatchRenderMultipleFunction = void (*)(const BatchInstance* instances, size_t count,
                                             const VertexChannelMap& channels);

// The kinds whose runs are handed to a routine of their own (null removes it). Kinds without a
// routine are drawn one at a time as they are added.
void RegisterBatchRenderMultiple(uint8_t rendererType, BatchRenderMultipleFunction function);
BatchRenderMultipleFunction GetBatchRenderMultiple(uint8_t rendererType);

// The queue a render loop hands every object it draws to. Consecutive objects of one renderer
// kind and channel map are queued and drawn together at the next Flush, or when the kind or the
// map changes; objects that cannot be batched are drawn at once. Draws are never reordered among
// the queued ones. Main thread only.
class BatchRenderer
{
public:
    BatchRenderer() : m_Instances(&m_OwnInstances) { m_OwnInstances.reserve(128); }
    // Queues into the caller's storage, which keeps its capacity for the caller's next batch
    // renderer (a loop that runs every frame then grows it once, not every frame). No other
    // batch renderer may use the storage while this one lives.
    explicit BatchRenderer(std::vector<BatchInstance>& storage) : m_Instances(&storage) { storage.clear(); }
    ~BatchRenderer() { Flush(); }
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    void Add(BaseRenderer& renderer, int subMeshIndex, const VertexChannelMap& channels,
             const Matrix4x4f& worldMatrix, int transformType);
    // Add for a draw under the same applied pass, channels and renderer type as the Add before
    // it: while that one is still queued, this one joins it without the checks.
    void AddLikeLast(BaseRenderer& renderer, int subMeshIndex, const VertexChannelMap& channels,
                     const Matrix4x4f& worldMatrix, int transformType);
    void Flush();

    size_t GetQueuedCount() const { return m_Instances->size(); }

private:
    // Built in place from the arguments: a default-made entry would first write an identity
    // matrix over the slot.
    void Queue(BaseRenderer& renderer, int subMeshIndex, const Matrix4x4f& worldMatrix, int transformType)
    {
        m_Instances->emplace_back(worldMatrix, &renderer, subMeshIndex, transformType);
    }

    std::vector<BatchInstance> m_OwnInstances;
    std::vector<BatchInstance>* m_Instances;
    VertexChannelMap m_Channels;
    bool m_HaveChannels = false;
    // The last Add queued its draw (and nothing was flushed since).
    bool m_LastQueued = false;
    uint8_t m_RendererType = 0;
};

// Every draw the loops batch comes through here: inline, so that it costs the copy of the entry.
inline void BatchRenderer::AddLikeLast(BaseRenderer& renderer, int subMeshIndex, const VertexChannelMap& channels,
                                       const Matrix4x4f& worldMatrix, int transformType)
{
    if (!m_LastQueued)
    {
        Add(renderer, subMeshIndex, channels, worldMatrix, transformType);
        return;
    }
    Queue(renderer, subMeshIndex, worldMatrix, transformType);
}
