/*
 * Runs path searches for several slots through one query object. Submit fills a free slot, with
 * status 0 for waiting; Advance walks the slots in a ring, beginning, stepping and ending
 * searches, and leaves each path in its slot's buffer until TakeResult copies it or it ages out.
 * Handle 0 marks a slot free, and Advance needs the query that Init creates.
 */
#include "Runtime/Navigation/NavPathQueue.h"

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Runtime/Navigation/NavVector.h"

#include <climits>
#include <cstring>

namespace
{
// Updates a finished search waits for its result to be taken.
constexpr int32_t kKeepAliveUpdates = 3;
} // namespace

NavPathQueue::NavPathQueue()
{
    // Release frees each path even before the first Init, so the pointers must start null.
    for (NavQueueSlot& slot : m_Slots)
    {
        slot = NavQueueSlot{};
        for (float& cost : slot.filter.areaCost)
            cost = 1.0f;
        slot.filter.includeMask = 0xFFFFFFFFu;
    }
}

NavPathQueue::~NavPathQueue()
{
    Release();
}

void NavPathQueue::Release()
{
    for (NavQueueSlot& slot : m_Slots)
    {
        NavFree(slot.path);
        slot.path = nullptr;
    }
    NavPathQuery::Destroy(m_Query);
    m_Query = nullptr;
}

bool NavPathQueue::Init(int maxPath, int searchNodes, const NavTileMesh* mesh)
{
    Release();
    m_MaxPath = maxPath;
    m_Head = 0;
    if (maxPath < 1)
        return false;
    m_Query = NavPathQuery::Create(mesh, searchNodes);
    if (m_Query == nullptr)
        return false;
    for (NavQueueSlot& slot : m_Slots)
    {
        slot.path = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * static_cast<size_t>(maxPath)));
        if (slot.path == nullptr)
            return false;
    }
    return true;
}

NavPathQueue::NavQueueSlot* NavPathQueue::SlotOf(int32_t handle)
{
    if (handle == 0)
        return nullptr;
    for (NavQueueSlot& slot : m_Slots)
        if (slot.handle == handle)
            return &slot;
    return nullptr;
}

int32_t NavPathQueue::Submit(NavPolyRef startPolygon, NavPolyRef endPolygon, const float* startPosition,
                             const float* endPosition, const NavQueryFilter& filter)
{
    NavQueueSlot* free = nullptr;
    for (NavQueueSlot& slot : m_Slots)
    {
        if (slot.handle == 0)
        {
            free = &slot;
            break;
        }
    }
    if (free == nullptr)
        return 0;
    // INT32_MAX is followed by an explicit INT32_MIN because signed overflow is undefined. A
    // reused slot gets a new number, so short of a full wrap an old handle no longer finds it.
    const int32_t handle = m_NextHandle;
    // The counter wraps past -1 to 1: 0 is never a handle.
    m_NextHandle = m_NextHandle == -1 ? 1 : (m_NextHandle == INT32_MAX ? INT32_MIN : m_NextHandle + 1);
    free->handle = handle;
    NavCopy3(free->startPosition, startPosition);
    NavCopy3(free->endPosition, endPosition);
    free->startPolygon = startPolygon;
    free->endPolygon = endPolygon;
    free->status = 0;
    free->keepAlive = 0;
    free->pathCount = 0;
    free->filter = filter;
    return handle;
}

void NavPathQueue::Advance(int budget)
{
    if (m_Query == nullptr)
        return;
    for (int examined = 0; examined < kSlotCount; ++examined)
    {
        NavQueueSlot& slot = m_Slots[static_cast<uint32_t>(m_Head) % kSlotCount];
        if (slot.handle == 0)
        {
            ++m_Head;
            continue;
        }
        if (NavStatusSucceeded(slot.status) || NavStatusFailed(slot.status))
        {
            // An untaken result gives up its slot on the third visit. Calls that spend their
            // budget on an earlier slot do not get here and do not count.
            if (++slot.keepAlive >= kKeepAliveUpdates)
            {
                slot.handle = 0;
                slot.status = 0;
            }
            ++m_Head;
            continue;
        }
        if (slot.status == 0)
        {
            slot.status = m_Query->BeginPathSearch(slot.startPolygon, slot.endPolygon, slot.startPosition,
                                                   slot.endPosition, slot.filter);
            // Taken at the start, so that a mesh change during the search can be told from the
            // stamp.
            slot.stamp = m_Query->GetMesh()->changeStamp;
        }
        if (NavStatusInProgress(slot.status))
        {
            int done = 0;
            slot.status = m_Query->StepPathSearch(budget, &done);
            budget -= done;
        }
        // One visit can begin, step and end a search: with a budget of 100, one that takes 30
        // leaves 70 for the next slot.
        if (NavStatusSucceeded(slot.status))
        {
            int count = 0;
            slot.status = m_Query->EndPathSearch(slot.path, &count, m_MaxPath);
            slot.pathCount = count;
        }
        // Returning before the head moves lets a running search resume first next time.
        // StepPathSearch names no search, so another slot must not begin in between.
        if (budget < 1)
            return;
        ++m_Head;
    }
}

NavStatus NavPathQueue::Status(int32_t handle) const
{
    // Without the test for 0, a free slot would match and report status 0, which means waiting.
    for (const NavQueueSlot& slot : m_Slots)
        if (handle != 0 && slot.handle == handle)
            return slot.status;
    return kNavFailure;
}

NavStatus NavPathQueue::TakeResult(int32_t handle, NavPolyRef* outPath, int* outCount, uint32_t* outStamp, int max)
{
    NavQueueSlot* slot = SlotOf(handle);
    if (slot == nullptr)
        return kNavFailure;
    // The slot is freed whatever its status, so check Status first: a waiting or running search is
    // dropped with a count of 0.
    slot->handle = 0;
    slot->status = 0;
    const int count = slot->pathCount < max ? slot->pathCount : max;
    if (count > 0)
        memcpy(outPath, slot->path, sizeof(NavPolyRef) * static_cast<size_t>(count));
    *outCount = count;
    *outStamp = slot->stamp;
    return kNavSuccess;
}

void NavPathQueue::Invalidate(int32_t handle)
{
    NavQueueSlot* slot = SlotOf(handle);
    // A waiting search needs no mark, as it takes its stamp when it begins.
    if (slot != nullptr && NavStatusInProgress(slot->status))
        slot->stamp = 0;
}
