/*
 * Checks Stripify against StripToTriangleList and CountStripTriangles. Meshes pass through
 * TriangleSet or StripTriangles, which reduce a list or a strip to a sorted list of triangles that
 * ignores order and starting corner but keeps winding and repeats. ExpectRoundTrip converts a mesh
 * to a strip, reads that strip back in 32-bit and 16-bit forms, and compares each result with the
 * input. The remaining tests pin exact strips, the refused inputs and the strip reading rule
 * itself, so an error shared by both directions of the conversion would still show.
 */
#include "Runtime/Core/Math/Stripify.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace
{
using Triangle = std::array<uint32_t, 3>;
using Indices = std::vector<uint32_t>;

Indices ToVector(const dynamic_array<uint32_t>& array) { return Indices(array.begin(), array.end()); }

dynamic_array<uint32_t> Filled(size_t count, uint32_t value)
{
    dynamic_array<uint32_t> array;
    array.resize_initialized(count, value);
    return array;
}

// A triangle up to rotation, never reflection: the rotation that starts at its smallest index.
Triangle Normalised(uint32_t a, uint32_t b, uint32_t c)
{
    // For example (2, 0, 1) has its smallest index in the middle and becomes (0, 1, 2), while the
    // mirrored (0, 2, 1) stays as it is and so compares unequal. Callers drop repeated indices
    // first, so the smallest is unique.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// Repeated triangles stay in the result, so a converter that emits one twice or loses one of two
// copies fails the comparison.
std::vector<Triangle> TriangleSet(const uint32_t* indices, size_t count)
{
    std::vector<Triangle> set;
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a != b && a != c && b != c)
            set.push_back(Normalised(a, b, c));
    }
    std::sort(set.begin(), set.end());
    return set;
}

// Triangles of a strip read by the convention, independently of the converter under test.
std::vector<Triangle> StripTriangles(const dynamic_array<uint32_t>& strip)
{
    std::vector<Triangle> set;
    for (size_t k = 0; k + 2 < strip.size(); ++k)
    {
        // Winding alternates along a strip, so odd positions swap their first two corners. In {3,
        // 2, 1, 0}, position 0 reads (3, 2, 1) and position 1 reads (1, 2, 0), which normalise to
        // (1, 3, 2) and (0, 1, 2).
        const uint32_t a = k % 2 == 0 ? strip[k] : strip[k + 1];
        const uint32_t b = k % 2 == 0 ? strip[k + 1] : strip[k];
        const uint32_t c = strip[k + 2];
        if (a != b && a != c && b != c)
            set.push_back(Normalised(a, b, c));
    }
    std::sort(set.begin(), set.end());
    return set;
}

Indices Grid(uint32_t width, uint32_t height)
{
    Indices indices;
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            // A row holds width + 1 vertices, so the one above v0 is width + 1 further on. Grid(1,
            // 1) gives 0, 2, 1 and 1, 2, 3, which run along the shared diagonal in opposite
            // directions and therefore agree in winding.
            const uint32_t v0 = y * (width + 1) + x, v1 = v0 + 1, v2 = v0 + width + 1, v3 = v2 + 1;
            indices.insert(indices.end(), {v0, v2, v1, v1, v2, v3});
        }
    }
    return indices;
}

// Corner i sits at (i & 1, i >> 1 & 1, i >> 2 & 1); every face is wound outwards.
Indices Cube()
{
    const uint32_t quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    Indices indices;
    for (const auto& q : quads)
        indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    return indices;
}

// Random triangles over few vertices, with no edge shared by more than two of them; windings of
// neighbours agree or not by chance.
Indices Soup(uint32_t seed, uint32_t vertices, int attempts)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> vertex(0, vertices - 1);
    std::map<std::pair<uint32_t, uint32_t>, int> edgeUse;
    Indices indices;
    for (int i = 0; i < attempts; ++i)
    {
        const uint32_t t[3] = {vertex(random), vertex(random), vertex(random)};
        if (t[0] == t[1] || t[0] == t[2] || t[1] == t[2])
            continue;
        // Ordering each pair makes both directions of an edge count under one key, so 5-2 and 2-5
        // add up.
        const std::pair<uint32_t, uint32_t> edges[3] = {
            std::minmax(t[0], t[1]), std::minmax(t[0], t[2]), std::minmax(t[1], t[2])};
        // All three edges are tested before any is counted; a rejected triangle must not use up
        // room on edges it never joins.
        if (edgeUse[edges[0]] >= 2 || edgeUse[edges[1]] >= 2 || edgeUse[edges[2]] >= 2)
            continue;
        for (const auto& e : edges)
            ++edgeUse[e];
        indices.insert(indices.end(), {t[0], t[1], t[2]});
    }
    return indices;
}

