#pragma once

#include "Runtime/GraphicsDevice/PixelLayout.h"

#include <cstdint>

// Bits of a BlitPlanKind. Used values: 1 same layout, nearest sampling; 2 conversion, one source
// pixel per destination pixel; 3 conversion with nearest sampling; 5 same layout, bilinear.
enum BlitPlanKind : int32_t
{
    kBlitPlanScale = 1,
    kBlitPlanConvert = 2,
    kBlitPlanFilter = 4
};

// One channel's transfer: shift right by `right`, then left by `left`, then mask. Shifts of 32
// or more give 0.
struct BlitChannel
{
    int32_t left;
    int32_t right;
    uint32_t mask;
};

// One destination row. Positions are 16.16 fixed point in source pixels.
struct BlitSpan
{
    uint8_t* destination;
    const uint8_t* sourceRow;
    const uint8_t* nextSourceRow; // bilinear only; never below the source's last row
    int32_t count;
    uint32_t xStart;
    uint32_t xStep;
    uint32_t yFraction; // 0..65535: weight of nextSourceRow
};

struct BlitPlan;
// Writes span.count destination pixels; allocates nothing and keeps no state.
using SpanConverter = void (*)(const BlitPlan& plan, const BlitSpan& span);

struct BlitPlan
{
    BlitChannel red;
    BlitChannel green;
    BlitChannel blue;
    BlitChannel alpha;
    BlitChannel grey;
    uint32_t alphaFill;
    PixelLayout destination;
    PixelLayout source;
    int32_t kind;
    SpanConverter converter;

    // Fills the plan and chooses its converter, which stays null when none applies (a layout
    // wider than 32 bits, or a kind other than 1, 2, 3 and 5).
    static void Setup(BlitPlan& plan, const PixelLayout& destinationLayout,
                      const PixelLayout& sourceLayout, int kind);
};

// Shifts that give 0 at 32 bits and more, as the plans rely on.
inline uint32_t ShiftLeft32(uint32_t value, int32_t shift)
{
    return shift >= 32 ? 0u : value << shift;
}
inline uint32_t ShiftRight32(uint32_t value, int32_t shift)
{
    return shift >= 32 ? 0u : value >> shift;
}
inline uint32_t ApplyBlitChannel(const BlitChannel& channel, uint32_t value)
{
    return channel.mask & ShiftLeft32(ShiftRight32(value, channel.right), channel.left);
}

// The colour-destination rule: top bits of each channel aligned, a narrower destination keeping
// the source's high bits, a wider one zero-filled below. Empty on either side gives 0, 0, 0.
BlitChannel MakeColorChannelTransfer(uint32_t sourceMask, uint32_t destinationMask);

// 256 entries of floor(i x 0.114), floor(i x 0.587), floor(i x 0.299), 0 in single precision.
const uint8_t (*GetLuminanceTable())[4];
inline uint32_t Luminance(const uint8_t (*table)[4], uint32_t red, uint32_t green, uint32_t blue)
{
    return table[red][2] + table[green][1] + table[blue][0];
}
