#pragma once

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"

#include <cstdint>

// The particle modules' gradient record: the engine gradient under its own stored type name.
class GradientNEW : public Gradient
{
public:
    static const char* GetTypeString() { return "GradientNEW"; }
};

enum MinMaxGradientState : int16_t
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3,
};

// A colour of a particle module: a colour, a gradient, or a random blend between two colours or
// two gradients picked by a random byte.
struct MinMaxGradient
{
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMMGColor;

    // Channel-wise min + floor(r8 (max - min) / 256).
    static ColorRGBA32 Blend(const ColorRGBA32& min, const ColorRGBA32& max, uint8_t r8)
    {
        auto channel = [r8](int lo, int hi) { return static_cast<uint8_t>(lo + ((r8 * (hi - lo)) >> 8)); };
        return ColorRGBA32(channel(min.r, max.r), channel(min.g, max.g), channel(min.b, max.b), channel(min.a, max.a));
    }

    ColorRGBA32 Evaluate(float t, uint8_t r8) const
    {
        switch (minMaxState)
        {
        case kMMGGradient:
            return maxGradient.Evaluate(t);
        case kMMGRandomBetweenTwoColors:
            return Blend(minColor, maxColor, r8);
        case kMMGRandomBetweenTwoGradients:
            return Blend(minGradient.Evaluate(t), maxGradient.Evaluate(t), r8);
        default:
            return maxColor;
        }
    }

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};

// 8-bit modulation of a colour by another: ((g + 1) x p) >> 8 per channel.
inline ColorRGBA32 ModulateColor(const ColorRGBA32& g, const ColorRGBA32& p)
{
    auto channel = [](int a, int b) { return static_cast<uint8_t>(((a + 1) * b) >> 8); };
    return ColorRGBA32(channel(g.r, p.r), channel(g.g, p.g), channel(g.b, p.b), channel(g.a, p.a));
}
