/*
 * Opens a serialized file from a path or from memory blocks, decodes its header and metadata into
 * an object table and a list of external references, and creates or fills engine objects from that
 * table. Both open functions set the block source and stream start, then go through BeginReading
 * to ReadSerializedFileHeader, which finds the metadata and its byte order and hands a copy to
 * ReadMetadata. The table ascends strictly by path ID, which the binary searches rely on.
 * ReadSerializedObject later reads object bytes from the same block source, so the source has to
 * live as long as the file.
 */
#include "Runtime/Loading/SerializedFile.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/FileCacherRead.h"
#include "Runtime/Loading/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Header words are big-endian whatever the byte order of the metadata, so this is used for them
// and not MetadataCursor: bytes 00 00 00 09 give 9.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

// Reads the fixed-size fields and strings of a metadata block in the file's byte order and never
// past the block's end.
template <bool kSwapped>
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* begin, size_t length)
        : m_Begin(begin), m_Cursor(begin), m_End(begin + length)
    {
    }

    bool Read32(uint32_t& value) { return ReadValue(value); }
    bool Read16(uint16_t& value) { return ReadValue(value); }
    // The bytes up to the next zero; false when the block ends before one.
    template <typename String>
    bool ReadString(String& value)
    {
        // An empty block may have no storage at all, and memchr must not be handed null.
        const size_t remaining = Remaining();
        const uint8_t* terminator =
            remaining != 0 ? static_cast<const uint8_t*>(memchr(m_Cursor, 0, remaining)) : nullptr;
        // With no terminator the value still receives the rest of the block and the cursor stops
        // at the end. From the bytes a b 0 c the first call gives "ab" and true, the second "c"
        // and false.
        const uint8_t* stop = terminator != nullptr ? terminator : m_End;
        value.assign(reinterpret_cast<const char*>(m_Cursor), static_cast<size_t>(stop - m_Cursor));
        m_Cursor = terminator != nullptr ? terminator + 1 : m_End;
        return terminator != nullptr;
    }

    // The next size bytes, which the caller has made sure the block still holds.
    const uint8_t* TakeChecked(size_t size)
    {
        const uint8_t* taken = m_Cursor;
        m_Cursor += size;
        return taken;
    }
    template <typename Value>
    bool ReadValue(Value& value)
    {
        // A value that does not fit leaves both the output and the cursor as they were.
        if (Remaining() < sizeof(Value))
            return false;
        value = Load<Value>(TakeChecked(sizeof(Value)));
        return true;
    }
    // An unsigned 16- or 32-bit value in the file's byte order.
    template <typename Value>
    static Value Load(const uint8_t* bytes)
    {
        static_assert(sizeof(Value) == 2 || sizeof(Value) == 4);
        Value value;
        // Copied rather than read through a cast pointer, because strings of any length come
        // before the numbers and leave them unaligned.
        memcpy(&value, bytes, sizeof(Value));
        if constexpr (kSwapped && sizeof(Value) == 4)
            value = __builtin_bswap32(value);
        else if constexpr (kSwapped)
            value = __builtin_bswap16(value);
        return value;
    }

    size_t Offset() const { return static_cast<size_t>(m_Cursor - m_Begin); }
    size_t Remaining() const { return static_cast<size_t>(m_End - m_Cursor); }
    size_t Length() const { return static_cast<size_t>(m_End - m_Begin); }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
};

