#pragma once

#include <cstdint>
#include <string>

// Fills 16 bytes with a new random (version 4) UUID. False (logged) when the system has no
// randomness to give; the bytes are then left as they were.
bool GenerateGUID(unsigned char bytes[16]);

// 32 lowercase hexadecimal digits, 8 per word in word order; within a word the lowest nibble
// comes first.
std::string GUIDToString(const uint32_t words[4]);
