/*
 * Turns one terrain's height map into queued patch renderers through a quadtree kept in one flat
 * node array. A frame needs three steps in order: UpdateLOD marks nodes drawn, split or hidden,
 * EnforceNeighborLimit refines coarse patches across linked terrains, and Render compares each
 * visited node's state with its previousState to recycle buffers, mark rebuilds and queue
 * renderers. The queued renderers point back at their node and owner; the mesh is built when the
 * first of them is rendered, into a buffer from the owner's free list. That list and the rebuild
 * flags are the state both halves share.
 */
#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kRendererPoolChunkBytes = 65536;

// Not destroyed by static destruction: the intermediate lists may hand blocks back late.
FixedBlockPool* s_NodeRendererPool = nullptr;

// Makes the pool on demand, so an allocation works before the start-up callback has run.
FixedBlockPool& NodeRendererPool()
{
    if (s_NodeRendererPool == nullptr)
        CreateQuadTreeNodeRendererPool();
    return *s_NodeRendererPool;
}

// Creation does nothing when a pool exists, so the callback may come after a first use that
// already made one.
StartupShutdownRegistration s_NodeRendererPoolRegistration(CreateQuadTreeNodeRendererPool,
                                                           DestroyQuadTreeNodeRendererPool, 0);

// Infinity stands for an error that is still deferred. In SelectNode it also fails the distance
// test, so such a patch splits down to the maximum level.
bool IsInfinite(float error)
{
    return error == std::numeric_limits<float>::infinity();
}
} // namespace

void CreateQuadTreeNodeRendererPool()
{
    if (s_NodeRendererPool == nullptr)
        s_NodeRendererPool =
            new FixedBlockPool(sizeof(QuadTreeNodeRenderer), kRendererPoolChunkBytes, kMemTerrain, "QuadTreeNodeRenderer");
}

void DestroyQuadTreeNodeRendererPool()
{
    delete s_NodeRendererPool;
    // The null pointer tells operator delete that there is no pool left to take a late block.
    s_NodeRendererPool = nullptr;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor; Create relies on that for its own null test.
void* QuadTreeNodeRenderer::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NodeRendererPool().Allocate(size);
}

void QuadTreeNodeRenderer::operator delete(void* block)
{
    if (s_NodeRendererPool != nullptr)
        s_NodeRendererPool->Deallocate(block);
}

// The renderer keeps plain pointers to the owner and to a node inside the owner's array, so
// neither may go away or move while the renderer is queued. Returns null when the pool has no
// block.
QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(TerrainPatchRenderer& owner, QuadTreeNode& node)
{
    auto* renderer = new (std::nothrow) QuadTreeNodeRenderer();
    if (renderer == nullptr)
        return nullptr;
    renderer->m_Owner = &owner;
    renderer->m_Node = &node;
    return renderer;
}

void QuadTreeNodeRenderer::Render(int, const VertexChannelMap& channels)
{
    if (m_Owner == nullptr || m_Node == nullptr)
        return;
    // A newly drawn patch arrives without a buffer, because RenderNode gave the old one back. If
    // none can be had, the patch is skipped and its rebuild flags stay set, so the next draw tries
    // again.
    QuadTreeNode& node = *m_Node;
    if (node.vertexBuffer == nullptr)
        node.vertexBuffer = m_Owner->TakeBuffer();
    if (node.vertexBuffer == nullptr)
        return;
    // With several splat passes the first to render rebuilds the patch; the others find it ready.
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    if ((node.flags & QuadTreeNode::kFlagRebuildVertices) != 0)
    {
        // The owner goes along as the neighbourhood, through which the height maps of linked
        // terrains can be reached.
        heightmap.BuildPatchMesh(*node.vertexBuffer, node, node.x, node.z, node.level, m_Owner);
        node.flags &= ~QuadTreeNode::kFlagRebuildVertices;
    }
    if ((node.flags & QuadTreeNode::kFlagRebuildIndices) != 0)
    {
        // The edge mask was settled when the patch was queued, so it reflects the neighbours of
        // that Render.
        heightmap.BuildPatchIndices(*node.vertexBuffer, node, node.edgeMask);
        node.flags &= ~QuadTreeNode::kFlagRebuildIndices;
    }
    ApplyCustomProperties(GetGfxDevice());
    // The draw takes a byte offset while the range counts 16-bit indices: a first index of 96
    // becomes byte 192.
    const QuadTreeNode::DrawRange& range = node.drawRange;
    node.vertexBuffer->DrawVBO(channels, static_cast<uint32_t>(range.firstIndex) * sizeof(uint16_t),
                               static_cast<uint32_t>(range.indexCount), range.topology,
                               static_cast<uint32_t>(range.firstVertex), static_cast<uint32_t>(range.vertexCount));
}

