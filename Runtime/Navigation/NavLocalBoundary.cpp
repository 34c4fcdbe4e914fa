/*
 * Collects the walls around one crowd agent: Refresh asks the path query for the polygons near a
 * position, takes their wall segments and hands those within range to InsertWall. InsertWall keeps
 * the array sorted nearest first, so the last entry is always the one to lose when it is full.
 * Refresh empties the list before filling it, and the centre records the position it was filled
 * for.
 */
#include "Runtime/Navigation/NavLocalBoundary.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/NavVector.h"

#include <cstring>

namespace
{
constexpr int kMaxLocalPolygons = 16;
constexpr int kMaxSegmentsPerPolygon = 18;
constexpr float kFarCentre = 3.4028235e38f;
} // namespace

void NavLocalBoundary::Reset()
{
    m_WallCount = 0;
    m_Centre[0] = m_Centre[1] = m_Centre[2] = kFarCentre;
}

void NavLocalBoundary::InsertWall(float distanceSq, const float* segment)
{
    int at = 0;
    if (m_WallCount == 0)
        at = 0;
    else if (distanceSq >= m_Walls[m_WallCount - 1].distanceSq)
    {
        // The list is full and the newcomer is no nearer than the farthest wall kept, so it is
        // dropped.
        if (m_WallCount >= kMaxWalls)
            return;
        at = m_WallCount;
    }
    else
    {
        while (at < m_WallCount && distanceSq > m_Walls[at].distanceSq)
            ++at;
        // When full, one entry fewer is moved, so the farthest is overwritten instead of running
        // past the array: with 8 walls and at = 2, entries 2 to 6 move to 3 to 7.
        const int moved = m_WallCount < kMaxWalls ? m_WallCount - at : kMaxWalls - 1 - at;
        memmove(&m_Walls[at + 1], &m_Walls[at], sizeof(Wall) * static_cast<size_t>(moved));
    }
    m_Walls[at].distanceSq = distanceSq;
    memcpy(m_Walls[at].segment, segment, sizeof(float) * 6);
    if (m_WallCount < kMaxWalls)
        ++m_WallCount;
}

void NavLocalBoundary::Refresh(NavPolyRef startPolygon, const float* position, float range, NavPathQuery& query,
                               const NavQueryFilter& filter)
{
    if (startPolygon == 0)
    {
        Reset();
        return;
    }
    NavCopy3(m_Centre, position);
    NavPolyRef polygons[kMaxLocalPolygons];
    int polygonCount = 0;
    query.CollectLocalPolygons(startPolygon, position, range, filter, polygons, nullptr, &polygonCount,
                               kMaxLocalPolygons);
    m_WallCount = 0;
    const NavTileMesh& mesh = *query.GetMesh();
    const float rangeSq = range * range;
    for (int i = 0; i < polygonCount; ++i)
    {
        float segments[kMaxSegmentsPerPolygon * 6];
        NavPolyRef refs[kMaxSegmentsPerPolygon];
        int segmentCount = 0;
        query.PolygonWallSegments(polygons[i], filter, segments, refs, &segmentCount, kMaxSegmentsPerPolygon);
        for (int k = 0; k < segmentCount; ++k)
        {
            const float* segment = &segments[k * 6];
            // A segment with no neighbour is a wall; one with a neighbour is a wall too when the
            // filter includes none of that polygon's flags.
            bool wall = refs[k] == 0;
            if (!wall)
            {
                const NavTile* tile = nullptr;
                const NavPolygon* polygon = nullptr;
                mesh.ResolveRefUnchecked(refs[k], &tile, &polygon);
                wall = (polygon->flags & filter.includeMask) == 0;
            }
            if (!wall)
                continue;
            float t = 0.0f;
            const float distanceSq = NavSegmentDistanceSq2D(position, segment, segment + 3, t);
            if (distanceSq <= rangeSq)
                InsertWall(distanceSq, segment);
        }
    }
}
