/*
 * Hashes grid cells into chains held in two fixed pools: a bucket holds the index of its first
 * item, and each item the index of the next. Insert adds one item per covered cell and widens the
 * bounds; Query clamps its box to those bounds and walks the chains of the cells left. Init
 * supplies the pools, and Clear starts each new set of items with the cell size that both Insert
 * and Query then use.
 */
#include "Runtime/Navigation/NavProximityGrid.h"

#include "Runtime/Navigation/NavAlloc.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Indices then end at 65534, which leaves 0xffff free as the end of a chain.
constexpr int kMaxItems = 65535;

int CellOf(float coordinate, float inverseSize)
{
    // Rounding down keeps cells even across zero: -3 at an inverse size of 0.5 gives -1.5 and cell
    // -2, where a plain cast would give -1.
    return static_cast<int>(std::floor(coordinate * inverseSize));
}
} // namespace

NavProximityGrid* NavProximityGrid::Create()
{
    void* memory = NavAlloc(sizeof(NavProximityGrid));
    return memory != nullptr ? new (memory) NavProximityGrid() : nullptr;
}

void NavProximityGrid::Destroy(NavProximityGrid* grid)
{
    if (grid == nullptr)
        return;
    NavFree(grid->m_Buckets);
    NavFree(grid->m_Items);
    grid->~NavProximityGrid();
    NavFree(grid);
}

bool NavProximityGrid::Init(int maximumItems)
{
    if (maximumItems < 1)
        return false;
    const int capacity = maximumItems < kMaxItems ? maximumItems : kMaxItems;
    // BucketOf masks with the count less one, which needs a power of two: 100 items get 128
    // buckets.
    int bucketCount = 1;
    while (bucketCount < capacity)
        bucketCount <<= 1;
    uint16_t* buckets = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * static_cast<size_t>(bucketCount)));
    Item* items = static_cast<Item*>(NavAlloc(sizeof(Item) * static_cast<size_t>(capacity)));
    // The old pools are still in place here, so a failed Init leaves the grid as it was.
    if (buckets == nullptr || items == nullptr)
    {
        NavFree(buckets);
        NavFree(items);
        return false;
    }
    NavFree(m_Buckets);
    NavFree(m_Items);
    m_Buckets = buckets;
    m_Items = items;
    m_BucketCount = bucketCount;
    m_ItemCapacity = capacity;
    Clear(1.0f, 1.0f);
    return true;
}

void NavProximityGrid::ResetBounds()
{
    // Inverted bounds mean empty: Query clamps any box to a smallest cell above the largest and
    // returns 0.
    m_Bounds[0] = 0xffff;
    m_Bounds[1] = 0xffff;
    m_Bounds[2] = -0xffff;
    m_Bounds[3] = -0xffff;
}

void NavProximityGrid::Clear(float cellWidth, float cellDepth)
{
    // Bytes of 0xff make each bucket kEndOfChain. Old items need no wiping, since only buckets
    // lead to them.
    if (m_Buckets != nullptr)
        memset(m_Buckets, 0xff, sizeof(uint16_t) * static_cast<size_t>(m_BucketCount));
    m_ItemCount = 0;
    ResetBounds();
    m_InverseCellWidth = 1.0f / cellWidth;
    m_InverseCellDepth = 1.0f / cellDepth;
}

uint32_t NavProximityGrid::BucketOf(int x, int y) const
{
    // Unsigned arithmetic lets negative cells wrap in a defined way. With 128 buckets, cell (1, 1)
    // gives 93 ^ 31, bucket 66.
    const uint32_t n1 = static_cast<uint32_t>(x) * 73856093u;
    const uint32_t n2 = static_cast<uint32_t>(y) * 19349663u;
    return (n1 ^ n2) & static_cast<uint32_t>(m_BucketCount - 1);
}

