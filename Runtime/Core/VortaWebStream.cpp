#include "Runtime/Core/VortaWebStream.h"

#include <cstring>

namespace
{
// A cursor over [at, end) whose reads fail, leaving the value untouched, when the bytes run out.
struct Cursor
{
    const uint8_t* at;
    const uint8_t* end;

    bool ReadU32(uint32_t& value)
    {
        if (end - at < 4)
            return false;
        value = (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
        at += 4;
        return true;
    }

    bool ReadString(std::string& value)
    {
        const void* nul = memchr(at, 0, static_cast<size_t>(end - at));
        if (nul == nullptr)
            return false;
        value.assign(reinterpret_cast<const char*>(at), static_cast<const uint8_t*>(nul) - at);
        at = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }
};
} // namespace

VortaWebStream::ParseResult VortaWebStream::ParseHeader(WebStreamHeader& header, const uint8_t* begin,
                                                         const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kHeaderNeedsMoreBytes;
    Cursor cursor{begin, end};
    std::string signature;
    if (!cursor.ReadString(signature))
        return kHeaderNeedsMoreBytes;
    if (signature != "VortaWeb" && signature != "VortaRaw")
        return kNotAStream;
    header.compressed = signature == "VortaWeb";
    if (!cursor.ReadU32(header.formatVersion) || !cursor.ReadString(header.firstVersion) ||
        !cursor.ReadString(header.secondVersion) || !cursor.ReadU32(header.unusedSize) ||
        !cursor.ReadU32(header.headerSize))
        return kHeaderNeedsMoreBytes;
    if (header.headerSize > static_cast<size_t>(end - begin))
        return kHeaderNeedsMoreBytes;
    uint32_t levelCount = 0;
    if (!cursor.ReadU32(header.levelsToDownload) || !cursor.ReadU32(levelCount))
        return kHeaderNeedsMoreBytes;
    if (header.levelsToDownload > levelCount)
        return kNotAStream;
    // Eight bytes a level: a count the bytes cannot hold asks for more bytes before any is sized.
    if (static_cast<uint64_t>(levelCount) * 8 > static_cast<uint64_t>(cursor.end - cursor.at))
        return kHeaderNeedsMoreBytes;
    header.levels.resize(levelCount);
    for (WebStreamLevel& level : header.levels)
        if (!cursor.ReadU32(level.payloadEnd) || !cursor.ReadU32(level.uncompressedEnd))
            return kHeaderNeedsMoreBytes;
    header.completeFileSize = 0;
    if (header.formatVersion >= 2)
    {
        if (!cursor.ReadU32(header.completeFileSize))
            return kHeaderNeedsMoreBytes;
        uint32_t directorySize = 0;
        if (header.formatVersion >= 3 && !cursor.ReadU32(directorySize))
            return kHeaderNeedsMoreBytes;
    }
    header.parsed = true;
    return kHeaderComplete;
}
