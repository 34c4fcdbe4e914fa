/*
 * Draws one terrain's trees for one camera, near ones as meshes and far ones as billboard quads.
 * Construction builds a binary tree over the database's trees and a run of renderers for each
 * tree, which m_TreeRanges finds by the tree's index. Each Render measures the distances, walks
 * the binary tree to sort the trees into mesh trees, whole-leaf billboards and single billboards,
 * queues the billboards and writes the wind, colour and fade values of the mesh trees. The mesh
 * trees are not queued here: CollectTreeRenderers hands out those of the last Render, so it
 * belongs after it. Adding trees goes through InjectTree, other changes through Rebuild, which
 * keep ranges and database in step.
 */
#include "Runtime/Terrain/TerrainTreeRenderer.h"

// Sections: construction and rebuilds; per-tree renderers; the frame (distances, culling, lights,
// billboards); mesh trees (fade, wind, property blocks).

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Prefetch.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/VortaPropertySheet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <string>

namespace
{
constexpr size_t kRendererPoolBlockSize = 8192;
constexpr size_t kRendererAlignment = alignof(TreeMeshIntermediateRenderer) > 4 ? alignof(TreeMeshIntermediateRenderer) : 4;
constexpr int kTreeHideAndDontSave = 13;
constexpr int kTreeHideDontSave = 4;
constexpr int kAwakeCreatedFromCode = 4;
constexpr int kMaxTreeLights = 4;
// Below this the cross-fade has no length: every mesh tree is drawn whole.
constexpr float kNoCrossFade = 0.000001F;
// Below this the wind has no horizontal direction to bend the trees along.
constexpr float kNoBendingWind = 0.00001F;
// A squashed tree keeps this much of its depth.
constexpr float kSquashedDepth = 0.04F;
// The light-map index of a mesh tree on a light-mapped terrain: lit by the light probes' stand-in.
constexpr int kTreeLightmapIndex = 254;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0F;

const char* const kBillboardShaderName = "Hidden/TerrainEngine/BillboardTree";

// The renderer's block, written in the form renderers keep.
void AddBlockValues(MaterialPropertyBlockData& block, const FastPropertyName& name, const float* values, int rows,
                    int columns)
{
    MaterialPropertyBlockData::Entry entry;
    entry.nameID = static_cast<uint32_t>(name.index);
    entry.rows = static_cast<uint8_t>(rows);
    entry.columns = static_cast<uint8_t>(columns);
    // Taken before the values are appended, so it names the entry's first float: a vector written
    // after a 4 by 4 matrix starts at 16.
    entry.offset = static_cast<int>(block.values.size());
    block.values.insert(block.values.end(), values, values + rows * columns);
    block.entries.push_back(entry);
}

void AddBlockVector(MaterialPropertyBlockData& block, const FastPropertyName& name, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    AddBlockValues(block, name, values, 1, 4);
}

// Height is left out, as in the trees' own distances, so both can be held against the same limits.
// For a box from 0 to 10 in x, a point at x = 12 and within the box in z gives 4; a point above or
// below the box gives 0.
float HorizontalSqrDistance(const Vector3f& p, const AABB& box)
{
    float sum = 0.0F;
    for (int axis : {0, 2})
    {
        const float low = box.m_Center[axis] - box.m_Extent[axis];
        const float high = box.m_Center[axis] + box.m_Extent[axis];
        if (p[axis] < low)
            sum += (p[axis] - low) * (p[axis] - low);
        else if (p[axis] > high)
            sum += (p[axis] - high) * (p[axis] - high);
    }
    return sum;
}

// Wholly behind one of the six planes.
bool IsOutsideFrustum(const AABB& box, const Plane* planes)
{
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        // The box's half size along the plane normal. If the centre's distance plus this is
        // negative, even the nearest corner is behind: distance -3 with reach 2 gives -1, so the
        // box is outside. A box near a frustum edge may pass although it cannot be seen, which
        // merely costs some work.
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                            std::fabs(n.z) * box.m_Extent.z;
        if (planes[i].GetDistanceToPoint(box.m_Center) + reach < 0.0F)
            return true;
    }
    return false;
}

bool PrototypeHasMaterials(const TreeDatabase::Prototype& prototype)
{
    return !prototype.materials.empty();
}

// A tree whose index has no prototype gives null, which the callers test before they use it.
const TreeDatabase::Prototype* TreePrototypeOf(const TreeDatabase& database, const TreeInstance& tree)
{
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    return tree.index >= 0 && static_cast<size_t>(tree.index) < prototypes.size() ? &prototypes[tree.index] : nullptr;
}

// The tree's prototype box scaled by its width and height, at its world position.
AABB TreeWorldBounds(const TreeDatabase::Prototype& prototype, const TreeInstance& tree, const Vector3f& world)
{
    const Vector3f& c = prototype.bounds.m_Center;
    const Vector3f& e = prototype.bounds.m_Extent;
    // Width covers both horizontal axes.
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(world + Scale(c, scale), Scale(e, scale));
}
} // namespace

// Construction and rebuilds ------------------------------------------------------------------

