/*
 * Tests navigation mesh carving from its smallest rules up to whole cuts: grid snapping, the area
 * test, welding, clipping, hole subtraction and merging, then CarveByHulls, Finalize and the index
 * limits. Helpers build footprints in one winding and turn them into hulls of planes. Cuts are
 * judged by two measures together: the summed area shows whether ground was lost or covered twice,
 * and the convexity check looks at each piece's shape. The last test writes thousands of seeded
 * cuts to a file and lets a separate Python program compare them with its own polygon difference.
 */
#include "Runtime/Navigation/NavCarveMesh.h"

#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>

namespace
{
// Points are written (x, z) at height 0 unless a case needs y. The winding carved polygons keep
// has the inside on the right of each edge (x to the right, z up): the unit square runs
// (0,0) (0,1) (1,1) (1,0).
NavCarvePoints Points(std::initializer_list<Vector3f> points)
{
    NavCarvePoints out;
    for (const Vector3f& p : points)
        out.push_back(p);
    return out;
}

Vector3f XZ(float x, float z)
{
    return Vector3f(x, 0.0F, z);
}

NavCarvePoints UnitSquare()
{
    return Points({XZ(0, 0), XZ(0, 1), XZ(1, 1), XZ(1, 0)});
}

// The vertical prism over a footprint in the carving winding: inside every edge's plane.
NavCarveHull Prism(const NavCarvePoints& footprint)
{
    // The planes have no y part, so the prism is unbounded in height; a test that wants a floor or
    // roof adds those planes itself.
    NavCarveHull hull;
    for (size_t k = 0; k < footprint.size(); ++k)
    {
        const Vector3f& a = footprint[k];
        const Vector3f& b = footprint[(k + 1) % footprint.size()];
        // The inside has area2(a, b, p) = nx·(p.x − a.x) + nz·(p.z − a.z) > 0.
        const float nx = b.z - a.z, nz = -(b.x - a.x);
        // The signs are flipped because a hull's inside is where the plane value is zero or less.
        // The edge (0,0) to (0,1) has nx = 1 and nz = 0, giving the plane -x <= 0: the point (1,1)
        // yields -1 and is inside. The normal keeps the edge's length and is not scaled to 1.
        hull.push_back(NavCarvePlane{-nx, 0.0F, -nz, nx * a.x + nz * a.z});
    }
    return hull;
}

NavCarveHull Box(float minX, float minZ, float maxX, float maxZ)
{
    // Corners follow the unit square's winding. This needs min below max on both axes; swapping
    // one pair would reverse the winding and turn the planes outward.
    return Prism(Points({XZ(minX, minZ), XZ(minX, maxZ), XZ(maxX, maxZ), XZ(maxX, minZ)}));
}

float Area(const NavCarvePoints& points)
{
    // Sums a fan of triangles from the first point. The result is signed, positive in the carving
    // winding, and 0 for fewer than three points. The unit square gives two doubled areas of 1, so
    // (1 + 1) * 0.5 = 1.
    float sum = 0.0F;
    for (size_t k = 2; k < points.size(); ++k)
        sum += CarveArea2(points[0], points[k - 1], points[k]);
    return sum * 0.5F;
}

float MeshArea(const NavCarveMesh& mesh)
{
    // Overlapping polygons count twice, so a wrong cut shows up as a total that is too large as
    // well as one that is too small.
    float sum = 0.0F;
    NavCarvePoints positions;
    for (size_t k = 0; k < mesh.GetPolygons().size(); ++k)
    {
        mesh.GetPolygonPositions(positions, k);
        sum += Area(positions);
    }
    return sum;
}

// Every polygon has 3 to 6 vertices and turns strictly at each of them.
void ExpectConvexPieces(const NavCarveMesh& mesh, const std::string& name)
{
    NavCarvePoints p;
    for (size_t k = 0; k < mesh.GetPolygons().size(); ++k)
    {
        mesh.GetPolygonPositions(p, k);
        // A failed ASSERT leaves only this helper and the calling test goes on, so callers that
        // must stop ask HasFailure afterwards.
        ASSERT_GE(p.size(), 3u) << name;
        ASSERT_LE(p.size(), 6u) << name;
        // Each corner is measured with its neighbours, wrapping at both ends. Strictly above zero
        // also rejects a vertex lying on a straight line between its neighbours.
        for (size_t v = 0; v < p.size(); ++v)
            EXPECT_GT(CarveArea2(p[(v + p.size() - 1) % p.size()], p[v], p[(v + 1) % p.size()]), 0.0F)
                << name << ": polygon " << k << " vertex " << v;
    }
}

TEST(NavCarveMesh, CoordinatesSnapToTheHundredthGridWithHalvesRoundingUp)
{
    // The case -0.005 shows the direction of halves: scaled by 100 it is -0.5, which goes up to 0
    // and not away from zero to -0.01.
    const struct
    {
        float value, expected;
    } cases[] = {
        {0.004F, 0.0F},    {-0.004F, 0.0F},   {0.006F, 0.01F},     {-0.006F, -0.01F}, {-0.005F, 0.0F},
        {0.0F, 0.0F},      {-7.891F, -7.89F}, {12.3456F, 12.35F},  {-0.01F, -0.01F},  {-1.0F, -1.0F},
        {1e9F, 1e9F}, // far past an int's range once scaled: still defined
    };
    // The tolerance has a relative part for large values, where neighbouring floats lie far apart
    // (64 at 1e9), and a fixed part for an expected value of 0.
    for (const auto& test : cases)
        EXPECT_NEAR(QuantizeToCarveGrid(test.value), test.expected, std::fabs(test.expected) * 1e-6F + 1e-6F)
            << test.value;
}

TEST(NavCarveMesh, TheAreaTestRefusesShortClockwiseAndThinSequences)
{
    const struct
    {
        const char* name;
        NavCarvePoints points;
        bool valid;
    } cases[] = {
        {"the unit square", UnitSquare(), true},
        {"the square listed clockwise", Points({XZ(0, 0), XZ(1, 0), XZ(1, 1), XZ(0, 1)}), false},
        {"two points", Points({XZ(0, 0), XZ(0, 1)}), false},
        {"collinear points", Points({XZ(0, 0), XZ(1, 1), XZ(2, 2)}), false},
        // Doubled area 10·w against the epsilon times the squared length 100: w must pass 1e-4.
        {"a sliver 5e-5 wide", Points({XZ(0, 0), XZ(10, 0), XZ(5, -5e-5F)}), false},
        {"a thin triangle 2e-4 wide", Points({XZ(0, 0), XZ(10, 0), XZ(5, -2e-4F)}), true},
        // Height counts in the size: the same footprint stretched 1000 up becomes too thin.
        {"a thin triangle standing tall",
         Points({XZ(0, 0), Vector3f(10, 1000, 0), XZ(5, -2e-4F)}), false},
    };
    // Numbers behind the thin cases: the flat triangles need a doubled area above 0.001. The width
    // 5e-5 gives 0.0005 and fails, 2e-4 gives 0.002 and passes. Raised by 1000, the squared length
    // is about a million and the bound about 10, so the same 0.002 fails.
    for (const auto& test : cases)
        EXPECT_EQ(IsValidCarvePolygon(test.points.data(), test.points.size()), test.valid) << test.name;
}

TEST(NavCarveMesh, WeldingSharesAVertexForPointsOnOneGridPointAndQuantizedAddsNeverSearch)
{
    NavCarveMesh mesh;
    // Both this point and the next snap to (0, 1, 2), so they share index 0. The third has x =
    // 0.006, which snaps to 0.01 and needs a vertex of its own.
    EXPECT_EQ(mesh.AddVertexWelded(Vector3f(-0.004F, 1.001F, 2.0F)), 0);
    EXPECT_EQ(mesh.AddVertexWelded(Vector3f(0.004F, 0.996F, 1.999F)), 0);
    EXPECT_EQ(mesh.AddVertexWelded(Vector3f(0.006F, 1.0F, 2.0F)), 1);
    // This also snaps to (0, 1, 2) but is appended without a search, so vertices 0 and 2 now
    // coincide. A later welded add must pick the lower index.
    EXPECT_EQ(mesh.AddVertexQuantized(Vector3f(0.004F, 1.0F, 2.0F)), 2);
    EXPECT_EQ(mesh.AddVertexWelded(Vector3f(0.0F, 1.0F, 2.0F)), 0) << "the first match wins";
    ASSERT_EQ(mesh.GetVertices().size(), 3u);
    EXPECT_EQ(mesh.GetVertices()[0].x, 0.0F);
    EXPECT_NEAR(mesh.GetVertices()[0].y, 1.0F, 1e-6F);
}

TEST(NavCarveMesh, ClippingByAPlaneKeepsTheInsideAndAddsCrossingsOnly)
{
    const struct
    {
        const char* name;
        NavCarvePlane plane;
        NavCarvePoints expected;
    } cases[] = {
        {"x <= 0.5 halves it", {1, 0, 0, -0.5F}, Points({XZ(0.5F, 0), XZ(0, 0), XZ(0, 1), XZ(0.5F, 1)})},
        {"x <= 0 keeps the edge on the plane without crossings", {1, 0, 0, 0}, Points({XZ(0, 0), XZ(0, 1)})},
        {"x + z <= 0 keeps the one vertex on the plane", {1, 0, 1, 0}, Points({XZ(0, 0)})},
        {"x <= -1 keeps nothing", {1, 0, 0, 1}, Points({})},
        {"x <= 2 keeps everything", {1, 0, 0, -2}, UnitSquare()},
    };
    // Points are compared in order. The first case starts with the crossing (0.5, 0) because
    // clipping begins at the closing edge, from (1,0) to (0,0). A vertex exactly on the plane is
    // kept and adds no crossing, so a result can shrink to two points or one.
    for (const auto& test : cases)
    {
        NavCarvePoints out;
        // Success does not mean that something is left: clipping everything away also returns
        // true, with an empty list.
        ASSERT_TRUE(ClipPolygonByPlane(out, UnitSquare(), test.plane));
        ASSERT_EQ(out.size(), test.expected.size()) << test.name;
        for (size_t k = 0; k < out.size(); ++k)
        {
            EXPECT_NEAR(out[k].x, test.expected[k].x, 1e-6F) << test.name << " point " << k;
            EXPECT_NEAR(out[k].z, test.expected[k].z, 1e-6F) << test.name << " point " << k;
        }
    }
    NavCarvePoints out;
    // The box overlaps the square from 0.25 to 0.75 in x and from 0.25 to 1 in z: 0.5 * 0.75 =
    // 0.375.
    ASSERT_TRUE(ClipPolygonByHull(out, UnitSquare(), Box(0.25F, 0.25F, 0.75F, 2)));
    EXPECT_NEAR(Area(out), 0.375F, 1e-6F);
    // The list still holds the previous result, so this also shows that old points are discarded.
    ASSERT_TRUE(ClipPolygonByHull(out, UnitSquare(), Box(2, 2, 3, 3)));
    EXPECT_TRUE(out.empty());
}

TEST(NavCarveMesh, AOnePointHoleFansToEveryEdgeWhoseTrianglePasses)
{
    const struct
    {
        const char* name;
        Vector3f hole;
        size_t triangles;
    } cases[] = {
        {"a corner: its two edges give nothing", XZ(0, 0), 2},
        {"a point on an edge", XZ(0, 0.5F), 3},
        {"the centre", XZ(0.5F, 0.5F), 4},
    };
    for (const auto& test : cases)
    {
        NavCarvePolygonList triangles;
        // The hole point is joined to each of the square's four edges. An edge that passes through
        // the point gives a triangle without area, which is dropped: two at a corner, one for a
        // point on an edge, none at the centre. The total area stays 1 each time.
        ASSERT_TRUE(SubtractConvexHole(triangles, UnitSquare(), Points({test.hole})));
        EXPECT_EQ(triangles.size(), test.triangles) << test.name;
        float area = 0.0F;
        for (const NavCarvePolygon& t : triangles)
        {
            EXPECT_EQ(t.count, 3) << test.name;
            area += 0.5F * CarveArea2(t.points[0], t.points[1], t.points[2]);
        }
        EXPECT_NEAR(area, 1.0F, 1e-6F) << test.name;
    }
}

TEST(NavCarveMesh, MergingJoinsAtTheFirstSharedEdgeOnlyIntoConvexPolygonsOfAtMostSix)
{
    // The two triangles run along their shared diagonal in opposite directions, as neighbours with
    // the same winding do. The join drops two duplicate points: 3 + 3 - 2 = 4.
    const NavCarvePolygon lower = {{XZ(0, 0), XZ(1, 1), XZ(1, 0)}, 3};
    const NavCarvePolygon upper = {{XZ(0, 0), XZ(0, 1), XZ(1, 1)}, 3};
    // A triangle on the square's right edge that bends the join inward on one side.
    const NavCarvePolygon notch = {{XZ(1, 0), XZ(1, 1), XZ(0.5F, 0.5F)}, 3};
    // These two share the edge from (0,0) to (2,0), but 5 + 4 - 2 = 7 is over the limit of six.
    const NavCarvePolygon pentagon = {{XZ(0, 0), XZ(0, 1), XZ(1, 2), XZ(2, 1), XZ(2, 0)}, 5};
    const NavCarvePolygon square = {{XZ(0, 0), XZ(2, 0), XZ(2, -1), XZ(0, -1)}, 4};
    const struct
    {
        const char* name;
        NavCarvePolygon a, b;
        int merged;
        int count;
    } cases[] = {
        {"two triangles make the square", lower, upper, 1, 4},
        {"in either order", upper, lower, 1, 4},
        {"a reflex vertex at the join is refused", upper, notch, 0, 0},
        {"no shared edge", lower, {{XZ(5, 5), XZ(5, 6), XZ(6, 6)}, 3}, 0, 0},
        {"five and four would make seven", pentagon, square, 0, 0},
        {"a two-point list is refused", {{XZ(0, 0), XZ(1, 1)}, 2}, upper, 0, 0},
    };
    for (const auto& test : cases)
    {
        NavCarvePolygon out = {};
        ASSERT_EQ(MergeConvexPolygons(out, test.a, test.b), test.merged) << test.name;
        if (test.merged == 0)
            continue;
        EXPECT_EQ(out.count, test.count) << test.name;
        for (int k = 0; k < out.count; ++k)
            EXPECT_GT(CarveArea2(out.points[(k + out.count - 1) % out.count], out.points[k],
                                 out.points[(k + 1) % out.count]),
                      0.0F)
                << test.name;
    }

    // The list grows its first polygon from the back; what cannot join stays, in order.
    NavCarvePolygonList list;
    list.push_back(lower);
    list.push_back({{XZ(5, 5), XZ(5, 6), XZ(6, 6)}, 3});
    list.push_back(upper);
    // The first polygon absorbs the last one across the unrelated triangle between them, which
    // then remains as the second entry.
    MergePolygonList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].count, 4);
    EXPECT_EQ(list[1].points[0].x, 5.0F);
}

