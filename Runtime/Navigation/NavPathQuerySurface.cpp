// The path query's searches of the surface near a polygon: sliding, rays, local polygons, wall
// segments and the nearest wall.
#include "Runtime/Navigation/NavPathQuery.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavVector.h"

#include <cmath>

namespace
{
// The largest finite float. It starts a search for a smallest distance, tells a CastRay caller
// that no wall was met, and is the cost of a costed ray stopped by a forbidden polygon.
constexpr float kFarthestSurface = 3.4028235e38f;
// Polygons waiting to be expanded at one time. When the stack is full a neighbour is not queued
// and no status reports it, so a very wide search stays incomplete.
constexpr int kMaxStack = 48;
constexpr int kMaxEdgeNeighbours = 8;
// Includes the two end markers that PolygonWallSegments adds to the portals of an edge.
constexpr int kMaxIntervals = 16;
// A ray crosses each polygon once on a sound mesh; a walk this long can only be a cycle of
// degenerate polygons, and stops where it is.
constexpr int kMaxRaySteps = 1 << 16;

// A polygon with no flags set never passes, and a mask of 0 lets nothing pass.
bool PassesFilter(const NavPolygon& polygon, const NavQueryFilter& filter)
{
    return (polygon.flags & filter.includeMask) != 0;
}

// Whether a link leads to a polygon that resolves and passes the filter.
bool TargetPasses(const NavTileMesh& mesh, NavPolyRef target, const NavQueryFilter& filter)
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    return NavStatusSucceeded(mesh.ResolveRef(target, &tile, &polygon)) && PassesFilter(*polygon, filter);
}

// A polygon's vertices, copied into a fixed array.
int CopyVertices(const NavTile* tile, const NavPolygon* polygon, float* out)
{
    // The caller's array needs room for kNavMaxPolygonVertices * 3 floats. Because it is a copy,
    // CastCostedRay can shift the vertices without touching the tile.
    const int count = polygon->vertexCount;
    for (int i = 0; i < count; ++i)
        NavCopy3(&out[i * 3], &tile->vertices[polygon->vertices[i] * 3]);
    return count;
}

void LerpPoint(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

// A stack of nodes taken first in, first out, as the local searches walk.
struct NodeStack
{
    NavSearchNode* nodes[kMaxStack];
    int count = 0;

    // Needs a count above 0. Shifting the rest down keeps arrival order, so the searches spread
    // breadth first and reach polygons in the order of their link steps from the start.
    NavSearchNode* TakeFirst()
    {
        NavSearchNode* first = nodes[0];
        for (int i = 1; i < count; ++i)
            nodes[i - 1] = nodes[i];
        --count;
        return first;
    }
};

// Whether a link's portal on edge a -> b holds the point: a link inside the tile or over the
// whole edge always does; a border link by its range along the border's axis, inclusive.
bool PortalHolds(const NavLink& link, const float* a, const float* b, const float* point)
{
    if (link.side == kNavSameTile || (link.portalMin == 0 && link.portalMax == 255))
        return true;
    // Sides 0 and 4 have borders running along z, sides 2 and 6 along x. Any other side has no
    // single axis to measure on and holds no point.
    int axis = -1;
    if (link.side == 0 || link.side == 4)
        axis = 2;
    else if (link.side == 2 || link.side == 6)
        axis = 0;
    if (axis < 0)
        return false;
    // The portal bytes are fractions of the edge in 255ths, counted from a. With z going from 10
    // to 20, a portal of 51 to 102 covers z 12 to 14. An edge running the other way gives its ends
    // in falling order, hence the swap below.
    float low = a[axis] + (b[axis] - a[axis]) * (link.portalMin * (1.0f / 255.0f));
    float high = a[axis] + (b[axis] - a[axis]) * (link.portalMax * (1.0f / 255.0f));
    if (low > high)
    {
        const float swap = low;
        low = high;
        high = swap;
    }
    return point[axis] >= low && point[axis] <= high;
}

// A stretch of a border edge in 255ths of its length. The fields are signed and wider than a byte
// because the end markers reach -1 and 256. A reference of 0 marks an end marker.
struct NavSegmentInterval
{
    NavPolyRef reference;
    int16_t start;
    int16_t end;
};

// Keeps the list in order along the edge by inserting before the first entry that starts at or
// after the new end. Into a list holding 100 to 255, a new 0 to 100 goes first, since 100 < 100 is
// false. A full list ignores the insertion.
void NavInsertInterval(NavSegmentInterval* list, int& count, int16_t start, int16_t end, NavPolyRef reference)
{
    if (count + 1 > kMaxIntervals)
        return;
    int at = 0;
    while (at < count && list[at].start < end)
        ++at;
    for (int i = count; i > at; --i)
        list[i] = list[i - 1];
    list[at] = {reference, start, end};
    ++count;
}
} // namespace

