/*
 * Checks, mostly from tables, the free functions that turn an orientation number into the engine's
 * value, its bit and the platform mask, decide whether the screen may rotate, and give the angle
 * and bounds of each orientation.
 */
#include "Classes/OrientationRules.h"

#include <gtest/gtest.h>

TEST(OrientationRulesTest, OrientationsConvertWithTheirBitsAndMasks)
{
    struct Case
    {
        int orientation, engine, bit, mask;
    };
    // The bit is 1 << (engine - 1) and the mask 1 << engine, so 3 gives 4 and 8. Numbers outside 1
    // to 4, negative ones too, fall back to orientation 1.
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
    // The allowed mask plays no part in a fixed request: 0 does not forbid the match, and 15 in
    // the next line does not permit another orientation.
    EXPECT_TRUE(ShouldAutorotateToOrientation(3, 3, 0));
    EXPECT_FALSE(ShouldAutorotateToOrientation(4, 3, 15));
    // Automatic rotation within the allowed mask (portrait and landscape left here).
    const int allowed = 1 | 4;
    EXPECT_TRUE(ShouldAutorotate(5));
    // Bits 1 and 4 stand for orientations 1 and 3, whose platform masks are 2 and 8.
    EXPECT_EQ(SupportedInterfaceOrientations(5, allowed), 2 + 8);
    EXPECT_TRUE(ShouldAutorotateToOrientation(1, 5, allowed));
    EXPECT_TRUE(ShouldAutorotateToOrientation(3, 5, allowed));
    EXPECT_FALSE(ShouldAutorotateToOrientation(2, 5, allowed));
    // Orientation 0 is refused here, although the conversions treat it as 1 and bit 1 is allowed.
    EXPECT_FALSE(ShouldAutorotateToOrientation(0, 5, allowed));
}

TEST(OrientationRulesTest, LandscapesTurnAQuarterAndSwapTheBounds)
{
    struct Case
    {
        int orientation;
        double angle;
        bool swapped;
    };
    const Case cases[] = {{1, 0.0, false}, {2, 3.14159265358979, false}, {3, 1.5707963267949, true},
                          {4, -1.5707963267949, true}, {0, 0.0, false}, {9, 0.0, false}};
    // All four numbers differ, so a swap shows in the origin as well: x becomes 2 for orientations
    // 3 and 4.
    const OrientationRect screen{1.0F, 2.0F, 320.0F, 480.0F};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(OrientationTransform(c.orientation), c.angle, 1e-9) << c.orientation;
        const OrientationRect bounds = OrientationBounds(c.orientation, screen);
        EXPECT_EQ(bounds.width, c.swapped ? 480.0F : 320.0F) << c.orientation;
        EXPECT_EQ(bounds.height, c.swapped ? 320.0F : 480.0F) << c.orientation;
        EXPECT_EQ(bounds.x, c.swapped ? 2.0F : 1.0F) << c.orientation;
    }
}