TEST(NavCarveMesh, CarvingReplacesOnlyTouchedPolygonsByConvexPiecesOutsideTheHull)
{
    const struct
    {
        const char* name;
        NavCarveHull hull;
        bool changed;
        size_t polygons; // 0: any count
        float area;
    } cases[] = {
        {"a polygon wholly inside is removed", Box(-1, -1, 2, 2), true, 0, 0.0F},
        {"the right half goes", Box(0.5F, -1, 2, 2), true, 1, 0.5F},
        {"a hole in the middle", Box(0.25F, 0.25F, 0.75F, 0.75F), true, 0, 0.75F},
        {"touched at one corner: cut, but nothing lost", Prism(Points({XZ(0, 0), XZ(-1, -1), XZ(-1, 0)})), true, 0,
         1.0F},
        {"touched along its left edge: cut, but nothing lost", Box(-1, 0, 0, 1), true, 0, 1.0F},
    };
    for (const auto& test : cases)
    {
        NavCarveMesh mesh;
        ASSERT_TRUE(mesh.AddPolygonFromPoints(UnitSquare(), 7, 0));
        EXPECT_EQ(mesh.CarveByHulls(&test.hull, 1), test.changed) << test.name;
        EXPECT_FALSE(mesh.HasOverflowed()) << test.name;
        // For the swallowed square the count is left open, yet the zero area settles it: a piece
        // that passes the convexity check has positive area, so none can remain.
        if (test.polygons != 0)
        {
            EXPECT_EQ(mesh.GetPolygons().size(), test.polygons) << test.name;
        }
        // In the two touching cases the overlap is only a point or an edge. The square is still
        // cut up and flagged, but its whole area of 1 must survive.
        EXPECT_NEAR(MeshArea(mesh), test.area, 1e-5F) << test.name;
        ExpectConvexPieces(mesh, test.name);
        // Every piece inherits the source index 7 of the polygon it was cut from, which lets a
        // caller trace it back.
        for (size_t k = 0; k < mesh.GetPolygons().size(); ++k)
        {
            EXPECT_EQ(mesh.GetPolygons()[k].carved, 1) << test.name;
            EXPECT_EQ(mesh.GetSourceIndices()[k], 7) << test.name;
        }
    }
    // The convexity helper cannot end this test itself, and a failed basic cut would make the link
    // checks below meaningless.
    if (::testing::Test::HasFailure())
        return;
    // The hole in the middle leaves a ring whose pieces meet along edges: finalizing links them.
    NavCarveMesh ring;
    const NavCarveHull hole = Box(0.25F, 0.25F, 0.75F, 0.75F);
    ASSERT_TRUE(ring.AddPolygonFromPoints(UnitSquare(), 0, 0));
    ring.CarveByHulls(&hole, 1);
    ring.Finalize();
    ASSERT_GE(ring.GetPolygons().size(), 2u);
    for (const NavCarvePoly& piece : ring.GetPolygons())
    {
        int linked = 0;
        // A neighbour value of 0 means no link, so this counts the linked edges.
        for (int k = 0; k < piece.vertexCount; ++k)
            linked += piece.neighbours[k] != 0;
        EXPECT_GE(linked, 1);
    }
}