TerrainPatchRenderer::TerrainPatchRenderer(Heightmap& heightmap, const Vector3f& position, int lightmapIndex,
                                           PPtr<TerrainData> terrainData)
    : m_Scale(heightmap.GetScale()), m_Nodes(kMemTerrain), m_Levels(heightmap.GetLevels()), m_Heightmap(&heightmap),
      m_Position(position), m_TerrainData(terrainData), m_SplatMaterials(std::make_unique<SplatMaterials>(terrainData)),
      m_LightmapIndex(lightmapIndex), m_FreeBuffers(kMemTerrain)
{
    // Reads the levels, height map and position, so it has to wait until the members above are
    // set.
    BuildNodes();
}

TerrainPatchRenderer::~TerrainPatchRenderer()
{
    // Buffers still held by nodes must reach the free list first, since the second call deletes
    // just what is in that list.
    ReturnAllBuffers();
    DeletePooledBuffers();
}

// Levels lie one after another, finest first. With m_Levels 2, level 0 takes places 0 to 15, level
// 1 takes 16 to 19 and the root is 20; node (1, 1) of level 1 is 1 + 2 + 16 = 19. The root being
// last is what Root and IsRoot rely on.
int TerrainPatchRenderer::NodeIndex(int x, int z, int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return x + (z << (m_Levels - level)) + offset;
}

// Bit 0 of the child number picks the x half and bit 1 the z half: child 3 of node (1, 0) is (3,
// 1) one level down. The node must be above level 0.
QuadTreeNode& TerrainPatchRenderer::Child(const QuadTreeNode& node, int child)
{
    return m_Nodes[NodeIndex(2 * node.x + (child & 1), 2 * node.z + (child >> 1), node.level - 1)];
}

void TerrainPatchRenderer::BuildNodes()
{
    m_Nodes.clear();
    if (!m_Nodes.resize_initialized(static_cast<size_t>(m_Heightmap->GetPatchCount()), QuadTreeNode()))
    {
        // The empty array is the mark of a failed build: UpdateLOD, EnforceNeighborLimit, Render
        // and FindNode test for it. Level -1 keeps lookups from linked terrains out as well.
        VORTA_ERROR("A terrain's patch quadtree needs more memory than is available; the terrain is not drawn.");
        m_Nodes.clear();
        m_Levels = -1;
        return;
    }
    for (int level = 0; level <= m_Levels; ++level)
    {
        // The side halves with each level: m_Levels 2 gives 4, 2 and 1 patches.
        const int patches = 1 << (m_Levels - level);
        for (int z = 0; z < patches; ++z)
        {
            for (int x = 0; x < patches; ++x)
            {
                QuadTreeNode& node = m_Nodes[NodeIndex(x, z, level)];
                node.x = x;
                node.z = z;
                node.level = level;
                node.error = m_Heightmap->GetMaximumHeightError(x, z, level);
                const AABB bounds = m_Heightmap->GetPatchBounds(x, z, level);
                // The terrain is placed by translation alone, so moving the centre is enough and
                // the extent stays.
                node.worldBounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
            }
        }
    }
}

