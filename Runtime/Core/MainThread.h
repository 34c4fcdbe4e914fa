#pragma once

#include "Runtime/Core/ThreadToken.h"

#include <atomic>

// The main thread is the one that ran the engine's one-time initialisation. Until it is
// recorded no thread counts as the main thread.
void RecordMainThread();

namespace MainThreadDetail
{
// The recorded thread's control block; null until a thread is recorded.
inline std::atomic<const void*> s_MainThreadToken{nullptr};
} // namespace MainThreadDetail

inline bool CurrentThreadIsMainThread()
{
    return MainThreadDetail::s_MainThreadToken.load(std::memory_order_acquire) ==
           CurrentThreadToken();
}
