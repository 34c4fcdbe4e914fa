/*
 * Converts between 32-bit and 16-bit floats by moving sign, exponent and mantissa bits directly,
 * with separate paths for special values, subnormals and normal numbers.
 */
#include "Runtime/GraphicsDevice/HalfFloat.h"

#include <bit>

uint16_t FloatToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // Setting bit 0x200 keeps a NaN a NaN even when its payload sits wholly in the 13 dropped
    // bits; without it the result would be infinity.
    if (exponent == 0xFF)
        return static_cast<uint16_t>(sign | 0x7C00u | (mantissa != 0 ? 0x200u | (mantissa >> 13) : 0u));
    // Moves the exponent from bias 127 to bias 15: 1.0 goes from 127 to 15, while 65536 goes from
    // 143 to 31 and becomes infinity.
    const int halfExponent = static_cast<int>(exponent) - 127 + 15;
    if (halfExponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00u);
    if (halfExponent <= 0)
    {
        // Subnormal half (or zero): shift the full significand into place, rounding to even.
        if (halfExponent < -10)
            return static_cast<uint16_t>(sign);
        mantissa |= 0x800000u;
        // Subnormals have no implicit leading bit, so it is made explicit above and shifted down
        // with the rest. For 2^-24 the half exponent is -9, the shift 23 and the result 1, the
        // smallest subnormal.
        const int shift = 14 - halfExponent;
        const uint32_t half = mantissa >> shift;
        const uint32_t remainder = mantissa & ((1u << shift) - 1);
        const uint32_t halfway = 1u << (shift - 1);
        const uint32_t rounded = half + ((remainder > halfway || (remainder == halfway && (half & 1))) ? 1 : 0);
        return static_cast<uint16_t>(sign | rounded);
    }
    uint32_t half = (static_cast<uint32_t>(halfExponent) << 10) | (mantissa >> 13);
    // The 13 dropped bits decide the rounding, 0x1000 being exactly half. 1 + 2^-11 is such a tie
    // and stays at the even 0x3C00.
    const uint32_t remainder = mantissa & 0x1FFFu;
    // A carry out of the mantissa correctly steps the exponent, up to infinity.
    if (remainder > 0x1000u || (remainder == 0x1000u && (half & 1)))
        ++half;
    return static_cast<uint16_t>(sign | half);
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1F)
        return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
    if (exponent == 0)
    {
        if (mantissa == 0)
            return std::bit_cast<float>(sign);
        // Shifts until the leading bit reaches the implicit position, counting the steps. Mantissa
        // 1 takes ten shifts, leaving e at 9 and an exponent field of 103, which is 2^-24.
        int e = -1;
        do
        {
            ++e;
            mantissa <<= 1;
        } while ((mantissa & 0x400u) == 0);
        return std::bit_cast<float>(sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13));
    }
    return std::bit_cast<float>(sign | ((exponent + 127 - 15) << 23) | (mantissa << 13));
}

void ConvertFloatsToHalves(const float* source, uint16_t* destination, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = FloatToHalf(source[i]);
}
