/*
 * Checks a grid that files 16-bit ids under the cells their boxes cover and returns the ids near a
 * query box. A grid is created, sized by Init, given its cell size by Clear, then filled by Insert
 * and read by Query. The tests pin down how boxes map to cells, what happens when the pool is
 * full, and the order in which ids come back, which decides what a limited query keeps.
 */
#include "Runtime/Navigation/NavProximityGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
struct GridDeleter
{
    void operator()(NavProximityGrid* grid) const { NavProximityGrid::Destroy(grid); }
};
using GridPtr = std::unique_ptr<NavProximityGrid, GridDeleter>;

GridPtr MakeGrid(int maximumItems, float cellSize)
{
    GridPtr grid(NavProximityGrid::Create());
    if (grid == nullptr || !grid->Init(maximumItems))
        return nullptr;
    // Clear sets the cell size as well as emptying the grid, so it has to run before the first
    // insert.
    grid->Clear(cellSize, cellSize);
    return grid;
}

std::vector<uint16_t> QueryIds(const NavProximityGrid& grid, float minX, float minZ, float maxX, float maxZ,
                               int maximum = 32, int flags = 0)
{
    // The buffer is made as large as the limit handed to Query, then cut to the number of ids it
    // returned.
    std::vector<uint16_t> ids(static_cast<size_t>(maximum));
    ids.resize(static_cast<size_t>(grid.Query(minX, minZ, maxX, maxZ, ids.data(), maximum, flags)));
    return ids;
}

TEST(NavProximityGrid, InitSizesThePoolsAndAHalfCellBoxCoversTwoCellsEachWay)
{
    GridPtr grid = MakeGrid(100, 1.0f);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetItemCapacity(), 100);
    // The bucket count is the next power of two: 100 items give 128. A request for 100000 items is
    // cut to 65535, which gives 65536.
    EXPECT_EQ(grid->GetBucketCount(), 128);
    // With cells of size 1, -0.5 falls in cell -1 and 0.5 in cell 0. That is two cells on each
    // axis, so one insert uses 2 * 2 = 4 pool items.
    grid->Insert(5, -0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(grid->GetItemCount(), 4);
    const int32_t* bounds = grid->GetBounds();
    EXPECT_EQ(bounds[0], -1);
    EXPECT_EQ(bounds[1], -1);
    EXPECT_EQ(bounds[2], 0);
    EXPECT_EQ(bounds[3], 0);
    // Found once, though it lies in four of the cells asked for.
    EXPECT_EQ(QueryIds(*grid, -2, -2, 2, 2), std::vector<uint16_t>{5});

    GridPtr large = MakeGrid(100000, 1.0f);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->GetItemCapacity(), 65535);
    EXPECT_EQ(large->GetBucketCount(), 65536);
    GridPtr none(NavProximityGrid::Create());
    EXPECT_FALSE(none->Init(0));
}

TEST(NavProximityGrid, ABoxOutsideEverythingInsertedFindsNothing)
{
    GridPtr grid = MakeGrid(16, 2.0f);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(QueryIds(*grid, 0, 0, 1, 1).empty());
    grid->Insert(1, 0, 0, 1, 1);
    EXPECT_TRUE(QueryIds(*grid, 10, 10, 12, 12).empty());
    EXPECT_TRUE(QueryIds(*grid, -9, 0, -3, 1).empty());
    grid->Clear(2.0f, 2.0f);
    EXPECT_TRUE(QueryIds(*grid, 0, 0, 1, 1).empty());
}

TEST(NavProximityGrid, OneCellGivesItsChainNewestFirst)
{
    GridPtr grid = MakeGrid(16, 1.0f);
    ASSERT_NE(grid, nullptr);
    grid->Insert(1, 0.1f, 0.1f, 0.2f, 0.2f);
    grid->Insert(2, 0.3f, 0.3f, 0.4f, 0.4f);
    grid->Insert(3, 1.1f, 0.1f, 1.2f, 0.2f);
    // Matching is by cell, not by box: neither id's box touches the query's, but all three lie in
    // cell (0, 0). Id 3 is in cell (1, 0) and stays out.
    EXPECT_EQ(QueryIds(*grid, 0.5f, 0.5f, 0.6f, 0.6f), (std::vector<uint16_t>{2, 1}));
    EXPECT_EQ(QueryIds(*grid, 0.5f, 0.5f, 0.6f, 0.6f, 1), (std::vector<uint16_t>{2}));
}

TEST(NavProximityGrid, ItemsPastThePoolAreDroppedSilently)
{
    GridPtr grid = MakeGrid(3, 1.0f);
    ASSERT_NE(grid, nullptr);
    grid->Insert(1, 0, 0, 0.5f, 0.5f);
    // Two cells fit, the third and fourth do not.
    grid->Insert(2, 1.5f, 1.5f, 2.5f, 2.5f);
    EXPECT_EQ(grid->GetItemCount(), 3);
    grid->Insert(3, 0.2f, 0.2f, 0.3f, 0.3f);
    EXPECT_EQ(grid->GetItemCount(), 3);
    EXPECT_EQ(QueryIds(*grid, 0.1f, 0.1f, 0.2f, 0.2f), std::vector<uint16_t>{1});
    // Cells are filled along x first, so the two items left went to (1, 1) and (2, 1). Cell (1, 2)
    // got none, and the id is found only through part of its box.
    EXPECT_EQ(QueryIds(*grid, 1.5f, 2.5f, 1.6f, 2.6f), std::vector<uint16_t>{});
    EXPECT_EQ(QueryIds(*grid, 1.5f, 1.5f, 1.6f, 1.6f), std::vector<uint16_t>{2});
}

TEST(NavProximityGrid, TheDirectionFlagsChooseWhichIdsALimitedQueryKeeps)
{
    GridPtr grid = MakeGrid(64, 1.0f);
    ASSERT_NE(grid, nullptr);
    // One id per corner cell of a 3 x 3 block: 10 at (0, 0), 11 at (2, 0), 12 at (0, 2), 13 at (2, 2).
    grid->Insert(10, 0.5f, 0.5f, 0.5f, 0.5f);
    grid->Insert(11, 2.5f, 0.5f, 2.5f, 0.5f);
    grid->Insert(12, 0.5f, 2.5f, 0.5f, 2.5f);
    grid->Insert(13, 2.5f, 2.5f, 2.5f, 2.5f);
    const struct
    {
        int flags;
        std::vector<uint16_t> all, firstTwo;
    } cases[] = {
        {0, {10, 11, 12, 13}, {10, 11}},
        {NavProximityGrid::kFromLargestX, {11, 10, 13, 12}, {11, 10}},
        {NavProximityGrid::kFromLargestZ, {12, 13, 10, 11}, {12, 13}},
        {NavProximityGrid::kFromLargestX | NavProximityGrid::kFromLargestZ, {13, 12, 11, 10}, {13, 12}},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(QueryIds(*grid, 0, 0, 3, 3, 32, test.flags), test.all) << test.flags;
        // The query stops at its limit, so the order of the visit decides which ids survive: with
        // two places, kFromLargestX keeps 11 and 10 and loses the row at z = 2.
        EXPECT_EQ(QueryIds(*grid, 0, 0, 3, 3, 2, test.flags), test.firstTwo) << test.flags;
    }
}
} // namespace
