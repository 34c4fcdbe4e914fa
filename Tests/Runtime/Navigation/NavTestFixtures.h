#pragma once

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include "Tests/Support/BuildPaths.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The tile fixtures the Python writer makes at build time, and meshes loaded from them.
namespace NavTest
{
struct MeshDeleter
{
    void operator()(NavTileMesh* mesh) const { NavTileMesh::Destroy(mesh); }
};
using MeshPtr = std::unique_ptr<NavTileMesh, MeshDeleter>;

// The grid's meshes have 2 tile bits and 3 polygon bits: a reference is
// salt << 5 | slot << 3 | polygon. Slots: 0 (0, 0), 1 (1, 0), 2 (0, 1), 3 (1, 1); each tile's
// polygons 0 and 1 are its quads, tile 1's polygon 2 a baked connection.
constexpr uint32_t kPolyBits = 3;
constexpr uint32_t kTileBits = 2;

inline NavPolyRef Ref(uint32_t salt, uint32_t slot, uint32_t polygon)
{
    return (salt << (kPolyBits + kTileBits)) | (slot << kPolyBits) | polygon;
}

inline std::vector<uint8_t> Fixture(const char* name)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Entry `index` of a tile set: its data bytes.
inline std::vector<uint8_t> TileOfSet(const std::vector<uint8_t>& set, int index)
{
    size_t offset = sizeof(NavTileSetHeader);
    for (int i = 0;; ++i)
    {
        int32_t size = 0;
        memcpy(&size, set.data() + offset + 4, 4);
        if (i == index)
            return std::vector<uint8_t>(set.begin() + offset + 8, set.begin() + offset + 8 + size);
        offset += 8 + static_cast<size_t>(size);
    }
}

// Null when the fixture is missing or does not load.
inline MeshPtr LoadGrid()
{
    MeshPtr mesh(NavTileMesh::Create());
    const std::vector<uint8_t> set = Fixture("grid_2x2.bin");
    if (mesh == nullptr || set.empty() || mesh->InitializeFromTileSet(set.data(), set.size()) != kNavSuccess)
        return nullptr;
    return mesh;
}
// The tile equals slot `slot` of a mesh freshly loaded from `set`, in every byte but the links
// and each polygon's first link (rebuilt on attach, in the order the neighbours came).
inline bool IsStoredTile(const NavTile& tile, const std::vector<uint8_t>& set, int slot)
{
    MeshPtr fresh(NavTileMesh::Create());
    if (fresh == nullptr || fresh->InitializeFromTileSet(set.data(), set.size()) != kNavSuccess)
        return false;
    const NavTile& stored = *fresh->TileAtIndex(slot);
    if (tile.header == nullptr || stored.header == nullptr || tile.dataSize != stored.dataSize)
        return false;
    const size_t polygons = reinterpret_cast<const uint8_t*>(stored.polygons) - stored.data;
    const size_t detail = reinterpret_cast<const uint8_t*>(stored.detailMeshes) - stored.data;
    if (memcmp(tile.data, stored.data, polygons) != 0 ||
        memcmp(tile.data + detail, stored.data + detail, stored.dataSize - detail) != 0)
        return false;
    for (int i = 0; i < stored.header->polygonCount; ++i)
        if (memcmp(&tile.polygons[i].vertices, &stored.polygons[i].vertices, sizeof(NavPolygon) - 4) != 0)
            return false;
    return true;
}

// Every area costs 1 and may be entered.
inline NavQueryFilter OpenFilter()
{
    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0f;
    filter.includeMask = 0xFFFFFFFFu;
    return filter;
}
} // namespace NavTest
