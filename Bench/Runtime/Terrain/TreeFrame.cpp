// One terrain's tree frame for 100 camera poses along a path over 20,000 trees of two kinds: the
// engine's TerrainTreeRenderer::Render (distances, culling through the split tree, the far-to-near
// sort, the single-billboard vertices and the mesh trees' bending and property blocks) against a
// hand-written flat loop over plain arrays prepared once (the trees' world places and boxes, each
// leaf with the boxes of the nodes above it) that makes the same lists, the same billboard
// vertices and the same property values. The camera keeps its rotation, so the imposter is
// painted once, before timing. Before timing, the two sides' lists (mesh trees and leaves as
// sets, single billboards in order of distance) and each single billboard's vertices must be
// equal for every pose; the program stops with status 1 otherwise.
//
// A second reference row is the flat loop plus the work a tree frame must do beyond those lists
// and values, done by hand as cheaply as it goes: the light and ambient settings, the leaves'
// cached billboard meshes (made when a leaf comes into use, re-indexed when the camera changes
// sector), the single billboards written into a mesh with bounds and triangles, every billboard
// mesh queued with the camera block, the bend's rotation product, and each mesh tree's values
// in its own renderer's block (hashed when they change) with its layer, shadows and light-map
// index. Before timing its blocks, hashes and billboard vertices must equal the engine's too.
//
//   taskset -c 13 build/Bench/Runtime/Terrain/BenchTreeFrame --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/VertexData.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/WindZone.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
constexpr int kTrees = 20000;
constexpr int kPoses = 100;
constexpr float kBillboard = 50.0F, kTreeDistance = 500.0F, kCrossFade = 5.0F;
const Vector3f kSize(2000, 50, 2000);
constexpr float kDegree = std::numbers::pi_v<float> / 180.0F;

// A leaf as the flat loop keeps it: its box, the boxes of the nodes above it (root first) and its
// trees.
struct FlatLeaf
{
    AABB bounds;
    std::vector<AABB> above;
    std::vector<int> trees;
};

// Per tree, what the loop reads: world place, box, prototype figures and tint.
struct FlatTree
{
    Vector3f world;
    AABB box;
    float ws, hs, treeWidth, bend;
    int prototype;
    ColorRGBA32 color, lightmap;
};

struct Lists
{
    std::vector<int> meshes, singles, leaves;
};

struct Scene
{
    std::unique_ptr<HeadlessDisplaySurface> display;
    TerrainData* data = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<TerrainTreeRenderer> renderer;
    std::vector<Vector3f> poses;
    std::vector<FlatLeaf> leaves;
    std::vector<FlatTree> trees;
    std::vector<TreeBillboardVertex> prototypeQuads;
    std::vector<Rectf> slots;
    // The loop's outputs, reused from frame to frame.
    std::vector<float> distances;
    Lists lists;
    std::vector<TreeBillboardVertex> vertices;
    std::vector<float> properties;
    Vector2f factors;
    // The second reference's own objects for the work the flat loop leaves out: one renderer per
    // tree (each prototype has one sub-mesh), each leaf's cached billboard mesh and the sector its
    // indices are in, the single-billboard mesh and the camera block queued with billboards.
    std::unique_ptr<TreeMeshIntermediateRenderer[]> renderers;
    std::vector<Mesh*> leafMeshes;
    std::vector<int> leafSectors;
    std::vector<int> leafFrames;
    int frame = 0;
    Mesh* billboardMesh = nullptr;
    MaterialPropertyBlockData cameraBlock;
    std::vector<uint16_t> indices;
    std::vector<std::pair<float, int>> order;
    std::vector<int> lastLeaves;
};
Scene* s_Scene = nullptr;

Mesh* MakeQuad()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemTerrain);
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const Vector3f corners[4] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(-1, 4, 0), Vector3f(1, 4, 0)};
    mesh->SetVertices(corners, 4);
    const int32_t indices[6] = {0, 2, 1, 1, 2, 3};
    mesh->SetIndicesFromScript(indices, 6, 0, 0);
    mesh->RecalculateBounds();
    return mesh;
}