TEST(NavCarveMesh, APolygonNoHullTouchesKeepsItsVerticesOrderAndFlag)
{
    NavCarveMesh mesh;
    const NavCarvePoints square = UnitSquare();
    ASSERT_TRUE(mesh.AddPolygonFromPoints(square, 3, 0));
    const NavCarveHull hulls[] = {Box(2, 2, 3, 3), Box(-3, -3, -2, -2)};
    EXPECT_FALSE(mesh.CarveByHulls(hulls, 2));
    ASSERT_EQ(mesh.GetPolygons().size(), 1u);
    const NavCarvePoly& polygon = mesh.GetPolygons()[0];
    EXPECT_EQ(polygon.carved, 0);
    ASSERT_EQ(polygon.vertexCount, 4);
    for (int k = 0; k < 4; ++k)
    {
        // The square's corners were the first vertices added, hence indices 0 to 3 in order. Its
        // coordinates already lie on the grid, so exact comparison works.
        EXPECT_EQ(polygon.vertices[k], k);
        EXPECT_EQ(mesh.GetVertices()[k].x, square[k].x);
        EXPECT_EQ(mesh.GetVertices()[k].z, square[k].z);
    }
}

TEST(NavCarveMesh, SliversAndClockwisePointListsAreNotAdded)
{
    NavCarveMesh mesh;
    EXPECT_FALSE(mesh.AddPolygonFromPoints(Points({XZ(0, 0), XZ(1, 0), XZ(1, 1), XZ(0, 1)}), 0, 0)) << "clockwise";
    // Thin enough to pass before welding, welded onto one line after it.
    EXPECT_FALSE(mesh.AddPolygonFromPoints(Points({XZ(0, 0), XZ(10, 0), XZ(5, -0.004F)}), 0, 0));
    // The second list has a doubled area of 0.04 before welding, well above the 0.001 it needs,
    // but z = -0.004 snaps to 0 and leaves a straight line. The polygon is therefore judged by its
    // welded points.
    EXPECT_TRUE(mesh.GetPolygons().empty());
}

