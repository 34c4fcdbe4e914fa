#include "Runtime/Loading/Remapper.h"

#include "Runtime/Core/LogAssert.h"

#include <climits>

namespace
{
// A map node holds three links, a colour word and the pair.
constexpr size_t kNodeBlockSize = 64;
} // namespace

Remapper::Remapper()
    : m_Pool(kNodeBlockSize, kPoolChunkSize, kMemSerialization, "Remapper pool"),
      m_ForwardMap(std::less<FileObjectIdentifier>(),
                   FixedBlockPoolAllocator<std::pair<const FileObjectIdentifier, int>>(m_Pool, kMemSerialization)),
      m_ReverseMap(std::less<int>(),
                   FixedBlockPoolAllocator<std::pair<const int, FileObjectIdentifier>>(m_Pool, kMemSerialization))
{
}

int Remapper::IdentifierToInstanceID(const FileObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    if (m_RangeFile != -1 && identifier.serializedFileIndex == m_RangeFile)
    {
        // Outside the range the ID would belong to some other object: such a reference is null.
        const int64_t instanceID = int64_t(m_RangeFirst) + 2 * int64_t(identifier.pathID);
        return identifier.pathID >= 0 && instanceID <= m_RangeLast ? static_cast<int>(instanceID) : 0;
    }
    // One descent finds the pair or the place it goes.
    auto place = m_ForwardMap.lower_bound(identifier);
    if (place != m_ForwardMap.end() && place->first == identifier)
        return place->second;
    VORTA_FAIL_COND_V(m_Counter > INT_MAX - 2, 0, "No instance IDs are left for objects of serialized files");
    m_Counter += 2;
    m_ForwardMap.emplace_hint(place, identifier, m_Counter);
    // The counter only grows, so the new ID is the largest key of the reverse map.
    m_ReverseMap.emplace_hint(m_ReverseMap.end(), m_Counter, identifier);
    return m_Counter;
}

bool Remapper::InstanceIDToIdentifier(int instanceID, FileObjectIdentifier& identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        identifier = {m_RangeFile, (instanceID - m_RangeFirst) / 2};
        return true;
    }
    auto found = m_ReverseMap.find(instanceID);
    if (found == m_ReverseMap.end())
    {
        identifier = {-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

void Remapper::RemoveFile(int serializedFileIndex, std::vector<int>* removed)
{
    auto begin = m_ForwardMap.lower_bound({serializedFileIndex, INT32_MIN});
    auto end = begin;
    while (end != m_ForwardMap.end() && end->first.serializedFileIndex == serializedFileIndex)
    {
        if (removed != nullptr)
            removed->push_back(end->second);
        m_ReverseMap.erase(end->second);
        ++end;
    }
    m_ForwardMap.erase(begin, end);
}

void Remapper::RemoveInstanceID(int instanceID)
{
    auto found = m_ReverseMap.find(instanceID);
    if (found == m_ReverseMap.end())
        return;
    m_ForwardMap.erase(found->second);
    m_ReverseMap.erase(found);
}

void Remapper::ForEachOfFile(int serializedFileIndex, const std::function<void(int, int32_t)>& visit) const
{
    for (auto i = m_ForwardMap.lower_bound({serializedFileIndex, INT32_MIN});
         i != m_ForwardMap.end() && i->first.serializedFileIndex == serializedFileIndex; ++i)
        visit(i->second, i->first.pathID);
}

bool Remapper::PreallocateRange(int serializedFileIndex, int32_t largestPathID)
{
    VORTA_FAIL_COND_V(m_RangeFile != -1, false, "An instance-ID range is already reserved for file %d", m_RangeFile);
    const int64_t first = int64_t(m_Counter) + 2;
    const int64_t last = first + 2 * int64_t(largestPathID < 0 ? 0 : largestPathID);
    VORTA_FAIL_COND_V(last > INT_MAX, false,
                      "No instance IDs are left for a whole-file load with path IDs up to %d", largestPathID);
    m_RangeFirst = static_cast<int>(first);
    m_RangeLast = static_cast<int>(last);
    m_RangeFile = serializedFileIndex;
    m_Counter = m_RangeLast;
    return true;
}

void Remapper::ClearPreallocatedRange()
{
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFile = -1;
}

bool Remapper::IsInPreallocatedRange(int instanceID) const
{
    return m_RangeFile != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast;
}

void Remapper::RaiseFileInstanceIDCounter(int minimum)
{
    if (m_Counter < minimum)
        m_Counter = minimum;
}
