/*
 * Runs the row converters that BlitPlan::Setup picks and compares their output with simple models
 * written here or with values worked out by hand. Setup fills a plan from a destination layout, a
 * source layout and a kind; its converter, null when there is none, is then called with that plan
 * and a BlitSpan naming the rows, the pixel count and the sampling start and step in 16.16 fixed
 * point. The 16-bit sources are tested with each of their 65536 values, the rest with a few chosen
 * pixels.
 */
#include "Runtime/GraphicsDevice/BlitPlan.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A channel's value moved between widths by its own bits: the wider side gets zeros below,
// the narrower keeps the high bits. Written per channel value, not per shifted mask.
uint32_t ModelChannel(uint32_t pixel, uint32_t sourceMask, uint32_t destinationMask)
{
    // A channel missing on either side gives 0. The early return also keeps __builtin_ctz away
    // from a zero mask, for which its result is undefined.
    if (sourceMask == 0 || destinationMask == 0)
        return 0;
    const int sourceLow = __builtin_ctz(sourceMask), destinationLow = __builtin_ctz(destinationMask);
    const int sourceWidth = __builtin_popcount(sourceMask), destinationWidth = __builtin_popcount(destinationMask);
    uint32_t v = (pixel & sourceMask) >> sourceLow;
    // Widening the 5-bit value 31 to 8 bits gives 31 << 3 = 248, not 255; narrowing 255 to 5 bits
    // gives 255 >> 3 = 31.
    v = destinationWidth >= sourceWidth ? v << (destinationWidth - sourceWidth) : v >> (sourceWidth - destinationWidth);
    return v << destinationLow;
}

// Alpha differs from colour in two ways: a source without alpha counts as opaque and sets every
// destination bit, and widening may repeat the bits instead of filling with zeros.
uint32_t ModelAlpha(uint32_t pixel, const PixelLayout& s, const PixelLayout& d, bool repeatBits)
{
    if (d.alphaMask == 0)
        return 0;
    if (s.alphaMask == 0)
        return d.alphaMask;
    const int sw = __builtin_popcount(s.alphaMask), dw = __builtin_popcount(d.alphaMask);
    // Scaling to the wider range equals repeating the bits: a 4-bit 7 becomes 7 * 255 / 15 = 0x77,
    // where zero filling gives 0x70. When alpha keeps its width or narrows, both modes give the
    // same result.
    if (repeatBits && dw > sw)
    {
        const uint32_t v = (pixel & s.alphaMask) >> __builtin_ctz(s.alphaMask);
        const uint32_t dmax = (1u << dw) - 1, smax = (1u << sw) - 1;
        return ((v * dmax) / smax) << __builtin_ctz(d.alphaMask);
    }
    return ModelChannel(pixel, s.alphaMask, d.alphaMask);
}

uint32_t ModelPixel(uint32_t pixel, const PixelLayout& s, const PixelLayout& d, bool repeatAlphaBits)
{
    return ModelChannel(pixel, s.redMask, d.redMask) | ModelChannel(pixel, s.greenMask, d.greenMask) |
           ModelChannel(pixel, s.blueMask, d.blueMask) | ModelAlpha(pixel, s, d, repeatAlphaBits);
}

// Puts the lowest byte first whatever the machine's byte order, for pixels of up to 4 bytes.
uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

// Converts every 16-bit value with one plan, with the rows starting at the given byte offsets.
std::vector<uint8_t> ConvertAll16(const PixelLayout& d, const PixelLayout& s, size_t sourceOffset,
                                  size_t destinationOffset, BlitPlan& plan)
{
    BlitPlan::Setup(plan, d, s, kBlitPlanConvert);
    // The 8 spare bytes here and in the destination make room for the row offsets.
    std::vector<uint8_t> source(65536 * 2 + 8);
    for (uint32_t v = 0; v < 65536; ++v)
    {
        source[sourceOffset + 2 * v] = uint8_t(v);
        source[sourceOffset + 2 * v + 1] = uint8_t(v >> 8);
    }
    std::vector<uint8_t> destination(65536 * 4 + 8);
    // Without a converter the result is empty. Callers have to check plan.converter before they
    // index into it.
    if (plan.converter == nullptr)
        return {};
    BlitSpan span{destination.data() + destinationOffset, source.data() + sourceOffset, nullptr, 65535, 0, 0, 0};
    plan.converter(plan, span);
    // The last value on its own, so that odd counts are covered too.
    span.destination += 65535 * d.BytesPerPixel();
    span.sourceRow += 65535 * 2;
    span.count = 1;
    plan.converter(plan, span);
    // Cuts off the offset, so that the pixel for value v starts at v times the pixel size.
    return std::vector<uint8_t>(destination.begin() + destinationOffset, destination.end());
}

