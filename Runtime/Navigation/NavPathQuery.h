#pragma once

#include "Runtime/Navigation/NavNodePool.h"
#include "Runtime/Navigation/NavStatus.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cstdint>

// What a query may enter and what entering costs: a cost factor per area, and the areas that may
// be entered (a polygon may be entered when its flags share a bit with the mask).
struct NavQueryFilter
{
    float areaCost[32];
    uint32_t includeMask;
};

// A height source over a tile's detail data, set on a query by its owner; the query never
// deletes it.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() = default;
    // Success when it found a height.
    virtual NavStatus GetHeight(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                float* height) const = 0;
};

// A ground polygon's height under a position from its detail triangles: 0x80000000 when the tile's
// detail triangles are a height mesh (only the hook reads those), 0x80000008 when none holds it.
NavStatus NavDetailHeight(const NavTile* tile, const NavPolygon* polygon, const float* position, float* outHeight);
// The height from the polygon's own triangle fan: 0x80000000 when no fan triangle holds the
// position, 0x80000008 without an output.
NavStatus NavPolygonFanHeight(const NavTile* tile, const NavPolygon* polygon, const float* position, float* outHeight);

// Questions about one tile mesh: the nearest polygon and point, surface heights, and the
// least-cost chain of polygons between two, found incrementally, then turned into corner points.
// One query serves one thread at a time; it allocates nothing after creation.
class NavPathQuery
{
public:
    // Straight-path point flags.
    static constexpr uint8_t kStraightPathStart = 1;
    static constexpr uint8_t kStraightPathEnd = 2;
    static constexpr uint8_t kStraightPathOffMeshConnection = 4;

    // A query owned by the caller, freed with Destroy; null when it cannot be initialised. A node
    // count of 0 gives a query for local searches only.
    static NavPathQuery* Create(const NavTileMesh* mesh, int nodeCount);
    static void Destroy(NavPathQuery* query);
    NavStatus Initialize(const NavTileMesh* mesh, int nodeCount);

    void SetHeightQuery(const dtHeightQuery* heightQuery) { m_HeightQuery = heightQuery; }

    // No status: the reference is 0 when nothing was found, and the point is then meaningless.
    void NearestPolygon(const float* centre, const float* extents, const NavQueryFilter& filter, NavPolyRef* outRef,
                        float* outPoint) const;
    NavStatus NearestPointOnPolygon(NavPolyRef ref, const float* position, float* outPoint) const;
    NavStatus NearestPointOnPolygonBorder(NavPolyRef ref, const float* position, float* outPoint) const;
    NavStatus PolygonHeight(NavPolyRef ref, const float* position, float* outHeight) const;

    NavStatus BeginPathSearch(NavPolyRef startRef, NavPolyRef endRef, const float* startPosition,
                              const float* endPosition, const NavQueryFilter& filter);
    NavStatus StepPathSearch(int maxIterations, int* outIterations);
    NavStatus EndPathSearch(NavPolyRef* outPath, int* outCount, int max);
    NavStatus EndPathSearchPartial(const NavPolyRef* existing, int existingCount, NavPolyRef* outPath, int* outCount,
                                   int max);

    // The flag and reference outputs may be null. Start and end positions are used unchanged.
    NavStatus StraightenPath(const float* startPosition, const float* endPosition, const NavPolyRef* path,
                             int pathCount, float* outPoints, uint8_t* outFlags, NavPolyRef* outRefs, int* outCount,
                             int maxPoints) const;

    NavStatus PortalBetween(NavPolyRef from, NavPolyRef to, float* outLeft, float* outRight, uint8_t* outFromType,
                            uint8_t* outToType) const;
    bool CanEnter(NavPolyRef ref, const NavQueryFilter& filter) const;
    float AreaCost(NavPolyRef ref, const NavQueryFilter& filter) const;

