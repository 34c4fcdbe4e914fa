/*
 * Loads a five-byte block and checks that it is kept byte for byte while its counts stay zero and
 * its query fails, with a single logged warning for the whole test.
 */
#include "Platform/OcclusionKit/OcclusionKit.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(OcclusionKitTest, BlocksAreKeptAsStoredWithOneWarningAndEveryQueryFails)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    LogCapture log;
    OcclusionKit::Block* block = OcclusionKit::Load(bytes, sizeof(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(log.Count("This level carries occlusion data (5 bytes), which this player does not interpret; it is culled by the view frustum only."), 1);
    EXPECT_EQ(OcclusionKit::StoredBytes(*block), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(OcclusionKit::ObjectCount(*block), 0);
    EXPECT_EQ(OcclusionKit::PortalCount(*block), 0);
    // Starts non-empty, so the check after the query proves that a failed query clears the
    // caller's list.
    std::vector<int> visible = {7};
    EXPECT_EQ(OcclusionKit::QueryVisibility(*block, visible), OcclusionKit::kQueryFailed);
    EXPECT_TRUE(visible.empty());
    OcclusionKit::Release(block);

    EXPECT_EQ(OcclusionKit::Load(bytes, 0), nullptr) << "an empty block is no data";
    EXPECT_EQ(log.Texts().size(), 1u) << "and says nothing";
}
} // namespace
