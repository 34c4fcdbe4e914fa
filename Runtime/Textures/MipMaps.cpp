/*
 * Fills in the smaller mip levels of an image whose full-size level is already in place, each
 * level being made from the one before it. Flat images are scaled by a single blit per level;
 * volumes also average pairs of slices.
 */
#include "Runtime/Textures/Texture2D.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The channel masks of a format that packs several channels into one 16-bit pixel; none for
// the formats of whole-byte channels.
const uint16_t* PackedChannelMasks(int format)
{
    static const uint16_t kRGB565[] = {0xF800, 0x07E0, 0x001F, 0};
    static const uint16_t k4444[] = {0xF000, 0x0F00, 0x00F0, 0x000F, 0};
    if (format == kTexFormatRGB565)
        return kRGB565;
    if (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444)
        return k4444;
    return nullptr;
}

// into = the average of into and other, channel by channel (rounded down).
void AverageSlices(uint8_t* into, const uint8_t* other, size_t bytes, int format)
{
    // Fields narrower than a byte can't be averaged bytewise, since a carry or a dropped bit would
    // leak into the neighbouring channel.
    const uint16_t* masks = PackedChannelMasks(format);
    if (masks == nullptr)
    {
        for (size_t k = 0; k < bytes; ++k)
            into[k] = uint8_t((into[k] + other[k]) >> 1);
        return;
    }
    for (size_t k = 0; k + 1 < bytes; k += 2)
    {
        uint16_t a, b;
        std::memcpy(&a, into + k, 2);
        std::memcpy(&b, other + k, 2);
        uint16_t average = 0;
        for (const uint16_t* mask = masks; *mask != 0; ++mask)
            average = uint16_t(average | ((((a & *mask) + (b & *mask)) >> 1) & *mask));
        std::memcpy(into + k, &average, 2);
    }
}
} // namespace

// The buffer must have room for the whole chain, as the levels lie back to back without row
// padding. At 4 bytes per pixel an 8 x 4 image has level 1 at byte 128 and level 2 at byte 160.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    if (data == nullptr || !IsImageTextureFormat(format))
        return;
    const int bytes = GetBytesPerPixel(format);
    const int levels = CalculateMipMapCount(width, height, depth);
    int w = width, h = height, d = std::max(depth, 1);
    uint8_t* level = data;
    for (int i = 1; i < levels; ++i)
    {
        uint8_t* next = level + size_t(w) * h * d * bytes;
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        if (depth < 2)
        {
            PixelImage destination(nw, nh, nw * bytes, format, next);
            destination.BlitFrom(PixelImage(w, h, w * bytes, format, level), 2);
        }
        else
        {
            std::vector<uint8_t> scratch(size_t(nw) * nh * bytes);
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* slice = next + size_t(j) * nw * nh * bytes;
                // Slice j comes from slices 2j and 2j + 1 of the level above. Once the depth is
                // down to 1 both clamp to slice 0, and the average leaves it unchanged.
                const int first = std::min(2 * j, d - 1), second = std::min(2 * j + 1, d - 1);
                PixelImage(nw, nh, nw * bytes, format, slice)
                    .BlitFrom(PixelImage(w, h, w * bytes, format, level + size_t(first) * w * h * bytes), 2);
                PixelImage(nw, nh, nw * bytes, format, scratch.data())
                    .BlitFrom(PixelImage(w, h, w * bytes, format, level + size_t(second) * w * h * bytes), 2);
                AverageSlices(slice, scratch.data(), scratch.size(), format);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
}
