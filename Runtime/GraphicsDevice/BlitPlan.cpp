/*
 * Chooses a row converter for a pair of pixel layouts and a kind, and does the per-pixel work
 * inside that converter. Setup prefers converters compiled for known layouts, whose masks are
 * template constants and which ignore the plan's channels; otherwise it fills the channels and
 * takes a generic converter picked by pixel size. Colour channels are aligned by their top bit on
 * both routes, so a value that narrows keeps its high bits. Converters check no bounds, so the
 * span's start, step and count must keep the sampled positions inside the source.
 */
#include "Runtime/GraphicsDevice/BlitPlan.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace
{
constexpr int MaskLength(uint32_t mask)
{
    // Position just above the highest set bit, not the number of set bits: 0x07E0 gives 11 though
    // it has 6. The difference of two lengths is the shift that lines up two channels' top bits.
    return mask == 0 ? 0 : 32 - std::countl_zero(mask);
}

// Pixels of 3 bytes are little-endian 24-bit values; the others native words.
template <int Bytes>
inline uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return *p;
    else if constexpr (Bytes == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
inline void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 1)
        *p = static_cast<uint8_t>(v);
    else if constexpr (Bytes == 2)
    {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}

inline uint32_t SourceIndex(const BlitSpan& span, int i)
{
    // The position must stay below 65536 source pixels or the 32-bit sum wraps. With xStart 16384
    // and xStep 32768, i = 0 to 3 give pixels 0, 0, 1, 1.
    return (span.xStart + static_cast<uint32_t>(i) * span.xStep) >> 16;
}

// ---- kind 1: same layout, nearest sampling --------------------------------------------------

template <int Bytes>
void CopySampled(const BlitPlan&, const BlitSpan& span)
{
    for (int i = 0; i < span.count; ++i)
        std::memcpy(span.destination + i * Bytes, span.sourceRow + SourceIndex(span, i) * Bytes, Bytes);
}

// ---- kinds 2 and 3, generic ---------------------------------------------------------------

template <int SourceBytes, int DestinationBytes, bool GreyDestination, bool Sampled>
void ConvertGeneric(const BlitPlan& plan, const BlitSpan& span)
{
    const uint8_t (*luminance)[4] = GetLuminanceTable();
    for (int i = 0; i < span.count; ++i)
    {
        const uint32_t index = Sampled ? SourceIndex(span, i) : static_cast<uint32_t>(i);
        const uint32_t in = LoadPixel<SourceBytes>(span.sourceRow + index * SourceBytes);
        // A source without alpha has an empty alpha channel and a set alphaFill, one with alpha
        // has alphaFill 0, so the OR never mixes the two.
        uint32_t out = plan.alphaFill | ApplyBlitChannel(plan.alpha, in);
        if constexpr (GreyDestination)
        {
            // The table has 256 rows, so for a grey destination Setup fills red, green and blue
            // with transfers that end within 8 bits; the colour-destination ones could index past
            // it.
            const uint32_t y = Luminance(luminance, ApplyBlitChannel(plan.red, in),
                                         ApplyBlitChannel(plan.green, in), ApplyBlitChannel(plan.blue, in));
            out |= ApplyBlitChannel(plan.grey, y);
        }
        else
            out |= ApplyBlitChannel(plan.red, in) | ApplyBlitChannel(plan.green, in) |
                   ApplyBlitChannel(plan.blue, in);
        StorePixel<DestinationBytes>(span.destination + i * DestinationBytes, out);
    }
}

// ---- kinds 2 and 3 between known layouts ----------------------------------------------------

struct KnownMasks
{
    uint32_t red, green, blue, alpha;
    int bytes;
};
// Setup uses the numbers from FindKnownPixelLayout as row indexes, so this order must follow the
// kKnownLayout constants. A grey value sits in the blue mask, with red and green empty.
constexpr KnownMasks kKnownMasks[kKnownPixelLayoutCount] = {
    {0, 0, 0xFF, 0, 1},
    {0xE0, 0x1C, 0x03, 0, 1},
    {0xF800, 0x07E0, 0x001F, 0, 2},
    {0xFF0000, 0xFF00, 0xFF, 0, 3},
    {0x7C00, 0x03E0, 0x001F, 0x8000, 2},
    {0x0F00, 0x00F0, 0x000F, 0xF000, 2},
    {0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 4},
};

template <uint32_t Source, uint32_t Destination>
inline uint32_t MoveChannel(uint32_t in)
{
    if constexpr (Source == 0 || Destination == 0)
        return 0;
    else
    {
        constexpr int delta = MaskLength(Destination) - MaskLength(Source);
        // Red from 0xF800 to 0xFF0000 has lengths 16 and 24, so it moves left by 8 under mask
        // 0xF80000, and a full 31 becomes 248, not 255. Right shifts need their own branch because
        // a negative shift count is undefined.
        if constexpr (delta >= 1)
            return (in << delta) & (Destination & (Source << delta));
        else
            return (in >> -delta) & (Destination & (Source >> -delta));
    }
}

// Colour channels follow the generic rule; a wider destination alpha repeats the source alpha's
// bits (one bit becomes all ones, 4 bits become x 17) where the generic rule zero-fills.
template <int S, int D>
inline uint32_t ConvertKnownPixel(uint32_t in)
{
    constexpr KnownMasks s = kKnownMasks[S];
    constexpr KnownMasks d = kKnownMasks[D];
    uint32_t out = MoveChannel<s.red, d.red>(in) | MoveChannel<s.green, d.green>(in) |
                   MoveChannel<s.blue, d.blue>(in);
    // A source without alpha becomes opaque. When alpha narrows, its high bits are kept: from 4
    // bits to 1, alpha 8 gives 1 and 7 gives 0.
    if constexpr (s.alpha == 0)
        out |= d.alpha;
    else if constexpr (d.alpha != 0)
    {
        constexpr int sourceWidth = std::popcount(s.alpha);
        constexpr int destinationWidth = std::popcount(d.alpha);
        if constexpr (destinationWidth > sourceWidth)
        {
            constexpr uint32_t factor = ((1u << destinationWidth) - 1) / ((1u << sourceWidth) - 1);
            const uint32_t a = (in & s.alpha) >> std::countr_zero(s.alpha);
            out |= (a * factor) << std::countr_zero(d.alpha);
        }
        else
            out |= MoveChannel<s.alpha, d.alpha>(in);
    }
    return out;
}

template <int S, int D, bool Sampled>
void ConvertKnown(const BlitPlan&, const BlitSpan& span)
{
    constexpr int sb = kKnownMasks[S].bytes;
    constexpr int db = kKnownMasks[D].bytes;
    for (int i = 0; i < span.count; ++i)
    {
        const uint32_t index = Sampled ? SourceIndex(span, i) : static_cast<uint32_t>(i);
        StorePixel<db>(span.destination + i * db,
                       ConvertKnownPixel<S, D>(LoadPixel<sb>(span.sourceRow + index * sb)));
    }
}

// Between the 16-bit layouts, two pixels per 32-bit read and write when both pointers share
// their alignment modulo 4.
template <int S, int D>
void ConvertKnownPaired(const BlitPlan& plan, const BlitSpan& span)
{
    const uintptr_t sourceAddress = reinterpret_cast<uintptr_t>(span.sourceRow);
    const uintptr_t destinationAddress = reinterpret_cast<uintptr_t>(span.destination);
    // The offsets must match because the single pixel peeled off below moves both pointers by 2;
    // if they differed, one pointer would stay off a 4-byte boundary. Fewer than two pixels make
    // no pair.
    if (((sourceAddress ^ destinationAddress) & 3) != 0 || span.count < 2)
    {
        ConvertKnown<S, D, false>(plan, span);
        return;
    }
    const uint8_t* source = span.sourceRow;
    uint8_t* destination = span.destination;
    int count = span.count;
    if ((sourceAddress & 2) != 0)
    {
        StorePixel<2>(destination, ConvertKnownPixel<S, D>(LoadPixel<2>(source)));
        source += 2;
        destination += 2;
        --count;
    }
    for (; count >= 2; count -= 2, source += 4, destination += 4)
    {
        const uint32_t pair = LoadPixel<4>(source);
        // Each half goes back into the half it came from, so pixel order holds on either byte
        // order. Results stay within the 16-bit destination masks and cannot spill into the
        // neighbour.
        StorePixel<4>(destination, ConvertKnownPixel<S, D>(pair & 0xFFFF) |
                                       (ConvertKnownPixel<S, D>(pair >> 16) << 16));
    }
    // A row of 6 that began with a peeled pixel has 5 left: two pairs and this one.
    if (count == 1)
        StorePixel<2>(destination, ConvertKnownPixel<S, D>(LoadPixel<2>(source)));
}

template <bool Sampled, int S, int D>
constexpr SpanConverter PickKnownConverter()
{
    // Null sends Setup on to the generic converter. Grey needs that path because its red and green
    // masks are empty, so MoveChannel would carry blue alone and no luminance would be formed.
    if constexpr (S == kKnownLayoutGrey8 || D == kKnownLayoutGrey8 || S == D)
        return nullptr;
    else if constexpr (!Sampled && kKnownMasks[S].bytes == 2 && kKnownMasks[D].bytes == 2)
        return &ConvertKnownPaired<S, D>;
    else
        return &ConvertKnown<S, D, Sampled>;
}

template <bool Sampled, size_t... I>
constexpr std::array<SpanConverter, sizeof...(I)> MakeKnownTable(std::index_sequence<I...>)
{
    return {PickKnownConverter<Sampled, int(I / kKnownPixelLayoutCount), int(I % kKnownPixelLayoutCount)>()...};
}

constexpr auto kKnownConverters =
    MakeKnownTable<false>(std::make_index_sequence<kKnownPixelLayoutCount * kKnownPixelLayoutCount>());
constexpr auto kKnownSampledConverters =
    MakeKnownTable<true>(std::make_index_sequence<kKnownPixelLayoutCount * kKnownPixelLayoutCount>());

template <bool Sampled, size_t... I>
constexpr std::array<SpanConverter, sizeof...(I)> MakeGenericTable(std::index_sequence<I...>)
{
    // Index: ((source bytes - 1) x 4 + destination bytes - 1) x 2 + grey destination.
    return {&ConvertGeneric<int(I / 8) + 1, int(I / 2 % 4) + 1, (I % 2) == 1, Sampled>...};
}
// The 32 entries are 4 source sizes x 4 destination sizes x 2. A 2-byte source to a 3-byte colour
// destination is (1 x 4 + 2) x 2 = 12, which unpacks to 12 / 8 + 1 = 2 and 12 / 2 % 4 + 1 = 3.
constexpr auto kGenericConverters = MakeGenericTable<false>(std::make_index_sequence<32>());
constexpr auto kGenericSampledConverters = MakeGenericTable<true>(std::make_index_sequence<32>());

// ---- kind 5: bilinear -----------------------------------------------------------------------

inline uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t f)
{
    // The weights add up to 65536, so the sum fits in 32 bits while a and b are below 65536;
    // FilterGeneric passes 8-bit values. f = 0 returns a unchanged, and the result is rounded
    // down.
    return (a * (65536 - f) + b * f) >> 16;
}