TEST(NavCarveMesh, FinalizingDropsInvalidPolygonsAndLinksOnlyTheFirstTwoPolygonsOnAnEdge)
{
    NavCarveMesh mesh;
    const Vector3f corners[] = {XZ(0, 0), XZ(0, 1), XZ(1, 0), XZ(-1, 0), XZ(0.5F, -1), XZ(2, 0), XZ(3, 3)};
    for (const Vector3f& c : corners)
        mesh.AddVertexQuantized(c);
    // Three triangles on the edge 0-1 (the third overlaps the first), then two invalid ones.
    const uint16_t polygons[][3] = {{0, 1, 2}, {1, 0, 3}, {0, 1, 5}, {2, 1, 0}, {0, 5, 2}};
    // All five are accepted, since adding by index checks the count and the indices but not the
    // shape. Invalid shapes survive until Finalize.
    for (size_t p = 0; p < std::size(polygons); ++p)
        ASSERT_TRUE(mesh.AddPolygonIndices(polygons[p], 3, static_cast<int32_t>(p)));
    mesh.Finalize();
    ASSERT_EQ(mesh.GetPolygons().size(), 3u) << "the clockwise and the degenerate polygon go";
    // Source indices are dropped along with their polygons, so the two arrays stay parallel.
    EXPECT_EQ(mesh.GetSourceIndices()[2], 2);
    const NavCarvePoly* p = mesh.GetPolygons().data();
    // Links are stored as polygon index plus one, which keeps 0 free for "none": polygon 0 holds 2
    // for polygon 1, and polygon 1 holds 1 for polygon 0. Slot k belongs to the edge leaving
    // vertex k.
    EXPECT_EQ(p[0].neighbours[0], 2);
    EXPECT_EQ(p[1].neighbours[0], 1);
    EXPECT_EQ(p[2].neighbours[0], 0) << "a third polygon on the edge stays unlinked";
}