bool MakeScene(Scene& scene)
{
    scene.data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    scene.data->GetHeightmap().SetResolution(33);
    scene.data->GetHeightmap().SetSize(kSize);
    scene.data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    TreeDatabase& database = scene.data->GetTreeDatabase();
    // The materials are only drawn into the imposter here; the default shader serves.
    Shader* shader = nullptr;
    for (int kind = 0; kind < 2; ++kind)
    {
        TreeDatabase::Prototype prototype;
        prototype.bounds = AABB(Vector3f(0, 2 + kind, 0), Vector3f(1 + kind, 2 + kind, 1));
        prototype.treeHeight = 2.0F * prototype.bounds.m_Extent.y;
        prototype.treeVisibleHeight = prototype.bounds.m_Center.y + prototype.bounds.m_Extent.y;
        prototype.treeWidth = 1.9F * (1 + kind);
        prototype.treeAspectRatio = prototype.treeWidth / prototype.treeHeight;
        prototype.bendFactor = 1.0F;
        prototype.mesh = PPtr<Mesh>(MakeQuad());
        prototype.materials.push_back(Material::CreateMaterial(shader, 13));
        prototype.imposterMaterials.push_back(Material::CreateMaterial(shader, 13));
        prototype.materialColors.push_back(ColorRGBAf(1, 1, 1, 1));
        prototype.inverseAlphaCutoff.push_back(1.0F);
        database.GetPrototypes().push_back(prototype);
        database.GetTreePrototypes().push_back(TreePrototype());
    }
    std::mt19937 random(113);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    for (int i = 0; i < kTrees; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(unit(random), 0.0F, unit(random));
        tree.widthScale = 0.7F + 0.6F * unit(random);
        tree.heightScale = 0.7F + 0.6F * unit(random);
        tree.color = ColorRGBA32(uint8_t(random() % 256), 255, uint8_t(random() % 256), 255);
        tree.lightmapColor = ColorRGBA32(255, uint8_t(random() % 256), 255, 255);
        tree.index = i % 2;
        database.GetInstances().push_back(tree);
    }
    Vorta::GameObject* cameraObject = CreateGameObjectWithComponents("Camera", {"Camera"});
    scene.camera = cameraObject->GetComponent<Camera>();
    scene.camera->SetFar(1000);
    scene.camera->SetAspect(1.5F);
    cameraObject->GetTransform()->SetRotation(EulerToQuaternion(Vector3f(8 * kDegree, 30 * kDegree, 0)));
    GetCameraManager().SetCurrentCamera(scene.camera);
    for (int pose = 0; pose < kPoses; ++pose)
    {
        const float t = static_cast<float>(pose) / kPoses;
        scene.poses.push_back(Vector3f(200 + 1400 * t, 20 + 10 * std::sin(t * 6), 300 + 1200 * t));
    }
    scene.renderer = std::make_unique<TerrainTreeRenderer>(database, Vector3f(0, 0, 0), -1);
    return scene.renderer->GetRoot() != nullptr && scene.renderer->GetImposter()->IsValid();
}

void Flatten(const TreeBinaryTree& node, std::vector<AABB>& above, std::vector<FlatLeaf>& out)
{
    if (node.IsLeaf())
    {
        out.push_back({node.bounds, above, node.trees});
        return;
    }
    above.push_back(node.bounds);
    Flatten(*node.positive, above, out);
    Flatten(*node.negative, above, out);
    above.pop_back();
}

