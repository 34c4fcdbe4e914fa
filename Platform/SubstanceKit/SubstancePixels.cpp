/*
 * Draws procedural RGBA8 images, scales their channels, shrinks them into mip levels and packs
 * levels as PVRTC 4 bpp blocks. The generators write into an image the caller has already sized,
 * while Downsample sizes and returns its own. A chain is built by calling Downsample on each level
 * in turn and appending each level with EncodePVRTC4. There is no shared state, so results depend
 * on the arguments alone.
 */
#include "Platform/SubstanceKit/SubstancePixels.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace SubstancePixels
{
uint8_t FloatToByte(float value)
{
    // The negated test also catches NaN, which fails every comparison.
    if (!(value > 0.0F))
        return 0;
    if (value >= 1.0F)
        return 255;
    // Halves round up: 0.5 becomes 127.5 + 0.5 = 128.
    return uint8_t(std::floor(double(value) * 255.0 + 0.5));
}

void ColourFromValues(const float* values, int components, uint8_t colour[4])
{
    if (components == 1)
    {
        colour[0] = colour[1] = colour[2] = FloatToByte(values[0]);
        colour[3] = 255;
        return;
    }
    for (int c = 0; c < 4; ++c)
        colour[c] = c < components ? FloatToByte(values[c]) : (c == 3 ? 255 : 0);
}

void Fill(const uint8_t colour[4], Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            std::copy(colour, colour + 4, image.At(x, y));
}

void Checker(const uint8_t a[4], const uint8_t b[4], int32_t tiles, Image& image)
{
    // A tile count of zero or less draws as one tile, all in colour a. The 64-bit type keeps x * t
    // from overflowing at huge counts.
    const int64_t t = std::max<int64_t>(1, tiles);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // The parity of column plus row picks the colour. With 2 tiles on a width of 8, x 0 to
            // 3 fall in column 0 and x 4 to 7 in column 1.
            const int64_t cell = (int64_t(x) * t / image.width + int64_t(y) * t / image.height) & 1;
            std::copy(cell == 0 ? a : b, (cell == 0 ? a : b) + 4, image.At(x, y));
        }
}

void Noise(uint32_t seed, Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // The hash takes only position and seed, not the image size, so a smaller image equals
            // the top left corner of a larger one with the same seed. The products rely on
            // unsigned wraparound.
            uint32_t v = (uint32_t(x) * 0x8DA6B343U) ^ (uint32_t(y) * 0xD8163841U) ^ (seed * 0xCB1AB31FU);
            v ^= v >> 15;
            v *= 0x2C1B3C6DU;
            v ^= v >> 12;
            v *= 0x297A2D39U;
            v ^= v >> 15;
            uint8_t* p = image.At(x, y);
            p[0] = p[1] = p[2] = uint8_t(v >> 24);
            p[3] = 255;
        }
}

void Gradient(const uint8_t a[4], const uint8_t b[4], Image& image)
{
    // The last column gets exactly b, hence width - 1. From 0 to 255 over 5 columns gives 0, 64,
    // 128, 191, 255. A width of 1 has a span of 0 and takes a, which avoids dividing by zero.
    const int span = image.width - 1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            uint8_t* p = image.At(x, y);
            for (int c = 0; c < 4; ++c)
                p[c] = span == 0 ? a[c] : uint8_t((a[c] * (span - x) + b[c] * x + span / 2) / span);
        }
}

void Sample(const Image& source, Image& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Truncation keeps sx below source.width, as x is below image.width. Going from 4 to 8
            // columns, x 0 and 1 read column 0 and x 7 reads column 3.
            const int sx = int(int64_t(x) * source.width / image.width);
            const int sy = int(int64_t(y) * source.height / image.height);
            std::copy(source.At(sx, sy), source.At(sx, sy) + 4, image.At(x, y));
        }
}

namespace
{
int64_t ToFixed(float level)
{
    // Levels far outside 0..1 saturate anyway; keeping them in range keeps the sum in 64 bits.
    const double clamped = std::isnan(level) ? 0.0 : std::clamp(double(level), -256.0, 256.0);
    return int64_t(std::floor(clamped * 65536.0 + 0.5));
}
} // namespace