template <int Bytes, bool Grey>
void FilterGeneric(const BlitPlan& plan, const BlitSpan& span)
{
    const BlitChannel* channels[4] = {Grey ? &plan.grey : &plan.red, &plan.green, &plan.blue, &plan.alpha};
    const uint32_t fy = span.yFraction;
    for (int i = 0; i < span.count; ++i)
    {
        const uint32_t x = span.xStart + static_cast<uint32_t>(i) * span.xStep;
        const uint32_t x0 = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        // A zero fraction never reads past the row's last pixel.
        const uint32_t x1 = fx != 0 ? x0 + 1 : x0;
        const uint32_t a = LoadPixel<Bytes>(span.sourceRow + x0 * Bytes);
        const uint32_t b = LoadPixel<Bytes>(span.sourceRow + x1 * Bytes);
        const uint32_t c = LoadPixel<Bytes>(span.nextSourceRow + x0 * Bytes);
        const uint32_t d = LoadPixel<Bytes>(span.nextSourceRow + x1 * Bytes);
        uint32_t out = 0;
        for (int k = 0; k < 4; ++k)
        {
            if (Grey && (k == 1 || k == 2))
                continue;
            const BlitChannel& ch = *channels[k];
            // Bilinear plans use the shifts in both directions: right then left brings a channel's
            // top bit to bit 7, and swapping the two counts after blending takes it back. The mask
            // describes the channel's place in the pixel, so it is applied only on the way out.
            auto to8 = [&ch](uint32_t p) { return ShiftLeft32(ShiftRight32(p, ch.right), ch.left) & 0xFF; };
            const uint32_t h0 = Lerp16(to8(a), to8(b), fx);
            const uint32_t h1 = Lerp16(to8(c), to8(d), fx);
            const uint32_t v = Lerp16(h0, h1, fy);
            out |= ShiftLeft32(ShiftRight32(v, ch.left), ch.right) & ch.mask;
        }
        StorePixel<Bytes>(span.destination + i * Bytes, out);
    }
}

