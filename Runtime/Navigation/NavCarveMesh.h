#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstddef>
#include <cstdint>

struct NavTile;

// The geometry of carving obstacle holes into one tile: an editable polygon mesh whose polygons
// are cut by convex hulls into convex pieces outside the hulls, merged back to at most six
// vertices, welded on a 0.01 grid and relinked. All tests work in x-z; y is carried along. It
// reports nothing: every operation answers with its result, single-precision throughout.
//
// Coordinates are relative to the centre of the tile being carved, which keeps the grid step
// meaningful whatever the tile's place in the world.

constexpr int kNavCarveMaxPolygonVertices = 6;
constexpr float kNavCarveGridScale = 100.0F;
constexpr float kNavCarveGridStep = 0.01F;
// The single-precision value just below 1e-8.
constexpr float kNavCarveAreaEpsilon = 9.999999e-9F;
// Vertex indices are 16-bit, and a neighbour slot holds a polygon index + 1 in 16 bits.
constexpr size_t kNavCarveMaxVertices = 65536;
constexpr size_t kNavCarveMaxPolygons = 65535;

// A side of a convex volume: a point p is inside when x·p.x + y·p.y + z·p.z + w <= 0.
struct NavCarvePlane
{
    float x, y, z, w;
};

using NavCarvePoints = dynamic_array<Vector3f>;
// The inside of all of its planes.
using NavCarveHull = dynamic_array<NavCarvePlane>;

// A convex point list of at most six vertices, as the hole subtraction and the merge pass it on.
struct NavCarvePolygon
{
    Vector3f points[kNavCarveMaxPolygonVertices];
    int32_t count;
};
using NavCarvePolygonList = dynamic_array<NavCarvePolygon>;

struct NavCarvePoly
{
    // Per edge k (vertex k to vertex k + 1, the last back to 0): the polygon across it + 1, 0 = none.
    uint16_t neighbours[kNavCarveMaxPolygonVertices];
    uint16_t vertices[kNavCarveMaxPolygonVertices];
    int32_t vertexCount; // 3 to 6
    int32_t carved;      // 1 for a piece cut by carving, 0 for a polygon taken over unchanged
};

// Snaps one coordinate to the 0.01 grid, halves rounding up.
float QuantizeToCarveGrid(float value);
Vector3f QuantizeToCarveGrid(const Vector3f& point);

// Twice the signed area of a, b, c in x-z; positive in the winding carved polygons keep.
float CarveArea2(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// True when the sequence has at least three points, positive winding and is not too thin for
// its size (a sliver or a clockwise list fails).
bool IsValidCarvePolygon(const Vector3f* points, size_t count);

// The part of the polygon on the inside of the plane; a vertex on the plane stays and adds no
// intersection point. The output is cleared first. False only when memory ran out.
bool ClipPolygonByPlane(NavCarvePoints& out, const NavCarvePoints& polygon, const NavCarvePlane& plane);
// The part inside every plane of the hull; empty as soon as one plane leaves nothing.
bool ClipPolygonByHull(NavCarvePoints& out, const NavCarvePoints& polygon, const NavCarveHull& hull);

// The vertex of the polygon farthest on the positive side of a -> b (lowest index on ties), or -1.
int FindFarthestVertex(const NavCarvePoints& polygon, const Vector3f& a, const Vector3f& b);

// Triangles covering the convex polygon outside its part `hole` that lies inside a hull (in the
// polygon's winding); a polygon wholly inside yields none. The output is cleared first. False
// only when memory ran out.
bool SubtractConvexHole(NavCarvePolygonList& out, const NavCarvePoints& polygon, const NavCarvePoints& hole);

// Joins a and b across their first shared edge into one convex polygon of at most six vertices:
// 1 when merged (out written), 0 when refused (out untouched).
int MergeConvexPolygons(NavCarvePolygon& out, const NavCarvePolygon& a, const NavCarvePolygon& b);
// Grows each polygon in turn by merging later ones into it, in place.
void MergePolygonList(NavCarvePolygonList& polygons);

// The editable mesh of one tile. It owns its arrays; polygons refer to vertices by index.
class NavCarveMesh
{
public:
    NavCarveMesh();

    // Raises the capacities; false (nothing allocated) past the index limits or without memory.
    bool Reserve(size_t vertexCapacity, size_t polygonCapacity);

    // The index of the appended, snapped point; -1 when the vertex limit is reached or memory ran out.
    int32_t AddVertexQuantized(const Vector3f& point);
    // The index of the first vertex at exactly the snapped point, appended when there is none; -1
    // as above.
    int32_t AddVertexWelded(const Vector3f& point);

    // A polygon over existing vertices (3 to 6 indices, each in range), no neighbours, not carved.
    bool AddPolygonIndices(const uint16_t* indices, size_t count, int32_t sourceIndex);
    // A polygon from points that pass the area test before and after welding.
    bool AddPolygonFromPoints(const NavCarvePoints& points, int32_t sourceIndex, int32_t carved);
    // A record with welded indices and no neighbours; false for a count outside 3 to 6 or when
    // a vertex cannot be added.
    bool MakePolygon(NavCarvePoly& out, const NavCarvePoints& points, int32_t carved);

    bool GetPolygonPositions(NavCarvePoints& out, size_t polygonIndex) const;
    // Later polygons move down by one; false for an index out of range.
    bool RemovePolygon(size_t polygonIndex);

    // The tile's vertices relative to `centre`, snapped but not welded, and its ground polygons
    // (each with its polygon index as source); off-mesh connection polygons are left out. False
    // when the tile passes the mesh's limits or memory ran out. Defined with the tile carving.
    bool BuildFromTile(const NavTile& tile, const float* centre);

    // Cuts every polygon that overlaps a hull, hull by hull; true when any polygon was replaced.
    bool CarveByHulls(const NavCarveHull* hulls, size_t hullCount);
    // Drops invalid polygons, then links polygons that share an edge.
    void Finalize();
    void RemoveInvalidPolygons();
    void BuildNeighbourLinks();

    // True once carving had to keep a polygon whole because its pieces would pass the index limits
    // or memory ran out: the mesh no longer matches the cut, and the caller keeps the tile it had.
    bool HasOverflowed() const { return m_Overflowed; }

    const dynamic_array<NavCarvePoly>& GetPolygons() const { return m_Polygons; }
    dynamic_array<NavCarvePoly>& GetPolygons() { return m_Polygons; }
    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    const dynamic_array<int32_t>& GetSourceIndices() const { return m_SourceIndices; }

private:
    bool IsValidPolygon(const NavCarvePoly& polygon) const;
    bool AppendPolygon(const NavCarvePoly& polygon, int32_t sourceIndex);
    bool CarvePolygon(size_t polygonIndex, const NavCarvePoints& positions, const NavCarvePoints& hole);

    dynamic_array<NavCarvePoly> m_Polygons;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int32_t> m_SourceIndices;
    bool m_Overflowed = false;
};
