/*
 * Checks the overlap, culling, distance and ray tests for boxes, spheres, planes, segments and
 * triangles, with most cases placed exactly on a boundary or just beside it. Boxes are given as a
 * centre and half sizes, and a plane as a normal and an offset d, where a point is in front when
 * dot(normal, point) + d is positive. The plane tests share one cube of inward planes, and the
 * several culling functions are held to the same answers. Where a function reports through an
 * output parameter, the tests preset it to see whether a miss leaves it alone.
 */
#include "Runtime/Core/Math/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Centre and half sizes, so this box spans -1 to 1 on each axis.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// The six planes of the box [-1, 1]^3, normals pointing inwards.
std::vector<Plane> CubePlanes()
{
    // The order matters to the tests that select planes by mask bit or by count: index 3 is the
    // top, y = 1. For the point (3, 0, 0), plane 1 gives -3 + 1 = -2, which is 2 behind it.
    return {Plane(Vector3f(1, 0, 0), 1), Plane(Vector3f(-1, 0, 0), 1), Plane(Vector3f(0, 1, 0), 1),
        Plane(Vector3f(0, -1, 0), 1), Plane(Vector3f(0, 0, 1), 1), Plane(Vector3f(0, 0, -1), 1)};
}
} // namespace

TEST(Intersection, BoxOverlapStrictAndInclusiveAtTouchingFaces)
{
    struct Case
    {
        const char* name;
        AABB b;
        bool strict;
        bool inclusive;
    };
    // Boxes overlap when, on each axis, the distance between centres is below the sum of the half
    // sizes; the inclusive form also accepts equality. Centres 2 apart with half sizes 1 + 1 are
    // thus a miss for the strict form and a hit for the inclusive one. One touching axis is enough
    // to fail the strict form, even if the other two overlap.
    const Case cases[] = {
        {"centres 2 apart on x (faces touch)", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true},
        {"touching on z only at the far face", AABB(Vector3f(0.5F, 0.5F, -2), Vector3f(1, 1, 1)), false, true},
        {"overlapping", AABB(Vector3f(1.5F, -1.5F, 0.5F), Vector3f(1, 1, 1)), true, true},
        {"gap on y", AABB(Vector3f(0, 2.5F, 0), Vector3f(1, 1, 1)), false, false},
        {"contained", AABB(Vector3f(0.2F, 0.1F, 0), Vector3f(0.1F, 0.1F, 0.1F)), true, true},
        {"flat box on the face", AABB(Vector3f(1, 0, 0), Vector3f(0, 1, 1)), false, true},
        {"corner to corner", AABB(Vector3f(2, 2, 2), Vector3f(1, 1, 1)), false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.b), c.strict) << c.name;
        // The answer must not depend on which box comes first.
        EXPECT_EQ(IntersectAABBAABB(c.b, kUnitBox), c.strict) << c.name;
        EXPECT_EQ(IntersectAABBAABBInclusive(kUnitBox, c.b), c.inclusive) << c.name;
        EXPECT_EQ(IntersectAABBAABBInclusive(c.b, kUnitBox), c.inclusive) << c.name;
    }
}

