#pragma once

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/FixedBlockPoolAllocator.h"
#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// Where an object of a serialized file lives: the file's global index in the persistent manager
// and the object's path ID inside the file.
struct FileObjectIdentifier
{
    int serializedFileIndex = -1; // -1: none
    int32_t pathID = 0;

    friend bool operator<(const FileObjectIdentifier& a, const FileObjectIdentifier& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.pathID < b.pathID;
    }
    friend bool operator==(const FileObjectIdentifier& a, const FileObjectIdentifier& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.pathID == b.pathID;
    }
};

// The two-way map between file identifiers and the even, positive instance IDs of file objects.
// IDs are handed out on first request, 2 apart; a preallocated range gives one file's objects
// their IDs arithmetically instead. No lock: the persistent manager's main lock guards it.
class Remapper
{
public:
    static constexpr size_t kPoolChunkSize = 16384;

    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // The ID of the pair, entered in both maps on first request; 0 for file -1, and 0 (logged)
    // once the counter would leave the positive 32-bit range. While a range exists its file's
    // path IDs 0 to the largest map into it, any other path ID of that file gives 0.
    int IdentifierToInstanceID(const FileObjectIdentifier& identifier);
    // False, with (-1, 0), for an ID that no file object has.
    bool InstanceIDToIdentifier(int instanceID, FileObjectIdentifier& identifier) const;

    // Forgets every ID of the file; their IDs are appended to removed when it is given.
    void RemoveFile(int serializedFileIndex, std::vector<int>* removed = nullptr);
    void RemoveInstanceID(int instanceID);
    // Calls visit (instance ID, path ID) for every mapped object of the file, in path-ID order.
    void ForEachOfFile(int serializedFileIndex, const std::function<void(int, int32_t)>& visit) const;

    // Reserves first = counter + 2 ... first + 2 x largestPathID for the file; false (logged,
    // nothing reserved) when the range would leave the positive 32-bit range or one exists.
    bool PreallocateRange(int serializedFileIndex, int32_t largestPathID);
    void ClearPreallocatedRange();
    bool IsInPreallocatedRange(int instanceID) const;
    int GetPreallocatedFirst() const { return m_RangeFirst; }
    int GetPreallocatedFile() const { return m_RangeFile; }

    int GetFileInstanceIDCounter() const { return m_Counter; }
    // The counter never goes down.
    void RaiseFileInstanceIDCounter(int minimum);
    size_t MappedCount() const { return m_ForwardMap.size(); }

private:
    using ForwardMap = std::map<FileObjectIdentifier, int, std::less<FileObjectIdentifier>,
                                FixedBlockPoolAllocator<std::pair<const FileObjectIdentifier, int>>>;
    using ReverseMap = std::map<int, FileObjectIdentifier, std::less<int>,
                                FixedBlockPoolAllocator<std::pair<const int, FileObjectIdentifier>>>;

    FixedBlockPool m_Pool;
    ForwardMap m_ForwardMap;
    ReverseMap m_ReverseMap;
    int m_Counter = 0;
    int m_RangeFirst = 0;
    int m_RangeLast = 0;
    int m_RangeFile = -1;
};