// Stripify and every form of the way back give the input's triangles with their windings.
void ExpectRoundTrip(const Indices& mesh, const char* name)
{
    SCOPED_TRACE(name);
    // The array starts under a label other than the one expected below, so the label check can't
    // pass just because Stripify left it alone.
    dynamic_array<uint32_t> strip(kMemGeometry);
    ASSERT_TRUE(Stripify(mesh.data(), mesh.size(), strip));
    // Equal capacity and size mean the strip is returned without spare room.
    EXPECT_EQ(strip.capacity(), strip.size());
    EXPECT_EQ(strip.label(), kMemTempAlloc);
    const std::vector<Triangle> expected = TriangleSet(mesh.data(), mesh.size());
    EXPECT_EQ(StripTriangles(strip), expected);

    dynamic_array<uint32_t> list32;
    StripToTriangleList(strip.data(), strip.size(), list32);
    EXPECT_EQ(list32.size(), 3 * expected.size());
    EXPECT_EQ(CountStripTriangles(strip.data(), strip.size()), expected.size());
    EXPECT_EQ(TriangleSet(list32.data(), list32.size()), expected);

    // The 16-bit forms are compared only when every index survives the narrowing.
    if (std::all_of(strip.begin(), strip.end(), [](uint32_t i) { return i < 65536; }))
    {
        const std::vector<uint16_t> strip16(strip.begin(), strip.end());
        EXPECT_EQ(CountStripTriangles(strip16.data(), strip16.size()), expected.size());
        dynamic_array<uint32_t> from16;
        StripToTriangleList(strip16.data(), strip16.size(), from16);
        EXPECT_EQ(ToVector(from16), ToVector(list32));
        // One element beyond the triangles holds a marker. The raw pointer form gets no capacity,
        // so the marker is what shows that it writes exactly three indices per triangle.
        std::vector<uint16_t> list16(3 * expected.size() + 1, 0xBEEF);
        StripToTriangleList(strip16.data(), strip16.size(), list16.data());
        EXPECT_EQ(list16.back(), 0xBEEF);
        EXPECT_TRUE(std::equal(list32.begin(), list32.end(), list16.begin()));
    }
}
} // namespace

TEST(StripifyTests, SmallMeshesGiveTheirKnownStrips)
{
    struct Case
    {
        Indices triangles;
        Indices strip;
    };
    // The third strip reads (2, 0, 1) at position 0 and (3, 1, 2) at position 6; the windows at 1
    // to 5 all repeat an index and vanish. The second triangle has to start at an even position,
    // or its winding would be reversed.
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        // Wound against each other, so two strips joined by repeated indices.
        {{0, 1, 2, 1, 2, 3}, {2, 0, 1, 1, 3, 3, 3, 1, 2}},
        // Leftover indices past the last whole triangle are ignored.
        {{0, 1, 2, 7}, {2, 0, 1}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint32_t> strip;
        ASSERT_TRUE(Stripify(c.triangles.data(), c.triangles.size(), strip));
        EXPECT_EQ(ToVector(strip), c.strip);
    }
}

TEST(StripifyTests, MeshesRoundTripWithEveryTriangleAndItsWinding)
{
    ExpectRoundTrip({0, 1, 2}, "single triangle");
    ExpectRoundTrip(Grid(1, 1), "one quad");
    ExpectRoundTrip(Grid(7, 5), "grid");
    ExpectRoundTrip(Grid(40, 40), "large grid");
    ExpectRoundTrip(Cube(), "closed cube");
    // The seeds give 8 to 41 vertices for the same 200 attempts, so the soups range from crowded,
    // with many attempts refused, to sparse.
    for (uint32_t seed = 1; seed <= 12; ++seed)
        ExpectRoundTrip(Soup(seed, 5 + seed * 3, 200), "random soup");

    Indices mixed = Grid(9, 6);
    // Swapping two corners reverses the winding of triangles 0, 3, 6 and so on. Their neighbours
    // then disagree across shared edges, which forces breaks in the strips.
    for (size_t t = 0; t < mixed.size() / 3; t += 3)
        std::swap(mixed[t * 3 + 1], mixed[t * 3 + 2]);
    ExpectRoundTrip(mixed, "grid with flipped triangles");

    // One face and its mirror image share all three edges.
    ExpectRoundTrip({0, 1, 2, 0, 2, 1}, "two-sided triangle");
    // Six triangles surround corner 6, and each spoke is shared by two of them, so the walk around
    // the corner comes back to its start.
    const Indices fan = {6, 0, 1, 6, 1, 2, 6, 2, 3, 6, 3, 4, 6, 4, 5, 6, 5, 0};
    ExpectRoundTrip(fan, "closed fan");
}

