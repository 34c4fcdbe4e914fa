/*
 * Draws version 4 UUIDs from the kernel's random source and writes GUID words out as hexadecimal
 * text.
 */
#include "Runtime/Core/GUID.h"

#include "Runtime/Core/LogAssert.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

bool GenerateGUID(unsigned char bytes[16])
{
    unsigned char random[16];
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what has arrived.
    while (filled < sizeof(random))
    {
        const ssize_t got = getrandom(random + filled, sizeof(random) - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        VORTA_FAIL_COND_V(got < 0, false, "no random bytes for a GUID: %s", strerror(errno));
        filled += static_cast<size_t>(got);
    }
    // The UUID layout fixes these six bits: 0xff becomes 0x4f here and 0xbf on the next line.
    random[6] = static_cast<unsigned char>((random[6] & 0x0f) | 0x40);
    random[8] = static_cast<unsigned char>((random[8] & 0x3f) | 0x80);
    memcpy(bytes, random, sizeof(random));
    return true;
}

std::string GUIDToString(const uint32_t words[4])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = words[word];
        for (int nibble = 0; nibble < 8; ++nibble)
        {
            // The word 0x12345678 comes out as "87654321".
            text[word * 8 + nibble] = kDigits[value & 15];
            value >>= 4;
        }
    }
    return text;
}