template <uint32_t Mask, int WeightBits>
inline uint32_t FilterChannel(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t wy)
{
    // Moving the channel down to bit 0 before multiplying keeps the products small; a value under
    // 0xFF000000 times 256 would overflow 32 bits. With 5 weight bits, a = 31, b = 0 and fx = 16
    // give 31 x 16 >> 5 = 15.
    constexpr int low = std::countr_zero(Mask);
    constexpr uint32_t one = 1u << WeightBits;
    const uint32_t h0 = (((a & Mask) >> low) * (one - fx) + ((b & Mask) >> low) * fx) >> WeightBits;
    const uint32_t h1 = (((c & Mask) >> low) * (one - fx) + ((d & Mask) >> low) * fx) >> WeightBits;
    const uint32_t v = (h0 * (one - wy) + h1 * wy) >> WeightBits;
    return (v << low) & Mask;
}

template <int L>
void FilterKnown(const BlitPlan&, const BlitSpan& span)
{
    constexpr KnownMasks m = kKnownMasks[L];
    constexpr int bytes = m.bytes;
    constexpr int n = (L == kKnownLayoutBGR24 || L == kKnownLayoutBGRA32) ? 8
                      : (L == kKnownLayoutARGB4444)                         ? 4
                                                                            : 5;
    const uint32_t wy = span.yFraction >> (16 - n);
    for (int i = 0; i < span.count; ++i)
    {
        const uint32_t x = span.xStart + static_cast<uint32_t>(i) * span.xStep;
        const uint32_t x0 = x >> 16;
        // Tests the full 16-bit fraction. On the row's last pixel, where the fraction is zero, x0
        // is read twice instead of the pixel past the end.
        const uint32_t x1 = (x & 0xFFFF) != 0 ? x0 + 1 : x0;
        const uint32_t fx = (x >> (16 - n)) & ((1u << n) - 1);
        const uint32_t a = LoadPixel<bytes>(span.sourceRow + x0 * bytes);
        const uint32_t b = LoadPixel<bytes>(span.sourceRow + x1 * bytes);
        const uint32_t c = LoadPixel<bytes>(span.nextSourceRow + x0 * bytes);
        const uint32_t d = LoadPixel<bytes>(span.nextSourceRow + x1 * bytes);
        uint32_t out = FilterChannel<m.red, n>(a, b, c, d, fx, wy) | FilterChannel<m.green, n>(a, b, c, d, fx, wy) |
                       FilterChannel<m.blue, n>(a, b, c, d, fx, wy);
        // One alpha bit cannot hold a blend: rounding down would give 0 unless every sample with
        // weight were 1. The bit is taken whole from the sample at x0 in sourceRow.
        if constexpr (L == kKnownLayoutARGB1555)
            out |= a & m.alpha;
        else if constexpr (m.alpha != 0)
            out |= FilterChannel<m.alpha, n>(a, b, c, d, fx, wy);
        StorePixel<bytes>(span.destination + i * bytes, out);
    }
}

