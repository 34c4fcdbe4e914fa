#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include <algorithm>

namespace
{
TerrainManager* s_TerrainManager = nullptr;

// The neighbour's patch renderer for the current camera, null without one.
TerrainPatchRenderer* NeighborRenderer(TerrainInstance* neighbor)
{
    return neighbor != nullptr ? neighbor->FindTerrainRenderer() : nullptr;
}
} // namespace

void CreateTerrainManager()
{
    if (s_TerrainManager != nullptr)
        return;
    s_TerrainManager = new TerrainManager();
    SetITerrainManager(s_TerrainManager);
}

void DestroyTerrainManager()
{
    if (GetITerrainManager() == s_TerrainManager)
        SetITerrainManager(nullptr);
    delete s_TerrainManager;
    s_TerrainManager = nullptr;
}

TerrainManager::TerrainManager() : m_PassTerrains(kMemTerrain), m_Terrains(kMemTerrain) {}

PhysicsKit::HeightField* TerrainManager::GetHeightField(Heightmap& heightmap)
{
    return heightmap.GetNxHeightField();
}

int TerrainManager::GetDefaultMaterialIndex(const Heightmap& heightmap)
{
    return heightmap.GetMaterialIndex();
}

Vector3f TerrainManager::GetTerrainSize(const Heightmap& heightmap)
{
    return heightmap.GetSize();
}

bool TerrainManager::GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                                           const Vector3f& worldPosition, float& outHeight)
{
    const auto* data = terrainData != nullptr && Object::IsDerivedFrom(terrainData->GetClassID(), TerrainData::kClassID)
                           ? static_cast<const TerrainData*>(terrainData)
                           : nullptr;
    if (data == nullptr)
        return false;
    const Heightmap& map = data->GetHeightmap();
    const Vector3f size = map.GetSize();
    const float u = (worldPosition.x - terrainPosition.x) * (1.0F / size.x);
    const float v = (worldPosition.z - terrainPosition.z) * (1.0F / size.z);
    if (!(u >= 0.0F && u <= 1.0F && v >= 0.0F && v <= 1.0F))
        return false;
    outHeight = terrainPosition.y + map.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    Camera* camera = GetCameraManager().GetCurrentCamera();
    m_PassTerrains.clear();
    if (camera == nullptr)
        return;
    for (TerrainInstance* terrain : m_Terrains)
    {
        Vorta::GameObject* gameObject = terrain->GetGameObject();
        const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
        if (layer >= 32 || (cullingMask & (1U << layer)) == 0)
            continue;
        m_PassTerrains.push_back(terrain);
        terrain->PrepareCameraPass(*camera);
    }
    // Neighbours and the one-level limit only once every terrain chose its patches, so that
    // patches are compared across terrain borders.
    for (TerrainInstance* terrain : m_PassTerrains)
        if (TerrainPatchRenderer* renderer = terrain->FindTerrainRenderer();
            renderer != nullptr && (terrain->editorRenderFlags & 1) != 0)
            renderer->SetNeighbors(NeighborRenderer(terrain->GetLeftNeighbor()), NeighborRenderer(terrain->GetTopNeighbor()),
                                   NeighborRenderer(terrain->GetRightNeighbor()),
                                   NeighborRenderer(terrain->GetBottomNeighbor()));
    for (TerrainInstance* terrain : m_PassTerrains)
        if (TerrainPatchRenderer* renderer = terrain->FindTerrainRenderer();
            renderer != nullptr && (terrain->editorRenderFlags & 1) != 0)
            renderer->EnforceNeighborLimit();
    for (TerrainInstance* terrain : m_PassTerrains)
        terrain->RenderCameraPass(*camera);
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int lightmapIndex)
{
    for (TerrainInstance* terrain : m_Terrains)
        terrain->SetLightmapIndex(lightmapIndex);
}

void TerrainManager::AddTerrainAndSetActive(TerrainInstance& terrain)
{
    if (std::find(m_Terrains.begin(), m_Terrains.end(), &terrain) == m_Terrains.end())
        m_Terrains.push_back(&terrain);
    m_ActiveTerrain = &terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance& terrain)
{
    auto found = std::find(m_Terrains.begin(), m_Terrains.end(), &terrain);
    if (found != m_Terrains.end())
    {
        std::move(found + 1, m_Terrains.end(), found);
        m_Terrains.pop_back();
    }
    if (m_ActiveTerrain == &terrain)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    for (TerrainInstance* terrain : m_Terrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            set.patchRenderer->UnloadVertexBuffers();
}

void TerrainManager::CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    for (TerrainInstance* terrain : m_Terrains)
    {
        if ((terrain->editorRenderFlags & 2) == 0 || !terrain->drawTreesAndFoliage ||
            !(static_cast<double>(terrain->treeDistance) > 0.001))
            continue;
        TerrainRendererSet* set = terrain->GetRendererSet();
        if (set != nullptr)
            set->treeRenderer->CollectTreeRenderers(nodes, bounds);
    }
}