// Edge n runs from vertex n to the next, and the last edge wraps round to vertex 0. The outputs
// are left untouched when it returns false.
bool NavPathQuery::EdgeVertices(NavPolyRef ref, int edge, float* outA, float* outB) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(m_Mesh->ResolveRef(ref, &tile, &polygon)) || edge < 0 || edge >= polygon->vertexCount)
        return false;
    NavCopy3(outA, &tile->vertices[polygon->vertices[edge] * 3]);
    NavCopy3(outB, &tile->vertices[polygon->vertices[(edge + 1) % polygon->vertexCount] * 3]);
    return true;
}

uint32_t NavPathQuery::PolygonFlags(NavPolyRef ref) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return 0xFFFF;
    return polygon->flags;
}

// Floods outward from the start through passable edges inside a circle around the move. It ends at
// the polygon holding the end position, or else settles on the closest point of any edge it looked
// at. The parents left in the small pool then give the polygons walked through.
NavStatus NavPathQuery::SlideAlongSurface(NavPolyRef startRef, const float* startPosition, const float* endPosition,
                                          const NavQueryFilter& filter, float* outPosition, NavPolyRef* outVisited,
                                          int* outVisitedCount, int maxVisited)
{
    *outVisitedCount = 0;
    const NavTile* startTile = nullptr;
    const NavPolygon* startPolygon = nullptr;
    if (startRef == 0 || NavStatusFailed(m_Mesh->ResolveRef(startRef, &startTile, &startPolygon)))
        return kNavFailure | kNavInvalidParameter;
    if (!PassesFilter(*startPolygon, filter))
        return kNavFailure;

    // The small pool is shared with CollectLocalPolygons, so nodes from an earlier local search
    // are gone after this. Closed here means already queued, which keeps a polygon from being
    // queued twice.
    m_SmallPool.Clear();
    NodeStack stack;
    NavSearchNode* start = m_SmallPool.Acquire(startRef);
    start->cost = 0.0f;
    start->total = 0.0f;
    start->parentAndState = NavSearchNode::kClosed;
    stack.nodes[stack.count++] = start;

    float bestPosition[3];
    NavCopy3(bestPosition, startPosition);
    float bestDistance = kFarthestSurface;
    NavSearchNode* bestNode = nullptr;
    float centre[3];
    // The circle is centred halfway along the move and reaches just past both ends: a move from x
    // 0 to x 4 gives centre 2 and radius 2.001. The length includes height while the edge test is
    // flat, so a steep move searches wider. The small margin keeps the radius above zero for a
    // move of no length.
    LerpPoint(centre, startPosition, endPosition, 0.5f);
    float span[3];
    NavSub3(span, endPosition, startPosition);
    const float halfLength = std::sqrt(NavDot3(span, span)) * 0.5f + 0.001f;
    const float radiusSq = halfLength * halfLength;

    float vertices[kNavMaxPolygonVertices * 3];
    while (stack.count > 0)
    {
        NavSearchNode* current = stack.TakeFirst();
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        m_Mesh->ResolveRefUnchecked(current->reference, &tile, &polygon);
        const int count = CopyVertices(tile, polygon, vertices);
        // The test ignores height, and the end position is returned as given, with its own y
        // rather than the surface's.
        if (NavPointInConvexPolygon2D(endPosition, vertices, count))
        {
            bestNode = current;
            NavCopy3(bestPosition, endPosition);
            break;
        }
        // Here j trails i, so the edge runs from vertex j to vertex i and carries the number j.
        // The closing edge comes first.
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            NavPolyRef neighbours[kMaxEdgeNeighbours];
            int neighbourCount = 0;
            // The code says what lies over the edge: with the border bit the neighbours are found
            // through the links, 0 is a wall, and any other value is a polygon of this tile.
            const uint16_t code = polygon->neighbours[j];
            if ((code & kNavBorderEdge) != 0)
            {
                for (uint32_t k = polygon->firstLink; k != kNavNullLink && neighbourCount < kMaxEdgeNeighbours;
                     k = tile->links[k].next)
                {
                    const NavLink& link = tile->links[k];
                    if (link.edge == j && link.target != 0 && TargetPasses(*m_Mesh, link.target, filter))
                        neighbours[neighbourCount++] = link.target;
                }
            }
            else if (code != 0)
            {
                // Inner neighbours are stored one higher than their index so that 0 can mean a
                // wall: code 5 is polygon 4. Adding the index to the tile's base reference gives
                // its full reference.
                const uint32_t index = code - 1u;
                if (PassesFilter(tile->polygons[index], filter))
                    neighbours[neighbourCount++] = m_Mesh->TileRefOf(tile) | index;
            }
            const float* vj = &vertices[j * 3];
            const float* vi = &vertices[i * 3];
            float t = 0.0f;
            const float d = NavSegmentDistanceSq2D(endPosition, vj, vi, t);
            // Open edges compete as well as walls. On a tie the earlier polygon stays, so an edge
            // shared by two polygons is credited to the one reached first.
            if (d < bestDistance)
            {
                bestDistance = d;
                LerpPoint(bestPosition, vj, vi, t);
                bestNode = current;
            }
            for (int k = 0; k < neighbourCount; ++k)
            {
                NavSearchNode* node = m_SmallPool.Acquire(neighbours[k]);
                // A null node means the pool is used up; that neighbour is passed over and the
                // search goes on.
                if (node == nullptr || node->IsClosed())
                    continue;
                float ignored = 0.0f;
                if (NavSegmentDistanceSq2D(centre, vj, vi, ignored) > radiusSq)
                    continue;
                // The node is closed only once it is queued, so a neighbour turned away by a full
                // stack can still be taken through another edge later.
                if (stack.count < kMaxStack)
                {
                    node->SetParentIndex(m_SmallPool.GetNodeIndex(current));
                    node->parentAndState |= NavSearchNode::kClosed;
                    stack.nodes[stack.count++] = node;
                }
            }
        }
    }

    NavStatus status = kNavSuccess;
    int n = 0;
    // Without a best node the result is the start position and no visited polygons.
    if (bestNode != nullptr)
    {
        bool cut = false;
        // Turns the parent links around so the list runs from the start to the best polygon. A
        // short buffer cuts the list and adds a status bit, but the position is still the full
        // result.
        n = m_SmallPool.ReverseAndWriteChain(bestNode, outVisited, maxVisited, cut);
        if (cut)
            status |= kNavBufferTooSmall;
    }
    NavCopy3(outPosition, bestPosition);
    *outVisitedCount = n;
    return status;
}

