/*
 * Stores the renderers to be culled as nodes in three parallel arrays (node, bounds, visibility
 * bits), where a renderer's handle is simply its index. The first m_StaticCount slots are ordered
 * by the occlusion data's static indices and stay in place; the dynamic nodes behind them are
 * removed by moving the last node into the gap. While removals are deferred around callbacks,
 * nodes are only emptied and their handles queued, and EndCamera removes them later. MarkVisible
 * and NotifyBecameInvisible turn the visibility bits into became-visible and became-invisible
 * calls, the latter closing the frame.
 */
#include "Runtime/Scene/CullingScene.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Scene/OcclusionCullingState.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SceneSettings.h"

#include <algorithm>
#include <memory>

IntermediateRendererList::IntermediateRendererList() : m_Nodes(kMemRenderer), m_Bounds(kMemRenderer) {}

// Takes ownership even when it fails: the renderer is deleted if either array cannot grow. Both
// reservations come before the first push, so the two arrays never differ in length.
bool IntermediateRendererList::Add(SceneNodeRenderer* renderer, const AABB& bounds, int layer)
{
    std::unique_ptr<SceneNodeRenderer> owned(renderer);
    if (!m_Nodes.reserve(m_Nodes.size() + 1) || !m_Bounds.reserve(m_Bounds.size() + 1))
        return false;
    SceneNode node;
    node.renderer = owned.release();
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    return true;
}

void IntermediateRendererList::Clear()
{
    for (const SceneNode& node : m_Nodes)
        delete node.renderer;
    m_Nodes.clear();
    m_Bounds.clear();
}

CullingScene::CullingScene()
    : m_PendingRemovals(kMemRenderer), m_Nodes(kMemRenderer), m_Bounds(kMemRenderer), m_Visibility(kMemRenderer),
      m_DirtyBounds(kMemRenderer)
{
}

CullingScene::~CullingScene()
{
    ClearIntermediateRenderers();
}

// Returns the new handle, or -1 for null, on lack of memory and while removals are deferred, when
// growing the arrays would disturb a pass over them. The node goes to the end, behind the static
// range: with 5 nodes present the handle is 5. The renderer is not owned. Only its layer and
// bounds are read here; RefreshNode also fetches the callback need and the LOD data.
int CullingScene::AddRenderer(SceneNodeRenderer* renderer)
{
    if (renderer == nullptr || m_DeferRemovals != 0)
        return -1;
    size_t count = m_Nodes.size();
    if (!m_Nodes.reserve(count + 1) || !m_Bounds.reserve(count + 1) || !m_Visibility.reserve(count + 1))
        return -1;
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetWorldBounds());
    m_Visibility.push_back(0);
    int handle = static_cast<int>(count);
    renderer->SetSceneHandle(handle);
    return handle;
}

void CullingScene::RefreshNode(int handle)
{
    if (!IsValidHandle(handle) || m_Nodes[handle].renderer == nullptr)
        return;
    SceneNode& node = m_Nodes[handle];
    SceneNodeRenderer& renderer = *node.renderer;
    m_Bounds[handle] = renderer.GetWorldBounds();
    // An entry already in m_DirtyBounds stays there, but with the flag down UpdateDirtyBounds
    // passes over it.
    node.boundsQueued = false;
    node.needsWillRenderCallback = renderer.NeedsWillRenderObject();
    node.layer = renderer.GetLayer();
    renderer.GetLODData(node.lodGroupIndex, node.lodMask);
}

void CullingScene::RemovePendingEntry(int handle)
{
    auto* end = std::remove(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle);
    m_PendingRemovals.resize_uninitialized(static_cast<size_t>(end - m_PendingRemovals.begin()));
}

