#pragma once

#include <atomic>
#include <string>
#include <thread>

// Tells the application when the system runs short of memory: a trigger on the kernel's memory
// stall information (some task stalled on memory for 150 ms within 2 s), watched by a thread of
// its own. The main thread takes what came since it last asked.
class MemoryPressureWatcher
{
public:
    static constexpr const char* kPressureFile = "/proc/pressure/memory";

    MemoryPressureWatcher() = default;
    ~MemoryPressureWatcher();
    MemoryPressureWatcher(const MemoryPressureWatcher&) = delete;
    MemoryPressureWatcher& operator=(const MemoryPressureWatcher&) = delete;

    // Arms the trigger and starts watching; false with the reason where the system has no such
    // information (an older kernel, or pressure accounting off).
    bool Start(std::string* error);
    // Watches a descriptor of the caller's for these poll events instead (it is not closed here):
    // for sources that stand in for the kernel's. Readable data on it is read and dropped.
    bool StartOnDescriptor(int fd, short events);
    void Stop();
    bool IsWatching() const { return m_Thread.joinable(); }

    // True once for the warnings that came since the last call.
    bool TakeWarning() { return m_Warning.exchange(false); }
    bool HasWarning() const { return m_Warning.load(); }

private:
    bool StartThread(int fd, short events, bool ownsFd);
    void Watch(int fd, short events);

    std::thread m_Thread;
    std::atomic<bool> m_Warning{false};
    int m_Fd = -1;
    bool m_OwnsFd = false;
    int m_WakeFd = -1;
};