void PrepareReference(Scene& scene)
{
    std::vector<AABB> above;
    Flatten(*scene.renderer->GetRoot(), above, scene.leaves);
    const TreeDatabase& database = scene.data->GetTreeDatabase();
    for (const TreeInstance& tree : database.GetInstances())
    {
        const TreeDatabase::Prototype& p = database.GetPrototypes()[tree.index];
        FlatTree flat;
        flat.world = Scale(kSize, tree.position);
        const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
        flat.box = AABB(flat.world + Scale(p.bounds.m_Center, scale), Scale(p.bounds.m_Extent, scale));
        flat.ws = tree.widthScale;
        flat.hs = tree.heightScale;
        flat.treeWidth = p.treeWidth;
        flat.bend = p.bendFactor;
        flat.prototype = tree.index;
        flat.color = tree.color;
        flat.lightmap = tree.lightmapColor;
        scene.trees.push_back(flat);
    }
    scene.slots = scene.renderer->GetImposter()->GetSlots();
    scene.distances.resize(kTrees);

    scene.renderers.reset(new TreeMeshIntermediateRenderer[kTrees]);
    for (int i = 0; i < kTrees; ++i)
    {
        const TreeDatabase::Prototype& p = database.GetPrototypes()[scene.trees[i].prototype];
        Matrix4x4f matrix;
        matrix.SetTranslate(scene.trees[i].world);
        scene.renderers[i].Setup(matrix, p.mesh.Deref(), p.bounds, p.materials[0]->GetInstanceID(), 0);
    }
    scene.leafMeshes.assign(scene.leaves.size(), nullptr);
    scene.leafSectors.assign(scene.leaves.size(), -1);
    scene.leafFrames.assign(scene.leaves.size(), -2);
    scene.billboardMesh = CreateMeshFromCode(kAwakeCreatedAtRuntime, kMemTerrain);
}

// The sector of the camera around a leaf's box (x in ones, z in threes) and the direction its
// trees are ordered along, farthest first; the middle one keeps the list order.
int Sector(const Vector3f& p, const AABB& box)
{
    const Vector3f min = box.GetMin(), max = box.GetMax();
    return (p.x > max.x ? 2 : p.x > min.x ? 1 : 0) + (p.z > max.z ? 0 : p.z > min.z ? 3 : 6);
}

// The leaf's triangles for the sector, six indices a tree, into the scratch list.
void SectorIndices(Scene& scene, const FlatLeaf& leaf, int sector)
{
    const float dx = static_cast<float>(sector % 3 - 1), dz = static_cast<float>(1 - sector / 3);
    scene.order.resize(leaf.trees.size());
    for (size_t k = 0; k < leaf.trees.size(); ++k)
    {
        const Vector3f& position = scene.data->GetTreeDatabase().GetInstances()[leaf.trees[k]].position;
        scene.order[k] = {sector == 4 ? 0.0F : dx * position.x + dz * position.z, static_cast<int>(k)};
    }
    if (sector != 4)
        std::stable_sort(scene.order.begin(), scene.order.end(),
                         [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });
    scene.indices.resize(6 * leaf.trees.size());
    for (size_t k = 0; k < scene.order.size(); ++k)
    {
        const uint16_t first = static_cast<uint16_t>(4 * scene.order[k].second);
        const uint16_t quad[6] = {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 2),
                                  uint16_t(first + 1), uint16_t(first + 3)};
        std::memcpy(&scene.indices[6 * k], quad, sizeof(quad));
    }
}

float SqrHorizontal(const Vector3f& p, const AABB& box)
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

bool Outside(const AABB& box, const Plane* planes)
{
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        if (planes[i].GetDistanceToPoint(box.m_Center) + std::fabs(n.x) * box.m_Extent.x +
                std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z <
            0.0F)
            return true;
    }
    return false;
}

constexpr size_t kBlockFloats = 34;

// The seven properties of a mesh tree's block, each at its place.
const MaterialPropertyBlockData& MeshTreeLayout()
{
    static const MaterialPropertyBlockData layout = [] {
        MaterialPropertyBlockData block;
        const std::pair<const char*, int> shapes[] = {{"_TerrainEngineBendTree", 16}, {"_Color", 4}, {"_Cutoff", 1},
                                                      {"_Scale", 4}, {"_SquashPlaneNormal", 4}, {"_SquashAmount", 1},
                                                      {"_Wind", 4}};
        for (const auto& [name, size] : shapes)
        {
            MaterialPropertyBlockData::Entry entry;
            entry.nameID = static_cast<uint32_t>(FastPropertyName(name).index);
            entry.rows = static_cast<uint8_t>(size == 16 ? 4 : 1);
            entry.columns = static_cast<uint8_t>(size == 1 ? 1 : 4);
            entry.offset = static_cast<int>(block.values.size());
            block.entries.push_back(entry);
            block.values.resize(block.values.size() + size);
        }
        return block;
    }();
    return layout;
}

