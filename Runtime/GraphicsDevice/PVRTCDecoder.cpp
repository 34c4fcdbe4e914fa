/*
 * Turns PVRTC blocks into RGBA8 pixels in two passes. The first reads the blocks in twiddled
 * order, widens their two colours to one scale and stores them row by row; the second interpolates
 * both colours from the four nearest blocks for each pixel and mixes them by the pixel's
 * modulation weight. The whole grid has to be unpacked before the second pass, because pixels read
 * neighbouring blocks, wrapping at the edges. Weights are in eighths: 0 gives colour A, 8 colour
 * B.
 */
#include "Runtime/GraphicsDevice/PVRTCDecoder.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace
{
struct Block
{
    uint32_t modulation;
    bool punchThrough; // the colour word's mode bit
    int a[4];          // colour A: red, green, blue as 5 bits, alpha as 4 bits
    int b[4];          // colour B, the same
};

inline uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Opaque halves are RGB 5:5:5 (colour A 5:5:4), translucent ones ARGB 3:4:4:4 (A: 3:4:4:3),
// widened to 5 bits by repeating their top bits; alpha is 4 bits.
void UnpackColorA(uint32_t word, int* c)
{
    if ((word & 0x8000u) != 0)
    {
        // Blue has one bit less here than in colour B because bit 0 of the word is the mode flag;
        // 9 (binary 1001) widens to 18 | 1 = 19.
        const int b4 = int((word >> 1) & 15);
        c[0] = int((word >> 10) & 31);
        c[1] = int((word >> 5) & 31);
        c[2] = (b4 << 1) | (b4 >> 3);
        c[3] = 15;
    }
    else
    {
        const int r4 = int((word >> 8) & 15), g4 = int((word >> 4) & 15), b3 = int((word >> 1) & 7);
        c[0] = (r4 << 1) | (r4 >> 3);
        c[1] = (g4 << 1) | (g4 >> 3);
        c[2] = (b3 << 2) | (b3 >> 1);
        // Three alpha bits doubled reach 14 at most, so a translucent block's strongest alpha
        // comes out as 238, not 255.
        c[3] = int((word >> 12) & 7) << 1;
    }
}

void UnpackColorB(uint32_t word, int* c)
{
    const uint32_t half = word >> 16;
    if ((half & 0x8000u) != 0)
    {
        c[0] = int((half >> 10) & 31);
        c[1] = int((half >> 5) & 31);
        c[2] = int(half & 31);
        c[3] = 15;
    }
    else
    {
        const int r4 = int((half >> 8) & 15), g4 = int((half >> 4) & 15), b4 = int(half & 15);
        c[0] = (r4 << 1) | (r4 >> 3);
        c[1] = (g4 << 1) | (g4 >> 3);
        c[2] = (b4 << 1) | (b4 >> 3);
        c[3] = int((half >> 12) & 7) << 1;
    }
}

const int kModulation[4] = {0, 3, 5, 8};

int FloorDiv(int a, int b)
{
    // Rounds towards negative infinity for positive b, where plain division rounds towards zero:
    // FloorDiv(-2, 4) = -(5 / 4) = -1. Pixels in the first half block need this to reach the block
    // before.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

class Grid
{
public:
    Grid(const std::vector<Block>& blocks, int blocksX, int blocksY, bool twoBit)
        : m_Blocks(blocks), m_BlocksX(blocksX), m_BlocksY(blocksY), m_BlockWidth(twoBit ? 8 : 4)
    {
    }
    const Block& At(int bx, int by) const
    {
        // % keeps the sign of its left operand, so the size is added before a second %: -1 in a
        // grid 4 wide gives 3.
        bx = ((bx % m_BlocksX) + m_BlocksX) % m_BlocksX;
        by = ((by % m_BlocksY) + m_BlocksY) % m_BlocksY;
        return m_Blocks[size_t(by) * m_BlocksX + bx];
    }
    // The modulation weight stored for a texel of the 2 bpp format (a texel of the direct mode,
    // or one of the stored texels of the interpolated mode).
    int StoredWeight2(int x, int y) const
    {
        const int width = m_BlocksX * 8, height = m_BlocksY * 4;
        x = ((x % width) + width) % width;
        y = ((y % height) + height) % height;
        const Block& block = At(x / 8, y / 4);
        const int lx = x % 8, ly = y % 4;
        if (!block.punchThrough)
            return ((block.modulation >> (ly * 8 + lx)) & 1) != 0 ? 8 : 0;
        // Only texels with lx + ly even are stored in this mode, two bits each: (5, 1) gives j =
        // 6, bits 12 and 13. Bit 0 and, when it is set, bit 20 are mode flags, so entries 0 and 10
        // then keep just their upper bit, giving weight 0 or 8.
        const int j = ly * 4 + lx / 2;
        if (j == 0)
            return (block.modulation & 2) != 0 ? 8 : 0;
        if (j == 10 && (block.modulation & 1) != 0)
            return (block.modulation & (1u << 21)) != 0 ? 8 : 0;
        return kModulation[(block.modulation >> (2 * j)) & 3];
    }
    int Weight2(int x, int y) const
    {
        const Block& block = At(x / 8, y / 4);
        const int lx = x % 8, ly = y % 4;
        if (!block.punchThrough || ((lx + ly) & 1) == 0)
            return StoredWeight2(x, y);
        // Bit 0 clear averages the four neighbours, rounded to nearest: 8, 8, 3 and 0 give (19 +
        // 2) / 4 = 5. Otherwise bit 20 picks left and right when clear, above and below when set.
        if ((block.modulation & 1) == 0)
            return (StoredWeight2(x, y - 1) + StoredWeight2(x, y + 1) + StoredWeight2(x - 1, y) +
                    StoredWeight2(x + 1, y) + 2) / 4;
        if ((block.modulation & (1u << 20)) == 0)
            return (StoredWeight2(x - 1, y) + StoredWeight2(x + 1, y) + 1) / 2;
        return (StoredWeight2(x, y - 1) + StoredWeight2(x, y + 1) + 1) / 2;
    }
    int BlockWidth() const { return m_BlockWidth; }

private:
    // Held by reference, so the vector must outlive the grid.
    const std::vector<Block>& m_Blocks;
    int m_BlocksX;
    int m_BlocksY;
    int m_BlockWidth;
};
} // namespace

uint32_t PVRTCTwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t smaller = std::max(1u, std::min(blocksX, blocksY));
    const int k = 31 - std::countl_zero(smaller);
    uint32_t index = 0;
    // Interleaves the low k bits, y in the even places and x in the odd ones; the longer side's
    // remaining bits go on top. Block (5, 2) of an 8 x 4 grid has k = 2, interleaves to 6 and adds
    // 1 << 4, giving 22.
    for (int i = 0; i < k; ++i)
        index |= (((y >> i) & 1u) << (2 * i)) | (((x >> i) & 1u) << (2 * i + 1));
    const uint32_t rest = blocksX > blocksY ? x >> k : y >> k;
    return index | (rest << (2 * k));
}

