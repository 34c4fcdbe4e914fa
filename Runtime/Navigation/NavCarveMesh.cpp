/*
 * Cuts convex hulls out of a tile's polygons and rebuilds the mesh around the holes. For each hull
 * and polygon, CarveByHulls clips the polygon to its part inside the hull, covers the rest with
 * triangles, merges these into larger convex pieces and appends them, welded into the shared
 * vertex array, while the cut polygon is removed. Polygons and their source indices sit in
 * parallel arrays that have to change together. Links are stored as polygon indices, so Finalize
 * belongs after all cutting: it drops invalid polygons first and links the remaining ones second.
 */
#include "Runtime/Navigation/NavCarveMesh.h"

#include <cmath>
#include <cstring>

namespace
{
// Exact comparison with no tolerance, y included. It works for welding and merging because equal
// points have gone through the same grid snapping or are copies of one vertex.
bool SamePoint(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

Vector3f Blend(const Vector3f& a, float s, const Vector3f& b)
{
    // a·s + b·(1 − s)
    return Vector3f(a.x * s + b.x * (1.0F - s), a.y * s + b.y * (1.0F - s), a.z * s + b.z * (1.0F - s));
}

bool IsValidCarvePolygon(const NavCarvePolygon& polygon)
{
    return IsValidCarvePolygon(polygon.points, static_cast<size_t>(polygon.count));
}

bool CopyPoints(NavCarvePoints& out, const NavCarvePoints& points)
{
    return out.assign(points.begin(), points.end());
}

// Snaps the vertices picked by `snapMask` (bit k for vertex k) and appends the triangle when it
// passes the area test before and after. False when it fails either test or memory ran out.
bool TryTriangle(NavCarvePolygonList& out, const Vector3f& a, const Vector3f& b, const Vector3f& c, int snapMask)
{
    NavCarvePolygon triangle = {{a, b, c}, 3};
    // Tested before snapping to reject flat or reversed triangles, and again afterwards because
    // moving a corner by up to half a grid step can flatten or flip a thin one.
    if (!IsValidCarvePolygon(triangle))
        return false;
    for (int k = 0; k < 3; ++k)
    {
        if ((snapMask & (1 << k)) != 0)
            triangle.points[k] = QuantizeToCarveGrid(triangle.points[k]);
    }
    if (!IsValidCarvePolygon(triangle))
        return false;
    return out.push_back(triangle);
}

// Room for `needed` elements, growing by doubling so that carving many polygons copies each
// array a logarithmic number of times.
template <typename T>
bool ReserveDoubling(dynamic_array<T>& array, size_t needed)
{
    if (needed <= array.capacity())
        return true;
    // An empty array doubles to 0, so `needed` wins there. With capacity 100, a need of 104
    // reserves 200 and a need of 250 reserves 250.
    const size_t doubled = array.capacity() * 2;
    return array.reserve(doubled > needed ? doubled : needed);
}

constexpr int kSnapFirst = 1, kSnapSecond = 2, kSnapThird = 4;

// The fans from the polygon's edges to each hole vertex, between the vertices the hole's edges
// reached. Each walk stops at its first triangle that fails; an edge is used once.
void FanEdgesToHoleVertices(NavCarvePolygonList& out, const NavCarvePoints& polygon, const NavCarvePoints& hole,
                            const int* first, const int* last, bool* used)
{
    // For hole vertex e, the polygon edges between first[e] and last[e] face that vertex. With n =
    // 5, first = 4 and last = 1, the forward walk fans edges 4-0 and 0-1 and stops at vertex 1.
    // Equal values give no triangles.
    const int n = static_cast<int>(polygon.size());
    const int m = static_cast<int>(hole.size());
    for (int e = 0; e < m; ++e)
    {
        if (first[e] >= 0)
        {
            // When last[e] is -1 the end condition never holds, so the walk ends at the first
            // failing triangle or, through `steps`, after one full turn.
            for (int k = first[e], steps = 0; k != last[e] && steps < n; k = (k + 1) % n, ++steps)
            {
                if (used[k])
                    continue;
                if (!TryTriangle(out, polygon[k], polygon[(k + 1) % n], hole[e], kSnapThird))
                    break;
                used[k] = true;
            }
        }
        if (last[e] >= 0)
        {
            // The backward walk picks up edges beyond the point where the forward walk broke off,
            // and does all the work when first[e] is -1. Edges already fanned are skipped through
            // `used`, so the two walks cannot cover the same area twice.
            for (int k = last[e], steps = 0; k != first[e] && steps < n; k = (k + n - 1) % n, ++steps)
            {
                // An edge is named by its starting vertex, so stepping back from k uses edge k -
                // 1. The corners are still passed in polygon order to keep the winding positive.
                const int previous = (k + n - 1) % n;
                if (used[previous])
                    continue;
                if (!TryTriangle(out, polygon[previous], polygon[k], hole[e], kSnapThird))
                    break;
                used[previous] = true;
            }
        }
    }
}
} // namespace

float QuantizeToCarveGrid(float value)
{
    float t = value * kNavCarveGridScale + 0.5F;
    // Truncation rounds towards zero, so negative values are shifted down first to act like a
    // floor. For -0.014, t is -0.9, becomes about -1.9 and truncates to -1, giving -0.01; without
    // the shift it would give 0.
    if (t < 0.0F)
        t -= 0.99999994F;
    // truncf rather than an integer cast: a coordinate too large for an int stays defined.
    return std::trunc(t) * kNavCarveGridStep;
}

Vector3f QuantizeToCarveGrid(const Vector3f& point)
{
    return Vector3f(QuantizeToCarveGrid(point.x), QuantizeToCarveGrid(point.y), QuantizeToCarveGrid(point.z));
}

float CarveArea2(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The sign follows the order of the points: (x 0, z 0), (x 0, z 1), (x 1, z 0) gives 1, and
    // swapping the last two gives -1. Collinear points give 0.
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

bool IsValidCarvePolygon(const Vector3f* points, size_t count)
{
    if (count < 3)
        return false;
    // Sums the doubled areas of a triangle fan around points[0]. Only the total is tested, so this
    // does not prove that the polygon is convex.
    float area = 0.0F;
    float farthest = 0.0F;
    for (size_t k = 1; k < count; ++k)
    {
        if (k >= 2)
            area += CarveArea2(points[0], points[k - 1], points[k]);
        // The distance counts y although the area does not, so a steep polygon needs more extent
        // in x-z to pass.
        const float distance = SquaredDistance(points[0], points[k]);
        if (distance > farthest)
            farthest = distance;
    }
    // Squaring the area avoids a square root: the doubled area must exceed about 0.0001 times the
    // farthest distance. A triangle 10 long and 0.00005 high has doubled area 0.0005 and fails,
    // 2.5e-7 against 1e-6; at height 0.001 it passes. The separate sign test is needed because
    // squaring hides a negative area.
    return area > 0.0F && area * area > kNavCarveAreaEpsilon * farthest;
}

bool ClipPolygonByPlane(NavCarvePoints& out, const NavCarvePoints& polygon, const NavCarvePlane& plane)
{
    // `out` is cleared before `polygon` is read, so the two must be different arrays.
    out.clear();
    const size_t n = polygon.size();
    if (n == 0)
        return true;
    dynamic_array<float> distances(kMemNavigation);
    // A convex polygon gains at most one vertex; reserving for any polygon keeps growth rare.
    if (!distances.resize_uninitialized(n) || !out.reserve(n + 1))
        return false;
    for (size_t k = 0; k < n; ++k)
    {
        const Vector3f& p = polygon[k];
        distances[k] = plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
    }
    // Starts with the closing edge, from the last vertex to vertex 0. Each step appends the
    // crossing point before the current vertex, which keeps the input's winding.
    for (size_t cur = 0, prev = n - 1; cur < n; prev = cur++)
    {
        const float dCur = distances[cur], dPrev = distances[prev];
        bool appended = true;
        // The blend weight puts the crossing where the distance is zero: dPrev = 3 and dCur = -1
        // give a quarter of prev and three quarters of cur. Both branches pass the outside vertex
        // first, so two polygons that run a shared edge in opposite directions compute the
        // identical point. Strictly opposite signs also keep the divisor from being zero.
        if (dCur < 0.0F && dPrev > 0.0F)
            appended = out.push_back(Blend(polygon[prev], -dCur / (dPrev - dCur), polygon[cur]));
        else if (dCur > 0.0F && dPrev < 0.0F)
            appended = out.push_back(Blend(polygon[cur], -dPrev / (dCur - dPrev), polygon[prev]));
        if (appended && dCur <= 0.0F)
            appended = out.push_back(polygon[cur]);
        if (!appended)
            return false;
    }
    return true;
}

bool ClipPolygonByHull(NavCarvePoints& out, const NavCarvePoints& polygon, const NavCarveHull& hull)
{
    // ClipPolygonByPlane cannot work in place, so the two buffers swap roles for each plane. A
    // hull with no planes leaves the whole polygon as the inside part.
    NavCarvePoints scratch(kMemNavigation);
    if (!CopyPoints(out, polygon))
        return false;
    for (const NavCarvePlane& plane : hull)
    {
        if (out.empty())
            return true;
        out.swap(scratch);
        if (!ClipPolygonByPlane(out, scratch, plane))
            return false;
    }
    return true;
}

int FindFarthestVertex(const NavCarvePoints& polygon, const Vector3f& a, const Vector3f& b)
{
    int best = -1;
    float bestArea = 0.0F;
    for (size_t k = 0; k < polygon.size(); ++k)
    {
        // The base a -> b is the same for every vertex, so the doubled area ranks them by distance
        // from that line. Starting at 0 with a strict comparison excludes vertices on the line or
        // behind it.
        const float area = CarveArea2(a, b, polygon[k]);
        if (area > bestArea)
        {
            best = static_cast<int>(k);
            bestArea = area;
        }
    }
    return best;
}

bool SubtractConvexHole(NavCarvePolygonList& out, const NavCarvePoints& polygon, const NavCarvePoints& hole)
{
    out.clear();
    const size_t n = polygon.size();
    const size_t m = hole.size();
    // An empty hole also yields no pieces, just like a fully covered polygon. Callers must tell
    // the two apart beforehand, as CarveByHulls does, or an untouched polygon would vanish.
    if (n == 0 || m == 0)
        return true;
    // The hull only touches the polygon at one point. Fanning every edge to that point covers the
    // polygon again; edges that contain the point give zero area and drop out.
    if (m == 1)
    {
        for (size_t i = 0; i < n; ++i)
            TryTriangle(out, polygon[i], polygon[(i + 1) % n], hole[0], kSnapThird);
        return true;
    }

    dynamic_array<int> attached(kMemNavigation); // first[m], then last[m]
    dynamic_array<bool> used(kMemNavigation);
    if (!attached.resize_initialized(2 * m, -1) || !used.resize_initialized(n, false))
        return false;
    // first[e] is the polygon vertex reached from the hole edge ending at e, last[e] the one
    // reached from the edge starting at e. -1 means that no polygon vertex lies beyond that edge,
    // as when it runs along the polygon's border.
    int* first = attached.data();
    int* last = attached.data() + m;
    // The triangle over each hole edge, reversed, to the polygon vertex farthest beyond it.
    for (size_t i = 0; i < m; ++i)
    {
        const size_t q = i == 0 ? m - 1 : i - 1;
        // The hole winds like the polygon, so its edge q -> i has the outside on its negative
        // side. Passing i before q makes the outside positive.
        const int b = FindFarthestVertex(polygon, hole[i], hole[q]);
        if (b < 0)
            continue;
        first[i] = b;
        last[q] = b;
        // Only the hole's corners are snapped; they may be fresh crossing points, while the
        // polygon's vertex is passed on as it is. Snapping now lets the merge test convexity on
        // grid positions.
        TryTriangle(out, hole[i], hole[q], polygon[b], kSnapFirst | kSnapSecond);
    }
    FanEdgesToHoleVertices(out, polygon, hole, first, last, used.data());
    return true;
}

int MergeConvexPolygons(NavCarvePolygon& out, const NavCarvePolygon& a, const NavCarvePolygon& b)
{
    const int na = a.count, nb = b.count;
    // The shared edge's two endpoints are counted in both polygons, hence the - 2: two quads give
    // 6 and fit, a pentagon and a quad give 7 and are refused.
    if (na < 3 || nb < 3 || na + nb - 2 > kNavCarveMaxPolygonVertices)
        return 0;
    for (int i = 0; i < na; ++i)
    {
        for (int j = 0; j < nb; ++j)
        {
            // Polygons of the same winding run a shared edge in opposite directions, so a's edge i
            // -> i + 1 must equal b's edge j -> j + 1 reversed.
            if (!SamePoint(a.points[i], b.points[(j + 1) % nb]) || !SamePoint(a.points[(i + 1) % na], b.points[j]))
                continue;
            // The first shared edge decides, merged or not.
            if (CarveArea2(a.points[(i + na - 1) % na], a.points[i], b.points[(j + 2) % nb]) <= 0.0F ||
                CarveArea2(a.points[(i + 1) % na], a.points[(i + 2) % na], b.points[(j + nb - 1) % nb]) <= 0.0F)
                return 0;
            NavCarvePolygon merged = {};
            // Takes a from i + 1 round to i - 1, then b from j + 1 round to j - 1. Each shared
            // endpoint thus appears once: a's vertex i comes in as b's vertex j + 1.
            for (int k = 1; k < na; ++k)
                merged.points[merged.count++] = a.points[(i + k) % na];
            for (int k = 1; k < nb; ++k)
                merged.points[merged.count++] = b.points[(j + k) % nb];
            // Checks every corner of the result, including those taken over from the inputs, so a
            // merged polygon is strictly convex throughout.
            for (int k = 0; k < merged.count; ++k)
            {
                const Vector3f& previous = merged.points[(k + merged.count - 1) % merged.count];
                const Vector3f& next = merged.points[(k + 1) % merged.count];
                if (CarveArea2(previous, merged.points[k], next) <= 0.0F)
                    return 0;
            }
            out = merged;
            return 1;
        }
    }
    return 0;
}

void MergePolygonList(NavCarvePolygonList& polygons)
{
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        NavCarvePolygon grown = polygons[i];
        // Runs from the end down, so that removing entry j shifts only entries already tried. An
        // entry refused earlier is not tried again after `grown` has changed.
        for (size_t j = polygons.size() - 1; j > i; --j)
        {
            NavCarvePolygon merged;
            if (MergeConvexPolygons(merged, grown, polygons[j]) == 0)
                continue;
            grown = merged;
            memmove(&polygons[j], &polygons[j + 1], (polygons.size() - j - 1) * sizeof(NavCarvePolygon));
            polygons.pop_back();
        }
        polygons[i] = grown;
    }
}

NavCarveMesh::NavCarveMesh() : m_Polygons(kMemNavigation), m_Vertices(kMemNavigation), m_SourceIndices(kMemNavigation)
{
}

bool NavCarveMesh::Reserve(size_t vertexCapacity, size_t polygonCapacity)
{
    // Polygons and source indices get the same capacity because they are filled in step.
    if (vertexCapacity > kNavCarveMaxVertices || polygonCapacity > kNavCarveMaxPolygons)
        return false;
    return m_Vertices.reserve(vertexCapacity) && m_Polygons.reserve(polygonCapacity) &&
           m_SourceIndices.reserve(polygonCapacity);
}

int32_t NavCarveMesh::AddVertexQuantized(const Vector3f& point)
{
    // Appends without looking for an equal point, so each success yields a new index, even for a
    // duplicate position.
    if (m_Vertices.size() >= kNavCarveMaxVertices || !m_Vertices.push_back(QuantizeToCarveGrid(point)))
        return -1;
    return static_cast<int32_t>(m_Vertices.size() - 1);
}

int32_t NavCarveMesh::AddVertexWelded(const Vector3f& point)
{
    const Vector3f snapped = QuantizeToCarveGrid(point);
    // A linear search, so the cost of welding grows with the mesh. Among duplicate positions the
    // lowest index wins.
    for (size_t k = 0; k < m_Vertices.size(); ++k)
    {
        if (SamePoint(m_Vertices[k], snapped))
            return static_cast<int32_t>(k);
    }
    if (m_Vertices.size() >= kNavCarveMaxVertices || !m_Vertices.push_back(snapped))
        return -1;
    return static_cast<int32_t>(m_Vertices.size() - 1);
}

bool NavCarveMesh::AppendPolygon(const NavCarvePoly& polygon, int32_t sourceIndex)
{
    if (m_Polygons.size() >= kNavCarveMaxPolygons || !m_Polygons.push_back(polygon))
        return false;
    if (!m_SourceIndices.push_back(sourceIndex))
    {
        // Undoes the first append, since entry k of one array must describe entry k of the other.
        m_Polygons.pop_back();
        return false;
    }
    return true;
}

bool NavCarveMesh::AddPolygonIndices(const uint16_t* indices, size_t count, int32_t sourceIndex)
{
    if (indices == nullptr || count < 3 || count > static_cast<size_t>(kNavCarveMaxPolygonVertices))
        return false;
    // Nothing is appended until every index is checked, so a refusal leaves the mesh unchanged.
    // The area is not tested here; RemoveInvalidPolygons does that later.
    NavCarvePoly polygon = {};
    for (size_t k = 0; k < count; ++k)
    {
        if (indices[k] >= m_Vertices.size())
            return false;
        polygon.vertices[k] = indices[k];
    }
    polygon.vertexCount = static_cast<int32_t>(count);
    return AppendPolygon(polygon, sourceIndex);
}

bool NavCarveMesh::MakePolygon(NavCarvePoly& out, const NavCarvePoints& points, int32_t carved)
{
    if (points.size() < 3 || points.size() > static_cast<size_t>(kNavCarveMaxPolygonVertices))
        return false;
    NavCarvePoly polygon = {};
    for (size_t k = 0; k < points.size(); ++k)
    {
        // Vertices added before a later failure stay in the array, while `out` is written only on
        // success.
        const int32_t index = AddVertexWelded(points[k]);
        if (index < 0)
            return false;
        polygon.vertices[k] = static_cast<uint16_t>(index);
    }
    polygon.vertexCount = static_cast<int32_t>(points.size());
    polygon.carved = carved;
    out = polygon;
    return true;
}

bool NavCarveMesh::IsValidPolygon(const NavCarvePoly& polygon) const
{
    if (polygon.vertexCount < 3 || polygon.vertexCount > kNavCarveMaxPolygonVertices)
        return false;
    // Tests the stored positions, after snapping, and trusts the record's indices to be in range.
    Vector3f points[kNavCarveMaxPolygonVertices];
    for (int k = 0; k < polygon.vertexCount; ++k)
        points[k] = m_Vertices[polygon.vertices[k]];
    return IsValidCarvePolygon(points, static_cast<size_t>(polygon.vertexCount));
}

bool NavCarveMesh::AddPolygonFromPoints(const NavCarvePoints& points, int32_t sourceIndex, int32_t carved)
{
    // Testing before welding keeps the vertices of a bad polygon out of the mesh. The second test
    // is needed because welding can move points enough to flatten the polygon.
    if (!IsValidCarvePolygon(points.data(), points.size()))
        return false;
    NavCarvePoly polygon;
    if (!MakePolygon(polygon, points, carved) || !IsValidPolygon(polygon))
        return false;
    return AppendPolygon(polygon, sourceIndex);
}

bool NavCarveMesh::GetPolygonPositions(NavCarvePoints& out, size_t polygonIndex) const
{
    out.clear();
    if (polygonIndex >= m_Polygons.size())
        return false;
    const NavCarvePoly& polygon = m_Polygons[polygonIndex];
    if (!out.reserve(static_cast<size_t>(polygon.vertexCount)))
        return false;
    // The room was reserved above, so these appends need no check. The caller gets copies, which
    // stay usable while the mesh's arrays change.
    for (int k = 0; k < polygon.vertexCount; ++k)
        out.push_back(m_Vertices[polygon.vertices[k]]);
    return true;
}

bool NavCarveMesh::RemovePolygon(size_t polygonIndex)
{
    const size_t count = m_Polygons.size();
    if (polygonIndex >= count)
        return false;
    // The order is kept rather than moving the last polygon into the gap, because CarveByHulls
    // relies on the next one landing in this slot. Vertices stay, and neighbour links are not
    // adjusted, so linking must follow removal.
    const size_t later = count - polygonIndex - 1;
    memmove(&m_Polygons[polygonIndex], &m_Polygons[polygonIndex + 1], later * sizeof(NavCarvePoly));
    memmove(&m_SourceIndices[polygonIndex], &m_SourceIndices[polygonIndex + 1], later * sizeof(int32_t));
    m_Polygons.pop_back();
    m_SourceIndices.pop_back();
    return true;
}

bool NavCarveMesh::CarvePolygon(size_t polygonIndex, const NavCarvePoints& positions, const NavCarvePoints& hole)
{
    NavCarvePolygonList pieces(kMemNavigation);
    if (!SubtractConvexHole(pieces, positions, hole))
        return false;
    MergePolygonList(pieces);
    // Every piece must fit before the polygon goes, so a refused cut leaves the polygon whole.
    const size_t vertexRoom = kNavCarveMaxVertices - m_Vertices.size();
    // The + 1 is the slot freed by the polygon being cut. Vertices are counted at the worst case
    // of 6 per piece, as if none were welded: with 65500 in use, 36 remain, so 6 pieces fit and 7
    // are refused.
    if (pieces.size() > kNavCarveMaxPolygons - m_Polygons.size() + 1 ||
        pieces.size() * kNavCarveMaxPolygonVertices > vertexRoom ||
        !ReserveDoubling(m_Polygons, m_Polygons.size() + pieces.size()) ||
        !ReserveDoubling(m_SourceIndices, m_SourceIndices.size() + pieces.size()) ||
        !ReserveDoubling(m_Vertices, m_Vertices.size() + pieces.size() * kNavCarveMaxPolygonVertices))
        return false;
    NavCarvePoints points(kMemNavigation);
    if (!points.reserve(kNavCarveMaxPolygonVertices))
        return false;
    // Nothing below allocates, so the cut is whole once the polygon goes.
    const int32_t sourceIndex = m_SourceIndices[polygonIndex];
    RemovePolygon(polygonIndex);
    for (const NavCarvePolygon& piece : pieces)
    {
        points.assign(piece.points, piece.points + piece.count);
        // A piece that fails the area test after welding is a sliver: it is dropped.
        AddPolygonFromPoints(points, sourceIndex, 1);
    }
    return true;
}

bool NavCarveMesh::CarveByHulls(const NavCarveHull* hulls, size_t hullCount)
{
    if (hulls == nullptr)
        return false;
    bool changed = false;
    NavCarvePoints positions(kMemNavigation);
    NavCarvePoints hole(kMemNavigation);
    for (size_t h = 0; h < hullCount; ++h)
    {
        // Taken anew for each hull, so pieces left by earlier hulls are cut by later ones.
        size_t count = m_Polygons.size();
        size_t j = 0;
        while (j < count)
        {
            if (!GetPolygonPositions(positions, j) || !ClipPolygonByHull(hole, positions, hulls[h]))
            {
                m_Overflowed = true;
                ++j;
                continue;
            }
            // Vertices on a plane survive clipping, so a polygon that merely touches the hull can
            // still give a hole of one or two points and be recut. Only an empty hole leaves it as
            // it was.
            if (hole.empty())
            {
                ++j;
                continue;
            }
            if (!CarvePolygon(j, positions, hole))
            {
                // The polygon stays whole and the remaining ones are still processed. The flag is
                // not cleared by later hulls.
                m_Overflowed = true;
                ++j;
                continue;
            }
            // The next polygon moved into slot j; the pieces went to the end, out of this hull's reach.
            --count;
            changed = true;
        }
    }
    return changed;
}

void NavCarveMesh::RemoveInvalidPolygons()
{
    size_t kept = 0;
    for (size_t k = 0; k < m_Polygons.size(); ++k)
    {
        // Compacts both arrays in step and in order. `kept` never passes k, so no entry is
        // overwritten before it is read.
        if (!IsValidPolygon(m_Polygons[k]))
            continue;
        m_Polygons[kept] = m_Polygons[k];
        m_SourceIndices[kept] = m_SourceIndices[k];
        ++kept;
    }
    m_Polygons.resize_uninitialized(kept);
    m_SourceIndices.resize_uninitialized(kept);
}

namespace
{
// An edge with the one or two polygons that use it; polygon[1] is -1 until a second one is found.
struct CarveEdge
{
    // Sorted vertex indices, so neighbours that run the edge in opposite directions find the same
    // entry.
    uint16_t low, high;
    int32_t polygon[2];
    int32_t slot[2];
};
} // namespace

void NavCarveMesh::BuildNeighbourLinks()
{
    dynamic_array<CarveEdge> edges(kMemNavigation);
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        const NavCarvePoly& polygon = m_Polygons[p];
        if (!IsValidPolygon(polygon))
            continue;
        const int n = polygon.vertexCount;
        // The closing edge first, then the others in order.
        for (int step = 0; step < n; ++step)
        {
            const int slot = (step + n - 1) % n;
            const uint16_t v0 = polygon.vertices[slot], v1 = polygon.vertices[(slot + 1) % n];
            const uint16_t low = v0 < v1 ? v0 : v1, high = v0 < v1 ? v1 : v0;
            CarveEdge* found = nullptr;
            for (CarveEdge& edge : edges)
            {
                // Edges match by vertex index, not by position: two vertices stored separately at
                // the same point do not link their polygons.
                if (edge.low == low && edge.high == high)
                {
                    found = &edge;
                    break;
                }
            }
            if (found == nullptr)
            {
                // Without memory an edge stays unlinked, as a border edge would.
                edges.push_back(CarveEdge{low, high, {static_cast<int32_t>(p), -1}, {slot, -1}});
            }
            else if (found->polygon[1] < 0)
            {
                found->polygon[1] = static_cast<int32_t>(p);
                found->slot[1] = slot;
            }
        }
    }
    for (const CarveEdge& edge : edges)
    {
        // A border edge's slot is not written, so it keeps the 0 of a fresh record.
        if (edge.polygon[1] < 0)
            continue;
        // If the edge joins polygons 4 and 7, 4 stores 8 and 7 stores 5. The polygon limit of
        // 65535 keeps the highest index + 1 within 16 bits.
        m_Polygons[edge.polygon[0]].neighbours[edge.slot[0]] = static_cast<uint16_t>(edge.polygon[1] + 1);
        m_Polygons[edge.polygon[1]].neighbours[edge.slot[1]] = static_cast<uint16_t>(edge.polygon[0] + 1);
    }
}

void NavCarveMesh::Finalize()
{
    // Must run before linking: dropping a polygon moves the later ones down, which would leave
    // stored links pointing at the wrong polygons.
    RemoveInvalidPolygons();
    BuildNeighbourLinks();
}
