/*
 * Checks how a gradient stores, evaluates, tabulates and serializes its colour keys and alpha
 * keys. Both kinds share one array of eight colours: colour keys fill red, green and blue, alpha
 * keys fill alpha, and each kind has its own count and its own 16-bit times, with 0 for time 0 and
 * 65535 for time 1. Several tests therefore set one kind and check that the bytes of the other
 * stay put. Expected values are mostly stored integers, so a change in rounding or key order shows
 * at once.
 */
#include "Runtime/Core/Math/Gradient.h"

#include "Tests/Runtime/Core/Math/LoggedErrors.h"
#include "Tests/Runtime/Core/Math/TestBytes.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The alpha of 0.25 is a marker: colour keys must not carry their alpha into the gradient. If it
// leaked, an alpha byte of 64 would turn up where the tests expect 255 or 0.
GradientColorKey ColorKey(float r, float g, float b, float time)
{
    return {ColorRGBAf(r, g, b, 0.25f), time};
}

void ExpectColor(const ColorRGBA32& actual, int r, int g, int b, int a, const char* what)
{
    // The casts to int make a failure print the channel as a number rather than as a character.
    EXPECT_EQ(int(actual.r), r) << what;
    EXPECT_EQ(int(actual.g), g) << what;
    EXPECT_EQ(int(actual.b), b) << what;
    EXPECT_EQ(int(actual.a), a) << what;
}

// A serialized gradient: eight keys, eight colour times, eight alpha times, the two counts.
TestBytes SerializedGradient(const ColorRGBA32 (&keys)[8], const uint16_t (&colorTimes)[8],
                             const uint16_t (&alphaTimes)[8], uint8_t colorCount, uint8_t alphaCount)
{
    TestBytes bytes;
    for (const ColorRGBA32& key : keys)
        bytes.Put(key);
    for (uint16_t time : colorTimes)
        bytes.Put(time);
    for (uint16_t time : alphaTimes)
        bytes.Put(time);
    // The counts sit at offsets 64 and 65, after 32 bytes of keys and two blocks of 16 bytes of
    // times. Align then pads the 66 bytes to 68, the size the reading test expects to be consumed.
    bytes.Put(colorCount).Put(alphaCount).Align();
    return bytes;
}
} // namespace

TEST(GradientTests, NewGradientIsOpaqueWhiteWithTwoKeysOfEachKind)
{
    Gradient gradient;
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.GetNumAlphaKeys(), 2);
    ExpectColor(gradient.GetKey(0), 255, 255, 255, 255, "key0");
    ExpectColor(gradient.GetKey(1), 255, 255, 255, 255, "key1");
    EXPECT_EQ(gradient.GetColorTime(0), 0);
    EXPECT_EQ(gradient.GetColorTime(1), 65535);
    EXPECT_EQ(gradient.GetAlphaTime(0), 0);
    EXPECT_EQ(gradient.GetAlphaTime(1), 65535);
    // Slots past the counts are zero, not white. Later tests rely on this when they expect alpha 0
    // from slot 2 on.
    for (int i = 2; i < Gradient::kMaxKeys; ++i)
    {
        ExpectColor(gradient.GetKey(i), 0, 0, 0, 0, "unused key");
        EXPECT_EQ(gradient.GetColorTime(i), 0);
        EXPECT_EQ(gradient.GetAlphaTime(i), 0);
    }
    // -1 and 2 lie outside the gradient's range and must give the end colours.
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f})
        ExpectColor(gradient.Evaluate(t), 255, 255, 255, 255, "evaluate");
}

TEST(GradientTests, ColorKeysAreStoredSortedByTime)
{
    Gradient gradient;
    // Given in reverse order of time. 0.2 * 65535 is 13107, and 0.7 * 65535 is 45874.5, which
    // rounds up to 45875.
    const GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.7f), ColorKey(0, 0, 1, 0.2f)};
    gradient.SetColorKeys(keys, 2);
    ASSERT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.GetColorTime(0), 13107);
    EXPECT_EQ(gradient.GetColorTime(1), 45875);
    ExpectColor(gradient.GetKey(0), 0, 0, 255, 255, "blue first");
    ExpectColor(gradient.GetKey(1), 255, 0, 0, 255, "red second");
}

