/*
 * Copies, converts and scales one surface into another, clears chosen channels, and mirrors rows
 * in place. Blit reduces layouts, sizes and scale mode to a set of kind bits, lets BlitPlan::Setup
 * pick a converter once, and calls it for each destination row with a span it updates between
 * rows. Clear builds one pixel value and one keep mask and hands them to FillSpan row by row.
 * Empty or null surfaces are left alone.
 */
#include "Runtime/GraphicsDevice/BlitSurface.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/BlitPlan.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace
{
// Positions are 16.16 fixed point; the products are formed in 64 bits and the quotient kept in
// 32, as the sizes are below 32768.
struct AxisStep
{
    int32_t start;
    int32_t step;
};

AxisStep NearestAxis(int32_t sourceSize, int32_t destinationSize)
{
    // Starting half a step in samples at pixel centres: 4 to 2 gives step 2.0 and start 1.0, so
    // pixels 1 and 3 are read. The last position stays below sourceSize.
    const int32_t step = static_cast<int32_t>((int64_t(sourceSize) * 65536) / destinationSize);
    return {step >> 1, step};
}

AxisStep BilinearAxis(int32_t sourceSize, int32_t destinationSize)
{
    if (destinationSize < sourceSize)
    {
        const int32_t step = static_cast<int32_t>((int64_t(sourceSize) * 65536) / destinationSize);
        // Bilinear positions count from pixel centres, hence the half pixel taken off: 8 to 4
        // gives step 2.0, start 0.5 and a last position of 6.5, between pixels 6 and 7. The step
        // is at least 1.0 here, so the start is never negative.
        return {(step >> 1) - 0x8000, step};
    }
    // First and last pixels land on each other: 4 to 7 gives 196608 / 6 = 32768, and the seventh
    // pixel falls on 3.0 with fraction 0. The max avoids a division by zero for a single pixel.
    const int32_t step =
        static_cast<int32_t>((int64_t(sourceSize) * 65536 - 0x10000) / std::max(destinationSize - 1, 1));
    return {0, step};
}

template <int Bytes>
void FillPixels(uint8_t* row, int count, uint32_t value, uint32_t keep)
{
    for (int i = 0; i < count; ++i, row += Bytes)
    {
        if constexpr (Bytes == 3)
        {
            const uint32_t old = uint32_t(row[0]) | (uint32_t(row[1]) << 8) | (uint32_t(row[2]) << 16);
            const uint32_t v = value | (old & keep);
            row[0] = static_cast<uint8_t>(v);
            row[1] = static_cast<uint8_t>(v >> 8);
            row[2] = static_cast<uint8_t>(v >> 16);
        }
        else
        {
            using Word = std::conditional_t<Bytes == 1, uint8_t, std::conditional_t<Bytes == 2, uint16_t, uint32_t>>;
            Word old;
            std::memcpy(&old, row, Bytes);
            const Word v = static_cast<Word>(value | (old & keep));
            std::memcpy(row, &v, Bytes);
        }
    }
}
} // namespace

void FillSpan(uint8_t* row, int count, int bytesPerPixel, uint32_t value, uint32_t keep)
{
    // value must be zero wherever keep is set, as the two are ORed; Clear ensures this by masking
    // with selected. Pixel sizes other than 1 to 4 write nothing.
    switch (bytesPerPixel)
    {
    case 1:
        FillPixels<1>(row, count, value, keep);
        break;
    case 2:
        FillPixels<2>(row, count, value, keep);
        break;
    case 3:
        FillPixels<3>(row, count, value, keep);
        break;
    case 4:
        FillPixels<4>(row, count, value, keep);
        break;
    default:
        break;
    }
}

