/*
 * Works out which renderers one camera sees and, when asked, which lights reach them, leaving the
 * answer in a CullResults. SetSceneCullingCategories and SetSceneOcclusion first point that record
 * at arrays and occlusion data it only borrows. CullScene then turns each category into a list of
 * node indices, runs the script callbacks and copies the survivors into visibleNodes, from which
 * the lights are gathered last. The frustum and occlusion routes share the same node test. Because
 * scripts run between the index lists and the copy, code after the callbacks has to allow for
 * removed renderers and moved arrays.
 */
#include "Runtime/Scene/SceneCulling.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/IOcclusionKit.h"
#include "Runtime/Scene/OcclusionCullingState.h"
#include "Runtime/Textures/LightmapSettings.h"

#include <algorithm>
#include <optional>
#include <vector>

// visibleIndices needs one initializer per category here; a list added by raising
// kCullingCategoryCount would not get the kMemRenderer label without its own entry.
CullResults::CullResults()
    : visibleIndices{dynamic_array<int>(kMemRenderer), dynamic_array<int>(kMemRenderer),
                     dynamic_array<int>(kMemRenderer), dynamic_array<int>(kMemRenderer),
                     dynamic_array<int>(kMemRenderer)},
      visibleNodes(kMemRenderer), lodMaskStorage(kMemRenderer), lodFades(kMemRenderer), lightIndices(kMemRenderer),
      lightOffsets(kMemRenderer)
{
}

// The storage of each array is moved into a new record, which then replaces this one, so plain
// fields get their defaults without being named. An array member left out of the list below is
// still emptied, but loses its storage.
void CullResults::Reset()
{
    CullResults fresh;
    auto keepStorage = [](auto& from, auto& into) {
        // Emptied before the swap, so the new record receives the storage without the old
        // elements.
        from.resize_uninitialized(0);
        into.swap(from);
    };
    for (int category = 0; category < kCullingCategoryCount; ++category)
        keepStorage(visibleIndices[category], fresh.visibleIndices[category]);
    keepStorage(visibleNodes, fresh.visibleNodes);
    keepStorage(lodMaskStorage, fresh.lodMaskStorage);
    keepStorage(lodFades, fresh.lodFades);
    // Only the light array is carried over; the rest of activeLights comes back as in a new
    // record.
    keepStorage(activeLights.lights, fresh.activeLights.lights);
    keepStorage(lightIndices, fresh.lightIndices);
    keepStorage(lightOffsets, fresh.lightOffsets);
    keepStorage(terrainNodes, fresh.terrainNodes);
    keepStorage(terrainBounds, fresh.terrainBounds);
    *this = std::move(fresh);
}

void SetSceneCullingCategories(CullResults& results, CullingScene& scene)
{
    // The record keeps pointers into the scene's arrays, not copies, so this has to run again
    // after the scene's nodes change and before the next culling.
    results.categories[kCullStaticSceneNodes] = {scene.GetBounds(), scene.GetNodes(), scene.GetStaticNodeCount()};
    results.categories[kCullDynamicSceneNodes] = {scene.GetDynamicBounds(), scene.GetDynamicNodes(),
                                                  scene.GetDynamicNodeCount()};
    IntermediateRendererList& intermediate = scene.GetIntermediateRenderers();
    // The list itself is passed along with its arrays so that CullScene can fetch their addresses
    // again after the callbacks.
    results.categories[kCullSceneIntermediateNodes] = {intermediate.GetBounds(), intermediate.GetNodes(),
                                                       intermediate.size(), &intermediate};
}

