#include "Runtime/Core/CRC32.h"

#include <array>
#include <cstring>

namespace
{
constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> MakeReflectedTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t remainder = i;
        for (int bit = 0; bit < 8; ++bit)
            remainder = (remainder & 1u) != 0 ? (remainder >> 1) ^ kReflectedPolynomial : remainder >> 1;
        table[i] = remainder;
    }
    return table;
}

// Constant-initialised, so a hash taken before start-up (a test, a tool) already reads the
// finished table; InitializeCRC32Table writes the same values again.
std::array<uint32_t, 256> s_CRC32Table = MakeReflectedTable();

uint32_t ReflectBits(uint32_t value, int width)
{
    uint32_t result = 0;
    for (int bit = 0; bit < width; ++bit)
        if ((value & (1u << bit)) != 0)
            result |= 1u << (width - 1 - bit);
    return result;
}
} // namespace

void InitializeCRC32Table()
{
    // Each remainder is found in the polynomial's most-significant-bit-first form and stored,
    // reflected, at the reflected index: the table of the reflected polynomial.
    constexpr uint32_t kPolynomial = 0x04C11DB7u;
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t remainder = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            remainder = (remainder & 0x80000000u) != 0 ? (remainder << 1) ^ kPolynomial : remainder << 1;
        s_CRC32Table[ReflectBits(i, 8)] = ReflectBits(remainder, 32);
    }
}

const uint32_t* GetCRC32Table()
{
    return s_CRC32Table.data();
}

uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}

uint32_t CRC32Update(uint32_t crc, const uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        crc = s_CRC32Table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

uint32_t CRC32End(uint32_t crc)
{
    return ~crc;
}

uint32_t CRC32UpdateText(uint32_t crc, const char* text, size_t length)
{
    return CRC32Update(crc, reinterpret_cast<const uint8_t*>(text), length);
}

uint32_t CRC32UpdateText(uint32_t crc, const char* text)
{
    return text == nullptr ? crc : CRC32UpdateText(crc, text, strlen(text));
}

uint32_t ComputeCRC32(const char* text, size_t length)
{
    return CRC32End(CRC32UpdateText(CRC32Begin(), text, length));
}

uint32_t ComputeCRC32(const char* text)
{
    return CRC32End(CRC32UpdateText(CRC32Begin(), text));
}
