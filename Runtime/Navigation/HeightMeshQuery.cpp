/*
 * Finds the ground height under a point from two sources: the detail triangles of the polygon and
 * the listed terrains. GetHeight raises the position to a probe, asks both sources with it and
 * picks between their answers. Nothing is written to the object after Init, so a query depends
 * only on its arguments, the tile and the terrain data.
 */
#include "Runtime/Navigation/HeightMeshQuery.h"

#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cmath>

void HeightMeshQuery::Init(const std::vector<HeightmapData>* heightmaps, float verticalOffset)
{
    m_Heightmaps = heightmaps;
    m_VerticalOffset = verticalOffset;
}

bool HeightMeshQuery::GetDetailHeight(const NavTile& tile, const NavPolygon& polygon, const float* probe, float& height) const
{
    // The polygon's place in the tile's array is also the number of its detail mesh, so the
    // reference must point into that array and not to a copy.
    const uint32_t index = static_cast<uint32_t>(&polygon - tile.polygons);
    if (tile.header == nullptr || tile.detailMeshes == nullptr || index >= static_cast<uint32_t>(tile.header->detailMeshCount))
        return false;
    const NavDetailSubMesh& detail = tile.detailMeshes[index];
    bool found = false;
    for (uint32_t t = 0; t < detail.triangleCount; ++t)
    {
        // Each triangle takes four entries, of which the first three are its corners. Triangle 2
        // of a mesh with base 10 starts at entry 48.
        const uint16_t* triangle = &tile.detailTriangles[(detail.triangleBase + t) * 4];
        // With 5 polygon vertices and vertex base 20, index 3 is the polygon's own fourth vertex
        // and index 7 is detail vertex 20 + 7 - 5 = 22.
        const float* corners[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below the polygon's vertex count name its own vertices.
            corners[k] = triangle[k] < polygon.vertexCount ? &tile.vertices[polygon.vertices[triangle[k]] * 3]
                                                           : &tile.detailVertices[(detail.vertexBase + triangle[k] - polygon.vertexCount) * 3];
        }
        float h = 0.0F;
        // Where triangles overlap, the height nearest the probe wins, above or below it: for a
        // probe at 10, 11 beats 8.
        if (NavTriangleHeightAt(probe, corners[0], corners[1], corners[2], h) &&
            (!found || std::fabs(h - probe[1]) < std::fabs(height - probe[1])))
        {
            height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::GetTerrainHeight(const float* probe, float& height) const
{
    ITerrainManager* terrains = GetITerrainManager();
    if (m_Heightmaps == nullptr || terrains == nullptr)
        return false;
    const Vector3f at(probe[0], probe[1], probe[2]);
    bool found = false;
    for (const HeightmapData& entry : *m_Heightmaps)
    {
        // Crowd queries run on the job workers: the terrain data is looked up under the creation
        // lock and never loaded from here. Only ground below the probe counts, and the highest of
        // it is the surface.
        const Object* data = Object::FindLoadedLocked(entry.terrainData.GetInstanceID());
        float h = 0.0F;
        if (terrains->GetInterpolatedHeight(data, entry.position, at, h) && h < probe[1] &&
            (!found || h > height))
        {
            height = h;
            found = true;
        }
    }
    return found;
}

NavStatus HeightMeshQuery::GetHeight(const NavTile* tile, const NavPolygon* polygon, const float* position, float* height) const
{
    // With an offset of 1 and a position at height 5 the probe is at 6, so terrain at 5.8 still
    // counts as below it.
    const float probe[3] = {position[0], position[1] + m_VerticalOffset, position[2]};
    float detail = 0.0F;
    float terrain = 0.0F;
    const bool detailFound = tile != nullptr && polygon != nullptr && GetDetailHeight(*tile, *polygon, probe, detail);
    const bool terrainFound = GetTerrainHeight(probe, terrain);
    if (detailFound && terrainFound)
        *height = std::fabs(detail - probe[1]) < std::fabs(terrain - probe[1]) ? detail : terrain;
    else if (detailFound || terrainFound)
        *height = detailFound ? detail : terrain;
    else
    {
        *height = position[1];
        // The output is written on this path too, so a caller that ignores the status still reads
        // a defined height.
        return kNavFailure;
    }
    return kNavSuccess;
}