bool DecodePVRTC(bool twoBit, const uint8_t* source, size_t sourceSize, int width, int height, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || source == nullptr)
        return false;
    const int blockWidth = twoBit ? 8 : 4;
    // Small textures still occupy 2 x 2 blocks, so even a 1 x 1 image needs 32 bytes.
    const int paddedWidth = std::max(width, twoBit ? 16 : 8);
    const int paddedHeight = std::max(height, 8);
    const int blocksX = (paddedWidth + blockWidth - 1) / blockWidth;
    const int blocksY = (paddedHeight + 3) / 4;
    const size_t blockCount = size_t(blocksX) * size_t(blocksY);
    if (sourceSize / 8 < blockCount)
        return false;

    std::vector<Block> blocks(blockCount);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const size_t index = PVRTCTwiddledBlockIndex(uint32_t(bx), uint32_t(by), uint32_t(blocksX), uint32_t(blocksY));
            // Grids whose sides are not powers of two twiddle past the data; those blocks read
            // as zero.
            const uint32_t modulation = index < blockCount ? Load32(source + 8 * index) : 0;
            const uint32_t color = index < blockCount ? Load32(source + 8 * index + 4) : 0;
            Block& block = blocks[size_t(by) * blocksX + bx];
            block.modulation = modulation;
            block.punchThrough = (color & 1) != 0;
            UnpackColorA(color, block.a);
            UnpackColorB(color, block.b);
        }

    const Grid grid(blocks, blocksX, blocksY, twoBit);
    const int halfBlock = blockWidth / 2;
    for (int y = 0; y < height; ++y)
    {
        // Block colours sit at block centres, so coordinates shift by half a block: row 0 gives cy
        // = -2, by0 = -1 and fy = 2, halfway between the wrapped last block row and the first.
        const int cy = y - 2;
        const int by0 = FloorDiv(cy, 4);
        const int fy = cy - by0 * 4;
        for (int x = 0; x < width; ++x)
        {
            const int cx = x - halfBlock;
            const int bx0 = FloorDiv(cx, blockWidth);
            const int fx = cx - bx0 * blockWidth;
            const Block& p = grid.At(bx0, by0);
            const Block& q = grid.At(bx0 + 1, by0);
            const Block& r = grid.At(bx0, by0 + 1);
            const Block& s = grid.At(bx0 + 1, by0 + 1);
            // The four weights sum to 16 at 4 bpp and 32 at 2 bpp; the shifts below remove that
            // scale while widening to 8 bits. A red of 31 at 4 bpp sums to 496, then 7 + 248 =
            // 255.
            const int wp = (blockWidth - fx) * (4 - fy), wq = fx * (4 - fy), wr = (blockWidth - fx) * fy, ws = fx * fy;
            int a8[4], b8[4];
            for (int ch = 0; ch < 4; ++ch)
            {
                const int sa = p.a[ch] * wp + q.a[ch] * wq + r.a[ch] * wr + s.a[ch] * ws;
                const int sb = p.b[ch] * wp + q.b[ch] * wq + r.b[ch] * wr + s.b[ch] * ws;
                if (ch < 3)
                {
                    a8[ch] = twoBit ? (sa >> 7) + (sa >> 2) : (sa >> 6) + (sa >> 1);
                    b8[ch] = twoBit ? (sb >> 7) + (sb >> 2) : (sb >> 6) + (sb >> 1);
                }
                else
                {
                    a8[ch] = twoBit ? (sa >> 5) + (sa >> 1) : (sa >> 4) + sa;
                    b8[ch] = twoBit ? (sb >> 5) + (sb >> 1) : (sb >> 4) + sb;
                }
            }
            int weight;
            bool transparent = false;
            if (twoBit)
                weight = grid.Weight2(x, y);
            else
            {
                const Block& own = grid.At(x / 4, y / 4);
                const int code = int((own.modulation >> (2 * ((y % 4) * 4 + (x % 4)))) & 3);
                if (own.punchThrough)
                {
                    static const int kPunchThrough[4] = {0, 4, 4, 8};
                    weight = kPunchThrough[code];
                    transparent = code == 2;
                }
                else
                    weight = kModulation[code];
            }
            uint8_t* out = destination + (size_t(y) * width + x) * 4;
            for (int ch = 0; ch < 4; ++ch)
                out[ch] = uint8_t((a8[ch] * (8 - weight) + b8[ch] * weight) / 8);
            if (transparent)
                out[3] = 0;
        }
    }
    return true;
}
