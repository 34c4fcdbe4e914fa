#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Navigation/NavPathQuery.h"

#include <vector>

// A terrain whose height map refines heights on the navigation surface.
struct HeightmapData
{
    Vector3f position; // the terrain's world position
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
};

// The ground height at a point of a navigation polygon, from the polygon's detail triangles
// where the tile keeps them as a height mesh and from the terrains the asset lists. Installed by
// the navigation mesh asset as its path query's height hook; it keeps no state between calls.
class HeightMeshQuery : public dtHeightQuery
{
public:
    // `heightmaps` stays owned by the asset and must outlive the query; the probe starts
    // `verticalOffset` above the position asked about.
    void Init(const std::vector<HeightmapData>* heightmaps, float verticalOffset);
    float GetVerticalOffset() const { return m_VerticalOffset; }

    // Success with the detail or terrain height closer to the probe (the detail one only when
    // strictly closer); otherwise failure with the position's own y.
    NavStatus GetHeight(const NavTile* tile, const NavPolygon* polygon, const float* position, float* height) const override;

private:
    bool GetDetailHeight(const NavTile& tile, const NavPolygon& polygon, const float* probe, float& height) const;
    bool GetTerrainHeight(const float* probe, float& height) const;

    const std::vector<HeightmapData>* m_Heightmaps = nullptr;
    float m_VerticalOffset = 0.0F;
};