PixelLayout WithoutMaskFlag(PixelLayout layout)
{
    // Same masks but a different kind word: no known layout matches, so the generic path runs.
    layout.kindAndBits &= ~kPixelLayoutMasks;
    return layout;
}
} // namespace

TEST(BlitPlanTest, SixteenBitSourcesAgreeWithThePerChannelModelForEveryValue)
{
    const PixelLayout* known = GetKnownPixelLayouts();
    const int sources[] = {kKnownLayoutRGB565, kKnownLayoutARGB1555, kKnownLayoutARGB4444};
    const int destinations[] = {kKnownLayoutRGB332, kKnownLayoutRGB565, kKnownLayoutBGR24, kKnownLayoutARGB1555,
                                kKnownLayoutARGB4444, kKnownLayoutBGRA32};
    // Each pair runs on the dedicated converter (alpha bits repeated when widened), then on the
    // generic one over the same masks (alpha zero-filled), at every alignment of the two rows.
    for (int si : sources)
        for (int di : destinations)
            for (bool dedicated : {true, false})
                for (size_t so : {0, 2})
                    for (size_t dOff : {0, 2})
                    {
                        // A layout is not paired with itself, and the generic path runs only with
                        // both rows at offset 0. That leaves 15 pairs with five runs each.
                        if (si == di || (!dedicated && (so != 0 || dOff != 0)))
                            continue;
                        // Changing the source alone is enough to keep the pair from matching a
                        // dedicated converter.
                        const PixelLayout s = dedicated ? known[si] : WithoutMaskFlag(known[si]);
                        const PixelLayout& d = known[di];
                        BlitPlan plan;
                        const std::vector<uint8_t> out = ConvertAll16(d, s, so, dOff, plan);
                        ASSERT_NE(plan.converter, nullptr);
                        const int bytes = d.BytesPerPixel();
                        int mismatches = 0;
                        // Stops after three mismatches per run, so a broken converter does not
                        // print thousands of failures.
                        for (uint32_t v = 0; v < 65536 && mismatches < 3; ++v)
                        {
                            const uint32_t got = ReadPixel(out.data() + v * bytes, bytes);
                            // Only the dedicated converters repeat alpha bits, so the same flag
                            // selects the model's mode.
                            const uint32_t want = ModelPixel(v, s, d, dedicated);
                            if (got != want)
                            {
                                ++mismatches;
                                ADD_FAILURE() << "source " << si << " destination " << di << " dedicated "
                                              << dedicated << " offsets " << so << "," << dOff << " value 0x"
                                              << std::hex << v << ": got 0x" << got << " want 0x" << want;
                            }
                        }
                    }
}

TEST(BlitPlanTest, SixteenBitValuesToGreyAgreeWithTheLuminanceOfTheirZeroFilledBytes)
{
    const PixelLayout grey = GetKnownPixelLayouts()[kKnownLayoutGrey8];
    const PixelLayout s = GetPixelLayout(kTexFormatRGB565);
    BlitPlan plan;
    BlitPlan::Setup(plan, grey, s, kBlitPlanConvert);
    ASSERT_NE(plan.converter, nullptr);
    std::vector<uint16_t> source(65536);
    for (uint32_t v = 0; v < 65536; ++v)
        source[v] = uint16_t(v);
    std::vector<uint8_t> out(65536);
    BlitSpan span{out.data(), reinterpret_cast<const uint8_t*>(source.data()), nullptr, 65536, 0, 0, 0};
    plan.converter(plan, span);
    for (uint32_t v = 0; v < 65536; ++v)
    {
        // Widens each channel with zeros below, so full red is 248 and full green 252.
        const uint32_t r = (v >> 11) << 3, g = ((v >> 5) & 63) << 2, b = (v & 31) << 3;
        // Each product is cut to an integer before the sum. For 0xFFFF that gives 74 + 147 + 28 =
        // 249, while cutting only the total would give 250.
        const uint32_t y = uint32_t(float(r) * 0.299f) + uint32_t(float(g) * 0.587f) + uint32_t(float(b) * 0.114f);
        ASSERT_EQ(out[v], y) << std::hex << v;
    }
}

