#pragma once

#include "Runtime/Core/LabeledString.h"

#include <cstdarg>
#include <cstddef>
#include <string>

// True when text begins with prefix (every text begins with the empty prefix).
bool StartsWithPrefix(const char* text, const char* prefix);
// Compares after mapping 'A'-'Z' to 'a'-'z' and nothing else (bytes above 127 compare as they
// are); the difference of the first differing mapped bytes, 0 when equal.
int CompareIgnoringAsciiCase(const char* a, const char* b);
// Plain byte comparison: the difference of the first differing bytes, 0 when equal.
int CompareCStrings(const char* a, const char* b);

long ParseDecimalInt(const char* text);
std::string FormatDecimalInt(int value);
// An optional sign, decimal digits, optionally '.' and more digits; no exponent. The number of
// characters used goes to consumed when given (0 when the text does not start with a number).
float ParseSimpleFloat(const char* text, int* consumed = nullptr);

// printf-style formatting into a new string; output past 10,239 characters is cut.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// The same, into temporary engine text (label TempAlloc).
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
TempString VFormatTempString(const char* format, va_list args)
    __attribute__((format(printf, 1, 0)));

std::string ConcatCStrings(const char* a, const char* b);

// 2 x count lowercase hexadecimal digits, high digit of each byte first.
std::string BytesToHexString(const void* bytes, size_t count);
// Reads count pairs of hexadecimal digits (either case) into count bytes. A text that is too
// short or holds anything else is refused (logged) and bytes is left untouched.
bool HexStringToBytes(const char* text, size_t count, void* bytes);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF (the rules the scripting runtime's conversion keeps).
bool IsValidUTF8(const char* bytes, size_t length);

// Platform text is UTF-8 already on this system; a null text gives an empty string.
std::string PlatformStringToUTF8(const char* platformString);
