/*
 * Rebuilds one tile of the navigation mesh with obstacle boxes cut out of its ground. CarveTile
 * drives the work: the tile's polygons go into a NavCarveMesh, one hull after another cuts it, and
 * BuildCarvedTileData writes the remains into a new block that replaces the old tile. The block is
 * made in two passes, first counting and then writing, and both must take the same decision for
 * each polygon or the sections would overlap. Mesh and hulls work relative to the tile centre,
 * while the written vertices are world coordinates again. The old tile stays attached until the
 * new block is complete, because areas, detail and connections are copied out of it.
 */
#include "Runtime/Navigation/NavCarveTile.h"

#include "Runtime/Navigation/NavAlloc.h"

#include <cmath>
#include <cstring>

namespace
{
// The cosine of 10 degrees: a box axis this close to a world axis already bounds the hull along it.
constexpr float kAlignedCosine = 0.9848077F;
// How close both ends of an edge must lie to a tile side for the edge to be on the border.
constexpr float kBorderTolerance = 0.01F;
// Detail triangle edge flags of a fan: an edge on the polygon boundary.
constexpr uint16_t kFanOuterEdge = 4;
constexpr uint16_t kFanFirstEdge = 1;
constexpr uint16_t kFanLastEdge = 16;

// The plane holds normal·p + w = 0, with positive values on the side the normal points to. Normal
// (1, 0, 0) through (3, 0, 0) gives w = -3, so a point at x = 5 evaluates to 2 and lies outside.
NavCarvePlane PlaneThrough(const float* normal, const float* point)
{
    const float w = -(normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2]);
    return NavCarvePlane{normal[0], normal[1], normal[2], w};
}

// The corner of the agent box [-r, r] x [-h, 0] x [-r, r] farthest along `normal`.
void AgentCorner(float* out, const float* normal, float h, float r)
{
    // Component by component, the sign of the normal picks the end of the box range. A component
    // of exactly zero takes the low end, which does no harm because PlaneThrough multiplies it by
    // that same zero.
    out[0] = normal[0] > 0.0F ? r : -r;
    out[1] = normal[1] > 0.0F ? 0.0F : -h;
    out[2] = normal[2] > 0.0F ? r : -r;
}

// polygons and vertices count the carved ground alone; a connection adds one polygon and two
// vertices on top of them. links already includes the share of the connections, so adding it again
// would be wrong.
struct TileCounts
{
    int32_t polygons, vertices, links, detailVertices, detailTriangles, connections;
};

// A tile may carry no detail for its polygons (then it has no detail triangles at all): such a
// polygon counts as having an empty sub-mesh.
NavDetailSubMesh SourceDetail(const NavTile& tile, int32_t source)
{
    if (source < 0 || source >= tile.header->detailMeshCount)
        return NavDetailSubMesh{0, 0, 0, 0};
    return tile.detailMeshes[source];
}

// This flag decides how carved pieces get their detail: without it they are given a fresh fan,
// with it they keep the source polygon's triangles. CountCarvedTile and WriteDetail both branch on
// it.
bool HasHeightMesh(const NavTile& tile)
{
    return (tile.header->flags & kNavTileHeightMesh) != 0;
}

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kBorderTolerance;
}

// The border code of an edge from a to b (world coordinates) on a side of the tile bounds, or 0.
uint16_t BorderCode(const float* a, const float* b, const NavTileHeader& header)
{
    // Sides are tried in the order +x, +z, -x, -z, with codes 0, 2, 4 and 6 above kNavBorderEdge.
    // Height plays no part, and both ends must lie near the same side, so an edge that touches a
    // side with one end yields 0.
    if (Near(a[0], header.boundsMax[0]) && Near(b[0], header.boundsMax[0]))
        return kNavBorderEdge + 0;
    if (Near(a[2], header.boundsMax[2]) && Near(b[2], header.boundsMax[2]))
        return kNavBorderEdge + 2;
    if (Near(a[0], header.boundsMin[0]) && Near(b[0], header.boundsMin[0]))
        return kNavBorderEdge + 4;
    if (Near(a[2], header.boundsMin[2]) && Near(b[2], header.boundsMin[2]))
        return kNavBorderEdge + 6;
    return 0;
}