// The detail of what is wrong with a file; the caller follows it with the corruption line.
#define CORRUPTED(file, format, ...) \
    VORTA_ERROR("The serialized file '%s' is corrupted: " format, (file).GetSourceName(), ##__VA_ARGS__)

// A version string with a line feed is judged only by what follows the first one, which must be
// exactly "1"; the text before it is not compared. Without a line feed the whole string must
// match.
bool IsExpectedVersion(const std::string& version)
{
    const size_t lineFeed = version.find('\n');
    if (lineFeed != std::string::npos)
        return version.compare(lineFeed + 1, std::string::npos, "1") == 0;
    return version == kSerializedFileEngineVersion;
}

// Fills the table from count entries of kPathIDSize-byte path IDs, which the caller has made sure
// the block holds, and returns how many passed their checks: all of them, or the index of the
// first that did not, which the caller reports. Apart from the caller, whose reporting and
// strings would otherwise crowd the loop's registers.
template <bool kSwapped, size_t kPathIDSize>
uint32_t DecodeObjectTable(const uint8_t* entry, uint32_t count, uint64_t dataOffset,
                           uint64_t objectLimit, SerializedObjectInfo* table)
{
    using Cursor = MetadataCursor<kSwapped>;
    // Path ID, byte start, size, type ID, class ID and destroyed flag: 20 bytes with a 4-byte path
    // ID, 24 with an 8-byte one.
    constexpr size_t kEntrySize = kPathIDSize + 4 + 4 + 4 + 2 + 2;
    // The starting 0 is no lower bound: the first entry is exempt from the order check, so a table
    // may begin with a negative path ID.
    int32_t previousPathID = 0;
    for (uint32_t i = 0; i < count; ++i, entry += kEntrySize)
    {
        // Of an 8-byte path ID only the low half is kept.
        const int32_t pathID = static_cast<int32_t>(
            Cursor::template Load<uint32_t>(kPathIDSize == 8 && kSwapped ? entry + 4 : entry));
        const uint8_t* fields = entry + kPathIDSize;
        const uint32_t start = Cursor::template Load<uint32_t>(fields);
        const uint32_t size = Cursor::template Load<uint32_t>(fields + 4);
        // Summed in 64 bits, so adding the size below cannot wrap either. The sign test on start |
        // size catches both values at once: a start of 0x80000000 with a size of 4 has the top bit
        // set and turns negative.
        const uint64_t absoluteStart = dataOffset + start;
        // Neither value may exceed 2147483647, the object must end inside the object data, and
        // path IDs must ascend.
        if (static_cast<int32_t>(start | size) < 0 || absoluteStart + size > objectLimit ||
            (i != 0 && pathID <= previousPathID))
            return i;
        const int32_t typeID = static_cast<int32_t>(Cursor::template Load<uint32_t>(fields + 8));
        const uint16_t classID = Cursor::template Load<uint16_t>(fields + 12);

        SerializedObjectInfo& info = table[i];
        info.pathID = pathID;
        info.byteStart = absoluteStart;
        info.byteSize = size;
        // Replaced before the entry is stored, so whoever reads the table later sees 1011 where
        // the file says 1012, in the type ID as in the class ID.
        info.typeID = typeID == 1012 ? 1011 : typeID;
        info.classID = classID == 1012 ? 1011 : classID;
        info.isDestroyed = Cursor::template Load<uint16_t>(fields + 14);
        previousPathID = pathID;
    }
    return count;
}
}

SerializedFile::SerializedFile() : m_Objects(kMemSerialization) {}

// The file owns its block source and the resource images given to OpenFromPath, and deletes both
// here.
SerializedFile::~SerializedFile()
{
    delete m_BlockSource;
    for (ResourceImage*& image : m_ResourceImages)
    {
        delete image;
        image = nullptr;
    }
}

// Empty until a source is set, so error messages can use it at any time. The text belongs to the
// block source.
const char* SerializedFile::GetSourceName() const
{
    return m_BlockSource != nullptr ? m_BlockSource->GetSourceName() : "";
}

bool SerializedFile::OpenFromPath(std::string_view path,
                                  ResourceImage* const resourceImages[kResourceImageCount],
                                  size_t blockSize, size_t blockCount, uint32_t options,
                                  size_t streamStart)
{
    // The images are taken over before anything can fail, so they belong to this file even when
    // opening returns false, and the caller must not delete them. Expects a file object that has
    // not been opened yet.
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = resourceImages != nullptr ? resourceImages[i] : nullptr;
    m_StreamStart = streamStart;
    FileCacherRead* cacher = new FileCacherRead(path, blockSize, blockCount);
    // Stored before the check below, so the destructor frees the cacher after a failed open as
    // well.
    m_BlockSource = cacher;
    // The cacher has reported why; its blocks would have no bytes to give.
    if (!cacher->IsOpen())
        return false;
    return BeginReading(options);
}

bool SerializedFile::OpenFromBlocks(uint8_t* const* blocks, size_t length, size_t streamStart,
                                    uint32_t options)
{
    m_MemoryStream = true;
    m_StreamStart = streamStart;
    m_BlockSource = new MemoryCacherReadBlocks(blocks, length, kSerializedFileMemoryBlockSize);
    return BeginReading(options);
}

