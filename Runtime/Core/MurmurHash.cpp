#include "Runtime/Core/MurmurHash.h"

#include <cstring>

namespace
{
// Little-endian reads at any alignment, as the published hashes read words on x86.
uint64_t Load64(const unsigned char* p)
{
    uint64_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t Load32(const unsigned char* p)
{
    uint32_t value;
    memcpy(&value, p, sizeof(value));
    return value;
}

constexpr uint32_t kMultiplier32 = 0x5bd1e995;
constexpr int kShift32 = 24;

void Mix32(uint32_t& h, uint32_t k)
{
    k *= kMultiplier32;
    k ^= k >> kShift32;
    k *= kMultiplier32;
    h *= kMultiplier32;
    h ^= k;
}
}

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    constexpr uint64_t m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;

    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * m);

    const unsigned char* end = bytes + (length / 8) * 8;
    for (; bytes != end; bytes += 8)
    {
        uint64_t k = Load64(bytes);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    const size_t tail = length & 7;
    if (tail != 0)
    {
        for (size_t i = tail; i-- > 0;)
            h ^= static_cast<uint64_t>(bytes[i]) << (8 * i);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The published function takes a 32-bit length and mixes that in.
    const uint32_t mixedLength = static_cast<uint32_t>(length);
    uint32_t h = seed;

    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, bytes += 4)
        Mix32(h, Load32(bytes));

    uint32_t t = 0;
    switch (remaining)
    {
    case 3: t ^= static_cast<uint32_t>(bytes[2]) << 16; [[fallthrough]];
    case 2: t ^= static_cast<uint32_t>(bytes[1]) << 8; [[fallthrough]];
    case 1: t ^= bytes[0];
    }
    Mix32(h, t);
    Mix32(h, mixedLength);

    h ^= h >> 13;
    h *= kMultiplier32;
    h ^= h >> 15;
    return h;
}
