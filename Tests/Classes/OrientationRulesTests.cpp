#include "Classes/OrientationRules.h"

#include <gtest/gtest.h>

TEST(OrientationRulesTest, OrientationsConvertWithTheirBitsAndMasks)
{
    struct Case
    {
        int orientation, engine, bit, mask;
    };
    const Case cases[] = {{1, 1, 1, 2}, {2, 2, 2, 4}, {3, 3, 4, 8}, {4, 4, 8, 16}, {0, 1, 1, 2}, {5, 1, 1, 2}, {-7, 1, 1, 2}};
    for (const Case& c : cases)
    {
        int bit = 0;
        EXPECT_EQ(InterfaceToEngineOrientation(c.orientation, &bit), c.engine) << c.orientation;
        EXPECT_EQ(bit, c.bit) << c.orientation;
        EXPECT_EQ(EngineToInterfaceOrientation(c.orientation), c.engine) << c.orientation;
        EXPECT_EQ(PlatformOrientationMask(c.orientation), c.mask) << c.orientation;
    }
}

TEST(OrientationRulesTest, RotationAnswersFollowTheRequestedOrientationOrTheAllowedMask)
{
    // A fixed request: only that orientation, never turning by itself.
    EXPECT_EQ(SupportedInterfaceOrientations(3, 15), 8);
    EXPECT_FALSE(ShouldAutorotate(3));
    EXPECT_TRUE(ShouldAutorotateToOrientation(3, 3, 0));
    EXPECT_FALSE(ShouldAutorotateToOrientation(4, 3, 15));
    // Automatic rotation within the allowed mask (portrait and landscape left here).
    const int allowed = 1 | 4;
    EXPECT_TRUE(ShouldAutorotate(5));
    EXPECT_EQ(SupportedInterfaceOrientations(5, allowed), 2 + 8);
    EXPECT_TRUE(ShouldAutorotateToOrientation(1, 5, allowed));
    EXPECT_TRUE(ShouldAutorotateToOrientation(3, 5, allowed));
    EXPECT_FALSE(ShouldAutorotateToOrientation(2, 5, allowed));
    EXPECT_FALSE(ShouldAutorotateToOrientation(0, 5, allowed));
}
