#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/IntermediateRenderer.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/QuadTreeNode.h"
#include "Runtime/Terrain/SplatMaterials.h"

#include <memory>
#include <new>

class Camera;
class Material;
class TerrainData;
class TerrainPatchRenderer;
class VBO;

// What the level-of-detail rule needs of a camera: its world position, vertical field of view in
// degrees, near clip distance and pixel height.
struct TerrainLODView
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    float fieldOfView = 60.0F;
    float nearClip = 0.3F;
    float pixelHeight = 0.0F;
};

// The materials one render draws the patches with, by instance ID (0 for none): one renderer per
// splat pass for a near patch, one with the base map for a far one.
struct TerrainPatchMaterials
{
    const int* splatMaterialIDs = nullptr;
    int splatPassCount = 0;
    int basemapMaterialID = 0;
};

// A drawn patch for one camera and one material, queued for one frame. Its vertices and indices
// are built into the patch's buffer when it first renders.
class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    // From the process-wide "QuadTreeNodeRenderer" pool (null when it has no memory left).
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block);

    static QuadTreeNodeRenderer* Create(TerrainPatchRenderer& owner, QuadTreeNode& node);

    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

private:
    QuadTreeNodeRenderer() = default;

    TerrainPatchRenderer* m_Owner = nullptr;
    QuadTreeNode* m_Node = nullptr;
};

// The pool is made on first use; the shut-down callback destroys it.
void CreateQuadTreeNodeRendererPool();
void DestroyQuadTreeNodeRendererPool();

// Draws one terrain's height map for one camera as a complete quadtree of patches: each camera
// pass picks the patches whose projected height error stays within the pixel error, keeps
// touching drawn patches (across terrain borders too) within one level of each other, stitches
// each drawn patch's sides toward coarser neighbours and queues each patch as intermediate
// renderers of the camera. Built at a fixed terrain position: a moved terrain gets new renderers.
// Owns its patches' vertex buffers; the height map must outlive it. Main thread only.
class TerrainPatchRenderer final : public TerrainNeighborhood
{
public:
    // The height map is not owned. The splat materials are made for the terrain data (none
    // without it: Render with a template then draws nothing).
    TerrainPatchRenderer(Heightmap& heightmap, const Vector3f& position, int lightmapIndex,
                         PPtr<TerrainData> terrainData = PPtr<TerrainData>());
    ~TerrainPatchRenderer();

    TerrainPatchRenderer(const TerrainPatchRenderer&) = delete;
    TerrainPatchRenderer& operator=(const TerrainPatchRenderer&) = delete;

    // Renderers of the adjacent terrains for the same camera, null where there is none.
    void SetNeighbors(TerrainPatchRenderer* left, TerrainPatchRenderer* top, TerrainPatchRenderer* right,
                      TerrainPatchRenderer* bottom);

    // Chooses drawn and split patches for the camera: a patch is drawn when its error, projected
    // from the camera, is within pixelError pixels, or at maximumLevel (a negative one counts as
    // 0); drawn patches nearer than basemapDistance are near.
    void UpdateLOD(Camera& camera, int maximumLevel, float pixelError, float basemapDistance);
    void UpdateLOD(const TerrainLODView& view, int maximumLevel, float pixelError, float basemapDistance);
    // Splits coarse drawn patches until every drawn patch touches patches of its level or one
    // level coarser, also in the neighbouring terrains. Runs after every terrain's UpdateLOD.
    void EnforceNeighborLimit();
    // Queues every drawn patch for the camera (for every camera when null), building the edge
    // masks and marking what each patch must rebuild.
    void Render(Camera* camera, int layer, bool castShadows, const TerrainPatchMaterials& materials);
    // The same with the terrain data's splat pass materials and base-map material, made from
    // the template (null: the built-in terrain shaders).
    void Render(Camera* camera, int layer, bool castShadows, Material* materialTemplate);
    SplatMaterials& GetSplatMaterials() { return *m_SplatMaterials; }

