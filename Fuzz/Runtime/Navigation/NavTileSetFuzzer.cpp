// libFuzzer target over the navigation tile set: each input is loaded as a whole tile set, then
// every attached tile is queried (its polygons in its bounds, the nearest polygon at its centre),
// detached and brought back from the set. Reads must stay inside the input and every count must
// be refused before it allocates more than the input could hold.
#include "Runtime/Navigation/NavTileMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
        for (int slot = 0; slot < mesh->GetSlotCount(); ++slot)
        {
            const NavTile* tile = mesh->TileAtIndex(slot);
            if (tile == nullptr || tile->header == nullptr)
                continue;
            NavPolyRef refs[16];
            mesh->QueryPolygonsInTile(tile, tile->header->boundsMin, tile->header->boundsMax, refs, 16);
            float centre[3], extents[3], nearest[3];
            for (int k = 0; k < 3; ++k)
            {
                centre[k] = 0.5f * (tile->header->boundsMin[k] + tile->header->boundsMax[k]);
                extents[k] = 0.5f * (tile->header->boundsMax[k] - tile->header->boundsMin[k]) + 1.0f;
            }
            mesh->NearestPolygonInTile(tile, centre, extents, nearest);
            mesh->RestoreTileFromSet(set, size, slot);
        }
    }
    NavTileMesh::Destroy(mesh);
    return 0;
}