TerrainTreeRenderer::TerrainTreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex), m_RendererPool(kRendererPoolBlockSize, kMemTerrain), m_SceneNodes(kMemTerrain),
      m_NodeBounds(kMemTerrain), m_TreeRanges(kMemTerrain)
{
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    // With no prototype that has materials, or no prototypes at all, the renderer stays idle: the
    // database pointer is set below this test, and Render, InjectTree and Rebuild return without
    // it.
    if (std::none_of(prototypes.begin(), prototypes.end(), PrototypeHasMaterials))
        return;
    m_Database = &database;
    if (const TerrainData* data = database.GetTerrainData())
        m_TerrainSize = data->GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    m_Imposter = std::make_unique<TreeImposter>(database);

    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBillboardShaderName) : nullptr;
    // A missing billboard shader is reported and Diffuse is tried in its place; the material may
    // then lack the texture property, hence the test before it is set.
    if (shader == nullptr)
    {
        VORTA_ERROR("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader "
                    "in Graphics settings.");
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    m_BillboardMaterial = Material::CreateMaterial(shader, kTreeHideAndDontSave);
    static const FastPropertyName kMainTex("_MainTex");
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(kMainTex))
        m_BillboardMaterial->SetTexture(kMainTex, m_Imposter->GetTexture());

    // Without trees there is no binary tree, and Render returns early until InjectTree or Rebuild
    // makes one.
    if (database.GetInstances().empty() || prototypes.empty())
        return;
    m_Root = TreeBinaryTree::Build(database, m_TerrainPosition, m_TerrainSize, kTreesPerLeaf);
    // Needs the terrain position and size set above, from which each tree's world position comes.
    for (size_t i = 0; i < database.GetInstances().size(); ++i)
        MakeTreeRenderers(i);
}

TerrainTreeRenderer::~TerrainTreeRenderer()
{
    // m_Leaves points into the tree under m_Root, so this loop has to run before the tree is
    // deleted.
    for (TreeBinaryTree* leaf : m_Leaves)
        leaf->DestroyLeafMesh();
    for (Mesh* mesh : m_BillboardMeshes)
        DestroyObjectNow(mesh);
    if (m_BillboardMaterial != nullptr)
        DestroyObjectNow(m_BillboardMaterial);
    DestroyTreeRenderers();
    m_Imposter.reset();
    delete m_Root;
}

// To be called once after each tree appended to the database: it makes the renderers of the last
// instance and appends one range, so a missed call would leave later trees with the wrong ranges.
void TerrainTreeRenderer::InjectTree()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    // The tree goes into the existing binary tree if that takes it; otherwise the whole binary
    // tree is built again.
    if (m_Root == nullptr ||
        !TreeBinaryTree::InsertLastTree(*m_Root, m_TerrainPosition, m_TerrainSize, kTreesPerLeaf))
    {
        delete m_Root;
        m_Root = TreeBinaryTree::Build(*m_Database, m_TerrainPosition, m_TerrainSize, kTreesPerLeaf);
        // Its leaves went with the old tree, and their meshes with them.
        m_Leaves.clear();
    }
    // The earlier trees keep their renderers, since adding one at the end changes no index.
    MakeTreeRenderers(m_Database->GetInstances().size() - 1);
}

// For changes other than one appended tree. The leaves list is cleared because it points into the
// deleted tree, and the renderers are destroyed before new ones are made because MakeTreeRenderers
// appends to the arrays.
void TerrainTreeRenderer::Rebuild(int treesPerLeaf)
{
    if (m_Database == nullptr)
        return;
    delete m_Root;
    m_Root = m_Database->GetInstances().empty()
                 ? nullptr
                 : TreeBinaryTree::Build(*m_Database, m_TerrainPosition, m_TerrainSize, treesPerLeaf);
    m_Leaves.clear();
    DestroyTreeRenderers();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        MakeTreeRenderers(i);
}

// Per-tree renderers ------------------------------------------------------------------------

TreeMeshIntermediateRenderer* TerrainTreeRenderer::GetTreeRenderer(size_t sceneNode) const
{
    // The cast holds because MakeTreeRenderers fills these nodes with tree renderers. A number
    // past the end gives null.
    return sceneNode < m_SceneNodes.size() ? static_cast<TreeMeshIntermediateRenderer*>(m_SceneNodes[sceneNode].renderer)
                                           : nullptr;
}