// The detail counts of the carved tile; false when a count passes what the format holds.
bool CountCarvedTile(const NavCarveMesh& mesh, const NavTile& tile, TileCounts& out)
{
    const dynamic_array<NavCarvePoly>& polygons = mesh.GetPolygons();
    // The sums are kept in 64 bits so that they cannot wrap before they are compared with the
    // limits below.
    const int64_t connections = tile.header->offMeshConnectionCount;
    // Four links are reserved per connection, and one for each polygon edge in the loop.
    int64_t links = 4 * connections;
    int64_t detailVertices = 0;
    int64_t detailTriangles = 0;
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        const NavCarvePoly& polygon = polygons[i];
        links += polygon.vertexCount;
        const NavDetailSubMesh source = SourceDetail(tile, mesh.GetSourceIndices()[i]);
        // This condition must stay the same as the one in WriteDetail. A carved five-corner piece
        // without a height mesh counts 3 triangles and no detail vertices.
        if (!HasHeightMesh(tile) && polygon.carved != 0)
        {
            detailTriangles += polygon.vertexCount - 2;
            continue;
        }
        // The source detail is counted once per piece, so a polygon cut into three pieces
        // contributes its detail three times, just as WriteDetail copies it.
        detailVertices += source.vertexCount;
        detailTriangles += source.triangleCount;
    }
    const int64_t vertexCount = static_cast<int64_t>(mesh.GetVertices().size()) + 2 * connections;
    const int64_t polygonCount = static_cast<int64_t>(polygons.size()) + connections;
    // Vertex indices are stored in 16 bits. The polygon count must stay below kNavBorderEdge
    // because neighbour values from there upward are read as border codes.
    if (vertexCount > static_cast<int64_t>(kNavCarveMaxVertices) || polygonCount >= kNavBorderEdge ||
        links > INT32_MAX || detailVertices > INT32_MAX || detailTriangles > INT32_MAX)
        return false;
    out = TileCounts{static_cast<int32_t>(polygons.size()), static_cast<int32_t>(mesh.GetVertices().size()),
                     static_cast<int32_t>(links), static_cast<int32_t>(detailVertices),
                     static_cast<int32_t>(detailTriangles), static_cast<int32_t>(connections)};
    return true;
}

// Byte offsets from the start of the block. A section ends where the next one begins, and end is
// the size to allocate.
struct CarvedLayout
{
    size_t vertices, polygons, links, detailMeshes, detailVertices, detailTriangles, offMesh, end;
};

CarvedLayout LayoutOf(const TileCounts& counts)
{
    CarvedLayout layout;
    layout.vertices = sizeof(NavTileHeader);
    // A vertex takes 12 bytes, three floats. Ten ground vertices and one connection give 12
    // vertices, so the polygons start 144 bytes after the vertices.
    layout.polygons = layout.vertices + 12 * static_cast<size_t>(counts.vertices + 2 * counts.connections);
    layout.links = layout.polygons + sizeof(NavPolygon) * static_cast<size_t>(counts.polygons + counts.connections);
    layout.detailMeshes = layout.links + sizeof(NavLink) * static_cast<size_t>(counts.links);
    // There is one detail mesh per ground polygon and none for the connections, which is why the
    // connection count is missing here.
    layout.detailVertices = layout.detailMeshes + sizeof(NavDetailSubMesh) * static_cast<size_t>(counts.polygons);
    layout.detailTriangles = layout.detailVertices + 12 * static_cast<size_t>(counts.detailVertices);
    // A detail triangle takes 8 bytes: three 16-bit indices and a 16-bit flag word.
    layout.offMesh = layout.detailTriangles + 8 * static_cast<size_t>(counts.detailTriangles);
    layout.end = layout.offMesh + sizeof(NavOffMeshConnection) * static_cast<size_t>(counts.connections);
    return layout;
}

