/*
 * Queues callbacks in a multiset ordered by due time and runs the due ones when Update is called
 * with a matching mode mask. ScheduleCall fills in the records, while the cancel functions and
 * ClearAll take them out and run their cleanups. Callbacks and cleanups may change the queue, so a
 * record leaves it before its cleanup runs, and m_NextIterator is a member so that a removal can
 * move it off a dying record. Outside a pass it stands at the end of the queue.
 * DestroyObjectDelayed is a client of the same queue.
 */
#include "Runtime/Core/DelayedCallManager.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"

#include <utility>
#include <vector>

namespace
{
struct PendingCleanup
{
    CleanupUserData cleanup;
    void* userData;
};

void RunCleanups(const std::vector<PendingCleanup>& cleanups)
{
    for (const PendingCleanup& pending : cleanups)
        pending.cleanup(pending.userData);
}
} // namespace

DelayedCallManager::~DelayedCallManager()
{
    // The queue's records live in the pool's chunks, so they must go before the chunks do.
    ClearAll();
    if (--s_LiveManagers == 0 && s_RecordPool != nullptr)
        s_RecordPool->FreeAllChunks();
}

void DelayedCallManager::RegisterClass()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "DelayedCallManager", sizeof(DelayedCallManager),
                              ProduceObject<DelayedCallManager>, false);
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return ObjectCast<DelayedCallManager>(ManagerTable::GetManager(kDelayedCallManagerSlot));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void DelayedCallManager::ScheduleCall(DelayedCallFunc func, int objectInstanceID, float delay, void* userData,
                                      float repeatRate, CleanupUserData cleanup, int mode)
{
    if ((mode & kAfterLoadingCompleted) != 0)
    {
        VORTA_WARNING("Delayed-call mode bit %d is reserved; the call is scheduled without it.",
                      static_cast<int>(kAfterLoadingCompleted));
        mode &= ~kAfterLoadingCompleted;
    }

    Callback call;
    // At game time 5.0, a delay of 0 is due at 4.0 and a delay of 0.5 at 5.5.
    call.m_Time = (delay == 0.0F ? -1.0 : static_cast<double>(delay)) + GetGameTime();
    // Scheduled in frame 10 with kWaitForNextFrame, this is 11; -1 never holds a call back.
    call.m_FrameIndex = (mode & kWaitForNextFrame) != 0 ? GetGameFrameCount() + 1 : -1;
    call.m_RepeatRate = repeatRate;
    call.m_Repeat = repeatRate != 0.0F;
    call.m_UserData = userData;
    call.m_Call = func;
    call.m_Cleanup = cleanup;
    call.m_Object = objectInstanceID;
    call.m_CallMode = mode;
    call.m_TimeStamp = m_TimeStamp;
    // A multiset inserts after the calls with the same due time.
    m_CallObjects.insert(call);
}

