/*
 * Keeps a route as an array of polygons, from the one holding the position to the one holding the
 * target, and repairs it in place as either end moves. Moves slide along the surface and splice in
 * the polygons visited; the shortcuts swap the leading part for a more direct one found by ray or
 * short search. Each splice joins new to old at a polygon they share and changes nothing when
 * there is none. Init must supply the array before Reset or Assign can store a route, and the
 * count stays within its capacity.
 */
#include "Runtime/Navigation/NavPathCorridor.h"

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/NavVector.h"

#include <cstring>

namespace
{
constexpr int kMaxSlideVisited = 16;
constexpr int kMaxRayVisited = 32;
constexpr int kMaxSearchPolygons = 8;
constexpr int kSearchIterations = 8;
// A squared distance: corners within 0.01 of the position horizontally are dropped.
constexpr float kCornerSkipSq = 1e-4f;
constexpr float kShortcutReach = 0.99f;

// The path polygon nearest the path's end (or its start, when `fromStart`) that the list holds,
// with its earliest place in the list; false when they share none.
bool FindShared(const NavPolyRef* path, int count, const NavPolyRef* list, int listCount, bool fromStart, int& inPath,
                int& inList)
{
    for (int step = 0; step < count; ++step)
    {
        const int i = fromStart ? step : count - 1 - step;
        for (int j = 0; j < listCount; ++j)
        {
            if (path[i] == list[j])
            {
                inPath = i;
                inList = j;
                return true;
            }
        }
    }
    // The outputs are left alone here, so the splices preset them to -1 and test that.
    return false;
}
} // namespace

// Frees nothing; Release does that. Init frees whatever m_Polygons holds, so the pointer must be
// null or a held array by then.
void NavPathCorridor::Clear()
{
    m_Polygons = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    m_Flags = 0;
    m_Stamp = 0;
}

bool NavPathCorridor::Init(const NavTileMesh* mesh, int capacity)
{
    m_Mesh = mesh;
    if (capacity < 1)
        return false;
    // The new array is obtained before the old one is freed, so a failed allocation leaves the
    // stored path in place.
    auto* polygons = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * static_cast<size_t>(capacity)));
    if (polygons == nullptr)
        return false;
    NavFree(m_Polygons);
    m_Polygons = polygons;
    m_Capacity = capacity;
    m_Count = 0;
    m_Flags = kValid;
    m_Stamp = mesh != nullptr ? mesh->changeStamp : 0;
    return true;
}

void NavPathCorridor::Release()
{
    NavFree(m_Polygons);
    m_Polygons = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

void NavPathCorridor::Reset(NavPolyRef polygon, const float* point)
{
    NavCopy3(m_Position, point);
    NavCopy3(m_Target, point);
    if (m_Capacity > 0)
    {
        m_Polygons[0] = polygon;
        m_Count = 1;
    }
    m_Flags = kValid;
    m_Stamp = m_Mesh != nullptr ? m_Mesh->changeStamp : 0;
}

// Position and stamp are not touched, so a stale corridor stays stale until SetStale(false) or
// Reset. With capacity 4 and six polygons, the first four are kept.
void NavPathCorridor::Assign(const float* target, const NavPolyRef* polygons, int count, bool partial)
{
    NavCopy3(m_Target, target);
    const int kept = count < m_Capacity ? count : m_Capacity;
    if (kept > 0)
        memmove(m_Polygons, polygons, sizeof(NavPolyRef) * static_cast<size_t>(kept));
    m_Count = kept > 0 ? kept : 0;
    m_Flags = static_cast<uint8_t>((count > 0 ? kValid : 0) | (partial ? kPartial : 0));
}

void NavPathCorridor::SnapToEnd()
{
    NavCopy3(m_Position, m_Target);
    if (m_Count > 0)
    {
        m_Polygons[0] = m_Polygons[m_Count - 1];
        m_Count = 1;
    }
}

void NavPathCorridor::SetValid(bool valid)
{
    m_Flags = static_cast<uint8_t>(valid ? (m_Flags | kValid) : (m_Flags & ~kValid));
}

void NavPathCorridor::SetPartial(bool partial)
{
    m_Flags = static_cast<uint8_t>(partial ? (m_Flags | kPartial) : (m_Flags & ~kPartial));
}

bool NavPathCorridor::IsStale() const
{
    // Stamp 0 is reserved to mean stale, which is how SetStale forces the state.
    return m_Stamp == 0 || m_Mesh == nullptr || m_Stamp != m_Mesh->changeStamp;
}

void NavPathCorridor::SetStale(bool stale)
{
    m_Stamp = stale || m_Mesh == nullptr ? 0 : m_Mesh->changeStamp;
}

void NavPathCorridor::TrackPosition(const float* point, NavPathQuery& query, const NavQueryFilter& filter)
{
    const float dx = point[0] - m_Position[0];
    const float dz = point[2] - m_Position[2];
    // A purely vertical move counts as no move.
    if (dx * dx + dz * dz == 0.0f || m_Count == 0)
        return;
    float reached[3];
    NavPolyRef visited[kMaxSlideVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query.SlideAlongSurface(m_Polygons[0], m_Position, point, filter, reached, visited,
                                                &visitedCount, kMaxSlideVisited)))
    {
        SetValid(false);
        return;
    }
    // The splice comes before the height lookup, because it puts the polygon where the slide ended
    // at the front, and the height is read from that one.
    m_Count = SpliceVisitedAtStart(m_Polygons, m_Count, m_Capacity, visited, visitedCount);
    float height = m_Position[1];
    if (NavStatusSucceeded(query.PolygonHeight(m_Polygons[0], reached, &height)))
        reached[1] = height;
    else
        reached[1] = m_Position[1];
    NavCopy3(m_Position, reached);
}

