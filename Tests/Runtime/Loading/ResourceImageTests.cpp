#include "Runtime/Loading/ResourceImage.h"

#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include <gtest/gtest.h>

TEST(ResourceImageTest, AnImageInMemoryHoldsTheWholeFileAndAStreamedOneOnlyItsPath)
{
    TemporaryFolder folder;
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    WriteBinaryFile(folder / "level0.resG", bytes);

    ResourceImage image;
    ASSERT_TRUE(image.Load(folder / "level0.resG", false));
    ASSERT_EQ(image.GetSize(), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetSize()), bytes);
    EXPECT_TRUE(image.GetPath().empty());

    ResourceImage streamed;
    ASSERT_TRUE(streamed.Load(folder / "level0.resS", true));
    EXPECT_EQ(streamed.GetData(), nullptr);
    EXPECT_EQ(streamed.GetPath(), folder / "level0.resS");
}

TEST(ResourceImageTest, AFileThatCannotBeReadLeavesTheImageEmpty)
{
    TemporaryFolder folder;
    LogCapture log;
    ResourceImage image;
    EXPECT_FALSE(image.Load(folder / "missing.res", false));
    EXPECT_TRUE(log.AnyMessageContains("Resource image couldn't be loaded completely"));
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetSize(), 0u);
}
