#pragma once

#include <cstddef>
#include <cstdint>

// The engine's one CRC-32: the standard form of zlib, PNG and IEEE 802.3 (polynomial 0x04C11DB7
// processed bit-reflected, register preset to all ones, final value complemented), driven by one
// table of 256 entries shared by every caller. Names inside the animator's records, the hashes of
// shader property names and the checks of downloaded streams all run through it.
//
// The register is carried between calls, so the hash of a concatenation continues over the second
// part before the final complement: CRC32End(CRC32Update(CRC32Update(CRC32Begin(), a), b)).

// Fills the shared table. The table holds its values from the start of the process, so calling
// this is never required for correct hashes; start-up calls it on the main thread, and a second
// call rewrites the same values.
void InitializeCRC32Table();

// The shared table: entry i is the remainder of the single byte i in the bit-reflected form.
const uint32_t* GetCRC32Table();

uint32_t CRC32Begin();
uint32_t CRC32Update(uint32_t crc, const uint8_t* bytes, size_t length);
uint32_t CRC32End(uint32_t crc);

// Continues a running register over text (its bytes as stored, no terminating zero).
uint32_t CRC32UpdateText(uint32_t crc, const char* text, size_t length);
// Up to the terminating zero; null is the empty text.
uint32_t CRC32UpdateText(uint32_t crc, const char* text);

// The finished CRC-32 of the bytes of a text: 0 for the empty text (and for null).
uint32_t ComputeCRC32(const char* text, size_t length);
uint32_t ComputeCRC32(const char* text);