// Appends one renderer for each drawable submesh of the tree and exactly one range. Calls must
// follow database order, because range i is taken to belong to instance i.
void TerrainTreeRenderer::MakeTreeRenderers(size_t index)
{
    const TreeInstance& tree = m_Database->GetInstances()[index];
    TreeRendererRange range;
    const TreeDatabase::Prototype* prototype = TreePrototypeOf(*m_Database, tree);
    Mesh* mesh = prototype != nullptr ? prototype->mesh.Deref() : nullptr;
    if (mesh == nullptr)
    {
        // A tree without a mesh still takes its place in the ranges, or the later trees would be
        // looked up one place off. Readers skip a range without renderers.
        m_TreeRanges.push_back(range);
        return;
    }
    range.first = static_cast<int>(m_SceneNodes.size());
    // A submesh needs a material and the other way round: 3 materials on a mesh of 2 submeshes
    // make 2 renderers.
    range.count = static_cast<int>(std::min(prototype->materials.size(), mesh->GetSubMeshCount()));
    const Vector3f world = TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize);
    Matrix4x4f matrix;
    // The matrix only moves the tree. Its scale reaches the shader through the property block, so
    // the box has to be scaled here.
    matrix.SetTranslate(world);
    const Vector3f& c = prototype->bounds.m_Center;
    const Vector3f& e = prototype->bounds.m_Extent;
    // The box grows upward from its bottom. With centre and extent 5 in y, a box from 0 to 10, and
    // a height scale of 2, the centre becomes 5 + 5 * 1 = 10 and the extent 10: from 0 to 20.
    const AABB localBounds(Vector3f(c.x, c.y + e.y * (tree.heightScale - 1.0F), c.z),
                           Vector3f(e.x * tree.widthScale, e.y * tree.heightScale, e.z * tree.widthScale));
    int made = 0;
    for (int s = 0; s < range.count; ++s)
    {
        void* memory = m_RendererPool.Allocate(sizeof(TreeMeshIntermediateRenderer), kRendererAlignment);
        if (memory == nullptr)
        {
            VORTA_ERROR("Out of memory for the renderers of tree %zu", index);
            break;
        }
        std::memset(memory, 0, sizeof(TreeMeshIntermediateRenderer));
        // Built in pool memory, so its destructor has to be called by hand, here on failure and in
        // DestroyTreeRenderers.
        auto* renderer = ::new (memory) TreeMeshIntermediateRenderer();
        const Material* material = prototype->materials[s];
        renderer->Setup(matrix, mesh, localBounds, material != nullptr ? material->GetInstanceID() : 0, s);
        SceneNode node;
        node.renderer = renderer;
        node.layer = 0;
        node.staticIndex = -1;
        // Nodes and bounds are read with the same index and must stay equally long. If the second
        // append fails, the first is undone by cutting the nodes back to those completed: with
        // first 10 and one made, to 11.
        if (!m_SceneNodes.push_back(node) || !m_NodeBounds.push_back(renderer->GetWorldBounds()))
        {
            renderer->~TreeMeshIntermediateRenderer();
            m_SceneNodes.resize_uninitialized(range.first + made);
            break;
        }
        ++made;
    }
    // After a failure the range covers just the renderers that exist, so the tree is drawn with
    // fewer submeshes.
    range.count = made;
    m_TreeRanges.push_back(range);
}

void TerrainTreeRenderer::DestroyTreeRenderers()
{
    // The destructors must run before the pool is reset, which takes back the memory under all
    // renderers at once.
    for (SceneNode& node : m_SceneNodes)
        static_cast<TreeMeshIntermediateRenderer*>(node.renderer)->~TreeMeshIntermediateRenderer();
    m_RendererPool.Reset();
    m_SceneNodes.clear();
    m_NodeBounds.clear();
    m_TreeRanges.clear();
    // These are indices into the ranges just cleared, so nothing can be collected until the next
    // Render.
    m_MeshTrees.clear();
}

// Copies the nodes and world bounds of the mesh trees in matching order, for the caller to cull.
// The list also has trees that were outside the view.
void TerrainTreeRenderer::CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const
{
    for (int tree : m_MeshTrees)
    {
        if (tree < 0 || static_cast<size_t>(tree) >= m_TreeRanges.size())
            continue;
        const TreeRendererRange& range = m_TreeRanges[tree];
        if (range.first == -1 || range.count <= 0)
            continue;
        for (int i = range.first; i < range.first + range.count; ++i)
        {
            nodes.push_back(m_SceneNodes[i]);
            bounds.push_back(m_NodeBounds[i]);
        }
    }
}

// The frame ----------------------------------------------------------------------------------

TreeBillboardSource TerrainTreeRenderer::BillboardSource() const
{
    TreeBillboardSource source;
    source.database = m_Database;
    source.terrainPosition = m_TerrainPosition;
    source.terrainSize = m_TerrainSize;
    // No imposter means no slots, which the source passes on as null.
    source.slots = m_Imposter != nullptr ? &m_Imposter->GetSlots() : nullptr;
    return source;
}

void TerrainTreeRenderer::BuildBillboardMesh(Mesh& mesh, const int* trees, size_t count, bool withIndices) const
{
    BuildTreeBillboardMesh(mesh, BillboardSource(), trees, count, withIndices);
}

void TerrainTreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance,
                                 float treeDistance, float crossFadeLength, int, int layer)
{
    if (m_Root == nullptr || m_Database == nullptr)
        return;
    // The imposter is made anew whenever its validity disagrees with whether render textures are
    // enabled, for instance after they were switched on. The material would otherwise keep the old
    // imposter's texture.
    if (m_Imposter == nullptr || m_Imposter->IsValid() != RenderTexture::IsEnabled())
    {
        m_Imposter = std::make_unique<TreeImposter>(*m_Database);
        static const FastPropertyName kMainTex("_MainTex");
        if (m_BillboardMaterial != nullptr)
            m_BillboardMaterial->SetTexture(kMainTex, m_Imposter->GetTexture());
    }
    const bool billboards = m_Imposter->IsValid();

    // Without imposters there are no billboards: trees are meshes up to the billboard distance.
    if (!billboards)
    {
        treeDistance = billboardDistance;
        crossFadeLength = 0.0F;
    }
    else
    {
        // Keeps the bands in order: billboards begin no later than the tree distance, and the fade
        // ends within it. With billboards from 50, trees to 200 and a fade of 300, the fade is cut
        // to 150.
        billboardDistance = std::min(billboardDistance, treeDistance);
        crossFadeLength = crossFadeLength < 0.0F ? 0.0F : std::min(crossFadeLength, treeDistance - billboardDistance);
    }
    // Tree and node distances are kept squared, so the limits are squared as well. With billboards
    // from 50 and a fade of 20, trees are meshes up to 70 units, a limit of 4900.
    m_SqrTreeDistance = treeDistance * treeDistance;
    m_SqrBillboardDistance = billboardDistance * billboardDistance;
    m_BillboardDistance = billboardDistance;
    m_CrossFadeLength = crossFadeLength;
    m_SqrBillboardCrossFadeDistance = (billboardDistance + crossFadeLength) * (billboardDistance + crossFadeLength);

    // Without a transform the camera counts as standing at the origin and looking along positive
    // z.
    Transform* transform = camera.GetGameObject() != nullptr ? camera.GetGameObject()->GetTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0F, 0.0F, 0.0F);
    const Vector3f forward =
        transform != nullptr ? transform->TransformDirection(Vector3f(0.0F, 0.0F, 1.0F)) : Vector3f(0.0F, 0.0F, 1.0F);
    Plane planes[6];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);

    // Leaves of the last pass are marked as old; UseLeafBillboardMesh turns the mark of those it
    // meets again into used this frame. Whatever still has the old mark after the walk has its
    // mesh freed.
    for (TreeBinaryTree* leaf : m_Leaves)
        leaf->useMark = TreeBinaryTree::kUsedLastFrame;
    const std::vector<TreeBinaryTree*> previous = std::move(m_Leaves);
    // A moved-from vector may hold anything valid, so it is cleared before it is filled again.
    m_Leaves.clear();
    m_MeshTrees.clear();
    m_SingleBillboards.clear();

    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // Has to finish before CullNode, which reads these distances. They are stored in the
    // database's own instances, so they hold for this camera just until another renderer of the
    // same database runs.
    for (TreeInstance& tree : instances)
    {
        const Vector3f world = TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize);
        const float dx = world.x - position.x;
        const float dz = world.z - position.z;
        // A tree whose distance cannot be measured (a NaN coordinate) is beyond every band: NaN
        // compares false with everything, which neither the bands nor the billboard sort take.
        const float distance = dx * dx + dz * dz;
        tree.distance = std::isnan(distance) ? std::numeric_limits<float>::infinity() : distance;
    }

    CullNode(m_Root, position, planes);

    for (TreeBinaryTree* leaf : previous)
        if (leaf->useMark == TreeBinaryTree::kUsedLastFrame)
        {
            leaf->DestroyLeafMesh();
            // The mark makes UseLeafBillboardMesh build a new mesh when the leaf is next needed.
            leaf->useMark = TreeBinaryTree::kNotInUse;
        }

    // Sorted farthest first, so that nearer quads are written after those behind them.
    std::sort(m_SingleBillboards.begin(), m_SingleBillboards.end(),
              [&instances](int a, int b) { return instances[a].distance > instances[b].distance; });

    SetupLights(lights);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();

    float squashFactor = 1.0F;
    // One block serves all billboard meshes of this pass. Values are appended to it, so last
    // frame's have to go first.
    m_PropertyBlock.entries.clear();
    m_PropertyBlock.values.clear();
    if (billboards)
    {
        m_Imposter->UpdateImposters(camera);
        const Matrix4x4f& axes = m_Imposter->GetCameraToWorldMatrix();
        const Vector2f factors = m_Imposter->GetBillboardFactors();
        // The same factor goes to the billboard shader and to the mesh trees' squash plane;
        // without billboards it stays 1.
        squashFactor = factors.y;
        static const FastPropertyName kRight("_TreeBillboardCameraRight");
        static const FastPropertyName kUp("_TreeBillboardCameraUp");
        static const FastPropertyName kFront("_TreeBillboardCameraFront");
        static const FastPropertyName kPos("_TreeBillboardCameraPos");
        static const FastPropertyName kDistances("_TreeBillboardDistances");
        const Vector3f right = axes.GetAxisX(), up = axes.GetAxisY(), front = axes.GetAxisZ();
        AddBlockVector(m_PropertyBlock, kRight, right.x, right.y, right.z, 0.0F);
        AddBlockVector(m_PropertyBlock, kUp, up.x, up.y, up.z, factors.y);
        AddBlockVector(m_PropertyBlock, kFront, front.x, front.y, front.z, 0.0F);
        AddBlockVector(m_PropertyBlock, kPos, position.x, position.y, position.z, factors.x);
        // The shader gets the squared tree distance, not the distance itself.
        AddBlockVector(m_PropertyBlock, kDistances, m_SqrTreeDistance, 0.0F, 0.0F, 0.0F);
    }
    // Whole leaves go first, in the far-to-near order of the walk, and the single billboards
    // follow.
    for (TreeBinaryTree* leaf : m_Leaves)
        if (leaf->leafMesh != nullptr)
            QueueBillboardMesh(*leaf->leafMesh, camera, layer);
    // Starts again at the first kept mesh, so meshes made in earlier frames are filled anew before
    // new ones are created.
    m_UsedBillboardMeshes = 0;
    if (billboards && !m_SingleBillboards.empty())
        DrawSingleBillboards(camera, layer);

    // Each prototype's mesh resolved once for the frame's mesh trees.
    m_FrameMeshes.clear();
    for (const TreeDatabase::Prototype& prototype : m_Database->GetPrototypes())
        m_FrameMeshes.push_back(prototype.mesh.Deref());
    const TimeManager* time = GetTimeManagerPtr();
    const MeshTreeFrame frame{forward, squashFactor, layer, time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0F,
                              IsLinearColorSpace(), &GetWindZoneList()};
    for (size_t i = 0; i < m_MeshTrees.size(); ++i)
    {
        PrefetchMeshTree(i);
        SetupMeshTree(m_MeshTrees[i], frame);
    }
}