namespace
{
// IsNodeVisible's body, inlined into the loop over every box that passed the planes.
__attribute__((always_inline)) inline bool NodePassesCulling(const SceneNode& node, const AABB& bounds,
                                                              const CullResults& results)
{
    const CullingParameters& parameters = results.parameters;
    // A layer outside 0 to 31 gets no bit and fails the mask test, which also keeps the shift
    // defined and the later index into layerFarCullDistances in range. Layer 5 gives 0x20.
    uint32_t layerBit = node.layer >= 0 && node.layer < 32 ? 1U << node.layer : 0U;
    if ((parameters.cullingMask & layerBit) == 0 || node.renderer == nullptr || node.pendingRemoval)
        return false;

    // A zero lodMask skips the LOD test. Otherwise one shared bit is enough: a node with mask
    // 0b0110 passes while its group shows 0b0010 and fails while it shows 0b0001.
    if (node.lodMask != 0)
    {
        size_t group = static_cast<size_t>(node.lodGroupIndex);
        uint32_t shown = node.lodGroupIndex >= 0 && group < results.lodMaskCount ? results.lodMasks[group] : 0U;
        if ((node.lodMask & shown) == 0)
            return false;
    }

    float distance = parameters.layerFarCullDistances[node.layer];
    // The distance is measured to the box's centre, not its nearest point. With a limit of 50, a
    // box centred 60 away is dropped (3600 > 2500) even if its extent reaches back inside the
    // radius.
    if (parameters.layerCullMode == kLayerCullSpherical)
        return distance == 0.0F || SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
    if (parameters.layerCullMode == kLayerCullPlanar)
    {
        // A layer ending at the far plane itself (one without a distance of its own): the box is
        // inside that plane already.
        if (parameters.planeCount > 5 && (distance == 0.0F || distance == parameters.planes[5].m_Distance))
            return true;
        // The layer's value goes straight into the plane's m_Distance, so in this mode it is a
        // plane constant and not a radius. With a distance of 0 this point is reached only when
        // planeCount is below 6; the sixth plane has then not been tested yet and is used as it
        // stands.
        Plane farPlane = parameters.planes[5];
        if (distance != 0.0F)
            farPlane.m_Distance = distance;
        return IntersectAABBPlanes(bounds, &farPlane, 1);
    }
    return true;
}
} // namespace

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullResults& results)
{
    return NodePassesCulling(node, bounds, results);
}

// Compacts the list in place. The write position never passes the read position, so the order is
// kept: {2, 5, 9} with node 5 failing becomes {2, 9}.
void FilterVisibleNodes(CullResults& results, int category)
{
    const CullingCategoryInput& input = results.categories[category];
    dynamic_array<int>& indices = results.visibleIndices[category];
    size_t kept = 0;
    for (int index : indices)
        if (IsNodeVisible(input.nodes[index], input.bounds[index], results))
            indices[kept++] = index;
    indices.resize_uninitialized(kept);
}

// Fills the visible lists of the categories from `first` on with the boxes inside the planes that
// `passes` too and whose node passes IsNodeVisible. The bounds are walked alone; only the boxes
// inside reach their nodes.
template <class Passes>
static void CullCategoryBoxes(CullResults& results, int first, Passes passes)
{
    const CullingParameters& parameters = results.parameters;
    PlaneGroups groups;
    // When the planes cannot be packed into groups, the loop below falls back to testing them from
    // the plain array.
    const bool packed = PackPlaneGroups(parameters.planes, parameters.planeCount, groups);
    for (int category = first; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = results.categories[category];
        dynamic_array<int>& indices = results.visibleIndices[category];
        // Cleared before the early exit, so an empty category or a failed reservation leaves an
        // empty list rather than the previous culling's indices.
        indices.clear();
        if (input.count == 0 || !indices.reserve(input.count))
            continue;
        // Room for every box was reserved: the kept indices are written straight in.
        int* kept = indices.data();
        size_t keptCount = 0;
        const AABB* bounds = input.bounds;
        // The tests run from the planes to the caller's predicate to the node, so an occlusion
        // query is made only for boxes inside the planes.
        for (size_t i = 0; i < input.count; ++i)
            if ((packed ? IntersectAABBPlaneGroups(bounds[i], groups)
                        : IntersectAABBPlanes(bounds[i], parameters.planes, parameters.planeCount)) &&
                passes(bounds[i]) && NodePassesCulling(input.nodes[i], bounds[i], results))
                kept[keptCount++] = static_cast<int>(i);
        // The list's size was still 0 while the indices were written; this makes them part of it
        // and has to leave their values untouched.
        indices.resize_uninitialized(keptCount);
    }
}

void FrustumCullCategories(CullResults& results)
{
    CullCategoryBoxes(results, 0, [](const AABB&) { return true; });
}

void SetSceneOcclusion(CullResults& results, bool useOcclusion)
{
    const OcclusionCullingState& state = GetOcclusionCullingState();
    // Both pointers are set together or both are null, and CullScene picks its route by
    // occlusionData alone, so this has to run before it.
    const bool use = useOcclusion && state.GetOcclusionData() != nullptr && GetOcclusionKit() != nullptr;
    results.occlusionData = use ? state.GetOcclusionData() : nullptr;
    results.gateState = use ? state.GetGateState().data() : nullptr;
}

