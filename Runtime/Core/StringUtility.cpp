/*
 * Small text helpers that do not depend on the locale for case or number parsing, except where
 * they pass through to the C library. Formatting goes through a fixed stack buffer, and the
 * hexadecimal and UTF-8 routines check their input before accepting it.
 */
#include "Runtime/Core/StringUtility.h"

#include "Runtime/Core/LogAssert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t kFormatBufferSize = 10240;
constexpr char kHexDigits[] = "0123456789abcdef";

unsigned char ToLowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Returns -1 for anything that is not a digit, which HexStringToBytes uses as its test.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

bool StartsWithPrefix(const char* text, const char* prefix)
{
    // A text shorter than the prefix differs at its terminator, so the comparison does not read
    // past it.
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int CompareIgnoringAsciiCase(const char* a, const char* b)
{
    // Unsigned bytes make values above 127 sort after ASCII whether or not char is signed.
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    for (;; ++left, ++right)
    {
        const int l = ToLowerAscii(*left);
        const int r = ToLowerAscii(*right);
        if (l != r)
            return l - r;
        if (l == 0)
            return 0;
    }
}

int CompareCStrings(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    // Testing only the left terminator is enough: if the right text ends first, the bytes differ
    // and the loop stops.
    while (*left != 0 && *left == *right)
    {
        ++left;
        ++right;
    }
    return static_cast<int>(*left) - static_cast<int>(*right);
}

// Text without a leading number gives 0, so it can't be told apart from a real zero.
long ParseDecimalInt(const char* text) { return atol(text); }

std::string FormatDecimalInt(int value) { return FormatString("%i", value); }

// Collects all digits as one whole number and divides once at the end, rather than adding up
// inexact tenths. For "-12.5x" value is 125 and divisor 10, giving -12.5 with 5 characters
// consumed. Leading spaces are not skipped.
float ParseSimpleFloat(const char* text, int* consumed)
{
    const char* cursor = text;
    double sign = 1.0;
    if (*cursor == '+' || *cursor == '-')
    {
        sign = *cursor == '-' ? -1.0 : 1.0;
        ++cursor;
    }
    bool anyDigit = false;
    double value = 0.0;
    while (*cursor >= '0' && *cursor <= '9')
    {
        value = value * 10.0 + (*cursor - '0');
        anyDigit = true;
        ++cursor;
    }
    double divisor = 1.0;
    if (*cursor == '.')
    {
        ++cursor;
        while (*cursor >= '0' && *cursor <= '9')
        {
            value = value * 10.0 + (*cursor - '0');
            divisor *= 10.0;
            anyDigit = true;
            ++cursor;
        }
    }
    // A lone sign or point is not a number, so nothing counts as consumed even though the cursor
    // has moved. "5." and ".5" both pass.
    if (!anyDigit)
    {
        if (consumed != nullptr)
            *consumed = 0;
        return 0.0f;
    }
    if (consumed != nullptr)
        *consumed = static_cast<int>(cursor - text);
    return static_cast<float>(sign * value / divisor);
}

std::string VFormatString(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    // vsnprintf returns the length the full text would have had, which can exceed the buffer. A
    // result of 12000 is therefore clipped to the 10239 characters really written; a negative one
    // means a formatting error and gives empty text.
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length) < sizeof(buffer)
                                   ? static_cast<size_t>(length)
                                   : sizeof(buffer) - 1);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

TempString VFormatTempString(const char* format, va_list args)
{
    // The buffer takes 10 KB of stack on each call, which matters on threads with small stacks.
    char buffer[kFormatBufferSize];
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    if (length < 0)
        return TempString();
    return TempString(buffer, static_cast<size_t>(length) < sizeof(buffer)
                                  ? static_cast<size_t>(length)
                                  : sizeof(buffer) - 1);
}

TempString FormatTempString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TempString result = VFormatTempString(format, args);
    va_end(args);
    return result;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    // Neither argument may be null.
    std::string result(a);
    result += b;
    return result;
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    std::string text(count * 2, '\0');
    for (size_t i = 0; i < count; ++i)
    {
        text[2 * i] = kHexDigits[data[i] >> 4];
        text[2 * i + 1] = kHexDigits[data[i] & 15];
    }
    return text;
}

bool HexStringToBytes(const char* text, size_t count, void* bytes)
{
    // Checked in full first, so a bad text leaves the output as it was.
    for (size_t i = 0; i < count * 2; ++i)
    {
        // Stopping at the terminator keeps the loop from reading beyond a short text. Characters
        // after the expected digits are not looked at.
        VORTA_FAIL_COND_V(text[i] == '\0', false,
                          "hexadecimal text ends after %zu digits (%zu expected)", i, count * 2);
        VORTA_FAIL_COND_V(HexDigitValue(text[i]) < 0, false,
                          "'%c' at position %zu is not a hexadecimal digit", text[i], i);
    }
    unsigned char* out = static_cast<unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(HexDigitValue(text[2 * i]) << 4 |
                                            HexDigitValue(text[2 * i + 1]));
    return true;
}

bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        // The lead byte's high bits give the number of continuation bytes; 4 stands for an invalid
        // lead, such as a stray continuation byte.
        const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 4;
        // The last continuation byte is at i + extra and must lie inside the text, or the loop
        // below would read past its end.
        if (extra == 4 || (extra != 0 && i + extra >= length))
            return false;
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. E2 82 AC thus builds 0x2, 0x82 and then 0x20AC.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Comparing with the smallest code for each length catches overlong forms: C0 AF decodes
        // to 0x2F, below 0x80, and is refused.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string PlatformStringToUTF8(const char* platformString)
{
    return platformString != nullptr ? std::string(platformString) : std::string();
}
