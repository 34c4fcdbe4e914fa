#pragma once

#include "Runtime/Core/ThreadToken.h"

#include <atomic>
#include <pthread.h>

// A recursive mutex: the thread that holds it may lock it again, and must unlock it as many
// times as it locked it. An unlock by a thread that does not hold it does nothing.
//
// Taking a free mutex is one compare-exchange and taking it again is a counter increment; only
// a thread that finds it held by another waits (in the kernel, woken by the last unlock). Both
// halves are inline: a level load takes and gives back some mutex about ten times per object.
class Mutex
{
public:
    Mutex() = default;
    ~Mutex() = default;

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    __attribute__((always_inline)) void Lock()
    {
        if (TryLock())
            return;
        WaitAndLock();
        m_Owner.store(CurrentThreadToken(), std::memory_order_relaxed);
        m_Depth = 1;
    }

    __attribute__((always_inline)) void Unlock()
    {
        if (m_Owner.load(std::memory_order_relaxed) != CurrentThreadToken())
            return;
        if (--m_Depth != 0)
            return;
        m_Owner.store(nullptr, std::memory_order_relaxed);
        if (m_State.exchange(kFree, std::memory_order_release) == kContended)
            WakeOneWaiter();
    }

    // True when the lock was taken (always, for the thread that already holds it).
    __attribute__((always_inline)) bool TryLock()
    {
        const void* self = CurrentThreadToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return true;
        }
        int expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
        return true;
    }

    // True when another thread holds the mutex. The holder itself gets false, since its try
    // succeeds on a recursive mutex.
    bool IsLocked() const
    {
        return m_State.load(std::memory_order_relaxed) != kFree &&
               m_Owner.load(std::memory_order_relaxed) != CurrentThreadToken();
    }

    // How many holds the calling thread has on the mutex: 0 when it does not hold it.
    int GetHoldCount() const
    {
        return m_Owner.load(std::memory_order_relaxed) == CurrentThreadToken() ? m_Depth : 0;
    }

    // Holds the mutex for the scope it lives in.
    class AutoLock
    {
    public:
        __attribute__((always_inline)) explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        __attribute__((always_inline)) ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    enum State : int
    {
        kFree = 0,
        kHeld = 1,      // held, and no thread waits for it
        kContended = 2, // held, and a thread may be waiting: the unlock must wake one
    };

    void WaitAndLock();
    void WakeOneWaiter();

    std::atomic<int> m_State{kFree};
    // The holder, or no thread while the mutex is free. Any thread reads it without ordering:
    // only the holder can find its own ID there, since it stores the ID after taking the mutex
    // and clears it before giving the mutex back.
    std::atomic<const void*> m_Owner{nullptr};
    int m_Depth = 0; // the holder's lock count; touched only by the holder
};
