/*
 * Decodes ETC1 and ETC2 blocks of 4 x 4 texels to RGBA8. DecodeColorBlock does the colour work for
 * every format: it picks the mode from the high word, then paints texels in the format's column
 * order. StoreTexels turns that into raster order with alpha. RGBA8 blocks decode their colour
 * half first and then overwrite the alpha bytes from the other half. The image functions pass a
 * block decoder and its block size to DecodeBlockImage.
 */
#include "Runtime/GraphicsDevice/ETCDecoder.h"

#include "Runtime/GraphicsDevice/TextureDecompression.h"

#include <algorithm>
#include <cstring>

namespace
{
// Row is the table number of a sub-block, column the low bit of the texel index; the high bit of
// the index negates the value.
const int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Offsets from a base colour in the T and H modes.
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Row comes from the low four bits of an alpha block's second byte, column from the 3-bit texel
// index.
const int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Byte 0 lands in bits 24-31, so the bit positions used below count from the format's big-endian
// words.
inline uint32_t LoadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint8_t Clamp255(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}
// The Widen functions repeat high bits in the low ones, so the largest input gives 255 at each
// width; 4 bits need only v x 17.
inline int Widen4(int v)
{
    return v * 17;
}
inline int Widen5(int v)
{
    return (v << 3) | (v >> 2);
}
inline int Widen6(int v)
{
    return (v << 2) | (v >> 4);
}
inline int Widen7(int v)
{
    return (v << 1) | (v >> 6);
}
// Sign-extends a 3-bit field.
inline int Delta3(uint32_t v)
{
    // The low two bits count up and bit 2 counts as -4, giving -4 to 3: 7 is 3 - 4 = -1. Higher
    // bits are masked off, so callers may pass an unmasked shift.
    return static_cast<int>(v & 3) - static_cast<int>(v & 4);
}

// The 2-bit index of texel i (column x 4 + row): its high bit in bits 16-31 of the low word,
// its low bit in bits 0-15.
inline int TexelIndex(uint32_t low, int i)
{
    return static_cast<int>((((low >> (16 + i)) & 1) << 1) | ((low >> i) & 1));
}

// Colours the block from four ready-made paints, for the T and H modes. Paints may lie outside
// 0-255, as they are clamped here. Index 2 is the transparent one when punch-through is on and the
// opaque bit is clear.
void PaintFour(uint32_t low, const int paint[4][3], uint8_t* colors, uint8_t* alphas, bool punchThrough, bool opaque)
{
    for (int i = 0; i < 16; ++i)
    {
        const int index = TexelIndex(low, i);
        const bool transparent = punchThrough && !opaque && index == 2;
        for (int ch = 0; ch < 3; ++ch)
            colors[3 * i + ch] = transparent ? 0 : Clamp255(paint[index][ch]);
        if (alphas != nullptr)
            alphas[i] = transparent ? 0 : 255;
    }
}
} // namespace

