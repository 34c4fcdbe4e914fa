/*
 * Answers geometric questions about a tile mesh (nearest points, heights, nearest polygon) and
 * runs an A* search over its polygons that can be spread over several calls. A search goes through
 * BeginPathSearch, then StepPathSearch until the status is no longer in progress, then one of the
 * two End methods, with m_Search, the node pool and the open list carrying its state between
 * calls. Each step pops the cheapest node and hands its links to ExpandNeighbour, which takes
 * positions from the portals and prices from the area costs. StraightenPath then turns a list of
 * polygons into corner points and needs no search state.
 */
#include "Runtime/Navigation/NavPathQuery.h"

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavVector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

// Contents: creation; points and heights; nearest polygon; entering, costs and portals; the path
// search; the straight path.

namespace
{
// Keeps the estimate slightly below the straight distance to the end point: 100 units away counts
// as 99.9.
constexpr float kHeuristicScale = 0.999f;
// Search nodes are kept off the outer twentieth at each end of a portal: on an edge 10 units long
// a node lies between 0.5 and 9.5.
constexpr float kPortalClampLow = 0.05f;
constexpr float kPortalClampHigh = 0.95f;
// Squared length, so 0.01 units. A portal this short or shorter is treated as a point, which also
// keeps ExpandNeighbour from dividing by a length near zero.
constexpr float kShortPortalSq = 0.0001f;
// Corner points closer than 1/16384 are one point.
constexpr float kPointEqualSq = (1.0f / 16384.0f) * (1.0f / 16384.0f);
// Squared distance, so 0.001 units on the x-z plane.
constexpr float kStartPortalSkipSq = 1e-6f;
// The largest finite float: the starting value for a minimum, and the price of something that
// cannot be entered.
constexpr float kFarthest = 3.4028235e38f;
constexpr int kSmallPoolNodes = 64;
constexpr int kSmallPoolBuckets = 32;
constexpr int kTilesPerCell = 32;

float DistanceSq(const float* a, const float* b)
{
    float d[3];
    NavSub3(d, a, b);
    return NavDot3(d, d);
}

float Distance(const float* a, const float* b)
{
    return std::sqrt(DistanceSq(a, b));
}

bool PointsEqual(const float* a, const float* b)
{
    return DistanceSq(a, b) < kPointEqualSq;
}

// Twice the signed area of the triangle on the x-z plane, with height ignored; zero when the
// points line up. With a at the origin, b at z = 1 and c at x = 1 it gives 1 * 1 - 0 * 0 = 1, and
// swapping b and c gives -1. StraightenPath depends on this sign to tell left from right.
float TriArea(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// The parameter is not clamped here, so a t outside 0 to 1 lands beyond the segment.
void Lerp3(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

// Points into the tile's own vertex array, three floats to a vertex, so the result lives no longer
// than the tile's data. The index i must be below the polygon's vertex count.
const float* VertexOf(const NavTile* tile, const NavPolygon* polygon, int i)
{
    return &tile->vertices[polygon->vertices[i] * 3];
}

// Gives 1 for 0 and 1, and 256 for 250. The value must not be negative, since the comparison is
// unsigned.
uint32_t PowerOfTwoAtLeast(int value)
{
    uint32_t power = 1;
    while (power < static_cast<uint32_t>(value))
        power <<= 1;
    return power;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

NavPathQuery* NavPathQuery::Create(const NavTileMesh* mesh, int nodeCount)
{
    // The query lives in a NavAlloc block, so it must be given back through Destroy and not with
    // delete. Null means that memory ran out or that Initialize refused its arguments.
    void* memory = NavAlloc(sizeof(NavPathQuery));
    if (memory == nullptr)
        return nullptr;
    memset(memory, 0, sizeof(NavPathQuery));
    NavPathQuery* query = new (memory) NavPathQuery();
    // Initialize can fail before any pool is built, so Destroy has to cope with pools and an open
    // list that were never constructed.
    if (NavStatusFailed(query->Initialize(mesh, nodeCount)))
    {
        Destroy(query);
        return nullptr;
    }
    return query;
}

void NavPathQuery::Destroy(NavPathQuery* query)
{
    if (query == nullptr)
        return;
    // The pools give up their memory while the object is still alive; the destructor and the
    // freeing of the block come after.
    query->m_SmallPool.Release();
    query->m_MainPool.Release();
    query->m_OpenList.Release();
    query->~NavPathQuery();
    NavFree(query);
}

NavStatus NavPathQuery::Initialize(const NavTileMesh* mesh, int nodeCount)
{
    // Checked before anything is built, so refused arguments leave the pools untouched.
    if (mesh == nullptr || nodeCount < 0 || nodeCount > NavNodePool::kMaxCapacity)
        return kNavFailure | kNavInvalidParameter;
    m_Mesh = mesh;
    ClearSearch();
    if (!m_SmallPool.Construct(kSmallPoolNodes, kSmallPoolBuckets))
        return kNavFailure | kNavOutOfMemory;
    // Zero nodes is a valid request: the query then answers geometric questions, and
    // BeginPathSearch refuses to start because the main pool has no capacity.
    if (nodeCount == 0)
        return kNavSuccess;
    // The hash gets about one bucket for four nodes, rounded up to a power of two: 1000 nodes give
    // 250, hence 256 buckets, and 3 nodes give 0, hence 1. The open list is as large as the pool
    // because a node is in it at most once.
    if (!m_MainPool.Construct(nodeCount, static_cast<int>(PowerOfTwoAtLeast(nodeCount / 4))) ||
        !m_OpenList.Construct(nodeCount))
        return kNavFailure | kNavOutOfMemory;
    return kNavSuccess;
}

void NavPathQuery::ClearSearch()
{
    // Resets the search record alone. Nodes stay in the main pool until the next search that gets
    // past the checks in BeginPathSearch clears them.
    m_Search = SearchState{};
}

// ---------------------------------------------------------------------------------------------
// Points and heights

NavStatus NavDetailHeight(const NavTile* tile, const NavPolygon* polygon, const float* position, float* outHeight)
{
    // A tile with a height mesh gets a plain failure without the invalid-parameter bit.
    // NearestPointOnPolygonInTile then tries the polygon's fan instead.
    if ((tile->header->flags & kNavTileHeightMesh) != 0)
        return kNavFailure;
    // The detail mesh has the same index as the polygon, which is found by pointer distance, so
    // the polygon must be an element of this tile's array. Polygons past the last detail mesh are
    // refused.
    const uint32_t index = static_cast<uint32_t>(polygon - tile->polygons);
    if (index >= static_cast<uint32_t>(tile->header->detailMeshCount))
        return kNavFailure | kNavInvalidParameter;
    const NavDetailSubMesh& mesh = tile->detailMeshes[index];
    for (uint32_t j = 0; j < mesh.triangleCount; ++j)
    {
        // Triangles take four values each, of which the first three are corners; the fourth is not
        // read here.
        const uint16_t* triangle = &tile->detailTriangles[(mesh.triangleBase + j) * 4];
        const float* v[3];
        // Corner numbers below the polygon's vertex count mean its own vertices, and higher ones
        // continue into the detail vertices. With 5 polygon vertices, corner 7 is detail vertex
        // vertexBase + 2.
        for (int k = 0; k < 3; ++k)
            v[k] = triangle[k] < polygon->vertexCount
                       ? VertexOf(tile, polygon, triangle[k])
                       : &tile->detailVertices[(mesh.vertexBase + (triangle[k] - polygon->vertexCount)) * 3];
        float height = 0.0f;
        // The first triangle that yields a height wins. A null outHeight is allowed and turns the
        // call into a test of whether there is a height at the position.
        if (NavTriangleHeightAt(position, v[0], v[1], v[2], height))
        {
            if (outHeight != nullptr)
                *outHeight = height;
            return kNavSuccess;
        }
    }
    return kNavFailure | kNavInvalidParameter;
}

NavStatus NavPolygonFanHeight(const NavTile* tile, const NavPolygon* polygon, const float* position, float* outHeight)
{
    // Unlike NavDetailHeight, this one insists on somewhere to put the height.
    if (outHeight == nullptr)
        return kNavFailure | kNavInvalidParameter;
    const float* v0 = VertexOf(tile, polygon, 0);
    // Triangles fan out from vertex 0: five vertices give (0,1,2), (0,2,3) and (0,3,4). With fewer
    // than three vertices there is no triangle and the call fails.
    for (int i = 2; i < polygon->vertexCount; ++i)
    {
        float height = 0.0f;
        if (NavTriangleHeightAt(position, v0, VertexOf(tile, polygon, i - 1), VertexOf(tile, polygon, i), height))
        {
            *outHeight = height;
            return kNavSuccess;
        }
    }
    return kNavFailure;
}

NavStatus NavPathQuery::PolygonHeightInTile(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                            float* outHeight) const
{
    if (polygon->GetType() == kNavPolygonOffMeshConnection)
    {
        // A connection has no surface, so the height is blended between its ends by the ratio of
        // the distances to them. At 1 unit from the first end and 3 from the second, t is 0.25,
        // and end heights of 2 and 6 give 3.
        const float* v0 = VertexOf(tile, polygon, 0);
        const float* v1 = VertexOf(tile, polygon, 1);
        const float d0 = Distance(position, v0);
        const float d1 = Distance(position, v1);
        // Both ends at the position: its start's height.
        const float t = d0 + d1 > 0.0f ? d0 / (d0 + d1) : 0.0f;
        if (outHeight != nullptr)
            *outHeight = v0[1] + (v1[1] - v0[1]) * t;
        return kNavSuccess;
    }
    // When a height query is set it replaces the detail mesh for ground polygons; connections have
    // been answered above and never reach it.
    if (m_HeightQuery != nullptr)
        return m_HeightQuery->GetHeight(tile, polygon, position, outHeight);
    return NavDetailHeight(tile, polygon, position, outHeight);
}

NavStatus NavPathQuery::PolygonHeight(NavPolyRef ref, const float* position, float* outHeight) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return kNavFailure | kNavInvalidParameter;
    return PolygonHeightInTile(tile, polygon, position, outHeight);
}

void NavPathQuery::ClosestPointOnBorder(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                        float* outPoint) const
{
    // The vertices are gathered into one packed array for the edge test. The polygon's vertex
    // count must not exceed kNavMaxPolygonVertices, the size of the local arrays.
    const int count = polygon->vertexCount;
    float vertices[kNavMaxPolygonVertices * 3];
    for (int i = 0; i < count; ++i)
        NavCopy3(&vertices[i * 3], VertexOf(tile, polygon, i));
    float distances[kNavMaxPolygonVertices];
    float parameters[kNavMaxPolygonVertices];
    // A true answer is taken to mean that the position is inside the outline: it is returned as it
    // is, its height included. A polygon without vertices does the same, which keeps the modulo
    // below from dividing by zero.
    if (count == 0 || NavPolygonEdgeDistances2D(position, vertices, count, distances, parameters))
    {
        NavCopy3(outPoint, position);
        return;
    }
    // Edge i runs from vertex i to the next one and the last edge wraps round to vertex 0, so with
    // 4 vertices edge 3 joins 3 and 0. On equal distances the lower edge number stays.
    int nearest = 0;
    for (int i = 1; i < count; ++i)
        if (distances[i] < distances[nearest])
            nearest = i;
    Lerp3(outPoint, &vertices[nearest * 3], &vertices[((nearest + 1) % count) * 3], parameters[nearest]);
}

void NavPathQuery::NearestPointOnPolygonInTile(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                               float* outPoint) const
{
    // First x and z are settled on or inside the outline, then the height is looked up at that
    // settled point. Asking for the height at the original position could fail, as it may be
    // outside the polygon.
    ClosestPointOnBorder(tile, polygon, position, outPoint);
    float height = 0.0f;
    // When neither lookup gives a height, the point keeps the one it has: the caller's own for a
    // position inside, or the height along the edge for one outside.
    if (PolygonHeightInTile(tile, polygon, outPoint, &height) == kNavSuccess)
        outPoint[1] = height;
    else if ((tile->header->flags & kNavTileHeightMesh) != 0 &&
             NavPolygonFanHeight(tile, polygon, outPoint, &height) == kNavSuccess)
        outPoint[1] = height;
}

void NavPathQuery::NearestPointOnResolvedPolygon(const NavTile* tile, const NavPolygon* polygon,
                                                 const float* position, float* outPoint) const
{
    if (polygon->GetType() == kNavPolygonOffMeshConnection)
    {
        const float* v0 = VertexOf(tile, polygon, 0);
        const float* v1 = VertexOf(tile, polygon, 1);
        // The nearer end is the answer, never a point between the two; at equal distances it is
        // the second end.
        NavCopy3(outPoint, DistanceSq(position, v0) < DistanceSq(position, v1) ? v0 : v1);
        return;
    }
    NearestPointOnPolygonInTile(tile, polygon, position, outPoint);
}

NavStatus NavPathQuery::NearestPointOnPolygon(NavPolyRef ref, const float* position, float* outPoint) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    // On failure outPoint is left as it was, so the status has to be checked before the point is
    // used.
    if (NavStatusFailed(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return kNavFailure | kNavInvalidParameter;
    NearestPointOnResolvedPolygon(tile, polygon, position, outPoint);
    return kNavSuccess;
}

NavStatus NavPathQuery::NearestPointOnPolygonBorder(NavPolyRef ref, const float* position, float* outPoint) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return kNavFailure | kNavInvalidParameter;
    // No height is looked up here: the result has the edge's height, or the position's own when it
    // is inside the outline.
    ClosestPointOnBorder(tile, polygon, position, outPoint);
    return kNavSuccess;
}

// ---------------------------------------------------------------------------------------------
// Nearest polygon

namespace
{
// What the lambdas of NearestPolygon share while tiles are searched. The box shrinks as better
// polygons turn up, and a bestRef of 0 means that none has been found yet.
struct NavNearestPolygonSearch
{
    float centre[3];
    float bestPoint[3];
    float boxMin[3];
    float boxMax[3];
    float bestDistanceSq;
    NavPolyRef bestRef;
    const NavQueryFilter* filter;
    const NavPathQuery* query;
};

// The smallest and largest cells of the attached tiles: a box's cell range is searched only
// within them, so that a huge box costs no more than the tiles there are.
bool AttachedCellBounds(const NavTileMesh& mesh, int& minX, int& minY, int& maxX, int& maxY)
{
    // The first attached tile sets all four bounds and later ones widen them. Without any attached
    // tile the arguments stay untouched and the answer is false.
    bool any = false;
    for (int slot = 0; slot < mesh.GetSlotCount(); ++slot)
    {
        const NavTile* tile = mesh.TileAtIndex(slot);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const int x = tile->header->x, y = tile->header->y;
        minX = any ? (x < minX ? x : minX) : x;
        maxX = any ? (x > maxX ? x : maxX) : x;
        minY = any ? (y < minY ? y : minY) : y;
        maxY = any ? (y > maxY ? y : maxY) : y;
        any = true;
    }
    return any;
}

// The coordinates are 64-bit so that range arithmetic at the call site, such as x1 - x0 + 1,
// cannot overflow for cells at the far ends of int.
struct NavCell
{
    int64_t y, x;
};

// The cells within [x0, x1] x [y0, y1] that hold an attached tile, but (skipX, skipY), each once
// and in the order a walk over the range meets them (rows of z, then x), into a block the caller
// frees with NavFree; the count, or -1 when no block could be had.
int AttachedCellsIn(const NavTileMesh& mesh, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int skipX, int skipY,
                    NavCell*& out)
{
    // A slot adds at most one cell, so one entry for each slot is enough. A mesh without slots
    // still asks for one entry, so a null result means lack of memory.
    out = static_cast<NavCell*>(NavAlloc(sizeof(NavCell) * static_cast<size_t>(mesh.GetSlotCount() > 0 ? mesh.GetSlotCount() : 1)));
    if (out == nullptr)
        return -1;
    int count = 0;
    for (int slot = 0; slot < mesh.GetSlotCount(); ++slot)
    {
        const NavTile* tile = mesh.TileAtIndex(slot);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const int64_t x = tile->header->x, y = tile->header->y;
        if (x < x0 || x > x1 || y < y0 || y > y1 || (x == skipX && y == skipY))
            continue;
        out[count++] = NavCell{y, x};
    }
    const auto before = [](const NavCell& a, const NavCell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    // Several tiles may share a cell. Sorting puts equal cells side by side, which std::unique
    // needs in order to drop the repeats; without this a cell's tiles would be searched more than
    // once.
    std::sort(out, out + count, before);
    const auto same = [](const NavCell& a, const NavCell& b) { return a.y == b.y && a.x == b.x; };
    return static_cast<int>(std::unique(out, out + count, same) - out);
}
} // namespace

void NavPathQuery::NearestPolygon(const float* centre, const float* extents, const NavQueryFilter& filter,
                                  NavPolyRef* outRef, float* outPoint) const
{
    // The centre's own cell is searched first, because a hit there shrinks the box and may save
    // the visit to other cells. Extents are half sizes: a centre at 5 with an extent of 2 gives a
    // box from 3 to 7.
    NavNearestPolygonSearch search;
    NavCopy3(search.centre, centre);
    for (int k = 0; k < 3; ++k)
    {
        search.boxMin[k] = centre[k] - extents[k];
        search.boxMax[k] = centre[k] + extents[k];
        search.bestPoint[k] = 0.0f;
    }
    search.bestDistanceSq = kFarthest;
    search.bestRef = 0;
    search.filter = &filter;
    search.query = this;

    // Measures one polygon that the filter admits. The comparison is strict, so among equally near
    // polygons the first one visited is kept, and the order of the walk decides ties.
    const auto consider = [&](const NavTile* tile, uint32_t index) {
        const NavPolygon* polygon = &tile->polygons[index];
        if ((polygon->flags & filter.includeMask) == 0)
            return;
        float closest[3];
        NearestPointOnPolygonInTile(tile, polygon, search.centre, closest);
        const float d = DistanceSq(closest, search.centre);
        if (d < search.bestDistanceSq)
        {
            search.bestDistanceSq = d;
            // The polygon's index fills the low bits of the tile's reference, so the two can
            // simply be joined with an or.
            search.bestRef = m_Mesh->TileRefOf(tile) | index;
            NavCopy3(search.bestPoint, closest);
        }
    };
    const auto searchTile = [&](const NavTile* tile) {
        const NavTileHeader& header = *tile->header;
        if (tile->boundsNodes != nullptr)
        {
            // Every overlapping leaf, with no limit on their number.
            uint16_t bmin[3], bmax[3];
            NavTileMesh::QuantizeQueryBox(header, search.boxMin, search.boxMax, bmin, bmax);
            int32_t i = 0;
            while (i < header.boundsNodeCount)
            {
                const NavBoundsNode& node = tile->boundsNodes[i];
                const bool overlap = NavTileMesh::BoundsNodeOverlaps(node, bmin, bmax);
                const bool leaf = node.index >= 0;
                if (leaf && overlap)
                    consider(tile, static_cast<uint32_t>(node.index));
                // The tree is stored flat in depth-first order. An inner node holds a negative
                // index, the number of entries to skip when its box misses: node 4 with index -6
                // jumps to 10. A leaf, or an inner node that overlaps, moves on by one.
                i += (overlap || leaf) ? 1 : -node.index;
            }
        }
        else
        {
            // Without a tree the ground polygons are measured one after another, and off-mesh
            // connections are left out.
            for (int32_t i = 0; i < header.polygonCount; ++i)
                if (tile->polygons[i].GetType() == kNavPolygonGround)
                    consider(tile, static_cast<uint32_t>(i));
        }
        // A better polygon must have a point closer than the best so far, so the box is cut to
        // that radius. With a centre at 0, an extent of 10 and a best distance of 2, it becomes -2
        // to 2. It never grows, because each side is clamped against its present value.
        if (search.bestRef != 0)
        {
            const float r = std::sqrt(search.bestDistanceSq);
            for (int k = 0; k < 3; ++k)
            {
                search.boxMin[k] = std::fmax(search.boxMin[k], search.centre[k] - r);
                search.boxMax[k] = std::fmin(search.boxMax[k], search.centre[k] + r);
            }
        }
    };

    int cx = 0, cy = 0;
    m_Mesh->TileCoordsOf(search.centre, cx, cy);
    NavTile* tiles[kTilesPerCell];
    int count = m_Mesh->TilesAt(cx, cy, tiles, kTilesPerCell);
    for (int i = 0; i < count; ++i)
        searchTile(tiles[i]);

    // The cell range is taken from the box as the centre's cell has left it, so these lines must
    // stay after that search.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    m_Mesh->TileCoordsOf(search.boxMin, minX, minY);
    m_Mesh->TileCoordsOf(search.boxMax, maxX, maxY);
    // The centre's cell has been searched already, so a box that lies within it needs no scan of
    // the attached tiles.
    const bool oneCell = minX == cx && maxX == cx && minY == cy && maxY == cy;
    int tilesMinX = 0, tilesMinY = 0, tilesMaxX = 0, tilesMaxY = 0;
    if (!oneCell && maxY >= minY && AttachedCellBounds(*m_Mesh, tilesMinX, tilesMinY, tilesMaxX, tilesMaxY))
    {
        // Cells outside the attached tiles' range hold nothing; the walk keeps its order.
        const int64_t y0 = minY > tilesMinY ? minY : tilesMinY, y1 = maxY < tilesMaxY ? maxY : tilesMaxY;
        const int64_t x0 = minX > tilesMinX ? minX : tilesMinX, x1 = maxX < tilesMaxX ? maxX : tilesMaxX;
        const int64_t width = x1 - x0 + 1, height = y1 - y0 + 1;
        const int64_t attached = m_Mesh->GetAttachedTileCount();
        // Width and height are compared on their own first, so the product is formed only when
        // both are at most the tile count and cannot overflow 64 bits. Two tiles in one row at x =
        // 0 and x = 1000 give a width of 1001 against 2 tiles, so the list is used.
        if (width > attached || height > attached || width * height > attached)
        {
            // Tiles placed far apart leave a range of far more cells than tiles: only the cells
            // that hold one are visited, in the same order. Without memory for their list, the
            // search keeps what the centre's cell gave.
            NavCell* cells = nullptr;
            const int cellCount = AttachedCellsIn(*m_Mesh, x0, y0, x1, y1, cx, cy, cells);
            for (int c = 0; c < cellCount; ++c)
            {
                // The casts lose nothing, since the cells were read from the int coordinates of
                // tile headers.
                count = m_Mesh->TilesAt(static_cast<int>(cells[c].x), static_cast<int>(cells[c].y), tiles, kTilesPerCell);
                for (int i = 0; i < count; ++i)
                    searchTile(tiles[i]);
            }
            NavFree(cells);
        }
        else
        {
            for (int64_t y = y0; y <= y1; ++y)
            {
                for (int64_t x = x0; x <= x1; ++x)
                {
                    // This cell was searched before the range was worked out.
                    if (x == cx && y == cy)
                        continue;
                    count = m_Mesh->TilesAt(static_cast<int>(x), static_cast<int>(y), tiles, kTilesPerCell);
                    for (int i = 0; i < count; ++i)
                        searchTile(tiles[i]);
                }
            }
        }
    }
    // When nothing was found the reference is 0 and the point is the origin, so callers must look
    // at the reference. Either output may be null.
    if (outRef != nullptr)
        *outRef = search.bestRef;
    if (outPoint != nullptr)
        NavCopy3(outPoint, search.bestPoint);
}

// ---------------------------------------------------------------------------------------------
// Entering, costs and portals

bool NavPathQuery::CanEnter(NavPolyRef ref, const NavQueryFilter& filter) const
{
    // A reference names a polygon or a run-time connection, never both: the polygon first.
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusSucceeded(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return (polygon->flags & filter.includeMask) != 0;
    // A run-time connection is filtered by its area number used as a bit: area 3 needs bit value 8
    // in the mask. The test against 32 comes first because a shift by 32 or more is undefined. A
    // connection without links cannot be entered.
    if (const NavRuntimeOffMeshConnection* connection = m_Mesh->RuntimeConnectionOf(ref))
        return connection->area < 32 && (filter.includeMask & (1u << connection->area)) != 0 &&
               connection->firstLink != -1;
    return false;
}

float NavPathQuery::AreaCostOfPolygon(NavPolyRef ref, const NavTile* tile, const NavPolygon* polygon,
                                      const NavQueryFilter& filter) const
{
    if (polygon->GetType() == kNavPolygonOffMeshConnection)
    {
        // Connection polygons are numbered from offMeshBase on, so with a base of 40 polygon 42 is
        // connection 2. The subtraction is done in 64 bits so that a number below the base turns
        // negative and is rejected. An override of exactly -1 means that the area's cost applies.
        const int64_t i = int64_t{m_Mesh->PolygonOfRef(ref)} - tile->header->offMeshBase;
        if (i >= 0 && i < tile->header->offMeshConnectionCount && tile->offMeshConnections[i].costOverride != -1.0f)
            return tile->offMeshConnections[i].costOverride;
    }
    return filter.areaCost[polygon->GetArea()];
}

float NavPathQuery::AreaCost(NavPolyRef ref, const NavQueryFilter& filter) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusSucceeded(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return AreaCostOfPolygon(ref, tile, polygon, filter);
    if (const NavRuntimeOffMeshConnection* connection = m_Mesh->RuntimeConnectionOf(ref))
    {
        // The same rule as for built-in connections: the connection's own cost goes before that of
        // its area.
        if (connection->costOverride != -1.0f)
            return connection->costOverride;
        // The limit protects the cost table from an area number outside it; such an area is priced
        // at the largest float.
        return connection->area < 32 ? filter.areaCost[connection->area] : kFarthest;
    }
    return kFarthest;
}

NavStatus NavPathQuery::PortalThroughLink(NavPolyRef from, const NavTile* fromTile, const NavPolygon* fromPolygon,
                                          const NavLink& link, const NavTile* toTile, const NavPolygon* toPolygon,
                                          float* outLeft, float* outRight) const
{
    if (fromPolygon->GetType() == kNavPolygonOffMeshConnection)
    {
        // Leaving a connection, the link's edge number says which end vertex is used, and the
        // portal shrinks to that one point.
        NavCopy3(outLeft, VertexOf(fromTile, fromPolygon, link.edge));
        NavCopy3(outRight, outLeft);
        return kNavSuccess;
    }
    if (toPolygon->GetType() == kNavPolygonOffMeshConnection)
    {
        // Entering a connection, the link at hand belongs to the polygon being left and does not
        // say which end is met. The connection's own link back does, so it is looked up, and
        // without one there is no portal.
        const NavLink* back = nullptr;
        for (uint32_t i = toPolygon->firstLink; i != kNavNullLink && back == nullptr; i = toTile->links[i].next)
            if (toTile->links[i].target == from)
                back = &toTile->links[i];
        if (back == nullptr)
            return kNavFailure | kNavInvalidParameter;
        NavCopy3(outLeft, VertexOf(toTile, toPolygon, back->edge));
        NavCopy3(outRight, outLeft);
        return kNavSuccess;
    }
    // Between two ground polygons the portal is the shared edge, with left at the edge's first
    // vertex and right at the next, wrapping after the last.
    const float* a = VertexOf(fromTile, fromPolygon, link.edge);
    const float* b = VertexOf(fromTile, fromPolygon, (link.edge + 1) % fromPolygon->vertexCount);
    NavCopy3(outLeft, a);
    NavCopy3(outRight, b);
    if (link.side != kNavSameTile && !(link.portalMin == 0 && link.portalMax == 255))
    {
        // A neighbour in another tile may touch just a part of the edge, stored as bytes from 0 to
        // 255. On an edge 255 units long, 64 and 191 give a portal from 64 to 191. Both calls read
        // the tile's vertices, so writing outLeft first does not disturb outRight.
        Lerp3(outLeft, a, b, std::fmax(link.portalMin / 255.0f, 0.0f));
        Lerp3(outRight, a, b, std::fmin(link.portalMax / 255.0f, 1.0f));
    }
    return kNavSuccess;
}

NavStatus NavPathQuery::PortalBetween(NavPolyRef from, NavPolyRef to, float* outLeft, float* outRight,
                                      uint8_t* outFromType, uint8_t* outToType) const
{
    const NavTile* fromTile = nullptr;
    const NavPolygon* fromPolygon = nullptr;
    const NavTile* toTile = nullptr;
    const NavPolygon* toPolygon = nullptr;
    // A reference that does not resolve to a polygon keeps this type, so StraightenPath marks
    // run-time connections just as it does built-in ones.
    uint8_t fromType = kNavPolygonOffMeshConnection;
    uint8_t toType = kNavPolygonOffMeshConnection;
    // For a reference that is not a polygon the tile alone is fetched, since the run-time links
    // are walked by tile; without a live tile the call fails.
    if (NavStatusSucceeded(m_Mesh->ResolveRef(from, &fromTile, &fromPolygon)))
        fromType = fromPolygon->GetType();
    else if ((fromTile = m_Mesh->TileOfRef(from)) == nullptr || fromTile->header == nullptr)
        return kNavFailure | kNavInvalidParameter;
    if (NavStatusSucceeded(m_Mesh->ResolveRef(to, &toTile, &toPolygon)))
        toType = toPolygon->GetType();
    else if ((toTile = m_Mesh->TileOfRef(to)) == nullptr || toTile->header == nullptr)
        return kNavFailure | kNavInvalidParameter;
    if (outFromType != nullptr)
        *outFromType = fromType;
    if (outToType != nullptr)
        *outToType = toType;

    // Null polygon pointers mark a run-time connection, so this branch handles two real polygons.
    // The first link that leads to the target is used, a rule that ExpandNeighbour relies on.
    if (fromPolygon != nullptr && toPolygon != nullptr)
    {
        const NavLink* link = nullptr;
        for (uint32_t i = fromPolygon->firstLink; i != kNavNullLink && link == nullptr; i = fromTile->links[i].next)
            if (fromTile->links[i].target == to)
                link = &fromTile->links[i];
        if (link == nullptr)
            return kNavFailure | kNavInvalidParameter;
        return PortalThroughLink(from, fromTile, fromPolygon, *link, toTile, toPolygon, outLeft, outRight);
    }

    // A run-time connection is on one side: its stored end is the portal.
    const NavLink* link = nullptr;
    for (const NavLink* l = m_Mesh->FirstRuntimeLink(fromTile, from); l != nullptr && link == nullptr;
         l = m_Mesh->NextRuntimeLink(fromTile, l))
        if (l->target == to)
            link = l;
    // The edge number selects one of the two stored ends, so anything above 1 is refused. Edge 1
    // reads floats 3 to 5 of the positions.
    if (link == nullptr || link->edge > 1)
        return kNavFailure;
    const NavRuntimeOffMeshConnection* connection = fromPolygon == nullptr ? m_Mesh->RuntimeConnectionOf(from)
                                                                           : m_Mesh->RuntimeConnectionOf(to);
    if (connection == nullptr)
        return kNavFailure;
    NavCopy3(outLeft, &connection->positions[link->edge * 3]);
    NavCopy3(outRight, outLeft);
    return kNavSuccess;
}

// ---------------------------------------------------------------------------------------------
// The path search

NavStatus NavPathQuery::BeginPathSearch(NavPolyRef startRef, NavPolyRef endRef, const float* startPosition,
                                        const float* endPosition, const NavQueryFilter& filter)
{
    ClearSearch();
    // Failure is recorded before the checks, so after a refused start both StepPathSearch and
    // EndPathSearch answer failure too.
    m_Search.status = kNavFailure;
    m_Search.startRef = startRef;
    m_Search.endRef = endRef;
    NavCopy3(m_Search.startPosition, startPosition);
    NavCopy3(m_Search.endPosition, endPosition);
    m_Search.filter = filter;
    if (m_MainPool.GetCapacity() == 0)
        return kNavFailure | kNavInvalidParameter;
    if (startRef == 0 || endRef == 0 || !m_Mesh->IsValidRef(startRef) || !m_Mesh->IsValidRef(endRef))
        return kNavFailure | kNavInvalidParameter;
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    m_Mesh->ResolveRef(startRef, &tile, &polygon);
    // Just the start is held against the filter here. An excluded end polygon is turned away in
    // ExpandNeighbour, so such a search runs its course and ends as a partial path.
    if ((polygon->flags & filter.includeMask) == 0)
        return kNavFailure;
    // No nodes are needed when both points are on one polygon; the End methods recognise the equal
    // references and write that single polygon.
    if (startRef == endRef)
    {
        m_Search.status = kNavSuccess;
        return kNavSuccess;
    }
    m_MainPool.Clear();
    m_OpenList.Clear();
    float nearest[3];
    NearestPointOnPolygon(startRef, endPosition, nearest);
    // The estimate is measured from the end point to the nearest point of the polygon, not from
    // the start position. ExpandNeighbour measures polygons the same way, so the values can be
    // compared through lastBestCost.
    const float heuristic = Distance(endPosition, nearest) * kHeuristicScale;
    NavSearchNode* start = m_MainPool.Acquire(startRef);
    NavCopy3(start->position, startPosition);
    start->cost = 0.0f;
    start->total = heuristic;
    start->SetParentIndex(0);
    // This assignment sets the whole word: the open flag on, and parent bits of 0 for a node
    // without a parent.
    start->parentAndState = NavSearchNode::kOpen;
    m_OpenList.Push(start);
    // The start counts as the best node so far, so a search that gets nowhere still has a path to
    // return.
    m_Search.lastBestNode = start;
    m_Search.lastBestCost = heuristic;
    m_Search.status = kNavInProgress;
    return kNavInProgress;
}

void NavPathQuery::ExpandNeighbour(const Expansion& best, NavPolyRef neighbour, const NavLink* polygonLink)
{
    // Going straight back to where the node was reached from cannot pay off, so the parent is
    // skipped, as are links with no target.
    if (neighbour == 0 || neighbour == best.parentRef)
        return;
    // Resolved once for the filter test, the portal, the cost and the heuristic.
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusSucceeded(m_Mesh->ResolveRef(neighbour, &tile, &polygon)))
    {
        if ((polygon->flags & m_Search.filter.includeMask) == 0)
            return;
    }
    else
    {
        // From here on a null polygon stands for a run-time connection, so whatever ResolveRef may
        // have stored is cleared.
        polygon = nullptr;
        if (!CanEnter(neighbour, m_Search.filter))
            return;
    }
    // Acquire returns the node that already stands for this reference or takes a new one. When the
    // pool is used up the neighbour is dropped and the search goes on, with the out-of-nodes bit
    // carried into the final status.
    NavSearchNode* node = m_MainPool.Acquire(neighbour);
    if (node == nullptr)
    {
        m_Search.status |= kNavOutOfNodes;
        return;
    }
    NavSearchNode* bestNode = best.node;
    // A node is placed once, on the portal it was first reached through, and keeps that position
    // even if a cheaper parent is found later. If the portal fails, the node stays neither open
    // nor closed, so a later link can still place it.
    if (!node->IsOpen() && !node->IsClosed())
    {
        // A neighbour not yet placed is reached through the first link of the chain that leads to
        // it: an earlier one would have placed it. So the link at hand is the one PortalBetween
        // would find.
        float left[3], right[3];
        const NavStatus portal =
            polygonLink != nullptr && polygon != nullptr
                ? PortalThroughLink(best.ref, best.tile, best.polygon, *polygonLink, tile, polygon, left, right)
                : PortalBetween(best.ref, neighbour, left, right, nullptr, nullptr);
        if (NavStatusFailed(portal))
            return;
        float edge[3];
        NavSub3(edge, right, left);
        const float lengthSq = NavDot3(edge, edge);
        // The parent's position is projected on the portal and held away from the corners. On a
        // portal from x = 0 to x = 10, a parent at x = 3 gives t = 0.3 and a node at 3, while one
        // at x = -4 gives t = -0.4, raised to 0.05, and a node at 0.5.
        if (lengthSq > kShortPortalSq)
        {
            float toBest[3];
            NavSub3(toBest, bestNode->position, left);
            const float t = NavDot3(toBest, edge) / lengthSq;
            const float s = t < kPortalClampLow ? kPortalClampLow : std::fmin(kPortalClampHigh, t);
            NavMad3(node->position, left, edge, s);
        }
        else
            NavCopy3(node->position, left);
    }

    // The stretch from the parent's position to this portal crosses the polygon being left, so it
    // is priced with that polygon's area cost.
    float cost = bestNode->cost + Distance(node->position, bestNode->position) * best.areaCost;
    float heuristic = 0.0f;
    // Entering the end polygon adds the last stretch to the end point and needs no estimate. With
    // 10 spent so far, 4 units to the portal at cost 1 and 3 units inside at cost 2, the total is
    // 10 + 4 + 6 = 20.
    if (neighbour == m_Search.endRef)
        cost += Distance(m_Search.endPosition, node->position) *
                (polygon != nullptr ? AreaCostOfPolygon(neighbour, tile, polygon, m_Search.filter)
                                    : AreaCost(neighbour, m_Search.filter));
    else if (polygon != nullptr)
    {
        float nearest[3];
        NearestPointOnResolvedPolygon(tile, polygon, m_Search.endPosition, nearest);
        heuristic = Distance(m_Search.endPosition, nearest) * kHeuristicScale;
    }
    else if (const NavRuntimeOffMeshConnection* connection = m_Mesh->RuntimeConnectionOf(neighbour))
        heuristic = std::fmin(Distance(m_Search.endPosition, connection->snappedStart),
                              Distance(m_Search.endPosition, connection->snappedEnd));
    // Remembers the node whose estimate is nearest to the end, which becomes the end of a partial
    // path. On equal estimates the earlier node is kept.
    if (heuristic < m_Search.lastBestCost)
    {
        m_Search.lastBestCost = heuristic;
        m_Search.lastBestNode = node;
    }
    const float total = cost + heuristic;
    // A node already reached is changed only by a strictly cheaper route. A closed one that passes
    // this test is opened again below.
    if ((node->IsOpen() || node->IsClosed()) && total >= node->total)
        return;
    const bool wasOpen = node->IsOpen();
    // Parent index and state flags share one word. Writing it anew sets the parent, drops the
    // closed flag and keeps the open one.
    node->parentAndState = (m_MainPool.GetNodeIndex(bestNode) & NavSearchNode::kParentMask) |
                           (wasOpen ? NavSearchNode::kOpen : 0u);
    node->reference = neighbour;
    node->cost = cost;
    node->total = total;
    // A node still in the open list has just become cheaper, so its place is corrected; pushing it
    // would list it twice.
    if (wasOpen)
        m_OpenList.Modify(node);
    else
    {
        node->parentAndState |= NavSearchNode::kOpen;
        m_OpenList.Push(node);
    }
}

NavStatus NavPathQuery::StepPathSearch(int maxIterations, int* outIterations)
{
    // A search that is finished, failed or not begun answers its status at once. Here and in the
    // reference check below, outIterations is not written.
    if (!NavStatusInProgress(m_Search.status))
        return m_Search.status;
    // The mesh may change between two calls, so both ends are checked again before any work is
    // done.
    if (!m_Mesh->IsValidRef(m_Search.startRef) || !m_Mesh->IsValidRef(m_Search.endRef))
    {
        m_Search.status = kNavFailure;
        return kNavFailure;
    }
    int iterations = 0;
    const auto finish = [&](NavStatus status) {
        m_Search.status = status;
        if (outIterations != nullptr)
            *outIterations = iterations;
        return status;
    };
    while (iterations < maxIterations && !m_OpenList.IsEmpty())
    {
        NavSearchNode* best = m_OpenList.Pop();
        // A popped node moves from open to closed; ExpandNeighbour reads these flags to tell it
        // from a new one.
        best->parentAndState = (best->parentAndState & ~NavSearchNode::kOpen) | NavSearchNode::kClosed;
        ++iterations;
        const NavPolyRef bestRef = best->reference;
        // The search stops when the end is popped, not when it is first reached, so a cheaper way
        // in can still replace its parent until then. Detail bits such as out of nodes are kept in
        // the result.
        if (bestRef == m_Search.endRef)
        {
            m_Search.lastBestNode = best;
            return finish(kNavSuccess | (m_Search.status & kNavStatusDetailMask));
        }
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        if (NavStatusFailed(m_Mesh->ResolveRef(bestRef, &tile, &polygon)))
        {
            // A node that is no polygon is a run-time connection, and its links are still found
            // through its tile. Without that tile the search cannot continue.
            polygon = nullptr;
            tile = m_Mesh->TileOfRef(bestRef);
            if (tile == nullptr || tile->header == nullptr)
                return finish(kNavFailure);
        }
        const NavSearchNode* parent = m_MainPool.GetNodeAtIndex(best->GetParentIndex());
        const NavPolyRef parentRef = parent != nullptr ? parent->reference : 0;
        // A parent is gone when its tile is, or when it is neither a polygon nor a run-time
        // connection; a polygon that resolves has its tile, so that is asked first.
        if (parentRef != 0 && !m_Mesh->IsValidRef(parentRef) &&
            (m_Mesh->TileOfRef(parentRef) == nullptr || m_Mesh->RuntimeConnectionOf(parentRef) == nullptr))
            return finish(kNavFailure);
        const Expansion expansion{bestRef, best, tile, polygon, parentRef,
                                  polygon != nullptr ? AreaCostOfPolygon(bestRef, tile, polygon, m_Search.filter)
                                                     : AreaCost(bestRef, m_Search.filter)};
        // Run-time links are passed without a link pointer, so ExpandNeighbour asks PortalBetween
        // for the portal. The polygon's own links below are passed along, which saves that second
        // lookup.
        for (const NavLink* link = m_Mesh->FirstRuntimeLink(tile, bestRef); link != nullptr;
             link = m_Mesh->NextRuntimeLink(tile, link))
            ExpandNeighbour(expansion, link->target, nullptr);
        if (polygon != nullptr)
            for (uint32_t i = polygon->firstLink; i != kNavNullLink; i = tile->links[i].next)
                ExpandNeighbour(expansion, tile->links[i].target, &tile->links[i]);
    }
    // An empty open list means that everything reachable has been tried: the search succeeds
    // although the end was not met, and EndPathSearch marks the path partial. With nodes left, the
    // status stays in progress for the next call.
    if (m_OpenList.IsEmpty())
        return finish(kNavSuccess | (m_Search.status & kNavStatusDetailMask));
    return finish(m_Search.status);
}

NavStatus NavPathQuery::WritePath(NavSearchNode* last, NavStatus details, NavPolyRef* outPath, int* outCount, int max)
{
    bool cut = false;
    // The parent links lead from the last node back to the start, so the chain has to be turned
    // round to be written in walking order.
    const int n = m_MainPool.ReverseAndWriteChain(last, outPath, max, cut);
    // A path cut to the buffer still counts as a success, and this bit is the caller's sign that
    // polygons are missing.
    if (cut)
        details |= kNavBufferTooSmall;
    ClearSearch();
    *outCount = n;
    return kNavSuccess | (details & kNavStatusDetailMask);
}

NavStatus NavPathQuery::WriteStartOnly(NavPolyRef* outPath, int* outCount, int max)
{
    // The details and the start reference are read before ClearSearch wipes them. With no room for
    // one polygon, the count stays at the 0 that the calling method wrote.
    NavStatus details = m_Search.status & kNavStatusDetailMask;
    if (max >= 1)
    {
        outPath[0] = m_Search.startRef;
        *outCount = 1;
    }
    else
        details |= kNavBufferTooSmall;
    ClearSearch();
    return kNavSuccess | details;
}

NavStatus NavPathQuery::EndPathSearch(NavPolyRef* outPath, int* outCount, int max)
{
    *outCount = 0;
    // A search still in progress is accepted as well: it is ended early and yields the path to the
    // best node so far.
    if (NavStatusFailed(m_Search.status))
    {
        ClearSearch();
        return kNavFailure;
    }
    if (m_Search.startRef == m_Search.endRef)
        return WriteStartOnly(outPath, outCount, max);
    NavStatus details = m_Search.status & kNavStatusDetailMask;
    if (m_Search.lastBestNode == nullptr)
    {
        ClearSearch();
        return kNavFailure;
    }
    // Ending anywhere but at the end polygon makes the path partial, whether the search ran out of
    // nodes, of ways or of steps.
    if (m_Search.lastBestNode->reference != m_Search.endRef)
        details |= kNavPartialResult;
    return WritePath(m_Search.lastBestNode, details, outPath, outCount, max);
}

NavStatus NavPathQuery::EndPathSearchPartial(const NavPolyRef* existing, int existingCount, NavPolyRef* outPath,
                                             int* outCount, int max)
{
    *outCount = 0;
    if (existingCount <= 0)
        return kNavFailure;
    if (NavStatusFailed(m_Search.status))
    {
        ClearSearch();
        return kNavFailure;
    }
    if (m_Search.startRef == m_Search.endRef)
        return WriteStartOnly(outPath, outCount, max);
    NavSearchNode* node = nullptr;
    // Walks the caller's existing path from its far end to find the last polygon that this search
    // has reached. If the path is A, B, C, D and the pool holds nodes for A, B and C, the new path
    // leads to C.
    for (int i = existingCount - 1; i >= 0 && node == nullptr; --i)
        node = m_MainPool.Find(existing[i]);
    // Nothing on the existing path was reached. The search record is not cleared here, so
    // EndPathSearch can still take its best node.
    if (node == nullptr)
        return kNavFailure;
    return WritePath(node, m_Search.status & kNavStatusDetailMask, outPath, outCount, max);
}

// ---------------------------------------------------------------------------------------------
// The straight path

NavStatus NavPathQuery::StraightenPath(const float* startPosition, const float* endPosition, const NavPolyRef* path,
                                       int pathCount, float* outPoints, uint8_t* outFlags, NavPolyRef* outRefs,
                                       int* outCount, int maxPoints) const
{
    *outCount = 0;
    if (path == nullptr || pathCount < 1 || maxPoints < 1 || path[0] == 0)
        return kNavFailure | kNavInvalidParameter;
    int n = 0;
    const auto write = [&](const float* point, uint8_t flag, NavPolyRef ref) {
        NavCopy3(&outPoints[n * 3], point);
        if (outFlags != nullptr)
            outFlags[n] = flag;
        if (outRefs != nullptr)
            outRefs[n] = ref;
        ++n;
    };
    // Reports a full buffer, even when the last point fitted exactly.
    const auto tooSmall = [&]() { return n >= maxPoints ? kNavBufferTooSmall : 0u; };
    write(startPosition, kStraightPathStart, path[0]);

    if (pathCount >= 2)
    {
        // The string is pulled with a funnel: an apex and a left and right side that each new
        // portal may narrow. When one side crosses the other, the crossed side's corner is where
        // the path bends and becomes the next apex.
        float apex[3], portalLeft[3], portalRight[3];
        NavCopy3(apex, startPosition);
        NavCopy3(portalLeft, apex);
        NavCopy3(portalRight, apex);
        // For the apex and both sides, the position in the path where each was set, so that the
        // walk can resume right after a corner.
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        uint8_t leftType = 0, rightType = 0;
        NavPolyRef leftRef = path[0], rightRef = path[0];

        for (int i = 0; i < pathCount; ++i)
        {
            float left[3], right[3];
            uint8_t toType = 0;
            if (i + 1 < pathCount)
            {
                uint8_t fromType = 0;
                if (NavStatusFailed(PortalBetween(path[i], path[i + 1], left, right, &fromType, &toType)))
                {
                    // The path leaves the mesh here: end it on this polygon's border.
                    float point[3];
                    if (NavStatusFailed(NearestPointOnPolygonBorder(path[i], endPosition, point)))
                        return kNavFailure | kNavInvalidParameter;
                    if (n < maxPoints)
                        write(point, 0, path[i]);
                    *outCount = n;
                    return kNavSuccess | kNavPartialResult | tooSmall();
                }
                float t = 0.0f;
                // A start that stands on the first portal would open a funnel with no usable width
                // or direction, so that portal is passed over.
                if (i == 0 && NavSegmentDistanceSq2D(apex, left, right, t) < kStartPortalSkipSq)
                    continue;
            }
            else
            {
                // The end point acts as a last portal of zero width, which forces the funnel to
                // close on it.
                NavCopy3(left, endPosition);
                NavCopy3(right, endPosition);
                toType = 0;
            }

            // A new apex P: the corner the string bends round.
            bool newApex = false;
            const float* apexPoint = nullptr;
            NavPolyRef apexRef = 0;
            uint8_t apexType = 0;
            // Zero or less means that the new right end is on the old right side or within it, so
            // the funnel narrows; otherwise the side stays as it is.
            if (TriArea(apex, portalRight, right) <= 0.0f)
            {
                // A left side still at the apex (put there with it, never tightened since) would make
                // the apex its own successor and the walk restart where it is, for ever: tighten.
                const bool leftAtApex = leftIndex == apexIndex && PointsEqual(apex, portalLeft);
                // A right side at the apex has no direction yet and takes any point; otherwise the
                // new point must still be right of the left side. In x and z, with the apex at (0,
                // 0), the left side at (-1, 1) and the new right at (-2, 1), the area is -2 + 1 =
                // -1, so the left corner becomes the apex.
                if (PointsEqual(apex, portalRight) || TriArea(apex, portalLeft, right) > 0.0f || leftAtApex)
                {
                    NavCopy3(portalRight, right);
                    // The reference is that of the polygon entered through this portal; 0 marks
                    // the end point, and the flag further down depends on it.
                    rightRef = i + 1 < pathCount ? path[i + 1] : 0;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    newApex = true;
                    apexPoint = portalLeft;
                    apexRef = leftRef;
                    apexType = leftType;
                    apexIndex = leftIndex;
                }
            }
            // The mirror image of the right side, with the signs turned. It is skipped once the
            // right side has made a corner, because the portals after that corner are walked
            // again.
            if (!newApex && TriArea(apex, portalLeft, left) >= 0.0f)
            {
                const bool rightAtApex = rightIndex == apexIndex && PointsEqual(apex, portalRight);
                if (PointsEqual(apex, portalLeft) || TriArea(apex, portalRight, left) < 0.0f || rightAtApex)
                {
                    NavCopy3(portalLeft, left);
                    leftRef = i + 1 < pathCount ? path[i + 1] : 0;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    newApex = true;
                    apexPoint = portalRight;
                    apexRef = rightRef;
                    apexType = rightType;
                    apexIndex = rightIndex;
                }
            }
            if (!newApex)
                continue;

            float point[3];
            // The corner is copied since apexPoint refers to portalLeft or portalRight, and both
            // are overwritten before the next round.
            NavCopy3(point, apexPoint);
            const uint8_t flag = apexRef == 0 ? kStraightPathEnd
                                              : (apexType == kNavPolygonOffMeshConnection ? kStraightPathOffMeshConnection : 0);
            // A corner on top of the last written point adds no second point but gives that one
            // its flag and reference. The index is valid because the start has been written before
            // the loop.
            if (PointsEqual(point, &outPoints[(n - 1) * 3]))
            {
                if (outFlags != nullptr)
                    outFlags[n - 1] = flag;
                if (outRefs != nullptr)
                    outRefs[n - 1] = apexRef;
            }
            else
            {
                write(point, flag, apexRef);
                if (flag == kStraightPathEnd || n >= maxPoints)
                {
                    *outCount = n;
                    return kNavSuccess | tooSmall();
                }
            }
            NavCopy3(apex, point);
            NavCopy3(portalLeft, point);
            NavCopy3(portalRight, point);
            // Both sides collapse on to the new apex. If the corner was found at portal 7 but was
            // set at portal 4, the walk resumes at 5 and opens a fresh funnel from there.
            leftIndex = rightIndex = apexIndex;
            // The loop goes on after the apex.
            i = apexIndex;
        }
    }

    // A last point that already lies at the end is dropped and written again, so that it has the
    // end flag and reference 0. When start and end coincide on a single polygon, the result is one
    // point with the end flag.
    if (n > 0 && PointsEqual(&outPoints[(n - 1) * 3], endPosition))
        --n;
    // With the buffer full and the last point elsewhere, the end point is left out and the status
    // says that the buffer was too small.
    if (n < maxPoints)
        write(endPosition, kStraightPathEnd, 0);
    *outCount = n;
    return kNavSuccess | tooSmall();
}
