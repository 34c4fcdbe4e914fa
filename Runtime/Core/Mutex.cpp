#include "Runtime/Core/Mutex.h"

void Mutex::WaitAndLock()
{
    // Whoever takes the mutex from here on leaves it marked contended, since other threads may
    // still be asleep on it: the unlock after that wakes the next one, which at worst finds it
    // taken again and goes back to sleep.
    while (m_State.exchange(kContended, std::memory_order_acquire) != kFree)
        m_State.wait(kContended, std::memory_order_relaxed);
}

void Mutex::WakeOneWaiter()
{
    m_State.notify_one();
}
