#pragma once

#include "Runtime/Core/CRC32.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The hashes that guard and name downloaded streams: the engine's CRC-32 (CRC32.h) and SHA-1.

// The SHA-1 digest of the bytes as 40 lowercase hexadecimal digits.
std::string ComputeSHA1Hex(const uint8_t* bytes, size_t length);
