/*
 * Checks the navigation geometry functions, first with small tables worked out by hand, then with
 * large sets of precomputed cases from a text file. Polygons are flat float arrays of x, y, z
 * triples with a separate vertex count. The 2D functions are tested in the x-z plane, and some
 * points get a stray height to show that y does not count. The file-based tests share one pattern:
 * load the lines of one kind through ReferenceCases, insist on their number and length, then
 * compare and count mismatches.
 */
#include "Runtime/Navigation/NavGeometry.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Vec3
{
    float x, y, z;
    const float* data() const { return &x; }
};

// The unit square in x-z at height 0, wound as tile polygons are: each edge has the inside on its
// right (x to the right, z up).
const float kSquare[] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};

struct ClosestCase
{
    const char* region;
    Vec3 p;
    Vec3 expected;
};

TEST(NavGeometry, TheClosestPointOfATriangleComesFromItsVertexEdgeOrFaceRegion)
{
    // The triangle lies flat at y = 0 with its right angle at a. For edge bc, p = (3, 2, 3)
    // exceeds the line x + z = 4 by 2, so it loses 1 on each axis and lands on (2, 0, 2).
    const Vec3 a{0, 0, 0}, b{4, 0, 0}, c{0, 0, 4};
    const ClosestCase cases[] = {
        {"vertex a", {-1, 2, -1}, {0, 0, 0}},
        {"vertex b", {6, -3, -1}, {4, 0, 0}},
        {"vertex c", {-1, 1, 7}, {0, 0, 4}},
        {"edge ab", {2, 5, -3}, {2, 0, 0}},
        {"edge ac", {-2, 1, 3}, {0, 0, 3}},
        {"edge bc", {3, 2, 3}, {2, 0, 2}},
        {"face", {1, 7, 1}, {1, 0, 1}},
        {"on the face", {0.5f, 0, 0.25f}, {0.5f, 0, 0.25f}},
    };
    for (const ClosestCase& test : cases)
    {
        float closest[3];
        NavClosestPointOnTriangle(closest, test.p.data(), a.data(), b.data(), c.data());
        EXPECT_NEAR(closest[0], test.expected.x, 1e-6f) << test.region;
        EXPECT_NEAR(closest[1], test.expected.y, 1e-6f) << test.region;
        EXPECT_NEAR(closest[2], test.expected.z, 1e-6f) << test.region;
    }
}

// tmin and tmax are fractions of the way from p0 to p1; entering and leaving are the edges crossed
// there, or -1 where no edge cuts the segment. Going from x = -1 to x = 2 covers 3 units, so it
// enters by edge 0 at 1/3 and leaves by edge 2 at 2/3.
struct ClipCase
{
    const char* name;
    Vec3 p0, p1;
    bool hit;
    float tmin, tmax;
    int entering, leaving;
};

TEST(NavGeometry, ClippingASegmentByAPolygonGivesItsEntryAndExit)
{
    // Edges of kSquare: 0 along x = 0, 1 along z = 1, 2 along x = 1, 3 along z = 0.
    const ClipCase cases[] = {
        {"inside both ends", {0.2f, 0, 0.2f}, {0.8f, 0, 0.7f}, true, 0, 1, -1, -1},
        {"across in x", {-1, 0, 0.5f}, {2, 0, 0.5f}, true, 1.0f / 3, 2.0f / 3, 0, 2},
        {"leaving through z = 1", {0.5f, 0, 0.5f}, {0.5f, 0, 1.5f}, true, 0, 0.5f, -1, 1},
        {"entering through z = 0", {0.5f, 0, -1}, {0.5f, 0, 0.5f}, true, 2.0f / 3, 1, 3, -1},
        {"missing past a corner", {1.5f, 0, -1}, {2.5f, 0, 0.5f}, false, 0, 1, -1, -1},
        {"parallel outside", {-1, 0, 0}, {-1, 0, 1}, false, 0, 1, -1, -1},
        {"parallel along an edge", {0, 0, 0.2f}, {0, 0, 0.8f}, true, 0, 1, -1, -1},
    };
    for (const ClipCase& test : cases)
    {
        // Start values that no expected result contains, so an output left unwritten fails the
        // comparison below.
        float tmin = -5, tmax = -5;
        int entering = -7, leaving = -7;
        const bool hit = NavClipSegmentByPolygon2D(test.p0.data(), test.p1.data(), kSquare, 4, tmin, tmax, entering,
                                                   leaving);
        EXPECT_EQ(hit, test.hit) << test.name;
        // A segment may miss after some edges have already narrowed the range, so the outputs of a
        // miss are not compared here.
        if (!test.hit)
            continue;
        EXPECT_NEAR(tmin, test.tmin, 1e-6f) << test.name;
        EXPECT_NEAR(tmax, test.tmax, 1e-6f) << test.name;
        EXPECT_EQ(entering, test.entering) << test.name;
        EXPECT_EQ(leaving, test.leaving) << test.name;
    }
}