// Walks from polygon to polygon through the edge by which the segment leaves each one. The filter
// applies to polygons being entered, not to the start. outT is the fraction at which a wall was
// met, or kFarthestSurface when the end lies inside a polygon.
NavStatus NavPathQuery::CastRay(NavPolyRef startRef, const float* startPosition, const float* endPosition,
                                const NavQueryFilter& filter, float* outT, float* outHitPosition, float* outHitNormal,
                                NavPolyRef* outPath, int* outPathCount, int maxPath) const
{
    *outT = 0.0f;
    if (outPathCount != nullptr)
        *outPathCount = 0;
    if (startRef == 0 || !m_Mesh->IsValidRef(startRef))
        return kNavFailure | kNavInvalidParameter;
    // The zero normal remains unless a wall is met, and outHitPosition is written only then.
    outHitNormal[0] = outHitNormal[1] = outHitNormal[2] = 0.0f;
    NavStatus status = kNavSuccess;
    int n = 0;
    NavPolyRef current = startRef;
    float vertices[kNavMaxPolygonVertices * 3];
    // Captures by reference, so each return reports the count and status as they stand at that
    // moment.
    const auto finish = [&]() {
        if (outPathCount != nullptr)
            *outPathCount = n;
        return status;
    };
    for (int step = 0; current != 0 && step < kMaxRaySteps; ++step)
    {
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        // No check is needed: the start was validated above, and each later polygon was resolved
        // before the walk moved into it.
        m_Mesh->ResolveRefUnchecked(current, &tile, &polygon);
        const int count = CopyVertices(tile, polygon, vertices);
        float tmin = 0.0f, tmax = 0.0f;
        int entering = -1, leaving = -1;
        const bool hit = NavClipSegmentByPolygon2D(startPosition, endPosition, vertices, count, tmin, tmax, entering,
                                                   leaving);
        // The segment misses this polygon, so the walk stops with outT at the farthest exit so
        // far.
        if (!hit && leaving != -1)
            return finish();
        // Keeps outT from moving backwards when a later polygon's exit is computed slightly before
        // an earlier one.
        if (tmax > *outT)
            *outT = tmax;
        // A full path buffer only sets the status bit. The walk continues, so the distance and the
        // hit are still complete.
        if (n < maxPath)
            outPath[n++] = current;
        else
            status |= kNavBufferTooSmall;
        // With no leaving edge the segment ends in this polygon and no wall stood in the way.
        if (leaving == -1)
        {
            *outT = kFarthestSurface;
            return finish();
        }

        NavPolyRef next = 0;
        for (uint32_t k = polygon->firstLink; k != kNavNullLink; k = tile->links[k].next)
        {
            const NavLink& link = tile->links[k];
            if (link.edge != leaving)
                continue;
            const NavTile* nextTile = nullptr;
            const NavPolygon* nextPolygon = nullptr;
            // A link that leads nowhere, to an off-mesh connection or to a forbidden polygon is
            // passed over. If no other link takes the crossing, the edge counts as a wall.
            if (NavStatusFailed(m_Mesh->ResolveRef(link.target, &nextTile, &nextPolygon)) ||
                nextPolygon->GetType() == kNavPolygonOffMeshConnection || !PassesFilter(*nextPolygon, filter))
                continue;
            // Tested at this polygon's own exit, because one border edge can lead to several
            // polygons. Portal ends are inclusive, so a crossing on a shared end takes the first
            // link in the chain.
            float at[3];
            LerpPoint(at, startPosition, endPosition, tmax);
            if (PortalHolds(link, &vertices[leaving * 3], &vertices[((leaving + 1) % count) * 3], at))
            {
                next = link.target;
                break;
            }
        }
        if (next == 0)
        {
            // A wall: the hit lies on the leaving edge, its height along the edge.
            const float* a = &vertices[leaving * 3];
            const float* b = &vertices[((leaving + 1) % count) * 3];
            const float dx = b[0] - a[0];
            const float dz = b[2] - a[2];
            const float lengthSq = dx * dx + dz * dz;
            const float length = std::sqrt(lengthSq);
            // The edge direction turned a quarter in the ground plane: an edge from (4, 1) to (4,
            // -1) in x and z gives the normal (-1, 0, 0).
            outHitNormal[0] = dz / length;
            outHitNormal[1] = 0.0f;
            outHitNormal[2] = -dx / length;
            LerpPoint(outHitPosition, startPosition, endPosition, *outT);
            // The segment's own height need not follow the surface, so y comes from the hit's
            // fraction along the edge. With x from 0 to 4 and heights 1 to 3, a hit at x 1 lies at
            // 4 / 16 = 0.25, giving 1.5.
            outHitPosition[1] =
                a[1] + ((dx * (outHitPosition[0] - a[0]) + dz * (outHitPosition[2] - a[2])) / lengthSq) * (b[1] - a[1]);
            return finish();
        }
        current = next;
    }
    return finish();
}

