/*
 * Stores the calling thread's token for CurrentThreadIsMainThread to compare with.
 */
#include "Runtime/Core/MainThread.h"

void RecordMainThread()
{
    MainThreadDetail::s_MainThreadToken.store(CurrentThreadToken(),
                                               std::memory_order_release);
}
