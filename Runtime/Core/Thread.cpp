/*
 * Starts, names, stops and joins one platform thread. Run stores the entry function and its
 * argument in the object, and RunThreadWrapper picks them up on the new thread. Owner and thread
 * communicate through two atomic flags: m_QuitRequested asks the entry function to return, and
 * m_Running tells the owner that it has.
 */
#include "Runtime/Core/Thread.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace
{
// Platform thread names hold at most 15 characters.
constexpr size_t kMaxPlatformNameLength = 15;
}

Thread::Thread() = default;

Thread::~Thread() = default;

void* Thread::RunThreadWrapper(void* pointer)
{
    Thread* thread = static_cast<Thread*>(pointer);
    GetMemoryManager().SetupThreadTempAllocator(0);

    if (thread->m_Name != nullptr)
    {
        char platformName[kMaxPlatformNameLength + 1] = {};
        // At most 15 characters go into a zeroed buffer of 16, so the name stays terminated even
        // when cut.
        strncpy(platformName, thread->m_Name, kMaxPlatformNameLength);
        pthread_setname_np(pthread_self(), platformName);
    }

    const uint32_t result = thread->m_EntryPoint(thread->m_UserData);

    // After this the owner may destroy the Thread: it is not touched again.
    thread->m_Running.store(false, std::memory_order_seq_cst);

    GetMemoryManager().ReleaseThreadTempAllocator();
    return reinterpret_cast<void*>(static_cast<uintptr_t>(result));
}

bool Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    if (IsRunning())
    {
        VORTA_ERROR("Thread '%s' is already running", m_Name != nullptr ? m_Name : "");
        return false;
    }
    // A thread that ended on its own is still held until joined.
    if (m_Thread.IsStarted())
        m_Thread.Join(this);

    m_QuitRequested.store(false, std::memory_order_release);
    m_EntryPoint = entry;
    m_UserData = userData;
    // Set before the thread exists; set afterwards, it could overwrite the false stored by a
    // thread that finished at once.
    m_Running.store(true, std::memory_order_seq_cst);

    if (!m_Thread.Create(this, stackSize, processor))
    {
        m_Running.store(false, std::memory_order_seq_cst);
        return false;
    }
    return true;
}

void Thread::StopAndJoin(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_release);

    if (m_Thread.Join(this))
        m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SetPriority(int priority)
{
    if (!IsRunning() || priority == m_Priority)
        return;
    // Stored first, because ApplyPriority is given the Thread and not the new value.
    m_Priority = priority;
    m_Thread.ApplyPriority(this);
}

timespec Thread::SleepInterval(double seconds)
{
    // Rounding down keeps the remainder non-negative: 1.25 gives 1 s and 250000000 ns, and -0.25
    // gives -1 s and 750000000 ns.
    const double wholeSeconds = std::floor(seconds);
    const long microseconds = static_cast<long>((seconds - wholeSeconds) * 1000000.0);
    timespec interval;
    interval.tv_sec = static_cast<time_t>(wholeSeconds);
    interval.tv_nsec = microseconds * 1000;
    return interval;
}

void Thread::Sleep(double seconds)
{
    const timespec interval = SleepInterval(seconds);
    nanosleep(&interval, nullptr);
}

ThreadID Thread::GetCurrentThreadID() { return pthread_self(); }

// The leading :: selects the free function; without it this would call itself.
bool Thread::CurrentThreadIsMainThread() { return ::CurrentThreadIsMainThread(); }
