// The navigation mesh asset's read-only queries: nearest point, ray, nearest wall, polygon path,
// corners and the triangle export.
#include "Runtime/Navigation/NavMesh.h"

#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cmath>

namespace
{
// Every search of a path runs to its end in one call.
constexpr int kPathSearchIterations = 65535;

} // namespace

// The callers test m_PathQuery first, since it is dereferenced here unchecked. A result of 0 means
// that no polygon was found, and `nearest` is then not used.
NavPolyRef NavMesh::NearestPolygon(const Vector3f& point, const NavQueryFilter& filter, Vector3f& nearest) const
{
    NavPolyRef ref = 0;
    m_PathQuery->NearestPolygon(point.GetPtr(), m_QueryExtents.GetPtr(), filter, &ref, nearest.GetPtr());
    return ref;
}

bool NavMesh::SamplePosition(NavMeshHit& hit, const Vector3f& source, const NavQueryFilter& filter,
                             float maxDistance) const
{
    hit.Reset();
    if (m_PathQuery == nullptr)
        return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    NavPolyRef ref = 0;
    Vector3f nearest;
    m_PathQuery->NearestPolygon(source.GetPtr(), extents, filter, &ref, nearest.GetPtr());
    if (ref == 0)
        return false;
    // The box searched reaches further at its corners than maxDistance, so the true distance is
    // tested too. With maxDistance 4, an offset of (3, 0, 4) is within the box's extents yet 5
    // away, and is refused.
    const float distance = Magnitude(source - nearest);
    // The negated <= also refuses a NaN distance, for which a plain > would be false.
    if (!(distance <= maxDistance))
        return false;
    hit.position = nearest;
    hit.distance = distance;
    hit.mask = static_cast<int32_t>(m_PathQuery->PolygonFlags(ref));
    hit.hit = 1;
    return true;
}

// True means that the ray was blocked. False covers both a clear ray, which still fills in
// position and distance, and a query that could not run, which leaves the hit as Reset made it.
bool NavMesh::Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target,
                      const NavQueryFilter& filter) const
{
    hit.Reset();
    if (m_PathQuery == nullptr)
        return false;
    Vector3f start;
    const NavPolyRef ref = NearestPolygon(source, filter, start);
    if (ref == 0)
        return false;
    float t = 0.0F;
    Vector3f normal(0.0F, 0.0F, 0.0F);
    uint32_t blockingMask = 0;
    float height = std::nanf("");
    if (NavStatusFailed(m_PathQuery->CastCostedRay(ref, start.GetPtr(), target.GetPtr(), filter, &t,
                                                   normal.GetPtr(), &blockingMask, nullptr, &height)))
        return false;
    // t is the fraction of the way from the snapped start to the target: from x = 2 to x = 10, t =
    // 0.25 puts the hit at x = 4.
    if (t < 1.0F)
    {
        hit.position = start + (target - start) * t;
        hit.mask = static_cast<int32_t>(blockingMask);
        hit.hit = 1;
    }
    else
    {
        hit.position = target;
        hit.mask = 0;
        hit.hit = 0;
    }
    // Without a reported surface height the point keeps the ray's own height there.
    if (!std::isnan(height))
        hit.position.y = height;
    // Measured once the height is settled, and from the caller's own source, so any gap between
    // the source and the snapped start counts as well.
    hit.distance = Magnitude(source - hit.position);
    hit.normal = normal;
    return hit.hit != 0;
}

bool NavMesh::FindClosestEdge(NavMeshHit& hit, const Vector3f& source, const NavQueryFilter& filter) const
{
    hit.Reset();
    if (m_PathQuery == nullptr)
        return false;
    Vector3f start;
    const NavPolyRef ref = NearestPolygon(source, filter, start);
    if (ref == 0)
        return false;
    uint32_t mask = 0;
    Vector3f normal, wall;
    if (NavStatusFailed(m_PathQuery->NearestWall(ref, start.GetPtr(), filter, &mask, normal.GetPtr(), wall.GetPtr())))
        return false;
    hit.position = wall;
    hit.normal = normal;
    hit.mask = static_cast<int32_t>(mask);
    hit.distance = Magnitude(source - wall);
    hit.hit = 1;
    return true;
}

