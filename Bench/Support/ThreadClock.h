#pragma once

// The calling thread's processor time, so that waiting for a core on a shared machine does not
// count, in the unit each timing loop adds up.

#include <cstdint>
#include <ctime>

namespace bench
{
inline int64_t ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline double ThreadCpuSeconds()
{
    return static_cast<double>(ThreadCpuNanoseconds()) / 1e9;
}

inline double ThreadCpuMilliseconds()
{
    return static_cast<double>(ThreadCpuNanoseconds()) / 1e6;
}

inline double ThreadCpuMicroseconds()
{
    return static_cast<double>(ThreadCpuNanoseconds()) / 1e3;
}
} // namespace bench