TEST(Intersection, SphereTouchingTheBoxDoesNotIntersect)
{
    struct Case
    {
        const char* name;
        Sphere sphere;
        bool intersects;
    };
    // What counts is the distance from the centre to the nearest point of the box, which must be
    // less than the radius. For the centre (-4, 5, 0) that point is (-1, 1, 0), the offset is (-3,
    // 4, 0) and the distance is exactly 5, so radius 5 misses. For (2, 2, 2) the distance is about
    // 1.732, between the two radii tried.
    const Case cases[] = {
        {"centre exactly 1 from a face, radius 1", Sphere(Vector3f(2, 0, 0), 1), false},
        {"slightly closer", Sphere(Vector3f(1.999F, 0, 0), 1), true},
        {"centre inside", Sphere(Vector3f(0.5F, 0.5F, 0.5F), 0.01F), true},
        {"near a corner, distance sqrt 3 vs radius 1.7", Sphere(Vector3f(2, 2, 2), 1.7F), false},
        {"near a corner, distance sqrt 3 vs radius 1.75", Sphere(Vector3f(2, 2, 2), 1.75F), true},
        {"touching an edge: distance 5, radius 5", Sphere(Vector3f(-4, 5, 0), 5), false},
        {"over an edge: distance 5, radius 5.001", Sphere(Vector3f(-4, 5, 0), 5.001F), true},
        {"zero radius on the face", Sphere(Vector3f(1, 0, 0), 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBSphere(kUnitBox, c.sphere), c.intersects) << c.name;
}

TEST(Intersection, BoxAgainstPlanesKeepsABoxWhoseCornerLiesOnAPlane)
{
    struct Case
    {
        const char* name;
        AABB box;
        bool inside;
    };
    // A box is dropped when even its furthest corner along a plane's normal is behind that plane.
    // With centre x = -2 and half size 1, the plane x = -1 gives -2 + 1 + 1 = 0, so the box stays;
    // at -2.001 the sum is negative and it goes. Comparisons with NaN are false, so a NaN centre
    // must not lead to a rejection.
    const Case cases[] = {
        {"inside", AABB(Vector3f(0, 0, 0), Vector3f(0.5F, 0.5F, 0.5F)), true},
        {"furthest corner on plane x = -1", AABB(Vector3f(-2, 0, 0), Vector3f(1, 0.5F, 0.5F)), true},
        {"just beyond x = -1", AABB(Vector3f(-2.001F, 0, 0), Vector3f(1, 0.5F, 0.5F)), false},
        {"straddling a plane", AABB(Vector3f(0, 1, 0), Vector3f(0.5F, 0.5F, 0.5F)), true},
        {"wholly above y = 1", AABB(Vector3f(0, 3, 0), Vector3f(0.5F, 0.5F, 0.5F)), false},
        {"NaN centre is kept", AABB(Vector3f(std::nanf(""), 0, 0), Vector3f(1, 1, 1)), true},
    };
    std::vector<Plane> planes = CubePlanes();
    for (const Case& c : cases)
    {
        // Four entry points over the same six planes must agree. The mask 63 has the lowest six
        // bits set, one for each plane.
        EXPECT_EQ(IntersectAABBPlanes(c.box, planes.data(), 6), c.inside) << c.name;
        EXPECT_EQ(IntersectAABBFrustum(c.box, planes.data()), c.inside) << c.name;
        EXPECT_EQ(IntersectAABBPlanesMasked(c.box, planes.data(), 63U), c.inside) << c.name;
        EXPECT_EQ(TestPlanesAABB(planes.data(), 6, c.box), c.inside) << c.name;
    }

    // A plane across the corner: the box corner (-1, -1) lies exactly on x + y = -2, the
    // box in front of it, so the box is kept; moved by 1 it is not.
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // In numbers, the corner (-1, -1) gives 0.5 + 0.5 - 1 = 0, the best of all corners, and 0
    // still keeps the box. With an offset of -1.5 the same corner gives -0.5. The normal is not of
    // unit length, which does not matter to a test of the sign.
    Plane onCorner(Vector3f(-0.5F, -0.5F, 0), -1.0F);
    EXPECT_TRUE(IntersectAABBPlanes(box, &onCorner, 1));
    Plane beyond(Vector3f(-0.5F, -0.5F, 0), -1.5F);
    EXPECT_FALSE(IntersectAABBPlanes(box, &beyond, 1));
}

// Culling tests every box against the packed planes: its answer must be the scalar test's for
// any count of planes, on the planes' edges and for boxes of NaN and infinite coordinates too.
TEST(Intersection, PackedPlaneGroupsAnswerAsThePlanesOneByOne)
{
    std::vector<Plane> planes = CubePlanes();
    // Oblique planes, one through a box corner exactly, and a far plane.
    planes.push_back(Plane(Vector3f(-0.5F, -0.5F, 0), -1.0F));
    planes.push_back(Plane(Vector3f(0.6F, 0.0F, 0.8F), 0.25F));
    planes.push_back(Plane(Vector3f(0, 0, -1), 100.0F));
    planes.push_back(Plane(Vector3f(-0.36F, 0.48F, 0.8F), 1.5F));
    planes.push_back(Plane(Vector3f(0.8F, -0.6F, 0), 0.5F));
    planes.push_back(Plane(Vector3f(0, 1, 0), -0.75F));
    planes.push_back(Plane(Vector3f(0.48F, 0.64F, -0.6F), 2.0F));
    // One plane more than a PlaneGroups can hold, so that the refused call at the end has a real
    // array of that length behind it.
    ASSERT_EQ(planes.size(), static_cast<size_t>(PlaneGroups::kMaxPlanes) + 1);

    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // Besides touching and near-miss boxes, the list holds coordinates that yield NaN inside the
    // sums: infinity times a normal's zero component is NaN. The packed and the scalar test must
    // treat those alike.
    std::vector<AABB> boxes = {
        AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(-2, 0, 0), Vector3f(1, 0.5F, 0.5F)),
        AABB(Vector3f(-2.001F, 0, 0), Vector3f(1, 0.5F, 0.5F)),
        AABB(Vector3f(0, 3, 0), Vector3f(0.5F, 0.5F, 0.5F)),
        AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(inf, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 0), Vector3f(inf, 0, 0)),
        AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
    };
    // And boxes scattered around the planes (a fixed sequence).
    uint32_t seed = 12345;
    // Gives values from -3 up to but not including 3. The shift leaves 24 bits, which a float
    // holds exactly; dividing by 2^24 gives 0 to 1, so a shifted value of 2^23 yields 0.5 * 6 - 3
    // = 0. Unsigned arithmetic wraps, so the sequence repeats on every run.
    auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<float>(seed >> 8) / static_cast<float>(1U << 24) * 6.0F - 3.0F;
    };
    for (int i = 0; i < 400; ++i)
        boxes.push_back(AABB(Vector3f(next(), next(), next()), Vector3f(next() + 3, next() + 3, next() + 3) * 0.2F));

    // Starts at no planes and takes in every count up to the limit, so groups that are only partly
    // filled are covered as well as full ones.
    for (int count = 0; count <= PlaneGroups::kMaxPlanes; ++count)
    {
        PlaneGroups groups;
        ASSERT_TRUE(PackPlaneGroups(planes.data(), count, groups)) << count;
        int kept = 0;
        for (size_t b = 0; b < boxes.size(); ++b)
        {
            // The scalar test serves as the reference, itself checked by hand-written cases in the
            // tests around this one.
            const bool expected = IntersectAABBPlanes(boxes[b], planes.data(), count);
            EXPECT_EQ(IntersectAABBPlaneGroups(boxes[b], groups), expected) << count << " planes, box " << b;
            kept += expected ? 1 : 0;
        }
        // The scattered boxes fall on both sides once planes reject anything.
        if (count >= 6)
            EXPECT_TRUE(kept > 0 && kept < static_cast<int>(boxes.size())) << count;
    }
    PlaneGroups untouched;
    // Too many planes are refused rather than cut off, and the group count stays 0.
    EXPECT_FALSE(PackPlaneGroups(planes.data(), PlaneGroups::kMaxPlanes + 1, untouched));
    EXPECT_EQ(untouched.groupCount, 0);
}

