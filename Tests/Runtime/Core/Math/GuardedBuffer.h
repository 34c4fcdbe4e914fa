#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VORTA_TEST_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VORTA_TEST_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VORTA_TEST_POISON(address, size) ((void)(address), (void)(size))
#define VORTA_TEST_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

// A 16-byte aligned buffer followed by guard bytes. The guard holds a pattern that
// GuardIntact checks; under AddressSanitizer it is also poisoned, so a stray write (or
// read) is reported where it happens.
class GuardedBuffer
{
public:
    static constexpr size_t kGuardSize = 64;
    static constexpr unsigned char kPattern = 0xA5;

    explicit GuardedBuffer(size_t size, unsigned char fill = 0xCC) : m_Size(size)
    {
        size_t total = (size + kGuardSize + 15) / 16 * 16;
        m_Data = static_cast<unsigned char*>(std::aligned_alloc(16, total));
        std::memset(m_Data, fill, size);
        std::memset(m_Data + size, kPattern, kGuardSize);
        VORTA_TEST_POISON(m_Data + size, kGuardSize);
    }
    ~GuardedBuffer()
    {
        VORTA_TEST_UNPOISON(m_Data + m_Size, kGuardSize);
        std::free(m_Data);
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    unsigned char* Data() { return m_Data; }
    const unsigned char* Data() const { return m_Data; }
    unsigned char* End() { return m_Data + m_Size; }
    size_t Size() const { return m_Size; }
    template <typename T>
    T* As()
    {
        return reinterpret_cast<T*>(m_Data);
    }

    bool GuardIntact()
    {
        VORTA_TEST_UNPOISON(m_Data + m_Size, kGuardSize);
        bool intact = true;
        for (size_t i = 0; i < kGuardSize; ++i)
            intact = intact && m_Data[m_Size + i] == kPattern;
        VORTA_TEST_POISON(m_Data + m_Size, kGuardSize);
        return intact;
    }

    // Marks bytes the code under test must not read (or write): poisoned under
    // AddressSanitizer, filled with the pattern otherwise so that copies of them show.
    void Forbid(size_t offset, size_t size)
    {
        std::memset(m_Data + offset, kPattern, size);
        VORTA_TEST_POISON(m_Data + offset, size);
    }
    void Allow(size_t offset, size_t size) { VORTA_TEST_UNPOISON(m_Data + offset, size); }

private:
    unsigned char* m_Data;
    size_t m_Size;
};