// Detaches the renderer and returns it without deleting it. The slot then takes one of three ways:
// queued while removals are deferred, emptied in place in the static range, or otherwise filled
// with the last node. The last way changes another renderer's handle, so a handle read before this
// call may be stale after it.
SceneNodeRenderer* CullingScene::RemoveNode(int handle)
{
    if (!IsValidHandle(handle))
    {
        VORTA_ERROR("Invalid SceneHandle");
        return nullptr;
    }

    SceneNode& node = m_Nodes[handle];
    SceneNodeRenderer* removed = node.renderer;
    if (removed != nullptr)
        removed->SetSceneHandle(-1);

    if (m_DeferRemovals != 0)
    {
        // The renderer may be gone before the removal is carried out, so the node forgets it
        // now; every pass over the nodes skips a node without a renderer.
        if (!node.pendingRemoval && !m_PendingRemovals.push_back(handle))
            return removed;
        node.pendingRemoval = true;
        node.renderer = nullptr;
        node.boundsQueued = false;
        m_Visibility[handle] = 0;
        return removed;
    }

    // A static slot's position is its index in the occlusion data, so it is emptied but never
    // closed up; moving another node in would give that node the wrong visibility.
    if (static_cast<size_t>(handle) < m_StaticCount)
    {
        node.renderer = nullptr;
        node.boundsQueued = false;
        m_Visibility[handle] = 0;
        return removed;
    }

    // A node still waiting for its deferred removal may be the one moved; its queued handle
    // follows it. The moved node is always kept, with or without a renderer, so that the
    // removed one is never left behind.
    if (node.pendingRemoval)
        RemovePendingEntry(handle);
    int last = static_cast<int>(m_Nodes.size()) - 1;
    // With 10 nodes, removing handle 3 copies node 9 into slot 3, tells its renderer the new
    // handle 3 and drops slot 9. Removing the last node needs only the pops.
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last];
        SceneNode& moved = m_Nodes[handle];
        // The moved node's old dirty entry still names its former slot, so the new handle is
        // queued as well. UpdateDirtyBounds skips the old entry, which is either out of range or
        // names a node whose flag is down.
        if (moved.boundsQueued && !m_DirtyBounds.push_back(handle))
            moved.boundsQueued = false;
        if (moved.pendingRemoval)
            std::replace(m_PendingRemovals.begin(), m_PendingRemovals.end(), last, handle);
        if (moved.renderer != nullptr)
            moved.renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return removed;
}

void CullingScene::SetNodeLayer(int handle, int layer)
{
    if (IsValidHandle(handle))
        m_Nodes[handle].layer = layer;
}

void CullingScene::SetNodeLODData(int handle, int lodGroupIndex, uint32_t lodMask)
{
    if (!IsValidHandle(handle))
        return;
    m_Nodes[handle].lodGroupIndex = lodGroupIndex;
    m_Nodes[handle].lodMask = lodMask;
}

void CullingScene::SetNodeNeedsWillRenderCallback(int handle, bool needs)
{
    if (IsValidHandle(handle))
        m_Nodes[handle].needsWillRenderCallback = needs;
}

// Refreshes the bounds of queued nodes. Entries may be stale or repeated: an invalid handle is
// skipped, and the boundsQueued flag, cleared on the first visit, makes a second entry for the
// same node do nothing.
void CullingScene::UpdateDirtyBounds()
{
    const size_t count = m_DirtyBounds.size();
    const auto rendererAt = [this](size_t entry) -> const SceneNodeRenderer* {
        const int handle = m_DirtyBounds[entry];
        return IsValidHandle(handle) ? m_Nodes[handle].renderer : nullptr;
    };
    for (size_t i = 0; i < count; ++i)
    {
        // As PrefetchRenderersAhead, but only for what a bounds refresh reads: the renderer and
        // its bounds' sources, not its drawing state.
        if (i + kRendererPrefetchDistance < count)
            PrefetchSceneNodeRenderer(rendererAt(i + kRendererPrefetchDistance));
        // The nearer of two prefetch steps. Finding the bounds' sources means reading the renderer
        // itself, which the step above requested earlier: with a distance of 8, the renderer is
        // fetched 8 entries ahead and its sources 4 ahead.
        if (i + kRendererPrefetchDistance / 2 < count)
            if (const SceneNodeRenderer* ahead = rendererAt(i + kRendererPrefetchDistance / 2))
                ahead->PrefetchBoundsDependents();
        const int handle = m_DirtyBounds[i];
        if (!IsValidHandle(handle))
            continue;
        SceneNode& node = m_Nodes[handle];
        if (!node.boundsQueued)
            continue;
        if (node.renderer != nullptr)
            m_Bounds[handle] = node.renderer->GetWorldBounds();
        node.boundsQueued = false;
    }
    // Emptied, not freed: moved renderers fill it again every frame.
    m_DirtyBounds.resize_uninitialized(0);
}