// The links go one way and are not owned: the neighbour needs its own call to point back, and a
// link must be replaced before the renderer it names is destroyed.
void TerrainPatchRenderer::SetNeighbors(TerrainPatchRenderer* left, TerrainPatchRenderer* top,
                                        TerrainPatchRenderer* right, TerrainPatchRenderer* bottom)
{
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

const TerrainNeighborhood* TerrainPatchRenderer::GetNeighbor(Side side) const
{
    // The sides' Y is the terrain's z axis: top is the neighbour toward positive z, as in
    // FindNode.
    switch (side)
    {
    case kNegativeX:
        return m_Left;
    case kPositiveX:
        return m_Right;
    case kNegativeY:
        return m_Bottom;
    case kPositiveY:
        return m_Top;
    }
    return nullptr;
}

void TerrainPatchRenderer::UpdateLOD(Camera& camera, int maximumLevel, float pixelError, float basemapDistance)
{
    // A camera without a game object or transform is measured from the world origin, the view's
    // default position.
    TerrainLODView view;
    if (Vorta::GameObject* gameObject = camera.GetGameObject())
    {
        if (Transform* transform = gameObject->GetTransform())
            view.position = transform->GetPosition();
    }
    view.fieldOfView = camera.GetFieldOfView();
    view.nearClip = camera.GetNear();
    view.pixelHeight = camera.GetPixelRect().height;
    UpdateLOD(view, maximumLevel, pixelError, basemapDistance);
}

void TerrainPatchRenderer::UpdateLOD(const TerrainLODView& view, int maximumLevel, float pixelError,
                                     float basemapDistance)
{
    if (m_Nodes.empty())
        return;
    // This is the finest level allowed, 0 being full detail. SelectNode stops on equality, so the
    // value must lie between 0 and m_Levels; otherwise the descent would run past level 0.
    m_MaximumLevel = maximumLevel >= 0 ? std::min(m_Levels, maximumLevel) : 0;
    const float t = std::tan(view.fieldOfView * 0.5F / 360.0F * 2.0F * 3.1415927F);
    // A pixel error of 0 makes the scale infinite: every patch then splits down to the maximum level.
    const double nearOverHalfHeight = static_cast<double>(view.nearClip) / std::fabs(static_cast<double>(view.nearClip) * t);
    // The scale turns a height error into the distance at which it covers pixelError pixels. With
    // a field of view of 60 degrees, 1080 pixels and a pixel error of 5, it is 1.732 / (10 /
    // 1080), about 187, so an error of 1 unit is accepted beyond about 187 units.
    m_ErrorScale = static_cast<float>(nearOverHalfHeight / (2.0 * pixelError / view.pixelHeight));
    m_CameraPosition = view.position;
    m_BasemapDistanceSquared = basemapDistance * basemapDistance;
    SelectNode(Root());
}

// Squares are compared to spare the root. With a base-map distance of 0 no patch is near.
bool TerrainPatchRenderer::IsNear(const QuadTreeNode& node) const
{
    return CalculateSqrDistance(m_CameraPosition, node.worldBounds) < m_BasemapDistanceSquared;
}

// Walks down from the root and stops at the first node that is good enough. Just state is written
// here; previousState keeps the last render's choice for RenderNode to compare with.
void TerrainPatchRenderer::SelectNode(QuadTreeNode& node)
{
    const float distanceSquared = CalculateSqrDistance(m_CameraPosition, node.worldBounds);
    const float projected = node.error * m_ErrorScale;
    if (distanceSquared > projected * projected || node.level == m_MaximumLevel)
    {
        SetDrawn(node);
        return;
    }
    node.state = QuadTreeNode::kStateSplit;
    for (int child = 0; child < 4; ++child)
        SelectNode(Child(node, child));
}

void TerrainPatchRenderer::SetDrawn(QuadTreeNode& node)
{
    node.state = QuadTreeNode::kStateDrawn;
    if (IsNear(node))
        node.flags |= QuadTreeNode::kFlagNear;
    else
        node.flags &= ~QuadTreeNode::kFlagNear;
    // States left from an earlier selection must go, or a patch below this one would still count
    // as drawn or split in the neighbour tests.
    HideDescendants(node);
}

void TerrainPatchRenderer::HideDescendants(QuadTreeNode& node)
{
    if (node.level == 0)
        return;
    for (int child = 0; child < 4; ++child)
    {
        QuadTreeNode& childNode = Child(node, child);
        childNode.state = QuadTreeNode::kStateHidden;
        HideDescendants(childNode);
    }
}

// Steps over a border by wrapping the coordinate and moving to the linked renderer, then tests
// again there. With 4 patches a side, x = -1 becomes x = 3 of the left terrain. Gives nulls when
// there is no linked terrain, its quadtree is empty or it lacks the level.
TerrainPatchRenderer::NodeRef TerrainPatchRenderer::FindNode(int x, int z, int level)
{
    TerrainPatchRenderer* renderer = this;
    while (renderer != nullptr && renderer->m_Levels >= level && !renderer->m_Nodes.empty())
    {
        const int patches = 1 << (renderer->m_Levels - level);
        if (x == -1)
        {
            x = patches - 1;
            renderer = renderer->m_Left;
        }
        else if (x == patches)
        {
            x = 0;
            renderer = renderer->m_Right;
        }
        else if (z == patches)
        {
            z = 0;
            renderer = renderer->m_Top;
        }
        else if (z == -1)
        {
            z = patches - 1;
            renderer = renderer->m_Bottom;
        }
        else if (x < 0 || x >= patches || z < 0 || z >= patches)
        {
            // A neighbour with fewer levels than the terrain left has no such patch.
            return {nullptr, nullptr};
        }
        else
        {
            return {renderer, &renderer->m_Nodes[renderer->NodeIndex(x, z, level)]};
        }
    }
    return {nullptr, nullptr};
}

// The direction number doubles as the bit number in the edge mask.
TerrainPatchRenderer::NodeRef TerrainPatchRenderer::FindSameLevelNeighbor(const QuadTreeNode& node, int direction)
{
    switch (direction)
    {
    case kDirectionNegativeX:
        return FindNode(node.x - 1, node.z, node.level);
    case kDirectionPositiveX:
        return FindNode(node.x + 1, node.z, node.level);
    case kDirectionPositiveZ:
        return FindNode(node.x, node.z + 1, node.level);
    default:
        return FindNode(node.x, node.z - 1, node.level);
    }
}

// Splits may land in linked renderers too, so an UpdateLOD run on one of them afterwards would
// overwrite them.
void TerrainPatchRenderer::EnforceNeighborLimit()
{
    if (!m_Nodes.empty())
        EnforceNodeLimit(Root());
}

void TerrainPatchRenderer::EnforceNodeLimit(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kStateHidden)
        return;
    if (node.state == QuadTreeNode::kStateSplit)
    {
        for (int child = 0; child < 4; ++child)
            EnforceNodeLimit(Child(node, child));
        return;
    }
    // A hidden neighbour is covered by a coarser patch. If its parent is hidden too, that patch is
    // at least two levels coarser: a drawn level 0 patch beside a drawn level 2 patch finds the
    // level 1 parent hidden and has it drawn.
    for (int direction = 0; direction < 4; ++direction)
    {
        const NodeRef neighbor = FindSameLevelNeighbor(node, direction);
        if (neighbor.node == nullptr || neighbor.node->state != QuadTreeNode::kStateHidden ||
            neighbor.renderer->IsRoot(*neighbor.node))
            continue;
        QuadTreeNode& parent = neighbor.renderer->m_Nodes[neighbor.renderer->NodeIndex(
            neighbor.node->x / 2, neighbor.node->z / 2, neighbor.node->level + 1)];
        if (parent.state == QuadTreeNode::kStateHidden)
            neighbor.renderer->ForceSplit(parent);
    }
}