// The four billboard vertices of each listed tree.
void WriteQuads(const Scene& scene, const int* trees, size_t count, TreeBillboardVertex* out)
{
    const TreeDatabase& database = scene.data->GetTreeDatabase();
    for (size_t s = 0; s < count; ++s)
    {
        const FlatTree& tree = scene.trees[trees[s]];
        const TreeDatabase::Prototype& prototype = database.GetPrototypes()[tree.prototype];
        const float height = prototype.treeHeight, top = prototype.treeVisibleHeight, width = prototype.treeWidth;
        const float larger = std::max(height, width);
        const float h = 0.5F * larger * tree.ws, a = 0.5F * width * tree.ws;
        const float yb = -((height - top) + (larger - height) / 2.0F) * tree.hs;
        const float yt = (top + (larger - height) / 2.0F) * tree.hs;
        const Rectf& slot = scene.slots[tree.prototype];
        ColorRGBA32 c;
        const auto product = [](uint8_t x, uint8_t y) {
            const float v = std::clamp((x / 255.0F) * (y / 255.0F), 0.0F, 1.0F);
            return static_cast<uint8_t>(v * 255.0F + 0.5F);
        };
        c = ColorRGBA32(product(tree.color.r, tree.lightmap.r), product(tree.color.g, tree.lightmap.g),
                        product(tree.color.b, tree.lightmap.b), product(tree.color.a, tree.lightmap.a));
        TreeBillboardVertex* quad = out + 4 * s;
        quad[0] = {tree.world, c, Vector2f(slot.x, -h), Vector2f(-a, yb)};
        quad[1] = {tree.world, c, Vector2f(slot.x + slot.width, -h), Vector2f(a, yb)};
        quad[2] = {tree.world, c, Vector2f(slot.x, h), Vector2f(-a, yt)};
        quad[3] = {tree.world, c, Vector2f(slot.x + slot.width, h), Vector2f(a, yt)};
    }
}

// A billboard mesh as it is drawn: the quads in its vertex stream, the box around them
// and, for single billboards, their triangles in list order.
void FillBillboardMesh(Scene& scene, Mesh& mesh, const int* trees, size_t count, bool withIndices)
{
    mesh.ReallocateVertices(static_cast<uint32_t>(4 * count), kTreeBillboardChannels, kDefaultVertexStreamLayout,
                            GetVertexChannelFormatTable(0));
    WriteQuads(scene, trees, count, reinterpret_cast<TreeBillboardVertex*>(mesh.GetVertexData().GetBuffer()));
    const TreeDatabase& database = scene.data->GetTreeDatabase();
    MinMaxAABB box;
    for (size_t s = 0; s < count; ++s)
    {
        const FlatTree& tree = scene.trees[trees[s]];
        const TreeDatabase::Prototype& prototype = database.GetPrototypes()[tree.prototype];
        const float a = 0.5F * prototype.treeWidth * tree.ws;
        const Vector3f centre(tree.world.x,
                              tree.world.y + (prototype.treeVisibleHeight - prototype.treeHeight / 2.0F) * tree.hs,
                              tree.world.z);
        const Vector3f extent(a, prototype.treeHeight * tree.hs / 2.0F, a);
        box.Encapsulate(centre - extent);
        box.Encapsulate(centre + extent);
    }
    mesh.SetBounds(box.ToAABB());
    mesh.MarkDataDirty(kTreeBillboardChannels, false);
    if (!withIndices)
        return;
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1);
    scene.indices.resize(6 * count);
    for (size_t k = 0; k < count; ++k)
    {
        const uint16_t first = static_cast<uint16_t>(4 * k);
        const uint16_t quad[6] = {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 2),
                                  uint16_t(first + 1), uint16_t(first + 3)};
        std::memcpy(&scene.indices[6 * k], quad, sizeof(quad));
    }
    mesh.SetIndices(scene.indices.data(), scene.indices.size(), 0, kPrimitiveTriangles,
                    Mesh::kIndices16Bit | Mesh::kIndicesWholeMesh);
}

void QueueBillboards(Scene& scene, Mesh& mesh)
{
    const Matrix4x4f identity;
    IntermediateRenderer* queued =
        DrawMeshIntermediate(identity, &mesh, scene.renderer->GetBillboardMaterial()->GetInstanceID(), 0, true, true, 0,
                             scene.camera);
    if (queued != nullptr)
        queued->SetPropertyBlock(&scene.cameraBlock);
}