void OcclusionCullCategories(CullResults& results)
{
    IOcclusionKit* kit = GetOcclusionKit();
    const CullingParameters& parameters = results.parameters;
    std::vector<int> visibleObjects;
    // No kit or no data counts as a failed query, so a single fallback covers each case. Only
    // planes beyond the camera's six are passed on: 8 planes give 2 extra, and 6 or fewer give 0.
    const int status = kit != nullptr && results.occlusionData != nullptr
                           ? kit->QueryPortalVisibility(*results.occlusionData, results.gateState, parameters.worldToClip,
                                                        parameters.position, parameters.planes + 6,
                                                        std::max(parameters.planeCount - 6, 0), visibleObjects)
                           : IOcclusionKit::kQueryFailed;
    if (status == IOcclusionKit::kQueryFailed)
    {
        // Dropping the data also keeps the light culling, which runs later, from asking the kit
        // about a camera whose query failed.
        results.occlusionData = nullptr;
        results.gateState = nullptr;
        FrustumCullCategories(results);
        return;
    }

    // The kit names static objects by index, which is their node's index; anything outside
    // the static nodes or named twice is not taken.
    const CullingCategoryInput& statics = results.categories[kCullStaticSceneNodes];
    dynamic_array<int>& staticList = results.visibleIndices[kCullStaticSceneNodes];
    staticList.clear();
    // Sorting puts duplicates side by side for std::unique and gives the ascending order the lists
    // promise: {7, 3, 7} becomes {3, 7}.
    std::sort(visibleObjects.begin(), visibleObjects.end());
    visibleObjects.erase(std::unique(visibleObjects.begin(), visibleObjects.end()), visibleObjects.end());
    if (staticList.reserve(visibleObjects.size()))
        for (int index : visibleObjects)
            if (index >= 0 && static_cast<size_t>(index) < statics.count &&
                IntersectAABBPlanes(statics.bounds[index], parameters.planes, parameters.planeCount))
                staticList.push_back(index);
    // The loop above tested only index range and planes; layer mask, LOD and layer distance are
    // applied here.
    FilterVisibleNodes(results, kCullStaticSceneNodes);

    const OcclusionData& data = *results.occlusionData;
    // Starts after the static nodes, which the query has already answered. TestAABB is given no
    // camera, so it has to follow this camera's query. It takes corners: centre (0, 1, 0) with
    // extent (1, 1, 1) becomes (-1, 0, -1) to (1, 2, 1).
    CullCategoryBoxes(results, kCullStaticSceneNodes + 1, [kit, &data](const AABB& box) {
        return kit->TestAABB(data, box.m_Center - box.m_Extent, box.m_Center + box.m_Extent);
    });
}

void SendWillRenderObject(CullingScene& scene, const SceneNode* const* nodes, size_t count)
{
    // With removals held back, a renderer destroyed by one callback does not shift the scene's
    // nodes under the pointers still to be visited.
    scene.BeginDeferRemovals();
    for (size_t i = 0; i < count; ++i)
        if (nodes[i]->renderer != nullptr)
            nodes[i]->renderer->SendWillRenderObject();
    scene.EndDeferRemovals();
}

void CullScene(CullingScene& scene, CullResults& results)
{
    if (results.occlusionData != nullptr)
        OcclusionCullCategories(results);
    else
        FrustumCullCategories(results);

    const dynamic_array<int>& staticList = results.visibleIndices[kCullStaticSceneNodes];
    const dynamic_array<int>& dynamicList = results.visibleIndices[kCullDynamicSceneNodes];
    // Read before MarkVisible and the callbacks, so a removal caused by either shows up as a
    // changed count and the lists are filtered again.
    size_t pendingBefore = scene.GetPendingRemovalCount();
    scene.MarkVisible(staticList.data(), staticList.size(), dynamicList.data(), dynamicList.size());

    // The nodes are gathered first and called afterwards, so no script runs while the index lists
    // are being walked.
    std::vector<const SceneNode*> willRender;
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = results.categories[category];
        for (int index : results.visibleIndices[category])
            if (input.nodes[index].needsWillRenderCallback)
                willRender.push_back(&input.nodes[index]);
    }
    if (!willRender.empty())
        SendWillRenderObject(scene, willRender.data(), willRender.size());

    // Renderers drawn from the callbacks above may have moved the per-frame lists; those culled
    // keep their indices, the ones added come to the next camera.
    for (CullingCategoryInput& input : results.categories)
    {
        if (input.intermediate != nullptr)
        {
            input.nodes = input.intermediate->GetNodes();
            input.bounds = input.intermediate->GetBounds();
        }
    }
    // Renderers destroyed from the callbacks above left their nodes without a renderer.
    if (scene.GetPendingRemovalCount() != pendingBefore)
        for (int category = 0; category < kCullingCategoryCount; ++category)
            FilterVisibleNodes(results, category);

    results.visibleNodes.clear();
    size_t total = 0;
    for (const dynamic_array<int>& list : results.visibleIndices)
        total += list.size();
    // On failure visibleNodes stays empty and the light culling is skipped.
    if (!results.visibleNodes.reserve(total))
        return;
    // The categories are laid end to end: with 3 static and 2 dynamic survivors, entries 0 to 2
    // are static and 3 to 4 dynamic.
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = results.categories[category];
        const dynamic_array<int>& indices = results.visibleIndices[category];
        for (size_t i = 0; i < indices.size(); ++i)
        {
            // Only the part of the renderer that the copy reads; the render loops ask for the rest
            // when they come to it.
            if (i + kRendererPrefetchDistance < indices.size())
                PrefetchAround(input.nodes[indices[i + kRendererPrefetchDistance]].renderer, 0, sizeof(BaseRenderer));
            const int index = indices[i];
            // Room was reserved above; each renderer's (brought up to date) transform data is
            // copied straight in.
            VisibleNode& visible = *results.visibleNodes.push_back();
            // Not null: the node test rejects nodes without a renderer, and the lists were
            // filtered again if a callback removed one.
            visible.renderer = input.nodes[index].renderer;
            visible.lodFade = 0.0F;
            // Assigns only the TransformInfo base, leaving the renderer and fade set above as they
            // are.
            static_cast<TransformInfo&>(visible) = visible.renderer->GetTransformInfo();
        }
    }
    if (results.cullLights)
        CullLightsForVisibleNodes(results);
}