    // After deferred errors were computed: every patch's error and world bounds read again.
    void ReloadPrecomputedError();
    void ReloadBounds();
    // After heights, resolution or size changed: the quadtree is rebuilt from the height map.
    void ReloadAll();
    // Every vertex buffer given back to the device; each patch rebuilds its own on its next draw.
    void UnloadVertexBuffers();

    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    Heightmap& GetHeightmap() const { return *m_Heightmap; }
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLevels() const { return m_Levels; }
    int GetMaximumLevel() const { return m_MaximumLevel; }
    float GetErrorScale() const { return m_ErrorScale; }
    const dynamic_array<QuadTreeNode>& GetNodes() const { return m_Nodes; }
    const QuadTreeNode& GetNode(int x, int z, int level) const { return m_Nodes[NodeIndex(x, z, level)]; }
    size_t GetPooledBufferCount() const { return m_FreeBuffers.size(); }

    // Taken from the pool, or new from the device (null without one).
    VBO* TakeBuffer();
    void ReturnBuffer(QuadTreeNode& node);

    const Heightmap* GetNeighborhoodHeightmap() const override { return m_Heightmap; }
    const TerrainNeighborhood* GetNeighbor(Side side) const override;

private:
    enum Direction
    {
        kDirectionNegativeX,
        kDirectionPositiveX,
        kDirectionPositiveZ,
        kDirectionNegativeZ,
    };
    struct NodeRef
    {
        TerrainPatchRenderer* renderer;
        QuadTreeNode* node;
    };

    int NodeIndex(int x, int z, int level) const;
    QuadTreeNode& Root() { return m_Nodes[m_Nodes.size() - 1]; }
    bool IsRoot(const QuadTreeNode& node) const { return &node == &m_Nodes[m_Nodes.size() - 1]; }
    QuadTreeNode& Child(const QuadTreeNode& node, int child);
    void BuildNodes();
    void ReturnAllBuffers();
    void DeletePooledBuffers();

    bool IsNear(const QuadTreeNode& node) const;
    void SelectNode(QuadTreeNode& node);
    void SetDrawn(QuadTreeNode& node);
    void HideDescendants(QuadTreeNode& node);
    NodeRef FindNode(int x, int z, int level);
    NodeRef FindSameLevelNeighbor(const QuadTreeNode& node, int direction);
    void EnforceNodeLimit(QuadTreeNode& node);
    void ForceSplit(QuadTreeNode& node);
    int ComputeEdgeMask(const QuadTreeNode& node);
    void RenderNode(QuadTreeNode& node);
    void ReleaseSubtree(QuadTreeNode& node);
    void ReleaseChildren(QuadTreeNode& node);
    void DrawNode(QuadTreeNode& node);

    TerrainPatchRenderer* m_Top = nullptr;
    TerrainPatchRenderer* m_Right = nullptr;
    TerrainPatchRenderer* m_Bottom = nullptr;
    TerrainPatchRenderer* m_Left = nullptr;
    Vector3f m_Scale;
    dynamic_array<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    Heightmap* m_Heightmap;
    Vector3f m_Position;
    Vector3f m_CameraPosition = Vector3f(0.0F, 0.0F, 0.0F);
    int m_MaximumLevel = 0;
    float m_ErrorScale = 0.0F;
    float m_BasemapDistanceSquared = 0.0F;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    bool m_CastShadows = true;
    TerrainPatchMaterials m_Materials;
    PPtr<TerrainData> m_TerrainData;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    // The instance IDs of the splat pass materials of the last Render with a template.
    int m_SplatMaterialIDs[SplatMaterials::kMaximumPasses] = {};
    int m_LightmapIndex;
    // Buffers of patches no longer drawn, reused last returned first.
    dynamic_array<VBO*> m_FreeBuffers;
};