namespace
{
// ETC1 has no T, H or planar mode. Its out-of-range differential sums are taken modulo 256 and
// widened in 8 bits, which is what other ETC1 decoders (the GL driver's among them) give.
inline int Etc1Widen(int v)
{
    // In-range sums give the same as Widen5. A sum of 32 gives 256 | 8 = 264, which wraps to 8.
    const uint8_t wrapped = uint8_t(v);
    return uint8_t((wrapped << 3) | (wrapped >> 2));
}

void DecodeColorBlock(uint32_t low, uint32_t high, uint8_t* colors, uint8_t* alphas, bool punchThrough, bool etc1)
{
    const bool differentialBit = (high & 2) != 0;
    // With punch-through this bit no longer selects the individual mode; such blocks are read as
    // differential, and the bit tells whether index 2 is a colour or a hole.
    const bool opaque = punchThrough ? differentialBit : true;
    const bool differential = punchThrough || differentialBit;
    const bool flip = (high & 1) != 0;
    int base[2][3];
    if (!differential)
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            // Each channel byte holds both base colours, the first sub-block's in its high four
            // bits.
            const uint32_t byte = (high >> (24 - 8 * ch)) & 0xFF;
            base[0][ch] = Widen4(int(byte >> 4));
            base[1][ch] = Widen4(int(byte & 15));
        }
    }
    else
    {
        const int r = int((high >> 27) & 31), g = int((high >> 19) & 31), b = int((high >> 11) & 31);
        // These sums also select the mode: one outside 0-31 marks a T, H or planar block. Red is
        // tested first, then green, then blue, and the order matters because an earlier overflow
        // leaves the later sums without meaning.
        const int r2 = r + Delta3(high >> 24), g2 = g + Delta3(high >> 16), b2 = b + Delta3(high >> 8);
        if (etc1)
        {
            base[0][0] = Widen5(r);
            base[0][1] = Widen5(g);
            base[0][2] = Widen5(b);
            base[1][0] = Etc1Widen(r2);
            base[1][1] = Etc1Widen(g2);
            base[1][2] = Etc1Widen(b2);
        }
        else if (r2 < 0 || r2 > 31)
        {
            // T mode.
            const int c1[3] = {Widen4(int((((high >> 27) & 3) << 2) | ((high >> 24) & 3))), Widen4(int((high >> 20) & 15)),
                               Widen4(int((high >> 16) & 15))};
            const int c2[3] = {Widen4(int((high >> 12) & 15)), Widen4(int((high >> 8) & 15)), Widen4(int((high >> 4) & 15))};
            // Three bits choose the distance, but they are not adjacent: bits 2-3 and bit 0, with
            // bit 1 between them being the differential or opaque bit.
            const int d = kDistances[(((high >> 2) & 3) << 1) | (high & 1)];
            int paint[4][3];
            for (int ch = 0; ch < 3; ++ch)
            {
                // The first colour is used as it is; only the second one is spread by the
                // distance.
                paint[0][ch] = c1[ch];
                paint[1][ch] = c2[ch] + d;
                paint[2][ch] = c2[ch];
                paint[3][ch] = c2[ch] - d;
            }
            PaintFour(low, paint, colors, alphas, punchThrough, opaque);
            return;
        }
        else if (g2 < 0 || g2 > 31)
        {
            // H mode.
            const int r1 = int((high >> 27) & 15);
            // The fields are split around the bits that force the green overflow, so they must be
            // collected piece by piece.
            const int g1 = int((((high >> 24) & 7) << 1) | ((high >> 20) & 1));
            const int b1 = int(((high >> 19) & 1) << 3 | ((high >> 15) & 7));
            const int rr2 = int((high >> 11) & 15);
            const int gg2 = int((high >> 7) & 15);
            const int bb2 = int((high >> 3) & 15);
            const int v1 = (r1 << 8) | (g1 << 4) | b1, v2 = (rr2 << 8) | (gg2 << 4) | bb2;
            // The lowest bit of the distance number is not stored; it follows from the order of
            // the two colours. The comparison uses the packed 4-bit values, with red most
            // significant.
            const int d = kDistances[(high & 4) | ((high & 1) << 1) | (v1 >= v2 ? 1 : 0)];
            const int c1[3] = {Widen4(r1), Widen4(g1), Widen4(b1)};
            const int c2[3] = {Widen4(rr2), Widen4(gg2), Widen4(bb2)};
            int paint[4][3];
            for (int ch = 0; ch < 3; ++ch)
            {
                paint[0][ch] = c1[ch] + d;
                paint[1][ch] = c1[ch] - d;
                paint[2][ch] = c2[ch] + d;
                paint[3][ch] = c2[ch] - d;
            }
            PaintFour(low, paint, colors, alphas, punchThrough, opaque);
            return;
        }
        else if (b2 < 0 || b2 > 31)
        {
            // Planar mode: always opaque.
            const uint64_t w = (uint64_t(high) << 32) | low;
            // Colours at the origin, and below at four texels to the right (h) and four down (v).
            // Red and blue have 6 bits, green has 7.
            const int o[3] = {Widen6(int((w >> 57) & 63)), Widen7(int((((w >> 56) & 1) << 6) | ((w >> 49) & 63))),
                              Widen6(int((((w >> 48) & 1) << 5) | (((w >> 43) & 3) << 3) | ((w >> 39) & 7)))};
            const int h[3] = {Widen6(int((((w >> 34) & 31) << 1) | ((w >> 32) & 1))), Widen7(int((w >> 25) & 127)),
                              Widen6(int((w >> 19) & 63))};
            const int v[3] = {Widen6(int((w >> 13) & 63)), Widen7(int((w >> 6) & 127)), Widen6(int(w & 63))};
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                {
                    const int i = x * 4 + y;
                    for (int ch = 0; ch < 3; ++ch)
                        colors[3 * i + ch] = Clamp255((x * (h[ch] - o[ch]) + y * (v[ch] - o[ch]) + 4 * o[ch] + 2) >> 2);
                    if (alphas != nullptr)
                        alphas[i] = 255;
                }
            return;
        }
        else
        {
            base[0][0] = Widen5(r);
            base[0][1] = Widen5(g);
            base[0][2] = Widen5(b);
            base[1][0] = Widen5(r2);
            base[1][1] = Widen5(g2);
            base[1][2] = Widen5(b2);
        }
    }
    // One modifier table per sub-block, shared by the individual and differential modes.
    const int tables[2] = {int((high >> 5) & 7), int((high >> 2) & 7)};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // With the flip bit the sub-blocks are the upper and lower halves, without it the left
            // and right ones.
            const int sub = flip ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int index = TexelIndex(low, i);
            const bool transparent = punchThrough && !opaque && index == 2;
            // For table 0, indices 0 to 3 give +2, +8, -2 and -8.
            int modifier = kModifiers[tables[sub]][index & 1];
            if ((index & 2) != 0)
                modifier = -modifier;
            // Without the opaque bit the small modifiers are zero.
            if (punchThrough && !opaque && (index & 1) == 0)
                modifier = 0;
            for (int ch = 0; ch < 3; ++ch)
                colors[3 * i + ch] = transparent ? 0 : Clamp255(base[sub][ch] + modifier);
            if (alphas != nullptr)
                alphas[i] = transparent ? 0 : 255;
        }
}
} // namespace