TEST(StripifyTests, CubeIsClosedAndConsistentlyWound)
{
    // Every directed edge of the fixture appears once and its reverse once.
    const Indices cube = Cube();
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (size_t t = 0; t < cube.size(); t += 3)
        for (int e = 0; e < 3; ++e)
            ++directed[{cube[t + e], cube[t + (e + 1) % 3]}];
    // Twelve triangles with three edges each give 36 directed edges if none repeats.
    EXPECT_EQ(directed.size(), 36u);
    for (const auto& [edge, uses] : directed)
    {
        EXPECT_EQ(uses, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    }
}

TEST(StripifyTests, TrianglesWithARepeatedIndexAreLeftOut)
{
    Indices mesh = Grid(3, 2);
    // Offset 6 is a triangle boundary. Inserting anywhere else would shift the grouping of every
    // later index.
    mesh.insert(mesh.begin() + 6, {4, 4, 9});
    mesh.insert(mesh.end(), {2, 7, 2, 5, 5, 5});
    ExpectRoundTrip(mesh, "grid with degenerate triangles");

    // The old contents must go even when nothing is emitted. Unlike an input that is too short, a
    // mesh of only degenerate triangles counts as success with an empty strip.
    dynamic_array<uint32_t> strip = Filled(3, 1u);
    const Indices onlyDegenerate = {1, 1, 2, 3, 3, 3};
    EXPECT_TRUE(Stripify(onlyDegenerate.data(), onlyDegenerate.size(), strip));
    EXPECT_TRUE(strip.empty());
}

TEST(StripifyTests, RefusesTooFewIndicesAndEdgesSharedByThreeTriangles)
{
    // The capture spans the two short inputs as well, so the single message expected after the fin
    // also shows that those are refused silently.
    LogCapture errors;
    dynamic_array<uint32_t> strip = Filled(5, 9u);
    const Indices empty;
    EXPECT_FALSE(Stripify(empty.data(), 0, strip));
    EXPECT_TRUE(strip.empty());
    EXPECT_TRUE(StripTriangles(strip).empty());

    strip = Filled(4, 9u);
    const Indices two = {0, 1};
    EXPECT_FALSE(Stripify(two.data(), two.size(), strip));
    EXPECT_TRUE(strip.empty());

    strip = Filled(4, 9u);
    // Edge 0-1 belongs to all three faces, in either direction.
    const Indices fin = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    EXPECT_FALSE(Stripify(fin.data(), fin.size(), strip));
    EXPECT_TRUE(strip.empty());
    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_NE(errors.Texts()[0].find("shared by 3 triangles"), std::string::npos) << errors.Texts()[0];

    // Non-manifold anywhere in a larger mesh fails it too.
    Indices mesh = Grid(4, 4);
    // In Grid(4, 4) the first cell's diagonal is 1-5 and already has two triangles, so this one is
    // the third. Index 100 lies outside the grid's 0 to 24 and adds no other shared edge.
    mesh.insert(mesh.end(), {1, 5, 100});
    EXPECT_FALSE(Stripify(mesh.data(), mesh.size(), strip));
    EXPECT_TRUE(strip.empty());
}

TEST(StripifyTests, StripToTriangleListReadsTheConventionAndDropsDegenerates)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        Indices triangles;
    };
    // In the fifth case only positions 0, 5 and 6 have three distinct indices. Position 5 is odd,
    // so 3, 4, 5 is read as (4, 3, 5). In the last case position 0 is 7, 8, 7 and is dropped, yet
    // it still counts for parity, so position 1 reads (7, 8, 9).
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 1, 2}, {}},
        {{}, {}},
        {{4, 5}, {}},
        {{0, 1, 2, 2, 3, 3, 4, 5, 6}, {0, 1, 2, 4, 3, 5, 4, 5, 6}},
        {{7, 8, 7, 9}, {7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        const Indices strip32(c.strip.begin(), c.strip.end());
        EXPECT_EQ(CountStripTriangles(c.strip.data(), c.strip.size()), c.triangles.size() / 3);
        EXPECT_EQ(CountStripTriangles(strip32.data(), strip32.size()), c.triangles.size() / 3);

        // The growable forms append after what the array held.
        dynamic_array<uint32_t> from16 = Filled(1, 42);
        StripToTriangleList(c.strip.data(), c.strip.size(), from16);
        dynamic_array<uint32_t> from32 = Filled(1, 42);
        StripToTriangleList(strip32.data(), strip32.size(), from32);
        Indices expected = {42};
        expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(ToVector(from16), expected);
        EXPECT_EQ(ToVector(from32), expected);

        // The spare elements also keep the buffer non-empty for the cases without triangles, where
        // the first marker must survive.
        std::vector<uint16_t> buffer(c.triangles.size() + 2, 0xBEEF);
        StripToTriangleList(c.strip.data(), c.strip.size(), buffer.data());
        EXPECT_TRUE(std::equal(c.triangles.begin(), c.triangles.end(), buffer.begin()));
        EXPECT_EQ(buffer[c.triangles.size()], 0xBEEF);
    }
}