void AddVector(MaterialPropertyBlockData& block, int name, float x, float y, float z, float w)
{
    MaterialPropertyBlockData::Entry entry;
    entry.nameID = static_cast<uint32_t>(name);
    entry.rows = 1;
    entry.columns = 4;
    entry.offset = static_cast<int>(block.values.size());
    block.entries.push_back(entry);
    const float values[4] = {x, y, z, w};
    block.values.insert(block.values.end(), values, values + 4);
}

// The leaves' cached billboard meshes: made when a leaf comes into use, re-indexed when the
// camera moves to another sector around it, dropped when it goes out of use; each queued.
void LeafBillboards(Scene& scene, const Vector3f& p)
{
    ++scene.frame;
    for (int l : scene.lists.leaves)
    {
        const FlatLeaf& leaf = scene.leaves[l];
        if (scene.leafFrames[l] != scene.frame - 1)
        {
            if (scene.leafMeshes[l] != nullptr)
                DestroyObjectNow(scene.leafMeshes[l]);
            scene.leafMeshes[l] = CreateMeshFromCode(kAwakeCreatedAtRuntime, kMemTerrain);
            FillBillboardMesh(scene, *scene.leafMeshes[l], leaf.trees.data(), leaf.trees.size(), false);
            scene.leafSectors[l] = -1;
        }
        scene.leafFrames[l] = scene.frame;
        const int sector = Sector(p, leaf.bounds);
        Mesh& mesh = *scene.leafMeshes[l];
        if (sector != scene.leafSectors[l])
        {
            scene.leafSectors[l] = sector;
            SectorIndices(scene, leaf, sector);
            if (mesh.GetSubMeshCount() == 0)
                mesh.SetSubMeshCount(1);
            mesh.SetIndices(scene.indices.data(), scene.indices.size(), 0, kPrimitiveTriangles,
                            Mesh::kIndices16Bit | Mesh::kIndicesWholeMesh);
        }
        QueueBillboards(scene, mesh);
    }
    for (int l : scene.lastLeaves)
        if (scene.leafFrames[l] != scene.frame && scene.leafMeshes[l] != nullptr)
        {
            DestroyObjectNow(scene.leafMeshes[l]);
            scene.leafMeshes[l] = nullptr;
        }
    scene.lastLeaves = scene.lists.leaves;
}