// Walks like CastRay but adds up ground length times area cost, and reports 1 when the end is
// reached. The filter is tested on each polygon as it is entered, the start included. An invalid
// start returns before any output is written.
NavStatus NavPathQuery::CastCostedRay(NavPolyRef startRef, const float* startPosition, const float* endPosition,
                                      const NavQueryFilter& filter, float* outT, float* outHitNormal,
                                      uint32_t* outBlockingMask, float* outCost, float* outHeight) const
{
    if (startRef == 0 || !m_Mesh->IsValidRef(startRef))
        return kNavFailure | kNavInvalidParameter;
    // The height is dropped, so the cost counts ground distance and a slope adds nothing.
    const float d[3] = {endPosition[0] - startPosition[0], 0.0f, endPosition[2] - startPosition[2]};
    const float lengthSq = d[0] * d[0] + d[2] * d[2];
    const float length = std::sqrt(lengthSq);
    *outBlockingMask = 0;
    float tEntry = 0.0f;
    float t = 0.0f;
    float cost = 0.0f;
    float edge[3] = {0.0f, 0.0f, 0.0f};
    NavPolyRef last = 0;
    NavPolyRef current = startRef;
    float vertices[kNavMaxPolygonVertices * 3];
    for (int step = 0;; ++step)
    {
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        m_Mesh->ResolveRefUnchecked(current, &tile, &polygon);
        if (step >= kMaxRaySteps)
        {
            t = tEntry;
            break;
        }
        // A forbidden polygon stops the ray where it enters, or at 0 if it is the start. The mask
        // tells it from a plain wall, which leaves the mask at 0; the cost marks it even when its
        // flags are 0.
        if (!PassesFilter(*polygon, filter))
        {
            *outBlockingMask = polygon->flags;
            cost = kFarthestSurface;
            t = tEntry;
            break;
        }
        const int count = CopyVertices(tile, polygon, vertices);
        // With the ray's start as origin, the side test below becomes one cross product per
        // vertex. Heights stay as they are because nothing here reads them.
        for (int k = 0; k < count; ++k)
        {
            vertices[k * 3] -= startPosition[0];
            vertices[k * 3 + 2] -= startPosition[2];
        }
        // Stays at 1 when no edge is crossed before the end, which also covers a ray of no length.
        float tExit = 1.0f;
        NavPolyRef next = 0;
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            const float* vj = &vertices[j * 3];
            const float* vi = &vertices[i * 3];
            // The signs tell on which side of the ray each end of the edge lies. Only a change
            // from positive to negative is an exit; entering and parallel edges are skipped. The
            // tolerance keeps sj - si above 0.0001, so the division below is never by zero.
            const float sj = -d[2] * vj[0] + d[0] * vj[2];
            const float si = -d[2] * vi[0] + d[0] * vi[2];
            if (!((sj > 0.0001f && si <= 0.0f) || (sj >= 0.0f && si < -0.0001f)))
                continue;
            // For a ray of 10 along x and an edge from (4, 1) to (4, -1), sj is 10 and si is -10,
            // so (400 + 400) / 20 / 100 gives 0.4.
            const float tc = (NavDot2(vi, d) * sj - si * NavDot2(vj, d)) / (sj - si) / lengthSq;
            // The earliest exit wins. When the ray leaves exactly through a corner, two edges tie,
            // and the second replaces the first only if the first leads nowhere.
            if (tc < tExit || (tc == tExit && next == 0))
            {
                tExit = tc;
                // On a tile border an edge can lead to several polygons: the one whose portal
                // holds the crossing is the next, and a crossing outside every portal meets a wall.
                const float crossing[3] = {d[0] * tc, 0.0f, d[2] * tc};
                next = 0;
                for (uint32_t k = polygon->firstLink; k != kNavNullLink; k = tile->links[k].next)
                {
                    if (tile->links[k].edge == j && PortalHolds(tile->links[k], vj, vi, crossing))
                    {
                        next = tile->links[k].target;
                        break;
                    }
                }
                edge[0] = vi[0] - vj[0];
                edge[2] = vi[2] - vj[2];
            }
        }
        // On a ray of length 10, a polygon crossed from 0.4 to 0.7 with a factor of 2 adds 10 *
        // 0.3 * 2 = 6.
        cost += length * (tExit - tEntry) * filter.areaCost[polygon->GetArea()];
        // An exit this near the end counts as arrival. t is set to exactly 1 because the normal's
        // test below compares for equality.
        if (tExit > 0.9999f)
        {
            t = 1.0f;
            last = current;
            break;
        }
        last = current;
        // An exit behind the start would make the next stretch too long, so the entry is held at 0
        // or above.
        tEntry = std::fmax(0.0f, tExit);
        current = next;
        if (next == 0)
        {
            t = tEntry;
            break;
        }
        // The links were not resolved when the exit was chosen, and the top of the loop resolves
        // without checking, so the reference must be validated here.
        if (!m_Mesh->IsValidRef(next))
        {
            // A link into a tile that left: as a wall.
            t = tEntry;
            break;
        }
    }
    *outT = t;
    if (outHitNormal != nullptr)
    {
        const float edgeLength = std::sqrt(edge[0] * edge[0] + edge[2] * edge[2]);
        if (t == 1.0f || edgeLength == 0.0f)
            outHitNormal[0] = outHitNormal[1] = outHitNormal[2] = 0.0f;
        else
        {
            outHitNormal[0] = edge[2] / edgeLength;
            outHitNormal[1] = 0.0f;
            outHitNormal[2] = -edge[0] / edgeLength;
        }
    }
    if (outCost != nullptr)
        *outCost = cost;
    // The height is taken on the last polygon walked through. It is left unwritten when the start
    // itself was blocked or no height is found, so the caller should set a default first.
    if (outHeight != nullptr && last != 0)
    {
        float at[3];
        LerpPoint(at, startPosition, endPosition, t);
        float height = 0.0f;
        if (NavStatusSucceeded(PolygonHeight(last, at, &height)))
            *outHeight = height;
    }
    return kNavSuccess;
}

