#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The hashes that guard and name downloaded streams. CRC-32 is the standard one of zlib and PNG
// (polynomial 0x04C11DB7 processed bit-reflected, start 0xFFFFFFFF, final complement), its table
// built on first use and kept for the life of the process.
uint32_t CRC32Begin();
uint32_t CRC32Update(uint32_t crc, const uint8_t* bytes, size_t length);
uint32_t CRC32End(uint32_t crc);

// The SHA-1 digest of the bytes as 40 lowercase hexadecimal digits.
std::string ComputeSHA1Hex(const uint8_t* bytes, size_t length);