// Returns the number of polygons, or 0 on failure. The returns before the search leave `path`
// untouched, earlier status included, so callers must go by the returned count.
int NavMesh::CalculatePath(NavMeshPath& path, const Vector3f& source, const Vector3f& target,
                           const NavQueryFilter& filter) const
{
    if (m_PathQuery == nullptr)
        return 0;
    Vector3f targetPoint, sourcePoint;
    const NavPolyRef targetRef = NearestPolygon(target, filter, targetPoint);
    if (targetRef == 0)
        return 0;
    const NavPolyRef sourceRef = NearestPolygon(source, filter, sourcePoint);
    if (sourceRef == 0)
        return 0;

    // The caller's filter is const, so the layer costs go into a copy. They replace its area costs
    // for this search; without a layer table the caller's costs stand.
    NavQueryFilter priced = filter;
    if (const NavMeshLayers* layers = GetNavMeshLayers())
        for (unsigned layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
            priced.areaCost[layer] = layers->GetLayerCost(layer);
    int count = 0;
    // The three steps work on one search held by m_PathQuery and must run in this order. A failure
    // in either of the first two leaves count at 0, which ends as kInvalid below.
    NavStatus status = m_PathQuery->BeginPathSearch(sourceRef, targetRef, sourcePoint.GetPtr(), targetPoint.GetPtr(), priced);
    if (!NavStatusFailed(status))
        status = m_PathQuery->StepPathSearch(kPathSearchIterations, nullptr);
    if (!NavStatusFailed(status))
        status = m_PathQuery->EndPathSearch(path.polygons, &count, NavMeshPath::kMaxPolygons);

    path.stamp = m_TileMesh->GetChangeStamp();
    path.count = count;
    path.source = sourcePoint;
    path.target = targetPoint;
    if (NavStatusFailed(status) || count == 0)
    {
        path.status = NavMeshPath::kInvalid;
        return 0;
    }
    if (NavStatusHasDetail(status, kNavPartialResult))
    {
        Vector3f reached;
        // count is at least 1 here, so a last polygon exists. The target moves onto it because
        // CalculateCorners later runs from source to target through these polygons.
        if (NavStatusFailed(m_PathQuery->NearestPointOnPolygon(path.polygons[count - 1], targetPoint.GetPtr(),
                                                               reached.GetPtr())))
        {
            path.status = NavMeshPath::kInvalid;
            return 0;
        }
        path.target = reached;
        path.status = NavMeshPath::kPartial;
        return count;
    }
    path.status = NavMeshPath::kComplete;
    return count;
}

// The query writes three plain floats per corner straight into the array, so Vector3f must stay
// three packed floats and `corners` needs room for maxCorners entries.
int NavMesh::CalculateCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const
{
    if (m_PathQuery == nullptr)
        return 0;
    int count = 0;
    const NavStatus status =
        m_PathQuery->StraightenPath(path.source.GetPtr(), path.target.GetPtr(), path.polygons, path.count,
                                    corners != nullptr ? corners[0].GetPtr() : nullptr, nullptr, nullptr, &count,
                                    maxCorners);
    // A list cut short (any detail) gives none at all.
    return status == kNavSuccess ? count : 0;
}

void NavMesh::Triangulate(std::vector<Vector3f>& vertices, std::vector<int32_t>& indices,
                          std::vector<int32_t>& layers) const
{
    vertices.clear();
    indices.clear();
    layers.clear();
    if (m_TileMesh == nullptr || m_PathQuery == nullptr)
        return;
    // Every slot, not the first attached-count of them: a set may leave slots empty between tiles.
    for (int slot = 0; slot < m_TileMesh->GetSlotCount(); ++slot)
    {
        const NavTile* tile = m_TileMesh->TileAtIndex(slot);
        if (tile == nullptr || tile->header == nullptr || tile->header->polygonCount < 1)
            continue;
        const NavPolyRef base = m_TileMesh->TileRefOf(tile);
        for (int p = 0; p < tile->header->polygonCount; ++p)
        {
            const NavPolygon& polygon = tile->polygons[p];
            // Off-mesh connections have two vertices.
            if (polygon.vertexCount < 3)
                continue;
            // The tile's reference has its polygon bits at zero, so OR-ing in the index gives the
            // polygon's own reference.
            const NavPolyRef ref = base | static_cast<NavPolyRef>(p);
            const int32_t first = static_cast<int32_t>(vertices.size());
            for (int k = 0; k < polygon.vertexCount; ++k)
            {
                const float* v = &tile->vertices[polygon.vertices[k] * 3];
                Vector3f vertex(v[0], v[1], v[2]);
                float height = vertex.y;
                if (NavStatusSucceeded(m_PathQuery->PolygonHeight(ref, vertex.GetPtr(), &height)))
                    vertex.y = height;
                vertices.push_back(vertex);
            }
            // A fan around the polygon's first vertex, so n vertices give n - 2 triangles. With
            // first = 10 and five vertices they are (10, 11, 12), (10, 12, 13) and (10, 13, 14).
            // Each triangle adds one layer entry, which keeps indices three times as long as
            // layers.
            for (int k = 2; k < polygon.vertexCount; ++k)
            {
                indices.push_back(first);
                indices.push_back(first + k - 1);
                indices.push_back(first + k);
                layers.push_back(polygon.GetArea());
            }
        }
    }
}