bool SerializedFile::BeginReading(uint32_t options)
{
    m_Options = options | kSerializedFileOptionAlwaysSet;
    // Only a starting value: ReadSerializedFileHeader replaces it with the endianness byte found
    // in the file. m_Options keeps the caller's bit regardless.
    m_Swapped = (options & kSerializedFileOptionSwapped) != 0;
    // No source counts as success with nothing read. Both open functions above set one first, so
    // they go on to the header.
    if (m_BlockSource == nullptr)
        return true;
    return ReadSerializedFileHeader(*this);
}

// Although const, this moves the m_NextLookup hint. In a table of 10, 20, 30, finding 10 sets the
// hint to 1, so 20 matches at once and sets it to 2; asking for 20 again matches the entry before
// the hint. The hint is checked against the path ID each time, so a stale one costs a binary
// search and never gives a wrong entry. The result points into m_Objects and must not be kept
// across MarkObjectDestroyed, which can grow the table.
const SerializedObjectInfo* SerializedFile::FindObject(int32_t pathID) const
{
    // Objects are mostly read in table order: the entry after the last one found comes first,
    // then the last one itself (an object is often asked about again right before it is read).
    const size_t next = m_NextLookup;
    if (next < m_Objects.size() && m_Objects[next].pathID == pathID)
    {
        m_NextLookup = next + 1;
        return &m_Objects[next];
    }
    if (next != 0 && next <= m_Objects.size() && m_Objects[next - 1].pathID == pathID)
        return &m_Objects[next - 1];
    const SerializedObjectInfo* found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                         [](const SerializedObjectInfo& info, int32_t id) { return info.pathID < id; });
    // For a missing ID the search stops at the next larger one, or at the end: in a table of 10,
    // 30, looking for 20 lands on 30. Hence the second comparison.
    if (found == m_Objects.end() || found->pathID != pathID)
        return nullptr;
    m_NextLookup = static_cast<size_t>(found - m_Objects.begin()) + 1;
    return found;
}

bool SerializedFile::HasLiveObject(int32_t pathID) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    return info != nullptr && info->isDestroyed == 0;
}

// Destroyed entries still report their class ID. -1 stands for a path ID that is not in the table.
int SerializedFile::ClassIDOfObject(int32_t pathID) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    return info != nullptr ? info->classID : -1;
}

// Returns true when the path ID was already in the table. Otherwise it inserts a destroyed entry
// at the sorted position and returns false, so false does not mean that nothing changed; it is
// also the answer when the table cannot grow.
bool SerializedFile::MarkObjectDestroyed(int32_t pathID)
{
    SerializedObjectInfo* found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                         [](const SerializedObjectInfo& info, int32_t id) { return info.pathID < id; });
    if (found != m_Objects.end() && found->pathID == pathID)
    {
        found->isDestroyed = 1;
        return true;
    }
    // Taken before push_back, which may move the storage and leave found dangling.
    const size_t index = static_cast<size_t>(found - m_Objects.begin());
    if (!m_Objects.push_back(SerializedObjectInfo{}))
        return false;
    // The size already counts the new slot, hence the minus 1. Marking 20 in a table of 10, 30
    // gives index 1 and size 3, so one entry moves up and 20 lands between the two. The ranges can
    // overlap, which rules out memcpy.
    memmove(m_Objects.data() + index + 1, m_Objects.data() + index,
            (m_Objects.size() - 1 - index) * sizeof(SerializedObjectInfo));
    // An entry without bytes: FindObject returns it, but HasLiveObject denies it and
    // ReadSerializedObject refuses it.
    m_Objects[index] = SerializedObjectInfo{pathID, 0, 0, 0, 0, 1};
    return false;
}

// Appends to pathIDs without clearing it, in ascending path-ID order. Objects whose class is
// unknown or has no factory are left out, since they could not be created.
void SerializedFile::CollectLoadableObjects(std::vector<int32_t>& pathIDs) const
{
    for (const SerializedObjectInfo& info : m_Objects)
    {
        if (info.isDestroyed != 0)
            continue;
        const ClassInfo* classInfo = Object::FindClassInfo(static_cast<int16_t>(info.classID));
        if (classInfo != nullptr && classInfo->factory != nullptr)
            pathIDs.push_back(info.pathID);
    }
}

// External references live in blocks of fixed size that stay where they are when the list grows,
// so pointers from FindExternalForFileID survive AppendExternal. Index kExternalsPerBlock is slot
// 0 of the second block.
SerializedExternal& SerializedFile::ExternalAt(size_t index)
{
    return m_ExternalBlocks[index / kExternalsPerBlock][index % kExternalsPerBlock];
}

