#pragma once

#include <cstddef>
#include <pthread.h>

class Thread;

// The POSIX side of a Thread: its handle and scheduling priority. Owned by its Thread.
class PlatformThread
{
public:
    PlatformThread() = default;

    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts the platform thread on the engine's thread entry. A stack size of 0 keeps the
    // platform default. False (after logging why) when no thread was started.
    bool Create(Thread* thread, size_t stackSize, int processor);
    // Waits for the thread to end. A thread that was never started returns at once. False
    // only when the calling thread tried to join itself: the handle is kept so that another
    // thread can still join it.
    bool Join(const Thread* thread);
    // Moves the running thread to the scheduling priority its Thread asks for.
    void ApplyPriority(const Thread* thread);

    bool IsStarted() const { return m_Thread != 0; }
    bool IsCurrentThread() const;

    // The platform priority for an engine priority (0 low, 1 below normal, 2 normal, 4 high)
    // within the policy's range; defaultPriority is what the thread had when it was made.
    static int TargetPriority(int priority, int minimum, int maximum, int defaultPriority);

private:
    pthread_t m_Thread = 0;
    int m_DefaultPriority = 0;
    int m_Processor = -1;
};