TEST(NavCarveMesh, SizesPastTheIndexLimitsAreRefusedBeforeAnythingIsAllocated)
{
    NavCarveMesh mesh;
    // One past either limit is refused even when the other size is fine. The huge pair below must
    // not wrap around into a small allocation.
    EXPECT_FALSE(mesh.Reserve(kNavCarveMaxVertices + 1, 1));
    EXPECT_FALSE(mesh.Reserve(1, kNavCarveMaxPolygons + 1));
    EXPECT_FALSE(mesh.Reserve(size_t(-1), size_t(-1)));
    EXPECT_EQ(mesh.GetVertices().capacity(), 0u);
    EXPECT_EQ(mesh.GetPolygons().capacity(), 0u);
    ASSERT_TRUE(mesh.Reserve(kNavCarveMaxVertices, kNavCarveMaxPolygons));

    const uint16_t indices[] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(mesh.AddPolygonIndices(indices, 3, 0)) << "indices past the vertex array";
    // Seven vertices make every index in the array valid, so the next two calls can fail only on
    // their count: 2 is below three and 7 above six.
    for (int k = 0; k < 7; ++k)
        mesh.AddVertexQuantized(XZ(static_cast<float>(k), 0));
    EXPECT_FALSE(mesh.AddPolygonIndices(indices, 2, 0));
    EXPECT_FALSE(mesh.AddPolygonIndices(indices, 7, 0));
    EXPECT_FALSE(mesh.AddPolygonIndices(nullptr, 3, 0));
    EXPECT_FALSE(mesh.AddPolygonFromPoints(
        Points({XZ(0, 0), XZ(0, 1), XZ(1, 2), XZ(2, 2), XZ(3, 1), XZ(3, 0), XZ(2, -1)}), 0, 0))
        << "seven points";
    EXPECT_FALSE(mesh.RemovePolygon(0));
    NavCarvePoints positions;
    EXPECT_FALSE(mesh.GetPolygonPositions(positions, 0));
    EXPECT_FALSE(mesh.CarveByHulls(nullptr, 1));

    // Filling needs the quantized add: a welded add would find the existing vertex at (0,0) each
    // time and the loop would never end.
    while (mesh.GetVertices().size() < kNavCarveMaxVertices)
        ASSERT_GE(mesh.AddVertexQuantized(XZ(0, 0)), 0);
    EXPECT_EQ(mesh.AddVertexQuantized(XZ(9, 9)), -1);
    EXPECT_EQ(mesh.AddVertexWelded(XZ(9, 9)), -1);
    EXPECT_EQ(mesh.AddVertexWelded(XZ(1, 0)), 1) << "welding onto a vertex still works when full";
    // The repeated triangle lies on a line and has no area. It still fills slots, because shape is
    // not checked on this path.
    while (mesh.GetPolygons().size() < kNavCarveMaxPolygons)
        ASSERT_TRUE(mesh.AddPolygonIndices(indices, 3, 0));
    EXPECT_FALSE(mesh.AddPolygonIndices(indices, 3, 0));
}