// The border test reads vertices back from the output block, so the vertex section must already be
// filled with world coordinates when this runs.
void WriteGroundPolygons(uint8_t* data, const CarvedLayout& layout, const NavCarveMesh& mesh, const NavTile& tile)
{
    const auto* vertices = reinterpret_cast<const float*>(data + layout.vertices);
    auto* out = reinterpret_cast<NavPolygon*>(data + layout.polygons);
    const dynamic_array<NavCarvePoly>& polygons = mesh.GetPolygons();
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        const NavCarvePoly& polygon = polygons[i];
        NavPolygon& written = out[i];
        // A carved piece inherits the area of the tile polygon it was cut from, found through its
        // source index.
        const uint8_t area = tile.polygons[mesh.GetSourceIndices()[i]].GetArea();
        written.vertexCount = static_cast<uint8_t>(polygon.vertexCount);
        written.areaAndType = area; // type ground
        // The flag is the bit of the area number, so area 5 gives 32. Areas from 32 up get no bit,
        // because shifting a 32-bit value that far is undefined, and such a polygon then matches
        // no include mask.
        written.flags = area < 32 ? 1u << area : 0u;
        written.firstLink = 0;
        for (int k = 0; k < polygon.vertexCount; ++k)
        {
            written.vertices[k] = polygon.vertices[k];
            written.neighbours[k] = polygon.neighbours[k];
            // An edge shared with another piece keeps its neighbour. Just the open edges are
            // tested against the tile sides, and those that match none stay 0.
            if (polygon.neighbours[k] != 0)
                continue;
            const float* a = &vertices[3 * polygon.vertices[k]];
            // The modulo closes the outline: in a four-corner polygon the edge k = 3 runs from
            // corner 3 back to corner 0.
            const float* b = &vertices[3 * polygon.vertices[(k + 1) % polygon.vertexCount]];
            written.neighbours[k] = BorderCode(a, b, *tile.header);
        }
    }
}

void WriteDetail(uint8_t* data, const CarvedLayout& layout, const NavCarveMesh& mesh, const NavTile& tile)
{
    auto* meshes = reinterpret_cast<NavDetailSubMesh*>(data + layout.detailMeshes);
    auto* vertices = reinterpret_cast<float*>(data + layout.detailVertices);
    auto* triangles = reinterpret_cast<uint16_t*>(data + layout.detailTriangles);
    const dynamic_array<NavCarvePoly>& polygons = mesh.GetPolygons();
    // Running totals of what has been written so far. They have to advance by exactly the amounts
    // CountCarvedTile added, or the copies would run past their sections.
    uint32_t vertexBase = 0;
    uint32_t triangleBase = 0;
    for (size_t i = 0; i < polygons.size(); ++i)
    {
        const NavCarvePoly& polygon = polygons[i];
        const int32_t sourceIndex = mesh.GetSourceIndices()[i];
        const NavDetailSubMesh source = SourceDetail(tile, sourceIndex);
        NavDetailSubMesh& written = meshes[i];
        written.vertexBase = vertexBase;
        written.triangleBase = triangleBase;
        if (!HasHeightMesh(tile) && polygon.carved != 0)
        {
            // A fan over the piece's own corners.
            const int fan = polygon.vertexCount - 2;
            // A four-corner piece gives (0, 1, 2) with flags 4 + 1 = 5 and (0, 2, 3) with flags 4
            // + 16 = 20. A three-corner piece has one triangle that is both first and last, so its
            // flags are 4 + 1 + 16 = 21.
            for (int k = 0; k < fan; ++k)
            {
                uint16_t* triangle = &triangles[4 * static_cast<size_t>(triangleBase + k)];
                triangle[0] = 0;
                triangle[1] = static_cast<uint16_t>(k + 1);
                triangle[2] = static_cast<uint16_t>(k + 2);
                triangle[3] = static_cast<uint16_t>(kFanOuterEdge + (k == 0 ? kFanFirstEdge : 0) +
                                                    (k == fan - 1 ? kFanLastEdge : 0));
            }
            // The fan refers to the polygon's own corners, so no extra vertices are stored and
            // vertexBase does not move.
            written.vertexCount = 0;
            written.triangleCount = static_cast<uint16_t>(fan);
            triangleBase += static_cast<uint32_t>(fan);
            continue;
        }
        // An uncarved polygon, and with a height mesh a carved one too, takes over the whole
        // sub-mesh of its source. Pieces of one source polygon therefore hold separate full
        // copies.
        memcpy(&vertices[3 * static_cast<size_t>(vertexBase)], &tile.detailVertices[3 * static_cast<size_t>(source.vertexBase)],
               12 * static_cast<size_t>(source.vertexCount));
        memcpy(&triangles[4 * static_cast<size_t>(triangleBase)],
               &tile.detailTriangles[4 * static_cast<size_t>(source.triangleBase)], 8 * static_cast<size_t>(source.triangleCount));
        if (HasHeightMesh(tile))
        {
            // The height mesh indexes past the polygon's corners: shift by the change of corner count.
            const int shift = polygon.vertexCount - tile.polygons[sourceIndex].vertexCount;
            for (uint32_t t = 0; t < source.triangleCount; ++t)
            {
                uint16_t* triangle = &triangles[4 * static_cast<size_t>(triangleBase + t)];
                for (int k = 0; k < 3; ++k)
                    triangle[k] = static_cast<uint16_t>(triangle[k] + shift);
                // The edge flags copied from the source are dropped, for uncarved polygons of such
                // a tile as well.
                triangle[3] = 0;
            }
        }
        written.vertexCount = source.vertexCount;
        written.triangleCount = source.triangleCount;
        vertexBase += source.vertexCount;
        triangleBase += source.triangleCount;
    }
}