const SerializedExternal& SerializedFile::GetExternal(size_t index) const
{
    return m_ExternalBlocks[index / kExternalsPerBlock][index % kExternalsPerBlock];
}

void SerializedFile::ResizeExternals(size_t count)
{
    // Rounded up: a count of 0 needs no block, and one more than a full block needs another.
    const size_t blocks = (count + kExternalsPerBlock - 1) / kExternalsPerBlock;
    while (m_ExternalBlocks.size() < blocks)
        m_ExternalBlocks.emplace_back(new SerializedExternal[kExternalsPerBlock]);
    // Shrinking frees no blocks. The dropped entries are reset instead, so that growing again does
    // not bring back old names or GUIDs. This has to run while m_ExternalCount still holds the old
    // count.
    for (size_t i = count; i < m_ExternalCount; ++i)
        ExternalAt(i) = SerializedExternal();
    m_ExternalCount = count;
}

size_t SerializedFile::AppendExternal(const SerializedExternal& external)
{
    ResizeExternals(m_ExternalCount + 1);
    ExternalAt(m_ExternalCount - 1) = external;
    // The new count is also the file ID of the entry just added, since file IDs start at 1:
    // appending to a list of two returns 3, and FindExternalForFileID(3) finds it.
    return m_ExternalCount;
}

// File ID n names entry n - 1. With two external references, 1 and 2 are valid, while 0, 3 and
// negative IDs are logged and give null; a caller has to sort out IDs that name no external before
// asking.
const SerializedExternal* SerializedFile::FindExternalForFileID(int32_t fileID) const
{
    if (fileID < 1 || static_cast<size_t>(fileID) > m_ExternalCount)
    {
        VORTA_ERROR("The serialized file '%s' refers to file ID %d, but it has %zu external "
                    "references",
                    GetSourceName(), fileID, m_ExternalCount);
        return nullptr;
    }
    return &GetExternal(static_cast<size_t>(fileID - 1));
}

