#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Camera;
class Light;
class TerrainData;
class TerrainPatchRenderer;
class TerrainDetailRenderer;
class TerrainTreeRenderer;
class TreeDatabase;
struct SceneNode;
struct TreeInstance;
template <class T>
class dynamic_array;

// The renderers of one terrain for one camera, owned by the terrain instance.
struct TerrainRendererSet
{
    Camera* camera = nullptr;
    TerrainPatchRenderer* patchRenderer = nullptr;
    TerrainTreeRenderer* treeRenderer = nullptr;
    TerrainDetailRenderer* detailRenderer = nullptr;
    // The time manager's frame count at the last pass that used the set.
    int lastUsedFrame = 0;
    // The terrain data the patch renderer was built for.
    int terrainDataID = 0;
};
