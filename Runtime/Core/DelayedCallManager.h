#pragma once

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/GameManager.h"

#include <cstddef>
#include <functional>
#include <new>
#include <set>

using DelayedCallFunc = void (*)(Object* object, void* userData);
using CleanupUserData = void (*)(void* userData);
// (the call's user data, the match data) -> true to select the call.
using ShouldCancelCall = bool (*)(void* callUserData, void* matchData);

// Where a call may run: each bit names the passes of the player loop that run it.
enum DelayedCallMode
{
    // The pass at the end of each fixed step.
    kRunFixedFrameRate = 1,
    // The passes after the scripts' update and after their late update.
    kRunDynamicFrameRate = 2,
    // One pass early in each frame, before the fixed steps.
    kRunStartupFrame = 4,
    // Not before the frame after the one it was scheduled (or last ran) in.
    kWaitForNextFrame = 8,
    // Reserved: the pass after a level load asks for it, and no call may carry it.
    kAfterLoadingCompleted = 16,
    // The pass after rendering.
    kEndOfFrame = 32,
};

// Runs callbacks on behalf of objects at a later time or in a later phase of the frame. Every
// call belongs to an object by instance ID and is dropped, with its cleanup, once that object
// is gone. Main thread only. The global manager of manager-table slot 8.
class DelayedCallManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 98;

    DelayedCallManager(MemLabelId label, int mode) : GlobalGameManager(label, mode) { ++s_LiveManagers; }

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    // A delay of exactly 0 makes the call due one second in the past, so that it runs before
    // calls scheduled with small delays in the same frame. With a cleanup, the call owns the
    // user data and hands it to the cleanup when the call is discarded.
    void ScheduleCall(DelayedCallFunc func, int objectInstanceID, float delay = 0.0F, void* userData = nullptr,
                      float repeatRate = 0.0F, CleanupUserData cleanup = nullptr,
                      int mode = kRunFixedFrameRate | kRunDynamicFrameRate);

    // Removes every call of the object with that callback that the match function selects
    // (all of them when it is null).
    void CancelCalls(int objectInstanceID, DelayedCallFunc func, ShouldCancelCall match = nullptr,
                     void* matchData = nullptr);
    void CancelCallsOfEither(int objectInstanceID, DelayedCallFunc first, DelayedCallFunc second);
    bool HasDelayedCall(int objectInstanceID, DelayedCallFunc func, ShouldCancelCall match = nullptr,
                        void* matchData = nullptr) const;

    // Runs the due calls whose mode shares a bit with the mask, earliest due first. Calls
    // scheduled during the pass wait for a later pass.
    virtual void Update(int modeMask);

    // Runs the cleanup of every queued call that has one, then drops them all.
    void ClearAll();
    // False when no call is queued, so that no pass can run one.
    bool HasCalls() const { return !m_CallObjects.empty(); }

protected:
    // Clears all calls.
    ~DelayedCallManager() override;

private:
    struct Callback
    {
        // Seconds on the game clock; double so that a long session keeps millisecond steps.
        double m_Time;
        // -1, or the first frame count at which the call may run.
        int m_FrameIndex;
        float m_RepeatRate;
        bool m_Repeat;
        void* m_UserData;
        DelayedCallFunc m_Call;
        CleanupUserData m_Cleanup;
        int m_Object;
        int m_CallMode;
        // The update counter when it was scheduled.
        int m_TimeStamp;

        bool operator<(const Callback& other) const { return m_Time < other.m_Time; }
    };

    // Records come from a process-wide pool of fixed-size blocks.
    template <typename T>
    struct PoolAllocator
    {
        using value_type = T;
        PoolAllocator() = default;
        template <typename U>
        PoolAllocator(const PoolAllocator<U>&)
        {
        }
        T* allocate(size_t count);
        void deallocate(T* pointer, size_t count);
        bool operator==(const PoolAllocator&) const { return true; }
        bool operator!=(const PoolAllocator&) const { return false; }

        // Created on first use; lives until the process ends, its chunks until the last
        // manager is destroyed.
        static FixedBlockPool& Pool()
        {
            static FixedBlockPool pool(sizeof(T), 32 * 1024, kMemPoolAlloc, "mempoolalloc");
            s_RecordPool = &pool;
            return pool;
        }
    };

    // Equal due times keep their scheduling order.
    using Container = std::multiset<Callback, std::less<Callback>, PoolAllocator<Callback>>;

    // Keeps the walk of Update valid, frees the record, then runs the cleanup.
    void EraseCall(Container::iterator call);

    // Removes every call of the object that `matches`; their cleanups run after the walk.
    void RemoveCallsOf(int objectInstanceID, const std::function<bool(const Callback&)>& matches);

    // The last manager to go gives the records' memory back while the memory manager still
    // runs; the pool itself outlives it, and its destructor would free the chunks too late.
    static inline FixedBlockPool* s_RecordPool = nullptr;
    static inline int s_LiveManagers = 0;

    Container m_CallObjects;
    Container::iterator m_NextIterator = m_CallObjects.end();
    int m_TimeStamp = 0;
};

// The manager of manager-table slot 8; the Ptr form answers null while the slot is empty.
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();

// Destroys the object, with the checks and messages of an immediate destruction, in the first
// fixed-step or update pass at least delay seconds from now.
void DestroyObjectDelayed(Object* object, float delay = 0.0F);

template <typename T>
T* DelayedCallManager::PoolAllocator<T>::allocate(size_t count)
{
    void* block = count == 1 ? Pool().Allocate(sizeof(T)) : nullptr;
    if (block == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(block);
}

template <typename T>
void DelayedCallManager::PoolAllocator<T>::deallocate(T* pointer, size_t)
{
    Pool().Deallocate(pointer);
}