TEST(NavCarveMesh, ACutWhosePiecesPassThePolygonLimitKeepsThePolygonAndSaysSo)
{
    NavCarveMesh mesh;
    ASSERT_TRUE(mesh.AddPolygonFromPoints(UnitSquare(), 0, 0));
    const uint16_t far[] = {0, 1, 2};
    // Fills every remaining slot, so the cut has no spare room. A ring around a hole cannot be a
    // single convex piece, so it needs at least two slots.
    while (mesh.GetPolygons().size() < kNavCarveMaxPolygons)
        ASSERT_TRUE(mesh.AddPolygonIndices(far, 3, 1));
    const NavCarveHull hole = Box(0.25F, 0.25F, 0.75F, 0.75F);
    // The ring needs more than the one slot the square frees; the overlapping copies, cut too,
    // would need more still.
    mesh.CarveByHulls(&hole, 1);
    EXPECT_TRUE(mesh.HasOverflowed());
    EXPECT_EQ(mesh.GetPolygons().size(), kNavCarveMaxPolygons);
    EXPECT_LE(mesh.GetVertices().size(), kNavCarveMaxVertices);
    // A cut that does not fit is abandoned as a whole: the polygon keeps its old form and is not
    // replaced by only some of its pieces.
    EXPECT_EQ(mesh.GetPolygons()[0].carved, 0) << "the square stays whole";
}

