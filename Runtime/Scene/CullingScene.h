#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/SceneNodeRenderer.h"

#include <cstdint>
#include <vector>

// One registered renderer. The renderer is null for a removed static slot, and for a node
// whose removal is deferred (its renderer may be destroyed before the removal runs).
struct SceneNode
{
    SceneNodeRenderer* renderer = nullptr;
    // 0..31; other values are never visible.
    int layer = 0;
    int staticIndex = -1;
    int lodGroupIndex = 0;
    uint32_t lodMask = 0;
    bool needsWillRenderCallback = false;
    bool boundsQueued = false;
    bool pendingRemoval = false;
};

// Visibility byte bits per node.
enum SceneVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

// Renderers made for one frame, owned by the list and deleted when it is cleared.
class IntermediateRendererList
{
public:
    IntermediateRendererList();
    ~IntermediateRendererList() { Clear(); }
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Takes ownership; false (and the renderer deleted) when the lists cannot grow.
    bool Add(SceneNodeRenderer* renderer, const AABB& bounds, int layer);
    void Clear();

    size_t size() const { return m_Nodes.size(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
};

// Every renderer a camera can see, in parallel arrays (node, world bounds, visibility byte)
// that culling walks contiguously. Handles are node indices and stay dense: a removal moves
// the last node into the freed slot. Main thread only.
class CullingScene
{
public:
    CullingScene();
    ~CullingScene();
    CullingScene(const CullingScene&) = delete;
    CullingScene& operator=(const CullingScene&) = delete;

    // The new node's handle; -1 while removals are deferred (the renderer's next refresh
    // registers it) or when the arrays cannot grow.
    int AddRenderer(SceneNodeRenderer* renderer);
    // Refreshes what the node copies of its renderer: bounds, layer, will-render flag and
    // LOD data; the bounds are no longer queued.
    void RefreshNode(int handle);
    // The removed node's renderer (null for an invalid handle, with "Invalid SceneHandle").
    // While removals are deferred the node stays, without its renderer, until EndCamera.
    SceneNodeRenderer* RemoveNode(int handle);

    // The renderer side of bounds, layer and message changes. Inline: every moved renderer
    // queues its bounds.
    void QueueDirtyBounds(int handle)
    {
        if (!IsValidHandle(handle))
            return;
        SceneNode& node = m_Nodes[handle];
        if (node.boundsQueued || node.renderer == nullptr)
            return;
        if (m_DirtyBounds.push_back(handle))
            node.boundsQueued = true;
    }
    void SetNodeLayer(int handle, int layer);
    // A LOD group claimed or released the node's renderer, or its entry moved.
    void SetNodeLODData(int handle, int lodGroupIndex, uint32_t lodMask);
    void SetNodeNeedsWillRenderCallback(int handle, bool needs);
    void UpdateDirtyBounds();

    // Before each screen camera: a rebuild asked for since the last one takes the current
    // level's occlusion data into use.
    void BeginCamera();
    // Carries out the removals deferred during the camera; called after every camera.
    void EndCamera();

    // Drops the static arrangement: every node becomes dynamic and the slots left without a
    // renderer (removed static renderers, placeholders) go.
    void ClearOcclusionData();
    // Takes the current level's occlusion data into use and puts its static objects first, the
    // node of object i at index i.
    void RebuildWithOcclusionData();
    // The arrangement itself, from the renderer of each occlusion object in the data's order
    // (null, or a renderer without a node or named twice, gives an empty placeholder slot).
    void ArrangeStaticNodes(const std::vector<SceneNodeRenderer*>& staticObjects);

    // Marks the listed nodes visible (dynamic indices count from the static count) and tells
    // the renderers that became visible this frame, once each.
    void MarkVisible(const int* staticIndices, size_t staticCount, const int* dynamicIndices, size_t dynamicCount);
    // Once per frame, before any camera: tells the renderers visible last frame only, then
    // moves this frame's visibility into last frame's.
    void NotifyBecameInvisible();

    void BeginDeferRemovals() { ++m_DeferRemovals; }
    void EndDeferRemovals() { --m_DeferRemovals; }
    bool AreRemovalsDeferred() const { return m_DeferRemovals != 0; }

    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(); }

    size_t GetNodeCount() const { return m_Nodes.size(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    // Static occlusion nodes come first; without occlusion data there are none.
    size_t GetStaticNodeCount() const { return m_StaticCount; }
    size_t GetDynamicNodeCount() const { return m_Nodes.size() - m_StaticCount; }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }

    bool IsValidHandle(int handle) const { return handle >= 0 && static_cast<size_t>(handle) < m_Nodes.size(); }

private:
    void RemovePendingEntry(int handle);
    void SwapNodes(int a, int b);

    IntermediateRendererList m_IntermediateRenderers;
    dynamic_array<int> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<int> m_DirtyBounds;
    size_t m_StaticCount = 0;
    int m_DeferRemovals = 0;
};

// The one scene, from engine start to shutdown.
CullingScene& GetCullingScene();
// Null before start-up and after shutdown.
CullingScene* GetCullingScenePtr();
void CreateCullingScene();
void DestroyCullingScene();
