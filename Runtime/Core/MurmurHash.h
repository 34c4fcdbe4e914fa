#pragma once

#include <cstddef>
#include <cstdint>

// The published MurmurHash64A (64-bit result) and MurmurHash2A (32-bit, length mixed in last),
// bit for bit, over any byte alignment. Hash keys and render-state keys depend on these values.
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
