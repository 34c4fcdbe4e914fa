/*
 * Reads a version text from left to right with a single cursor and packs its numbers into decimal
 * digits of four bits each, so that plain integer comparison orders versions.
 */
#include "Runtime/Core/VersionString.h"

namespace
{
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters that are not digits count as 0, so a malformed text still packs within its fields.
uint32_t DigitValue(char c) { return IsDigit(c) ? static_cast<uint32_t>(c - '0') : 0; }

// The values fall from final to development, so 4.3.1b2 sorts below 4.3.1f1.
uint32_t ReleaseTypeBits(char letter)
{
    switch (letter)
    {
    case 'f': case 'F': case 'r': case 'R': return 0x8000;
    case 'b': case 'B': return 0x6000;
    case 'a': case 'A': return 0x4000;
    case 'd': case 'D': return 0x2000;
    default: return 0;
    }
}

uint32_t Pack(uint32_t major, uint32_t minor, uint32_t fix, uint32_t releaseBits, uint32_t build)
{
    // The remainder by 10 keeps each digit inside its four bits; build 12 becomes 0x012.
    return (major / 10 % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (fix % 10) << 16 |
           releaseBits | (build / 100 % 10) << 8 | (build / 10 % 10) << 4 | (build % 10);
}
}

uint32_t ParseVersionString(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;

    const char* cursor = text;
    uint32_t major = DigitValue(*cursor++);
    if (IsDigit(*cursor))
        major = major * 10 + DigitValue(*cursor++);

    uint32_t parts[2] = {0, 0}; // minor, fix
    for (uint32_t& part : parts)
    {
        if (*cursor != '.')
            break;
        ++cursor;
        // Stops at a trailing dot, since reading on would carry the cursor past the terminator.
        if (*cursor == '\0')
            break;
        part = DigitValue(*cursor++);
    }

    // Without a release letter the version counts as final with build 0: "4.3.1" gives 0x04318000.
    if (*cursor == '\0')
        return Pack(major, parts[0], parts[1], 0x8000, 0);

    const uint32_t releaseBits = ReleaseTypeBits(*cursor++);
    uint32_t build = 0;
    for (int i = 0; i < 3 && IsDigit(*cursor); ++i)
        build = build * 10 + DigitValue(*cursor++);
    return Pack(major, parts[0], parts[1], releaseBits, build);
}