// Makes the node drawn by splitting the drawn ancestor that covers it, one level at a time.
void TerrainPatchRenderer::ForceSplit(QuadTreeNode& node)
{
    if (IsRoot(node))
        return;
    QuadTreeNode& parent = m_Nodes[NodeIndex(node.x / 2, node.z / 2, node.level + 1)];
    // Climbs until a drawn ancestor is found; on the way back, each step splits one level further
    // down.
    if (parent.state == QuadTreeNode::kStateHidden)
        ForceSplit(parent);
    // The parent may have been split already by the cascade below, and then there is nothing left
    // to do.
    if (parent.state != QuadTreeNode::kStateDrawn)
        return;
    parent.state = QuadTreeNode::kStateSplit;
    for (int child = 0; child < 4; ++child)
        SetDrawn(Child(parent, child));
    // The new patches are finer than the one they replace, so their own neighbours may now be too
    // coarse. The cascade ends because splitting just refines.
    for (int child = 0; child < 4; ++child)
        EnforceNodeLimit(Child(parent, child));
}

// A set bit means no stitching: the neighbour has this level, is split finer or is missing. With a
// coarser patch toward positive x alone, the mask is 1 + 4 + 8 = 13.
int TerrainPatchRenderer::ComputeEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        const NodeRef neighbor = FindSameLevelNeighbor(node, direction);
        if (neighbor.node == nullptr || neighbor.node->state != QuadTreeNode::kStateHidden)
            mask |= 1 << direction;
    }
    return mask;
}

