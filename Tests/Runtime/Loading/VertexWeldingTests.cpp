#include "Runtime/Loading/VertexWelding.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// A unit box of six faces with four vertices each.
void MakeBox(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices)
{
    const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& axis : axes)
    {
        for (float side : {-0.5F, 0.5F})
        {
            const uint16_t first = uint16_t(positions.size());
            const float corners[4][2] = {{-0.5F, -0.5F}, {0.5F, -0.5F}, {0.5F, 0.5F}, {-0.5F, 0.5F}};
            for (const auto& corner : corners)
            {
                float p[3];
                p[axis[0]] = side;
                p[axis[1]] = corner[0];
                p[axis[2]] = corner[1];
                positions.push_back(Vector3f(p[0], p[1], p[2]));
            }
            indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first,
                                           uint16_t(first + 2), uint16_t(first + 3)});
        }
    }
}

TEST(VertexWeldingTest, ABoxOfSixFacesKeepsItsEightCorners)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    MakeBox(positions, indices);
    const std::vector<Vector3f> source = positions;
    const std::vector<uint16_t> sourceIndices = indices;
    ASSERT_EQ(positions.size(), 24u);
    std::vector<int32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 8u);
    ASSERT_EQ(indices.size(), 36u);
    ASSERT_EQ(remap.size(), 24u);
    for (size_t i = 0; i < indices.size(); ++i)
    {
        // Every rewritten index names a corner at the position the old one had.
        ASSERT_LT(indices[i], 8u);
        EXPECT_EQ(positions[indices[i]], source[sourceIndices[i]]);
        EXPECT_EQ(remap[sourceIndices[i]], indices[i]);
    }
}

TEST(VertexWeldingTest, MergesOnlyExactlyEqualPositions)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        bool merged;
        size_t kept;
    } cases[] = {
        {"distinct", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1e-7F, 0)}, false, 3},
        {"signed zeros", {Vector3f(0, 0, 0), Vector3f(-0.0F, -0.0F, 0), Vector3f(0, 0, -0.0F)}, true, 1},
        {"empty", {}, false, 0},
    };
    for (Case& c : cases)
    {
        std::vector<uint16_t> indices;
        for (size_t i = 0; i < c.positions.size(); ++i)
            indices.push_back(uint16_t(i));
        const std::vector<Vector3f> before = c.positions;
        const std::vector<uint16_t> indicesBefore = indices;
        std::vector<int32_t> remap;
        EXPECT_EQ(WeldVertices(c.positions, indices, remap), c.merged) << c.name;
        EXPECT_EQ(c.positions.size(), c.kept) << c.name;
        if (!c.merged)
        {
            EXPECT_EQ(c.positions, before) << c.name;
            EXPECT_EQ(indices, indicesBefore) << c.name;
            for (size_t i = 0; i < remap.size(); ++i)
                EXPECT_EQ(remap[i], int32_t(i)) << c.name;
        }
    }
}

TEST(VertexWeldingTest, AnIndexBeyondTheVerticesFailsAndChangesNothing)
{
    std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    std::vector<uint16_t> indices = {0, 1, 3};
    std::vector<int32_t> remap;
    LogCapture log;
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 3}));
    EXPECT_TRUE(log.Contains("triangle index 3 is not below the vertex count 3"));
}
} // namespace