// Sorts the trees below a node into the three lists. A node wholly beyond the tree distance is
// dropped with everything under it.
void TerrainTreeRenderer::CullNode(TreeBinaryTree* node, const Vector3f& camera, const Plane* planes)
{
    if (node == nullptr)
        return;
    const float nodeDistance = HorizontalSqrDistance(camera, node->bounds);
    if (nodeDistance > m_SqrTreeDistance)
        return;
    // Outside the view the trees are handed to the camera's own culling as meshes.
    if (IsOutsideFrustum(node->bounds, planes))
    {
        // No tree's own distance is tested here, so some may lie past the fade band; the clamp in
        // SetupMeshTree covers them.
        m_MeshTrees.insert(m_MeshTrees.end(), node->trees.begin(), node->trees.end());
        return;
    }
    if (!node->IsLeaf())
    {
        // The far side first.
        if (Dot(node->splitNormal, camera) + node->splitDistance > 0.0F)
        {
            CullNode(node->negative, camera, planes);
            CullNode(node->positive, camera, planes);
        }
        else
        {
            CullNode(node->positive, camera, planes);
            CullNode(node->negative, camera, planes);
        }
        return;
    }
    // A leaf too large for one 16-bit billboard mesh (only trees all at one place make one) is
    // billboarded tree by tree instead.
    if (nodeDistance > m_SqrBillboardCrossFadeDistance && node->trees.size() <= kMaxBillboardQuadsPerMesh)
    {
        UseLeafBillboard(*node, camera);
        return;
    }
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    for (int index : node->trees)
    {
        const TreeInstance& tree = instances[index];
        // Also drops the trees given an infinite distance.
        if (tree.distance >= m_SqrTreeDistance)
            continue;
        // Without imposters this limit equals the tree distance, so every tree that passed the
        // test above is a mesh.
        if (tree.distance <= m_SqrBillboardCrossFadeDistance)
        {
            m_MeshTrees.push_back(index);
            continue;
        }
        const TreeDatabase::Prototype* prototype = TreePrototypeOf(*m_Database, tree);
        const Vector3f world = TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize);
        const AABB bounds = prototype != nullptr ? TreeWorldBounds(*prototype, tree, world) : AABB(world, Vector3f());
        // A billboard tree out of view joins the meshes, like the trees of a node out of view.
        if (IsOutsideFrustum(bounds, planes))
            m_MeshTrees.push_back(index);
        else
            m_SingleBillboards.push_back(index);
    }
}

// The sector stands for the side from which the camera sees the leaf. A change of sector alters
// just the index order, so the vertices are kept while the leaf stays in use.
void TerrainTreeRenderer::UseLeafBillboard(TreeBinaryTree& leaf, const Vector3f& camera)
{
    leaf.sector = TreeBinaryTree::ComputeSector(camera, leaf.bounds);
    // Must come before the comparison: a newly made mesh resets lastSector to -1, which forces its
    // first indices to be built.
    UseLeafBillboardMesh(leaf);
    if (leaf.sector != leaf.lastSector && leaf.leafMesh != nullptr)
    {
        leaf.lastSector = leaf.sector;
        std::vector<uint16_t> indices;
        leaf.BuildSectorIndices(leaf.sector, indices);
        // A mesh built without indices may have no submesh yet to hold them.
        if (leaf.leafMesh->GetSubMeshCount() == 0)
            leaf.leafMesh->SetSubMeshCount(1);
        leaf.leafMesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles,
                                  Mesh::kIndices16Bit | Mesh::kIndicesWholeMesh);
    }
}

// Makes the leaf's mesh when it is not in use, and otherwise keeps the one from the last pass. The
// indices are left out because they depend on the sector, which the caller deals with.
void TerrainTreeRenderer::UseLeafBillboardMesh(TreeBinaryTree& leaf)
{
    if (leaf.useMark == TreeBinaryTree::kNotInUse)
    {
        leaf.DestroyLeafMesh();
        leaf.leafMesh = CreateMeshFromCode(kAwakeCreatedFromCode, kMemTerrain);
        if (leaf.leafMesh != nullptr)
        {
            leaf.leafMesh->SetHideFlags(kTreeHideDontSave);
            leaf.leafMesh->SetName("tree billboard");
            BuildBillboardMesh(*leaf.leafMesh, leaf.trees.data(), leaf.trees.size(), false);
        }
        leaf.lastSector = -1;
    }
    // Saves the mesh from the clean-up after the walk and puts the leaf on this pass's list.
    leaf.useMark = TreeBinaryTree::kUsedThisFrame;
    m_Leaves.push_back(&leaf);
}