// A convex polygon of `count` vertices on an ellipse, snapped to the grid, in the carving winding.
NavCarvePoints RandomConvex(std::mt19937& random, size_t count, float radius, float cx, float cz, bool snap)
{
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    // Draws again until a shape passes the checks at the end. The count may be at most 8, the size
    // of the angle array.
    for (;;)
    {
        const float rx = radius * (0.4F + 0.6F * unit(random)), rz = radius * (0.4F + 0.6F * unit(random));
        const float turn = 6.2831853F * unit(random);
        // One angle in each of `count` equal sectors keeps the shape round enough to measure by.
        float angles[8];
        // Each angle uses only the first 0.8 of its sector, so neighbours stay at least a fifth of
        // a sector apart. With four points the sectors are 90 degrees and the gap is at least 18.
        for (size_t k = 0; k < count; ++k)
            angles[k] = 6.2831853F * (static_cast<float>(k) + 0.8F * unit(random)) / static_cast<float>(count);
        NavCarvePoints points;
        for (size_t k = 0; k < count; ++k)
        {
            // Decreasing angles wind with the inside on the right.
            const float a = -angles[k];
            const float ex = rx * std::cos(a), ez = rz * std::sin(a);
            Vector3f p(cx + ex * std::cos(turn) - ez * std::sin(turn), 0.5F * unit(random) - 0.25F,
                       cz + ex * std::sin(turn) + ez * std::cos(turn));
            // Snapped polygons already sit where the mesh would put them, so the points written
            // for the comparison are the ones actually carved. Hull footprints stay off the grid.
            points.push_back(snap ? QuantizeToCarveGrid(p) : p);
        }
        // Checked after snapping, since moving points can flatten a corner. Each corner must have
        // a doubled area above 0.01, which leaves a margin over rounding errors.
        bool convex = IsValidCarvePolygon(points.data(), points.size());
        for (size_t k = 0; convex && k < count; ++k)
            convex = CarveArea2(points[(k + count - 1) % count], points[k], points[(k + 1) % count]) > 0.01F;
        if (convex)
            return points;
    }
}