// The mirror of TrackPosition at the far end: the slide starts from the last polygon, and the
// splice leaves the polygon reached in last place.
void NavPathCorridor::TrackTarget(const float* point, NavPathQuery& query, const NavQueryFilter& filter)
{
    if (m_Count == 0)
        return;
    float reached[3];
    NavPolyRef visited[kMaxSlideVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query.SlideAlongSurface(m_Polygons[m_Count - 1], m_Target, point, filter, reached, visited,
                                                &visitedCount, kMaxSlideVisited)))
    {
        SetValid(false);
        return;
    }
    m_Count = SpliceVisitedAtEnd(m_Polygons, m_Count, m_Capacity, visited, visitedCount);
    float height = m_Target[1];
    if (NavStatusSucceeded(query.PolygonHeight(m_Polygons[m_Count - 1], reached, &height)))
        reached[1] = height;
    else
        reached[1] = m_Target[1];
    NavCopy3(m_Target, reached);
}

int NavPathCorridor::CollectCorners(float* points, uint8_t* flags, NavPolyRef* polygons, int maximum,
                                    const NavPathQuery& query) const
{
    int count = 0;
    if (m_Count == 0 || maximum < 1 ||
        NavStatusFailed(query.StraightenPath(m_Position, m_Target, m_Polygons, m_Count, points, flags, polygons, &count,
                                             maximum)))
        return 0;
    // Leading points at the position are behind the agent; a connection's start never is.
    int skip = 0;
    while (skip < count && (flags[skip] & NavPathQuery::kStraightPathOffMeshConnection) == 0)
    {
        const float dx = points[skip * 3] - m_Position[0];
        const float dz = points[skip * 3 + 2] - m_Position[2];
        if (dx * dx + dz * dz > kCornerSkipSq)
            break;
        ++skip;
    }
    if (skip > 0)
    {
        count -= skip;
        memmove(points, points + skip * 3, sizeof(float) * 3 * static_cast<size_t>(count));
        memmove(flags, flags + skip, static_cast<size_t>(count));
        memmove(polygons, polygons + skip, sizeof(NavPolyRef) * static_cast<size_t>(count));
    }
    // The list ends with the first off-mesh connection, which has to be crossed before later
    // corners matter. If index 1 of four corners is one, 2 is returned.
    for (int i = 0; i < count; ++i)
        if ((flags[i] & NavPathQuery::kStraightPathOffMeshConnection) != 0)
            return i + 1;
    return count;
}

void NavPathCorridor::ShortcutByRay(const float* point, const NavPathQuery& query, const NavQueryFilter& filter)
{
    if (m_Count == 0)
        return;
    float t = 0.0f, hit[3], normal[3];
    NavPolyRef visited[kMaxRayVisited];
    int visitedCount = 0;
    if (NavStatusFailed(query.CastRay(m_Polygons[0], m_Position, point, filter, &t, hit, normal, visited,
                                      &visitedCount, kMaxRayVisited)))
        return;
    // The path changes only when the ray got past 99% of the way and crossed into a second
    // polygon; a blocked ray leaves it alone.
    if (visitedCount >= 2 && t > kShortcutReach)
        m_Count = SpliceShortcutAtStart(m_Polygons, m_Count, m_Capacity, visited, visitedCount);
}

