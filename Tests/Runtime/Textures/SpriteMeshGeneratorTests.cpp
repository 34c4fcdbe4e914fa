/*
 * Builds small RGBA regions from alpha functions, runs them through AlphaOutlineBuilder and checks
 * the outlines and triangles that come out. Build turns the pixels into signed paths, '+' for
 * outer outlines and '-' for holes, and Triangulate and GetBounds work from these, so they fail on
 * a builder that has built nothing. The expectations come from plain geometry written here: signed
 * area, point in polygon, edge crossings and brute-force distances. Pixel (x, y) covers the unit
 * square from (x, y), so samples are taken at its centre, half a pixel further on.
 */
#include "Runtime/Textures/SpriteMeshGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Alpha = std::function<int(int x, int y)>;
using Paths = std::vector<AlphaOutlineBuilder::Path>;

// A w x h RGBA32 region (row 0 first) whose alpha the function gives; colour channels are 255.
std::vector<uint8_t> Region(int w, int h, const Alpha& alpha)
{
    // Only the fourth byte of each pixel is overwritten, so the function has to return 0 to 255 to
    // survive the narrowing. In a region 4 wide, pixel (1, 2) has its alpha at byte (2 * 4 + 1) *
    // 4 + 3 = 39.
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[(size_t(y) * w + x) * 4 + 3] = uint8_t(alpha(x, y));
    return pixels;
}

Alpha Opaque()
{
    return [](int, int) { return 255; };
}

// Opaque everywhere but a k x k transparent square whose lower left pixel is (at, at).
Alpha OpaqueWithHole(int at, int k)
{
    // The upper bounds are exclusive: at = 6 with k = 4 clears pixels 6 to 9 both ways.
    return [=](int x, int y) { return x >= at && x < at + k && y >= at && y < at + k ? 0 : 255; };
}

Alpha Disc(float cx, float cy, float r)
{
    // A pixel belongs to the disc when its centre does, and a centre exactly on the rim counts as
    // inside.
    return [=](int x, int y) {
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        return dx * dx + dy * dy <= r * r ? 255 : 0;
    };
}

// A 64 x 64 disc with a notch and a hole: convex corners, dents and a hole to reduce around.
Alpha NotchedDiscWithHole()
{
    // The notch clears x from 41 and y from 29 to 35, and runs out through the disc's right edge,
    // so it dents the outer outline instead of making a second hole.
    return [](int x, int y) {
        const bool disc = Disc(32, 32, 28)(x, y) != 0;
        const bool notch = x > 40 && y > 28 && y < 36;
        const bool hole = Disc(22, 32, 7)(x, y) != 0;
        return disc && !notch && !hole ? 255 : 0;
    };
}

// The argument order differs from the builder's: here the tolerance comes last, while Build takes
// it straight after the detail. The paths are returned by value, so they outlive the local builder
// and pixels.
Paths Build(int w, int h, const Alpha& alpha, float detail, int holes = 1, uint32_t extrude = 0, int tolerance = 0)
{
    const std::vector<uint8_t> pixels = Region(w, h, alpha);
    AlphaOutlineBuilder builder;
    builder.Build(pixels.data(), w, h, detail, tolerance, holes, extrude, 1.0f);
    return builder.GetPaths();
}