// Floods breadth first from the start through portals that touch the circle, keeping only polygons
// that do not overlap those already gathered in the ground plane. A reported polygon's parent is
// always listed before it.
NavStatus NavPathQuery::CollectLocalPolygons(NavPolyRef startRef, const float* centre, float radius,
                                             const NavQueryFilter& filter, NavPolyRef* outRefs, NavPolyRef* outParents,
                                             int* outCount, int max)
{
    *outCount = 0;
    if (startRef == 0 || !m_Mesh->IsValidRef(startRef))
        return kNavFailure | kNavInvalidParameter;
    m_SmallPool.Clear();
    NavSearchNode* start = m_SmallPool.Acquire(startRef);
    start->parentAndState = NavSearchNode::kClosed;
    NavStatus status = kNavSuccess;
    int n = 0;
    // The start is reported whatever its flags or distance, with 0 as its parent.
    if (max > 0)
    {
        outRefs[0] = startRef;
        if (outParents != nullptr)
            outParents[0] = 0;
        n = 1;
    }
    else
        status |= kNavBufferTooSmall;
    NodeStack stack;
    stack.nodes[stack.count++] = start;
    const float radiusSq = radius * radius;
    float vertices[kNavMaxPolygonVertices * 3];
    float otherVertices[kNavMaxPolygonVertices * 3];

    while (stack.count > 0)
    {
        NavSearchNode* current = stack.TakeFirst();
        const NavPolyRef currentRef = current->reference;
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        m_Mesh->ResolveRefUnchecked(currentRef, &tile, &polygon);
        for (uint32_t k = polygon->firstLink; k != kNavNullLink; k = tile->links[k].next)
        {
            const NavPolyRef neighbourRef = tile->links[k].target;
            if (neighbourRef == 0)
                continue;
            NavSearchNode* node = m_SmallPool.Acquire(neighbourRef);
            if (node == nullptr || node->IsClosed())
                continue;
            const NavTile* neighbourTile = nullptr;
            const NavPolygon* neighbourPolygon = nullptr;
            if (NavStatusFailed(m_Mesh->ResolveRef(neighbourRef, &neighbourTile, &neighbourPolygon)) ||
                neighbourPolygon->GetType() == kNavPolygonOffMeshConnection || !PassesFilter(*neighbourPolygon, filter))
                continue;
            float left[3], right[3];
            if (NavStatusFailed(PortalBetween(currentRef, neighbourRef, left, right, nullptr, nullptr)))
                continue;
            float t = 0.0f;
            // The distance is to the portal, not to the polygon behind it. A neighbour failing
            // here is not closed yet, so another polygon with a nearer portal can still bring it
            // in.
            if (NavSegmentDistanceSq2D(centre, left, right, t) > radiusSq)
                continue;
            // Closed before the overlap test, so a polygon rejected for overlapping is not tried
            // again from elsewhere.
            node->SetParentIndex(m_SmallPool.GetNodeIndex(current));
            node->parentAndState |= NavSearchNode::kClosed;

            const int count = CopyVertices(neighbourTile, neighbourPolygon, vertices);
            bool rejected = false;
            for (int r = 0; r < n && !rejected; ++r)
            {
                bool linked = false;
                // Gathered polygons that the current one links to directly are exempt from the
                // overlap test.
                for (uint32_t l = polygon->firstLink; l != kNavNullLink && !linked; l = tile->links[l].next)
                    linked = tile->links[l].target == outRefs[r];
                if (linked)
                    continue;
                const NavTile* otherTile = nullptr;
                const NavPolygon* otherPolygon = nullptr;
                m_Mesh->ResolveRefUnchecked(outRefs[r], &otherTile, &otherPolygon);
                const int otherCount = CopyVertices(otherTile, otherPolygon, otherVertices);
                rejected = NavPolygonsOverlap2D(vertices, count, otherVertices, otherCount);
            }
            if (rejected)
                continue;
            if (n < max)
            {
                outRefs[n] = neighbourRef;
                if (outParents != nullptr)
                    outParents[n] = currentRef;
                ++n;
            }
            else
                status |= kNavBufferTooSmall;
            // With a full stack the polygon is still reported, but the search does not go on from
            // it.
            if (stack.count < kMaxStack)
                stack.nodes[stack.count++] = node;
        }
    }
    *outCount = n;
    return status;
}