// The low word comes before the high one, although the high word is stored first in a block.
void DecodeETC2ColorBlock(uint32_t low, uint32_t high, uint8_t* colors, uint8_t* alphas, bool punchThrough)
{
    DecodeColorBlock(low, high, colors, alphas, punchThrough, false);
}

namespace
{
// Column-major colour and alpha texels to raster-order RGBA.
void StoreTexels(const uint8_t* colors, const uint8_t* alphas, uint8_t* texels)
{
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // Swaps rows and columns: texel 1 of the format (x = 0, y = 1) goes to byte 16, the
            // start of the second row.
            uint8_t* out = texels + 4 * (y * 4 + x);
            out[0] = colors[3 * i];
            out[1] = colors[3 * i + 1];
            out[2] = colors[3 * i + 2];
            out[3] = alphas != nullptr ? alphas[i] : 255;
        }
}

void DecodeColor(const uint8_t* block, uint8_t* texels, bool etc1, bool punchThrough)
{
    const uint32_t high = LoadBigEndian32(block), low = LoadBigEndian32(block + 4);
    uint8_t colors[48], alphas[16];
    // Without punch-through no alpha is decoded, and StoreTexels writes 255.
    DecodeColorBlock(low, high, colors, punchThrough ? alphas : nullptr, punchThrough, etc1);
    StoreTexels(colors, punchThrough ? alphas : nullptr, texels);
}
} // namespace

void DecodeETC1Block(const uint8_t* block, uint8_t* texels)
{
    DecodeColor(block, texels, true, false);
}

void DecodeETC2RGBBlock(const uint8_t* block, uint8_t* texels)
{
    DecodeColor(block, texels, false, false);
}

void DecodeETC2RGBA1Block(const uint8_t* block, uint8_t* texels)
{
    DecodeColor(block, texels, false, true);
}

void DecodeETC2RGBA8Block(const uint8_t* block, uint8_t* texels)
{
    // The colour half comes second in the block. It must be decoded first, because it sets each
    // alpha byte to 255.
    DecodeColor(block + 8, texels, false, false);
    const int base = block[0];
    // A multiplier of 0 gives every texel the base alpha.
    const int multiplier = block[1] >> 4;
    const int* modifiers = kAlphaModifiers[block[1] & 15];
    // Joins the last six bytes into 48 bits, most significant first.
    uint64_t indices = 0;
    for (int k = 2; k < 8; ++k)
        indices = (indices << 8) | block[k];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // The first texel has the topmost three bits (45-47), the last one bits 0-2.
            const int index = int((indices >> (45 - 3 * i)) & 7);
            // For example, base 100, multiplier 2 and modifier 14 give 128; sums outside 0-255 are
            // clamped.
            texels[4 * (y * 4 + x) + 3] = Clamp255(base + modifiers[index] * multiplier);
        }
}

bool DecompressETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height)
{
    // The 8 must match the bytes DecodeETC2RGBBlock reads from a block.
    return DecodeBlockImage(&DecodeETC2RGBBlock, 8, source, sourceSize, width, height, destination);
}

bool DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height)
{
    return DecodeBlockImage(&DecodeETC2RGBA1Block, 8, source, sourceSize, width, height, destination);
}

bool DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height)
{
    // 16 bytes per block: the alpha half followed by the colour half.
    return DecodeBlockImage(&DecodeETC2RGBA8Block, 16, source, sourceSize, width, height, destination);
}