void WriteConnections(uint8_t* data, const CarvedLayout& layout, const TileCounts& counts, const NavTile& tile)
{
    // In the source tile the connection polygons start at offMeshBase and their end points are the
    // last two vertices per connection. All three copies below rely on that order.
    const int32_t base = tile.header->offMeshBase;
    const int32_t tileVertices = tile.header->vertexCount;
    auto* vertices = reinterpret_cast<float*>(data + layout.vertices);
    auto* polygons = reinterpret_cast<NavPolygon*>(data + layout.polygons);
    auto* connections = reinterpret_cast<NavOffMeshConnection*>(data + layout.offMesh);
    memcpy(&polygons[counts.polygons], &tile.polygons[base], sizeof(NavPolygon) * static_cast<size_t>(counts.connections));
    memcpy(connections, tile.offMeshConnections, sizeof(NavOffMeshConnection) * static_cast<size_t>(counts.connections));
    memcpy(&vertices[3 * static_cast<size_t>(counts.vertices)],
           &tile.vertices[3 * static_cast<size_t>(tileVertices - 2 * counts.connections)],
           24 * static_cast<size_t>(counts.connections));
    for (int32_t i = 0; i < counts.connections; ++i)
    {
        NavPolygon& polygon = polygons[counts.polygons + i];
        // The copied polygons and records still hold the old numbers, so they are renumbered to
        // follow the carved ground. With 100 ground vertices, connection 1 gets vertices 102 and
        // 103. CountCarvedTile has made sure that these numbers fit 16 bits.
        polygon.vertices[0] = static_cast<uint16_t>(counts.vertices + 2 * i);
        polygon.vertices[1] = static_cast<uint16_t>(counts.vertices + 2 * i + 1);
        connections[i].polygon = static_cast<uint16_t>(counts.polygons + i);
    }
}

// The same centre must be used for the mesh, the hulls and the write-back; a different value in
// one of them would shift the cut against the ground.
void TileCentre(const NavTileHeader& header, float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = (header.boundsMin[k] + header.boundsMax[k]) * 0.5F;
}
} // namespace

bool CarveBoundsOverlap(const NavCarveBounds& a, const NavCarveBounds& b)
{
    for (int k = 0; k < 3; ++k)
    {
        const float ca = (a.min[k] + a.max[k]) * 0.5F, ea = (a.max[k] - a.min[k]) * 0.5F;
        const float cb = (b.min[k] + b.max[k]) * 0.5F, eb = (b.max[k] - b.min[k]) * 0.5F;
        // Centre distance is compared with the sum of the half sizes: [0, 1] and [1, 2] are 1
        // apart with a sum of 1, so they do not overlap. Written as a negated comparison, a NaN
        // also ends in no overlap.
        if (!(std::fabs(ca - cb) < ea + eb))
            return false;
    }
    return true;
}

