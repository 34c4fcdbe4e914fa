#pragma once

#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavStatus.h"

#include <cstdint>

class NavTileMesh;

// Spreads the crowd's path searches over frames: a search is submitted for a handle, advanced
// each frame within an iteration budget on one path query, and its path taken when it is done.
class NavPathQueue
{
public:
    static constexpr int kSlotCount = 8;

    NavPathQueue();
    ~NavPathQueue();
    NavPathQueue(const NavPathQueue&) = delete;
    NavPathQueue& operator=(const NavPathQueue&) = delete;

    // False when the query or a slot's buffer cannot be had.
    bool Init(int maxPath, int searchNodes, const NavTileMesh* mesh);
    // 0 when every slot is in use.
    int32_t Submit(NavPolyRef startPolygon, NavPolyRef endPolygon, const float* startPosition,
                   const float* endPosition, const NavQueryFilter& filter);
    void Advance(int budget);
    // Failure for a handle no slot has.
    NavStatus Status(int32_t handle) const;
    NavStatus TakeResult(int32_t handle, NavPolyRef* outPath, int* outCount, uint32_t* outStamp, int max);
    // A search still running will give a stale result.
    void Invalidate(int32_t handle);

private:
    struct NavQueueSlot
    {
        int32_t handle;
        float startPosition[3];
        float endPosition[3];
        NavPolyRef startPolygon;
        NavPolyRef endPolygon;
        NavPolyRef* path;
        int32_t pathCount;
        NavStatus status;
        int32_t keepAlive;
        uint32_t stamp;
        NavQueryFilter filter;
    };

    NavQueueSlot* SlotOf(int32_t handle);
    void Release();

    NavQueueSlot m_Slots[kSlotCount];
    int32_t m_NextHandle = 1;
    int32_t m_MaxPath = 0;
    int32_t m_Head = 0;
    NavPathQuery* m_Query = nullptr;
};
