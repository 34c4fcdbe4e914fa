/*
 * Computes SHA-256 digests and keyed HMAC digests on top of them, and compares two digests.
 * Sha256() feeds whole 64-byte blocks to CompressBlock(), which folds each into eight running
 * words, then pads the rest and writes the words out as bytes. HmacSha256() runs it twice, the
 * second time over the first result. Nothing is kept between calls.
 */
#include "Platform/NetKit/NetKitHmac.h"

#include <cstring>
#include <vector>

namespace NetKit
{
namespace
{
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The count must be 1 to 31, as a shift by 32 is undefined; the callers here use 2 to 25.
uint32_t RotateRight(uint32_t value, int count)
{
    return (value >> count) | (value << (32 - count));
}

void CompressBlock(uint32_t state[8], const uint8_t block[64])
{
    uint32_t w[64];
    // Words are read high byte first whatever the machine's own order: 61 62 63 80 becomes
    // 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 | uint32_t(block[i * 4 + 2]) << 8 |
               uint32_t(block[i * 4 + 3]);
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + ((e & f) ^ (~e & g)) +
                            kRoundConstants[i] + w[i];
        const uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the state, not stored over it, which chains each block to
    // those before. Unsigned sums wrap at 32 bits, as the algorithm requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}
}

Digest256 Sha256(const uint8_t* data, size_t size)
{
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Rounds down to full blocks: 150 bytes give 128 here and leave 22 for the tail.
    size_t whole = size / 64 * 64;
    for (size_t offset = 0; offset < whole; offset += 64)
        CompressBlock(state, data + offset);
    // The tail, the 0x80 marker and the bit length fill one or two last blocks.
    uint8_t tail[128] = {};
    const size_t rest = size - whole;
    if (rest != 0)
        std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The marker takes one byte and the length eight, so up to 55 left-over bytes fit in one block
    // (55 + 1 + 8 = 64); 56 or more need a second.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    // The length goes last, high byte first: for 3 bytes of input the final byte is 24.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<uint8_t>(bits >> (i * 8));
    for (size_t offset = 0; offset < tailSize; offset += 64)
        CompressBlock(state, tail + offset);
    Digest256 digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<uint8_t>(state[i] >> (24 - j * 8));
    return digest;
}

Digest256 HmacSha256(const uint8_t* key, size_t keySize, const uint8_t* message, size_t messageSize)
{
    uint8_t block[64] = {};
    // A key longer than a block is replaced by its 32-byte digest; one of exactly 64 bytes is used
    // as it is. Shorter keys keep the zeros behind them.
    if (keySize > 64)
    {
        const Digest256 hashed = Sha256(key, keySize);
        std::memcpy(block, hashed.data(), hashed.size());
    }
    else if (keySize != 0)
        std::memcpy(block, key, keySize);
    std::vector<uint8_t> inner(64 + messageSize);
    for (int i = 0; i < 64; ++i)
        inner[i] = block[i] ^ 0x36;
    if (messageSize != 0)
        std::memcpy(inner.data() + 64, message, messageSize);
    const Digest256 innerDigest = Sha256(inner.data(), inner.size());
    uint8_t outer[64 + 32];
    for (int i = 0; i < 64; ++i)
        outer[i] = block[i] ^ 0x5c;
    std::memcpy(outer + 64, innerDigest.data(), innerDigest.size());
    return Sha256(outer, sizeof(outer));
}

bool DigestsEqual(const Digest256& a, const Digest256& b)
{
    uint8_t difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}
}
