/*
 * Stores the links and off-mesh connections made at run time, per tile slot and apart from the
 * tile data. Records are named by index, not pointer, because growing a pool can move its whole
 * array. A record's next field serves both its free list and the chain it lives in, so it must be
 * taken out of its chain before Free overwrites that field.
 */
#include "Runtime/Navigation/NavTileLinkStore.h"

#include "Runtime/Navigation/NavAlloc.h"

#include <cstddef>

namespace
{
// The record field that threads a pool's free list.
int32_t& NextOf(NavLink& link)
{
    return reinterpret_cast<int32_t&>(link.next);
}

int32_t& NextOf(NavRuntimeOffMeshConnection& connection)
{
    return connection.next;
}

constexpr int32_t kFirstPoolCapacity = 4;
} // namespace

template <typename Record>
int32_t NavFreeListPool<Record>::Acquire()
{
    if (freeHead == -1)
    {
        // Sizes run 4, 8, 16 and so on; past INT32_MAX / 2 doubling would overflow, so -1 stands
        // for no growth and Acquire fails.
        const int32_t grown = capacity == 0 ? kFirstPoolCapacity : (capacity > INT32_MAX / 2 ? -1 : capacity * 2);
        if (grown < 0 || !Grow(grown))
            return -1;
    }
    const int32_t index = freeHead;
    freeHead = NextOf(records[index]);
    NextOf(records[index]) = 0;
    return index;
}

template <typename Record>
void NavFreeListPool<Record>::Free(int32_t index)
{
    NextOf(records[index]) = freeHead;
    freeHead = index;
}

template <typename Record>
bool NavFreeListPool<Record>::Grow(int32_t count)
{
    if (capacity >= count)
        return true;
    void* grown = NavRealloc(records, sizeof(Record) * static_cast<size_t>(count));
    if (grown == nullptr)
        return false;
    records = static_cast<Record*>(grown);
    for (int32_t i = capacity; i < count; ++i)
        NextOf(records[i]) = i + 1 < count ? i + 1 : -1;
    // The old head is overwritten, not joined on, so free records would be lost unless the list is
    // empty, as it is when Acquire calls.
    freeHead = capacity;
    capacity = count;
    return true;
}

template <typename Record>
void NavFreeListPool<Record>::Reset()
{
    if (capacity == 0)
        return;
    for (int32_t i = 0; i < capacity; ++i)
        NextOf(records[i]) = i + 1 < capacity ? i + 1 : -1;
    freeHead = 0;
}

template <typename Record>
void NavFreeListPool<Record>::Release()
{
    NavFree(records);
    records = nullptr;
    capacity = 0;
    freeHead = -1;
}

template struct NavFreeListPool<NavLink>;
template struct NavFreeListPool<NavRuntimeOffMeshConnection>;

void NavTileLinkStore::ResetForTile(int32_t tilePolygonCount, int32_t* polygonChains)
{
    NavFree(firstRuntimeLink);
    firstRuntimeLink = polygonChains;
    for (int32_t i = 0; i < tilePolygonCount; ++i)
        firstRuntimeLink[i] = -1;
    polygonCount = tilePolygonCount;
    links.Reset();
    connections.Reset();
    firstLiveConnection = -1;
}

void NavTileLinkStore::Empty()
{
    NavFree(firstRuntimeLink);
    firstRuntimeLink = nullptr;
    polygonCount = 0;
    firstLiveConnection = -1;
}

void NavTileLinkStore::Release()
{
    Empty();
    links.Release();
    connections.Release();
}