void NavProximityGrid::Insert(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    const int x0 = CellOf(minX, m_InverseCellWidth);
    const int y0 = CellOf(minZ, m_InverseCellDepth);
    const int x1 = CellOf(maxX, m_InverseCellWidth);
    const int y1 = CellOf(maxZ, m_InverseCellDepth);
    if (x0 < m_Bounds[0])
        m_Bounds[0] = x0;
    if (y0 < m_Bounds[1])
        m_Bounds[1] = y0;
    if (x1 > m_Bounds[2])
        m_Bounds[2] = x1;
    if (y1 > m_Bounds[3])
        m_Bounds[3] = y1;
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            // Cells stored before the pool ran out keep the id. Before Init the capacity is 0, so
            // this also returns before the null pools are touched.
            if (m_ItemCount >= m_ItemCapacity)
                return;
            const int index = m_ItemCount++;
            Item& item = m_Items[index];
            // Ids above 32767 turn negative here and are restored by the cast in Query.
            item.id = static_cast<int16_t>(id);
            item.x = static_cast<int16_t>(x);
            item.y = static_cast<int16_t>(y);
            const uint32_t bucket = BucketOf(x, y);
            // Each item goes to the front of its chain, so a query meets the latest insertion
            // first.
            item.next = static_cast<int16_t>(m_Buckets[bucket]);
            m_Buckets[bucket] = static_cast<uint16_t>(index);
        }
    }
}

int NavProximityGrid::Query(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int maximumIds,
                            int flags) const
{
    if (m_Buckets == nullptr || maximumIds < 1)
        return 0;
    int x0 = CellOf(minX, m_InverseCellWidth);
    int y0 = CellOf(minZ, m_InverseCellDepth);
    int x1 = CellOf(maxX, m_InverseCellWidth);
    int y1 = CellOf(maxZ, m_InverseCellDepth);
    // A box over cells -100 to 100 with items only in 3 to 6 walks just those four columns.
    x0 = x0 > m_Bounds[0] ? x0 : m_Bounds[0];
    y0 = y0 > m_Bounds[1] ? y0 : m_Bounds[1];
    x1 = x1 < m_Bounds[2] ? x1 : m_Bounds[2];
    y1 = y1 < m_Bounds[3] ? y1 : m_Bounds[3];
    if (x0 > x1 || y0 > y1)
        return 0;

    int count = 0;
    if (x0 == x1 && y0 == y1)
    {
        // One cell holds an id at most once: its chain needs no duplicate check.
        for (uint16_t i = m_Buckets[BucketOf(x0, y0)]; i != kEndOfChain && count < maximumIds;
             i = static_cast<uint16_t>(m_Items[i].next))
        {
            const Item& item = m_Items[i];
            // Different cells can share a bucket, so the item's own cell decides.
            if (item.x == x0 && item.y == y0)
                ids[count++] = static_cast<uint16_t>(item.id);
        }
        return count;
    }

    const int stepX = (flags & kFromLargestX) != 0 ? -1 : 1;
    const int stepY = (flags & kFromLargestZ) != 0 ? -1 : 1;
    const int startX = stepX > 0 ? x0 : x1;
    // The end lies one past the last cell in the walking direction: columns 2 to 5 from the
    // largest start at 5 and stop at 1.
    const int endX = stepX > 0 ? x1 + 1 : x0 - 1;
    const int startY = stepY > 0 ? y0 : y1;
    const int endY = stepY > 0 ? y1 + 1 : y0 - 1;
    for (int y = startY; y != endY; y += stepY)
    {
        for (int x = startX; x != endX; x += stepX)
        {
            for (uint16_t i = m_Buckets[BucketOf(x, y)]; i != kEndOfChain; i = static_cast<uint16_t>(m_Items[i].next))
            {
                const Item& item = m_Items[i];
                if (item.x != x || item.y != y)
                    continue;
                const uint16_t id = static_cast<uint16_t>(item.id);
                bool present = false;
                // An id has one item for each cell it covers, so a box over several cells can meet
                // it again.
                for (int k = 0; k < count && !present; ++k)
                    present = ids[k] == id;
                if (present)
                    continue;
                ids[count++] = id;
                if (count >= maximumIds)
                    return count;
            }
        }
    }
    return count;
}