TEST(NavGeometry, ClippingWritesItsOutputsAlsoWhenItMisses)
{
    // The parallel edge x = 0 stops the scan before any other edge clips.
    const Vec3 p0{-1, 0, 0}, p1{-1, 0, 1};
    float tmin = -5, tmax = -5;
    int entering = -7, leaving = -7;
    EXPECT_FALSE(NavClipSegmentByPolygon2D(p0.data(), p1.data(), kSquare, 4, tmin, tmax, entering, leaving));
    EXPECT_EQ(tmin, 0.0f);
    EXPECT_EQ(tmax, 1.0f);
    EXPECT_EQ(entering, -1);
    EXPECT_EQ(leaving, -1);
}

TEST(NavGeometry, SegmentDistanceClampsToTheEndsAndTakesAPointSegmentAsItsEnd)
{
    // In x-z the segment is only 2 long, despite b's height. From p = (-3, 0, 4) the nearest point
    // is a, giving 9 + 16 = 25 at t = 0; without clamping it would be 16 at t = -1.5.
    const Vec3 a{0, 0, 0}, b{2, 5, 0};
    struct Case
    {
        Vec3 p;
        float distanceSq, t;
    } cases[] = {
        {{1, 9, 1}, 1, 0.5f},  // beside the middle; y does not count
        {{-3, 0, 4}, 25, 0},   // before a
        {{5, 0, -4}, 25, 1},   // past b
    };
    for (const Case& test : cases)
    {
        float t = -1;
        EXPECT_FLOAT_EQ(NavSegmentDistanceSq2D(test.p.data(), a.data(), b.data(), t), test.distanceSq);
        EXPECT_FLOAT_EQ(t, test.t);
    }
    float t = -1;
    const Vec3 p{3, 0, 4};
    // Passing a as both ends makes the length zero, where a plain projection would divide by zero.
    // Expected is the squared distance to a, 9 + 16.
    EXPECT_FLOAT_EQ(NavSegmentDistanceSq2D(p.data(), a.data(), a.data(), t), 25);
    EXPECT_EQ(t, 0.0f);
}

TEST(NavGeometry, TriangleHeightAcceptsPointsASliverOutside)
{
    // Seen from above this is a right triangle with legs of 1, whose height is 1 + 2x + 4z: 2.5 at
    // (0.25, 0.25).
    const Vec3 a{0, 1, 0}, b{1, 3, 0}, c{0, 5, 1};
    float height = -1;
    const Vec3 inside{0.25f, 0, 0.25f};
    ASSERT_TRUE(NavTriangleHeightAt(inside.data(), a.data(), b.data(), c.data(), height));
    EXPECT_FLOAT_EQ(height, 1 + 4 * 0.25f + 2 * 0.25f);
    // This point and the next two bracket the tolerance: 0.00005 beyond edge ab is accepted, but
    // 0.001 beyond it is refused, as is x + z = 1.0002 against the hypotenuse's limit of 1.
    const Vec3 justOutside{0.5f, 0, -0.00005f};
    EXPECT_TRUE(NavTriangleHeightAt(justOutside.data(), a.data(), b.data(), c.data(), height));
    const Vec3 outside{0.5f, 0, -0.001f};
    EXPECT_FALSE(NavTriangleHeightAt(outside.data(), a.data(), b.data(), c.data(), height));
    const Vec3 pastHypotenuse{0.5f, 0, 0.5002f};
    EXPECT_FALSE(NavTriangleHeightAt(pastHypotenuse.data(), a.data(), b.data(), c.data(), height));
}