TEST(Intersection, MasksSelectPlanesAndCountsBoundThem)
{
    std::vector<Plane> planes = CubePlanes();
    // The box spans y from 2.5 to 3.5. Plane 3 gives -3 + 1 + 0.5 = -1.5 for its furthest corner,
    // while the other five planes keep it, so each result below shows whether plane 3 was looked
    // at.
    AABB aboveTop(Vector3f(0, 3, 0), Vector3f(0.5F, 0.5F, 0.5F)); // rejected by plane 3 only
    EXPECT_FALSE(IntersectAABBPlanesMasked(aboveTop, planes.data(), 1U << 3));
    EXPECT_TRUE(IntersectAABBPlanesMasked(aboveTop, planes.data(), 63U & ~(1U << 3)));
    EXPECT_TRUE(IntersectAABBPlanesMasked(aboveTop, planes.data(), 0U));
    // A count of 3 stops just before plane 3, and a count of 4 includes it. With no planes, or a
    // negative count, nothing can reject the box.
    EXPECT_TRUE(IntersectAABBPlanes(aboveTop, planes.data(), 3));
    EXPECT_FALSE(IntersectAABBPlanes(aboveTop, planes.data(), 4));
    EXPECT_TRUE(TestPlanesAABB(planes.data(), 3, aboveTop));
    EXPECT_FALSE(TestPlanesAABB(planes.data(), 4, aboveTop));
    EXPECT_TRUE(TestPlanesAABB(planes.data(), 0, aboveTop));
    EXPECT_TRUE(TestPlanesAABB(planes.data(), -5, aboveTop));
    EXPECT_TRUE(IntersectAABBPlanes(aboveTop, planes.data(), 0));

    // 31 and more planes: every one is still tested (the last one rejects).
    for (int count : {31, 32, 40})
    {
        std::vector<Plane> many(count, Plane(Vector3f(0, 1, 0), 10));
        EXPECT_TRUE(TestPlanesAABB(many.data(), count, aboveTop)) << count;
        // The first planes all keep the box (3 + 10 is positive), so a rejection can come from the
        // last one alone.
        many.back() = Plane(Vector3f(0, -1, 0), 1);
        EXPECT_FALSE(TestPlanesAABB(many.data(), count, aboveTop)) << count;
    }
}

