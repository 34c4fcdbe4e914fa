#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry of a stream's level table: the payload bytes at which the level has arrived and the
// bytes of the data area at which it is complete.
struct WebStreamLevel
{
    uint32_t payloadEnd;
    uint32_t uncompressedEnd;
};

// The parsed header of a web or asset-bundle stream file.
struct WebStreamHeader
{
    uint32_t formatVersion = 0;
    std::string firstVersion;
    std::string secondVersion;
    uint32_t unusedSize = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;
    uint32_t levelsToDownload = 0;
    std::vector<WebStreamLevel> levels;
    bool parsed = false;
    bool compressed = false;
};

// A stream file as it arrives: a big-endian header, then a payload stored as it is ("VortaRaw")
// or compressed with LZMA ("VortaWeb").
class VortaWebStream
{
public:
    enum ParseResult
    {
        kHeaderComplete = 0,
        kHeaderNeedsMoreBytes = 1,
        kNotAStream = 2,
    };

    // Parses a header from the bytes [begin, end), which need not hold the whole payload: complete
    // and valid, more bytes needed, or not a stream at all. Every read checks its bound first, and
    // the level table is sized only after the bytes for it are known to be there.
    static ParseResult ParseHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);
};