TEST(NavGeometry, PointsOnAPolygonsEdgeCountAsInside)
{
    const struct
    {
        Vec3 p;
        bool inside;
    } cases[] = {
        {{0.5f, 0, 0.5f}, true},  {{0, 0, 0.5f}, true},  {{1, 0, 1}, true},
        {{0.5f, 0, 1.01f}, false}, {{-0.01f, 0, 0.5f}, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(NavPointInConvexPolygon2D(test.p.data(), kSquare, 4), test.inside)
            << test.p.x << ", " << test.p.z;
}

TEST(NavGeometry, EdgeDistancesAreGivenPerEdgeBesideTheCrossingTest)
{
    float distances[4], parameters[4];
    // The distances are squared: edge 3 is 0.5 away, hence 0.25. That edge runs from x = 1 back to
    // x = 0, so x = 0.25 lies at parameter 0.75.
    const Vec3 p{0.25f, 7, 0.5f};
    EXPECT_TRUE(NavPolygonEdgeDistances2D(p.data(), kSquare, 4, distances, parameters));
    // Edge j runs from vertex j to vertex j + 1.
    const float expectedDistance[] = {0.0625f, 0.25f, 0.5625f, 0.25f};
    const float expectedParameter[] = {0.5f, 0.25f, 0.5f, 0.75f};
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_FLOAT_EQ(distances[j], expectedDistance[j]) << j;
        EXPECT_FLOAT_EQ(parameters[j], expectedParameter[j]) << j;
    }
    const Vec3 outside{1.5f, 0, 0.5f};
    EXPECT_FALSE(NavPolygonEdgeDistances2D(outside.data(), kSquare, 4, distances, parameters));
}

TEST(NavGeometry, PolygonsThatOnlyTouchDoNotOverlap)
{
    // shifted shares the whole edge x = 1 with kSquare but no area, whereas crossing reaches 0.1
    // into it. The point test differs: there a point on an edge counts as inside.
    const float shifted[] = {1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 0};
    const float crossing[] = {0.9f, 0, 0, 0.9f, 0, 1, 2, 0, 1, 2, 0, 0};
    const float apart[] = {3, 0, 3, 3, 0, 4, 4, 0, 4, 4, 0, 3};
    EXPECT_FALSE(NavPolygonsOverlap2D(kSquare, 4, shifted, 4));
    EXPECT_TRUE(NavPolygonsOverlap2D(kSquare, 4, crossing, 4));
    EXPECT_FALSE(NavPolygonsOverlap2D(kSquare, 4, apart, 4));
    EXPECT_TRUE(NavPolygonsOverlap2D(kSquare, 4, kSquare, 4));
}

TEST(NavGeometry, PointsOutsideBoundsGetTheDirectionOfTheirNeighbourCell)
{
    // Directions 0 to 7 go round the eight neighbours from +x towards +z, and 255 means within the
    // bounds. A point beyond two sides gets the diagonal: x = 12 and z = 12 both pass 10, giving
    // 1.
    const Vec3 minimum{0, -100, 0}, maximum{10, 100, 10};
    const struct
    {
        Vec3 p;
        int direction;
    } cases[] = {
        {{12, 0, 5}, 0},  {{12, 0, 12}, 1}, {{5, 0, 12}, 2},  {{-1, 0, 12}, 3}, {{-1, 0, 5}, 4},
        {{-1, 0, -1}, 5}, {{5, 0, -1}, 6},  {{12, 0, -1}, 7}, {{5, 0, 5}, 255},
        // The maximum edges count as outside, the minimum edges as inside.
        {{10, 0, 5}, 0},  {{0, 0, 5}, 255}, {{5, 0, 10}, 2},  {{5, 0, 0}, 255},
    };
    for (const auto& test : cases)
        EXPECT_EQ(NavClassifyOutsideBounds(test.p.data(), minimum.data(), maximum.data()), test.direction)
            << test.p.x << ", " << test.p.z;
}

// The seeded cases of the Python model, by kind: each line's numbers after its kind word.
std::vector<std::vector<float>> ReferenceCases(const std::string& kind)
{
    std::vector<std::vector<float>> cases;
    // A file that cannot be opened yields an empty list, which the callers' check on the number of
    // cases turns into a failure.
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/GeometryCases.txt");
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word != kind)
            continue;
        std::vector<float> values;
        float value = 0;
        while (fields >> value)
            values.push_back(value);
        cases.push_back(std::move(values));
    }
    return cases;
}