namespace
{
// Converts a single pixel. A layout passed by pointer replaces the one looked up from the format
// number, which is then ignored; the grey cases pass 0 for it.
uint32_t ConvertOne(int destinationFormat, int sourceFormat, uint32_t pixel, const PixelLayout* d = nullptr,
                    const PixelLayout* s = nullptr)
{
    const PixelLayout dl = d ? *d : GetPixelLayout(destinationFormat);
    const PixelLayout sl = s ? *s : GetPixelLayout(sourceFormat);
    BlitPlan plan;
    BlitPlan::Setup(plan, dl, sl, kBlitPlanConvert);
    EXPECT_NE(plan.converter, nullptr);
    // ASSERT macros need a function returning void, so the null converter is caught by hand before
    // the call below.
    if (plan.converter == nullptr)
        return 0xDEADBEEF;
    uint8_t in[4], out[4] = {0, 0, 0, 0};
    // Copies all 4 bytes whatever the source size. On a little-endian machine the low bytes come
    // first, so a 16-bit value lands in in[0] and in[1].
    std::memcpy(in, &pixel, 4);
    BlitSpan span{out, in, nullptr, 1, 0, 0, 0};
    plan.converter(plan, span);
    return ReadPixel(out, dl.BytesPerPixel());
}
} // namespace

TEST(BlitPlanTest, SinglePixelConversionsGiveTheDocumentedValues)
{
    const PixelLayout* known = GetKnownPixelLayouts();
    // Red and blue widen to F8 and green to FC; RGB565 has no alpha, so the result is opaque.
    EXPECT_EQ(ConvertOne(kTexFormatBGRA32, kTexFormatRGB565, 0xFFFF), 0xFFF8FCF8u);
    // The digits are alpha 7, red F, green 7 and blue 9. Colour is filled with zeros but alpha
    // repeats to 77; the RGBA32 destination in the next check gets 70 instead.
    EXPECT_EQ(ConvertOne(kTexFormatBGRA32, kTexFormatARGB4444, 0x7F79), 0x77F07090u);
    EXPECT_EQ(ConvertOne(kTexFormatRGBA32, kTexFormatARGB4444, 0x7F79) >> 24, 0x70u);
    EXPECT_EQ(ConvertOne(kTexFormatAlpha8, kTexFormatRGB24, 0xFFFFFF), 0xFFu);
    // A source with nothing but alpha leaves the colour channels at 0.
    EXPECT_EQ(ConvertOne(kTexFormatRGBA32, kTexFormatAlpha8, 0x80), 0x80000000u);
    // White gives 76 + 149 + 29 = 254, because each part is truncated on its own.
    EXPECT_EQ(ConvertOne(0, kTexFormatBGRA32, 0xFFFFFFFF, &known[kKnownLayoutGrey8]), 254u);
    EXPECT_EQ(ConvertOne(0, kTexFormatRGB565, 0xFFFF, &known[kKnownLayoutGrey8]), 249u);
    // Formats 3 and 8 share a layout: converting between them copies.
    EXPECT_EQ(ConvertOne(kTexFormatRGB24Alt, kTexFormatRGB24, 0x123456), 0x123456u);
}

