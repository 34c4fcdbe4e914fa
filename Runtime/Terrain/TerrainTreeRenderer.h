#pragma once

#include "Runtime/Core/BlockAllocator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/IntermediateRenderer.h"
#include "Runtime/Terrain/TreeBillboardMesh.h"

#include <memory>
#include <vector>

class Camera;
class Light;
class Material;
class Mesh;
class TreeBinaryTree;
class TreeDatabase;
class TreeImposter;
class WindZone;
struct TreeInstance;
template <class T>
class List;

// The renderer of one sub-mesh of one mesh tree. Lives in its tree renderer's block pool, which
// frees the memory: destruction runs the base destructor only.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    TreeMeshIntermediateRenderer() = default;
    static void operator delete(void*) {}

    void Setup(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int materialID, int subMeshIndex)
    {
        InitializeMesh(matrix, mesh, localBounds, materialID, 0, false, false, subMeshIndex);
    }
    // Layers outside 0 ... 31 become 0.
    void SetLayer(int layer) { m_Layer = layer >= 0 && layer < 32 ? layer : 0; }
};

// The scene nodes of one tree: the first index (-1 when its prototype has no mesh) and the count.
struct TreeRendererRange
{
    int first = -1;
    int count = 0;
};

// Draws the trees of one terrain for one camera: near trees as bent meshes (reaching the camera
// through CollectTreeRenderers), far ones as camera-facing billboards of the imposter pictures,
// whole leaves of the split tree as cached quad meshes. Owned by the terrain's renderer set.
class TerrainTreeRenderer
{
public:
    static constexpr int kTreesPerLeaf = 500;

    // The database is not owned; it must outlive the renderer (the renderer set goes with its
    // terrain data).
    TerrainTreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex);
    ~TerrainTreeRenderer();
    TerrainTreeRenderer(const TerrainTreeRenderer&) = delete;
    TerrainTreeRenderer& operator=(const TerrainTreeRenderer&) = delete;

    // One frame for the camera; the first four lights are used; the full-LOD count has no effect.
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int maximumFullLODCount, int layer);
    // After the database's last tree was appended.
    void InjectTree();
    void RemoveTrees() { Rebuild(kTreesPerLeaf); }
    void ReloadTrees() { Rebuild(kTreesPerLeaf); }
    void Rebuild(int treesPerLeaf);
    void SetLightmapIndex(int lightmapIndex) { m_LightmapIndex = lightmapIndex; }
    // Appends the scene nodes and bounds of this frame's mesh trees.
    void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) const;

    // Refills the mesh with the listed trees' billboards (with or without their triangles).
    void BuildBillboardMesh(Mesh& mesh, const int* trees, size_t count, bool withIndices) const;

    // What the last frame chose, for inspection.
    TreeDatabase* GetDatabase() const { return m_Database; }
    TreeBinaryTree* GetRoot() const { return m_Root; }
    TreeImposter* GetImposter() const { return m_Imposter.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const std::vector<int>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<TreeBinaryTree*>& GetLeaves() const { return m_Leaves; }
    // This frame's single billboards, farthest first.
    const std::vector<int>& GetSingleBillboards() const { return m_SingleBillboards; }
    // The meshes the single billboards were written into this frame, farthest first.
    const std::vector<Mesh*>& GetBillboardMeshes() const { return m_BillboardMeshes; }
    size_t GetUsedBillboardMeshCount() const { return m_UsedBillboardMeshes; }
    const dynamic_array<SceneNode>& GetSceneNodes() const { return m_SceneNodes; }
    const dynamic_array<TreeRendererRange>& GetTreeRanges() const { return m_TreeRanges; }
    const BlockAllocator& GetRendererPool() const { return m_RendererPool; }
    TreeMeshIntermediateRenderer* GetTreeRenderer(size_t sceneNode) const;
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // The distances of the last render as they were stored (after the band rules).
    float GetSqrTreeDistance() const { return m_SqrTreeDistance; }
    float GetSqrBillboardDistance() const { return m_SqrBillboardDistance; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }

private:
    void MakeTreeRenderers(size_t tree);
    void DestroyTreeRenderers();
    void CullNode(TreeBinaryTree* node, const Vector3f& camera, const Plane* planes);
    void UseLeafBillboard(TreeBinaryTree& leaf, const Vector3f& camera);
    void UseLeafBillboardMesh(TreeBinaryTree& leaf);
    void QueueBillboardMesh(Mesh& mesh, Camera& camera, int layer);
    void DrawSingleBillboards(Camera& camera, int layer);
    void SetupLights(const std::vector<Light*>& lights) const;
    // What every mesh tree of a frame shares.
    struct MeshTreeFrame
    {
        Vector3f forward;
        float squashFactor;
        int layer;
        float time;
        bool linear;
        const List<WindZone>* windZones;
    };
    void SetupMeshTree(int tree, const MeshTreeFrame& frame);
    // Asks for what the mesh trees after this one in the list will read.
    void PrefetchMeshTree(size_t current) const;
    TreeBillboardSource BillboardSource() const;

    MaterialPropertyBlockData m_PropertyBlock;
    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    Vector3f m_TerrainSize = Vector3f(0.0F, 0.0F, 0.0F);
    Vector3f m_TerrainPosition = Vector3f(0.0F, 0.0F, 0.0F);
    TreeBinaryTree* m_Root = nullptr;
    float m_SqrTreeDistance = 0.0F;
    float m_SqrBillboardDistance = 0.0F;
    float m_CrossFadeLength = 0.0F;
    float m_SqrBillboardCrossFadeDistance = 0.0F;
    int m_LightmapIndex = -1;
    // The single-billboard meshes, made on first use, at most kMaxBillboardQuadsPerMesh trees each.
    std::vector<Mesh*> m_BillboardMeshes;
    size_t m_UsedBillboardMeshes = 0;
    std::vector<int> m_MeshTrees;
    std::vector<TreeBinaryTree*> m_Leaves;
    std::vector<int> m_SingleBillboards;
    // The prototypes' meshes as resolved for this frame's mesh trees.
    std::vector<Mesh*> m_FrameMeshes;
    std::unique_ptr<TreeImposter> m_Imposter;
    BlockAllocator m_RendererPool;
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_NodeBounds;
    dynamic_array<TreeRendererRange> m_TreeRanges;
    // The billboard distance itself, for the cross-fade.
    float m_BillboardDistance = 0.0F;
};