// Walks the metadata in its stored order, with the format version deciding which fields exist, so
// no step can be moved or skipped without shifting all that follow. It stops at the first problem
// and leaves in the file what was decoded up to then; a false result therefore means the file must
// not be used. Strings are copied out, so the metadata buffer is needed only during the call.
template <bool kSwapped>
bool ReadMetadata(SerializedFile& file, int version, size_t dataOffset, const uint8_t* metadata,
                  size_t length, size_t objectLimit)
{
    MetadataCursor<kSwapped> cursor(metadata, length);

    // Stays empty before format 7, which stores no such string. It is compared only after the
    // object table, because a file without objects is exempt.
    std::string engineVersion;
    if (version >= 7 && !cursor.ReadString(engineVersion))
    {
        CORRUPTED(file, "the engine version string has no terminator before the end of the "
                        "metadata block (%zu bytes)",
                  length);
        return false;
    }

    if (version >= 8)
    {
        uint32_t platform;
        if (!cursor.Read32(platform))
        {
            CORRUPTED(file, "the metadata block (%zu bytes) ends before the target platform",
                      length);
            return false;
        }
        file.m_TargetPlatform = static_cast<int32_t>(platform);
        if (file.m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            VORTA_ERROR("The file can not be loaded because it was created for another build "
                        "target that is not compatible with this platform.\nPlease make sure to "
                        "build asset bundles using the build target platform that it is used "
                        "by.\nFile's Build target is: %d\n",
                        file.m_TargetPlatform);
            return false;
        }
    }

    uint32_t typeTreeCount;
    if (!cursor.Read32(typeTreeCount))
    {
        CORRUPTED(file, "the metadata block (%zu bytes) ends before the type-tree count", length);
        return false;
    }
    // The layout of type-tree data is not known here, so nothing after it could be trusted: the
    // file is refused after the warning.
    if (typeTreeCount != 0)
    {
        VORTA_WARNING("Serialized file contains typetrees but the target can't use them. Will ignore typetrees.");
        CORRUPTED(file, "it carries %u type trees, which this player cannot read", typeTreeCount);
        return false;
    }

    uint32_t longIdentifiers = 0;
    if (version >= 7 && !cursor.Read32(longIdentifiers))
    {
        CORRUPTED(file, "the metadata block (%zu bytes) ends before the identifier width", length);
        return false;
    }
    // Any nonzero word selects 8-byte path IDs; formats before 7 have no such word and use 4
    // bytes.
    const size_t pathIDSize = longIdentifiers != 0 ? 8 : 4;
    // Has to equal kEntrySize in DecodeObjectTable for the same width, because that loop walks the
    // bytes measured out with this value.
    const size_t entrySize = pathIDSize + 4 + 4 + 4 + 2 + 2;

    uint32_t objectCount;
    if (!cursor.Read32(objectCount))
    {
        CORRUPTED(file, "the metadata block (%zu bytes) ends before the object count", length);
        return false;
    }
    // Divides instead of multiplying, so a huge count cannot overflow: 100 bytes left and 20-byte
    // entries allow 5. Checking before the resize also keeps a bad count from asking for a huge
    // allocation.
    if (objectCount > cursor.Remaining() / entrySize)
    {
        CORRUPTED(file, "the object table of %u entries needs %zu bytes at metadata offset %zu, "
                        "but the metadata block ends at %zu",
                  objectCount, size_t(objectCount) * entrySize, cursor.Offset(), length);
        return false;
    }
    dynamic_array<SerializedObjectInfo>& objects = file.m_Objects;
    objects.clear();
    if (!objects.resize_uninitialized(objectCount))
        return false;
    // Fetched after the resize, which may move the storage. The entries hold nothing meaningful
    // until DecodeObjectTable writes them.
    SerializedObjectInfo* const table = objects.data();

    // The count was checked against the block, so every entry is there to be read.
    const uint8_t* const entries = cursor.TakeChecked(size_t(objectCount) * entrySize);
    const uint32_t decoded =
        pathIDSize == 8
            ? DecodeObjectTable<kSwapped, 8>(entries, objectCount, dataOffset, objectLimit, table)
            : DecodeObjectTable<kSwapped, 4>(entries, objectCount, dataOffset, objectLimit, table);
    if (decoded != objectCount)
    {
        // A table cut short by a bad entry keeps only the entries before it.
        using Cursor = MetadataCursor<kSwapped>;
        const uint32_t i = decoded;
        const uint8_t* entry = entries + size_t(i) * entrySize;
        // In big-endian order the low half of an 8-byte path ID is its last four bytes, in
        // little-endian order its first four. This must pick the same half as DecodeObjectTable,
        // or the message names another ID.
        const uint8_t* lowHalf = pathIDSize == 8 && kSwapped ? entry + 4 : entry;
        const int32_t pathID = static_cast<int32_t>(Cursor::template Load<uint32_t>(lowHalf));
        const uint32_t start = Cursor::template Load<uint32_t>(entry + pathIDSize);
        const uint32_t size = Cursor::template Load<uint32_t>(entry + pathIDSize + 4);
        const uint64_t absoluteStart = uint64_t(dataOffset) + start;
        const uint64_t absoluteEnd = absoluteStart + size;
        // After the cut, objects.back() is the entry before the bad one. With i = 0 the table is
        // empty, but the first entry can only fail the range or end check, so one of the first two
        // branches is taken and back() is not reached.
        objects.resize_uninitialized(i);
        if (static_cast<int32_t>(start) < 0 || static_cast<int32_t>(size) < 0)
            CORRUPTED(file, "object %u (path ID %d) has a byte start of %u and a size of %u; "
                            "neither may exceed 2147483647",
                      i, pathID, start, size);
        else if (absoluteEnd > objectLimit)
            CORRUPTED(file, "object %u (path ID %d) occupies bytes %llu to %llu, past the end of "
                            "the object data at %zu",
                      i, pathID, static_cast<unsigned long long>(absoluteStart),
                      static_cast<unsigned long long>(absoluteEnd), objectLimit);
        // Lookups are binary searches: an unsorted or repeating table would find wrong objects.
        else if (pathID == objects.back().pathID)
            CORRUPTED(file, "path ID %d appears twice in the object table (entries %u and %u)",
                      pathID, i - 1, i);
        else
            CORRUPTED(file, "the object table is not in ascending path-ID order: entry %u has "
                            "path ID %d after path ID %d",
                      i, pathID, objects.back().pathID);
        return false;
    }

    // An empty table or the built-in resources option skips the version check, so a file that
    // holds only external references opens whatever version it names.
    if (!objects.empty() && (file.m_Options & kSerializedFileOptionBuiltinResources) == 0 &&
        !IsExpectedVersion(engineVersion))
    {
        VORTA_ERROR("Invalid serialized file version. File: \"%s\". Expected version: "
                    "4.3.1f1. Actual version: %s.",
                    file.GetSourceName(), engineVersion.c_str());
        return false;
    }

    uint32_t externalCount;
    if (!cursor.Read32(externalCount))
    {
        CORRUPTED(file, "the metadata block (%zu bytes) ends before the external count", length);
        return false;
    }
    // The smallest entry: empty strings with their terminators, and the GUID and type words.
    const size_t smallestExternal = version >= 6 ? 1 + 16 + 4 + 1 : version == 5 ? 16 + 4 + 1 : 1;
    // Divided for the same reason as the object count. In format 9 an entry takes at least 22
    // bytes, so 100 bytes left allow 4. This is only a lower bound; longer strings that overrun
    // are caught entry by entry below.
    if (externalCount > cursor.Remaining() / smallestExternal)
    {
        CORRUPTED(file, "%u external references need at least %zu bytes at metadata offset %zu, "
                        "but the metadata block ends at %zu",
                  externalCount, size_t(externalCount) * smallestExternal, cursor.Offset(), length);
        return false;
    }
    file.ResizeExternals(externalCount);
    for (uint32_t i = 0; i < externalCount; ++i)
    {
        SerializedExternal& external = file.ExternalAt(i);
        std::string ignored;
        // Turns false at the first failed read and, through the && chains, stops the remaining
        // reads of this entry. Formats before 5 store just the path name, format 5 puts the GUID
        // and type before it, and later ones start with one more string, read only to get past it.
        bool complete = true;
        if (version >= 6)
            complete = cursor.ReadString(ignored);
        if (version >= 5)
        {
            uint32_t type = 0;
            for (uint32_t& word : external.guid)
                complete = complete && cursor.Read32(word);
            complete = complete && cursor.Read32(type);
            external.type = static_cast<int32_t>(type);
        }
        complete = complete && cursor.ReadString(external.pathName);
        if (!complete)
        {
            CORRUPTED(file, "external reference %u runs past the end of the metadata block (%zu "
                            "bytes)",
                      i, length);
            return false;
        }
    }

    if (version >= 5)
    {
        // Read only to check that it is terminated. Bytes left after it are not examined.
        std::string ignored;
        if (!cursor.ReadString(ignored))
        {
            CORRUPTED(file, "the last string of the metadata has no terminator before the end of "
                            "the metadata block (%zu bytes)",
                      length);
            return false;
        }
    }
    return true;
}