TEST(GradientTests, SortingKeepsKeysOfEqualTimeInTheirGivenOrder)
{
    Gradient gradient;
    // Red, blue and cyan share time 0.5 and must come out in that order, between yellow at 0.1 and
    // green at 0.9. An unstable sort could swap them and still pass a check of the times alone.
    const GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.5f), ColorKey(0, 1, 0, 0.9f),
                                     ColorKey(0, 0, 1, 0.5f), ColorKey(1, 1, 0, 0.1f),
                                     ColorKey(0, 1, 1, 0.5f)};
    gradient.SetColorKeys(keys, 5);
    const uint16_t times[] = {6554, 32768, 32768, 32768, 58982};
    const int reds[] = {255, 255, 0, 0, 0};
    const int greens[] = {255, 0, 0, 255, 255};
    const int blues[] = {0, 0, 255, 255, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(gradient.GetColorTime(i), times[i]) << i;
        // Sorting moves colours only; the alpha bytes stay where the alpha keys put them.
        ExpectColor(gradient.GetKey(i), reds[i], greens[i], blues[i], i < 2 ? 255 : 0, "sorted key");
    }
}

TEST(GradientTests, ChannelsAndTimesAreClampedAndRoundedToFixedPoint)
{
    struct Case
    {
        float component;
        int byte;
    };
    // A channel is clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so
    // 128, 0.499 gives 127.2 and so 127. Not-a-number becomes 0.
    const Case cases[] = {{1.5f, 255}, {-1.0f, 0}, {0.5f, 128}, {0.499f, 127}, {1.0f, 255},
                          {0.0f, 0},   {std::nanf(""), 0}};
    for (const Case& c : cases)
    {
        Gradient gradient;
        // The component is tried in red and in blue, while the times -0.5 and 1.5 must be clamped
        // to the two ends, 0 and 65535.
        const GradientColorKey keys[] = {ColorKey(c.component, 0, 0, -0.5f), ColorKey(0, 0, c.component, 1.5f)};
        gradient.SetColorKeys(keys, 2);
        EXPECT_EQ(gradient.GetKey(0).r, c.byte) << c.component;
        EXPECT_EQ(gradient.GetKey(1).b, c.byte) << c.component;
        EXPECT_EQ(gradient.GetColorTime(0), 0);
        EXPECT_EQ(gradient.GetColorTime(1), 65535);

        const GradientAlphaKey alphas[] = {{c.component, 0.25f}, {0.0f, std::nanf("")}};
        gradient.SetAlphaKeys(alphas, 2);
        // A not-a-number time sorts as 0, before the key at a quarter.
        EXPECT_EQ(gradient.GetAlphaTime(0), 0);
        // 0.25 * 65535 is 16383.75, which rounds to 16384. The key holding the component was given
        // first but now sits in slot 1, which is why its alpha is read from there.
        EXPECT_EQ(gradient.GetAlphaTime(1), 16384);
        EXPECT_EQ(gradient.GetKey(1).a, c.byte) << c.component;
    }
}

TEST(GradientTests, OneKeyMakesTheGradientConstant)
{
    Gradient gradient;
    const GradientColorKey color = ColorKey(0.2f, 0.4f, 0.6f, 0.3f);
    const GradientAlphaKey alpha = {0.8f, 0.9f};
    // A single key is stored twice, at times 0 and 65535, so its own time (0.3 or 0.9 here) is
    // dropped. Evaluation can then count on at least two keys of each kind.
    gradient.SetKeys(&color, 1, &alpha, 1);
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.GetNumAlphaKeys(), 2);
    EXPECT_EQ(gradient.GetColorTime(0), 0);
    EXPECT_EQ(gradient.GetColorTime(1), 65535);
    EXPECT_EQ(gradient.GetAlphaTime(0), 0);
    EXPECT_EQ(gradient.GetAlphaTime(1), 65535);
    for (float t : {0.0f, 0.3f, 0.5f, 0.99f, 1.0f})
        ExpectColor(gradient.Evaluate(t), 51, 102, 153, 204, "constant");
}

