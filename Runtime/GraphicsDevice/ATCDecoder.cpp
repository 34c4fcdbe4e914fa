/*
 * Expands 16-texel blocks to RGBA8 by building a small palette per block and looking up one packed
 * code per texel. The two alpha decoders first run the colour decoder on bytes 8 to 15, which
 * writes alpha 255, and then overwrite each texel's fourth byte, so that order must hold. Each
 * decoder writes 64 bytes.
 */
#include "Runtime/GraphicsDevice/ATCDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
inline uint32_t Load16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
inline uint8_t Widen5(uint32_t v)
{
    // Repeats the top bits below so that 31 reaches 255 and 0 stays 0; 16 gives 128 | 4 = 132.
    return uint8_t((v << 3) | (v >> 2));
}
inline uint8_t Widen6(uint32_t v)
{
    return uint8_t((v << 2) | (v >> 4));
}
} // namespace

void DecodeATCRGBBlock(const uint8_t* block, uint8_t* texels)
{
    const uint32_t c0 = Load16(block), c1 = Load16(block + 2);
    // c0 is RGB555 with the mode in bit 15; c1 is RGB565.
    const int low[3] = {Widen5((c0 >> 10) & 31), Widen5((c0 >> 5) & 31), Widen5(c0 & 31)};
    const int high[3] = {Widen5((c1 >> 11) & 31), Widen6((c1 >> 5) & 63), Widen5(c1 & 31)};
    uint8_t palette[4][4];
    for (int ch = 0; ch < 3; ++ch)
    {
        const int l = low[ch], h = high[ch];
        if ((c0 & 0x8000) == 0)
        {
            palette[0][ch] = uint8_t(l);
            palette[1][ch] = uint8_t((5 * l + 3 * h) >> 3);
            palette[2][ch] = uint8_t((3 * l + 5 * h) >> 3);
            palette[3][ch] = uint8_t(h);
        }
        else
        {
            palette[0][ch] = 0;
            // l = 10 and h = 200 give 10 - 50, which without the clamp would wrap to 216 in a
            // byte.
            palette[1][ch] = uint8_t(std::max(l - (h >> 2), 0));
            palette[2][ch] = uint8_t(l);
            palette[3][ch] = uint8_t(h);
        }
    }
    for (int k = 0; k < 4; ++k)
        palette[k][3] = 255;
    const uint32_t indices = Load16(block + 4) | (Load16(block + 6) << 16);
    for (int i = 0; i < 16; ++i)
        std::memcpy(texels + 4 * i, palette[(indices >> (2 * i)) & 3], 4);
}

void DecodeATCExplicitAlphaBlock(const uint8_t* block, uint8_t* texels)
{
    DecodeATCRGBBlock(block + 8, texels);
    const uint64_t alpha = Load64(block);
    for (int i = 0; i < 16; ++i)
        texels[4 * i + 3] = uint8_t(((alpha >> (4 * i)) & 15) * 17);
}

void DecodeATCInterpolatedAlphaBlock(const uint8_t* block, uint8_t* texels)
{
    DecodeATCRGBBlock(block + 8, texels);
    const uint32_t a0 = block[0], a1 = block[1];
    uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
    for (uint32_t c = 2; c < 8; ++c)
    {
        // With a0 = 255 and a1 = 0, code 2 gives (6 x 255 + 3) / 7 = 219. Otherwise codes 6 and 7
        // are fixed at 0 and 255.
        if (a0 > a1)
            alphas[c] = uint8_t(((8 - c) * a0 + (c - 1) * a1 + 3) / 7);
        else if (c < 6)
            alphas[c] = uint8_t(((6 - c) * a0 + (c - 1) * a1 + 2) / 5);
        else
            alphas[c] = c == 6 ? 0 : 255;
    }
    // Dropping the two endpoint bytes leaves 48 bits, 3 per texel.
    const uint64_t codes = Load64(block) >> 16;
    for (int i = 0; i < 16; ++i)
        texels[4 * i + 3] = alphas[(codes >> (3 * i)) & 7];
}