void SetBilinearChannel(BlitChannel& channel, uint32_t mask)
{
    if (mask == 0)
    {
        // A right shift of 32 makes ShiftRight32 return 0, so an absent channel reads as 0, and
        // its empty mask writes nothing.
        channel = {0, 32, 0};
        return;
    }
    // Red 0xF800 has length 16 and gets right 8 with mask 0xF800; blue 0x1F has length 5 and gets
    // left 3 with mask 0x1F.
    const int delta = 8 - MaskLength(mask);
    if (delta >= 1)
        channel = {delta, 0, mask & (0xFFu >> delta)};
    else
        channel = {0, -delta, mask & ShiftLeft32(0xFF, -delta)};
}

// Brings a source channel to 8 bits with its top bit at bit 7.
BlitChannel MakeTo8BitTransfer(uint32_t sourceMask)
{
    if (sourceMask == 0)
        return {0, 0, 0};
    // Here the mask describes the 8-bit result, unlike the bilinear one: 0x1F gives left 3 and
    // mask 0xF8, so a full 5-bit channel reads as 248.
    const int delta = 8 - MaskLength(sourceMask);
    BlitChannel channel = delta >= 1 ? BlitChannel{delta, 0, 0} : BlitChannel{0, -delta, 0};
    channel.mask = ShiftLeft32(ShiftRight32(sourceMask, channel.right), channel.left) & 0xFF;
    return channel;
}

