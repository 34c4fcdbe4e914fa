#pragma once

// Names the calling thread by its control block, which the thread register points at: no two
// running threads share one, as none share a thread handle, and reading it is one instruction
// where asking for the handle is a library call. Locks and the main-thread check ask it several
// times for every object a load creates.
inline const void* CurrentThreadToken()
{
    return __builtin_thread_pointer();
}
