#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 digest (RFC 1321) of the bytes: 16 bytes into digest. Answers true.
bool ComputeMD5(const void* data, size_t length, uint8_t digest[16]);
// The digest written as 32 lower-case hexadecimal digits.
std::string MD5Hex(const void* data, size_t length);
