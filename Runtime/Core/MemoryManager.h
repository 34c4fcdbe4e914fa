#pragma once

#include "Runtime/Core/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <string>

class BaseAllocator;
class DynamicHeapAllocator;
class TLSAllocator;
template <typename T, MemLabelId Label>
struct LabelAllocator;

// Options bit 0: the request may fail; a failure returns null without a report.
constexpr int kAllocateOptionReturnNullIfOutOfMemory = 1;

// Blocks come back aligned to at least 16 bytes. Whoever allocates frees, under any label:
// a block freed under another label still reaches the allocator that owns it.
void* MallocWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line);
void* MallocWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options,
                                const char* file, int line);
void* ReallocWithLabel(void* pointer, size_t size, size_t alignment, MemLabelId label, int options,
                       const char* file, int line);
void FreeWithLabel(void* pointer, MemLabelId label);

// A record, for diagnostics, of memory obtained outside the allocators (GPU buffers and textures
// by identifier). The owner defaults to the key itself.
void RegisterExternalAllocation(const void* pointer, size_t size, const void* owner,
                                const char* file, int line);
void UnregisterExternalAllocation(const void* pointer);

// Maps every memory label to the allocator that serves it. It lives in static storage and works
// from the first allocation of the process (a static initialiser's) to its last: before the
// default allocators exist and after shut-down every label is served by the fallback heap.
class MemoryManager
{
public:
    static constexpr size_t kMaxRegisteredAllocators = 16;
    static constexpr size_t kMainThreadTempAllocatorSize = 128 * 1024;
    static constexpr size_t kOtherThreadTempAllocatorSize = 64 * 1024;
    static constexpr size_t kFallbackPoolSize = 1024 * 1024;

    MemoryManager();

    void* Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file,
                   int line);
    void Deallocate(void* pointer, MemLabelId label);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemLabelId label, int options,
                     const char* file, int line);
    void DeallocateAnyLabel(void* pointer);

    // Null for a number outside the labels.
    BaseAllocator* GetAllocator(int label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* pointer);

    // Gives the calling thread its temporary stack allocator (0 picks the default size); the
    // main thread's first call also makes the default allocators.
    void SetupThreadTempAllocator(size_t size);
    void SetupThreadTempAllocatorDefault() { SetupThreadTempAllocator(0); }
    // The reverse, at thread end; on the main thread it also shuts the manager down.
    void ReleaseThreadTempAllocator();
    void ReleaseThreadTempAllocatorCurrent() { ReleaseThreadTempAllocator(); }

    void InitializeDefaultAllocators();
    void RunFrameMaintenance(bool cleanup);

    void ReportOutOfMemory(size_t size, size_t alignment, int label, int line, const char* file);
    void AppendMemoryOverview(
        std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemTempAlloc>>& text);

    size_t GetTotalAllocatedMemory() const;
    size_t GetTotalReservedMemory() const;
    size_t GetTotalUnusedReservedMemory() const;

    // Bracket the unused-asset collection's pass over the managed heap.
    void EnterHeapScan() {}
    void LeaveHeapScan() {}

    bool IsInitialized() const { return m_Initialized; }
    bool IsActive() const { return m_Active.load(std::memory_order_acquire); }

private:
    // The labelled free functions' slow path: Allocate's body in the same frame, instead of a
    // call that saves the arguments once more for the out-of-memory report.
    friend void* AllocateThroughManager(size_t size, MemLabelId label, size_t alignment,
                                        const char* file, int line, int options);
    inline void* AllocateInline(size_t size, size_t alignment, MemLabelId label, int options,
                                const char* file, int line);
    void RegisterAllocator(BaseAllocator* allocator);
    void MapAllLabelsTo(BaseAllocator* allocator);
    // A number outside the labels is served as Default rather than read past the table.
    static MemLabelId ServedLabel(MemLabelId label);

    TLSAllocator* m_ThreadTempAllocator = nullptr;
    DynamicHeapAllocator* m_FallbackAllocator = nullptr;
    BaseAllocator* m_Allocators[kMaxRegisteredAllocators] = {};
    size_t m_AllocatorCount = 0;
    bool m_Initialized = false;
    std::atomic<bool> m_Active{false};
    BaseAllocator* m_LabelAllocators[kMemLabelCount] = {};
};

MemoryManager& GetMemoryManager();

#define VORTA_MALLOC(label, size) MallocWithLabel(size, label, 16, __FILE__, __LINE__)
#define VORTA_MALLOC_ALIGNED(label, size, alignment) \
    MallocWithLabel(size, label, alignment, __FILE__, __LINE__)
#define VORTA_REALLOC(label, pointer, size) \
    ReallocWithLabel(pointer, size, 16, label, 0, __FILE__, __LINE__)
#define VORTA_FREE(label, pointer) FreeWithLabel(pointer, label)