// Carries out the queued removals, or leaves them queued while removals are still deferred.
void CullingScene::EndCamera()
{
    if (m_DeferRemovals != 0 || m_PendingRemovals.empty())
        return;
    dynamic_array<int> pending(kMemRenderer);
    pending.swap(m_PendingRemovals);
    // In ascending order a queued handle could be moved away before its turn: with 10 nodes and
    // handles 2 and 9 queued, removing 2 first would put node 9 into slot 2 and leave handle 9
    // past the end.
    std::sort(pending.begin(), pending.end());
    // Highest first: each removal moves only a node above every handle still to go.
    for (size_t i = pending.size(); i-- > 0;)
    {
        if (IsValidHandle(pending[i]))
        {
            // Cleared first so that RemoveNode does not search the queue for a handle already
            // taken out of it.
            m_Nodes[pending[i]].pendingRemoval = false;
            RemoveNode(pending[i]);
        }
    }
}

// Static indices are slots as they stand, while dynamic ones count from the end of the static
// range: with 100 static slots, dynamic index 3 is slot 103. Bits are added, not assigned, so the
// results of several cameras in a frame combine.
void CullingScene::MarkVisible(const int* staticIndices, size_t staticCount, const int* dynamicIndices,
                               size_t dynamicCount)
{
    for (size_t i = 0; i < staticCount; ++i)
        m_Visibility[staticIndices[i]] |= kVisibleThisFrame;
    for (size_t i = 0; i < dynamicCount; ++i)
        m_Visibility[m_StaticCount + dynamicIndices[i]] |= kVisibleThisFrame;

    BeginDeferRemovals();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Equality, not a bit test: a node also seen last frame, or already told this frame for
        // another camera, carries a further bit and is passed over. The renderer check covers
        // nodes emptied by an earlier call in this loop.
        if (m_Visibility[i] != kVisibleThisFrame || m_Nodes[i].renderer == nullptr)
            continue;
        m_Visibility[i] |= kBecameVisibleSent;
        m_Nodes[i].renderer->RendererBecameVisible();
    }
    EndDeferRemovals();
}

// Belongs after the frame's last MarkVisible, since it also moves the bits on to the next frame. A
// node first seen in frame 1 gets its became-visible call and ends the frame with only the
// last-frame bit. Seen again in frame 2, it gets no call. Unseen in frame 3, it still holds just
// that bit, gets its became-invisible call and drops to 0.
void CullingScene::NotifyBecameInvisible()
{
    // Deferred as around the other visibility calls: a renderer destroyed from its
    // became-invisible call must not move the nodes still to be visited.
    BeginDeferRemovals();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Visibility[i] == kVisibleLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->RendererBecameInvisible();
    }
    EndDeferRemovals();
    for (uint8_t& bits : m_Visibility)
        bits = (bits & kVisibleThisFrame) ? kVisibleLastFrame : 0;
    // Removes the nodes whose renderers were destroyed by the calls above.
    EndCamera();
}

namespace
{
std::unique_ptr<CullingScene> s_CullingScene;
}

// Null until the scene exists; GetCullingScene creates it instead.
CullingScene* GetCullingScenePtr()
{
    return s_CullingScene.get();
}

CullingScene& GetCullingScene()
{
    if (!s_CullingScene)
        CreateCullingScene();
    return *s_CullingScene;
}

void CreateCullingScene()
{
    s_CullingScene = std::make_unique<CullingScene>();
}

void DestroyCullingScene()
{
    s_CullingScene.reset();
}

