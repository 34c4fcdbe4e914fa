#pragma once

#include "Runtime/Navigation/NavStatus.h"

#include <cstddef>
#include <cstdint>

// The binary navigation tile and the tile set built from it. Every value is little-endian and is
// used in place: these records are laid over the bytes, so their layout is the format.

constexpr uint32_t kNavTileMagic = 0x444E4156;    // file bytes "VAND"
constexpr int32_t kNavTileVersion = 13;
constexpr uint32_t kNavTileSetMagic = 0x4D534554; // file bytes "TESM"
constexpr int32_t kNavTileSetVersion = 1;

constexpr int kNavMaxPolygonVertices = 6;
// Neighbour codes of polygon edges: 0 a wall, 1 to 0x7FFF the index + 1 of a polygon of the same
// tile, kNavBorderEdge + side an edge on the tile border on that side (0, 2, 4 or 6).
constexpr uint16_t kNavBorderEdge = 0x8000;
constexpr uint32_t kNavNullLink = 0xFFFFFFFF;
// The side of a link whose target lies in the same tile; also the edge of a landing polygon's
// link back to a baked connection.
constexpr uint8_t kNavSameTile = 255;
constexpr uint8_t kNavPolygonGround = 0;
constexpr uint8_t kNavPolygonOffMeshConnection = 1;
// Header flags bit 0: the detail triangles form a height mesh that only the height hook reads.
constexpr uint8_t kNavTileHeightMesh = 1;
// AttachTile flags bit 0: the mesh owns the data and frees it when the tile is detached.
constexpr int kNavTileFreeData = 1;

struct NavTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y; // along z
    int32_t layer;
    uint32_t carried; // not read; kept unchanged when a tile is rebuilt
    int32_t polygonCount;
    int32_t vertexCount;
    int32_t linkCapacity;
    int32_t detailMeshCount;
    int32_t detailVertexCount;
    int32_t detailTriangleCount;
    int32_t boundsNodeCount;
    int32_t offMeshConnectionCount;
    int32_t offMeshBase;
    uint8_t flags;
    uint8_t unread[3];
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float boundsMin[3];
    float boundsMax[3];
    // Bounds-node units per world unit.
    float boundsQuantization;
};

struct NavPolygon
{
    uint32_t firstLink; // rebuilt on attach
    uint16_t vertices[kNavMaxPolygonVertices];
    uint16_t neighbours[kNavMaxPolygonVertices];
    uint32_t flags; // tested against a filter's mask; 0 closes the polygon
    uint8_t vertexCount;
    uint8_t areaAndType; // low 6 bits area, top 2 bits type

    uint8_t GetArea() const { return areaAndType & 0x3F; }
    uint8_t GetType() const { return areaAndType >> 6; }
    uint8_t unread[2];
};

struct NavLink
{
    NavPolyRef target;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t portalMin; // in 1/255 of the edge from its first vertex
    uint8_t portalMax;
};

struct NavDetailSubMesh
{
    uint32_t vertexBase;
    uint32_t triangleBase;
    uint16_t vertexCount;
    uint16_t triangleCount;
};

struct NavBoundsNode
{
    uint16_t min[3];
    uint16_t max[3];
    // A leaf's polygon index (>= 0), or minus the node count of an inner node's subtree.
    int32_t index;
};

struct NavOffMeshConnection
{
    float positions[6]; // start, then end
    float radius;
    float costOverride; // -1 = none
    uint16_t polygon;
    uint8_t flags; // bit 0: bidirectional
    uint8_t side;  // direction of the tile that holds the end, 255 within this tile
    uint32_t userValue;
};

struct NavTileMeshParams
{
    float origin[3];
    float tileWidth;
    float tileDepth;
    int32_t maxTiles;
    int32_t maxPolygons;
};

struct NavTileSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    NavTileMeshParams params;
};

static_assert(sizeof(NavTileHeader) == 104);
static_assert(sizeof(NavPolygon) == 36);
static_assert(sizeof(NavLink) == 12);
static_assert(sizeof(NavDetailSubMesh) == 12);
static_assert(sizeof(NavBoundsNode) == 16);
static_assert(sizeof(NavOffMeshConnection) == 40);
static_assert(sizeof(NavTileMeshParams) == 28);
static_assert(sizeof(NavTileSetHeader) == 40);
// A tile-set entry: the reference the tile was saved under and its data size, then the data.
constexpr size_t kNavTileSetEntryHeaderSize = 8;
