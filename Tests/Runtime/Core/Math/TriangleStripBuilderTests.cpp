/*
 * Exercises the two building blocks under strip building: BlockArray, which gathers values in
 * blocks and collapses them into one array, and TriangleAdjacency, which links each face edge to
 * the matching edge of its neighbour. The adjacency tests go from one shared edge with known
 * links, to a closed mesh where links must point back at each other, to an edge with too many
 * faces, which Init refuses.
 */
#include "Runtime/Core/Math/TriangleStripBuilder.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(BlockArrayTests, CollapseGivesEveryValueInOrderAcrossGrowingBlocks)
{
    BlockArray values;
    // Collapsing an empty array yields null, and the array still accepts pushes afterwards.
    EXPECT_EQ(values.Collapse(), nullptr);
    std::vector<uint32_t> expected;
    // Enough for the 4096-byte first block and three doubled ones, in single and ranged pushes.
    for (uint32_t i = 0; i < 9000; ++i)
    {
        ASSERT_TRUE(values.Push(i * 7));
        expected.push_back(i * 7);
    }
    std::vector<uint32_t> range(3000);
    // These values lie far above the largest single push, 8999 * 7 = 62993, so a misplaced range
    // can't match by chance.
    for (uint32_t i = 0; i < range.size(); ++i)
        range[i] = 0xA0000000u + i;
    ASSERT_TRUE(values.Push(range.data(), range.size()));
    expected.insert(expected.end(), range.begin(), range.end());

    ASSERT_EQ(values.GetSize(), expected.size());
    // The caller owns the collapsed array and releases it with delete[].
    std::unique_ptr<uint32_t[]> collapsed(values.Collapse());
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(collapsed.get(), collapsed.get() + expected.size()), expected);
}

TEST(TriangleAdjacencyTests, LinksNameTheNeighbourAndItsSharedEdge)
{
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    TriangleAdjacency adjacency;
    ASSERT_TRUE(adjacency.Init(indices, 2));
    const TriangleAdjacency::Face& a = adjacency.GetFace(0);
    const TriangleAdjacency::Face& b = adjacency.GetFace(1);
    // Face 0 shares its edge 2 {1, 2} with face 1's edge 0 {2, 1}.
    EXPECT_EQ(a.links[0], kTriangleBoundaryLink);
    EXPECT_EQ(a.links[1], kTriangleBoundaryLink);
    // A link keeps the neighbour's face index in the low 30 bits and the neighbour's edge number
    // in the top two.
    EXPECT_EQ(a.links[2], 1u | (0u << 30));
    EXPECT_EQ(b.links[0], 0u | (2u << 30));
    EXPECT_EQ(b.links[1], kTriangleBoundaryLink);
    EXPECT_EQ(b.links[2], kTriangleBoundaryLink);
    EXPECT_EQ(a.corners[0], 0u);
    EXPECT_EQ(b.corners[2], 3u);
}

TEST(TriangleAdjacencyTests, ClosedMeshLinksEveryEdgeBothWays)
{
    // An octahedron: six corners, eight faces, every edge shared.
    const uint32_t indices[] = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4,
                                2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    TriangleAdjacency adjacency;
    ASSERT_TRUE(adjacency.Init(indices, 8));
    for (uint32_t f = 0; f < 8; ++f)
    {
        const TriangleAdjacency::Face& face = adjacency.GetFace(f);
        for (int e = 0; e < 3; ++e)
        {
            ASSERT_NE(face.links[e], kTriangleBoundaryLink) << f << " " << e;
            const uint32_t neighbour = face.links[e] & TriangleAdjacency::kFaceIndexMask;
            const uint32_t theirEdge = face.links[e] >> 30;
            ASSERT_LT(neighbour, 8u);
            // Following a link and then the neighbour's link must lead back to the same face and
            // edge.
            EXPECT_EQ(adjacency.GetFace(neighbour).links[theirEdge], f | (static_cast<uint32_t>(e) << 30));
            // Edge 0 joins corners 0 and 1, edge 1 joins 0 and 2, and edge 2 joins 1 and 2.
            const uint32_t a = face.corners[e == 2 ? 1 : 0], b = face.corners[e == 0 ? 1 : 2];
            EXPECT_EQ(TriangleAdjacency::EdgeNumber(adjacency.GetFace(neighbour), a, b),
                      static_cast<int>(theirEdge));
        }
    }
}

TEST(TriangleAdjacencyTests, EdgeOfThreeFacesFailsTheSetUp)
{
    LogCapture errors;
    const uint32_t indices[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    TriangleAdjacency adjacency;
    EXPECT_FALSE(adjacency.Init(indices, 3));
    EXPECT_EQ(errors.Texts().size(), 1u);
}
