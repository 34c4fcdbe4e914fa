/*
 * Assembles serialized-file images in memory and writes them to disk for tests. Metadata is put
 * together with a chained builder whose byte order is fixed at construction, then wrapped by one
 * of two functions, one per file layout. Both reserve a 20-byte zeroed header and patch it at the
 * end, when the sizes are known. The header's numbers are big-endian whatever order the metadata
 * uses.
 */
#pragma once

#include "Tests/Runtime/Core/FileTestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds the bytes of serialized-file headers and metadata by hand, in either byte order, for
// the formats and the malformed inputs the writer never produces.
class ByteBuilder
{
public:
    explicit ByteBuilder(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    ByteBuilder& U32(uint32_t value)
    {
        // For 0x11223344 the big-endian shifts are 24, 16, 8, 0 and give 11 22 33 44; the
        // little-endian ones are 0, 8, 16, 24 and give 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value >> (m_BigEndian ? 24 - 8 * i : 8 * i)));
        return *this;
    }
    ByteBuilder& U16(uint16_t value)
    {
        for (int i = 0; i < 2; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value >> (m_BigEndian ? 8 - 8 * i : 8 * i)));
        return *this;
    }
    ByteBuilder& U8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    ByteBuilder& String(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        // The terminator is written even for empty text, so "ab" takes three bytes and "" takes
        // one. No length or padding is added.
        m_Bytes.push_back(0);
        return *this;
    }
    ByteBuilder& Bytes(const std::vector<uint8_t>& bytes)
    {
        // Copied as they stand; the builder's byte order does not apply.
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // One object-table entry with a 4-byte path ID.
    ByteBuilder& Entry(int32_t pathID, uint32_t start, uint32_t size, int32_t typeID,
                       uint16_t classID, uint16_t destroyed = 0)
    {
        // Comes to 20 bytes: four 32-bit fields and two 16-bit ones. A negative ID keeps its two's
        // complement bits, so -1 is stored as FF FF FF FF.
        return U32(static_cast<uint32_t>(pathID)).U32(start).U32(size)
            .U32(static_cast<uint32_t>(typeID)).U16(classID).U16(destroyed);
    }

    // Refers to the builder's own buffer, so copy it if it must outlive the builder.
    const std::vector<uint8_t>& Get() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    bool m_BigEndian;
    std::vector<uint8_t> m_Bytes;
};

// Overwrites four bytes that must already exist; the vector is not grown and the range is not
// checked.
inline void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

inline void PutLittleEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetBigEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    // Each byte is widened before the shift, because a plain uint8_t would be promoted to signed
    // int and a top byte of 0x80 or more would not fit.
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
}

// A file of a format before 9: object data, then the metadata block (endianness byte first).
inline std::vector<uint8_t> BuildTrailingMetadataFile(uint32_t version,
                                                      const std::vector<uint8_t>& objectData,
                                                      uint8_t endianness,
                                                      const std::vector<uint8_t>& metadata)
{
    std::vector<uint8_t> file(20, 0);
    file.insert(file.end(), objectData.begin(), objectData.end());
    file.push_back(endianness);
    file.insert(file.end(), metadata.begin(), metadata.end());
    // The extra 1 counts the endianness byte. With 10 bytes of object data and 30 of metadata,
    // this field is 31 and the file size 61, so the metadata block starts at 61 - 31 = 30.
    PutBigEndian32(file, 0, static_cast<uint32_t>(metadata.size() + 1));
    PutBigEndian32(file, 4, static_cast<uint32_t>(file.size()));
    PutBigEndian32(file, 8, version);
    return file;
}

// A format 9 file: header, metadata, object data at dataOffset.
inline std::vector<uint8_t> BuildFormat9File(const std::vector<uint8_t>& metadata,
                                             uint32_t dataOffset,
                                             const std::vector<uint8_t>& objectData,
                                             uint8_t endianness = 0)
{
    std::vector<uint8_t> file(20, 0);
    file.insert(file.end(), metadata.begin(), metadata.end());
    // With 30 bytes of metadata the file is 50 long here, and a dataOffset of 64 adds 14 zeros.
    // The offset must be at least 20 plus the metadata size for the header to match where the
    // object data lands.
    if (file.size() < dataOffset)
        file.resize(dataOffset, 0);
    file.insert(file.end(), objectData.begin(), objectData.end());
    // No extra byte is counted in this layout, as the endianness sits in the header at offset 16.
    PutBigEndian32(file, 0, static_cast<uint32_t>(metadata.size()));
    PutBigEndian32(file, 4, static_cast<uint32_t>(file.size()));
    PutBigEndian32(file, 8, 9);
    PutBigEndian32(file, 12, dataOffset);
    file[16] = endianness;
    return file;
}

inline void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    // A fatal assertion returns from this function only; the calling test goes on unless it checks
    // for the failure itself.
    ASSERT_NE(file, nullptr) << path;
    // Empty input still creates the file, with zero length.
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
