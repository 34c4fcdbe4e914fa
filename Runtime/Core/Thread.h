#pragma once

#include "Runtime/Core/PlatformThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <pthread.h>

using ThreadID = pthread_t;

// One engine thread. Every engine thread starts through the same entry routine, which gives
// the thread its temporary stack allocator before the entry function runs and takes it away
// afterwards. Destroying a Thread does not stop it: call StopAndJoin first.
class Thread
{
public:
    using EntryFunction = uint32_t (*)(void* userData);

    enum Priority
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4,
    };

    Thread();
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts entry(userData) on a new thread. A stack size of 0 keeps the platform default;
    // the processor is remembered and binds nothing on this platform. Returns false, with the
    // running flag clear, when the thread could not be started or is still running.
    bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // With signalQuit, raises the quit request first; then blocks until the thread has ended.
    void StopAndJoin(bool signalQuit);

    // Ignored unless the thread is running.
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // The name shows in messages and as the platform thread name (cut to 15 characters).
    // The string is not copied and must outlive the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    // Read without locking by the thread's owner and by its entry function.
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }

    static void Sleep(double seconds);
    // Whole seconds (rounded toward minus infinity) and the rest in whole microseconds.
    static timespec SleepInterval(double seconds);

    static ThreadID GetCurrentThreadID();
    static bool CurrentThreadIsMainThread();

private:
    friend class PlatformThread;
    static void* RunThreadWrapper(void* thread);

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};
