#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Camera;
class Light;
class TerrainData;
class TerrainPatchRenderer;
class TerrainTreeRenderer;
class TreeDatabase;
struct SceneNode;
struct TreeInstance;
template <class T>
class dynamic_array;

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

// Where the detail renderer comes from; a null maker (the default) leaves it absent. The made
// renderer is owned by the renderer set.
struct TerrainRendererMakers
{
    TerrainDetailRendererInterface* (*makeDetailRenderer)(TerrainData& data, const Vector3f& position,
                                                           int lightmapIndex) = nullptr;
};
TerrainRendererMakers& GetTerrainRendererMakers();

// The renderers of one terrain for one camera, owned by the terrain instance.
struct TerrainRendererSet
{
    Camera* camera = nullptr;
    TerrainPatchRenderer* patchRenderer = nullptr;
    TerrainTreeRenderer* treeRenderer = nullptr;
    TerrainDetailRendererInterface* detailRenderer = nullptr;
    // The time manager's frame count at the last pass that used the set.
    int lastUsedFrame = 0;
    // The terrain data the patch renderer was built for.
    int terrainDataID = 0;
};