bool BuildCarveHull(NavCarveHull& out, const NavCarveBox& box, const float* centre, float walkableHeight,
                    float walkableRadius)
{
    out.clear();
    const float h = walkableHeight;
    const float r = walkableRadius;
    float units[3][3];
    for (int k = 0; k < 3; ++k)
    {
        const float* axis = &box.transform[4 * k];
        const float lengthSq = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
        // Tested before the division below, and before a plane is pushed, so a flat box leaves the
        // hull empty.
        if (lengthSq < kNavCarveAreaEpsilon)
            return false;
        const float length = std::sqrt(lengthSq);
        for (int c = 0; c < 3; ++c)
            units[k][c] = axis[c] / length;
    }
    // Twelve is the upper bound: six faces plus two planes for each of three world axes. Reserving
    // up front leaves memory failure to be handled in this one place.
    if (!out.reserve(12))
        return false;
    const float position[3] = {box.transform[12] - centre[0], box.transform[13] - centre[1], box.transform[14] - centre[2]};
    for (int k = 0; k < 3; ++k)
    {
        const float* axis = &box.transform[4 * k];
        const float e = box.halfSizes[k];
        for (int sign = -1; sign <= 1; sign += 2)
        {
            const float normal[3] = {sign * units[k][0], sign * units[k][1], sign * units[k][2]};
            float corner[3];
            AgentCorner(corner, normal, h, r);
            float point[3];
            // The scaled axis is used here and not the unit one, so the half size is stretched by
            // the box's scale: an axis of length 2 with half size 0.5 puts the face 1 away from
            // the position. The agent corner then moves the face outward.
            for (int c = 0; c < 3; ++c)
                point[c] = position[c] + sign * axis[c] * e + corner[c];
            out.push_back(PlaneThrough(normal, point));
        }
    }
    // Grow-by amounts of each world axis' low and high side: sideways r, below h, above nothing.
    const float below[3] = {r, h, r};
    const float above[3] = {r, 0.0F, r};
    // Slanted faces pushed outward meet in corners far beyond the grown world box, and these extra
    // planes cut such corners off. A box turned 45 degrees about y has an aligned y axis and gets
    // planes for x and z, 6 + 4 = 10 in total.
    for (int world = 0; world < 3; ++world)
    {
        bool aligned = false;
        // A component of a unit axis is the cosine of its angle to that world axis, and the
        // absolute value accepts both directions. At 5 degrees it is about 0.996, which counts as
        // aligned.
        for (int k = 0; k < 3; ++k)
            aligned = aligned || std::fabs(units[k][world]) > kAlignedCosine;
        if (aligned)
            continue;
        float normal[3] = {0.0F, 0.0F, 0.0F};
        float point[3] = {0.0F, 0.0F, 0.0F};
        normal[world] = -1.0F;
        point[world] = box.bounds.min[world] - below[world] - centre[world];
        out.push_back(PlaneThrough(normal, point));
        normal[world] = 1.0F;
        point[world] = box.bounds.max[world] + above[world] - centre[world];
        out.push_back(PlaneThrough(normal, point));
    }
    return true;
}

bool NavCarveMesh::BuildFromTile(const NavTile& tile, const float* centre)
{
    const NavTileHeader& header = *tile.header;
    if (!Reserve(static_cast<size_t>(header.vertexCount), static_cast<size_t>(header.polygonCount)))
        return false;
    const Vector3f c(centre[0], centre[1], centre[2]);
    // Vertices go in by tile order, because the polygons below are added with their tile vertex
    // indices. The end points of connections are part of the array and go in too.
    for (int32_t i = 0; i < header.vertexCount; ++i)
    {
        const float* v = &tile.vertices[3 * static_cast<size_t>(i)];
        if (AddVertexQuantized(Vector3f(v[0], v[1], v[2]) - c) < 0)
            return false;
    }
    for (int32_t i = 0; i < header.polygonCount; ++i)
    {
        const NavPolygon& polygon = tile.polygons[i];
        // Connection polygons (type above ground) are carried over by the writer, not carved.
        if (polygon.areaAndType >= 64)
            continue;
        // The tile index i travels along as the source index; the writers later use it to look up
        // area and detail.
        if (!AddPolygonIndices(polygon.vertices, polygon.vertexCount, i))
            return false;
    }
    return true;
}

