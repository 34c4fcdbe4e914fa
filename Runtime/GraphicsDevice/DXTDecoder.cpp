// VORTA_OWN_UNIT: its Load16() and Load64() are defined by another decoder too.
#include "Runtime/GraphicsDevice/DXTDecoder.h"

#include <cstring>

namespace
{
// Assembles little-endian values byte by byte, so neither the block's alignment nor the host's
// byte order matters.
inline uint32_t Load16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
inline uint32_t Load32(const uint8_t* p)
{
    return Load16(p) | (Load16(p + 2) << 16);
}
inline uint64_t Load64(const uint8_t* p)
{
    return uint64_t(Load32(p)) | (uint64_t(Load32(p + 4)) << 32);
}

// Palette entries between two endpoints with a weight in 256ths (k/n of the way as k x 255 / n),
// the arithmetic the GL driver samples with: exact thirds, sevenths and fifths differ from it by
// one in about a fifth of the entries.
inline uint8_t Interpolate(uint32_t a, uint32_t b, uint32_t weight)
{
    // The weights sum to 256, so equal endpoints come back unchanged. The shift truncates: from 0
    // to 255 with weight 85 gives 21675 >> 8 = 84, not 85.
    return uint8_t((a * (256 - weight) + b * weight) >> 8);
}

// Repeats the top bits in the low ones so that full scale stays full: 31 becomes 248 | 7 = 255.
void Expand565(uint32_t c, uint8_t* rgb)
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = uint8_t((r << 3) | (r >> 2));
    rgb[1] = uint8_t((g << 2) | (g >> 4));
    rgb[2] = uint8_t((b << 3) | (b >> 2));
}
} // namespace

// Writes all four bytes of each texel, alpha included, so DXT3 and DXT5 must store their own alpha
// afterwards.
void DecodeDXTColorHalf(const uint8_t* block, uint8_t* texels, bool alwaysFourColors, bool punchThroughAlpha)
{
    const uint32_t c0 = Load16(block), c1 = Load16(block + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    for (int k = 0; k < 4; ++k)
        palette[k][3] = 255;
    for (int ch = 0; ch < 3; ++ch)
    {
        const uint32_t a = palette[0][ch], b = palette[1][ch];
        // The order of the endpoints selects the mode; equal endpoints fall into the three-colour
        // one.
        if (alwaysFourColors || c0 > c1)
        {
            palette[2][ch] = Interpolate(a, b, 255 / 3);
            palette[3][ch] = Interpolate(a, b, 2 * 255 / 3);
        }
        else
        {
            palette[2][ch] = uint8_t((a + b + 1) / 2);
            palette[3][ch] = 0;
        }
    }
    if (!alwaysFourColors && c0 <= c1 && punchThroughAlpha)
        palette[3][3] = 0;
    const uint32_t indices = Load32(block + 4);
    // Two bits per texel, the first texel in the lowest bits.
    for (int i = 0; i < 16; ++i)
        std::memcpy(texels + 4 * i, palette[(indices >> (2 * i)) & 3], 4);
}

void DecodeDXT1Block(const uint8_t* block, uint8_t* texels)
{
    DecodeDXTColorHalf(block, texels, false, false);
}

void DecodeDXT1AlphaBlock(const uint8_t* block, uint8_t* texels)
{
    DecodeDXTColorHalf(block, texels, false, true);
}

void DecodeDXT3Block(const uint8_t* block, uint8_t* texels)
{
    DecodeDXTColorHalf(block + 8, texels, true, false);
    const uint64_t alpha = Load64(block);
    // Multiplying by 17 spreads 0-15 over 0-255: 8 becomes 136.
    for (int i = 0; i < 16; ++i)
        texels[4 * i + 3] = uint8_t(((alpha >> (4 * i)) & 15) * 17);
}

void DecodeDXT5Block(const uint8_t* block, uint8_t* texels)
{
    DecodeDXTColorHalf(block + 8, texels, true, false);
    const uint32_t a0 = block[0], a1 = block[1];
    // Codes 0 and 1 are the endpoints themselves. With a0 > a1 six more values lie between them;
    // otherwise four do, and codes 6 and 7 mean 0 and 255.
    uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
    for (uint32_t c = 2; c < 8; ++c)
    {
        if (a0 > a1)
            alphas[c] = Interpolate(a0, a1, (c - 1) * 255 / 7);
        else if (c < 6)
            alphas[c] = Interpolate(a0, a1, (c - 1) * 255 / 5);
        else
            alphas[c] = c == 6 ? 0 : 255;
    }
    // Drops the two endpoint bytes, leaving 48 bits, three per texel.
    const uint64_t codes = Load64(block) >> 16;
    for (int i = 0; i < 16; ++i)
        texels[4 * i + 3] = alphas[(codes >> (3 * i)) & 7];
}