// Sums the cross products of neighbouring points, with the modulo closing the loop.
// Counter-clockwise outlines give a positive area and clockwise ones a negative one. The square
// (0,0), (2,0), (2,2), (0,2) adds 0 + 4 + 4 + 0 = 8, half of which is 4.
double SignedArea(const std::vector<Vector2f>& points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector2f& a = points[i];
        const Vector2f& b = points[(i + 1) % points.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area / 2.0;
}

// Counts the edges crossed by a ray running from the point towards larger x; an odd number means
// inside. The winding does not matter, so it serves holes and triangles alike. With an empty
// polygon the loop does not run and the answer is false.
bool InsidePolygon(const std::vector<Vector2f>& polygon, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vector2f& a = polygon[i];
        const Vector2f& b = polygon[j];
        // The first half is true only when the edge's ends lie on different sides of the ray,
        // which leaves out horizontal edges and so keeps the division from having a zero divisor.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Proper crossings of two edges that share no end point.
bool SelfIntersects(const std::vector<Vector2f>& p)
{
    // Tells on which side of the line from a to b the point c lies: 1 for left, -1 for right, 0
    // for on the line.
    const auto orient = [](const Vector2f& a, const Vector2f& b, const Vector2f& c) {
        const double v = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
        {
            const Vector2f &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
            // Compared by value, so this skips neighbouring edges and also edges that meet in a
            // repeated point.
            if (a == c || a == d || b == c || b == d)
                continue;
            // Both products are negative only when each edge has its ends strictly on opposite
            // sides of the other. Edges that merely touch or lie on one line give 0 and do not
            // count.
            if (orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0)
                return true;
        }
    return false;
}

// Every opaque pixel's centre lies inside an outer outline and inside no hole.
void ExpectOpaquePixelsInside(const Paths& paths, int w, int h, const Alpha& alpha, int tolerance = 0)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Alpha equal to the tolerance is transparent, so such pixels may lie outside.
            if (alpha(x, y) <= tolerance)
                continue;
            // Outer outlines add 1 and holes take 1 away: a pixel in a hole comes to 0, and one on
            // an island inside that hole to 1 again.
            int depth = 0;
            for (const AlphaOutlineBuilder::Path& path : paths)
                if (InsidePolygon(path.points, x + 0.5, y + 0.5))
                    depth += path.sign == '+' ? 1 : -1;
            // A failed ASSERT leaves only this helper, at the first pixel that is out; the calling
            // test carries on.
            ASSERT_GT(depth, 0) << "opaque pixel " << x << ", " << y << " is outside the outlines";
        }
}

// Drops the order of the points, so a comparison does not depend on the corner at which an outline
// starts. It drops duplicates too, so it says nothing about the number of points.
std::set<std::pair<float, float>> PointSet(const std::vector<Vector2f>& points)
{
    std::set<std::pair<float, float>> set;
    for (const Vector2f& p : points)
        set.emplace(p.x, p.y);
    return set;
}
} // namespace

TEST(SpriteMeshGeneratorTest, AnOpaqueRegionBecomesItsFourCornersAndTwoTriangles)
{
    const std::vector<uint8_t> pixels = Region(64, 64, Opaque());
    AlphaOutlineBuilder builder;
    builder.Build(pixels.data(), 64, 64, -1.0f, 0, 1, 0, 1.0f);
    ASSERT_EQ(builder.GetPaths().size(), 1u);
    const AlphaOutlineBuilder::Path& path = builder.GetPaths()[0];
    EXPECT_EQ(path.sign, '+');
    EXPECT_EQ(PointSet(path.points), (std::set<std::pair<float, float>>{{0, 0}, {64, 0}, {64, 64}, {0, 64}}));
    EXPECT_GT(SignedArea(path.points), 0.0) << "outer outlines run counter-clockwise";

    std::vector<Vector2f> vertices;
    std::vector<uint32_t> indices;
    ASSERT_TRUE(builder.Triangulate(vertices, indices));
    // Two triangles take 6 indices, but the two corners on their common diagonal are stored once,
    // which leaves 4 vertices.
    EXPECT_EQ(indices.size(), 6u);
    EXPECT_EQ(vertices.size(), 4u) << "shared corners are welded";
    Rectf bounds;
    ASSERT_TRUE(builder.GetBounds(bounds));
    EXPECT_EQ(bounds, (Rectf{0, 0, 64, 64}));
}

