#pragma once

#include <bit>
#include <cstdint>

// The xorshift-128 generator the detail layout draws from. Re-seeded for every detail sample, so
// a patch is laid out the same whatever order patches are built in.
class Xorshift128Random
{
public:
    Xorshift128Random() { SetSeed(0); }

    // x = seed; y, z and w each 1812433253 times the previous word plus 1 (modulo 2^32).
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }

    // One step; the result is the new w.
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits of one step times a scale just above 2^-23 (bits 0x34000001): 0 and 1 can
    // both come out.
    float GetFloat() { return static_cast<float>(Get() & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u); }

    uint32_t x, y, z, w;
};
