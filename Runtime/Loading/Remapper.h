#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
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

// Map from a non-zero 64-bit key to a 64-bit value. Keys that differ only in their lowest three
// bits share one group: a file's objects are looked up in path-ID order, and then eight
// consecutive keys cost one hashed probe and sit in neighbouring cache lines. Groups live in an
// open-addressing array with linear probing, at most half full; an emptied group is erased by
// moving the following groups back (no erased markers).
class RemapperTable
{
public:
    static constexpr uint64_t kEmptyKey = 0;
    static constexpr int kLaneBits = 3;
    static constexpr size_t kGroupSize = size_t(1) << kLaneBits;
    static constexpr size_t kMinGroups = 16;

    RemapperTable() = default;
    ~RemapperTable();
    RemapperTable(const RemapperTable&) = delete;
    RemapperTable& operator=(const RemapperTable&) = delete;

    // Null when the key is absent. A key of the group the latest lookup found is answered without
    // a call: a file's objects are looked up in path-ID order.
    const uint64_t* Find(uint64_t key) const
    {
        const Group* latest = m_LastGroup;
        if (latest != nullptr && latest->tag == TagOf(key) && key != kEmptyKey)
            return ValueIn(*latest, LaneOf(key));
        return FindByProbe(key);
    }
    // Starts bringing the group a lookup of the key begins at into the cache, for a lookup soon
    // after; changes nothing.
    VORTA_PREFETCH_INLINE void Prefetch(uint64_t key) const
    {
        if (m_GroupCount != 0)
            PrefetchAroundFixed<0, sizeof(Group)>(&m_Groups[Hash(TagOf(key)) & (m_GroupCount - 1)]);
    }
    // Enters or replaces the key's value. False when the group array could not grow (nothing
    // entered then); the key is absent.
    bool Insert(uint64_t key, uint64_t value);
    // The key's value, entered as value first when the key is absent (inserted tells which).
    // Null when the key is absent and the group array could not grow. One probe does both, and
    // none for a key of the latest group.
    uint64_t* FindOrInsert(uint64_t key, uint64_t value, bool& inserted)
    {
        inserted = false;
        if (key == kEmptyKey)
            return nullptr;
        Group* group = FindOrAddGroup(TagOf(key));
        if (group == nullptr)
            return nullptr;
        const size_t lane = LaneOf(key);
        if ((group->used & (1u << lane)) == 0)
        {
            group->used |= 1u << lane;
            group->values[lane] = value;
            ++m_Size;
            inserted = true;
        }
        return &group->values[lane];
    }
    bool Erase(uint64_t key);
    size_t Size() const { return m_Size; }

    // Calls f(key, value) for every entry, in no particular order; f must not change the table.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (size_t i = 0; i < m_GroupCount; ++i)
        {
            const Group& group = m_Groups[i];
            if (group.tag == kNoGroup)
                continue;
            for (size_t lane = 0; lane < kGroupSize; ++lane)
                if ((group.used & (1u << lane)) != 0)
                    f(KeyOf(group.tag, lane), group.values[lane]);
        }
    }