// The frame by hand: the same rules over the flat arrays. With the required work it also does
// what a tree frame requires beyond the lists and values: the lights and ambient, the leaves' cached
// meshes, the single billboards in a mesh, everything queued with the camera block, the bend's
// rotation product, and each mesh tree's values in its own renderer's block (hashed when they
// change) with its layer, shadows and light-map index.
void ReferenceFrame(Scene& scene, const Vector3f& p, const Vector3f& forward, const Plane* planes, bool required)
{
    const float t2 = kTreeDistance * kTreeDistance;
    const float band = (kBillboard + kCrossFade) * (kBillboard + kCrossFade);
    Lists& lists = scene.lists;
    lists.meshes.clear();
    lists.singles.clear();
    lists.leaves.clear();
    for (int i = 0; i < kTrees; ++i)
    {
        const float dx = scene.trees[i].world.x - p.x, dz = scene.trees[i].world.z - p.z;
        scene.distances[i] = dx * dx + dz * dz;
    }
    for (size_t l = 0; l < scene.leaves.size(); ++l)
    {
        const FlatLeaf& leaf = scene.leaves[l];
        bool dropped = false;
        for (const AABB& box : leaf.above)
            if (SqrHorizontal(p, box) > t2 || Outside(box, planes))
            {
                dropped = true;
                break;
            }
        const float d = SqrHorizontal(p, leaf.bounds);
        if (dropped || d > t2)
            continue;
        if (Outside(leaf.bounds, planes))
        {
            lists.meshes.insert(lists.meshes.end(), leaf.trees.begin(), leaf.trees.end());
            continue;
        }
        if (d > band)
        {
            lists.leaves.push_back(static_cast<int>(l));
            continue;
        }
        for (int k : leaf.trees)
        {
            const float dk = scene.distances[k];
            if (dk >= t2)
                continue;
            if (dk <= band || Outside(scene.trees[k].box, planes))
                lists.meshes.push_back(k);
            else
                lists.singles.push_back(k);
        }
    }
    std::sort(lists.singles.begin(), lists.singles.end(),
              [&](int a, int b) { return scene.distances[a] > scene.distances[b]; });

    if (required)
    {
        static const FastPropertyName kColors[4] = {
            FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
            FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3")};
        for (const FastPropertyName& name : kColors)
            Glyphon::GetGlobalPropertySheet().SetVectorValues(name, 0, 0, 0, 0);
        if (RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetupAmbient();
        static const int kNames[5] = {
            FastPropertyName("_TreeBillboardCameraRight").index, FastPropertyName("_TreeBillboardCameraUp").index,
            FastPropertyName("_TreeBillboardCameraFront").index, FastPropertyName("_TreeBillboardCameraPos").index,
            FastPropertyName("_TreeBillboardDistances").index};
        const Matrix4x4f& axes = scene.renderer->GetImposter()->GetCameraToWorldMatrix();
        const Vector3f right = axes.GetAxisX(), up = axes.GetAxisY(), front = axes.GetAxisZ();
        MaterialPropertyBlockData& block = scene.cameraBlock;
        block.entries.clear();
        block.values.clear();
        AddVector(block, kNames[0], right.x, right.y, right.z, 0.0F);
        AddVector(block, kNames[1], up.x, up.y, up.z, scene.factors.y);
        AddVector(block, kNames[2], front.x, front.y, front.z, 0.0F);
        AddVector(block, kNames[3], p.x, p.y, p.z, scene.factors.x);
        AddVector(block, kNames[4], t2, 0.0F, 0.0F, 0.0F);
        LeafBillboards(scene, p);
        if (!lists.singles.empty())
        {
            FillBillboardMesh(scene, *scene.billboardMesh, lists.singles.data(), lists.singles.size(), true);
            QueueBillboards(scene, *scene.billboardMesh);
        }
    }
    else
    {
        // The billboards' vertices.
        scene.vertices.resize(lists.singles.size() * 4);
        WriteQuads(scene, lists.singles.data(), lists.singles.size(), scene.vertices.data());
    }

    // The mesh trees' property values: bend matrix, colour, cut-off, scale, squash plane, squash
    // amount, wind; 37 floats a tree.
    scene.properties.resize(lists.meshes.size() * 37);
    for (size_t m = 0; m < lists.meshes.size(); ++m)
    {
        const FlatTree& tree = scene.trees[lists.meshes[m]];
        const float dist = scene.distances[lists.meshes[m]];
        const float u = std::clamp((kBillboard + kCrossFade - std::sqrt(dist)) / kCrossFade, 0.0F, 1.0F);
        const float fade = 3.0F * u * u - 2.0F * u * u * u;
        const Vector4f wind = ComputeTotalWind(GetWindZoneList(), tree.box);
        const float nx = PerlinNoise2D(tree.world.x * 0.22F, tree.world.x * 9.005F);
        const float nz = PerlinNoise2D(tree.world.z * 0.22F, tree.world.z * 9.005F);
        const float k = fade * tree.bend * kDegree * wind.w;
        const Quaternionf flutter =
            EulerToQuaternion(Vector3f(0.7F * (nx + 0.69F) / 1.483F * k, 0, 0.5F * (nz + 0.69F) / 1.483F * k));
        Quaternionf main = Quaternionf::identity();
        if (required)
        {
            const float h = std::sqrt(wind.x * wind.x + wind.z * wind.z);
            if (h > 0.00001F)
                main = AxisAngleToQuaternion(Vector3f(wind.z / h, 0, -wind.x / h), fade * tree.bend * 7 * kDegree * h);
        }
        const Matrix4x4f bend = QuaternionToMatrix4x4(required ? main * flutter : flutter);
        float* out = &scene.properties[m * 37];
        std::memcpy(out, bend.GetPtr(), 16 * sizeof(float));
        const auto channel = [](uint8_t c, uint8_t l) { return float((int(c) * (int(l) + 1)) / 256) / 255.0F; };
        out[16] = channel(tree.color.r, tree.lightmap.r);
        out[17] = channel(tree.color.g, tree.lightmap.g);
        out[18] = channel(tree.color.b, tree.lightmap.b);
        out[19] = channel(tree.color.a, tree.lightmap.a);
        out[20] = 0.5F;
        out[21] = tree.ws, out[22] = tree.hs, out[23] = tree.ws, out[24] = 1.0F;
        out[25] = forward.x, out[26] = forward.y, out[27] = forward.z;
        out[28] = 0.5F * tree.treeWidth * tree.ws * scene.factors.y;
        out[29] = fade + (1.0F - fade) * 0.04F;
        out[30] = wind.x, out[31] = wind.y, out[32] = wind.z, out[33] = wind.w;
        if (!required)
            continue;
        TreeMeshIntermediateRenderer& r = scene.renderers[lists.meshes[m]];
        MaterialPropertyBlockData& own = r.GetOrCreatePropertyBlock();
        bool changed = false;
        if (own.values.size() != kBlockFloats)
        {
            own = MeshTreeLayout();
            changed = true;
        }
        if (changed || std::memcmp(own.values.data(), out, kBlockFloats * sizeof(float)) != 0)
        {
            std::memcpy(own.values.data(), out, kBlockFloats * sizeof(float));
            r.HashPropertyBlock();
        }
        r.SetLayer(0);
        r.SetCastShadows(fade >= 1.0F);
        r.SetReceiveShadows(fade >= 1.0F);
        r.SetLightmapIndex(-1);
    }
}

void Pose(Scene& scene, int pose)
{
    scene.camera->GetGameObject()->GetTransform()->SetPosition(scene.poses[pose]);
}

Vector3f Forward(const Scene& scene)
{
    return RotateVectorByQuat(scene.camera->GetGameObject()->GetTransform()->GetRotation(), Vector3f(0, 0, 1));
}

void EngineFrame(Scene& scene)
{
    scene.renderer->Render(*scene.camera, {}, kBillboard, kTreeDistance, kCrossFade, 50, 0);
    ClearAllIntermediateRenderers();
}

bool Agree(Scene& scene)
{
    bool kinds[3] = {false, false, false};
    for (int pose = 0; pose < kPoses; ++pose)
    {
        Pose(scene, pose);
        EngineFrame(scene);
        Plane planes[6];
        ExtractFrustumPlanes(scene.camera->GetWorldToClipMatrix(), planes);
        scene.factors = scene.renderer->GetImposter()->GetBillboardFactors();
        ReferenceFrame(scene, scene.poses[pose], Forward(scene), planes, false);
        std::vector<int> engineMeshes = scene.renderer->GetMeshTrees(), ours = scene.lists.meshes;
        std::sort(engineMeshes.begin(), engineMeshes.end());
        std::sort(ours.begin(), ours.end());
        std::vector<int> engineLeaves;
        for (const TreeBinaryTree* leaf : scene.renderer->GetLeaves())
            engineLeaves.push_back(leaf->trees.front());
        std::vector<int> ourLeaves;
        for (int l : scene.lists.leaves)
            ourLeaves.push_back(scene.leaves[l].trees.front());
        std::sort(engineLeaves.begin(), engineLeaves.end());
        std::sort(ourLeaves.begin(), ourLeaves.end());
        const std::vector<int>& singles = scene.renderer->GetSingleBillboards();
        bool same = engineMeshes == ours && engineLeaves == ourLeaves && singles.size() == scene.lists.singles.size();
        for (size_t i = 0; same && i < singles.size(); ++i)
            same = scene.distances[singles[i]] == scene.distances[scene.lists.singles[i]];
        // Each single billboard's four vertices, found by its place in the engine's meshes.
        std::map<int, size_t> ourPlace;
        for (size_t i = 0; i < scene.lists.singles.size(); ++i)
            ourPlace[scene.lists.singles[i]] = i;
        for (size_t i = 0; same && i < singles.size(); ++i)
        {
            const Mesh& mesh = *scene.renderer->GetBillboardMeshes()[i / kMaxBillboardQuadsPerMesh];
            const uint8_t* engine = mesh.GetVertexData().GetBuffer() + (i % kMaxBillboardQuadsPerMesh) * 4 * 32;
            same = std::memcmp(engine, &scene.vertices[4 * ourPlace[singles[i]]], 4 * 32) == 0;
        }
        // With the required work: every mesh tree's block and hash, and the single billboards'
        // mesh, as the engine's.
        ReferenceFrame(scene, scene.poses[pose], Forward(scene), planes, true);
        for (size_t i = 0; same && i < ours.size(); ++i)
        {
            const BaseRenderer& engine =
                *scene.renderer->GetTreeRenderer(static_cast<size_t>(scene.renderer->GetTreeRanges()[ours[i]].first));
            const BaseRenderer& own = scene.renderers[ours[i]];
            same = engine.GetPropertyBlock()->values == own.GetPropertyBlock()->values &&
                   engine.GetPropertyBlockHash() == own.GetPropertyBlockHash();
        }
        same = same && singles.size() <= kMaxBillboardQuadsPerMesh;
        if (same && !singles.empty())
            same = std::memcmp(scene.renderer->GetBillboardMeshes()[0]->GetVertexData().GetBuffer(),
                               scene.billboardMesh->GetVertexData().GetBuffer(), singles.size() * 4 * 32) == 0;
        ClearAllIntermediateRenderers();
        if (!same)
        {
            std::fprintf(stderr, "pose %d: the engine and the loop disagree\n", pose);
            return false;
        }
        kinds[0] |= !engineMeshes.empty();
        kinds[1] |= !singles.empty();
        kinds[2] |= !engineLeaves.empty();
    }
    return kinds[0] && kinds[1] && kinds[2];
}

void Engine(benchmark::State& state)
{
    Scene& scene = *s_Scene;
    for (auto _ : state)
        for (int pose = 0; pose < kPoses; ++pose)
        {
            Pose(scene, pose);
            EngineFrame(scene);
            benchmark::DoNotOptimize(scene.renderer->GetMeshTrees().data());
        }
}
BENCHMARK(Engine)->Name("Engine/TreeFrame")->Unit(benchmark::kMillisecond);

// The flat loop, with or without the work a tree frame requires beyond its lists and values.
void RunReference(benchmark::State& state, bool required)
{
    Scene& scene = *s_Scene;
    for (auto _ : state)
        for (int pose = 0; pose < kPoses; ++pose)
        {
            Pose(scene, pose);
            Plane planes[6];
            ExtractFrustumPlanes(scene.camera->GetWorldToClipMatrix(), planes);
            ReferenceFrame(scene, scene.poses[pose], Forward(scene), planes, required);
            if (required)
                ClearAllIntermediateRenderers();
            benchmark::DoNotOptimize(scene.properties.data());
        }
}
BENCHMARK_CAPTURE(RunReference, FlatLoop, false)->Name("Reference/FlatLoop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunReference, FlatLoopAndRequiredWork, true)
    ->Name("Reference/FlatLoopAndRequiredWork")
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    bench::StartEngine(bench::EngineConsole::kDiscarded);
    std::string error;
    s_Scene = new Scene();
    s_Scene->display = HeadlessDisplaySurface::Create(64, 64, &error);
    if (s_Scene->display == nullptr || !InitializeGfxDevice(GfxDeviceSetup{s_Scene->display.get(), 1024, nullptr}))
    {
        std::fprintf(stderr, "no device: %s\n", error.c_str());
        return 1;
    }
    InitializeEngineGraphics();
    if (!MakeScene(*s_Scene))
    {
        std::fprintf(stderr, "the scene could not be made\n");
        return 1;
    }
    PrepareReference(*s_Scene);
    if (!Agree(*s_Scene))
    {
        std::fprintf(stderr, "the engine and the reference disagree, or a kind of tree never occurs\n");
        return 1;
    }
    return bench::RunBenchmarksWithRatios(argc, argv, {{"Engine/TreeFrame", "Reference/FlatLoop", 1.2}, {"Engine/TreeFrame", "Reference/FlatLoopAndRequiredWork", 1.2}});
}
