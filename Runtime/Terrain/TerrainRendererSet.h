#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Camera;
class Light;
class TerrainData;
class TerrainPatchRenderer;
class TreeDatabase;
struct SceneNode;
struct TreeInstance;
template <class T>
class dynamic_array;

// What a terrain's camera pass asks of the renderers of its trees. Made by the tree renderer
// module through TerrainRendererMakers; a terrain without one draws no trees.
class TerrainTreeRendererInterface
{
public:
    virtual ~TerrainTreeRendererInterface() = default;
    virtual void ReloadTrees() = 0;
    // The tree database's last instance, added since the renderer was made.
    virtual void InjectTree(const TreeInstance& tree) = 0;
    virtual void RemoveTrees(const Vector2f& position, float radius, int prototype) = 0;
    virtual void SetLightmapIndex(int lightmapIndex) = 0;
    virtual void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                        float crossFadeLength, int maximumFullLODCount, int layer) = 0;
    virtual void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) = 0;
};

// What a terrain's camera pass asks of the renderer of its detail layers.
class TerrainDetailRendererInterface
{
public:
    virtual ~TerrainDetailRendererInterface() = default;
    virtual void ReloadAllDetails() = 0;
    virtual void ReloadDirtyDetails() = 0;
    virtual void SetLightmapIndex(int lightmapIndex) = 0;
    virtual void Render(Camera& camera, float detailDistance, int layer, float density) = 0;
};

// Where the tree and detail renderers come from; null makers (the default) leave them absent.
// The made renderer is owned by the renderer set.
struct TerrainRendererMakers
{
    TerrainTreeRendererInterface* (*makeTreeRenderer)(TreeDatabase& trees, const Vector3f& position,
                                                       int lightmapIndex) = nullptr;
    TerrainDetailRendererInterface* (*makeDetailRenderer)(TerrainData& data, const Vector3f& position,
                                                           int lightmapIndex) = nullptr;
};
TerrainRendererMakers& GetTerrainRendererMakers();

// The renderers of one terrain for one camera, owned by the terrain instance.
struct TerrainRendererSet
{
    Camera* camera = nullptr;
    TerrainPatchRenderer* patchRenderer = nullptr;
    TerrainTreeRendererInterface* treeRenderer = nullptr;
    TerrainDetailRendererInterface* detailRenderer = nullptr;
    // The time manager's frame count at the last pass that used the set.
    int lastUsedFrame = 0;
    // The terrain data the patch renderer was built for.
    int terrainDataID = 0;
};