TEST(Intersection, PointDistanceOutsidePlanesIsTheNearestDepth)
{
    std::vector<Plane> planes = CubePlanes();
    EXPECT_EQ(PointDistanceOutsidePlanes(Vector3f(0.5F, 0, 0), planes.data(), 6), 0.0F);
    EXPECT_EQ(PointDistanceOutsidePlanes(Vector3f(1, 0, 0), planes.data(), 6), 0.0F); // on a plane
    EXPECT_EQ(PointDistanceOutsidePlanes(Vector3f(3, 0, 0), planes.data(), 6), 2.0F);
    // Behind two planes, by 2 and by 0.5: the smaller depth counts.
    EXPECT_EQ(PointDistanceOutsidePlanes(Vector3f(3, -1.5F, 0), planes.data(), 6), 0.5F);
    EXPECT_EQ(PointDistanceOutsidePlanes(Vector3f(3, 0, 0), planes.data(), 0), 0.0F);
    EXPECT_EQ(PointDistanceOutsidePlanes(Vector3f(3, 0, 0), planes.data(), -1), 0.0F);
}

TEST(Intersection, RayAgainstBoxSlabs)
{
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
        float exit;
    };
    // Distances are in multiples of the direction vector. Each axis gives an interval, and the ray
    // hits if the largest entry is no greater than the smallest exit and that exit is not
    // negative. For the diagonal from (0, 2, 0), x gives -1 to 1 and y gives 1 to 3, so entry and
    // exit are both 1 and it hits; from y = 2.001 the entry is 1.001 and it misses. A ray starting
    // inside gets a negative entry.
    const Case cases[] = {
        {"from outside along x", Ray(Vector3f(-3, 0, 0), Vector3f(1, 0, 0)), true, 2, 4},
        {"direction length 2 halves the distances", Ray(Vector3f(-3, 0, 0), Vector3f(2, 0, 0)), true, 1, 2},
        {"from inside", Ray(Vector3f(0.5F, 0, 0), Vector3f(1, 0, 0)), true, -1.5F, 0.5F},
        {"pointing away from a box behind it", Ray(Vector3f(3, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"starting on the far face pointing out (exit 0 passes)", Ray(Vector3f(1, 0, 0), Vector3f(1, 0, 0)), true, -2, 0},
        {"y exactly on the top face, z inside", Ray(Vector3f(-3, 1, 0.5F), Vector3f(1, 0, 0)), true, 2, 4},
        {"y on the top face, direction -0 on y", Ray(Vector3f(-3, 1, 0.5F), Vector3f(1, -0.0F, 0)), true, 2, 4},
        {"y on the bottom face", Ray(Vector3f(-3, -1, 0.5F), Vector3f(1, 0, -0.0F)), true, 2, 4},
        {"parallel, outside the y slab", Ray(Vector3f(-3, 1.0001F, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"diagonal through an edge: enter = exit passes", Ray(Vector3f(0, 2, 0), Vector3f(1, -1, 0)), true, 1, 1},
        {"diagonal just missing the edge", Ray(Vector3f(0, 2.001F, 0), Vector3f(1, -1, 0)), false, 0, 0},
        {"straight down from above", Ray(Vector3f(0.25F, 5, -0.25F), Vector3f(0, -1, 0)), true, 4, 6},
        {"negative direction", Ray(Vector3f(0, 0, 9), Vector3f(0, 0, -0.5F)), true, 16, 20},
        {"denormal direction component treated as parallel", Ray(Vector3f(-3, 0.5F, 0), Vector3f(1, 1e-45F, 0)),
            true, 2, 4},
    };
    for (const Case& c : cases)
    {
        // Preset values that a miss must leave as they are.
        float enter = 123.0F, exit = 456.0F;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, enter, exit), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(enter, c.enter) << c.name;
            EXPECT_FLOAT_EQ(exit, c.exit) << c.name;
        }
        else
        {
            EXPECT_EQ(enter, 123.0F) << c.name;
            EXPECT_EQ(exit, 456.0F) << c.name;
        }
        // The overload without an exit must give the same answer and the same entry distance.
        float enterOnly = 789.0F;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, enterOnly), c.hit) << c.name;
        EXPECT_EQ(enterOnly, c.hit ? enter : 789.0F) << c.name;
    }
}

