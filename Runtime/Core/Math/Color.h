#pragma once

#include <cstdint>

// A colour of four float channels, nominally 0 to 1.
struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBAf() = default;
    ColorRGBAf(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const ColorRGBAf&) const = default;
};

// A 32-bit colour: one byte per channel, in memory order r, g, b, a.
// A colour channel in 0..1 as a byte: clamped (not-a-number gives 0), times 255, plus 0.5,
// truncated.
inline uint8_t UnitFloatToByte(float value)
{
    if (!(value > 0.0F))
        return 0;
    if (value >= 1.0F)
        return 255;
    return static_cast<uint8_t>(value * 255.0F + 0.5F);
}

struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    ColorRGBA32() = default;
    ColorRGBA32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    bool operator==(const ColorRGBA32&) const = default;
};
static_assert(sizeof(ColorRGBA32) == 4);