TEST(SpriteMeshGeneratorTest, TracedAreasDecideWhichOutlinesAndHolesRemain)
{
    // A k x k hole is traced through its free corners as a square of side k - 2. For the automatic
    // detail an eighth of 64 x 64 is 512: k = 24 traces 22 x 22 = 484 and is dropped, k = 25
    // traces 23 x 23 = 529 and stays.
    struct Case
    {
        const char* what;
        int w, h;
        Alpha alpha;
        float detail;
        int holeDetection;
        uint32_t extrude;
        // The two bands of alpha 200 and 201 show where the limit lies: tolerance 200 leaves only
        // the band of 201, one outline, while 199 leaves both.
        int tolerance;
        size_t outer, holes;
        float firstArea; // twice the traced area of the first path; 0 to skip
    } cases[] = {
        {"a single pixel traces an area below 4", 8, 8, [](int x, int y) { return x == 3 && y == 4 ? 255 : 0; }, 1.0f,
         1, 0, 0, 0, 0, 0},
        // The 13 pixels within Manhattan distance 2 have corners on an octagon 5 pixels across
        // whose diagonal sides pass outside the pixels' steps: 17 square pixels.
        {"extrude 2 makes the 13 pixels within Manhattan distance 2 solid", 16, 16,
         [](int x, int y) { return x == 8 && y == 8 ? 255 : 0; }, 1.0f, 1, 2, 0, 1, 0, 34},
        // Its free corners trace a 2 x 2 square, which the growth shrinks to a point.
        {"a 4 x 4 hole is a hole path", 16, 16, OpaqueWithHole(6, 4), 1.0f, 1, 0, 0, 1, 1, 0},
        {"a 6 x 6 hole is traced clockwise", 16, 16, OpaqueWithHole(5, 6), 1.0f, 1, 0, 0, 1, 1, 0},
        {"without hole detection only the outer outline", 16, 16, OpaqueWithHole(6, 4), 1.0f, 0, 0, 0, 1, 0, 0},
        {"a 3 x 3 hole leaves a 2 x 2 block of free corners", 16, 16, OpaqueWithHole(6, 3), 1.0f, 1, 0, 0, 1, 0, 0},
        {"automatic detail drops a hole under an eighth of the region", 64, 64, OpaqueWithHole(20, 24), -1.0f, 1, 0, 0, 1,
         0, 0},
        {"automatic detail keeps a larger hole", 64, 64, OpaqueWithHole(20, 25), -1.0f, 1, 0, 0, 1, 1, 0},
        {"alpha at the tolerance is transparent", 32, 32, [](int x, int) { return x < 10 ? 200 : (x > 20 ? 201 : 0); },
         1.0f, 1, 0, 200, 1, 0, 0},
        {"alpha above the tolerance is solid", 32, 32, [](int x, int) { return x < 10 ? 200 : (x > 20 ? 201 : 0); }, 1.0f,
         1, 0, 199, 2, 0, 0},
        {"two discs are two outlines", 64, 32, [](int x, int y) { return Disc(14, 16, 10)(x, y) + Disc(48, 16, 10)(x, y); },
         -1.0f, 1, 0, 0, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Paths paths = Build(c.w, c.h, c.alpha, c.detail, c.holeDetection, c.extrude, c.tolerance);
        size_t outer = 0, holes = 0;
        for (const AlphaOutlineBuilder::Path& path : paths)
        {
            (path.sign == '+' ? outer : holes)++;
            // The second condition picks out the 4 x 4 hole, which covers pixels 6 to 9, so (9, 9)
            // is clear and (10, 10) opaque. The 6 x 6 hole covers 5 to 10 and therefore has to
            // show a negative area.
            if (path.sign == '-')
                EXPECT_TRUE(SignedArea(path.points) < 0.0 || (c.w == 16 && c.alpha(9, 9) == 0 && c.alpha(10, 10) != 0))
                    << "holes run clockwise; only the 4 x 4 hole shrinks to a point";
            else
                EXPECT_GT(SignedArea(path.points), 0.0) << "outer outlines run counter-clockwise";
            EXPECT_FALSE(SelfIntersects(path.points));
        }
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(holes, c.holes);
        if (c.firstArea > 0 && !paths.empty())
            EXPECT_EQ(paths[0].area, c.firstArea);
        // A region whose only pixel is too small to be outlined has no path around it, so the
        // check would fail there by design.
        if (c.outer > 0)
            ExpectOpaquePixelsInside(paths, c.w, c.h, c.alpha, c.tolerance);
    }
}

TEST(SpriteMeshGeneratorTest, ReductionKeepsEveryOpaquePixelInsideAnOutlineThatDoesNotCrossItself)
{
    const Alpha shape = NotchedDiscWithHole();
    // A negative value selects the automatic detail; the others run from removing no points to
    // removing as many as possible.
    for (float detail : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(detail);
        const Paths paths = Build(64, 64, shape, detail);
        // Automatic detail drops the hole: it encloses less than an eighth of the region.
        ASSERT_EQ(paths.size(), detail < 0.0f ? 1u : 2u);
        for (const AlphaOutlineBuilder::Path& path : paths)
        {
            EXPECT_FALSE(SelfIntersects(path.points));
            EXPECT_GE(path.points.size(), 3u);
        }
        ExpectOpaquePixelsInside(paths, 64, 64, shape);
    }
    // The builder's detail is the fraction of points to remove (the mesh generation passes one
    // minus the caller's detail): removing all it can keeps fewer points than removing none.
    EXPECT_LT(Build(64, 64, shape, 1.0f)[0].points.size(), Build(64, 64, shape, 0.0f)[0].points.size());
}

TEST(SpriteMeshGeneratorTest, ExtrusionIsCappedAtThirtyTwoPixels)
{
    // The dot sits far enough from the border that growth by 40 would still fit, from 10 to 90.
    // Equal results for 32 and 40 therefore come from the cap and not from the region's edge.
    const Alpha dot = [](int x, int y) { return x == 50 && y == 50 ? 255 : 0; };
    const Paths capped = Build(100, 100, dot, 1.0f, 1, 32);
    const Paths beyond = Build(100, 100, dot, 1.0f, 1, 40);
    ASSERT_EQ(capped.size(), 1u);
    ASSERT_EQ(beyond.size(), 1u);
    EXPECT_EQ(capped[0].area, beyond[0].area);
    EXPECT_EQ(capped[0].points, beyond[0].points);
    // Region growth by 31 pixels is smaller.
    EXPECT_LT(Build(100, 100, dot, 1.0f, 1, 31)[0].area, capped[0].area);
}

TEST(SpriteMeshGeneratorTest, TheTriangulationCoversTheOpaquePixelsAndHolesOnlyWhenTraced)
{
    // The hole covers pixels 12 to 19, so its middle is the point (16, 16) tested at the end.
    const Alpha ring = OpaqueWithHole(12, 8);
    for (int holes : {0, 1})
    {
        SCOPED_TRACE(holes);
        const std::vector<uint8_t> pixels = Region(32, 32, ring);
        AlphaOutlineBuilder builder;
        builder.Build(pixels.data(), 32, 32, 1.0f, 0, holes, 0, 1.0f);
        std::vector<Vector2f> v;
        std::vector<uint32_t> indices;
        ASSERT_TRUE(builder.Triangulate(v, indices));
        ASSERT_EQ(indices.size() % 3, 0u);
        // Looks for a triangle that holds the point. InsidePolygon ignores the winding, so the
        // order of a triangle's corners plays no part.
        const auto covered = [&](double x, double y) {
            for (size_t t = 0; t < indices.size(); t += 3)
                if (InsidePolygon({v[indices[t]], v[indices[t + 1]], v[indices[t + 2]]}, x, y))
                    return true;
            return false;
        };
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (ring(x, y) != 0)
                    ASSERT_TRUE(covered(x + 0.5, y + 0.5)) << x << ", " << y;
        // Without hole detection the outer outline is filled right across the hole, so its middle
        // is covered; with it the triangles have to leave the middle free.
        EXPECT_EQ(covered(16.0, 16.0), holes == 0) << "the hole's middle";
    }
    // Nothing was built here, so there are no paths to work on and both calls report failure.
    AlphaOutlineBuilder empty;
    std::vector<Vector2f> v;
    std::vector<uint32_t> indices;
    Rectf bounds;
    EXPECT_FALSE(empty.Triangulate(v, indices));
    EXPECT_FALSE(empty.GetBounds(bounds));
}

TEST(SpriteMeshGeneratorTest, ExtrusionMakesEveryPixelWithinItsManhattanDistanceSolid)
{
    // Checked against the distance to the nearest opaque pixel found by looking at all of them.
    struct Case
    {
        const char* what;
        int w, h;
        Alpha alpha;
        uint32_t extrude;
        size_t solid; // expected count; 0 to skip
    } cases[] = {
        {"extrude 2 around one pixel: the 13 within distance 2", 16, 16,
         [](int x, int y) { return x == 8 && y == 8 ? 255 : 0; }, 2, 13},
        {"the region's border cuts the diamond", 16, 16, [](int x, int y) { return x == 0 && y == 0 ? 255 : 0; }, 2, 6},
        {"no extrusion keeps the opaque pixels", 16, 16, [](int x, int y) { return x == 8 && y == 8 ? 255 : 0; }, 0, 1},
        {"scattered pixels, wider than high", 23, 9,
         [](int x, int y) { return (x * 7 + y * 3) % 17 == 0 && x % 2 == 1 ? 255 : 0; }, 3, 0},
        {"pixels near opposite corners", 20, 20,
         [](int x, int y) { return (x == 1 && y == 18) || (x == 17 && y == 2) ? 255 : 0; }, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pixels = Region(c.w, c.h, c.alpha);
        // Returns one byte a pixel, row by row, with anything but 0 meaning solid. This looks at
        // the growth alone, before outlines are traced.
        const std::vector<uint8_t> solid = AlphaOutlineBuilder::SolidPixels(pixels.data(), c.w, c.h, 0, c.extrude);
        ASSERT_EQ(solid.size(), size_t(c.w) * c.h);
        size_t count = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                // Starts above the largest distance possible in the region, (w - 1) + (h - 1), so
                // the first opaque pixel found replaces it.
                int nearest = c.w + c.h;
                for (int oy = 0; oy < c.h; ++oy)
                    for (int ox = 0; ox < c.w; ++ox)
                        if (c.alpha(ox, oy) > 0)
                            nearest = std::min(nearest, std::abs(ox - x) + std::abs(oy - y));
                const bool expected = nearest <= int(c.extrude);
                EXPECT_EQ(solid[size_t(y) * c.w + x] != 0, expected) << x << ", " << y;
                count += expected ? 1 : 0;
            }
        // The count is of the expected pixels, so it checks the brute-force search against a
        // number worked out by hand: 1 + 4 + 8 = 13 for distances 0, 1 and 2, and 1 + 2 + 3 = 6
        // when the dot sits in a corner.
        if (c.solid > 0)
        {
            EXPECT_EQ(count, c.solid);
        }
    }
}

// The triangles cover exactly what the outlines enclose: their areas add up to the outer
// outlines' less the holes', and no triangle lies outside the outlines or inside a hole.
TEST(SpriteMeshGeneratorTest, TheTrianglesFillTheOutlinesAndNothingElse)
{
    const Alpha notchedDiscWithHole = NotchedDiscWithHole();
    struct Case
    {
        const char* what;
        int w, h;
        Alpha alpha;
        float detail;
        int holeDetection;
        size_t holes;
    } cases[] = {
        {"a square", 16, 16, Opaque(), -1.0f, 1, 0},
        {"a disc", 64, 64, Disc(32, 32, 20), -1.0f, 1, 0},
        {"a ring", 32, 32, OpaqueWithHole(12, 8), 1.0f, 1, 1},
        {"a ring without hole detection", 32, 32, OpaqueWithHole(12, 8), 1.0f, 0, 0},
        {"a notched disc with a hole", 64, 64, notchedDiscWithHole, 0.0f, 1, 1},
        {"the same reduced hard", 64, 64, notchedDiscWithHole, 1.0f, 1, 1},
        {"two discs", 64, 32, [](int x, int y) { return Disc(14, 16, 10)(x, y) + Disc(48, 16, 10)(x, y); }, -1.0f, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pixels = Region(c.w, c.h, c.alpha);
        AlphaOutlineBuilder builder;
        builder.Build(pixels.data(), c.w, c.h, c.detail, 0, c.holeDetection, 0, 1.0f);
        size_t holes = 0;
        double enclosed = 0.0;
        for (const AlphaOutlineBuilder::Path& path : builder.GetPaths())
        {
            holes += path.sign == '-' ? 1 : 0;
            enclosed += SignedArea(path.points); // holes run clockwise: negative
        }
        EXPECT_EQ(holes, c.holes);
        std::vector<Vector2f> v;
        std::vector<uint32_t> indices;
        ASSERT_TRUE(builder.Triangulate(v, indices));
        ASSERT_EQ(indices.size() % 3, 0u);
        double covered = 0.0;
        for (size_t t = 0; t < indices.size(); t += 3)
        {
            const std::vector<Vector2f> triangle = {v[indices[t]], v[indices[t + 1]], v[indices[t + 2]]};
            // The absolute value keeps triangles of opposite winding from cancelling each other in
            // the sum.
            const double area = std::fabs(SignedArea(triangle));
            covered += area;
            // Collinear outline points can give a triangle of no area along an edge; it draws
            // nothing and its centre lies on the outline.
            if (area == 0.0)
                continue;
            // The mean of the corners lies strictly inside a triangle that has an area, so the
            // triangle's own edges cannot make the test ambiguous.
            const double cx = (double(triangle[0].x) + triangle[1].x + triangle[2].x) / 3.0;
            const double cy = (double(triangle[0].y) + triangle[1].y + triangle[2].y) / 3.0;
            int depth = 0;
            for (const AlphaOutlineBuilder::Path& path : builder.GetPaths())
                if (InsidePolygon(path.points, cx, cy))
                    depth += path.sign == '+' ? 1 : -1;
            EXPECT_GT(depth, 0) << "triangle " << t / 3 << " centred at " << cx << ", " << cy;
        }
        // Keeps an empty result from passing the next comparison as 0 against 0.
        EXPECT_GT(enclosed, 0.0);
        // Equal areas alone could hide a triangle that strays outside and makes up for a gap,
        // which is why the centres are tested as well. The margin leaves room for rounding in the
        // sums.
        EXPECT_NEAR(covered, enclosed, 1e-6);
    }
}
