#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The kit's pixel work, all in integers so that its documented model reproduces every byte.
namespace SubstancePixels
{
struct Image
{
    int width = 0;
    int height = 0;
    // RGBA, 4 bytes a pixel, rows top first.
    std::vector<uint8_t> pixels;

    void Resize(int w, int h)
    {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h) * 4, 0);
    }
    uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* At(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

// floor(clamp(v, 0, 1) x 255 + 0.5); NaN gives 0.
uint8_t FloatToByte(float value);
// A colour parameter from an input's first `components` values: one value is a grey, two or
// three leave the rest 0 and alpha 1.
void ColourFromValues(const float* values, int components, uint8_t colour[4]);

void Fill(const uint8_t colour[4], Image& image);
void Checker(const uint8_t a[4], const uint8_t b[4], int32_t tiles, Image& image);
void Noise(uint32_t seed, Image& image);
void Gradient(const uint8_t a[4], const uint8_t b[4], Image& image);
// Nearest sampling of an RGBA source of any size onto the image.
void Sample(const Image& source, Image& image);

// A channel value v through levels (l0, l1): l0 + (l1 - l0) v, in 16.16 fixed point.
uint8_t ApplyLevels(uint8_t value, float level0, float level1);

// Levels of the mip chain of a width x height image: 0 asks for the full chain.
int CountMipLevels(int width, int height, int asked);
// The next smaller level: 2 x 2 box averages (2 x 1 or 1 x 2 at a side of 1), rounded.
Image Downsample(const Image& image);

// Bytes of a PVRTC 4 bpp level: a grid of at least 2 x 2 blocks of 8 bytes.
size_t GetPVRTC4LevelSize(int width, int height);
// Appends one level's PVRTC 4 bpp blocks in twiddled order.
void EncodePVRTC4(const Image& image, std::vector<uint8_t>& out);
// The twiddled index of block (x, y) of a blocksX x blocksY grid.
uint32_t TwiddledBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);
} // namespace SubstancePixels