void WritePoints(std::ostream& out, const char* tag, const NavCarvePoints& points)
{
    // Height is left out: the comparison is made on the ground plan alone.
    out << tag;
    for (const Vector3f& p : points)
        out << ' ' << p.x << ' ' << p.z;
    out << '\n';
}

TEST(NavCarveMesh, SeededPolygonsMinusHullsMatchAnIndependentPolygonDifference)
{
    // A fixed seed, so a failing case number means the same case when the same build runs again.
    std::mt19937 random(114130);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    std::uniform_int_distribution<int> polygonSize(3, 6), hullSize(3, 8);
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::ofstream cases(folder / "cases.txt");
    // Nine significant digits are enough to read a float back exactly.
    cases.precision(9);
    for (int c = 0; c < 5000; ++c)
    {
        // Tile-sized polygons about the tile centre; hulls from small posts to ones that swallow it.
        const float radius = 10.0F + 30.0F * unit(random);
        const float cx = 40.0F * unit(random) - 20.0F, cz = 40.0F * unit(random) - 20.0F;
        const NavCarvePoints polygon =
            RandomConvex(random, static_cast<size_t>(polygonSize(random)), radius, cx, cz, true);
        // The hull's radius is 0.05 to 1.55 times the polygon's, and its centre is shifted by up
        // to one polygon radius on each axis. Misses, partial cuts and full removal can all occur.
        const NavCarvePoints footprint =
            RandomConvex(random, static_cast<size_t>(hullSize(random)), radius * (0.05F + 1.5F * unit(random)),
                         cx + radius * (2 * unit(random) - 1), cz + radius * (2 * unit(random) - 1), false);
        NavCarveHull hull = Prism(footprint);
        // A floor and a roof that the polygon lies between: planes that cut nothing.
        hull.push_back(NavCarvePlane{0, 1, 0, -3});
        // Together the two planes keep heights from -3 to 3, while the polygon's own stay within
        // 0.25 of zero.
        hull.push_back(NavCarvePlane{0, -1, 0, -3});

        NavCarveMesh mesh;
        ASSERT_TRUE(mesh.AddPolygonFromPoints(polygon, 0, 0)) << "case " << c;
        // The result is ignored because a hull that misses the polygon is a valid case; the
        // polygon is then written as its own single piece.
        mesh.CarveByHulls(&hull, 1);
        ASSERT_FALSE(mesh.HasOverflowed()) << "case " << c;
        ExpectConvexPieces(mesh, "case " + std::to_string(c));
        // Stops at the first bad case, so that one defect does not repeat its messages over
        // thousands of cases.
        if (::testing::Test::HasFailure())
            return;
        cases << "case " << c << '\n';
        WritePoints(cases, "polygon", polygon);
        WritePoints(cases, "hull", footprint);
        NavCarvePoints piece;
        // A swallowed polygon writes no piece lines, so the reader has to accept a case without
        // any.
        for (size_t k = 0; k < mesh.GetPolygons().size(); ++k)
        {
            mesh.GetPolygonPositions(piece, k);
            WritePoints(cases, "piece", piece);
        }
    }
    // Closing flushes the stream; otherwise the Python process could read a file whose end is
    // still in the buffer.
    cases.close();
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Navigation/Reference/carve_difference_model.py " + (folder / "cases.txt");
    // A zero status is the only pass. A missing interpreter or script also gives a nonzero status,
    // so the test fails and is not skipped.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
} // namespace
