/*
 * Gathers objects and external path names in memory and lays them out as one serialized file.
 * AddObject and AddExternal do the gathering, WriteToMemory does the layout, and WriteToFile
 * passes its result to the disk. The file is a 20-byte header, the metadata with the object table,
 * zero padding, then the object data. The table stores offsets from the start of the data, not of
 * the file, so it can be written before the metadata's own size is known. Writing changes no
 * state, so it can be repeated or followed by further objects.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kFormatVersion = 9;
constexpr uint32_t kTargetPlatform = 9;
constexpr const char* kEngineVersion = "4.3.1f1";
// Four big-endian 32-bit words, the endianness byte and three reserved bytes make 20.
constexpr size_t kHeaderSize = 20;
// The file size may use the full unsigned 32 bits, while offsets and object sizes must also fit a
// signed 32-bit value.
constexpr uint64_t kMaximumFileSize = 0xFFFFFFFFu;
constexpr uint64_t kMaximumOffset = 0x7FFFFFFFu;

// Overwrites four bytes of a buffer that already has its final size, unlike the Append helpers,
// which grow theirs.
void PutBigEndian32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at + 0] = static_cast<uint8_t>(value >> 24);
    out[at + 1] = static_cast<uint8_t>(value >> 16);
    out[at + 2] = static_cast<uint8_t>(value >> 8);
    out[at + 3] = static_cast<uint8_t>(value);
}

// Metadata and object data are little-endian.
void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void Append16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendString(std::vector<uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Rounds up to the next multiple and leaves exact multiples alone: with an alignment of 8, 13
// becomes 16 and 16 stays 16.
uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
}

bool SerializedFileWriter::AddObject(int32_t pathID, int classID, const void* bytes, size_t size)
{
    VORTA_FAIL_COND_V(pathID == 0, false, "Path ID 0 is the null reference and names no object");
    VORTA_FAIL_COND_V(classID < 0 || classID > 0xFFFF, false,
                      "Class ID %d of the object with path ID %d does not fit 16 bits", classID,
                      pathID);
    VORTA_FAIL_COND_V(size > kMaximumOffset, false,
                      "The object with path ID %d has %zu bytes; at most %llu fit a serialized file",
                      pathID, size, static_cast<unsigned long long>(kMaximumOffset));
    // Path IDs must be unique because the object table is keyed by them. The scan covers the
    // objects added so far, so adding n objects takes on the order of n * n comparisons.
    for (const Object& object : m_Objects)
        VORTA_FAIL_COND_V(object.pathID == pathID, false,
                          "Path ID %d is given to two objects of one serialized file", pathID);
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    // An object of size 0 is accepted; it still gets a table entry, with no data behind it.
    m_Objects.push_back(Object{pathID, static_cast<uint16_t>(classID),
                               std::vector<uint8_t>(first, first + size)});
    return true;
}

int32_t SerializedFileWriter::AddExternal(std::string_view pathName)
{
    // A file ID is the position in the list plus one, so entries must not be removed or reordered
    // once an ID has been handed out.
    for (size_t i = 0; i < m_Externals.size(); ++i)
    {
        if (m_Externals[i] == pathName)
            return static_cast<int32_t>(i + 1);
    }
    m_Externals.emplace_back(pathName);
    return static_cast<int32_t>(m_Externals.size());
}

bool SerializedFileWriter::WriteToMemory(std::vector<uint8_t>& file) const
{
    // Sorting pointers avoids copying the object bytes and leaves m_Objects in the order of
    // insertion.
    std::vector<const Object*> sorted;
    sorted.reserve(m_Objects.size());
    for (const Object& object : m_Objects)
        sorted.push_back(&object);
    std::sort(sorted.begin(), sorted.end(),
              [](const Object* a, const Object* b) { return a->pathID < b->pathID; });

    // The object data is laid out first, so that the table can give each object's place.
    std::vector<uint64_t> starts;
    starts.reserve(sorted.size());
    uint64_t dataSize = 0;
    for (const Object* object : sorted)
    {
        // Padding goes before an object, not after the last one. Sizes 5, 12 and 3 give the starts
        // 0, 8 and 24 and a data size of 27.
        dataSize = AlignUp(dataSize, kObjectAlignment);
        starts.push_back(dataSize);
        dataSize += object->bytes.size();
    }

    // A path name is stored up to its terminating NUL: one inside it would end the name there and
    // shift every field after it.
    for (const std::string& pathName : m_Externals)
        VORTA_FAIL_COND_V(pathName.find('\0') != std::string::npos, false,
                          "The external path name '%s' holds a NUL byte, which a serialized file cannot store",
                          pathName.c_str());

    std::vector<uint8_t> metadata;
    AppendString(metadata, kEngineVersion);
    Append32(metadata, kTargetPlatform);
    Append32(metadata, 0); // type-tree count
    Append32(metadata, 0); // 4-byte path IDs
    Append32(metadata, static_cast<uint32_t>(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // The start is checked while it is still 64 bits wide, since the table entry below narrows
        // it to 32.
        VORTA_FAIL_COND_V(starts[i] > kMaximumOffset, false,
                          "The object with path ID %d would start at %llu, beyond the %llu bytes "
                          "a serialized file can address",
                          sorted[i]->pathID, static_cast<unsigned long long>(starts[i]),
                          static_cast<unsigned long long>(kMaximumOffset));
        Append32(metadata, static_cast<uint32_t>(sorted[i]->pathID));
        Append32(metadata, static_cast<uint32_t>(starts[i]));
        Append32(metadata, static_cast<uint32_t>(sorted[i]->bytes.size()));
        // The class ID is written twice, as a 32-bit type ID and as a 16-bit class. With the three
        // words before it and the last 16-bit field, an entry takes 20 bytes.
        Append32(metadata, sorted[i]->classID); // type ID
        Append16(metadata, sorted[i]->classID);
        Append16(metadata, 0); // not destroyed
    }
    Append32(metadata, static_cast<uint32_t>(m_Externals.size()));
    for (const std::string& pathName : m_Externals)
    {
        // An empty string is stored as a single NUL byte, so it still takes up room in the entry.
        AppendString(metadata, "");
        for (int word = 0; word < 4; ++word)
            Append32(metadata, 0); // GUID
        Append32(metadata, 0);     // type
        AppendString(metadata, pathName);
    }
    AppendString(metadata, "");

    // The data begins on a multiple of 8 in the file, and the starts are multiples of 8 within the
    // data, so the objects are aligned in the file as well. With 101 bytes of metadata, 121 is
    // rounded up to 128.
    const uint64_t dataOffset = AlignUp(kHeaderSize + metadata.size(), kObjectAlignment);
    const uint64_t fileSize = dataOffset + dataSize;
    VORTA_FAIL_COND_V(fileSize > kMaximumFileSize || dataOffset > kMaximumOffset, false,
                      "A serialized file of %llu bytes does not fit the format's 32-bit sizes",
                      static_cast<unsigned long long>(fileSize));

    // The zero fill supplies the gaps between objects, the padding before the data and the last
    // four header bytes.
    file.assign(static_cast<size_t>(fileSize), 0);
    // The stored metadata size leaves out both the header and the padding after the metadata.
    PutBigEndian32(file, 0, static_cast<uint32_t>(metadata.size()));
    PutBigEndian32(file, 4, static_cast<uint32_t>(fileSize));
    PutBigEndian32(file, 8, kFormatVersion);
    PutBigEndian32(file, 12, static_cast<uint32_t>(dataOffset));
    // Byte 16 (endianness) stays 0: little-endian; bytes 17 to 19 are reserved.
    memcpy(file.data() + kHeaderSize, metadata.data(), metadata.size());
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!sorted[i]->bytes.empty())
            memcpy(file.data() + dataOffset + starts[i], sorted[i]->bytes.data(),
                   sorted[i]->bytes.size());
    }
    return true;
}

// The file is laid out completely before the disk is touched, so a layout that fails leaves an
// existing file at the path unchanged.
bool SerializedFileWriter::WriteToFile(std::string_view path) const
{
    std::vector<uint8_t> file;
    if (!WriteToMemory(file))
        return false;
    return WriteWholeFile(file.data(), file.size(), path);
}
