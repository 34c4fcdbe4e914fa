/*
 * Writes each tile into a byte buffer, copies it into navigation-allocated memory and attaches it
 * to a new mesh. The map of closed cells covers the whole 64 x 64 grid, one entry a cell at z * 64
 * + x. The benchmarks work out tile slots and polygon numbers with the same arithmetic, so a
 * change to the cell numbering or the attach order must be made there too.
 */
#pragma once

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cstring>
#include <vector>

// A mesh of 4 x 4 tiles of 16 x 16 square cells for the navigation benchmarks, built here rather
// than read from a file. Closed cells keep their links but have no flags, so a filter keeps
// agents and searches off them.

namespace
{
constexpr int kTilesPerSide = 4;
constexpr int kCellsPerSide = 16;
constexpr int kPolygonsPerTile = kCellsPerSide * kCellsPerSide;

// Appends the raw bytes of a value with no padding between calls, so T must be trivially copyable.
// An array keeps its size here: a float[3] adds 12 bytes.
template <typename T>
void Put(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// One tile of square cells; closed cells keep their links but have no flags.
std::vector<uint8_t> MakeTile(int tx, int ty, const std::vector<bool>& closed)
{
    const int n = kCellsPerSide;
    const int vertexCount = (n + 1) * (n + 1);
    // Four links a cell and 4 * 16 more for the tile's rim: 1,024 + 64 = 1,088.
    const int linkCapacity = 4 * kPolygonsPerTile + 4 * n;
    NavTileHeader header{};
    header.magic = kNavTileMagic;
    header.version = kNavTileVersion;
    header.x = tx;
    header.y = ty;
    header.polygonCount = kPolygonsPerTile;
    header.vertexCount = vertexCount;
    header.linkCapacity = linkCapacity;
    header.detailMeshCount = kPolygonsPerTile;
    header.detailTriangleCount = 2 * kPolygonsPerTile;
    header.offMeshBase = kPolygonsPerTile;
    header.walkableHeight = 2;
    header.walkableRadius = 0.5f;
    header.walkableClimb = 0.9f;
    const float x0 = float(tx * n), z0 = float(ty * n);
    const float boundsMin[3] = {x0, -1, z0}, boundsMax[3] = {x0 + n, 1, z0 + n};
    memcpy(header.boundsMin, boundsMin, sizeof(boundsMin));
    memcpy(header.boundsMax, boundsMax, sizeof(boundsMax));
    header.boundsQuantization = 1;
    std::vector<uint8_t> data;
    Put(data, header);
    for (int k = 0; k <= n; ++k)
        for (int i = 0; i <= n; ++i)
        {
            // A gentle rise along x, so that heights come from the detail triangles.
            const float v[3] = {x0 + i, 0.01f * (x0 + i), z0 + k};
            Put(data, v);
        }
    // Vertices run 17 to a row and cells 16, so vertex(1, 1) is 18 while cell(1, 1) is 17.
    const auto vertex = [&](int i, int k) { return static_cast<uint16_t>(k * (n + 1) + i); };
    const auto cell = [&](int i, int k) { return static_cast<uint16_t>(k * n + i); };
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
        {
            NavPolygon polygon{};
            polygon.firstLink = kNavNullLink;
            const uint16_t corners[4] = {vertex(i, k), vertex(i, k + 1), vertex(i + 1, k + 1), vertex(i + 1, k)};
            // Code j belongs to the edge from corner j to the next corner. Inside the tile it is
            // the neighbour's cell number plus one, so cell 0 is written as 1; on the rim it is
            // the border flag with a side number.
            const uint16_t codes[4] = {
                static_cast<uint16_t>(i == 0 ? kNavBorderEdge | 4 : 1 + cell(i - 1, k)),
                static_cast<uint16_t>(k == n - 1 ? kNavBorderEdge | 2 : 1 + cell(i, k + 1)),
                static_cast<uint16_t>(i == n - 1 ? kNavBorderEdge | 0 : 1 + cell(i + 1, k)),
                static_cast<uint16_t>(k == 0 ? kNavBorderEdge | 6 : 1 + cell(i, k - 1))};
            memcpy(polygon.vertices, corners, sizeof(corners));
            memcpy(polygon.neighbours, codes, sizeof(codes));
            const int gx = tx * n + i, gz = ty * n + k;
            // Cell (2, 3) of tile (1, 0) is grid cell (18, 3), entry 3 * 64 + 18 = 210.
            polygon.flags = closed[gz * kTilesPerSide * n + gx] ? 0u : 1u;
            polygon.vertexCount = 4;
            polygon.areaAndType = 0;
            Put(data, polygon);
        }
    const NavLink link{};
    // Blank records fill the space the header announces; another number of them would shift the
    // detail sections that follow.
    for (int i = 0; i < linkCapacity; ++i)
        Put(data, link);
    for (int p = 0; p < kPolygonsPerTile; ++p)
    {
        const NavDetailSubMesh mesh{0, static_cast<uint32_t>(2 * p), 0, 2};
        Put(data, mesh);
    }
    for (int p = 0; p < kPolygonsPerTile; ++p)
    {
        // The indices name the cell's own corners, split along the diagonal from corner 0 to
        // corner 2.
        const uint16_t first[4] = {0, 1, 2, 0}, second[4] = {0, 2, 3, 0};
        Put(data, first);
        Put(data, second);
    }
    return data;
}


// Null when a tile cannot be attached.
NavTileMesh* MakeGridMesh(const std::vector<bool>& closed)
{
    NavTileMesh* mesh = NavTileMesh::Create();
    const NavTileMeshParams params = {{0, 0, 0}, float(kCellsPerSide), float(kCellsPerSide), 16, kPolygonsPerTile};
    if (mesh == nullptr || mesh->Initialize(params, 16) != kNavSuccess)
        return nullptr;
    // Row by row, so tile (tx, ty) is attached as number ty * 4 + tx, the slot the benchmarks look
    // it up by.
    for (int ty = 0; ty < kTilesPerSide; ++ty)
        for (int tx = 0; tx < kTilesPerSide; ++tx)
        {
            const std::vector<uint8_t> tile = MakeTile(tx, ty, closed);
            // The mesh takes over this buffer through kNavTileFreeData, so it cannot be the
            // vector's own memory, which goes at the end of the iteration.
            auto* copy = static_cast<uint8_t*>(NavAlloc(tile.size()));
            memcpy(copy, tile.data(), tile.size());
            if (mesh->AttachTile(copy, tile.size(), kNavTileFreeData, 0, nullptr) != kNavSuccess)
            {
                NavTileMesh::Destroy(mesh);
                return nullptr;
            }
        }
    return mesh;
}
} // namespace