uint8_t* BuildCarvedTileData(const NavCarveMesh& mesh, const NavTile& tile, const float* centre, uint32_t polyBits,
                             size_t& outSize)
{
    // Set first, so that a caller sees size 0 together with each null result.
    outSize = 0;
    TileCounts counts;
    if (tile.header == nullptr || !CountCarvedTile(mesh, tile, counts))
        return nullptr;
    const uint64_t polygonCount = static_cast<uint64_t>(counts.polygons) + static_cast<uint64_t>(counts.connections);
    // With 10 bits, 1024 polygons pass and 1025 are refused. From 32 bits up the test is skipped,
    // since the count cannot reach that limit and a shift by 64 or more would be undefined.
    if (polyBits < 32 && polygonCount > (uint64_t{1} << polyBits))
        return nullptr;
    const CarvedLayout layout = LayoutOf(counts);
    auto* data = static_cast<uint8_t*>(NavAlloc(layout.end));
    if (data == nullptr)
        return nullptr;
    // Link records, unused corner slots and unused neighbour slots are not written later, so they
    // depend on this clearing.
    memset(data, 0, layout.end);

    auto* vertices = reinterpret_cast<float*>(data + layout.vertices);
    const dynamic_array<Vector3f>& meshVertices = mesh.GetVertices();
    for (size_t i = 0; i < meshVertices.size(); ++i)
    {
        vertices[3 * i + 0] = meshVertices[i].x + centre[0];
        vertices[3 * i + 1] = meshVertices[i].y + centre[1];
        vertices[3 * i + 2] = meshVertices[i].z + centre[2];
    }
    // The order matters: the border codes are computed from the vertices written just above.
    WriteGroundPolygons(data, layout, mesh, tile);
    WriteDetail(data, layout, mesh, tile);
    if (counts.connections > 0)
        WriteConnections(data, layout, counts, tile);

    auto& header = *reinterpret_cast<NavTileHeader*>(data);
    // Bounds, flags, agent sizes and whatever else is not overwritten below carry over from the
    // source tile.
    header = *tile.header;
    header.polygonCount = counts.polygons + counts.connections;
    header.vertexCount = counts.vertices + 2 * counts.connections;
    header.linkCapacity = counts.links;
    header.detailMeshCount = counts.polygons;
    header.detailVertexCount = counts.detailVertices;
    header.detailTriangleCount = counts.detailTriangles;
    // The layout has no section for a bounds tree, so the count copied from the source must be
    // cleared.
    header.boundsNodeCount = 0;
    header.offMeshConnectionCount = counts.connections;
    header.offMeshBase = counts.polygons;
    outSize = layout.end;
    return data;
}

NavCarveResult CarveTile(NavTileMesh& mesh, int slot, const NavCarveBox* boxes, size_t count, const uint8_t* tileSet,
                         size_t tileSetSize)
{
    NavTile* tile = mesh.TileAtIndex(slot);
    if (count == 0 || boxes == nullptr || tile == nullptr || tile->header == nullptr)
        return NavCarveResult::kUnchanged;
    const NavTileHeader& header = *tile->header;
    float centre[3];
    TileCentre(header, centre);

    NavCarveMesh carved;
    // Nothing has been detached yet, so giving up here leaves the slot as it was.
    if (!carved.BuildFromTile(*tile, centre))
        return NavCarveResult::kUnchanged;
    // Hull by hull, in obstacle order, as one carve over all of them would go.
    NavCarveHull hull(kMemNavigation);
    bool changed = false;
    // A box whose hull cannot be built is skipped and the others still cut.
    for (size_t i = 0; i < count; ++i)
        if (BuildCarveHull(hull, boxes[i], centre, header.walkableHeight, header.walkableRadius))
            changed = carved.CarveByHulls(&hull, 1) || changed;
    if (!changed && !carved.HasOverflowed())
        return NavCarveResult::kUnchanged;
    // A cut kept whole for want of room no longer matches the obstacles: keep the stored tile.
    if (carved.HasOverflowed())
        return NavCarveResult::kRestored;
    carved.Finalize();
    size_t size = 0;
    // Built while the tile is still attached, since the writers copy from its arrays. A null
    // result therefore needs no repair of the slot.
    uint8_t* data = BuildCarvedTileData(carved, *tile, centre, mesh.GetPolyBits(), size);
    if (data == nullptr)
        return NavCarveResult::kRestored;

    // The reference is taken before the tile is detached and handed on to AttachTile. After the
    // detach, tile and header must not be read again.
    const NavPolyRef ref = mesh.TileRefOf(tile);
    mesh.DetachTile(ref, nullptr, nullptr);
    if (NavStatusSucceeded(mesh.AttachTile(data, size, kNavTileFreeData, ref, nullptr)))
        return NavCarveResult::kCarved;
    // kNavTileFreeData passes the block to the mesh when the attach succeeds. After a failed one
    // it still belongs to this function and has to be freed here.
    NavFree(data);
    mesh.RestoreTileFromSet(tileSet, tileSetSize, slot);
    return NavCarveResult::kRestored;
}