bool ReadSerializedFileMetadata(SerializedFile& file, int version, size_t dataOffset,
                                const uint8_t* metadata, size_t length, size_t objectLimit)
{
    return ReadMetadata<false>(file, version, dataOffset, metadata, length, objectLimit);
}

bool ReadSerializedFileMetadataSwapped(SerializedFile& file, int version, size_t dataOffset,
                                       const uint8_t* metadata, size_t length, size_t objectLimit)
{
    return ReadMetadata<true>(file, version, dataOffset, metadata, length, objectLimit);
}

namespace
{
void ReportCorrupted(const SerializedFile& file)
{
    VORTA_ERROR("Failed to read file '%s' because it is corrupted.", file.GetSourceName());
}
}

bool ReadSerializedFileHeader(SerializedFile& file)
{
    CacheReaderBase& source = *file.m_BlockSource;
    const size_t sourceLength = source.GetLength();
    const size_t streamStart = file.m_StreamStart;
    // The first test guards the subtraction in the second, which would wrap if the stream began
    // past the end of the source.
    if (streamStart > sourceLength || sourceLength - streamStart < kSerializedFileHeaderSize)
    {
        CORRUPTED(file, "it is too short to hold a header: %zu bytes from offset %zu, a header "
                        "needs %zu",
                  streamStart > sourceLength ? 0 : sourceLength - streamStart, streamStart,
                  kSerializedFileHeaderSize);
        ReportCorrupted(file);
        return false;
    }

    uint8_t header[kSerializedFileHeaderSize];
    if (!CopyFromCacher(source, header, streamStart, sizeof(header)))
    {
        ReportCorrupted(file);
        return false;
    }
    const uint32_t metadataSize = ReadBigEndian32(header + 0);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    const uint32_t headerDataOffset = ReadBigEndian32(header + 12);

    if (metadataSize == 0xFFFFFFFFu)
    {
        CORRUPTED(file, "its header gives a metadata size of 0xFFFFFFFF");
        ReportCorrupted(file);
        return false;
    }
    if (version == 1 || version > kSerializedFileNewestFormat)
    {
        CORRUPTED(file, "its header gives format version %u; formats 0 and 2 to 9 can be read",
                  version);
        ReportCorrupted(file);
        return false;
    }
    // Sums are taken in 64 bits so that no header value can wrap past a check.
    if (uint64_t(streamStart) + fileSize > sourceLength)
    {
        CORRUPTED(file, "its header gives a file size of %u bytes at offset %zu, but the source "
                        "holds %zu bytes",
                  fileSize, streamStart, sourceLength);
        ReportCorrupted(file);
        return false;
    }

    // These positions count from the start of the serialized file, not of the source; streamStart
    // is added when bytes are fetched.
    size_t metadataStart;
    size_t metadataLength;
    size_t dataOffset;
    size_t objectLimit;
    uint8_t swapped;
    if (version == kSerializedFileNewestFormat)
    {
        if (headerDataOffset > fileSize)
        {
            CORRUPTED(file, "its header gives a data offset of %u, beyond the file size of %u",
                      headerDataOffset, fileSize);
            ReportCorrupted(file);
            return false;
        }
        if (uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
        {
            CORRUPTED(file, "its header gives %u bytes of metadata after the header, beyond the "
                            "file size of %u",
                      metadataSize, fileSize);
            ReportCorrupted(file);
            return false;
        }
        metadataStart = kSerializedFileHeaderSize;
        metadataLength = metadataSize;
        // Object starts in the table count from this offset: with 4096 here, a start of 16 is
        // stored as 4112. Older formats use 0, so there the start already counts from the
        // beginning of the file.
        dataOffset = headerDataOffset;
        objectLimit = fileSize;
        swapped = header[16];
    }
    else
    {
        // Besides the bounds, this keeps metadataSize - 1 below from wrapping at 0.
        if (metadataSize == 0 || metadataSize > fileSize)
        {
            CORRUPTED(file, "its header gives a metadata size of %u for a file of %u bytes; the "
                            "metadata must hold at least its endianness byte and fit the file",
                      metadataSize, fileSize);
            ReportCorrupted(file);
            return false;
        }
        // Older formats keep the metadata at the end, led by its endianness byte. With a file size
        // of 1000 and 200 bytes of metadata, that byte is at 800, the fields fill the 199 bytes
        // from 801, and objects must end by 800. This position already includes streamStart,
        // unlike metadataStart.
        const size_t endiannessPosition = streamStart + (fileSize - metadataSize);
        if (!CopyFromCacher(source, &swapped, endiannessPosition, 1))
        {
            ReportCorrupted(file);
            return false;
        }
        metadataStart = fileSize - metadataSize + 1;
        metadataLength = metadataSize - 1;
        dataOffset = 0;
        objectLimit = fileSize - metadataSize;
    }

    if (swapped > 1)
    {
        CORRUPTED(file, "its endianness byte is %u (0 little-endian, 1 big-endian)", swapped);
        ReportCorrupted(file);
        return false;
    }
    file.m_Swapped = swapped != 0;

    // The cursor needs the metadata in one contiguous piece, while the source serves it in blocks.
    // The copy is released when this function returns.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    if (!metadata.resize_uninitialized(metadataLength) ||
        !CopyFromCacher(source, metadata.data(), streamStart + metadataStart, metadataLength))
    {
        ReportCorrupted(file);
        return false;
    }
    // Swapped metadata is decoded in full before the refusal below, so a damaged big-endian file
    // is logged as corrupted, and an intact one as having an unreadable byte order.
    const bool read = file.m_Swapped
                          ? ReadSerializedFileMetadataSwapped(file, static_cast<int>(version),
                                                              dataOffset, metadata.data(),
                                                              metadataLength, objectLimit)
                          : ReadSerializedFileMetadata(file, static_cast<int>(version), dataOffset,
                                                       metadata.data(), metadataLength,
                                                       objectLimit);
    if (!read)
    {
        ReportCorrupted(file);
        return false;
    }
    // The object data of a byte-swapped file would need every field of every class swapped on
    // reading, which no transfer here does: its objects could only come up with garbage fields.
    if (file.m_Swapped)
    {
        VORTA_ERROR("The serialized file '%s' stores its data in big-endian byte order, which this "
                    "player cannot read. The file is not opened.",
                    file.GetSourceName());
        return false;
    }
    return true;
}

