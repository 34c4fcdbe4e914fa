#pragma once

#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/CacheReaderBase.h"
#include "Runtime/Loading/ResourceImage.h"

class Object;

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Options word bits of a serialized file.
enum SerializedFileOptions : uint32_t
{
    kSerializedFileOptionAlwaysSet = 0x100,
    kSerializedFileOptionSwapped = 0x200, // initial swap flag, replaced by the header's
    kSerializedFileOptionBuiltinResources = 0x1000000, // no version check; objects get hide flags
};

constexpr size_t kSerializedFileHeaderSize = 20;
constexpr int kSerializedFileNewestFormat = 9;
constexpr int32_t kSerializedFileTargetPlatform = 9;
constexpr const char* kSerializedFileEngineVersion = "4.3.1f1";
// Block size and cached block count the persistent manager opens files on disk with.
constexpr size_t kSerializedFileCacheBlockSize = 7168;
constexpr size_t kSerializedFileMemoryBlockSize = 102400;

// One entry of a file's object table.
struct SerializedObjectInfo
{
    int32_t pathID;     // file-local identifier; the table is sorted by it, without repeats
    uint64_t byteStart; // relative to the start of the serialized file (data offset added)
    uint64_t byteSize;
    int32_t typeID;     // kept, not used by the reader
    uint16_t classID;
    uint16_t isDestroyed;
};

// A reference from one file to another: file ID i of a file is its i-th external (from 1).
struct SerializedExternal
{
    LabeledString pathName;
    int32_t type = 0;
    uint32_t guid[4] = {};
};

// An open serialized file: its object table and external references, read once at opening, and
// the block source its objects are read through. The persistent manager owns every instance and
// uses it under its main lock only.
class SerializedFile
{
public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens a file on disk. The file takes ownership of the non-null resource images (in the
    // order "resG", "res", "resS") whatever the outcome. On false (logged) destroy the file.
    bool OpenFromPath(std::string_view path, ResourceImage* const resourceImages[kResourceImageCount],
                      size_t blockSize, size_t blockCount, uint32_t options, size_t streamStart);
    // Opens a file held in memory blocks of 102400 bytes; the caller keeps the blocks alive and
    // unchanged for the file's lifetime.
    bool OpenFromBlocks(uint8_t* const* blocks, size_t length, size_t streamStart, uint32_t options);
    bool BeginReading(uint32_t options);

    bool HasLiveObject(int32_t pathID) const;
    // The caller has checked that the entry exists.
    int ClassIDOfObject(int32_t pathID) const;
    // The entry for the path ID, or null.
    const SerializedObjectInfo* FindObject(int32_t pathID) const;
    const dynamic_array<SerializedObjectInfo>& GetObjectTable() const { return m_Objects; }
    // True when the entry existed; otherwise a destroyed entry is inserted at its sorted place.
    bool MarkObjectDestroyed(int32_t pathID);
    // Appends, in table order, the path ID of every live entry whose class can be produced.
    void CollectLoadableObjects(std::vector<int32_t>& pathIDs) const;

    size_t AppendExternal(const SerializedExternal& external);
    size_t GetExternalCount() const { return m_ExternalCount; }
    const SerializedExternal& GetExternal(size_t index) const;
    // The external a file ID of this file names (1 for the first), or null (logged, naming the
    // file) for an ID the file does not have. File ID 0 is the file itself and names none.
    const SerializedExternal* FindExternalForFileID(int32_t fileID) const;

    size_t GetStreamStart() const { return m_StreamStart; }
    bool IsSwapped() const { return m_Swapped; }
    bool IsMemoryStream() const { return m_MemoryStream; }
    bool IsKept() const { return m_Kept; }
    void SetKept(bool kept) { m_Kept = kept; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    CacheReaderBase* GetBlockSource() const { return m_BlockSource; }
    const char* GetSourceName() const;
    ResourceImage* GetResourceImage(ResourceImageKind kind) const { return m_ResourceImages[kind]; }
    ResourceImage* const* GetResourceImages() const { return m_ResourceImages; }

private:
    friend bool ReadSerializedFileHeader(SerializedFile& file);
    template <bool kSwapped>
    friend bool ReadMetadata(SerializedFile& file, int version, size_t dataOffset,
                             const uint8_t* metadata, size_t length, size_t objectLimit);

    void ResizeExternals(size_t count);
    SerializedExternal& ExternalAt(size_t index);

    static constexpr size_t kExternalsPerBlock = 1024;

    size_t m_StreamStart = 0;
    dynamic_array<SerializedObjectInfo> m_Objects;
    // Where FindObject looks first; any value is safe, the entry's path ID is checked.
    mutable size_t m_NextLookup = 0;
    bool m_Swapped = false;
    bool m_MemoryStream = false;
    bool m_Kept = false;
    uint32_t m_Options = 0;
    int32_t m_TargetPlatform = -2;
    // Blocks of kExternalsPerBlock entries, allocated as needed, so entries never move.
    std::vector<std::unique_ptr<SerializedExternal[]>> m_ExternalBlocks;
    size_t m_ExternalCount = 0;
    CacheReaderBase* m_BlockSource = nullptr;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
};

// Reads the header and the metadata of an opened file into it. Every failure is logged, naming
// the file and what is wrong.
bool ReadSerializedFileHeader(SerializedFile& file);
// Read the metadata block (the bytes after the endianness byte) of a file of the given format
// into the file, in native or in swapped byte order. The object limit is the end of the object
// data, relative to the start of the serialized file. False (logged) for metadata that is
// inconsistent, runs past its block or is not for this player.
bool ReadSerializedFileMetadata(SerializedFile& file, int version, size_t dataOffset,
                                const uint8_t* metadata, size_t length, size_t objectLimit);
bool ReadSerializedFileMetadataSwapped(SerializedFile& file, int version, size_t dataOffset,
                                       const uint8_t* metadata, size_t length, size_t objectLimit);

// Reads the object stored under the path ID into object (in/out). With object null, creates it
// by the entry's class ID with the instance ID in the creation mode (0 main thread, 1 loading
// thread, which leaves the registration to the caller); the object model owns it. The object's
// persistent bit is set from the argument and its fields are read with a BinaryReadTransfer over
// the entry's bytes.
// - A missing or destroyed entry: false, nothing done, nothing logged.
// - A class that cannot be produced: false (logged), object stays null.
// - A read that leaves the entry's bytes or finds a count they cannot hold: false (logged, naming
//   the file, the path ID and the class); an object made here is destroyed and object is null
//   again, a caller's object is left as far as it was read.
// - A read that ends before the entry's end: the size-mismatch message, then true.
// created, when given, hears of an object made here before its fields are read, so that the
// objects its fields reference can find it while it is still being read; and, through dropped,
// of that object again just before a failed read destroys it.
struct ObjectCreatedHook
{
    void (*call)(Object& object, void* userData) = nullptr;
    void* userData = nullptr;
    void (*dropped)(Object& object, void* userData) = nullptr;
};
bool ReadSerializedObject(SerializedFile& file, int32_t pathID, int instanceID, int creationMode, bool persistent,
                          Object*& object, const ObjectCreatedHook& created = {});
// The same read for the file's table entry the caller has found already (FindObject): a null
// entry is a missing one. The entry is used while the object's fields are read.
bool ReadSerializedObject(SerializedFile& file, const SerializedObjectInfo* info, int instanceID, int creationMode,
                          bool persistent, Object*& object, const ObjectCreatedHook& created = {});