TEST(NavGeometry, ClosestPointsAgreeWithProjectionOntoThePlaneAndTheEdges)
{
    const auto cases = ReferenceCases("closest");
    ASSERT_EQ(cases.size(), 10000u);
    int mismatches = 0;
    for (const auto& c : cases)
    {
        // p is at 0, the corners at 3, 6 and 9, the expected point at 12. The length must be
        // checked first because the indexing below is unchecked.
        ASSERT_EQ(c.size(), 15u);
        float closest[3];
        NavClosestPointOnTriangle(closest, &c[0], &c[3], &c[6], &c[9]);
        const float error = std::hypot(closest[0] - c[12], closest[1] - c[13], closest[2] - c[14]);
        // The order around && matters: the counter rises for each real mismatch and for nothing
        // else, while messages stop after the fifth.
        if (error > 1e-4f && ++mismatches <= 5)
            ADD_FAILURE() << "closest point off by " << error << " for p " << c[0] << " " << c[1] << " " << c[2];
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NavGeometry, HeightsAgreeWithBarycentricCoordinatesSolvedDirectly)
{
    const auto cases = ReferenceCases("height");
    ASSERT_EQ(cases.size(), 10000u);
    int mismatches = 0;
    for (const auto& c : cases)
    {
        ASSERT_EQ(c.size(), 14u);
        float height = 0;
        const bool inside = NavTriangleHeightAt(&c[0], &c[3], &c[6], &c[9], height);
        const bool expectedInside = c[12] != 0;
        // Heights are compared only when both sides say inside, since a refused point has no
        // height to agree on.
        const bool agree = inside == expectedInside && (!inside || std::fabs(height - c[13]) <= 1e-3f);
        if (!agree && ++mismatches <= 5)
            ADD_FAILURE() << "height case at p " << c[0] << " " << c[2] << ": inside " << inside << " height "
                          << height << ", expected " << expectedInside << " " << c[13];
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NavGeometry, PointInPolygonAgreesWithEdgeCrossProducts)
{
    const auto cases = ReferenceCases("inside");
    ASSERT_EQ(cases.size(), 10000u);
    int mismatches = 0;
    for (const auto& c : cases)
    {
        const int count = static_cast<int>(c[0]);
        // A case holds the vertex count, the vertices, the point and the expected flag. For a
        // 4-gon that is 1 + 12 + 3 + 1 = 17 numbers, with the point at index 13.
        ASSERT_EQ(c.size(), static_cast<size_t>(1 + 3 * count + 3 + 1));
        const float* vertices = &c[1];
        const float* p = &c[1 + 3 * count];
        const bool expected = c.back() != 0;
        // One entry per edge, so the data may hold polygons of at most six vertices.
        float distances[6], parameters[6];
        const bool convexAnswer = NavPointInConvexPolygon2D(p, vertices, count);
        const bool crossingAnswer = NavPolygonEdgeDistances2D(p, vertices, count, distances, parameters);
        if ((convexAnswer != expected || crossingAnswer != expected) && ++mismatches <= 5)
            ADD_FAILURE() << "point " << p[0] << " " << p[2] << " in a " << count << "-gon: " << convexAnswer
                          << " and " << crossingAnswer << ", expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NavGeometry, OverlapAgreesWithTheLargestProjectionGap)
{
    const auto cases = ReferenceCases("overlap");
    ASSERT_EQ(cases.size(), 10000u);
    int mismatches = 0;
    for (const auto& c : cases)
    {
        // Where the second polygon begins depends on the size of the first. With two triangles,
        // countB is at index 10, its vertices start at 11, and the case has 2 + 9 + 9 + 1 = 21
        // numbers.
        const int countA = static_cast<int>(c[0]);
        const int countB = static_cast<int>(c[1 + 3 * countA]);
        ASSERT_EQ(c.size(), static_cast<size_t>(2 + 3 * countA + 3 * countB + 1));
        const bool overlap = NavPolygonsOverlap2D(&c[1], countA, &c[2 + 3 * countA], countB);
        if (overlap != (c.back() != 0) && ++mismatches <= 5)
            ADD_FAILURE() << "overlap of a " << countA << "-gon and a " << countB << "-gon: " << overlap;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NavGeometry, SegmentDistancesAgreeWithProjection)
{
    const auto cases = ReferenceCases("segment");
    ASSERT_EQ(cases.size(), 10000u);
    int mismatches = 0;
    for (const auto& c : cases)
    {
        ASSERT_EQ(c.size(), 11u);
        float t = 0;
        const float distanceSq = NavSegmentDistanceSq2D(&c[0], &c[3], &c[6], t);
        // The distance tolerance grows with the expected value: 0.0001 near zero, but 0.01 for 99.
        // t runs only from 0 to 1, so a fixed tolerance serves.
        const bool agree = std::fabs(distanceSq - c[9]) <= 1e-4f * (1 + c[9]) && std::fabs(t - c[10]) <= 1e-5f;
        if (!agree && ++mismatches <= 5)
            ADD_FAILURE() << "segment distance " << distanceSq << " at t " << t << ", expected " << c[9] << " at "
                          << c[10];
    }
    EXPECT_EQ(mismatches, 0);
}
} // namespace