void DelayedCallManager::EraseCall(Container::iterator call)
{
    if (m_NextIterator == call)
        ++m_NextIterator;
    CleanupUserData cleanup = call->m_Cleanup;
    void* userData = call->m_UserData;
    m_CallObjects.erase(call);
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

void DelayedCallManager::CancelCalls(int objectInstanceID, DelayedCallFunc func, ShouldCancelCall match,
                                     void* matchData)
{
    RemoveCallsOf(objectInstanceID, [&](const Callback& call) {
        return call.m_Call == func && (match == nullptr || match(call.m_UserData, matchData));
    });
}

void DelayedCallManager::CancelCallsOfEither(int objectInstanceID, DelayedCallFunc first, DelayedCallFunc second)
{
    RemoveCallsOf(objectInstanceID,
                  [&](const Callback& call) { return call.m_Call == first || call.m_Call == second; });
}

void DelayedCallManager::RemoveCallsOf(int objectInstanceID, const std::function<bool(const Callback&)>& matches)
{
    // The cleanups run after the walk: one of them may change the queue.
    std::vector<PendingCleanup> cleanups;
    for (Container::iterator it = m_CallObjects.begin(); it != m_CallObjects.end();)
    {
        // Erasing from a multiset invalidates only the erased iterator, so stepping first keeps
        // the walk valid.
        Container::iterator current = it++;
        if (current->m_Object != objectInstanceID || !matches(*current))
            continue;
        // A callback running inside Update may cancel the very call that Update would visit next.
        if (m_NextIterator == current)
            ++m_NextIterator;
        if (current->m_Cleanup != nullptr && current->m_UserData != nullptr)
            cleanups.push_back({current->m_Cleanup, current->m_UserData});
        m_CallObjects.erase(current);
    }
    RunCleanups(cleanups);
}

bool DelayedCallManager::HasDelayedCall(int objectInstanceID, DelayedCallFunc func, ShouldCancelCall match,
                                        void* matchData) const
{
    // A one-shot call that is running has already left the queue and is not found; a repeating one
    // is found through its next run.
    for (const Callback& call : m_CallObjects)
    {
        if (call.m_Object == objectInstanceID && call.m_Call == func &&
            (match == nullptr || match(call.m_UserData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(int modeMask)
{
    // The reserved bit selects nothing, so its pass runs no call.
    modeMask &= ~kAfterLoadingCompleted;
    double now = GetGameTime();
    int frame = GetGameFrameCount();
    // New calls carry the current counter. One scheduled between passes with stamp 7 can run once
    // the next pass raises it to 8; one scheduled during that pass carries 8 and is skipped.
    ++m_TimeStamp;

    m_NextIterator = m_CallObjects.begin();
    while (m_NextIterator != m_CallObjects.end() && m_NextIterator->m_Time <= now)
    {
        Container::iterator current = m_NextIterator++;
        const Callback& call = *current;
        if ((call.m_CallMode & modeMask) == 0 || call.m_TimeStamp == m_TimeStamp || call.m_FrameIndex > frame)
            continue;

        Object* object = Object::FindLoaded(call.m_Object);
        if (object == nullptr)
        {
            // Calls of a vanished object stay queued until they are due in a matching pass, and
            // are dropped here.
            EraseCall(current);
            continue;
        }

        if (call.m_Repeat)
        {
            Callback next = call;
            // Counted from the old due time, not from now, so a late pass adds no drift: due 2.0,
            // rate 0.5, run at 2.1, next due 2.5.
            next.m_Time += next.m_RepeatRate;
            if ((next.m_CallMode & kWaitForNextFrame) != 0)
                next.m_FrameIndex = frame + 1;
            // Queued before the callback runs, so the callback can cancel its own repetition.
            m_CallObjects.insert(next);
            m_CallObjects.erase(current);
            next.m_Call(object, next.m_UserData);
        }
        else
        {
            DelayedCallFunc func = call.m_Call;
            void* userData = call.m_UserData;
            CleanupUserData cleanup = call.m_Cleanup;
            m_CallObjects.erase(current);
            func(object, userData);
            if (cleanup != nullptr && userData != nullptr)
                cleanup(userData);
        }
    }
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::ClearAll()
{
    Container calls;
    // The records move to a local container, so a cleanup that schedules or cancels does not
    // disturb the loop below.
    calls.swap(m_CallObjects);
    // When a callback calls ClearAll, this also ends the pass that is running it.
    m_NextIterator = m_CallObjects.end();
    for (const Callback& call : calls)
    {
        if (call.m_Cleanup != nullptr && call.m_UserData != nullptr)
            call.m_Cleanup(call.m_UserData);
    }
}

namespace
{
void DestroyDelayedObject(Object* object, void*)
{
    DestroyObjectImmediateChecked(object, false);
}
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    if (object == nullptr)
        return;
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    VORTA_FAIL_COND(manager == nullptr, "Cannot destroy an object later: there is no delayed-call manager.");
    // The object is named by ID, so if it is destroyed earlier, Update finds nothing and drops the
    // call.
    manager->ScheduleCall(DestroyDelayedObject, object->GetInstanceID(), delay, nullptr, 0.0F, nullptr,
                                         kRunFixedFrameRate | kRunDynamicFrameRate);
}