uint8_t ApplyLevels(uint8_t value, float level0, float level1)
{
    const int64_t l0 = ToFixed(level0), l1 = ToFixed(level1);
    // Adding 32768, half of 1.0 in 16.16, rounds before the shift. Levels (0, 0.5) turn 255 into
    // 128, and levels (1, 0) invert the channel. Results outside a byte saturate in the clamp
    // below.
    const int64_t result = (l0 * 255 + (l1 - l0) * value + 32768) >> 16;
    return uint8_t(std::clamp<int64_t>(result, 0, 255));
}

int CountMipLevels(int width, int height, int asked)
{
    int full = 0;
    // Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels. A larger request is
    // cut to that number.
    for (int largest = std::max(width, height); largest > 0; largest >>= 1)
        ++full;
    return asked <= 0 ? full : std::min(asked, full);
}

Image Downsample(const Image& image)
{
    Image result;
    result.Resize(std::max(1, image.width / 2), std::max(1, image.height / 2));
    // A side of 1 is not halved, so it steps by 1 and no pixel outside the image is read.
    const int stepX = image.width > 1 ? 2 : 1, stepY = image.height > 1 ? 2 : 1;
    const int count = stepX * stepY;
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx)
                        sum += image.At(x * stepX + dx, y * stepY + dy)[c];
                // Adding half the count rounds to nearest: a sum of 6 over 4 pixels gives 2.
                result.At(x, y)[c] = uint8_t((sum + count / 2) / count);
            }
    return result;
}

size_t GetPVRTC4LevelSize(int width, int height)
{
    // Must agree with the block grid in EncodePVRTC4. A 1 x 1 level still takes 2 x 2 blocks, 32
    // bytes; 16 x 8 takes 4 x 2 blocks, 64 bytes.
    return size_t(std::max((width + 3) / 4, 2)) * size_t(std::max((height + 3) / 4, 2)) * 8;
}

uint32_t TwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t smaller = std::max(1U, std::min(blocksX, blocksY));
    const int k = 31 - std::countl_zero(smaller);
    uint32_t index = 0;
    // Interleaves the low k bits, y in the even places and x in the odd ones; the longer side's
    // remaining bits go on top. In a 4 x 2 grid k is 1, and block (3, 1) gets 3 from the
    // interleaved bits plus 1 << 2, so 7, the last index.
    for (int i = 0; i < k; ++i)
        index |= (((y >> i) & 1U) << (2 * i)) | (((x >> i) & 1U) << (2 * i + 1));
    const uint32_t rest = blocksX > blocksY ? x >> k : y >> k;
    return index | (rest << (2 * k));
}

namespace
{
// Colour A and B of a block from its per-channel minimum and maximum, in the opaque form
// (A RGB 5:5:4, B RGB 5:5:5) when every pixel is opaque, else the translucent one (A ARGB
// 3:4:4:3, B ARGB 3:4:4:4); `low` and `high` get the 8-bit colours a decoder sees for them.
uint32_t EncodeColours(const uint8_t minimum[4], const uint8_t maximum[4], int low[4], int high[4])
{
    auto widen5 = [](int v) { return (v << 3) | (v >> 2); };
    uint32_t a, b;
    if (minimum[3] == 255)
    {
        const int ar = minimum[0] >> 3, ag = minimum[1] >> 3, ab = minimum[2] >> 4;
        const int br = maximum[0] >> 3, bg = maximum[1] >> 3, bb = maximum[2] >> 3;
        // Bit 15 marks the opaque form. Blue of A is shifted up by one because bit 0 of the word
        // is the modulation mode flag, which stays 0 to select the four plain weights.
        a = 0x8000U | uint32_t(ar << 10) | uint32_t(ag << 5) | uint32_t(ab << 1);
        b = 0x8000U | uint32_t(br << 10) | uint32_t(bg << 5) | uint32_t(bb);
        const int ab5 = (ab << 1) | (ab >> 3);
        low[0] = widen5(ar), low[1] = widen5(ag), low[2] = widen5(ab5), low[3] = 255;
        high[0] = widen5(br), high[1] = widen5(bg), high[2] = widen5(bb), high[3] = 255;
    }
    else
    {
        const int aa = minimum[3] >> 5, ar = minimum[0] >> 4, ag = minimum[1] >> 4, ab = minimum[2] >> 5;
        const int ba = maximum[3] >> 5, br = maximum[0] >> 4, bg = maximum[1] >> 4, bb = maximum[2] >> 4;
        a = uint32_t(aa << 12) | uint32_t(ar << 8) | uint32_t(ag << 4) | uint32_t(ab << 1);
        b = uint32_t(ba << 12) | uint32_t(br << 8) | uint32_t(bg << 4) | uint32_t(bb);
        auto widen4 = [&](int v) { return widen5((v << 1) | (v >> 3)); };
        // Alpha has 3 bits and decodes as a 4-bit value whose lowest bit is 0, so even 255 comes
        // back as 14 * 17 = 238.
        low[0] = widen4(ar), low[1] = widen4(ag), low[2] = widen5((ab << 2) | (ab >> 1)), low[3] = 17 * (aa << 1);
        high[0] = widen4(br), high[1] = widen4(bg), high[2] = widen4(bb), high[3] = 17 * (ba << 1);
    }
    return a | (b << 16);
}

void Store32(uint8_t* p, uint32_t value)
{
    // Written byte by byte, lowest first, so the result does not depend on the host's byte order.
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}
} // namespace