void TerrainTreeRenderer::QueueBillboardMesh(Mesh& mesh, Camera& camera, int layer)
{
    // The mesh is drawn without any transform, so its vertices have to be in world space already.
    const Matrix4x4f identity;
    IntermediateRenderer* renderer =
        DrawMeshIntermediate(identity, &mesh, m_BillboardMaterial != nullptr ? m_BillboardMaterial->GetInstanceID() : 0,
                             layer, true, true, 0, &camera);
    if (renderer != nullptr)
        renderer->SetPropertyBlock(&m_PropertyBlock);
}

void TerrainTreeRenderer::DrawSingleBillboards(Camera& camera, int layer)
{
    // 16-bit indices reach 4k + 3 of at most 16,384 quads a mesh: more billboards take more
    // meshes, the farthest trees in the first.
    const size_t total = m_SingleBillboards.size();
    // With 40,000 billboards the loop fills three meshes of 16,384, 16,384 and 7,232 quads.
    for (size_t first = 0; first < total; first += kMaxBillboardQuadsPerMesh)
    {
        const size_t count = std::min(kMaxBillboardQuadsPerMesh, total - first);
        // Grows the store by one mesh when all are taken; the meshes stay until the destructor
        // frees them.
        if (m_UsedBillboardMeshes == m_BillboardMeshes.size())
        {
            Mesh* mesh = CreateMeshFromCode(kAwakeCreatedFromCode, kMemTerrain);
            // Without a new mesh the rest of the billboards, the nearest ones, are not drawn this
            // frame.
            if (mesh == nullptr)
                return;
            mesh->SetHideFlags(kTreeHideDontSave);
            m_BillboardMeshes.push_back(mesh);
        }
        Mesh& mesh = *m_BillboardMeshes[m_UsedBillboardMeshes++];
        BuildBillboardMesh(mesh, m_SingleBillboards.data() + first, count, true);
        QueueBillboardMesh(mesh, camera, layer);
    }
}

// Writes all four light slots into the global properties at each call. The first four lights count
// and any further ones are ignored.
void TerrainTreeRenderer::SetupLights(const std::vector<Light*>& lights) const
{
    // Looked up once: the name table takes a lock.
    static const FastPropertyName kDirections[kMaxTreeLights] = {
        FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
        FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3")};
    static const FastPropertyName kColors[kMaxTreeLights] = {
        FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
        FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3")};
    Glyphon::PropertySheet& sheet = Glyphon::GetGlobalPropertySheet();
    const int used = std::min(static_cast<int>(lights.size()), kMaxTreeLights);
    const bool linear = IsLinearColorSpace();
    for (int j = 0; j < kMaxTreeLights; ++j)
    {
        if (j >= used || lights[j] == nullptr)
        {
            // An unused slot must be turned black, or the light of an earlier call would go on
            // shining. Its direction can stay, since a black light adds nothing.
            sheet.SetVectorValues(kColors[j], 0.0F, 0.0F, 0.0F, 0.0F);
            continue;
        }
        const Light& light = *lights[j];
        const Transform* transform = light.GetGameObject() != nullptr ? light.GetGameObject()->GetTransform() : nullptr;
        const Vector3f d = transform != nullptr ? RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0F, 0.0F, 1.0F))
                                                : Vector3f(0.0F, 0.0F, 1.0F);
        // A light shines along its own z axis; the shader is given the opposite direction,
        // pointing back toward the light.
        sheet.SetVectorValues(kDirections[j], -d.x, -d.y, -d.z, 0.0F);
        const ColorRGBAf& c = light.GetColor();
        const float intensity = light.GetIntensity();
        // Intensity is multiplied in before the conversion to linear space, so it is converted
        // along with the colour. Alpha is not converted.
        float color[4] = {c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity};
        if (linear)
            for (int i = 0; i < 3; ++i)
                color[i] = GammaToLinearSpace(color[i]);
        sheet.SetVectorValues(kColors[j], color[0], color[1], color[2], color[3]);
    }
}

// Mesh trees ---------------------------------------------------------------------------------

// The trees' renderers and their blocks lie scattered over the heap, each reached through the one
// before: the chain is asked for a few trees ahead, one link a step, so that its loads overlap
// with the work on the trees before.
VORTA_PREFETCH_INLINE void TerrainTreeRenderer::PrefetchMeshTree(size_t current) const
{
    const size_t count = m_MeshTrees.size();
    // Finds a listed tree's first scene node, or null if it has none. The cast turns a negative
    // index into a huge one, which the range test then rejects.
    const auto firstNode = [this](size_t listIndex) -> const SceneNode* {
        const int tree = m_MeshTrees[listIndex];
        const int first = static_cast<size_t>(tree) < m_TreeRanges.size() ? m_TreeRanges[tree].first : -1;
        return first >= 0 && static_cast<size_t>(first) < m_SceneNodes.size() ? &m_SceneNodes[first] : nullptr;
    };
    if (current + 8 < count)
    {
        // The tree at list place 8 has its instance and node fetched at step 0, its renderer at
        // step 4, its block at step 6 and the block's values at step 7, just before step 8 uses
        // them.
        __builtin_prefetch(&m_Database->GetInstances()[m_MeshTrees[current + 8]]);
        if (const SceneNode* node = firstNode(current + 8))
            __builtin_prefetch(node);
    }
    if (current + 4 < count)
        if (const SceneNode* node = firstNode(current + 4))
            PrefetchAround(node->renderer, 0, sizeof(TreeMeshIntermediateRenderer));
    if (current + 2 < count)
        if (const SceneNode* node = firstNode(current + 2))
            if (const MaterialPropertyBlockData* block = static_cast<const BaseRenderer*>(node->renderer)->GetPropertyBlock())
                PrefetchAround(block, 0, sizeof(MaterialPropertyBlockData));
    if (current + 1 < count)
        if (const SceneNode* node = firstNode(current + 1))
            if (const MaterialPropertyBlockData* block = static_cast<const BaseRenderer*>(node->renderer)->GetPropertyBlock())
                PrefetchAround(block->values.data(), 0, block->values.size() * sizeof(float));
}

