/*
 * Packs named files into one stream file, either stored or LZMA-compressed. WriteWebStreamFile
 * works out the directory size and the file offsets first, then fills the data area, compresses it
 * if asked, and builds the header last because it records the final sizes. Offsets in the
 * directory count from the start of the uncompressed area, so they are the same for both kinds.
 * The output vector is assigned at the very end and keeps its old content on failure.
 */
#include "Tools/SerializedFileWriter/WebStreamFileWriter.h"

#include "Runtime/Core/LogAssert.h"

#include <lzma.h>

#include <cstring>

namespace
{
constexpr uint32_t kStreamFormatVersion = 3;
// The encoder uses this size and the properties header states it. The two must agree, because a
// decoder sets up its window from the header.
constexpr uint32_t kStreamDictionarySize = 1u << 23;

void PutStreamBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutStreamLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutStreamCString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// LZMA1 with lc 3, lp 0, pb 2 and an 8 MB dictionary, behind the properties byte, the dictionary
// size and the uncompressed size (little-endian), as the engine's decoder expects them.
bool CompressLzma(const std::vector<uint8_t>& area, std::vector<uint8_t>& out)
{
    lzma_options_lzma options;
    // The preset call returns true on failure, the opposite of the functions here.
    if (lzma_lzma_preset(&options, 6))
        return false;
    options.dict_size = kStreamDictionarySize;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    // The raw encoder writes no header of its own, so the 13 bytes a decoder needs are put in
    // front by hand.
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return false;
    out.clear();
    // The three settings share one byte: 3 + 0 * 9 + 2 * 45 = 93.
    out.push_back(static_cast<uint8_t>(options.lc + options.lp * 9 + options.pb * 45));
    PutStreamLittleEndian(out, kStreamDictionarySize, 4);
    PutStreamLittleEndian(out, area.size(), 8);
    const size_t headerSize = out.size();
    // The buffer has spare room because the encoder is called once and cannot ask for more. An
    // area of 1000 bytes gets 13 + 1000 + 500 + 65536 = 67049.
    out.resize(headerSize + area.size() + area.size() / 2 + 65536);
    stream.next_in = area.data();
    stream.avail_in = area.size();
    stream.next_out = out.data() + headerSize;
    stream.avail_out = out.size() - headerSize;
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    const size_t written = out.size() - headerSize - stream.avail_out;
    // The encoder is released before its result is examined, so the failure path frees its memory
    // too.
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        return false;
    out.resize(headerSize + written);
    return true;
}
} // namespace

bool WriteWebStreamFile(const std::vector<WebStreamFileEntry>& files, bool compressed, std::vector<uint8_t>& out)
{
    // The directory is a 4-byte count, then for each file its name, a NUL, and a 4-byte offset and
    // size. Two names of 7 characters take 4 + 2 * 16 = 36 bytes.
    uint64_t directorySize = 4;
    for (const WebStreamFileEntry& file : files)
    {
        if (std::memchr(file.name.data(), 0, file.name.size()) != nullptr)
        {
            VORTA_ERROR("A stream file's name may not hold a NUL byte: '%s'", file.name.c_str());
            return false;
        }
        directorySize += file.name.size() + 1 + 8;
    }
    std::vector<uint64_t> offsets;
    uint64_t at = directorySize;
    for (const WebStreamFileEntry& file : files)
    {
        // Rounds up to a multiple of 8. After a directory of 36 bytes the first file starts at 40;
        // if it has 10 bytes, it ends at 50 and the second starts at 56.
        at = (at + 7) & ~uint64_t(7);
        offsets.push_back(at);
        at += file.bytes.size();
    }
    // This bound on the end of the area covers each offset and size within it, so the casts to 32
    // bits below lose nothing.
    if (at > 0x7FFFFFFFu)
    {
        VORTA_ERROR("A stream's data area of %llu bytes does not fit its 32-bit offsets",
                    static_cast<unsigned long long>(at));
        return false;
    }

    std::vector<uint8_t> area;
    area.reserve(static_cast<size_t>(at));
    PutStreamBigEndian32(area, static_cast<uint32_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
    {
        PutStreamCString(area, files[i].name);
        PutStreamBigEndian32(area, static_cast<uint32_t>(offsets[i]));
        PutStreamBigEndian32(area, static_cast<uint32_t>(files[i].bytes.size()));
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        // The area has not yet reached the offset computed above, so the resize can add zero
        // padding but cuts nothing off.
        area.resize(static_cast<size_t>(offsets[i]), 0);
        area.insert(area.end(), files[i].bytes.begin(), files[i].bytes.end());
    }

    std::vector<uint8_t> payload;
    if (compressed)
    {
        if (!CompressLzma(area, payload))
        {
            VORTA_ERROR("The LZMA encoder failed on a stream's data area of %zu bytes", area.size());
            return false;
        }
    }
    else
        payload = area;

    // Signature, version, the two version strings, the unused size, then the header size.
    std::vector<uint8_t> header;
    PutStreamCString(header, compressed ? "VortaWeb" : "VortaRaw");
    PutStreamBigEndian32(header, kStreamFormatVersion);
    PutStreamCString(header, "1.0.0a");
    PutStreamCString(header, "1.0.0b");
    PutStreamBigEndian32(header, 0);
    // Padded to 8 bytes, so that each file starts on an 8-byte boundary of the whole file too
    // (readers align a file's fields from its own start, so this is a convenience, not a need).
    const uint32_t headerSize = (static_cast<uint32_t>(header.size()) + 4 + 8 + 8 + 8 + 7) & ~7u;
    PutStreamBigEndian32(header, headerSize);
    PutStreamBigEndian32(header, 1); // levels to download
    PutStreamBigEndian32(header, 1); // levels
    PutStreamBigEndian32(header, static_cast<uint32_t>(payload.size()));
    PutStreamBigEndian32(header, static_cast<uint32_t>(area.size()));
    // The level's end position in the whole file, compressed or not, which is also the total file
    // size.
    PutStreamBigEndian32(header, headerSize + static_cast<uint32_t>(payload.size()));
    PutStreamBigEndian32(header, static_cast<uint32_t>(directorySize));
    header.resize(headerSize, 0);

    out = std::move(header);
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}