TEST(Intersection, RayAgainstPlane)
{
    Plane floor(Vector3f(0, 1, 0), 2); // y = -2
    float distance = 0.0F;
    // The start is 3 + 2 = 5 above the plane and the ray drops 2 per unit, so the distance is 5 /
    // 2 = 2.5, again in multiples of the direction.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, -2, 0)), floor, distance));
    EXPECT_EQ(distance, 2.5F);

    distance = 0.0F;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(0, 1, 0)), floor, distance));
    EXPECT_EQ(distance, -5.0F); // behind the ray: false, the distance still written

    distance = 0.0F;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, -2, 0), Vector3f(0, -1, 0)), floor, distance));
    EXPECT_EQ(distance, 0.0F); // on the plane: distance 0 is not positive

    distance = 77.0F;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(1, 0.0000009F, 0)), floor, distance));
    EXPECT_EQ(distance, 77.0F); // parallel: nothing written
    // A slope of 0.0000009 against the normal counts as parallel and 0.000001 does not, so these
    // two calls fix the limit from both sides.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 3, 0), Vector3f(1, -0.000001F, 0)), floor, distance));
}

TEST(Intersection, SegmentAgainstPlaneIncludesBothEnds)
{
    Plane plane(Vector3f(0, 0, 1), -1); // z = 1
    struct Case
    {
        const char* name;
        Vector3f a, b;
        bool crosses;
        Vector3f point;
    };
    // The crossing lies at a fraction of the way from a to b, and 0 and 1 are both accepted. In
    // the first case z goes from 0 to 4, so z = 1 is reached at 1/4. Ending at z = 0.999 would
    // need a fraction above 1, and starting at 1.5 and rising needs one below 0.
    const Case cases[] = {
        {"crossing", Vector3f(1, 2, 0), Vector3f(1, 2, 4), true, Vector3f(1, 2, 1)},
        {"end b on the plane", Vector3f(0.5F, 0.25F, -3), Vector3f(2, 4, 1), true, Vector3f(2, 4, 1)},
        {"end a on the plane", Vector3f(2, 4, 1), Vector3f(0.5F, 0.25F, 9), true, Vector3f(2, 4, 1)},
        {"short of the plane", Vector3f(0, 0, -1), Vector3f(0, 0, 0.999F), false, Vector3f()},
        {"beyond the plane", Vector3f(0, 0, 1.5F), Vector3f(0, 0, 3), false, Vector3f()},
        {"parallel", Vector3f(0, 0, 0), Vector3f(5, 5, 0.0000005F), false, Vector3f()},
    };
    for (const Case& c : cases)
    {
        // Coordinates that no case expects, so a write on a miss would show.
        Vector3f point(-9, -9, -9);
        EXPECT_EQ(IntersectSegmentPlane(c.a, c.b, plane, point), c.crosses) << c.name;
        EXPECT_EQ(point, c.crosses ? c.point : Vector3f(-9, -9, -9)) << c.name;
    }
}

TEST(Intersection, TriangleArea)
{
    // Half the length of the cross product of two edges: 4 * 3 / 2 = 6. Two equal corners make an
    // edge of length 0, so the area is 0 and not an error.
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0)), 6.0F);
    EXPECT_EQ(TriangleArea(Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(5, 0, 2)), 0.0F);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)), 0.5F);
    // Winding does not change the area.
    EXPECT_EQ(TriangleArea(Vector3f(0, 3, 0), Vector3f(4, 0, 0), Vector3f(0, 0, 0)), 6.0F);
}
