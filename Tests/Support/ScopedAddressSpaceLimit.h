#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

// Caps the process's address space at what it maps now plus `headroom` bytes for the guard's
// lifetime (the shell's `ulimit -v` for one block of a test), then puts the old limit back. A call
// that would allocate without bound then fails inside the test instead of taking the machine's
// memory. Builds with AddressSanitizer map terabytes of shadow memory up front, which a limit
// breaks: there the guard does nothing.
class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit(uint64_t headroom)
    {
#if !defined(__SANITIZE_ADDRESS__)
        const uint64_t mapped = MappedBytes();
        if (mapped == 0 || getrlimit(RLIMIT_AS, &m_Old) != 0)
            return;
        rlimit limited = m_Old;
        limited.rlim_cur = mapped + headroom;
        if (m_Old.rlim_max != RLIM_INFINITY && limited.rlim_cur > m_Old.rlim_max)
            limited.rlim_cur = m_Old.rlim_max;
        m_Active = setrlimit(RLIMIT_AS, &limited) == 0;
#else
        (void)headroom;
#endif
    }
    ~ScopedAddressSpaceLimit()
    {
        if (m_Active)
            setrlimit(RLIMIT_AS, &m_Old);
    }
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

    bool Active() const { return m_Active; }

    // The process's mapped bytes (VmSize), 0 when they cannot be read.
    static uint64_t MappedBytes()
    {
        FILE* file = std::fopen("/proc/self/statm", "r");
        if (file == nullptr)
            return 0;
        unsigned long long pages = 0;
        const bool read = std::fscanf(file, "%llu", &pages) == 1;
        std::fclose(file);
        return read ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
    }

private:
    rlimit m_Old{};
    bool m_Active = false;
};
