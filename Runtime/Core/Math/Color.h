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