bool NavPathCorridor::ShortcutBySearch(NavPathQuery& query, const NavQueryFilter& filter)
{
    // With fewer than three polygons there is nothing between the two ends to replace.
    if (m_Count < 3)
        return false;
    NavStatus status = query.BeginPathSearch(m_Polygons[0], m_Polygons[m_Count - 1], m_Position, m_Target, filter);
    if (NavStatusFailed(status))
        return false;
    int done = 0;
    status = query.StepPathSearch(kSearchIterations, &done);
    if (!NavStatusSucceeded(status) || NavStatusInProgress(status))
        return false;
    NavPolyRef result[kMaxSearchPolygons];
    int resultCount = 0;
    status = query.EndPathSearchPartial(m_Polygons, m_Count, result, &resultCount, kMaxSearchPolygons);
    if (!NavStatusSucceeded(status) || resultCount < 1)
        return false;
    m_Count = SpliceShortcutAtStart(m_Polygons, m_Count, m_Capacity, result, resultCount);
    return true;
}

bool NavPathCorridor::EnterLink(NavPolyRef link, float* outStart, float* outEnd, const NavPathQuery& query)
{
    int at = -1;
    for (int i = 0; i < m_Count && at < 0; ++i)
        if (m_Polygons[i] == link)
            at = i;
    if (at < 0 || at == m_Count - 1)
        return false;
    NavPolyRef previous = 0;
    if (at >= 1)
    {
        // Saved before the move overwrites it, since the end points are asked for with it. A, B,
        // link, C, D has the link at 2, so three entries go, C and D remain, and `previous` is B.
        previous = m_Polygons[at - 1];
        const int removed = at + 1;
        memmove(m_Polygons, m_Polygons + removed, sizeof(NavPolyRef) * static_cast<size_t>(m_Count - removed));
        m_Count -= removed;
    }
    if (NavStatusFailed(query.GetMesh()->OffMeshEndPoints(previous, link, outStart, outEnd)))
        return false;
    NavCopy3(m_Position, outEnd);
    return true;
}

// `list` runs from the old first polygon to the new one. Path A, B, C with visited A, B, E shares
// B furthest along; the head becomes E, B and the tail C, giving E, B, C, which starts where the
// position now is.
int NavPathCorridor::SpliceVisitedAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* list,
                                          int listCount)
{
    int furthestPath = -1, furthestVisited = -1;
    FindShared(path, count, list, listCount, false, furthestPath, furthestVisited);
    if (furthestPath < 0)
        return count;
    // The visited polygons after the shared one, backwards, replace the path up to it.
    const int head = listCount - furthestVisited;
    const int tail = count - (furthestPath + 1);
    // When room runs out the target's end is cut: capacity 4 with a head of 3 and a tail of 3
    // keeps one tail polygon.
    const int keptTail = head + tail > capacity ? (capacity - head > 0 ? capacity - head : 0) : tail;
    const int keptHead = head < capacity ? head : capacity;
    // The tail moves first, because writing the head could overwrite it.
    memmove(path + keptHead, path + furthestPath + 1, sizeof(NavPolyRef) * static_cast<size_t>(keptTail));
    for (int k = 0; k < keptHead; ++k)
        path[k] = list[listCount - 1 - k];
    return keptHead + keptTail;
}

// The shared polygon nearest the path's start is used, so a target moving back trims the path.
// Path A, B, C with visited C, B, E keeps A, B and appends E. Additions stop at the capacity.
int NavPathCorridor::SpliceVisitedAtEnd(NavPolyRef* path, int count, int capacity, const NavPolyRef* list,
                                        int listCount)
{
    int furthestPath = -1, furthestVisited = -1;
    FindShared(path, count, list, listCount, true, furthestPath, furthestVisited);
    if (furthestPath < 0)
        return count;
    int n = furthestPath + 1;
    for (int j = furthestVisited + 1; j < listCount && n < capacity; ++j)
        path[n++] = list[j];
    return n;
}

// Here `list` already runs forward from the path's start, so it is copied in order up to the
// shared polygon. Path A, B, C, D with list A, E, D becomes A, E, D.
int NavPathCorridor::SpliceShortcutAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* list,
                                           int listCount)
{
    int furthestPath = -1, furthestVisited = -1;
    FindShared(path, count, list, listCount, false, furthestPath, furthestVisited);
    // A shared polygon at place 0 of the list has nothing before it to put in, so the path stays.
    if (furthestPath < 0 || furthestVisited == 0)
        return count;
    const int head = furthestVisited;
    const int tail = count - furthestPath;
    const int keptHead = head < capacity ? head : capacity;
    const int keptTail = keptHead + tail > capacity ? capacity - keptHead : tail;
    memmove(path + keptHead, path + furthestPath, sizeof(NavPolyRef) * static_cast<size_t>(keptTail));
    for (int k = 0; k < keptHead; ++k)
        path[k] = list[k];
    return keptHead + keptTail;
}
