#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A volume's next level averages its slices in pairs channel by channel, also where a pixel
// packs several channels into 16 bits.
TEST(MipMapsTest, VolumeSlicesAverageChannelByChannel)
{
    struct Case
    {
        const char* what;
        int format;
        std::vector<uint8_t> first, second, averaged; // one pixel each, as stored
    };
    const auto u16 = [](uint16_t value) { return std::vector<uint8_t>{uint8_t(value), uint8_t(value >> 8)}; };
    const Case cases[] = {
        // r 31 g 63 b 31 with black: r 15, g 31, b 15.
        {"RGB565 white and black", kTexFormatRGB565, u16(0xFFFF), u16(0x0000), u16(0x7BEF)},
        // b 31 with g 63: b 15, g 31.
        {"RGB565 blue and green", kTexFormatRGB565, u16(0x001F), u16(0x07E0), u16(0x03EF)},
        {"ARGB4444 white and black", kTexFormatARGB4444, u16(0xFFFF), u16(0x0000), u16(0x7777)},
        {"RGBA4444 mixed", kTexFormatRGBA4444, u16(0xF0F0), u16(0x1F2F), u16(0x8787)},
        {"RGBA32", kTexFormatRGBA32, {255, 0, 100, 7}, {0, 255, 50, 9}, {127, 127, 75, 8}},
        {"Alpha8", kTexFormatAlpha8, {200}, {101}, {150}},
    };
    for (const Case& c : cases)
    {
        // 1 x 1 x 2 with its mip level, 1 x 1 x 1, after it.
        std::vector<uint8_t> volume = c.first;
        volume.insert(volume.end(), c.second.begin(), c.second.end());
        volume.resize(volume.size() + c.first.size(), 0xCD);
        CreateMipMap(volume.data(), 1, 1, 2, c.format);
        EXPECT_EQ(std::vector<uint8_t>(volume.end() - std::ptrdiff_t(c.first.size()), volume.end()), c.averaged) << c.what;
    }
}