void BlitSurface::Blit(const BlitSurface& source, int scaleMode)
{
    GetLuminanceTable();
    if (width == 0 || height == 0 || data == nullptr || source.width == 0 || source.height == 0 ||
        source.data == nullptr)
        return;
    const bool sameLayout = PixelLayout::Equals(source.layout, layout);
    const bool sizeDiffers = width != source.width || height != source.height;
    // If the sizes differ and the mode is neither bilinear nor nearest, no scale bit is set, and
    // the copy or conversion covers only the rows and columns both surfaces have.
    int kind = sameLayout ? 0 : kBlitPlanConvert;
    if (scaleMode == kBlitScaleBilinear && sizeDiffers)
        kind |= kBlitPlanFilter | kBlitPlanScale;
    if (scaleMode == kBlitScaleNearest && sizeDiffers)
        kind |= kBlitPlanScale;

    // Stands before the integer test, so equal float layouts of the same size can still be copied
    // as bytes.
    if (kind == 0)
    {
        const int rows = std::min(height, source.height);
        const size_t bytes = size_t(std::min(width, source.width)) * size_t(layout.BytesPerPixel());
        for (int y = 0; y < rows; ++y)
            std::memmove(data + ptrdiff_t(y) * rowBytes, source.data + ptrdiff_t(y) * source.rowBytes, bytes);
        return;
    }
    if (!layout.IsInteger() || !source.layout.IsInteger())
    {
        VORTA_ERROR("Float blitting is not supported in the standalone player");
        return;
    }
    // No converter blends while changing layout: a bilinear conversion starts as 2 | 4 | 1 = 7 and
    // goes on as 3, nearest sampling. This must come before Setup, which leaves the converter null
    // for 7.
    if ((kind & kBlitPlanConvert) != 0)
        kind &= ~kBlitPlanFilter;

    BlitPlan plan;
    BlitPlan::Setup(plan, layout, source.layout, kind);
    if (plan.converter == nullptr)
        return;

    BlitSpan span{};
    span.destination = data;
    if (kind == kBlitPlanConvert)
    {
        span.count = std::min(width, source.width);
        span.sourceRow = source.data;
        span.nextSourceRow = source.data;
        const int rows = std::min(height, source.height);
        for (int y = 0; y < rows; ++y)
        {
            plan.converter(plan, span);
            span.destination += rowBytes;
            span.sourceRow += source.rowBytes;
            span.nextSourceRow = span.sourceRow;
        }
        return;
    }

    const bool bilinear = (kind & kBlitPlanFilter) != 0;
    const AxisStep xAxis = bilinear ? BilinearAxis(source.width, width) : NearestAxis(source.width, width);
    const AxisStep yAxis = bilinear ? BilinearAxis(source.height, height) : NearestAxis(source.height, height);
    span.count = width;
    span.xStart = static_cast<uint32_t>(xAxis.start);
    span.xStep = static_cast<uint32_t>(xAxis.step);
    uint32_t y = static_cast<uint32_t>(yAxis.start);
    for (int row = 0; row < height; ++row)
    {
        const int32_t r = static_cast<int32_t>(y >> 16);
        span.sourceRow = source.data + ptrdiff_t(r) * source.rowBytes;
        // The last row has no successor, so it stands in for its own and is blended with itself
        // instead of reading past the image.
        span.nextSourceRow = r + 1 < source.height ? span.sourceRow + source.rowBytes : span.sourceRow;
        span.yFraction = y & 0xFFFF;
        plan.converter(plan, span);
        span.destination += rowBytes;
        y += static_cast<uint32_t>(yAxis.step);
    }
}

void BlitSurface::Clear(const uint8_t* color, int channels)
{
    if (width == 0 || height == 0 || data == nullptr)
        return;
    if (!layout.IsInteger())
    {
        VORTA_ERROR("Clearing float images not supported in player");
        return;
    }
    const uint8_t (*luminance)[4] = GetLuminanceTable();
    const uint32_t c = uint32_t(color[0]) | (uint32_t(color[1]) << 8) | (uint32_t(color[2]) << 16) |
                       (uint32_t(color[3]) << 24);
    uint32_t selected = 0;
    uint32_t value = 0;
    const BlitChannel alphaTransfer = MakeColorChannelTransfer(g_ClearColorLayout.alphaMask, layout.alphaMask);
    if ((channels & kClearAlphaChannel) != 0)
        selected |= layout.alphaMask;
    if (layout.IsGrey())
    {
        if ((channels & kClearColorChannels) != 0)
            selected |= layout.blueMask;
        // Byte 2 is weighed as red and byte 0 as blue; pure green gives 149.
        const uint32_t grey = Luminance(luminance, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        // Placed as the grey-destination rule places an 8-bit luminance.
        const BlitChannel placement = MakeColorChannelTransfer(0xFF, layout.blueMask);
        value = ApplyBlitChannel(placement, grey) | ApplyBlitChannel(alphaTransfer, c);
    }
    else
    {
        if ((channels & kClearColorChannels) != 0)
            selected |= layout.redMask | layout.greenMask | layout.blueMask;
        value = ApplyBlitChannel(MakeColorChannelTransfer(g_ClearColorLayout.redMask, layout.redMask), c) |
                ApplyBlitChannel(MakeColorChannelTransfer(g_ClearColorLayout.greenMask, layout.greenMask), c) |
                ApplyBlitChannel(MakeColorChannelTransfer(g_ClearColorLayout.blueMask, layout.blueMask), c) |
                ApplyBlitChannel(alphaTransfer, c);
    }
    // Unselected bits survive, including those outside every channel mask. Clearing only alpha
    // where its mask is 0x8000 makes keep 0xFFFF7FFF, so the other 15 bits of a 2-byte pixel stay
    // as they were.
    value &= selected;
    const uint32_t keep = ~selected;
    const int bytes = layout.BytesPerPixel();
    for (int y = 0; y < height; ++y)
        FillSpan(data + ptrdiff_t(y) * rowBytes, width, bytes, value, keep);
}

void BlitSurface::FlipVertical()
{
    if (width == 0 || height == 0 || data == nullptr)
        return;
    if ((layout.kindAndBits & (kPixelLayoutHalf | kPixelLayoutFloat | kPixelLayoutInteger)) == 0)
        return;
    // Whole pixels (or whole 2- and 4-byte float elements) move between mirrored rows; swapping
    // the row's pixel bytes does exactly that and leaves row padding alone.
    const size_t bytes = size_t(width) * size_t(layout.BytesPerPixel());
    uint8_t* top = data;
    uint8_t* bottom = data + ptrdiff_t(height - 1) * rowBytes;
    // With an odd height the pointers meet on the middle row, which stays put: 5 rows swap 0 with
    // 4 and 1 with 3. swap_ranges needs ranges that do not overlap, so bytes must not exceed
    // rowBytes.
    while (top < bottom)
    {
        std::swap_ranges(top, top + bytes, bottom);
        top += rowBytes;
        bottom -= rowBytes;
    }
}