BlitChannel MakeGreyPlacement(uint32_t greyMask)
{
    if (greyMask == 0)
        return {0, 0, 0};
    // BlitSurface::Clear gets this same placement from MakeColorChannelTransfer(0xFF, mask). A
    // change to one must be made to the other, or cleared and converted greys would differ.
    const int delta = MaskLength(greyMask) - 8;
    BlitChannel channel = delta >= 1 ? BlitChannel{delta, 0, 0} : BlitChannel{0, -delta, 0};
    channel.mask = greyMask & ShiftLeft32(ShiftRight32(0xFF, channel.right), channel.left);
    return channel;
}
} // namespace

BlitChannel MakeColorChannelTransfer(uint32_t sourceMask, uint32_t destinationMask)
{
    if (sourceMask == 0 || destinationMask == 0)
        return {0, 0, 0};
    // 0x07E0 to 0xFF00 has lengths 11 and 16, hence left 5 and mask 0xFF00 & 0xFC00 = 0xFC00. The
    // way back is right 5 with mask 0x07E0.
    const int delta = MaskLength(destinationMask) - MaskLength(sourceMask);
    if (delta >= 1)
        return {delta, 0, destinationMask & ShiftLeft32(sourceMask, delta)};
    return {0, -delta, destinationMask & ShiftRight32(sourceMask, -delta)};
}

const uint8_t (*GetLuminanceTable())[4]
{
    struct Table
    {
        uint8_t entries[256][4];
        Table()
        {
            for (int i = 0; i < 256; ++i)
            {
                const float v = static_cast<float>(i);
                // Columns run blue, green, red, as Luminance reads them. Each product is cut to a
                // whole number, so white sums to 29 + 149 + 76 = 254 and a luminance always fits
                // in 8 bits.
                entries[i][0] = static_cast<uint8_t>(v * 0.114f);
                entries[i][1] = static_cast<uint8_t>(v * 0.587f);
                entries[i][2] = static_cast<uint8_t>(v * 0.299f);
                entries[i][3] = 0;
            }
        }
    };
    // Built on the first call and shared afterwards; the language makes this initialisation
    // thread-safe.
    static const Table table;
    return table.entries;
}

