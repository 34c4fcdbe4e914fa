/*
 * Holds two hash functions to their published verification values and checks that the results do
 * not depend on where the data lies in memory. Lambdas give both functions one signature that
 * writes the hash out as bytes, so a single routine can verify hashes of different widths.
 */
#include "Runtime/Core/MurmurHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The published verification: hash the keys {}, {0}, {0,1}, ... {0..254} with seed 256 - length,
// store the results little-endian one after another, hash that with seed 0, and read the first
// four bytes of the result as a little-endian integer.
template <typename HashFunction>
uint32_t VerificationValue(HashFunction hash, size_t hashBytes)
{
    uint8_t key[256] = {};
    std::vector<uint8_t> hashes(hashBytes * 256);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<uint8_t>(i);
        // Byte i is already written but not yet hashed: round 2 hashes {0, 1} with seed 254, and
        // round 0 hashes nothing with seed 256.
        hash(key, i, static_cast<uint32_t>(256 - i), &hashes[i * hashBytes]);
    }
    std::vector<uint8_t> final(hashBytes);
    hash(hashes.data(), hashes.size(), 0, final.data());
    return static_cast<uint32_t>(final[0]) | static_cast<uint32_t>(final[1]) << 8 |
           static_cast<uint32_t>(final[2]) << 16 | static_cast<uint32_t>(final[3]) << 24;
}

// Shifts instead of copying memory, so the bytes are the same on any host: 0x1234 in 4 bytes gives
// 34 12 00 00.
void StoreLittleEndian(uint64_t value, size_t bytes, uint8_t* out)
{
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}
}

TEST(MurmurHashTest, MurmurHash64AGivesThePublishedVerificationValue)
{
    auto hash = [](const void* data, size_t length, uint32_t seed, uint8_t* out) {
        StoreLittleEndian(MurmurHash64A(data, length, seed), 8, out);
    };
    EXPECT_EQ(VerificationValue(hash, 8), 0x1F0D3804u);
}

TEST(MurmurHashTest, MurmurHash2AGivesThePublishedVerificationValue)
{
    auto hash = [](const void* data, size_t length, uint32_t seed, uint8_t* out) {
        StoreLittleEndian(MurmurHash2A(data, length, seed), 4, out);
    };
    EXPECT_EQ(VerificationValue(hash, 4), 0x7FBD4396u);
}

TEST(MurmurHashTest, ResultDoesNotDependOnTheAlignmentOfTheData)
{
    uint8_t aligned[64];
    for (size_t i = 0; i < sizeof(aligned); ++i)
        aligned[i] = static_cast<uint8_t>(i * 37 + 11);
    alignas(16) uint8_t buffer[80];
    // Offsets 1 to 7 cover each misalignment against 8 bytes. The last copy ends at 7 + 64 = 71,
    // within the 80 bytes.
    for (size_t offset = 1; offset < 8; ++offset)
    {
        memcpy(buffer + offset, aligned, sizeof(aligned));
        // Empty, shorter than a block, one 8-byte block, blocks with a tail, and many whole
        // blocks.
        for (size_t length : {0u, 3u, 8u, 13u, 64u})
        {
            EXPECT_EQ(MurmurHash64A(buffer + offset, length, 0xdeadbeef186726FEULL),
                      MurmurHash64A(aligned, length, 0xdeadbeef186726FEULL));
            EXPECT_EQ(MurmurHash2A(buffer + offset, length, 0x9747b28c),
                      MurmurHash2A(aligned, length, 0x9747b28c));
        }
    }
}
