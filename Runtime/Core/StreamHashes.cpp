/*
 * Computes SHA-1 in one call over a complete buffer: full 64-byte blocks are hashed straight from
 * the input, then a padded copy of the remainder, and the five state words are printed as text.
 */
#include "Runtime/Core/StreamHashes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
uint32_t RotateLeft(uint32_t value, int bits)
{
    // The count must lie between 1 and 31, as a shift by 32 is undefined.
    return (value << bits) | (value >> (32 - bits));
}

void SHA1Block(uint32_t* state, const uint8_t* block)
{
    uint32_t w[80];
    // Words are assembled from bytes, high byte first, so the result depends on neither the
    // machine's byte order nor the input's alignment.
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t{block[i * 4]} << 24) | (uint32_t{block[i * 4 + 1]} << 16) | (uint32_t{block[i * 4 + 2]} << 8) |
               uint32_t{block[i * 4 + 3]};
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    // The block's result is added to the earlier state, which chains the blocks, so they must be
    // passed in order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}
} // namespace

std::string ComputeSHA1Hex(const uint8_t* bytes, size_t length)
{
    uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    size_t offset = 0;
    for (; offset + 64 <= length; offset += 64)
        SHA1Block(state, bytes + offset);
    // The rest, the 0x80 marker, zeros and the bit length in the last 8 bytes: one or two blocks.
    uint8_t tail[128] = {};
    const size_t rest = length - offset;
    // Skips the copy when nothing is left, as for empty input, where bytes may be null.
    if (rest > 0)
        memcpy(tail, bytes + offset, rest);
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes: a rest of 55 still fits one block, a rest of 56
    // needs two.
    const size_t blocks = rest + 1 + 8 <= 64 ? 1 : 2;
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (int i = 0; i < 8; ++i)
        tail[blocks * 64 - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t b = 0; b < blocks; ++b)
        SHA1Block(state, tail + b * 64);
    // Each snprintf also writes a terminator, which the next pair overwrites; the last one needs
    // the 41st character.
    char hex[41];
    for (int i = 0; i < 20; ++i)
        snprintf(hex + i * 2, 3, "%02x", static_cast<unsigned>((state[i / 4] >> (24 - 8 * (i % 4))) & 0xFF));
    return std::string(hex, 40);
}