// Inner edges are reported whole, while border edges are split into their portals and the wall
// left between them. A wall carries reference 0.
NavStatus NavPathQuery::PolygonWallSegments(NavPolyRef ref, const NavQueryFilter& filter, float* outSegments,
                                            NavPolyRef* outSegmentRefs, int* outCount, int max) const
{
    *outCount = 0;
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(m_Mesh->ResolveRef(ref, &tile, &polygon)))
        return kNavFailure | kNavInvalidParameter;
    NavStatus status = kNavSuccess;
    int n = 0;
    const auto add = [&](const float* a, const float* b, NavPolyRef segmentRef) {
        if (n >= max)
        {
            status |= kNavBufferTooSmall;
            return;
        }
        NavCopy3(&outSegments[n * 6], a);
        NavCopy3(&outSegments[n * 6 + 3], b);
        if (outSegmentRefs != nullptr)
            outSegmentRefs[n] = segmentRef;
        ++n;
    };
    const int count = polygon->vertexCount;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vj = &tile->vertices[polygon->vertices[j] * 3];
        const float* vi = &tile->vertices[polygon->vertices[i] * 3];
        const uint16_t code = polygon->neighbours[j];
        if ((code & kNavBorderEdge) != 0)
        {
            NavSegmentInterval intervals[kMaxIntervals];
            int intervalCount = 0;
            for (uint32_t k = polygon->firstLink; k != kNavNullLink; k = tile->links[k].next)
            {
                const NavLink& link = tile->links[k];
                if (link.edge == j && link.target != 0 && TargetPasses(*m_Mesh, link.target, filter))
                    NavInsertInterval(intervals, intervalCount, link.portalMin, link.portalMax, link.target);
            }
            // These markers stand just outside both ends, so gaps at the ends are found like those
            // between portals. A portal of 51 to 153 gives walls from 0 to 0.2 and 0.6 to 1. With
            // no portal, the two markers alone yield one wall over the whole edge.
            NavInsertInterval(intervals, intervalCount, -1, 0, 0);
            NavInsertInterval(intervals, intervalCount, 255, 256, 0);
            for (int k = 1; k < intervalCount; ++k)
            {
                // The portal is written before the gap that precedes it, so the segments of an
                // edge are not in order along it.
                if (outSegmentRefs != nullptr && intervals[k].reference != 0)
                {
                    float a[3], b[3];
                    LerpPoint(a, vj, vi, intervals[k].start / 255.0f);
                    LerpPoint(b, vj, vi, intervals[k].end / 255.0f);
                    add(a, b, intervals[k].reference);
                }
                if (intervals[k - 1].end != intervals[k].start)
                {
                    float a[3], b[3];
                    LerpPoint(a, vj, vi, intervals[k - 1].end / 255.0f);
                    LerpPoint(b, vj, vi, intervals[k].start / 255.0f);
                    add(a, b, 0);
                }
            }
            continue;
        }
        NavPolyRef neighbour = 0;
        if (code != 0)
        {
            const uint32_t index = code - 1u;
            neighbour = m_Mesh->TileRefOf(tile) | index;
            // Without references the caller wants walls only, so an inner edge that can be crossed
            // is left out.
            if (outSegmentRefs == nullptr && PassesFilter(tile->polygons[index], filter))
                continue;
        }
        add(vj, vi, neighbour);
    }
    *outCount = n;
    return status;
}