TEST(BlitPlanTest, NearestSamplingKeepsTheSourceAlphaTopBit)
{
    const PixelLayout* known = GetKnownPixelLayouts();
    const uint32_t source[3] = {0x80FF0000u, 0x7F00FF00u, 0xFF0000FFu};
    uint16_t out[6] = {};
    BlitPlan plan;
    BlitPlan::Setup(plan, known[kKnownLayoutARGB1555], known[kKnownLayoutBGRA32], kBlitPlanConvert | kBlitPlanScale);
    ASSERT_NE(plan.converter, nullptr);
    // Starts at 0.25 of a pixel and steps by 0.5, so the whole parts of the six positions are 0,
    // 0, 1, 1, 2, 2.
    BlitSpan span{reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(source), nullptr, 6, 0x4000, 0x8000, 0};
    plan.converter(plan, span);
    // Alpha 0x80 sets the single alpha bit and 0x7F does not: opaque-ish red becomes 0x8000 |
    // 0x7C00 = 0xFC00, while green stays at 0x03E0.
    const uint16_t expected[6] = {0xFC00, 0xFC00, 0x03E0, 0x03E0, 0x801F, 0x801F};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(BlitPlanTest, NoConverterForWideLayoutsOrUnusedKinds)
{
    BlitPlan plan;
    const PixelLayout rgba = GetPixelLayout(kTexFormatRGBA32);
    BlitPlan::Setup(plan, rgba, GetPixelLayout(kTexFormatARGBFloat), kBlitPlanConvert);
    EXPECT_EQ(plan.converter, nullptr);
    // None of these kinds has a converter, even for two layouts that can otherwise be converted.
    for (int kind : {0, 4, 6, 7, 8})
    {
        BlitPlan::Setup(plan, rgba, GetPixelLayout(kTexFormatARGB32), kind);
        EXPECT_EQ(plan.converter, nullptr) << kind;
    }
}

TEST(BlitPlanTest, BilinearWithZeroFractionsReproducesEightBitPixels)
{
    for (int format : {kTexFormatRGBA32, kTexFormatBGRA32, kTexFormatRGB24, kTexFormatAlpha8})
    {
        const PixelLayout layout = GetPixelLayout(format);
        const int bytes = layout.BytesPerPixel();
        // Three pixels are written, but 16 bytes hold a fourth one even at 4 bytes per pixel, so
        // the right-hand neighbour of the last pixel is still inside the rows.
        uint8_t row0[16], row1[16], out[16] = {};
        for (int i = 0; i < 16; ++i)
        {
            row0[i] = uint8_t(37 * i + 11);
            row1[i] = uint8_t(255 - i);
        }
        BlitPlan plan;
        BlitPlan::Setup(plan, layout, layout, kBlitPlanFilter | kBlitPlanScale);
        ASSERT_NE(plan.converter, nullptr) << format;
        // A step of 0x10000 is exactly one pixel, so every position has a fraction of 0. row1
        // holds other values, and any share of it in the result would fail the comparison.
        BlitSpan span{out, row0, row1, 3, 0, 0x10000, 0};
        plan.converter(plan, span);
        EXPECT_EQ(std::memcmp(out, row0, 3 * bytes), 0) << format;
    }
}

TEST(BlitPlanTest, BilinearWeightsFollowEachLayoutsWeightBits)
{
    const PixelLayout rgb565 = GetPixelLayout(kTexFormatRGB565);
    const uint16_t row[2] = {0x0000, 0xFFFF};
    uint16_t out[2] = {};
    BlitPlan plan;
    BlitPlan::Setup(plan, rgb565, rgb565, kBlitPlanFilter | kBlitPlanScale);
    // A fraction below 2048 is a 5-bit weight of 0; 2048 is a weight of 1/32.
    BlitSpan span{reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(row),
                  reinterpret_cast<const uint8_t*>(row), 2, 2047, 1, 0};
    plan.converter(plan, span);
    EXPECT_EQ(out[0], 0x0000);
    // Runs the same span again for one pixel that starts at the first position with a weight above
    // 0, and overwrites out[0].
    span.xStart = 2048;
    span.count = 1;
    plan.converter(plan, span);
    // Red and blue: 31/32 truncates to 0; green 63/32 gives 1.
    EXPECT_EQ(out[0], 0x0020);

    // The half-way blend of the generic 8-bit path is exact.
    const PixelLayout rgba = GetPixelLayout(kTexFormatRGBA32);
    // Half of 0xFE is exactly 0x7F, so a start of 0x8000 blends the two pixels without any
    // rounding.
    const uint32_t quad[2] = {0x00000000u, 0xFEFEFEFEu};
    uint32_t mixed = 0;
    BlitPlan::Setup(plan, rgba, rgba, kBlitPlanFilter | kBlitPlanScale);
    BlitSpan half{reinterpret_cast<uint8_t*>(&mixed), reinterpret_cast<const uint8_t*>(quad),
                  reinterpret_cast<const uint8_t*>(quad), 1, 0x8000, 0, 0};
    plan.converter(plan, half);
    EXPECT_EQ(mixed, 0x7F7F7F7Fu);
}

TEST(BlitPlanTest, LuminanceTableTruncatesSinglePrecisionProducts)
{
    const uint8_t (*table)[4] = GetLuminanceTable();
    // The columns are blue, green and red: 255 times 0.114, 0.587 and 0.299, each cut to an
    // integer. Their sum is 254, so white never reaches 255.
    EXPECT_EQ(table[255][0], 29);
    EXPECT_EQ(table[255][1], 149);
    EXPECT_EQ(table[255][2], 76);
    EXPECT_EQ(table[255][3], 0);
    EXPECT_EQ(Luminance(table, 255, 255, 255), 254u);
    // In C++ shifting a 32-bit value by 32 is undefined; these helpers give 0 for it instead.
    EXPECT_EQ(ShiftLeft32(1, 32), 0u);
    EXPECT_EQ(ShiftRight32(0xFFFFFFFFu, 32), 0u);
}