private:
    static constexpr uint64_t kNoGroup = 0;

    // tag: the keys' common upper bits plus one, so that no group's tag is kNoGroup.
    struct Group
    {
        uint64_t tag;
        uint32_t used; // one bit per lane
        uint64_t values[kGroupSize];
    };

    static uint64_t TagOf(uint64_t key) { return (key >> kLaneBits) + 1; }
    static size_t LaneOf(uint64_t key) { return static_cast<size_t>(key & (kGroupSize - 1)); }
    static uint64_t KeyOf(uint64_t tag, size_t lane) { return ((tag - 1) << kLaneBits) | lane; }
    static const uint64_t* ValueIn(const Group& group, size_t lane)
    {
        return (group.used & (1u << lane)) != 0 ? &group.values[lane] : nullptr;
    }
    static size_t Hash(uint64_t tag)
    {
        tag ^= tag >> 33;
        tag *= 0xff51afd7ed558ccdull;
        tag ^= tag >> 33;
        return static_cast<size_t>(tag);
    }
    // The tag's group, or the first free group of its probe sequence when it has none; the
    // array has groups.
    Group* ProbeFor(uint64_t tag) const;
    // The group holding the tag, or null.
    Group* FindGroup(uint64_t tag) const;
    // Find for a key outside the latest group.
    const uint64_t* FindByProbe(uint64_t key) const;
    // The group holding the tag, made in the first free group of its probe sequence when there is
    // none (the array grown first when it would be more than half full); null when it cannot grow.
    Group* FindOrAddGroup(uint64_t tag)
    {
        Group* latest = m_LastGroup;
        return latest != nullptr && latest->tag == tag ? latest : ProbeOrAddGroup(tag);
    }
    // FindOrAddGroup for a tag other than the latest group's.
    Group* ProbeOrAddGroup(uint64_t tag);
    // The first free group of the tag's probe sequence in an array with a free group.
    static Group& FreeGroupFor(Group* groups, size_t groupCount, uint64_t tag);
    bool Grow();

    Group* m_Groups = nullptr;
    size_t m_GroupCount = 0; // a power of two, or 0 before the first insertion
    size_t m_UsedGroups = 0;
    size_t m_Size = 0;
    // The group the latest lookup found: a file's objects are mapped and looked up in path-ID
    // order, so the next key mostly lies in it and needs no probe. It is trusted only while it
    // holds the tag asked for; growth, which frees the groups, forgets it.
    mutable Group* m_LastGroup = nullptr;
};

// The two-way map between file identifiers and the even, positive instance IDs of file objects.
// IDs are handed out on first request, 2 apart; a preallocated range gives one file's objects
// their IDs arithmetically instead. No lock: the persistent manager's main lock guards it.
class Remapper
{
public:
    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // The ID of the pair, entered in both maps on first request; 0 for file -1, and 0 (logged)
    // once the counter would leave the positive 32-bit range. While a range exists its file's
    // path IDs 0 to the largest map into it, any other path ID of that file gives 0.
    int IdentifierToInstanceID(const FileObjectIdentifier& identifier);
    // The ID the pair has, without handing one out: 0 when it has none.
    int FindInstanceID(const FileObjectIdentifier& identifier) const;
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

    // Start bringing into the cache what a lookup of the ID, or of the identifier, reads first;
    // they change nothing.
    VORTA_PREFETCH_INLINE void PrefetchInstanceID(int instanceID) const { m_Reverse.Prefetch(ReverseKey(instanceID)); }
    VORTA_PREFETCH_INLINE void PrefetchIdentifier(const FileObjectIdentifier& identifier) const
    {
        m_Forward.Prefetch(ForwardKey(identifier));
    }

    int GetFileInstanceIDCounter() const { return m_Counter; }
    // The counter never goes down.
    void RaiseFileInstanceIDCounter(int minimum);
    size_t MappedCount() const { return m_Forward.Size(); }

private:
    // The file index is stored plus one: only file -1, which is never entered, would give the
    // empty key's upper half.
    static uint64_t ForwardKey(const FileObjectIdentifier& identifier)
    {
        return (uint64_t(uint32_t(identifier.serializedFileIndex) + 1u) << 32) | uint32_t(identifier.pathID);
    }
    // File objects' IDs are even and handed out 2 apart: moving the low bit above the others
    // makes consecutive IDs consecutive keys. Instance ID 0 is never entered, so its key (0)
    // stays free as the empty one.
    static uint64_t ReverseKey(int instanceID)
    {
        const uint32_t id = uint32_t(instanceID);
        return (id >> 1) | (uint64_t(id & 1u) << 32);
    }

    // True when the pair's ID is known without handing one out (0 for file -1 and for a path ID
    // outside the preallocated range); instanceID receives it.
    bool LookUp(const FileObjectIdentifier& identifier, int& instanceID) const;

    // The (instance ID, path ID) pairs of the file, in path-ID order.
    void CollectFile(int serializedFileIndex, std::vector<std::pair<int, int32_t>>& pairs) const;

    // Forward: identifier -> instance ID. Reverse: instance ID -> identifier. Both hold the same
    // pairs; keys are packed so that neither can be the empty key (file index -1 and instance
    // ID 0 are never entered).
    RemapperTable m_Forward;
    RemapperTable m_Reverse;
    int m_Counter = 0;
    int m_RangeFirst = 0;
    int m_RangeLast = 0;
    int m_RangeFile = -1;
};
