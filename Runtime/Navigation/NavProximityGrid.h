#pragma once

#include <cstdint>

// A spatial hash over the x-z plane: the crowd registers, once per frame, the swept bounds of
// every active agent and obstacle under a 16-bit id, and the neighbour search looks up the ids
// near an agent. Cells are not stored; each occupied cell is an item in a hash chain. The pools
// are fixed at initialisation.
class NavProximityGrid
{
public:
    // Query direction flags: walk columns from the largest x, rows from the largest z.
    static constexpr int kFromLargestX = 1;
    static constexpr int kFromLargestZ = 2;

    // An empty grid, owned by the caller and freed with Destroy; null when it cannot be had.
    static NavProximityGrid* Create();
    static void Destroy(NavProximityGrid* grid);

    // Capacity min(maximum, 65535) items and the next power of two of buckets; false when the
    // pools cannot be had or the maximum is below 1. Inverse cell sizes start at 1.
    bool Init(int maximumItems);
    // Empties the grid for cells of the given size.
    void Clear(float cellWidth, float cellDepth);
    // Adds the id to every cell the box touches; cells past the pool are dropped silently.
    void Insert(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    // The ids of the cells the box touches, clamped to what was inserted since the last clear,
    // at most maximumIds, each once. The flags choose the walking order, which decides which ids
    // come back when more are near.
    int Query(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int maximumIds, int flags) const;

    int GetItemCount() const { return m_ItemCount; }
    int GetItemCapacity() const { return m_ItemCapacity; }
    int GetBucketCount() const { return m_BucketCount; }
    // Smallest cell x, smallest cell y, largest cell x, largest cell y.
    const int32_t* GetBounds() const { return m_Bounds; }

private:
    struct Item
    {
        int16_t id;
        int16_t next;
        int16_t x;
        int16_t y;
    };
    static constexpr uint16_t kEndOfChain = 0xffff;

    uint32_t BucketOf(int x, int y) const;
    void ResetBounds();

    float m_InverseCellWidth = 1.0f;
    float m_InverseCellDepth = 1.0f;
    Item* m_Items = nullptr;
    int32_t m_ItemCount = 0;
    int32_t m_ItemCapacity = 0;
    uint16_t* m_Buckets = nullptr;
    int32_t m_BucketCount = 0;
    int32_t m_Bounds[4] = {0xffff, 0xffff, -0xffff, -0xffff};
};
