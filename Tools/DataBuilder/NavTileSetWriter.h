#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A navigation mesh declared by its polygons, as a scene's "navMeshes" entry gives it, and the
// writer that turns it into the bytes of a tile set in the tile format.

struct NavPolygonDeclaration
{
    std::vector<float> vertices; // x, y, z per corner
    uint32_t area = 0;
    std::string where;
};

struct NavConnectionDeclaration
{
    std::string name;
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float radius = 0.5F;
    bool bidirectional = true;
    uint32_t area = 0;
    std::string where;
};

struct NavTileDeclaration
{
    int32_t x = 0;
    int32_t y = 0; // along z
    std::vector<NavPolygonDeclaration> polygons;
    std::vector<NavConnectionDeclaration> connections;
    std::string where;
};

struct NavMeshDeclaration
{
    float tileSize = 10.0F;
    float walkableHeight = 2.0F;
    float walkableRadius = 0.5F;
    float walkableClimb = 0.5F;
    std::vector<NavTileDeclaration> tiles;
};

// Tile i of the set sits in slot i with salt 1. Per tile: the corners welded where they are equal,
// in first-use order, then each connection's start and end; the ground polygons in their order,
// then one two-corner polygon per connection. An edge two polygons share links them; an edge on
// a side of the tile's square gets that side's border code (high x, high z, low x, low z, in
// that order of testing); any other edge is a wall. Each ground polygon's surface is a fan of
// triangles over its own corners. The bounds tree is a root over the tile and one leaf per ground
// polygon, in units of 1000 / tileSize; the tile's height range is that of its corners. Links:
// one per ground polygon edge and four per connection. A polygon reference gives the polygon index
// every bit the tile index does not need, up to 15 and keeping 10 salt bits (never fewer than the
// fullest tile needs), so that carving can cut a tile into more pieces than were declared; the
// set's largest polygon count is 2 to that number of bits. False with `error` (naming the entry)
// for a polygon of fewer than 3 or more than 6 corners, one that is not convex in the format's
// winding, one reaching past its tile's square, a connection whose end lies beyond the tiles
// around its own, an area above 31, or two tiles at one place.
bool WriteDeclaredTileSet(const NavMeshDeclaration& declaration, std::vector<uint8_t>& out, std::string& error);

// The polygon reference of connection `connection` of tile `tile` in the written set: the tile's
// reference and the connection polygon's index. 0 when there is no such connection.
uint32_t DeclaredConnectionRef(const NavMeshDeclaration& declaration, size_t tile, size_t connection);
