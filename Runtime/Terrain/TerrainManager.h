#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/ModuleInterfaces.h"

class TerrainInstance;

// The one terrain manager: the enabled terrains, the active one and the per-camera terrain pass.
// Made by the terrain data class's initialiser and published as the global ITerrainManager; it
// owns neither terrains nor data. Main thread only.
class TerrainManager : public ITerrainManager
{
public:
    TerrainManager();

    PhysicsKit::HeightField* GetHeightField(Heightmap& heightmap) override;
    int GetDefaultMaterialIndex(const Heightmap& heightmap) override;
    Vector3f GetTerrainSize(const Heightmap& heightmap) override;
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                               const Vector3f& worldPosition, float& outHeight) override;
    void CullAllTerrains(uint32_t cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int lightmapIndex) override;
    void AddTerrainAndSetActive(TerrainInstance& terrain) override;
    void RemoveTerrain(TerrainInstance& terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const dynamic_array<TerrainInstance*>& GetActiveTerrains() override { return m_Terrains; }
    void UnloadTerrainsFromGfxDevice() override;
    // The buffers come back at the next draw of each patch: nothing to do here.
    void ReloadTerrainsToGfxDevice() override {}
    void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) override;

private:
    // The terrains of the current pass.
    dynamic_array<TerrainInstance*> m_PassTerrains;
    dynamic_array<TerrainInstance*> m_Terrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// The terrain data class's initialise and clean-up callbacks: the manager made and published,
// then unpublished and freed.
void CreateTerrainManager();
void DestroyTerrainManager();