    // Queries of the surface near a polygon; none follows off-mesh connections.
    NavStatus SlideAlongSurface(NavPolyRef startRef, const float* startPosition, const float* endPosition,
                                const NavQueryFilter& filter, float* outPosition, NavPolyRef* outVisited,
                                int* outVisitedCount, int maxVisited);
    // outPathCount may be null.
    NavStatus CastRay(NavPolyRef startRef, const float* startPosition, const float* endPosition,
                      const NavQueryFilter& filter, float* outT, float* outHitPosition, float* outHitNormal,
                      NavPolyRef* outPath, int* outPathCount, int maxPath) const;
    // outHitNormal, outCost and outHeight may be null.
    NavStatus CastCostedRay(NavPolyRef startRef, const float* startPosition, const float* endPosition,
                            const NavQueryFilter& filter, float* outT, float* outHitNormal, uint32_t* outBlockingMask,
                            float* outCost, float* outHeight) const;
    // outParents may be null.
    NavStatus CollectLocalPolygons(NavPolyRef startRef, const float* centre, float radius, const NavQueryFilter& filter,
                                   NavPolyRef* outRefs, NavPolyRef* outParents, int* outCount, int max);
    // Six floats per segment; without segment references, portals are not reported.
    NavStatus PolygonWallSegments(NavPolyRef ref, const NavQueryFilter& filter, float* outSegments,
                                  NavPolyRef* outSegmentRefs, int* outCount, int max) const;
    // The start polygon must pass the filter. Uses the main pool.
    NavStatus NearestWall(NavPolyRef startRef, const float* centre, const NavQueryFilter& filter, uint32_t* outMask,
                          float* outNormal, float* outHitPosition);
    bool EdgeVertices(NavPolyRef ref, int edge, float* outA, float* outB) const;
    // 0xFFFF when the reference does not resolve.
    uint32_t PolygonFlags(NavPolyRef ref) const;

    const NavTileMesh* GetMesh() const { return m_Mesh; }
    const NavNodePool& GetMainPool() const { return m_MainPool; }

private:
    struct SearchState
    {
        NavStatus status;
        NavSearchNode* lastBestNode;
        float lastBestCost;
        NavPolyRef startRef;
        NavPolyRef endRef;
        float startPosition[3];
        float endPosition[3];
        NavQueryFilter filter;
    };

    void NearestPointOnPolygonInTile(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                     float* outPoint) const;
    void ClosestPointOnBorder(const NavTile* tile, const NavPolygon* polygon, const float* position,
                              float* outPoint) const;
    NavStatus PolygonHeightInTile(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                  float* outHeight) const;
    // The popped node a search step expands: its polygon is null for a run-time connection.
    struct Expansion
    {
        NavPolyRef ref;
        NavSearchNode* node;
        const NavTile* tile;
        const NavPolygon* polygon;
        NavPolyRef parentRef;
        // The cost factor of leaving it, the same for every neighbour.
        float areaCost;
    };

    // The closest point on a resolved polygon, as NearestPointOnPolygon gives it.
    void NearestPointOnResolvedPolygon(const NavTile* tile, const NavPolygon* polygon, const float* position,
                                       float* outPoint) const;
    float AreaCostOfPolygon(NavPolyRef ref, const NavTile* tile, const NavPolygon* polygon,
                            const NavQueryFilter& filter) const;
    // The portal between two resolved polygons through the first link of from's chain to `to`.
    NavStatus PortalThroughLink(NavPolyRef from, const NavTile* fromTile, const NavPolygon* fromPolygon,
                                const NavLink& link, const NavTile* toTile, const NavPolygon* toPolygon,
                                float* outLeft, float* outRight) const;
    // `polygonLink` is the link of the best polygon's own chain the neighbour was reached through,
    // null for a run-time link.
    void ExpandNeighbour(const Expansion& best, NavPolyRef neighbour, const NavLink* polygonLink);
    // Writes the chain from the start to `last` (its parents reversed first).
    NavStatus WritePath(NavSearchNode* last, NavStatus details, NavPolyRef* outPath, int* outCount, int max);
    // The one-polygon path of a search whose start is its end.
    NavStatus WriteStartOnly(NavPolyRef* outPath, int* outCount, int max);
    void ClearSearch();
    void PushOrRelaxNode(NavPolyRef ref, float cost, NavSearchNode* parent, int edge);

    const NavTileMesh* m_Mesh = nullptr;
    const dtHeightQuery* m_HeightQuery = nullptr;
    SearchState m_Search = {};
    NavNodePool m_SmallPool;
    NavNodePool m_MainPool;
    NavNodeQueue m_OpenList;
};