void BlitPlan::Setup(BlitPlan& plan, const PixelLayout& destinationLayout, const PixelLayout& sourceLayout,
                     int kind)
{
    // Clearing first means that a return taken before a converter is chosen leaves it null, which
    // callers must test.
    plan = BlitPlan{};
    GetKnownPixelLayouts();
    if (destinationLayout.BitsPerPixel() > 32 || sourceLayout.BitsPerPixel() > 32)
        return;
    plan.kind = kind;
    plan.destination = destinationLayout;
    plan.source = sourceLayout;
    const int sourceBytes = sourceLayout.BytesPerPixel();
    const int destinationBytes = destinationLayout.BytesPerPixel();
    const int sourceIndex = FindKnownPixelLayout(sourceLayout);
    const int destinationIndex = FindKnownPixelLayout(destinationLayout);

    // Kinds 1 and 5 take the pixel size from the source layout alone, so the caller must pass
    // equal layouts for them.
    if (kind == kBlitPlanScale)
    {
        static constexpr SpanConverter kCopiers[4] = {&CopySampled<1>, &CopySampled<2>, &CopySampled<3>,
                                                      &CopySampled<4>};
        if (sourceBytes >= 1 && sourceBytes <= 4)
            plan.converter = kCopiers[sourceBytes - 1];
        return;
    }

    if (kind == kBlitPlanConvert || kind == (kBlitPlanConvert | kBlitPlanScale))
    {
        const bool sampled = (kind & kBlitPlanScale) != 0;
        if (sourceIndex >= 0 && destinationIndex >= 0)
        {
            // Known converters carry their masks as template constants, so the plan's channels may
            // stay zero here.
            const SpanConverter known = (sampled ? kKnownSampledConverters : kKnownConverters)
                [sourceIndex * kKnownPixelLayoutCount + destinationIndex];
            if (known != nullptr)
            {
                plan.converter = known;
                return;
            }
        }
        if (sourceBytes < 1 || sourceBytes > 4 || destinationBytes < 1 || destinationBytes > 4)
            return;
        // A grey source feeds its one channel, held in blueMask, to all three colours.
        const uint32_t sourceRed = sourceLayout.IsGrey() ? sourceLayout.blueMask : sourceLayout.redMask;
        const uint32_t sourceGreen = sourceLayout.IsGrey() ? sourceLayout.blueMask : sourceLayout.greenMask;
        const uint32_t sourceBlue = sourceLayout.blueMask;
        plan.alpha = MakeColorChannelTransfer(sourceLayout.alphaMask, destinationLayout.alphaMask);
        plan.alphaFill = sourceLayout.alphaMask == 0 ? destinationLayout.alphaMask : 0;
        const bool greyDestination = destinationLayout.IsGrey();
        if (greyDestination)
        {
            plan.red = MakeTo8BitTransfer(sourceRed);
            plan.green = MakeTo8BitTransfer(sourceGreen);
            plan.blue = MakeTo8BitTransfer(sourceBlue);
            plan.grey = MakeGreyPlacement(destinationLayout.blueMask);
        }
        else
        {
            plan.red = MakeColorChannelTransfer(sourceRed, destinationLayout.redMask);
            plan.green = MakeColorChannelTransfer(sourceGreen, destinationLayout.greenMask);
            plan.blue = MakeColorChannelTransfer(sourceBlue, destinationLayout.blueMask);
        }
        const int index = ((sourceBytes - 1) * 4 + destinationBytes - 1) * 2 + (greyDestination ? 1 : 0);
        plan.converter = (sampled ? kGenericSampledConverters : kGenericConverters)[index];
        return;
    }

    if (kind == (kBlitPlanFilter | kBlitPlanScale))
    {
        switch (sourceIndex)
        {
        case kKnownLayoutRGB565:
            plan.converter = &FilterKnown<kKnownLayoutRGB565>;
            return;
        case kKnownLayoutBGR24:
            plan.converter = &FilterKnown<kKnownLayoutBGR24>;
            return;
        case kKnownLayoutARGB1555:
            plan.converter = &FilterKnown<kKnownLayoutARGB1555>;
            return;
        case kKnownLayoutARGB4444:
            plan.converter = &FilterKnown<kKnownLayoutARGB4444>;
            return;
        case kKnownLayoutBGRA32:
            plan.converter = &FilterKnown<kKnownLayoutBGRA32>;
            return;
        default:
            break;
        }
        if (sourceBytes < 1 || sourceBytes > 4)
            return;
        const bool grey = sourceLayout.IsGrey();
        if (grey)
        {
            // The grey variant of FilterGeneric reads only plan.grey and plan.alpha; the other
            // three become channels that yield 0.
            SetBilinearChannel(plan.grey, sourceLayout.blueMask);
            SetBilinearChannel(plan.red, 0);
            SetBilinearChannel(plan.green, 0);
            SetBilinearChannel(plan.blue, 0);
        }
        else
        {
            SetBilinearChannel(plan.red, sourceLayout.redMask);
            SetBilinearChannel(plan.green, sourceLayout.greenMask);
            SetBilinearChannel(plan.blue, sourceLayout.blueMask);
        }
        SetBilinearChannel(plan.alpha, sourceLayout.alphaMask);
        static constexpr SpanConverter kColour[4] = {&FilterGeneric<1, false>, &FilterGeneric<2, false>,
                                                     &FilterGeneric<3, false>, &FilterGeneric<4, false>};
        static constexpr SpanConverter kGrey[4] = {&FilterGeneric<1, true>, &FilterGeneric<2, true>,
                                                   &FilterGeneric<3, true>, &FilterGeneric<4, true>};
        plan.converter = (grey ? kGrey : kColour)[sourceBytes - 1];
    }
}
