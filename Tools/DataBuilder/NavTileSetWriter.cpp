/*
 * Serialises declared navigation tiles into the binary tile set that the engine's tile mesh loads.
 * WriteDeclaredTileSet rejects repeated tile places, writes the set header, then has WriteTile
 * build each tile in its own buffer and puts a reference and a byte size before it. WriteTile
 * validates and welds the corners, links polygons across shared edges and appends the tile's
 * sections in a fixed order that must agree with the counts in its header. BitsOf decides how a
 * reference is divided, and DeclaredConnectionRef relies on the same division to name a connection
 * without writing anything.
 */
#include "Tools/DataBuilder/NavTileSetWriter.h"

#include "Runtime/Navigation/NavTileData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace
{
constexpr uint32_t kMaxArea = 31;
// Placed above the tile and polygon bits of a reference; the writer and DeclaredConnectionRef must
// use the same value or their references differ.
constexpr uint32_t kSalt = 1;
// Bounds-tree units across a tile's side.
constexpr float kTreeUnitsPerTile = 1000.0F;
// Detail triangle edge flags of a fan: an edge on the polygon boundary, the fan's first, its last.
constexpr uint16_t kFanOuterEdge = 4;
constexpr uint16_t kFanFirstEdge = 1;
constexpr uint16_t kFanLastEdge = 16;
// The position in this table is the side number stored for a connection. Even entries are the
// straight neighbours and agree with EdgeCode: 0 is +x, 2 is +z, 4 is -x, 6 is -z; odd entries are
// the diagonals.
const int kNeighbourOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// The fewest bits that can number `count` things: 0 or 1 needs none, 5 needs 3 because 4 < 5 <= 8.
// The 64-bit shift keeps the comparison valid for counts beyond 32 bits.
uint32_t BitsFor(uint64_t count)
{
    uint32_t bits = 0;
    while (count > 1 && (uint64_t{1} << bits) < count)
        ++bits;
    return bits;
}

// Twice the signed area of a, b, c in x-z; positive in the tile format's winding.
float Area2(const float* a, const float* b, const float* c)
{
    // With x right and z up, clockwise corners are positive: (0,0), (0,1), (1,1) as (x,z) give 1 *
    // 1 - 0 * 1 = 1. Height plays no part.
    return (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// Working state of one tile. The vertices are flat x, y, z triples, welded ground corners first
// and then two per connection; `polygons` and `areas` run in parallel. The x and z limits come
// from the tile's place, the y limits from the ground corners alone.
struct TileBuild
{
    std::vector<float> vertices;
    std::vector<std::vector<uint16_t>> polygons; // ground polygons' corner indices
    std::vector<uint32_t> areas;
    float low[3], high[3]; // the tile's square and height range
};

// Copies the object's bytes as they lie in memory, padding and byte order included, so T must be
// trivially copyable and its layout is the file layout.
template <typename T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Returns false so that a caller can set the message and leave in one return statement.
bool Fail(std::string& error, const std::string& where, const std::string& what)
{
    error = where + ": " + what;
    return false;
}

// Refuses a polygon before any of its corners is welded. The count is checked first, since the
// corner loops index the vertex list in threes.
bool CheckPolygon(const NavPolygonDeclaration& polygon, const NavTileDeclaration& tile, float size, std::string& error)
{
    const size_t count = polygon.vertices.size() / 3;
    if (polygon.vertices.size() % 3 != 0 || count < 3 || count > static_cast<size_t>(kNavMaxPolygonVertices))
        return Fail(error, polygon.where, "a polygon has 3 to 6 corners, not " + std::to_string(count));
    if (polygon.area > kMaxArea)
        return Fail(error, polygon.where + ".area", "an area runs from 0 to 31");
    const float x0 = size * static_cast<float>(tile.x), z0 = size * static_cast<float>(tile.y);
    for (size_t k = 0; k < count; ++k)
    {
        const float* p = &polygon.vertices[3 * k];
        // The limits are inclusive, so a corner may lie exactly on the border, where EdgeCode
        // looks for it. Only x and z are bounded; height is free.
        if (p[0] < x0 || p[0] > x0 + size || p[2] < z0 || p[2] > z0 + size)
            return Fail(error, polygon.where, "corner " + std::to_string(k) + " lies outside tile (" +
                                                  std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")");
    }
    for (size_t k = 0; k < count; ++k)
    {
        const float* a = &polygon.vertices[3 * k];
        const float* b = &polygon.vertices[3 * ((k + 1) % count)];
        const float* c = &polygon.vertices[3 * ((k + 2) % count)];
        // Each run of three corners must turn the same way. Written as a negated comparison, the
        // test also refuses collinear corners (area 0) and NaN. The corner named in the message is
        // the middle one, b.
        if (!(Area2(a, b, c) > 0.0F))
            return Fail(error, polygon.where,
                        "not convex in the tile format's winding (inside on the right of each edge, x right, z up) at "
                        "corner " + std::to_string((k + 1) % count));
    }
    return true;
}

// Marks an edge lying wholly on one side of the tile with that side's number, and gives 0 for an
// edge without neighbour inside the tile. The comparison is exact: high is low plus size, the same
// sum CheckPolygon uses as its limit, so a corner only nearly on the border yields 0.
uint16_t EdgeCode(const float* a, const float* b, const TileBuild& build)
{
    if (a[0] == build.high[0] && b[0] == build.high[0])
        return kNavBorderEdge + 0;
    if (a[2] == build.high[2] && b[2] == build.high[2])
        return kNavBorderEdge + 2;
    if (a[0] == build.low[0] && b[0] == build.low[0])
        return kNavBorderEdge + 4;
    if (a[2] == build.low[2] && b[2] == build.low[2])
        return kNavBorderEdge + 6;
    return 0;
}

// Clamps before casting, because converting an out-of-range float to uint16_t is undefined. The
// negated test sends NaN to 0 along with negative values.
uint16_t Quantized(float value)
{
    if (!(value > 0.0F))
        return 0;
    if (value >= 65535.0F)
        return 65535;
    return static_cast<uint16_t>(value);
}

// Boxes are stored relative to the tile's low corner, rounded outwards so they do not shrink. With
// a tile side of 10 the factor is 100: an offset of 1.234 becomes 123 as a minimum and 124 as a
// maximum. Height uses the same factor, so values from 65535 units up are clamped.
NavBoundsNode TreeNode(const float* low, const float* high, const TileBuild& build, float quantization, int32_t index)
{
    NavBoundsNode node;
    for (int k = 0; k < 3; ++k)
    {
        node.min[k] = Quantized(std::floor((low[k] - build.low[k]) * quantization));
        node.max[k] = Quantized(std::ceil((high[k] - build.low[k]) * quantization));
    }
    node.index = index;
    return node;
}

// Finds which tile holds the connection's end and expresses it as the same tile or one of eight
// neighbours; anything farther is an error.
bool ConnectionSide(const NavConnectionDeclaration& connection, const NavTileDeclaration& tile, float size,
                    uint8_t& side, std::string& error)
{
    // Rounding down matters for negative coordinates: -0.5 / 10 must give tile -1, where a bare
    // cast would give 0. An end exactly on the high border belongs to the next tile.
    const int64_t ex = static_cast<int64_t>(std::floor(connection.end[0] / size));
    const int64_t ez = static_cast<int64_t>(std::floor(connection.end[2] / size));
    if (ex == tile.x && ez == tile.y)
    {
        side = kNavSameTile;
        return true;
    }
    for (int d = 0; d < 8; ++d)
        if (ex == tile.x + kNeighbourOffsets[d][0] && ez == tile.y + kNeighbourOffsets[d][1])
        {
            side = static_cast<uint8_t>(d);
            return true;
        }
    return Fail(error, connection.where + ".end", "lies beyond the tiles around its own");
}

// Appends one tile to `out`: header, vertices, ground polygons, connection polygons, links, detail
// meshes, detail triangles, bounds tree, connections. All checks that can fail come before the
// first Append, so a refused tile leaves `out` untouched.
bool WriteTile(const NavMeshDeclaration& declaration, const NavTileDeclaration& tile, std::vector<uint8_t>& out,
               std::string& error)
{
    const float size = declaration.tileSize;
    TileBuild build;
    build.low[0] = size * static_cast<float>(tile.x);
    build.low[2] = size * static_cast<float>(tile.y);
    build.high[0] = build.low[0] + size;
    build.high[2] = build.low[2] + size;
    // Corners are welded on exactly equal coordinates. Two polygons count as neighbours only if
    // they share both welded indices of an edge, so even a tiny difference in height separates
    // them.
    std::map<std::vector<float>, uint16_t> welded;
    bool anyCorner = false;
    for (const NavPolygonDeclaration& polygon : tile.polygons)
    {
        if (!CheckPolygon(polygon, tile, size, error))
            return false;
        std::vector<uint16_t> indices;
        for (size_t k = 0; k < polygon.vertices.size(); k += 3)
        {
            const std::vector<float> key(polygon.vertices.begin() + k, polygon.vertices.begin() + k + 3);
            auto found = welded.find(key);
            if (found == welded.end())
            {
                // Indices are 16 bits wide; with 65536 corners the last one is 65535.
                if (build.vertices.size() / 3 >= 65536)
                    return Fail(error, polygon.where, "the tile has more than 65536 corners");
                found = welded.emplace(key, static_cast<uint16_t>(build.vertices.size() / 3)).first;
                build.vertices.insert(build.vertices.end(), key.begin(), key.end());
            }
            indices.push_back(found->second);
            build.low[1] = anyCorner ? std::min(build.low[1], key[1]) : key[1];
            build.high[1] = anyCorner ? std::max(build.high[1], key[1]) : key[1];
            anyCorner = true;
        }
        build.polygons.push_back(indices);
        build.areas.push_back(polygon.area);
    }
    if (!anyCorner)
        build.low[1] = build.high[1] = 0.0F;

    // Taken before the connection endpoints are added, so it is also the index of the first
    // endpoint.
    const size_t groundVertices = build.vertices.size() / 3;
    const size_t p = build.polygons.size();
    const size_t f = tile.connections.size();
    std::vector<uint8_t> sides(f);
    for (size_t i = 0; i < f; ++i)
    {
        const NavConnectionDeclaration& connection = tile.connections[i];
        if (connection.area > kMaxArea)
            return Fail(error, connection.where + ".area", "an area runs from 0 to 31");
        if (!ConnectionSide(connection, tile, size, sides[i], error))
            return false;
        // Endpoints are not welded: connection i owns vertices groundVertices + 2 * i and the one
        // after it, which its polygon record below counts on. They do not widen the tile's height
        // range either.
        build.vertices.insert(build.vertices.end(), connection.start, connection.start + 3);
        build.vertices.insert(build.vertices.end(), connection.end, connection.end + 3);
    }
    // Neighbour fields hold a polygon index plus one, or kNavBorderEdge plus a side; keeping the
    // polygon count below kNavBorderEdge keeps the two apart.
    if (build.vertices.size() / 3 > 65536 || p + f >= kNavBorderEdge)
        return Fail(error, tile.where, "more corners or polygons than a tile holds");

    // Shared edges: (from, to) of every ground polygon edge to its polygon.
    std::map<std::pair<uint16_t, uint16_t>, size_t> edges;
    for (size_t i = 0; i < p; ++i)
        for (size_t k = 0; k < build.polygons[i].size(); ++k)
            edges[{build.polygons[i][k], build.polygons[i][(k + 1) % build.polygons[i].size()]}] = i;

    NavTileHeader header{};
    header.magic = kNavTileMagic;
    header.version = kNavTileVersion;
    header.x = tile.x;
    header.y = tile.y;
    header.polygonCount = static_cast<int32_t>(p + f);
    header.vertexCount = static_cast<int32_t>(build.vertices.size() / 3);
    // Room for one link per ground polygon edge and four per connection. A quad, a triangle and
    // one connection need 4 + 3 + 4 = 11 links; their detail triangles number 2 + 1 = 3.
    int32_t links = static_cast<int32_t>(4 * f);
    int32_t triangles = 0;
    for (const std::vector<uint16_t>& polygon : build.polygons)
    {
        links += static_cast<int32_t>(polygon.size());
        triangles += static_cast<int32_t>(polygon.size()) - 2;
    }
    header.linkCapacity = links;
    header.detailMeshCount = static_cast<int32_t>(p);
    header.detailTriangleCount = triangles;
    // One root plus a leaf per ground polygon; a tile with connections only has no tree.
    header.boundsNodeCount = p > 0 ? static_cast<int32_t>(p + 1) : 0;
    header.offMeshConnectionCount = static_cast<int32_t>(f);
    header.offMeshBase = static_cast<int32_t>(p);
    header.walkableHeight = declaration.walkableHeight;
    header.walkableRadius = declaration.walkableRadius;
    header.walkableClimb = declaration.walkableClimb;
    std::copy(build.low, build.low + 3, header.boundsMin);
    std::copy(build.high, build.high + 3, header.boundsMax);
    header.boundsQuantization = kTreeUnitsPerTile / size;
    Append(out, header);
    for (float v : build.vertices)
        Append(out, v);

    for (size_t i = 0; i < p; ++i)
    {
        const std::vector<uint16_t>& corners = build.polygons[i];
        NavPolygon polygon{};
        polygon.firstLink = kNavNullLink;
        for (size_t k = 0; k < corners.size(); ++k)
        {
            const uint16_t a = corners[k], b = corners[(k + 1) % corners.size()];
            polygon.vertices[k] = a;
            // Polygons share one winding, so a neighbour runs along the common edge in the
            // opposite direction, hence the lookup of (b, a). The index is stored plus one to
            // leave 0 for no neighbour: if polygons 0 and 1 touch, 0 stores 2 and 1 stores 1.
            const auto across = edges.find({b, a});
            polygon.neighbours[k] = across != edges.end() && across->second != i
                                        ? static_cast<uint16_t>(across->second + 1)
                                        : EdgeCode(&build.vertices[3 * a], &build.vertices[3 * b], build);
        }
        // One flag bit per area, so area 3 gives 8. The limit of 31 keeps the shift within 32
        // bits.
        polygon.flags = 1u << build.areas[i];
        polygon.vertexCount = static_cast<uint8_t>(corners.size());
        polygon.areaAndType = static_cast<uint8_t>(build.areas[i]);
        Append(out, polygon);
    }
    for (size_t i = 0; i < f; ++i)
    {
        NavPolygon polygon{};
        polygon.firstLink = kNavNullLink;
        polygon.vertices[0] = static_cast<uint16_t>(groundVertices + 2 * i);
        polygon.vertices[1] = static_cast<uint16_t>(groundVertices + 2 * i + 1);
        polygon.flags = 1u << tile.connections[i].area;
        polygon.vertexCount = 2;
        // The area takes the low six bits and the polygon type the bits above; ground polygons
        // leave the type bits zero.
        polygon.areaAndType = static_cast<uint8_t>(tile.connections[i].area | (kNavPolygonOffMeshConnection << 6));
        Append(out, polygon);
    }
    // Blank records that only reserve space; their number must equal linkCapacity or the sections
    // after them shift.
    for (int32_t i = 0; i < links; ++i)
        Append(out, NavLink{});

    uint32_t triangleBase = 0;
    for (const std::vector<uint16_t>& polygon : build.polygons)
    {
        // A polygon of n corners becomes a fan of n - 2 triangles around corner 0, with no extra
        // detail vertices. The base is a running total: a pentagon followed by a quad have bases 0
        // and 3.
        const uint16_t fan = static_cast<uint16_t>(polygon.size() - 2);
        Append(out, NavDetailSubMesh{0, triangleBase, 0, fan});
        triangleBase += fan;
    }
    for (const std::vector<uint16_t>& polygon : build.polygons)
    {
        const int fan = static_cast<int>(polygon.size()) - 2;
        for (int k = 0; k < fan; ++k)
        {
            // The edge opposite corner 0 is a polygon edge in each triangle; the first and last
            // triangles add one more. A quad gives (0,1,2) with 4 + 1 = 5 and (0,2,3) with 4 + 16
            // = 20; a lone triangle has all three, 21.
            const uint16_t triangle[4] = {0, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 2),
                                          static_cast<uint16_t>(kFanOuterEdge + (k == 0 ? kFanFirstEdge : 0) +
                                                                (k == fan - 1 ? kFanLastEdge : 0))};
            Append(out, triangle);
        }
    }

    if (p > 0)
    {
        const float q = header.boundsQuantization;
        // The tree is flat: a root over the whole tile, then the leaves. The root's negative index
        // is the number of nodes including itself, -4 for three polygons, while a leaf holds its
        // polygon's index.
        Append(out, TreeNode(build.low, build.high, build, q, -static_cast<int32_t>(p + 1)));
        for (size_t i = 0; i < p; ++i)
        {
            float low[3], high[3];
            for (int k = 0; k < 3; ++k)
            {
                low[k] = high[k] = build.vertices[3 * build.polygons[i][0] + k];
                for (uint16_t v : build.polygons[i])
                {
                    low[k] = std::min(low[k], build.vertices[3 * v + k]);
                    high[k] = std::max(high[k], build.vertices[3 * v + k]);
                }
            }
            Append(out, TreeNode(low, high, build, q, static_cast<int32_t>(i)));
        }
    }

    for (size_t i = 0; i < f; ++i)
    {
        const NavConnectionDeclaration& declared = tile.connections[i];
        NavOffMeshConnection connection{};
        std::copy(declared.start, declared.start + 3, connection.positions);
        std::copy(declared.end, declared.end + 3, connection.positions + 3);
        connection.radius = declared.radius;
        connection.costOverride = -1.0F;
        // Connection polygons were appended after the p ground polygons in this same order, so
        // connection i belongs to polygon p + i.
        connection.polygon = static_cast<uint16_t>(p + i);
        connection.flags = declared.bidirectional ? 1 : 0;
        connection.side = sides[i];
        Append(out, connection);
    }
    return true;
}

// Widths of the tile and polygon fields of a reference; the polygon index lies lowest, the tile
// slot above it, the salt on top.
struct SetBits
{
    uint32_t tile, polygon;
};

// A reference keeps at least this many salt bits; a tile holds at most 2^15 polygons (its
// connections name their polygons in 16 bits and carving keeps every index below 0x8000).
constexpr uint32_t kReferenceIndexBits = 22;
constexpr uint32_t kMostPolygonBits = 15;

// The polygon bits leave room for the pieces carving cuts a tile into: every index bit the tiles
// do not need, up to the tile format's limit, and never fewer than the declared polygons take.
SetBits BitsOf(const NavMeshDeclaration& declaration)
{
    size_t most = 1;
    for (const NavTileDeclaration& tile : declaration.tiles)
        most = std::max(most, tile.polygons.size() + tile.connections.size());
    // Five tiles take 3 bits and leave min(15, 19) = 15 for polygons. A thousand tiles take 10 and
    // leave 12, but if one of them declares 5000 polygons the 13 bits it needs win.
    const uint32_t tileBits = BitsFor(declaration.tiles.size());
    const uint32_t room = tileBits < kReferenceIndexBits ? std::min(kMostPolygonBits, kReferenceIndexBits - tileBits) : 0;
    return SetBits{tileBits, std::max(BitsFor(most), room)};
}
} // namespace

// Replaces the content of `out`. On false, `error` names the entry at fault and `out` may already
// hold the header and earlier tiles, so it must not be used.
bool WriteDeclaredTileSet(const NavMeshDeclaration& declaration, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    std::set<std::pair<int32_t, int32_t>> places;
    for (const NavTileDeclaration& tile : declaration.tiles)
        if (!places.insert({tile.x, tile.y}).second)
            return Fail(error, tile.where, "a second tile at (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")");
    const SetBits bits = BitsOf(declaration);

    NavTileSetHeader header{};
    header.magic = kNavTileSetMagic;
    header.version = kNavTileSetVersion;
    header.tileCount = static_cast<int32_t>(declaration.tiles.size());
    header.params.tileWidth = declaration.tileSize;
    header.params.tileDepth = declaration.tileSize;
    header.params.maxTiles = static_cast<int32_t>(declaration.tiles.size());
    // A power of two, the full range of the polygon bits, rather than the number of declared
    // polygons.
    header.params.maxPolygons = static_cast<int32_t>(uint32_t{1} << bits.polygon);
    Append(out, header);
    for (size_t slot = 0; slot < declaration.tiles.size(); ++slot)
    {
        // Built apart because the tile's byte size has to be written in front of it.
        std::vector<uint8_t> tile;
        if (!WriteTile(declaration, declaration.tiles[slot], tile, error))
            return false;
        // With 3 tile bits and 15 polygon bits, slot 2 gives (1 << 18) | (2 << 15) = 327680. The
        // polygon part stays 0, as the reference stands for the tile.
        const uint32_t ref = (kSalt << (bits.tile + bits.polygon)) | (static_cast<uint32_t>(slot) << bits.polygon);
        Append(out, ref);
        Append(out, static_cast<int32_t>(tile.size()));
        out.insert(out.end(), tile.begin(), tile.end());
    }
    return true;
}

// Computes the reference of a connection's polygon from the declaration alone, or 0 for an index
// out of range. It must follow the layout of WriteDeclaredTileSet and the polygon order of
// WriteTile: in the tile at 327680 with 6 ground polygons, connection 1 is polygon 7, hence
// 327687. Adding tiles or polygons can change the bit widths, so earlier results do not carry over
// to an edited declaration.
uint32_t DeclaredConnectionRef(const NavMeshDeclaration& declaration, size_t tile, size_t connection)
{
    if (tile >= declaration.tiles.size() || connection >= declaration.tiles[tile].connections.size())
        return 0;
    const SetBits bits = BitsOf(declaration);
    return (kSalt << (bits.tile + bits.polygon)) | (static_cast<uint32_t>(tile) << bits.polygon) |
           static_cast<uint32_t>(declaration.tiles[tile].polygons.size() + connection);
}