void EncodePVRTC4(const Image& image, std::vector<uint8_t>& out)
{
    const int blocksX = std::max((image.width + 3) / 4, 2), blocksY = std::max((image.height + 3) / 4, 2);
    // Block offsets count from the old end of the vector, so levels encoded earlier stay
    // untouched.
    const size_t start = out.size();
    out.resize(start + size_t(blocksX) * size_t(blocksY) * 8, 0);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            // Pixels beyond a small level repeat it.
            const uint8_t* texels[16];
            uint8_t minimum[4] = {255, 255, 255, 255}, maximum[4] = {0, 0, 0, 0};
            for (int i = 0; i < 16; ++i)
            {
                texels[i] = image.At((bx * 4 + i % 4) % image.width, (by * 4 + i / 4) % image.height);
                for (int c = 0; c < 4; ++c)
                {
                    minimum[c] = std::min(minimum[c], texels[i][c]);
                    maximum[c] = std::max(maximum[c], texels[i][c]);
                }
            }
            int low[4], high[4];
            const uint32_t colours = EncodeColours(minimum, maximum, low, high);
            int64_t denominator = 0;
            for (int c = 0; c < 4; ++c)
                denominator += int64_t(high[c] - low[c]) * (high[c] - low[c]);
            uint32_t modulation = 0;
            for (int i = 0; i < 16; ++i)
            {
                // Projects the pixel onto the line from low to high; numerator / denominator is
                // its place between them.
                int64_t numerator = 0;
                for (int c = 0; c < 4; ++c)
                    numerator += int64_t(texels[i][c] - low[c]) * (high[c] - low[c]);
                // The nearest of the weights 0, 3/8, 5/8 and 1.
                uint32_t code = 0;
                // The limits 3/16, 8/16 and 13/16 are the midpoints between neighbouring weights.
                // A place of 0.4 gives 6.4, below 8, so code 1. When both colours are equal the
                // denominator is 0 and code 0 stays.
                if (denominator > 0)
                    code = 16 * numerator < 3 * denominator ? 0 : 16 * numerator < 8 * denominator ? 1 : 16 * numerator < 13 * denominator ? 2 : 3;
                modulation |= code << (2 * i);
            }
            const size_t index = TwiddledBlockIndex(uint32_t(bx), uint32_t(by), uint32_t(blocksX), uint32_t(blocksY));
            // Only grids whose sides are not powers of two twiddle past their end; the kit's
            // outputs never have such sides.
            if (index >= size_t(blocksX) * size_t(blocksY))
                continue;
            uint8_t* block = out.data() + start + index * 8;
            Store32(block, modulation);
            Store32(block + 4, colours);
        }
}
} // namespace SubstancePixels