TEST(GradientTests, NoKeysOfAKindGiveThatKindOfANewGradient)
{
    // A gradient with other keys first: an empty list must not leave them, or key 0, behind.
    Gradient gradient;
    const GradientColorKey colors[] = {ColorKey(1, 0, 0, 0), ColorKey(0, 0, 1, 0.4f), ColorKey(0, 1, 0, 1)};
    const GradientAlphaKey alphas[] = {{0.2f, 0.0f}, {0.6f, 0.5f}, {0.4f, 1.0f}};
    gradient.SetKeys(colors, 3, alphas, 3);

    // Null with a count of 0 is a valid way to reset the colours, unlike null with a positive
    // count. The alpha keys must survive: 0.2 at time 0 reads back as 51, and 0.4 at time 1 as
    // 102.
    gradient.SetColorKeys(nullptr, 0);
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    EXPECT_EQ(gradient.GetColorTime(0), 0);
    EXPECT_EQ(gradient.GetColorTime(1), 65535);
    ExpectColor(gradient.Evaluate(0.0f), 255, 255, 255, 51, "white, the alpha keys kept, at 0");
    ExpectColor(gradient.Evaluate(1.0f), 255, 255, 255, 102, "white, the alpha keys kept, at 1");

    // With both kinds reset, the gradient must evaluate like a new one.
    gradient.SetAlphaKeys(nullptr, 0);
    EXPECT_EQ(gradient.GetNumAlphaKeys(), 2);
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectColor(gradient.Evaluate(t), 255, 255, 255, 255, "a new gradient's opaque white");
}

TEST(GradientTests, AtMostEightKeysAreUsed)
{
    std::vector<GradientColorKey> keys;
    // Key i has red i / 10 at time 1 - i / 10, so red and time run in opposite directions and show
    // which keys were kept.
    for (int i = 0; i < 11; ++i)
        keys.push_back(ColorKey(static_cast<float>(i) / 10.0f, 0, 0, 1.0f - static_cast<float>(i) / 10.0f));
    Gradient gradient;
    // The list is cut to eight before it is sorted. Key 7, with red 0.7 (178.5, rounded to 179) at
    // time 0.3, therefore comes first; sorting all eleven first would put key 10 there, with red
    // 255 at time 0.
    gradient.SetColorKeys(keys.data(), static_cast<int>(keys.size()));
    ASSERT_EQ(gradient.GetNumColorKeys(), 8);
    // The first eight keys, sorted: red rises as time falls, so the last key given comes first.
    EXPECT_EQ(gradient.GetKey(0).r, 179);
    EXPECT_EQ(gradient.GetKey(7).r, 0);
    EXPECT_EQ(gradient.GetColorTime(7), 65535);
}

TEST(GradientTests, AlphaKeysLeaveTheColourChannelsAlone)
{
    Gradient gradient;
    const GradientColorKey colors[] = {ColorKey(1, 0, 0, 0), ColorKey(0, 1, 0, 1)};
    gradient.SetColorKeys(colors, 2);
    // Sorted by time, the alphas are 1, 0.5 and 0, stored as 255, 128 and 0. There are three alpha
    // keys to two colour keys, so slot 2 gets an alpha byte while its colour stays zero.
    const GradientAlphaKey alphas[] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}};
    gradient.SetAlphaKeys(alphas, 3);
    ExpectColor(gradient.GetKey(0), 255, 0, 0, 255, "key0");
    ExpectColor(gradient.GetKey(1), 0, 255, 0, 128, "key1");
    ExpectColor(gradient.GetKey(2), 0, 0, 0, 0, "key2");
    EXPECT_EQ(gradient.GetAlphaTime(1), 32768);
    EXPECT_EQ(gradient.GetColorTime(1), 65535);
}

