/*
 * Runs a thread that sleeps in poll on two descriptors: the pressure source, and an event
 * descriptor that Stop writes to end it. The thread reports through the atomic warning flag, which
 * the owner takes with TakeWarning. A thread that ended by itself stays joinable, so IsWatching
 * holds until Stop.
 */
#include "Platform/Host/MemoryPressure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

MemoryPressureWatcher::~MemoryPressureWatcher()
{
    // Destroying a joinable std::thread would end the program.
    Stop();
}

bool MemoryPressureWatcher::Start(std::string* error)
{
    if (IsWatching())
        return true;
    const int fd = open(kPressureFile, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (error != nullptr)
            *error = std::string(kPressureFile) + ": " + strerror(errno);
        return false;
    }
    // Stall threshold and window in microseconds; the window must be a multiple of 2 s for a
    // user without privileges.
    static const char kTrigger[] = "some 150000 2000000";
    // The size counts the terminating NUL, so the trigger is sent as a whole C string.
    if (write(fd, kTrigger, sizeof(kTrigger)) < 0)
    {
        if (error != nullptr)
            *error = std::string("the memory pressure trigger was refused: ") + strerror(errno);
        close(fd);
        return false;
    }
    // StartThread closes fd itself when it answers false, so no close follows here.
    if (!StartThread(fd, POLLPRI, true))
    {
        if (error != nullptr)
            *error = "no thread for the memory pressure watch";
        return false;
    }
    return true;
}

bool MemoryPressureWatcher::StartOnDescriptor(int fd, short events)
{
    if (IsWatching() || fd < 0)
        return false;
    return StartThread(fd, events, false);
}

bool MemoryPressureWatcher::StartThread(int fd, short events, bool ownsFd)
{
    m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_WakeFd < 0)
    {
        if (ownsFd)
            close(fd);
        return false;
    }
    m_Fd = fd;
    m_OwnsFd = ownsFd;
    m_Thread = std::thread([this, fd, events] { Watch(fd, events); });
    return true;
}

void MemoryPressureWatcher::Watch(int fd, short events)
{
    pollfd waits[2] = {{fd, events, 0}, {m_WakeFd, POLLIN, 0}};
    for (;;)
    {
        const int ready = poll(waits, 2, -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked first, so a stop wins over a warning that arrives with it.
        if ((waits[1].revents & POLLIN) != 0)
            return;
        const short got = waits[0].revents;
        if ((got & (POLLERR | POLLNVAL)) != 0)
            return; // the source went away: no more warnings
        if ((got & events) != 0)
            m_Warning = true;
        // Unread data would make the next poll return at once, again and again.
        if ((got & POLLIN) != 0)
        {
            char drain[64];
            if (read(fd, drain, sizeof(drain)) == 0)
                return; // the other end closed
        }
        // Tested after the warning and the read, so data that came with the hang-up still counts.
        if ((got & POLLHUP) != 0)
            return;
    }
}

void MemoryPressureWatcher::Stop()
{
    if (m_Thread.joinable())
    {
        // One count on a fresh event descriptor cannot overflow it: the thread always wakes.
        const uint64_t one = 1;
        while (write(m_WakeFd, &one, sizeof(one)) < 0 && errno == EINTR)
        {
        }
        // Joined before the closes below, because the thread may still be using both descriptors.
        m_Thread.join();
    }
    if (m_WakeFd >= 0)
        close(m_WakeFd);
    if (m_OwnsFd && m_Fd >= 0)
        close(m_Fd);
    m_WakeFd = -1;
    m_Fd = -1;
    m_OwnsFd = false;
}