// The arguments are kept in members for the recursion. The splat ID array is read during this
// call, so it must last until the call returns.
void TerrainPatchRenderer::Render(Camera* camera, int layer, bool castShadows, const TerrainPatchMaterials& materials)
{
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    m_Materials = materials;
    if (!m_Nodes.empty())
        RenderNode(Root());
}

void TerrainPatchRenderer::Render(Camera* camera, int layer, bool castShadows, Material* materialTemplate)
{
    // Without terrain data the pass count stays 0, so near patches queue nothing and far ones
    // carry material ID 0.
    TerrainPatchMaterials materials;
    if (m_TerrainData.Deref() != nullptr)
    {
        int passes = 0;
        Material* const* splats = m_SplatMaterials->GetSplatMaterials(materialTemplate, passes);
        for (int pass = 0; pass < passes; ++pass)
            m_SplatMaterialIDs[pass] = splats[pass] != nullptr ? splats[pass]->GetInstanceID() : 0;
        Material* basemap = m_SplatMaterials->GetBasemapMaterial(materialTemplate);
        materials.splatMaterialIDs = m_SplatMaterialIDs;
        materials.splatPassCount = passes;
        materials.basemapMaterialID = basemap != nullptr ? basemap->GetInstanceID() : 0;
    }
    Render(camera, layer, castShadows, materials);
}

// Compares this selection with the last render. A node drawn last time may hold a buffer, so each
// way out of that state has to give it back.
void TerrainPatchRenderer::RenderNode(QuadTreeNode& node)
{
    switch (node.state)
    {
    case QuadTreeNode::kStateDrawn:
    {
        const int mask = ComputeEdgeMask(node);
        if (node.previousState != QuadTreeNode::kStateDrawn)
        {
            // ReturnBuffer clears the rebuild flags, so they must be set after it.
            ReturnBuffer(node);
            node.localBounds = m_Heightmap->GetPatchBounds(node.x, node.z, node.level);
            node.flags |= QuadTreeNode::kFlagRebuildVertices | QuadTreeNode::kFlagRebuildIndices;
            node.edgeMask = mask;
        }
        else
        {
            // A patch whose error is still deferred is rebuilt at every draw until it is computed.
            const bool deferred = IsInfinite(node.error);
            if (deferred)
                node.flags |= QuadTreeNode::kFlagRebuildVertices;
            if (mask != node.edgeMask)
            {
                // A new neighbour level changes just how the sides are stitched, so the indices
                // alone are rebuilt unless the error is deferred.
                node.flags |= deferred ? QuadTreeNode::kFlagRebuildVertices | QuadTreeNode::kFlagRebuildIndices
                                       : QuadTreeNode::kFlagRebuildIndices;
                node.edgeMask = mask;
            }
        }
        DrawNode(node);
        // The recursion stops at a drawn node, so buffers held by its former subtree have to be
        // collected here.
        if (node.previousState == QuadTreeNode::kStateSplit)
            ReleaseChildren(node);
        break;
    }
    case QuadTreeNode::kStateSplit:
        if (node.previousState == QuadTreeNode::kStateDrawn)
            ReturnBuffer(node);
        for (int child = 0; child < 4; ++child)
            RenderNode(Child(node, child));
        break;
    default:
        if (node.previousState == QuadTreeNode::kStateDrawn)
            ReturnBuffer(node);
        else if (node.previousState == QuadTreeNode::kStateSplit)
            ReleaseChildren(node);
        break;
    }
    node.previousState = node.state;
}

void TerrainPatchRenderer::ReleaseChildren(QuadTreeNode& node)
{
    for (int child = 0; child < 4; ++child)
        ReleaseSubtree(Child(node, child));
}

