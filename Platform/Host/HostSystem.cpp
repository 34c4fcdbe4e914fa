#include "Platform/Host/HostSystem.h"

#include <chrono>
#include <unistd.h>

int GetProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : static_cast<int>(count);
}

double GetTimeSinceStartup()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point s_Start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - s_Start).count();
}
