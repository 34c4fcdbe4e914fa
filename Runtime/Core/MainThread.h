#pragma once

#include <atomic>

// The main thread is the one that ran the engine's one-time initialisation. Until it is
// recorded no thread counts as the main thread.
void RecordMainThread();
inline bool CurrentThreadIsMainThread();

namespace MainThreadDetail
{
// A thread is named by its control block, which the thread register points at: no two running
// threads share one, as none share a thread handle, and reading it is one instruction where
// asking for the handle is a library call. The check runs several times for every object a load
// creates, so it is kept inline.
inline const void* CurrentThreadToken()
{
    return __builtin_thread_pointer();
}
// The recorded thread's control block; null until a thread is recorded.
inline std::atomic<const void*> s_MainThreadToken{nullptr};
} // namespace MainThreadDetail

inline bool CurrentThreadIsMainThread()
{
    return MainThreadDetail::s_MainThreadToken.load(std::memory_order_acquire) ==
           MainThreadDetail::CurrentThreadToken();
}