// Works out fade, wind and tint once for the tree and writes them into the property block of each
// of its renderers. Needs this frame's distances, m_FrameMeshes and the limits set by Render.
void TerrainTreeRenderer::SetupMeshTree(int index, const MeshTreeFrame& frame)
{
    const TreeInstance& tree = m_Database->GetInstances()[index];
    const TreeDatabase::Prototype* prototype = TreePrototypeOf(*m_Database, tree);
    Mesh* mesh = prototype != nullptr ? m_FrameMeshes[static_cast<size_t>(tree.index)] : nullptr;
    if (mesh == nullptr || static_cast<size_t>(index) >= m_TreeRanges.size())
        return;
    const TreeRendererRange& range = m_TreeRanges[index];
    if (range.first == -1 || range.count <= 0)
        return;

    float fade = 1.0F;
    // A zero-length fade is left out, as it would divide by zero below.
    if (std::fabs(m_CrossFadeLength) >= kNoCrossFade)
    {
        // Runs from 1 at the billboard distance to 0 at the end of the fade, smoothed at both
        // ends. With billboards from 50, a fade of 20 and a tree at 65, u is 5 / 20 = 0.25 and the
        // fade 0.1875 - 0.03125 = 0.156.
        const float u = std::clamp(
            (m_BillboardDistance + m_CrossFadeLength - std::sqrt(tree.distance)) / m_CrossFadeLength, 0.0F, 1.0F);
        fade = 3.0F * u * u - 2.0F * u * u * u;
    }

    const Vector3f world = TreeWorldPosition(tree, m_TerrainPosition, m_TerrainSize);
    const Vector3f& e = prototype->bounds.m_Extent;
    const AABB windBox(world, Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z));
    const Vector4f wind = ComputeTotalWind(*frame.windZones, windBox, frame.time);

    Quaternionf bend = Quaternionf::identity();
    const float horizontal = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    if (horizontal > kNoBendingWind)
    {
        // A bend factor of 1 gives 7 degrees for each unit of horizontal wind, so wind 2 bends a
        // whole tree by 14. The fade takes the bend away, so the tree stands straight by the time
        // its billboard takes over.
        const float angle = fade * prototype->bendFactor * 7.0F * kDegreesToRadians * horizontal;
        // The axis lies flat and at right angles to the wind: wind along x gives (0, 0, -1), about
        // which the tree top tips toward positive x. Dividing by the length is why weak wind is
        // left out above.
        bend = AxisAngleToQuaternion(Vector3f(wind.z / horizontal, 0.0F, -wind.x / horizontal), angle);
    }
    // The world position gives trees in different places a different phase, and time moves the
    // noise along.
    const float noiseX = PerlinNoise2D(world.x * 0.22F - frame.time * 4.7F, world.x * 9.005F);
    const float noiseZ = PerlinNoise2D(world.z * 0.22F - frame.time * 4.3F, world.z * 9.005F);
    const float k = fade * prototype->bendFactor * kDegreesToRadians * wind.w;
    // The shift and division take noise from -0.69 to 0 and from 0.793 to 1, so within that range
    // the flutter leans one way, by at most 0.7 k about x and 0.5 k about z.
    const Quaternionf flutter = EulerToQuaternion(
        Vector3f(0.7F * (noiseX + 0.69F) / 1.483F * k, 0.0F, 0.5F * (noiseZ + 0.69F) / 1.483F * k));
    const Matrix4x4f bendMatrix = QuaternionToMatrix4x4(bend * flutter);

    // The tint with the light-map tint folded in, in whole steps of 1/256.
    const auto channel = [](uint8_t color, uint8_t lightmap) {
        // Adding 1 lets a light-map value of 255 leave the tint as it is. A tint of 200 with a
        // light-map value of 127 gives 200 * 128 / 256 = 100, passed on as 100 / 255.
        return static_cast<float>((static_cast<int>(color) * (static_cast<int>(lightmap) + 1)) / 256) / 255.0F;
    };
    const ColorRGBAf treeColor(channel(tree.color.r, tree.lightmapColor.r), channel(tree.color.g, tree.lightmapColor.g),
                               channel(tree.color.b, tree.lightmapColor.b), channel(tree.color.a, tree.lightmapColor.a));

    // The mesh trees' block: the same seven properties at the same places every time, so a
    // renderer's block keeps its entries and only its values are written.
    static const MaterialPropertyBlockData kLayout = [] {
        // The order fixes where values sit in the array v below: matrix 0 to 15, colour 16 to 19,
        // cutoff 20, scale 21 to 24, squash plane 25 to 28, squash amount 29, wind 30 to 33. A
        // change here must be made there too.
        MaterialPropertyBlockData layout;
        const float zeros[16] = {};
        AddBlockValues(layout, FastPropertyName("_TerrainEngineBendTree"), zeros, 4, 4);
        AddBlockValues(layout, FastPropertyName("_Color"), zeros, 1, 4);
        AddBlockValues(layout, FastPropertyName("_Cutoff"), zeros, 1, 1);
        AddBlockValues(layout, FastPropertyName("_Scale"), zeros, 1, 4);
        AddBlockValues(layout, FastPropertyName("_SquashPlaneNormal"), zeros, 1, 4);
        AddBlockValues(layout, FastPropertyName("_SquashAmount"), zeros, 1, 1);
        AddBlockValues(layout, FastPropertyName("_Wind"), zeros, 1, 4);
        return layout;
    }();
    // The sum of the layout's parts, 16 + 4 + 1 + 4 + 4 + 1 + 4. It sizes the copies below, so it
    // must match the layout exactly.
    constexpr size_t kBlockFloats = 34;
    // Materials and submeshes are counted again because the prototype may have changed since the
    // renderers were made.
    const int count = std::min({range.count, static_cast<int>(prototype->materials.size()),
                                static_cast<int>(mesh->GetSubMeshCount())});
    // A tree that is fading neither casts nor receives shadows.
    const bool whole = fade >= 1.0F;
    const int lightmapIndex = m_LightmapIndex != -1 ? kTreeLightmapIndex : -1;
    float v[kBlockFloats];
    std::memcpy(v, bendMatrix.GetPtr(), 16 * sizeof(float));
    v[21] = tree.widthScale;
    v[22] = tree.heightScale;
    v[23] = tree.widthScale;
    v[24] = 1.0F;
    v[25] = frame.forward.x;
    v[26] = frame.forward.y;
    v[27] = frame.forward.z;
    // The plane faces along the camera's view and is set off by half the tree's scaled width: a
    // width of 6 at scale 1.5 with factor 1 gives 4.5.
    v[28] = 0.5F * prototype->treeWidth * tree.widthScale * frame.squashFactor;
    v[29] = fade + (1.0F - fade) * kSquashedDepth;
    // Goes from 1 for a whole tree down to 0.04 at the end of the fade; a fade of 0.5 gives 0.52.
    v[30] = wind.x;
    v[31] = wind.y;
    v[32] = wind.z;
    v[33] = wind.w;
    for (int s = 0; s < count; ++s)
    {
        // Lists shorter than the submesh count are filled up with white here and with an inverse
        // cutoff of 1 below.
        const ColorRGBAf materialColor =
            static_cast<size_t>(s) < prototype->materialColors.size() ? prototype->materialColors[s] : ColorRGBAf(1, 1, 1, 1);
        // Added as a colour: linear (r, g, b) in a linear-space project.
        v[16] = materialColor.r * treeColor.r;
        v[17] = materialColor.g * treeColor.g;
        v[18] = materialColor.b * treeColor.b;
        v[19] = materialColor.a * treeColor.a;
        // Converted after the tints are multiplied, and for the three colour channels alone; alpha
        // at 19 stays as it is.
        if (frame.linear)
            for (int i = 16; i < 19; ++i)
                v[i] = GammaToLinearSpace(v[i]);
        const float inverseCutoff =
            static_cast<size_t>(s) < prototype->inverseAlphaCutoff.size() ? prototype->inverseAlphaCutoff[s] : 1.0F;
        // The list holds inverses, so a stored 2 gives a cutoff of 0.25 and the default 1 gives
        // 0.5.
        v[20] = 0.5F / inverseCutoff;

        SceneNode& node = m_SceneNodes[range.first + s];
        auto* renderer = static_cast<TreeMeshIntermediateRenderer*>(node.renderer);
        MaterialPropertyBlockData& own = renderer->GetOrCreatePropertyBlock();
        // The block's hash stands as long as its values do: most trees keep theirs from frame
        // to frame, and hashing is the larger part of a mesh tree's cost.
        bool changed = false;
        // A block of another shape, such as a newly made one, takes over the layout. It has to be
        // hashed even if its values happen to match, hence the flag.
        if (own.entries.size() != kLayout.entries.size() || own.values.size() != kBlockFloats)
        {
            own.entries = kLayout.entries;
            own.values = kLayout.values;
            changed = true;
        }
        // Compared byte by byte, so any difference at all leads to a copy and a new hash.
        if (changed || std::memcmp(own.values.data(), v, sizeof(v)) != 0)
        {
            std::memcpy(own.values.data(), v, sizeof(v));
            renderer->HashPropertyBlock();
        }

        renderer->SetLayer(frame.layer);
        renderer->SetCastShadows(whole);
        renderer->SetReceiveShadows(whole);
        renderer->SetLightmapIndex(lightmapIndex);
        // The node carries its own copy of the layer, which CollectTreeRenderers hands on, so it
        // must follow the renderer's.
        node.layer = renderer->GetLayer();
    }
}