// Serves NearestWall. The total holds a distance from the centre, and position[0] holds the number
// of the parent's edge that was crossed, not a coordinate. All walls share the node of reference
// 0, so lowering its total keeps the nearest wall found.
void NavPathQuery::PushOrRelaxNode(NavPolyRef ref, float cost, NavSearchNode* parent, int edge)
{
    if (NavSearchNode* node = m_MainPool.Find(ref))
    {
        if (node->IsClosed() || node->total <= cost)
            return;
        node->total = cost;
        node->SetParentIndex(m_MainPool.GetNodeIndex(parent));
        node->position[0] = static_cast<float>(edge);
        // The total has just fallen, so the queue must move the node to its new place.
        m_OpenList.Modify(node);
        return;
    }
    NavSearchNode* node = m_MainPool.Acquire(ref);
    if (node == nullptr)
        return;
    node->total = cost;
    node->parentAndState = (m_MainPool.GetNodeIndex(parent) & NavSearchNode::kParentMask) | NavSearchNode::kOpen;
    node->position[0] = static_cast<float>(edge);
    m_OpenList.Push(node);
}

// Takes edges in order of their distance from the centre. A wall is queued like a polygon, and the
// first wall or forbidden polygon popped is the answer.
NavStatus NavPathQuery::NearestWall(NavPolyRef startRef, const float* centre, const NavQueryFilter& filter,
                                    uint32_t* outMask, float* outNormal, float* outHitPosition)
{
    // A query created with a node count of 0 has no main pool to search with.
    if (!m_Mesh->IsValidRef(startRef) || m_MainPool.GetCapacity() == 0)
        return kNavFailure;
    // Nodes left in the main pool or the open list by an earlier search do not survive this call.
    m_MainPool.Clear();
    m_OpenList.Clear();
    PushOrRelaxNode(startRef, 0.0f, nullptr, -1);
    while (!m_OpenList.IsEmpty())
    {
        NavSearchNode* best = m_OpenList.Pop();
        best->parentAndState = (best->parentAndState & ~NavSearchNode::kOpen) | NavSearchNode::kClosed;
        bool hit = false;
        uint32_t mask = 0;
        const NavTile* tile = nullptr;
        const NavPolygon* polygon = nullptr;
        if (best->reference == 0)
            hit = true;
        else
        {
            m_Mesh->ResolveRefUnchecked(best->reference, &tile, &polygon);
            if (!PassesFilter(*polygon, filter))
            {
                hit = true;
                mask = polygon->flags;
            }
        }
        if (hit)
        {
            const NavSearchNode* parent = m_MainPool.GetNodeAtIndex(best->GetParentIndex());
            float a[3], b[3];
            // A start that fails the filter has no parent edge to report, so it ends here as a
            // failure.
            if (parent == nullptr || !EdgeVertices(parent->reference, static_cast<int>(best->position[0]), a, b))
                return kNavFailure;
            const float abx = a[0] - b[0], abz = a[2] - b[2];
            const float lengthSq = abx * abx + abz * abz;
            // The fraction runs from b towards a and is clamped to stay on the edge: with a at x
            // 4, b at 0 and the centre at 1, it is 4 / 16 = 0.25. An edge of no length uses b.
            float u = lengthSq > 0.0f ? (abx * (centre[0] - b[0]) + abz * (centre[2] - b[2])) / lengthSq : 0.0f;
            u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
            LerpPoint(outHitPosition, b, a, u);
            // The opposite sign to the ray casts: the edge from (4, 1) to (4, -1) gives (1, 0, 0)
            // here.
            const float nx = -(b[2] - a[2]), nz = b[0] - a[0];
            const float length = std::sqrt(nx * nx + nz * nz);
            outNormal[0] = nx / length;
            outNormal[1] = 0.0f;
            outNormal[2] = nz / length;
            *outMask = mask;
            return kNavSuccess;
        }
        // One target per edge, where a later link in the chain replaces an earlier one. Edges
        // without a link keep 0 and so become walls. The edge check keeps the writes within the
        // polygon's own edges.
        NavPolyRef table[kNavMaxPolygonVertices] = {};
        for (uint32_t k = polygon->firstLink; k != kNavNullLink; k = tile->links[k].next)
            if (tile->links[k].edge < polygon->vertexCount)
                table[tile->links[k].edge] = tile->links[k].target;
        const int count = polygon->vertexCount;
        for (int i = 0, j = count - 1; i < count; j = i++)
        {
            const NavPolyRef r = table[j];
            const NavSearchNode* seen = m_MainPool.Find(r);
            if (seen != nullptr && seen->IsClosed())
                continue;
            const float* vj = &tile->vertices[polygon->vertices[j] * 3];
            const float* vi = &tile->vertices[polygon->vertices[i] * 3];
            float t = 0.0f;
            // Only t is used. The closest point is found in the ground plane, but the distance
            // queued below includes height, so an edge far above or below ranks as farther away.
            NavSegmentDistanceSq2D(centre, vj, vi, t);
            float closest[3];
            LerpPoint(closest, vj, vi, t);
            float offset[3];
            NavSub3(offset, closest, centre);
            // The key is this edge's own distance from the centre, not a length added up along the
            // way.
            PushOrRelaxNode(r, std::sqrt(NavDot3(offset, offset)), best, j);
        }
    }
    // The search ran out without meeting a wall; the outputs are left as the caller set them.
    return kNavSuccess;
}
