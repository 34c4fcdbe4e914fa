// libFuzzer target over the navigation tile set: each input is loaded as a whole tile set; then
// every attached tile is queried (its polygons in its bounds, the nearest polygon at its centre),
// gets a run-time connection across it, a path is searched and straightened from the first
// attached tile to it, and the surface searches run from its nearest polygon (slide, rays, local
// polygons and walls, the nearest wall); finally each tile is detached and brought back from the
// set. Reads must
// stay inside the input and every count must be refused before it allocates more than the input
// could hold.
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void SearchBetween(NavPathQuery& query, NavPolyRef from, NavPolyRef to, const float* a, const float* b)
{
    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0f;
    filter.includeMask = 0xFFFFFFFFu;
    if (NavStatusFailed(query.BeginPathSearch(from, to, a, b, filter)))
        return;
    int done = 0;
    query.StepPathSearch(256, &done);
    NavPolyRef path[32];
    int count = 0;
    if (NavStatusFailed(query.EndPathSearch(path, &count, 32)) || count == 0)
        return;
    float points[16 * 3];
    uint8_t flags[16];
    NavPolyRef refs[16];
    query.StraightenPath(a, b, path, count, points, flags, refs, &count, 16);
}

void SearchSurface(NavPathQuery& query, NavPolyRef from, const float* a, const float* b)
{
    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0f;
    filter.includeMask = 0xFFFFFFFFu;
    float point[3], normal[3], t = 0.0f, cost = 0.0f, height = 0.0f;
    NavPolyRef refs[16];
    int count = 0;
    uint32_t mask = 0;
    query.SlideAlongSurface(from, a, b, filter, point, refs, &count, 16);
    query.CastRay(from, a, b, filter, &t, point, normal, refs, &count, 16);
    query.CastCostedRay(from, a, b, filter, &t, normal, &mask, &cost, &height);
    query.CollectLocalPolygons(from, a, 2.0f, filter, refs, nullptr, &count, 16);
    float segments[18 * 6];
    query.PolygonWallSegments(from, filter, segments, refs, &count, 18);
    query.NearestWall(from, a, filter, &mask, normal, point);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Tile data is used in place and read through 4-byte records: give it aligned memory, as the
    // asset that holds a set does.
    std::vector<uint32_t> words((size + 3) / 4);
    if (size > 0)
        __builtin_memcpy(words.data(), data, size);
    const auto* set = reinterpret_cast<const uint8_t*>(words.data());
    NavTileMesh* mesh = NavTileMesh::Create();
    if (mesh == nullptr)
        return 0;
    if (NavStatusSucceeded(mesh->InitializeFromTileSet(set, size)))
    {
        NavPathQuery* query = NavPathQuery::Create(mesh, 64);
        NavPolyRef first = 0;
        float firstPoint[3] = {0, 0, 0};
        for (int slot = 0; slot < mesh->GetSlotCount(); ++slot)
        {
            const NavTile* tile = mesh->TileAtIndex(slot);
            if (tile == nullptr || tile->header == nullptr)
                continue;
            NavPolyRef refs[16];
            mesh->QueryPolygonsInTile(tile, tile->header->boundsMin, tile->header->boundsMax, refs, 16);
            float centre[3], extents[3], nearest[3], corner[3];
            for (int k = 0; k < 3; ++k)
            {
                centre[k] = 0.5f * (tile->header->boundsMin[k] + tile->header->boundsMax[k]);
                extents[k] = 0.5f * (tile->header->boundsMax[k] - tile->header->boundsMin[k]) + 1.0f;
                corner[k] = tile->header->boundsMin[k];
            }
            const NavPolyRef ref = mesh->NearestPolygonInTile(tile, centre, extents, nearest);
            const NavPolyRef connection = mesh->AddRuntimeConnection(corner, centre, 1, 1, 0);
            if (query != nullptr && ref != 0)
            {
                if (first == 0)
                {
                    first = ref;
                    for (int k = 0; k < 3; ++k)
                        firstPoint[k] = nearest[k];
                }
                SearchBetween(*query, first, ref, firstPoint, nearest);
                SearchSurface(*query, ref, nearest, corner);
            }
            mesh->RemoveRuntimeConnection(connection);
        }
        NavPathQuery::Destroy(query);
        for (int slot = 0; slot < mesh->GetSlotCount(); ++slot)
            mesh->RestoreTileFromSet(set, size, slot);
    }
    NavTileMesh::Destroy(mesh);
    return 0;
}
