#pragma once

#include "Runtime/Navigation/NavTileData.h"

#include <cstdint>

// A connection made at run time, outside the tile data. The fields up to the user value are those
// of a baked connection, in the same order and widths, so that one set of accessors reads both.
struct NavRuntimeOffMeshConnection
{
    float positions[6]; // start and end as given
    float radius;       // the start tile's walkable radius
    float costOverride; // -1 = none
    uint16_t zero;
    uint8_t bidirectional;
    uint8_t side; // direction of the end tile from the start tile, 255 in one tile
    uint32_t userValue;
    int32_t firstLink; // chained through the start tile's link pool; -1 = none
    float snappedStart[3];
    float snappedEnd[3];
    uint16_t linkType;
    uint32_t flags;
    uint8_t area;
    int32_t next; // free list or live list
};

// Records recycled through a free list threaded by each record's next field. It grows by doubling
// from 4 records and never shrinks until released.
template <typename Record>
struct NavFreeListPool
{
    int32_t freeHead = -1;
    int32_t capacity = 0;
    Record* records = nullptr;

    // The index of a record taken off the free list, or -1 when the pool cannot grow.
    int32_t Acquire();
    void Free(int32_t index);
    // False, with nothing changed, when the array cannot be reallocated.
    bool Grow(int32_t count);
    // Every record free again, chained in index order.
    void Reset();
    void Release();
};

// One per tile slot: the tile's run-time connections and every run-time link that starts in it.
struct NavTileLinkStore
{
    // The tile's polygon count when it was attached; 0 while the slot is empty.
    int32_t polygonCount = 0;
    // Per polygon, the first run-time link in the link pool (-1 = none).
    int32_t* firstRuntimeLink = nullptr;
    NavFreeListPool<NavLink> links;
    NavFreeListPool<NavRuntimeOffMeshConnection> connections;
    int32_t firstLiveConnection = -1;

    // Ready for a tile of the given polygon count: every chain empty, both pools free. It takes
    // the per-polygon array, allocated by the caller (so that a tile that cannot get one is
    // refused before anything changes) with NavAlloc, or null for a tile without polygons.
    void ResetForTile(int32_t tilePolygonCount, int32_t* polygonChains);
    // The tile left: no polygons, no live connection; the pools keep their memory.
    void Empty();
    void Release();
};