// Follows previousState, because state already describes the new selection. Marking the node
// hidden makes its next draw count as new and rebuild its mesh.
void TerrainPatchRenderer::ReleaseSubtree(QuadTreeNode& node)
{
    if (node.previousState == QuadTreeNode::kStateSplit)
        ReleaseChildren(node);
    else if (node.previousState == QuadTreeNode::kStateDrawn)
        ReturnBuffer(node);
    node.previousState = QuadTreeNode::kStateHidden;
}

void TerrainPatchRenderer::DrawNode(QuadTreeNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const bool near = (node.flags & QuadTreeNode::kFlagNear) != 0;
    // A near patch gets one renderer for each splat pass, a far one a single renderer with the
    // base map.
    const int count = near ? m_Materials.splatPassCount : 1;
    IntermediateRendererList& list =
        m_Camera != nullptr ? m_Camera->GetIntermediateRenderers() : GetCullingScene().GetIntermediateRenderers();
    for (int pass = 0; pass < count; ++pass)
    {
        QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::Create(*this, node);
        // Out of pool memory: the patch's remaining passes are dropped for this frame.
        if (renderer == nullptr)
            return;
        const int material = near ? m_Materials.splatMaterialIDs[pass] : m_Materials.basemapMaterialID;
        renderer->Initialize(matrix, node.localBounds, material, m_Layer, m_CastShadows, true);
        renderer->SetLightmapIndex(m_LightmapIndex);
        list.Add(renderer, renderer->GetWorldBounds(), renderer->GetLayer());
    }
}

// A pooled buffer still holds another patch's mesh, so the node taking it must have both rebuild
// flags set.
VBO* TerrainPatchRenderer::TakeBuffer()
{
    if (m_FreeBuffers.empty())
        return GetGfxDevice().CreateVBO();
    VBO* buffer = m_FreeBuffers.back();
    m_FreeBuffers.pop_back();
    return buffer;
}

// Also accepts a node without a buffer. When the free list cannot grow, the buffer is deleted
// instead of lost. A caller that wants a rebuild must set the flags after this call.
void TerrainPatchRenderer::ReturnBuffer(QuadTreeNode& node)
{
    if (node.vertexBuffer != nullptr && !m_FreeBuffers.push_back(node.vertexBuffer))
        GetGfxDevice().DeleteVBO(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    node.flags &= ~(QuadTreeNode::kFlagRebuildVertices | QuadTreeNode::kFlagRebuildIndices);
}

void TerrainPatchRenderer::ReturnAllBuffers()
{
    for (QuadTreeNode& node : m_Nodes)
        ReturnBuffer(node);
}

void TerrainPatchRenderer::DeletePooledBuffers()
{
    for (VBO* buffer : m_FreeBuffers)
        GetGfxDevice().DeleteVBO(buffer);
    m_FreeBuffers.clear();
}

// Takes effect at the next UpdateLOD; a patch whose error is now finite is no longer rebuilt at
// each draw.
void TerrainPatchRenderer::ReloadPrecomputedError()
{
    for (QuadTreeNode& node : m_Nodes)
        node.error = m_Heightmap->GetMaximumHeightError(node.x, node.z, node.level);
}

// Renews the boxes used for distances; localBounds is read again when a patch is newly drawn.
void TerrainPatchRenderer::ReloadBounds()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        const AABB bounds = m_Heightmap->GetPatchBounds(node.x, node.z, node.level);
        node.worldBounds = AABB(bounds.GetCenter() + m_Position, bounds.GetExtent());
    }
}

void TerrainPatchRenderer::ReloadAll()
{
    // The nodes hold the pointers to their buffers, so these must be pooled before BuildNodes
    // clears the array. The levels must be renewed before it too, since node places are computed
    // from them.
    ReturnAllBuffers();
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    m_Scale = m_Heightmap->GetScale();
    m_Levels = m_Heightmap->GetLevels();
    BuildNodes();
}

void TerrainPatchRenderer::UnloadVertexBuffers()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        ReturnBuffer(node);
        // A patch drawn last time and still drawn would not be marked by RenderNode, so the flags
        // are set by hand, after ReturnBuffer has cleared them.
        node.flags |= QuadTreeNode::kFlagRebuildVertices | QuadTreeNode::kFlagRebuildIndices;
    }
    DeletePooledBuffers();
}