TEST(GradientTests, EvaluateInterpolatesBetweenTheKeysAroundTheTime)
{
    Gradient gradient;
    const GradientColorKey colors[] = {ColorKey(0, 1, 0, 0.2f), ColorKey(1, 0, 0.5f, 0.6f),
                                       ColorKey(0.2f, 0.2f, 1, 0.8f)};
    const GradientAlphaKey alphas[] = {{1, 0}, {0, 1}};
    gradient.SetKeys(colors, 3, alphas, 2);
    // The key times 0.2, 0.6 and 0.8 times 65535. The loop below works out the expected colour in
    // floating point from these numbers.
    const double keyTimes[] = {13107, 39321, 52428};
    const double reds[] = {0, 255, 51}, greens[] = {255, 0, 51}, blues[] = {0, 128, 255};
    for (int i = 0; i <= 100; ++i)
    {
        const float t = static_cast<float>(i) / 100.0f;
        const double fixed = std::floor(t * 65535.0 + 0.5);
        // Before the first colour key and after the last, the end colour is held. Alpha needs no
        // such hold, as its keys lie at 0 and 65535; it uses the unclamped time.
        const double held = std::clamp(fixed, keyTimes[0], keyTimes[2]);
        // k is the key that ends the segment. At t = 0.4 the time is 26214, so k is 1 and f is
        // 13107 / 26214 = 0.5: red is expected near 127.5 and alpha near 153.
        const int k = held <= keyTimes[1] ? 1 : 2;
        const double f = (held - keyTimes[k - 1]) / (keyTimes[k] - keyTimes[k - 1]);
        const ColorRGBA32 c = gradient.Evaluate(t);
        // The margin of 2 leaves room for rounding in the gradient's byte results.
        EXPECT_NEAR(c.r, reds[k - 1] + f * (reds[k] - reds[k - 1]), 2.0) << t;
        EXPECT_NEAR(c.g, greens[k - 1] + f * (greens[k] - greens[k - 1]), 2.0) << t;
        EXPECT_NEAR(c.b, blues[k - 1] + f * (blues[k] - blues[k - 1]), 2.0) << t;
        EXPECT_NEAR(c.a, 255.0 * (1.0 - fixed / 65535.0), 2.0) << t;
    }
    // At a key's own time the stored colour must come back exactly. Alpha there is 255 * 0.4 =
    // 102.
    ExpectColor(gradient.Evaluate(0.6f), 255, 0, 128, 102, "at a key");
    ExpectColor(gradient.Evaluate(0.0f), 0, 255, 0, 255, "before the first key");
    // Not-a-number evaluates as time 0, so alpha is 255 and the first colour is held.
    ExpectColor(gradient.Evaluate(std::nanf("")), 0, 255, 0, 255, "not a number");
    ExpectColor(gradient.Evaluate(7.0f), 51, 51, 255, 0, "after the last key");
}

TEST(GradientTests, TableHoldsEveryDistinctKeyTimeWithItsColourAndReciprocalStep)
{
    Gradient gradient;
    // Colour times 0, 32768, 65535 and alpha times 0, 16384, 65535 merge into four entries, since
    // the shared ends count once.
    const GradientColorKey colors[] = {ColorKey(0, 0, 0, 0), ColorKey(1, 1, 1, 0.5f), ColorKey(0, 0, 1, 1)};
    const GradientAlphaKey alphas[] = {{1, 0}, {0.5f, 0.25f}, {1, 1}};
    gradient.SetKeys(colors, 3, alphas, 3);

    GradientTable table;
    // The first entry has no step before it. The marker shows that BuildTable leaves its slot
    // unwritten.
    std::fill(std::begin(table.reciprocalSteps), std::end(table.reciprocalSteps), 0xDEADBEEFu);
    gradient.BuildTable(table);
    ASSERT_EQ(table.count, 4u);
    const uint32_t times[] = {0, 16384, 32768, 65535};
    // The expected steps equal 2^24 divided by the gap to the previous time, rounded down, plus 1:
    // a gap of 16384 gives 1024 + 1, and a gap of 32767 gives 512 + 1.
    const uint32_t steps[] = {0xDEADBEEFu, 1025, 1025, 513};
    for (uint32_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(table.times[k], times[k]) << k;
        EXPECT_EQ(table.reciprocalSteps[k], steps[k]) << k;
        EXPECT_EQ(table.colors[k], gradient.Evaluate(static_cast<float>(times[k]) / 65535.0f)) << k;
    }
    // Alpha at 32768 lies a third of the way from 128 at 16384 to 255 at 65535: 128 + 127 * 16384
    // / 49151 is about 170.
    ExpectColor(table.colors[2], 255, 255, 255, 170, "middle key");
}

