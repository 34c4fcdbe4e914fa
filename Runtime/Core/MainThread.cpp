#include "Runtime/Core/MainThread.h"

#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<bool> s_MainThreadRecorded{false};
pthread_t s_MainThread;
}

void RecordMainThread()
{
    s_MainThread = pthread_self();
    s_MainThreadRecorded.store(true, std::memory_order_release);
}

bool CurrentThreadIsMainThread()
{
    return s_MainThreadRecorded.load(std::memory_order_acquire) &&
           pthread_equal(s_MainThread, pthread_self());
}
