/*
 * Converts UTF-8 to UTF-16 code units and manages the storage behind a string that either owns its
 * units or borrows them. Both the converting constructor and CopyFrom allocate through Allocate
 * and set the ownership flag, and Release reads that flag to decide whether to free. Copies
 * therefore own their units, even when the source is only a view.
 */
#include "Runtime/Rendering/UTF16String.h"

#include "Runtime/Core/MemoryManager.h"

#include <cstring>

namespace
{
// Two bytes are requested beyond the units. The memory is not cleared, and the label must match
// the one Release frees with.
uint16_t* Allocate(size_t count)
{
    return static_cast<uint16_t*>(MallocWithLabel(count * sizeof(uint16_t) + 2, kMemUTF16String, 16, __FILE__, __LINE__));
}

// Decodes UTF-8 into `out` (room for as many units as bytes); false on an ill-formed sequence.
bool DecodeUTF8(const unsigned char* in, size_t bytes, uint16_t* out, int& length)
{
    length = 0;
    size_t i = 0;
    while (i < bytes)
    {
        const unsigned char lead = in[i];
        uint32_t code;
        size_t extra;
        if (lead < 0x80)
        {
            code = lead;
            extra = 0;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            // Leads 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the
            // failure branch.
            code = lead & 0x1F;
            extra = 1;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            code = lead & 0x0F;
            extra = 2;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            code = lead & 0x07;
            extra = 3;
        }
        else
        {
            return false;
        }
        if (i + extra >= bytes)
        {
            // Cut off at the end of the input: dropped if what is there is well-formed so far.
            for (size_t k = i + 1; k < bytes; ++k)
                if ((in[k] & 0xC0) != 0x80)
                    return false;
            return true;
        }
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = in[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are ill-formed.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000)
        {
            // Example: U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and lower ten bits
            // 0x200 give 0xDE00.
            code -= 0x10000;
            out[length++] = static_cast<uint16_t>(0xD800 + (code >> 10));
            out[length++] = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
        }
        else
        {
            out[length++] = static_cast<uint16_t>(code);
        }
        i += extra + 1;
    }
    return true;
}
} // namespace

UTF16String::UTF16String(const char* utf8)
{
    const size_t bytes = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // The byte count is enough room: one to three bytes yield one unit, four bytes yield two.
    m_Text = Allocate(bytes);
    m_Owns = true;
    // After a failure the buffer stays owned, so Release still frees it.
    if (!DecodeUTF8(reinterpret_cast<const unsigned char*>(utf8), bytes, m_Text, m_Length))
        m_Length = 0;
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void UTF16String::CopyFrom(const UTF16String& other)
{
    if (this == &other)
        return;
    Release();
    if (other.m_Length <= 0)
        return;
    m_Text = Allocate(static_cast<size_t>(other.m_Length));
    std::memcpy(m_Text, other.m_Text, static_cast<size_t>(other.m_Length) * sizeof(uint16_t));
    m_Length = other.m_Length;
    m_Owns = true;
}

bool UTF16String::operator==(const UTF16String& other) const
{
    // Compares contents, not ownership; the length test keeps memcmp away from the null pointers
    // of empty strings.
    return m_Length == other.m_Length &&
           (m_Length == 0 || std::memcmp(m_Text, other.m_Text, static_cast<size_t>(m_Length) * sizeof(uint16_t)) == 0);
}

void UTF16String::Release()
{
    if (m_Owns && m_Text != nullptr)
        FreeWithLabel(m_Text, kMemUTF16String);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}
