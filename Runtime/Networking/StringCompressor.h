#pragma once

#include "Runtime/Networking/NetBitStream.h"

#include <cstdint>
#include <string>

// The text encoding of network messages: a 16-bit character count, then each byte of the text as
// a 0 bit and its low 7 bits when it is below 0x80, else a 1 bit and all 8 bits, so plain ASCII
// costs 8 bits a character against 9 for the rest.
namespace StringCompressor
{
// The largest character count the encoding can carry.
constexpr uint32_t kLargestCharacterCount = 0xFFFF;

// Writes at most `maxCharacters` bytes of `text` (the rest is cut off, as a receiver holding the
// same limit would refuse it). Returns the number of bytes written.
uint32_t EncodeString(const std::string& text, uint32_t maxCharacters, NetBitStream& stream);

// Reads one encoded text. Fails, with the stream's cursor where it was and `text` untouched, when
// the count exceeds `maxCharacters` or the stream holds too few bits for the text.
bool DecodeString(std::string& text, uint32_t maxCharacters, NetBitStream& stream);
}