namespace
{
// The kit's answers about light volumes, after its query for this camera succeeded.
class KitLightOcclusion : public ActiveLightOcclusion
{
public:
    // Holds references only, so it must not outlive the kit or the occlusion data.
    KitLightOcclusion(IOcclusionKit& kit, const OcclusionData& data) : m_Kit(kit), m_Data(data) {}
    bool IsBoxVisible(const AABB& box) override
    {
        return m_Kit.TestAABB(m_Data, box.m_Center - box.m_Extent, box.m_Center + box.m_Extent);
    }
    void FilterVisibleLights(const Sphere* spheres, int count, bool* visible) override
    {
        m_Kit.FilterVisibleLights(m_Data, spheres, count, visible);
    }

private:
    IOcclusionKit& m_Kit;
    const OcclusionData& m_Data;
};
} // namespace

// Reads visibleNodes, so it runs after they are filled. Each node's lights are appended to one
// shared array and the offsets mark where each range starts: nodes with 2, 0 and 3 lights give
// offsets 0, 2, 2, 5.
void CullLightsForVisibleNodes(CullResults& results)
{
    ActiveLightCullInput input;
    input.cullingPlanes = results.parameters.planes;
    // Lights are tested against the first six planes at most; further culling planes apply to
    // renderers only.
    input.cullingPlaneCount = std::min(results.parameters.planeCount, 6);
    input.cameraCullingMask = results.parameters.cullingMask;
    // Lights are culled by the occlusion data when the camera's query of it succeeded.
    IOcclusionKit* kit = GetOcclusionKit();
    // Declared outside the if because input.occlusion points into it and is used by
    // FindActiveLights below.
    std::optional<KitLightOcclusion> occlusion;
    if (kit != nullptr && results.occlusionData != nullptr)
        input.occlusion = &occlusion.emplace(*kit, *results.occlusionData);
    FindActiveLights(input, results.shadowCullData, results.activeLights);

    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
    results.lightIndices.clear();
    results.lightOffsets.clear();
    if (!results.lightOffsets.reserve(results.visibleNodes.size() + 1))
        return;
    if (results.activeLights.lights.empty())
    {
        // No light reaches any node: every node's range is empty.
        results.lightOffsets.resize_uninitialized(results.visibleNodes.size() + 1);
        // The resize left the entries unset, so they are written here; 3 nodes get 0, 0, 0, 0.
        std::fill(results.lightOffsets.begin(), results.lightOffsets.end(), 0);
        return;
    }
    for (const VisibleNode& visible : results.visibleNodes)
    {
        // Pushed before the skip below, so a node without lights still has its entry and offsets
        // stay aligned with visibleNodes.
        results.lightOffsets.push_back(static_cast<int>(results.lightIndices.size()));
        if (visible.renderer == nullptr || results.activeLights.lights.empty())
            continue;
        LightCollectionNode node;
        node.worldBounds = visible.worldAABB;
        node.localBounds = visible.localAABB;
        node.localToWorld = visible.worldMatrix;
        node.invScale = visible.invScale;
        node.layer = visible.renderer->GetLayer();
        const BaseRenderer* renderer = visible.renderer->AsBaseRenderer();
        // A renderer that is not a BaseRenderer counts as not lightmapped.
        node.lightmapped = renderer != nullptr && renderer->IsLightmapped();
        CollectLightsForNode(results.activeLights, node, dual, results.lightIndices);
    }
    // The closing entry ends the last node's range, giving one offset more than there are nodes.
    results.lightOffsets.push_back(static_cast<int>(results.lightIndices.size()));
}
