#include "Runtime/Core/FileMapping.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The copy in progress on this thread: the mapping it reads and where to resume when one of
// its pages cannot be read.
struct MappedCopy
{
    const uint8_t* begin;
    const uint8_t* end;
    sigjmp_buf resume;
};

// Volatile: the copy itself never reads it, so otherwise its setting could be moved past the
// copy or dropped; only the signal handler looks.
thread_local MappedCopy* volatile t_ActiveCopy = nullptr;

struct sigaction s_PreviousBusErrorAction;
std::once_flag s_GuardInstalled;

// The mappings whose lost pages the handler replaces. Slots are taken and given back with atomic
// operations only, and the handler compares addresses with the slots' own copies of each range,
// so it may look at them whatever any thread is doing; it touches a mapping only when the fault
// lies in it, and a mapping is read only while it is alive.
struct WatchedMapping
{
    std::atomic<FileMapping*> owner{nullptr};
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
};
constexpr size_t kWatchedMappingCount = 256;
WatchedMapping s_WatchedMappings[kWatchedMappingCount];

bool Watch(FileMapping* mapping, const uint8_t* data, size_t length)
{
    for (WatchedMapping& slot : s_WatchedMappings)
    {
        FileMapping* empty = nullptr;
        if (!slot.owner.compare_exchange_strong(empty, mapping, std::memory_order_acq_rel, std::memory_order_relaxed))
            continue;
        slot.begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
        slot.end.store(reinterpret_cast<uintptr_t>(data) + length, std::memory_order_release);
        return true;
    }
    return false;
}

void StopWatching(FileMapping* mapping)
{
    for (WatchedMapping& slot : s_WatchedMappings)
    {
        if (slot.owner.load(std::memory_order_acquire) != mapping)
            continue;
        slot.end.store(0, std::memory_order_release);
        slot.begin.store(0, std::memory_order_release);
        slot.owner.store(nullptr, std::memory_order_release);
        return;
    }
}

size_t s_PageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context)
{
    MappedCopy* copy = t_ActiveCopy;
    const auto* address = static_cast<const uint8_t*>(info->si_addr);
    if (copy != nullptr && address >= copy->begin && address < copy->end)
    {
        t_ActiveCopy = nullptr;
        // The handler runs with SA_NODEFER, so nothing is left blocked by leaving it this way.
        siglongjmp(copy->resume, 1);
    }
    // A read in place: it resumes on zeros, and its reader finds the loss counted.
    if (FileMapping::ReplaceLostPages(address))
        return;
    if ((s_PreviousBusErrorAction.sa_flags & SA_SIGINFO) != 0)
    {
        if (s_PreviousBusErrorAction.sa_sigaction != nullptr)
            s_PreviousBusErrorAction.sa_sigaction(signal, info, context);
        return;
    }
    if (s_PreviousBusErrorAction.sa_handler != SIG_DFL && s_PreviousBusErrorAction.sa_handler != SIG_IGN)
    {
        s_PreviousBusErrorAction.sa_handler(signal);
        return;
    }
    // The disposition from before the guard takes the error, as if the guard had never been.
    sigaction(SIGBUS, &s_PreviousBusErrorAction, nullptr);
    raise(signal);
}

void InstallBusErrorGuard()
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize > 0)
        s_PageSize = static_cast<size_t>(pageSize);
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &s_PreviousBusErrorAction);
}
} // namespace

FileMapping::~FileMapping()
{
    Unmap();
}

bool FileMapping::Map(const char* absolutePath, size_t length)
{
    Unmap();
    if (length == 0)
        return false;
    const int descriptor = open(absolutePath, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    void* data = mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED)
    {
        close(descriptor);
        return false;
    }
    std::call_once(s_GuardInstalled, InstallBusErrorGuard);
    m_Descriptor = descriptor;
    m_Data = static_cast<const uint8_t*>(data);
    m_Length = length;
    m_LossCount.store(0, std::memory_order_relaxed);
    m_Watched = Watch(this, m_Data, m_Length);
    return true;
}

bool FileMapping::ReplaceLostPages(const void* address)
{
    const uintptr_t byte = reinterpret_cast<uintptr_t>(address);
    for (WatchedMapping& slot : s_WatchedMappings)
    {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (byte < begin || byte >= end)
            continue;
        FileMapping* mapping = slot.owner.load(std::memory_order_acquire);
        if (mapping == nullptr)
            return false;
        const uintptr_t first = byte & ~uintptr_t(s_PageSize - 1);
        // The system call itself may be made here; nothing else of the C library is.
        void* zeros = mmap(reinterpret_cast<void*>(first), end - first, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            return false;
        mapping->m_LossCount.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    return false;
}

void FileMapping::Unmap()
{
    if (m_Watched)
        StopWatching(this);
    m_Watched = false;
    if (m_Data != nullptr)
        munmap(const_cast<uint8_t*>(m_Data), m_Length);
    if (m_Descriptor >= 0)
        close(m_Descriptor);
    m_Descriptor = -1;
    m_Data = nullptr;
    m_Length = 0;
}

bool FileMapping::CopyOut(void* destination, size_t offset, size_t size) const
{
    if (m_Data == nullptr || offset > m_Length || m_Length - offset < size ||
        m_LossCount.load(std::memory_order_acquire) != 0)
        return false;
    if (size == 0)
        return true;
    MappedCopy copy;
    copy.begin = m_Data;
    copy.end = m_Data + m_Length;
    // Copies do not nest; the one outside is put back anyway, should a handler ever copy.
    MappedCopy* const outer = t_ActiveCopy;
    if (sigsetjmp(copy.resume, 0) != 0)
    {
        t_ActiveCopy = outer;
        return false;
    }
    t_ActiveCopy = &copy;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    memcpy(destination, m_Data + offset, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_ActiveCopy = outer;
    return EndIsInFile(static_cast<const uint8_t*>(destination)[size - 1], offset + size);
}

bool FileMapping::HoldsRange(size_t offset, size_t size) const
{
    if (!CanReadInPlace() || offset > m_Length || m_Length - offset < size)
        return false;
    if (size == 0)
        return true;
    const uint32_t losses = GetLossCount();
    const uint8_t last = *static_cast<const volatile uint8_t*>(m_Data + offset + size - 1);
    // The touch above must come before the second look at the count: a lost page found there is
    // counted by the handler, on this thread.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return GetLossCount() == losses && EndIsInFile(last, offset + size);
}

bool FileMapping::EndIsInFile(uint8_t lastByte, size_t end) const
{
    if (lastByte != 0)
        return true;
    struct stat status;
    return fstat(m_Descriptor, &status) == 0 && status.st_size >= 0 && static_cast<size_t>(status.st_size) >= end;
}
