#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One named file of a stream's data area.
struct WebStreamFileEntry
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// Writes a whole stream file as the asset-bundle loaders read it: a big-endian header of format
// version 3 ("1.0.0a" and "1.0.0b", so the level table begins at byte 43) with one level, then
// the data area (a directory of the files, then the files, each starting on an 8-byte boundary
// of the area and of the file; the header is padded to 8 bytes for that), stored ("VortaRaw")
// or LZMA-compressed behind the 13-byte properties header ("VortaWeb"). False (logged) when a
// name holds a NUL byte, the area would not fit 32-bit offsets or the encoder fails.
bool WriteWebStreamFile(const std::vector<WebStreamFileEntry>& files, bool compressed, std::vector<uint8_t>& out);
