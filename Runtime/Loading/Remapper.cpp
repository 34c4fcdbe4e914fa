/*
 * Translates between objects in serialized files, named by file index and path ID, and the integer
 * instance IDs used at run time. Two hash tables hold the mapping, one per direction, and an entry
 * must be added to or removed from both together. New IDs come from a counter that advances by
 * two. One file at a time can instead own a reserved range, where IDs are computed from path IDs
 * with no table entries. RemapperTable stores keys in groups found by linear probing and closes
 * gaps on removal.
 */
#include "Runtime/Loading/Remapper.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

#include <algorithm>
#include <climits>

namespace
{
// The upper half of a key holds the file index plus one, the lower half the path ID. Key
// 0x0000000300000007 is file 2, path 7; an upper half of 0 gives file -1.
FileObjectIdentifier IdentifierOfKey(uint64_t key)
{
    return {static_cast<int>(uint32_t(key >> 32) - 1u), static_cast<int32_t>(uint32_t(key))};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// RemapperTable

RemapperTable::~RemapperTable()
{
    VORTA_FREE(kMemSerialization, m_Groups);
}

// Returns the tag's group or, when it is absent, the free group that ends its probe sequence. The
// array must exist, its size must be a power of two for the mask to work, and at least one group
// must be free or the loop would not end.
RemapperTable::Group* RemapperTable::ProbeFor(uint64_t tag) const
{
    const size_t mask = m_GroupCount - 1;
    for (size_t index = Hash(tag) & mask;; index = (index + 1) & mask)
    {
        Group& group = m_Groups[index];
        if (group.tag == tag || group.tag == kNoGroup)
            return &group;
    }
}

RemapperTable::Group* RemapperTable::FindGroup(uint64_t tag) const
{
    // Consecutive lookups often share a group, so the last one found is tried before hashing. This
    // const method updates m_LastGroup, so a lookup is not a pure read of the table.
    if (m_LastGroup != nullptr && m_LastGroup->tag == tag)
        return m_LastGroup;
    if (m_GroupCount == 0)
        return nullptr;
    Group* group = ProbeFor(tag);
    if (group->tag != tag)
        return nullptr;
    m_LastGroup = group;
    return group;
}

const uint64_t* RemapperTable::FindByProbe(uint64_t key) const
{
    if (key == kEmptyKey)
        return nullptr;
    const Group* group = FindGroup(TagOf(key));
    return group != nullptr ? ValueIn(*group, LaneOf(key)) : nullptr;
}

// For a tag known to be absent: it looks for a free group and never compares tags. The array is a
// parameter so that Grow can fill the new one before it replaces the old.
RemapperTable::Group& RemapperTable::FreeGroupFor(Group* groups, size_t groupCount, uint64_t tag)
{
    const size_t mask = groupCount - 1;
    size_t index = Hash(tag) & mask;
    while (groups[index].tag != kNoGroup)
        index = (index + 1) & mask;
    return groups[index];
}

bool RemapperTable::Grow()
{
    const size_t count = m_GroupCount == 0 ? kMinGroups : m_GroupCount * 2;
    auto* groups = static_cast<Group*>(VORTA_MALLOC(kMemSerialization, count * sizeof(Group)));
    // A failed allocation leaves the old array and its entries as they were.
    if (groups == nullptr)
        return false;
    // The memory arrives uninitialised. Marking the groups free is enough, since a value is read
    // only when its bit in used is set.
    for (size_t i = 0; i < count; ++i)
    {
        groups[i].tag = kNoGroup;
        groups[i].used = 0;
    }
    // Groups must be placed afresh because the wider mask changes their home positions. Each moves
    // whole, so the counts of groups and entries stay the same.
    for (size_t i = 0; i < m_GroupCount; ++i)
    {
        const Group& old = m_Groups[i];
        if (old.tag != kNoGroup)
            FreeGroupFor(groups, count, old.tag) = old;
    }
    VORTA_FREE(kMemSerialization, m_Groups);
    m_Groups = groups;
    m_GroupCount = count;
    // The remembered group pointed into the array just freed.
    m_LastGroup = nullptr;
    return true;
}

RemapperTable::Group* RemapperTable::ProbeOrAddGroup(uint64_t tag)
{
    // The probe that finds the tag absent stops at the first free group of its sequence, which
    // is where the new group goes unless the array grows first.
    Group* group = m_GroupCount != 0 ? ProbeFor(tag) : nullptr;
    if (group != nullptr && group->tag == tag)
    {
        m_LastGroup = group;
        return group;
    }
    // Keeps at most half the groups in use, which keeps probes short and guarantees the free group
    // they stop at. With 16 groups, the eighth still fits (8 * 2 = 16) and the ninth doubles the
    // array first. An empty table also grows here, so group is not null below.
    if ((m_UsedGroups + 1) * 2 > m_GroupCount)
    {
        if (!Grow())
            return nullptr;
        // The earlier probe result belongs to the old array, so the place is searched again.
        group = &FreeGroupFor(m_Groups, m_GroupCount, tag);
    }
    group->tag = tag;
    group->used = 0;
    ++m_UsedGroups;
    m_LastGroup = group;
    return group;
}

// A key already present has its value replaced. False means the entry could not be made.
bool RemapperTable::Insert(uint64_t key, uint64_t value)
{
    bool inserted = false;
    uint64_t* entered = FindOrInsert(key, value, inserted);
    if (entered == nullptr)
        return false;
    *entered = value;
    return true;
}

bool RemapperTable::Erase(uint64_t key)
{
    if (key == kEmptyKey || m_GroupCount == 0)
        return false;
    Group* group = FindGroup(TagOf(key));
    // Each bit of used marks one occupied lane of the group.
    const uint32_t bit = 1u << LaneOf(key);
    if (group == nullptr || (group->used & bit) == 0)
        return false;
    group->used &= ~bit;
    --m_Size;
    // Other keys still live in the group, so it keeps its place and no gap appears.
    if (group->used != 0)
        return true;

    // Every group after the hole that may live there (its home is not strictly between the hole
    // and itself) moves back, so lookups never meet a gap before their group.
    const size_t mask = m_GroupCount - 1;
    size_t hole = static_cast<size_t>(group - m_Groups);
    for (size_t next = (hole + 1) & mask; m_Groups[next].tag != kNoGroup; next = (next + 1) & mask)
    {
        // With 8 groups, a hole at 3 and a group at 5: a home of 2 gives distances 3 and 2, so it
        // moves back, since its probe passes the hole. A home of 4 gives 1 and 2, so it stays.
        // Masking the differences keeps this right across the end of the array.
        const size_t home = Hash(m_Groups[next].tag) & mask;
        if (((next - home) & mask) >= ((next - hole) & mask))
        {
            m_Groups[hole] = m_Groups[next];
            hole = next;
        }
    }
    // The last hole becomes free. m_LastGroup may now point to a free or different group, which is
    // harmless because FindGroup compares the tag again.
    m_Groups[hole].tag = kNoGroup;
    m_Groups[hole].used = 0;
    --m_UsedGroups;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Remapper

Remapper::Remapper() = default;

// Inline: the object table's walk asks for the next object's ID before each read.
inline bool Remapper::LookUp(const FileObjectIdentifier& identifier, int& instanceID) const
{
    // True means the question is settled, even when the answer is the null ID 0; false means the
    // pair has no mapping yet.
    instanceID = 0;
    if (identifier.serializedFileIndex == -1)
        return true;
    if (m_RangeFile != -1 && identifier.serializedFileIndex == m_RangeFile)
    {
        // Outside the range the ID would belong to some other object: such a reference is null.
        const int64_t inRange = int64_t(m_RangeFirst) + 2 * int64_t(identifier.pathID);
        instanceID = identifier.pathID >= 0 && inRange <= m_RangeLast ? static_cast<int>(inRange) : 0;
        return true;
    }
    const uint64_t* found = m_Forward.Find(ForwardKey(identifier));
    if (found == nullptr)
        return false;
    instanceID = static_cast<int>(*found);
    return true;
}

// Never creates a mapping: a null reference and an unmapped pair both give 0.
int Remapper::FindInstanceID(const FileObjectIdentifier& identifier) const
{
    int instanceID;
    LookUp(identifier, instanceID);
    return instanceID;
}

int Remapper::IdentifierToInstanceID(const FileObjectIdentifier& identifier)
{
    // File -1 and the preallocated range's file are answered without the maps.
    if (identifier.serializedFileIndex == -1 || identifier.serializedFileIndex == m_RangeFile)
    {
        int found;
        LookUp(identifier, found);
        return found;
    }
    const uint64_t key = ForwardKey(identifier);
    // Leaves room for one more step of two without overflowing int.
    if (m_Counter > INT_MAX - 2)
    {
        // A pair mapped before the counter ran out keeps its ID.
        const uint64_t* mapped = m_Forward.Find(key);
        VORTA_FAIL_COND_V(mapped == nullptr, 0, "No instance IDs are left for objects of serialized files");
        return static_cast<int>(*mapped);
    }
    // The pair is looked up and, when new, entered with the next ID in one probe.
    const int instanceID = m_Counter + 2;
    bool inserted = false;
    const uint64_t* mapped = m_Forward.FindOrInsert(key, uint32_t(instanceID), inserted);
    if (mapped == nullptr)
        return 0;
    if (!inserted)
        return static_cast<int>(*mapped);
    // If the reverse entry can't be made, the forward one is taken out again so the tables stay in
    // agreement. The counter moves only after both succeed, so a failed attempt uses up no ID.
    if (!m_Reverse.Insert(ReverseKey(instanceID), key))
    {
        m_Forward.Erase(key);
        return 0;
    }
    m_Counter = instanceID;
    return instanceID;
}

bool Remapper::InstanceIDToIdentifier(int instanceID, FileObjectIdentifier& identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        // Undoes the range formula: with the range starting at 102, ID 108 is path (108 - 102) / 2
        // = 3.
        identifier = {m_RangeFile, (instanceID - m_RangeFirst) / 2};
        return true;
    }
    const uint64_t* found = instanceID != 0 ? m_Reverse.Find(ReverseKey(instanceID)) : nullptr;
    if (found == nullptr)
    {
        // The null identifier, which translates back to ID 0.
        identifier = {-1, 0};
        return false;
    }
    identifier = IdentifierOfKey(*found);
    return true;
}

// Walks the whole forward table, so the cost depends on all mappings, not just this file's.
// Sorting by path ID replaces the hash order with a stable one.
void Remapper::CollectFile(int serializedFileIndex, std::vector<std::pair<int, int32_t>>& pairs) const
{
    m_Forward.ForEach([&](uint64_t key, uint64_t value) {
        const FileObjectIdentifier identifier = IdentifierOfKey(key);
        if (identifier.serializedFileIndex == serializedFileIndex)
            pairs.emplace_back(static_cast<int>(value), identifier.pathID);
    });
    std::sort(pairs.begin(), pairs.end(),
              [](const std::pair<int, int32_t>& a, const std::pair<int, int32_t>& b) { return a.second < b.second; });
}

void Remapper::RemoveFile(int serializedFileIndex, std::vector<int>* removed)
{
    // Collected first because Erase can move groups, which would upset a walk still in progress.
    std::vector<std::pair<int, int32_t>> pairs;
    CollectFile(serializedFileIndex, pairs);
    for (const auto& [instanceID, pathID] : pairs)
    {
        if (removed != nullptr)
            removed->push_back(instanceID);
        m_Reverse.Erase(ReverseKey(instanceID));
        m_Forward.Erase(ForwardKey({serializedFileIndex, pathID}));
    }
}

void Remapper::RemoveInstanceID(int instanceID)
{
    const uint64_t* found = instanceID != 0 ? m_Reverse.Find(ReverseKey(instanceID)) : nullptr;
    if (found == nullptr)
        return;
    // The forward entry goes first: found points into the reverse table, and erasing there could
    // overwrite the key it refers to.
    m_Forward.Erase(*found);
    m_Reverse.Erase(ReverseKey(instanceID));
}

void Remapper::ForEachOfFile(int serializedFileIndex, const std::function<void(int, int32_t)>& visit) const
{
    // The visitor works from a copied list, so mappings it adds or removes do not disturb the
    // loop.
    std::vector<std::pair<int, int32_t>> pairs;
    CollectFile(serializedFileIndex, pairs);
    for (const auto& [instanceID, pathID] : pairs)
        visit(instanceID, pathID);
}

bool Remapper::PreallocateRange(int serializedFileIndex, int32_t largestPathID)
{
    VORTA_FAIL_COND_V(m_RangeFile != -1, false, "An instance-ID range is already reserved for file %d", m_RangeFile);
    // Computed in 64 bits so the limit test sees the true end. With the counter at 100 and a
    // largest path ID of 10, the range is 102 to 122, and path 3 gets 108. A negative largest path
    // ID reserves a single ID.
    const int64_t first = int64_t(m_Counter) + 2;
    const int64_t last = first + 2 * int64_t(largestPathID < 0 ? 0 : largestPathID);
    VORTA_FAIL_COND_V(last > INT_MAX, false,
                      "No instance IDs are left for a whole-file load with path IDs up to %d", largestPathID);
    m_RangeFirst = static_cast<int>(first);
    m_RangeLast = static_cast<int>(last);
    m_RangeFile = serializedFileIndex;
    // Later IDs from the counter start beyond the range and can't collide with it.
    m_Counter = m_RangeLast;
    return true;
}

// The counter is not turned back, so the range's IDs are not given out again. They also stop
// translating, as they have no table entries.
void Remapper::ClearPreallocatedRange()
{
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFile = -1;
}

bool Remapper::IsInPreallocatedRange(int instanceID) const
{
    // The file test matters: with no range both ends are 0, and ID 0 would otherwise count as
    // inside.
    return m_RangeFile != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast;
}

void Remapper::RaiseFileInstanceIDCounter(int minimum)
{
    // The counter is never lowered, which would hand out used IDs again. Later IDs step by two
    // from the raised value, so they take on its parity.
    if (m_Counter < minimum)
        m_Counter = minimum;
}