TEST(GradientTests, ReadingRepairsKeyCountsBelowTwo)
{
    const ColorRGBA32 keys[8] = {{10, 20, 30, 40}, {1, 2, 3, 4}, {5, 6, 7, 8}};
    const uint16_t colorTimes[8] = {100, 200, 300};
    const uint16_t alphaTimes[8] = {400, 500, 600};

    struct Case
    {
        uint8_t colorCount, alphaCount;
        int expectColorCount, expectAlphaCount;
    };
    // Counts below 2 are raised to 2 and counts above 8 are cut to 8. The mixed cases check that
    // one kind is repaired without touching the other.
    const Case cases[] = {{0, 0, 2, 2}, {1, 3, 2, 3}, {3, 1, 3, 2}, {3, 3, 3, 3}, {200, 9, 8, 8}};
    for (const Case& c : cases)
    {
        const TestBytes bytes = SerializedGradient(keys, colorTimes, alphaTimes, c.colorCount, c.alphaCount);
        ASSERT_EQ(bytes.Get().size(), 68u);
        Gradient gradient;
        size_t consumed = 0;
        EXPECT_TRUE(ReadWith(
            bytes.Get(), [&](BinaryReadTransfer& transfer) { gradient.Transfer(transfer); }, kNoTransferFlags,
            &consumed));
        EXPECT_EQ(consumed, 68u);
        EXPECT_EQ(gradient.GetNumColorKeys(), c.expectColorCount) << int(c.colorCount);
        EXPECT_EQ(gradient.GetNumAlphaKeys(), c.expectAlphaCount) << int(c.alphaCount);

        // A repaired kind copies its part of key 0 into key 1 and sets the times to 0 and 65535.
        // With counts {1, 3}, key 1 takes red 10 and blue 30 from key 0 but keeps its own alpha of
        // 4.
        const bool colorRepaired = c.colorCount < 2;
        const bool alphaRepaired = c.alphaCount < 2;
        EXPECT_EQ(gradient.GetColorTime(0), colorRepaired ? 0 : 100);
        EXPECT_EQ(gradient.GetColorTime(1), colorRepaired ? 65535 : 200);
        EXPECT_EQ(gradient.GetAlphaTime(0), alphaRepaired ? 0 : 400);
        EXPECT_EQ(gradient.GetAlphaTime(1), alphaRepaired ? 65535 : 500);
        const ColorRGBA32 key1 = gradient.GetKey(1);
        EXPECT_EQ(key1.r, colorRepaired ? 10 : 1);
        EXPECT_EQ(key1.b, colorRepaired ? 30 : 3);
        EXPECT_EQ(key1.a, alphaRepaired ? 40 : 4);
        ExpectColor(gradient.GetKey(2), 5, 6, 7, 8, "untouched key");
    }
}

TEST(GradientTests, NullKeysAreRefusedAndChangeNothing)
{
    LoggedErrors errors;
    Gradient gradient;
    gradient.SetColorKeys(nullptr, 3);
    gradient.SetAlphaKeys(nullptr, 2);
    // One error for each refused call. The count matters here: null is refused because keys were
    // promised.
    EXPECT_EQ(errors.Get().size(), 2u);
    EXPECT_EQ(gradient.GetNumColorKeys(), 2);
    ExpectColor(gradient.Evaluate(0.5f), 255, 255, 255, 255, "unchanged");
}

TEST(GradientTests, GradientRoundTripsThroughTheBinaryTransfersIn68Bytes)
{
    Gradient gradient;
    const GradientColorKey colors[3] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f},
                                        {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[3] = {{1.0f, 0.0f}, {0.25f, 0.3f}, {0.0f, 1.0f}};
    gradient.SetKeys(colors, 3, alphas, 3);
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& transfer) { gradient.Transfer(transfer); });
    ASSERT_EQ(bytes.size(), 68u);
    // key0 is stored as its four bytes r, g, b, a.
    EXPECT_EQ(bytes[0], gradient.GetKey(0).r);
    EXPECT_EQ(bytes[3], gradient.GetKey(0).a);
    EXPECT_EQ(bytes[64], 3);
    EXPECT_EQ(bytes[65], 3);

    // A new gradient has two keys of each kind, so the counts of 3 below can only have come from
    // the bytes.
    Gradient read;
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& transfer) { read.Transfer(transfer); }));
    EXPECT_EQ(read.GetNumColorKeys(), 3);
    EXPECT_EQ(read.GetNumAlphaKeys(), 3);
    // Compares all eight slots, including the unused ones, as the whole arrays are serialized
    // whatever the counts are.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(read.GetKey(i), gradient.GetKey(i)) << i;
        EXPECT_EQ(read.GetColorTime(i), gradient.GetColorTime(i)) << i;
        EXPECT_EQ(read.GetAlphaTime(i), gradient.GetAlphaTime(i)) << i;
    }
}