void CullingScene::BeginCamera()
{
    // Nodes must not move under callbacks that hold handles; the request waits for a camera
    // outside them.
    if (GetOcclusionCullingState().IsRebuildRequested() && m_DeferRemovals == 0)
        RebuildWithOcclusionData();
}

void CullingScene::ClearOcclusionData()
{
    // Must come before the loop: with the count still set, RemoveNode would empty static slots in
    // place, and the loop would look at the same empty slot forever.
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // A removal moves the last node into the slot, which is then looked at again. While
    // removals are deferred the slot waits for the end of the camera instead.
    for (size_t i = 0; i < m_Nodes.size();)
    {
        const bool empty = m_Nodes[i].renderer == nullptr && !m_Nodes[i].pendingRemoval;
        if (empty)
            RemoveNode(static_cast<int>(i));
        if (!empty || m_DeferRemovals != 0)
            ++i;
    }
}

void CullingScene::RebuildWithOcclusionData()
{
    // Dirty entries hold handles, and SwapNodes does not update them, so the queue is worked off
    // before any node changes its place.
    UpdateDirtyBounds();
    ClearOcclusionData();
    SceneSettings* settings = GetSceneSettingsPtr();
    OcclusionCullingState& occlusion = GetOcclusionCullingState();
    occlusion.UseOcclusionData(settings);
    if (occlusion.GetOcclusionData() == nullptr)
        return;
    std::vector<SceneNodeRenderer*> staticObjects;
    for (int instanceID : settings->ResolveStaticObjects())
    {
        Renderer* renderer = ObjectCast<Renderer>(Object::FindLoaded(instanceID));
        // Objects that are not loaded are added as null, because an object's position in this
        // vector is its static index and leaving one out would shift all that follow.
        staticObjects.push_back(renderer);
    }
    ArrangeStaticNodes(staticObjects);
}

// Exchanges two slots across all three arrays and tells both renderers their new handles.
// Placeholders have no renderer to tell.
void CullingScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    if (m_Nodes[a].renderer != nullptr)
        m_Nodes[a].renderer->SetSceneHandle(a);
    if (m_Nodes[b].renderer != nullptr)
        m_Nodes[b].renderer->SetSceneHandle(b);
}

// Brings the nodes into the order of staticObjects, so that slot i holds object i. An object that
// is null, not in the scene or listed a second time gets an empty placeholder, so every index from
// 0 up to the count belongs to exactly one node.
void CullingScene::ArrangeStaticNodes(const std::vector<SceneNodeRenderer*>& staticObjects)
{
    if (m_StaticCount != 0)
        ClearOcclusionData();
    const size_t staticCount = staticObjects.size();
    // At most one placeholder per object.
    const size_t total = m_Nodes.size() + staticCount;
    // Reserved up front so that the pushes below cannot fail halfway. On failure m_StaticCount is
    // still 0, which leaves every node dynamic.
    if (!m_Nodes.reserve(total) || !m_Bounds.reserve(total) || !m_Visibility.reserve(total))
    {
        VORTA_ERROR("Not enough memory for the occlusion data's %zu static objects; they are culled as dynamic",
                    staticCount);
        return;
    }
    for (size_t i = 0; i < staticCount; ++i)
    {
        SceneNodeRenderer* renderer = staticObjects[i];
        const int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        if (IsValidHandle(handle) && m_Nodes[handle].renderer == renderer && m_Nodes[handle].staticIndex == -1)
        {
            m_Nodes[handle].staticIndex = static_cast<int>(i);
            continue;
        }
        SceneNode placeholder;
        placeholder.staticIndex = static_cast<int>(i);
        m_Nodes.push_back(placeholder);
        m_Bounds.push_back(AABB(Vector3f::zero, Vector3f::zero));
        m_Visibility.push_back(0);
    }
    // Every swap puts one node at its static index for good.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        while (m_Nodes[i].staticIndex != -1 && static_cast<size_t>(m_Nodes[i].staticIndex) != i)
            SwapNodes(static_cast<int>(i), m_Nodes[i].staticIndex);
    m_StaticCount = staticCount;
}