namespace
{
// Only selects the wording of the size-mismatch message in ReadSerializedObject.
constexpr int kMonoBehaviourClassID = 114;
constexpr uint32_t kBuiltinResourceHideFlags = 0xF;
} // namespace

bool ReadSerializedObject(SerializedFile& file, int32_t pathID, int instanceID, int creationMode, bool persistent,
                          Object*& object, const ObjectCreatedHook& created)
{
    // An unknown path ID arrives there as null and returns false without a log line.
    return ReadSerializedObject(file, file.FindObject(pathID), instanceID, creationMode, persistent, object, created);
}

// With object null, an instance is created and handed back through it; otherwise the data is read
// into the caller's object. On corrupted data an instance made here is destroyed and object set to
// null again, while a caller's object stays alive, possibly with some fields already overwritten.
// A plain size mismatch is logged but still returns true.
bool ReadSerializedObject(SerializedFile& file, const SerializedObjectInfo* info, int instanceID, int creationMode,
                          bool persistent, Object*& object, const ObjectCreatedHook& created)
{
    if (info == nullptr || info->isDestroyed != 0)
        return false;

    // The table stores class IDs as unsigned 16-bit values; they are produced as signed ones.
    const int classID = static_cast<int16_t>(info->classID);
    // Remembers who made the object, which decides both whether the created hook runs and whether
    // a failed read destroys it.
    bool createdHere = false;
    if (object == nullptr)
    {
        object = Object::CreateByClassID(classID, instanceID, kMemBaseObject, creationMode);
        if (object == nullptr)
        {
            VORTA_ERROR("Could not produce class with ID %d", classID);
            return false;
        }
        createdHere = true;
    }
    // Set before the hook, which thus sees the final persistence flag, though the object's fields
    // have not been read yet.
    object->SetIsPersistent(persistent);
    if (createdHere && created.call != nullptr)
        created.call(*object, created.userData);

    const bool builtinResources = (file.GetOptions() & kSerializedFileOptionBuiltinResources) != 0;
    // Byte-swapped files are refused when they are opened; nothing of theirs is read here.
    if (!file.IsSwapped())
    {
        uint32_t flags = file.GetOptions() | kReadWriteFromSerializedFile;
        if (creationMode == kCreateObjectFromLoadingThread)
            flags |= kReadOnLoadingThread;
        BinaryReadTransfer transfer(flags);
        CachedBlockReader& reader = transfer.GetReader();
        // byteStart counts from the start of the serialized file, so the stream's own offset in
        // the source comes on top.
        const size_t start = file.GetStreamStart() + info->byteStart;
        reader.Open(file.GetBlockSource(), start, info->byteSize, file.GetStreamStart());
        reader.SetResourceImages(file.GetResourceImages());
        if (!reader.HasFailed())
            object->SerializeRead(transfer);
        // Called even if opening the range failed. The position it returns shows how far the read
        // got, and the failure check comes after it so that errors raised during SerializeRead
        // count too.
        const size_t end = reader.End();

        if (reader.HasFailed())
        {
            VORTA_ERROR("The object with path ID %d (class '%s') of '%s' could not be read: its data is corrupted "
                        "and it was not loaded",
                        info->pathID, Object::ClassNameOf(classID), file.GetSourceName());
            if (createdHere)
            {
                // The dropped hook runs while the object still exists, so it can undo what the
                // created hook set up; only then is the object destroyed.
                if (created.dropped != nullptr)
                    created.dropped(*object, created.userData);
                object->SetIsPersistent(false);
                DestroyObjectNowLocked(object);
                object = nullptr;
            }
            return false;
        }

        // SerializeRead may stop short without failing: if it ends 40 bytes after start for an
        // entry of 48, the message says read 40, expected 48, and the object keeps what it got.
        const size_t consumed = end - start;
        if (consumed != info->byteSize)
        {
            if (classID == kMonoBehaviourClassID)
                VORTA_ERROR("A script behaviour has a different serialization layout when loading. (Read %d bytes but "
                            "expected %d bytes)\nDid you #ifdef VORTA_EDITOR a section of your serialized properties "
                            "in any of your scripts?",
                            static_cast<int>(consumed), static_cast<int>(info->byteSize));
            else
                VORTA_ERROR("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                            Object::ClassNameOf(classID), static_cast<int>(consumed),
                            static_cast<int>(info->byteSize));
        }
    }

    // Done after the read, so that nothing SerializeRead stores can replace these flags. The
    // qualified call picks Object's own version even where a class overrides it.
    if (builtinResources)
        object->Object::SetHideFlags(kBuiltinResourceHideFlags);
    return true;
}
