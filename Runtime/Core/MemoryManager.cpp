/*
 * Routes the process's labelled allocations, and the global new and delete, to a set of heaps
 * chosen by memory label. The manager is built on first use and serves everything from one
 * fallback heap until the main thread calls SetupThreadTempAllocator, which creates the other
 * allocators and marks the manager active. From then on a label picks its allocator through a
 * table, and temporary memory comes from the calling thread's own stack. A block whose allocator
 * does not match its label is found by asking the allocators in turn. ReleaseThreadTempAllocator
 * on the main thread returns everything to the fallback heap.
 */
#include "Runtime/Core/MemoryManager.h"

#include "Runtime/Core/DynamicHeapAllocator.h"
#include "Runtime/Core/IphoneNewLabelAllocator.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/StackAllocator.h"
#include "Runtime/Core/TLSAllocator.h"
#include "Runtime/Core/VortaDefaultAllocator.h"

#include <pthread.h>

#if defined(VORTA_SANITIZE)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, clang through __has_feature. The clang test is nested
// because a compiler without __has_feature could not parse it inside the same condition.
#define VORTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTA_ADDRESS_SANITIZER 1
#endif
#endif
#if VORTA_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace
{
// The manager and the allocators it makes are never taken from a heap: the first allocation of
// the process already needs them. They are placed here front to back and never given back.
constexpr size_t StaticSlot(size_t bytes) { return (bytes + 15) & ~size_t(15); }
// One slot per object, each rounded up to 16 bytes, so a 40-byte object takes 48. The four
// VortaDefaultAllocator slots are for the default, game object, graphics and profiler heaps.
// Another object placed here needs its own term in this sum.
constexpr size_t kStaticAreaBytes =
    StaticSlot(sizeof(MemoryManager)) + StaticSlot(sizeof(DynamicHeapAllocator)) +
    StaticSlot(sizeof(TLSAllocator)) + 4 * StaticSlot(sizeof(VortaDefaultAllocator)) +
    StaticSlot(sizeof(IphoneNewLabelAllocator));
alignas(16) unsigned char s_StaticArea[kStaticAreaBytes];
size_t s_StaticAreaUsed = 0;

template <typename T, typename... Arguments>
T* PlaceInStaticArea(Arguments&&... arguments)
{
    // The area is aligned to 16 and slots are multiples of 16, so a stricter type could land on a
    // misaligned address.
    static_assert(alignof(T) <= 16);
    // Only the fixed set of objects above is placed, once each, so the area cannot run out.
    void* where = s_StaticArea + s_StaticAreaUsed;
    // Advanced before the constructor runs, because constructors nest: MemoryManager's own
    // constructor places the fallback heap through this function. Advancing afterwards would put
    // that heap on top of the manager being built.
    s_StaticAreaUsed += StaticSlot(sizeof(T));
    return new (where) T(std::forward<Arguments>(arguments)...);
}

void AppendFormat(TempString& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats in two passes: the first only measures, the second writes into the grown string. An
// empty result or a formatting error leaves the text as it was.
void AppendFormat(TempString& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0)
    {
        const size_t oldSize = text.size();
        text.resize(oldSize + static_cast<size_t>(length));
        // The length + 1 lets vsnprintf put its terminator where the string already keeps its own.
        // Appending 5 characters to a text of 2 resizes it to 7, writes characters 2 to 6 and puts
        // the zero at index 7.
        vsnprintf(text.data() + oldSize, static_cast<size_t>(length) + 1, format, args);
    }
    va_end(args);
}

// The report needs memory of its own; when even that fails it must not report again.
thread_local bool t_ReportingOutOfMemory = false;

// Record of a block that was not allocated through the manager. It is bookkeeping only; removing a
// record frees nothing.
struct ExternalAllocation
{
    size_t size;
    const void* owner;
    // The pointer is kept, not the text, so it must stay valid as long as the record does, as a
    // __FILE__ literal does.
    const char* file;
    int line;
};
using ExternalAllocationMap =
    std::map<const void*, ExternalAllocation, std::less<const void*>,
             LabelAllocator<std::pair<const void* const, ExternalAllocation>, kMemMemoryProfiler>>;

// Never destroyed, so that registrations from late static destructors stay safe.
pthread_mutex_t s_ExternalAllocationMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// Null until the first registration; read and changed only while s_ExternalAllocationMutex is
// held.
ExternalAllocationMap* s_ExternalAllocations = nullptr;

// Holds the mutex for a scope. The mutex is recursive, so code reached while it is held, such as
// an allocation for a map node, may take it again on the same thread.
class ExternalAllocationLock
{
public:
    ExternalAllocationLock() { pthread_mutex_lock(&s_ExternalAllocationMutex); }
    ~ExternalAllocationLock() { pthread_mutex_unlock(&s_ExternalAllocationMutex); }
};
}

namespace
{
// Null until CreateManager has finished. It is constant-initialised, so an allocation made from a
// static constructor in another translation unit can already read it.
std::atomic<MemoryManager*> s_Manager{nullptr};

// The function-local static lets one thread construct while others arriving at the same time wait
// for it. The manager's constructor must therefore not request memory through the global forms,
// since that would re-enter an initialisation still in progress. The release store pairs with the
// acquire loads of s_Manager, so whoever sees the pointer sees a finished manager.
__attribute__((noinline)) MemoryManager& CreateManager()
{
    static MemoryManager* s_Created = PlaceInStaticArea<MemoryManager>();
    s_Manager.store(s_Created, std::memory_order_release);
    return *s_Created;
}

// After the first call one load; the labelled free functions inline it.
inline MemoryManager& ManagerInstance()
{
    MemoryManager* manager = s_Manager.load(std::memory_order_acquire);
    return manager != nullptr ? *manager : CreateManager();
}

// The calling thread's stack allocator when it is the one serving this label now.
inline StackAllocator* ServingThreadStack(const MemoryManager& manager, MemLabelId label)
{
    return label == kMemTempAlloc && manager.IsActive() ? TLSAllocator::GetCurrentThreadAllocator()
                                                        : nullptr;
}

// Raises an alignment to at least 16 and to a power of two: 8 gives 16, and 64 stays 64. For 24,
// __builtin_clzll returns 59, so the result is 1 << 5 = 32.
inline size_t RoundedAlignment(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    if ((alignment & (alignment - 1)) != 0)
        return size_t(1) << (64 - __builtin_clzll(alignment));
    return alignment;
}
}

MemoryManager& GetMemoryManager() { return ManagerInstance(); }

// Puts the fallback heap behind every label, so the table has no null entry and requests can be
// served before InitializeDefaultAllocators has run.
MemoryManager::MemoryManager()
{
    m_FallbackAllocator =
        PlaceInStaticArea<DynamicHeapAllocator>(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    MapAllLabelsTo(m_FallbackAllocator);
}

// The cast turns a negative label into a very large number, so one comparison rejects both ends of
// the range. An out-of-range label is served as kMemDefault and never indexes the table.
MemLabelId MemoryManager::ServedLabel(MemLabelId label)
{
    return static_cast<unsigned>(label) < kMemLabelCount ? label : kMemDefault;
}

void MemoryManager::MapAllLabelsTo(BaseAllocator* allocator)
{
    for (BaseAllocator*& entry : m_LabelAllocators)
        entry = allocator;
}

// Registration decides which allocators are searched for an unknown pointer, counted in the
// totals, maintained each frame and destroyed at shut-down. The thread-temporary allocator and the
// fallback heap stay outside this list, so code that needs them names them separately.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount < kMaxRegisteredAllocators)
        m_Allocators[m_AllocatorCount++] = allocator;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelId label, int options,
                              const char* file, int line)
{
    return AllocateInline(size, alignment, label, options, file, line);
}

// Shared body of Allocate and AllocateThroughManager, expanded in both. While the manager is
// inactive the fallback heap's answer is returned directly, so a failure there gives null without
// a report.
__attribute__((always_inline)) inline void* MemoryManager::AllocateInline(size_t size, size_t alignment, MemLabelId label,
                                           int options, const char* file, int line)
{
    alignment = RoundedAlignment(alignment);
    if (!IsActive())
        return m_FallbackAllocator->Allocate(size, alignment);

    if (label == kMemTempAlloc)
    {
        // What the thread-temporary allocator forwards to, asked directly. A thread with a stack
        // allocator gets its answer there: an overflow that fails has already been reported
        // under TempOverflow.
        if (StackAllocator* stack = TLSAllocator::GetCurrentThreadAllocator())
            return stack->Allocate(size, alignment);
        // The calling thread has no stack, so the request goes on as an ordinary one. An
        // out-of-memory report then names kMemDefault, not kMemTempAlloc.
        label = kMemDefault;
    }

    void* block = m_LabelAllocators[ServedLabel(label)]->Allocate(size, alignment);
    // Only a failure that the caller did not announce as acceptable is reported; in both cases the
    // caller receives null.
    if (block != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory) != 0)
        return block;
    ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

// The label is a hint about where to look first, not a promise. A block made by new before
// start-up lives in the fallback heap, yet its delete arrives with kMemNewDelete after the table
// has changed; the Contains test fails and the search finds the real owner.
void MemoryManager::Deallocate(void* pointer, MemLabelId label)
{
    if (pointer == nullptr)
        return;
    if (!IsActive())
    {
        DeallocateAnyLabel(pointer);
        return;
    }
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = TLSAllocator::GetCurrentThreadAllocator();
        // The comparison with the top comes first because temporary blocks are mostly freed in
        // reverse order, and a match spares the Contains test. A block this stack does not hold,
        // for example one made before the thread had a stack, goes to the general search.
        if (stack != nullptr && (pointer == stack->GetTop() || stack->Contains(pointer)))
            stack->Deallocate(pointer);
        else
            DeallocateAnyLabel(pointer);
        return;
    }
    BaseAllocator* allocator = m_LabelAllocators[ServedLabel(label)];
    if (allocator->Contains(pointer))
        allocator->Deallocate(pointer);
    else
        DeallocateAnyLabel(pointer);
}

void MemoryManager::DeallocateAnyLabel(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(pointer))
    {
        owner->Deallocate(pointer);
        return;
    }
    // Not ours: handing it to the system would corrupt whichever heap it belongs to. While
    // inactive, the blocks of the shut-down allocators land here and are left as designed (the
    // leak checker of the sanitizer builds is told so).
    if (IsActive())
        VORTA_ERROR("Could not free memory at %p: no allocator owns it; the block is left alone",
                    pointer);
#if defined(VORTA_SANITIZE)
    else
        __lsan_ignore_object(pointer);
#endif
}

// Tries to resize within the allocator that serves the label and otherwise moves the block there
// from whichever allocator owns it. A null pointer makes it a plain allocation.
void* MemoryManager::Reallocate(void* pointer, size_t size, size_t alignment, MemLabelId label,
                                int options, const char* file, int line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundedAlignment(alignment);
    if (!IsActive())
    {
        // The old size of a block the fallback heap does not own cannot be known.
        if (!m_FallbackAllocator->Contains(pointer))
        {
            VORTA_ERROR("Could not reallocate memory at %p: no allocator owns it", pointer);
            return nullptr;
        }
        return m_FallbackAllocator->Reallocate(pointer, size, alignment);
    }

    if (label == kMemTempAlloc)
    {
        if (TLSAllocator* temp = m_ThreadTempAllocator)
        {
            if (void* moved = temp->Reallocate(pointer, size, alignment))
                return moved;
        }
        // Reached when there is no temporary allocator or it returned null. The block may still
        // belong to it, in which case the owner search below finds it and the content moves to the
        // default heap.
        label = kMemDefault;
    }

    BaseAllocator* allocator = m_LabelAllocators[ServedLabel(label)];
    if (allocator->Contains(pointer))
    {
        void* moved = allocator->Reallocate(pointer, size, alignment);
        if (moved != nullptr || (options & kAllocateOptionReturnNullIfOutOfMemory) != 0)
            return moved;
        ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }

    BaseAllocator* owner = GetAllocatorContainingPtr(pointer);
    if (owner == nullptr)
    {
        VORTA_ERROR("Could not reallocate memory at %p: no allocator owns it", pointer);
        return nullptr;
    }
    void* moved = Allocate(size, alignment, label, options, file, line);
    // The old block has not been touched yet, so after a failed move it is still valid and still
    // belongs to the caller.
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: growing from 100 to 200 bytes copies 100, shrinking
    // from 200 to 50 copies 50. The old block may only be released after this.
    memcpy(moved, pointer, std::min(size, owner->GetBlockSize(pointer)));
    owner->Deallocate(pointer);
    return moved;
}

// Unlike ServedLabel, an out-of-range label gives null here and is not replaced by kMemDefault.
BaseAllocator* MemoryManager::GetAllocator(int label) const
{
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return m_LabelAllocators[label];
}

// Asks the temporary allocator, then the registered ones, then the fallback heap. Before start-up
// and after shut-down the first two are absent, so only blocks of the fallback heap are
// recognised.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* pointer)
{
    TLSAllocator* temp = m_ThreadTempAllocator;
    if (temp != nullptr && temp->Contains(pointer))
        return temp;
    for (size_t i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAvailable() && allocator->Contains(pointer))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    return nullptr;
}

// Gives the calling thread its temporary stack; a size of 0 selects the default for the kind of
// thread. The first call on the main thread also creates the default allocators, so it has to come
// before other threads ask for theirs.
void MemoryManager::SetupThreadTempAllocator(size_t size)
{
    size_t defaultSize = kOtherThreadTempAllocatorSize;
    if (CurrentThreadIsMainThread())
    {
        if (!m_Initialized)
            InitializeDefaultAllocators();
        defaultSize = kMainThreadTempAllocatorSize;
    }
    // Without the default allocators (another thread before engine start-up, or any thread after
    // shut-down) the thread gets none, and its temporary memory comes from the heap.
    TLSAllocator* temp = m_ThreadTempAllocator;
    // When the temporary allocator is already available, a repeated call changes nothing, whatever
    // size it asks for.
    if (temp == nullptr || temp->IsAvailable())
        return;
    void* storage = MallocWithLabel(sizeof(StackAllocator), kMemManager, 16, __FILE__, __LINE__);
    if (storage == nullptr)
        return;
    temp->AttachThread(new (storage) StackAllocator(size != 0 ? size : defaultSize,
                                                    "ALLOC_TEMP_THREAD"));
}

// On an ordinary thread this only detaches that thread from the allocators. On the main thread it
// also shuts the manager down for the whole process, so the other threads should have released
// theirs by then.
void MemoryManager::ReleaseThreadTempAllocator()
{
    for (size_t i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->DetachThread();
    if (TLSAllocator* temp = m_ThreadTempAllocator)
        temp->DetachThread();

    if (!CurrentThreadIsMainThread())
        return;

    // Inactive first, so that no request sees the temporary allocator half gone.
    m_Active.store(false, std::memory_order_release);
    m_ThreadTempAllocator = nullptr;
    // The table is redirected before the destructors run, so no label leads to a destroyed
    // allocator. The fallback heap itself is not destroyed and serves whatever still runs, such as
    // static destructors. m_Initialized stays true, so a later setup call does not build the
    // allocators a second time.
    MapAllLabelsTo(m_FallbackAllocator);
    for (size_t i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->~BaseAllocator();
    m_AllocatorCount = 0;
}

// Until the last line the manager counts as inactive, so memory requested by the constructors here
// comes from the fallback heap.
void MemoryManager::InitializeDefaultAllocators()
{
    if (m_Initialized)
        return;

    TLSAllocator* temp = PlaceInStaticArea<TLSAllocator>("ALLOC_TEMP_THREAD");
    m_ThreadTempAllocator = temp;

    VortaDefaultAllocator* defaultAllocator = PlaceInStaticArea<VortaDefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // Must precede the single assignments below, which replace individual entries; run later, it
    // would overwrite them.
    MapAllLabelsTo(defaultAllocator);
    m_LabelAllocators[kMemTempAlloc] = temp;
    // Static strings stay in the fallback heap, which outlives shut-down, so they remain readable
    // and can still be freed afterwards.
    m_LabelAllocators[kMemStaticString] = m_FallbackAllocator;

    IphoneNewLabelAllocator* newDelete = PlaceInStaticArea<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_LabelAllocators[kMemNewDelete] = newDelete;

    VortaDefaultAllocator* gameObject = PlaceInStaticArea<VortaDefaultAllocator>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    VortaDefaultAllocator* gfx = PlaceInStaticArea<VortaDefaultAllocator>("ALLOC_GFX");
    RegisterAllocator(gfx);
    VortaDefaultAllocator* profiler = PlaceInStaticArea<VortaDefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(profiler);

    m_LabelAllocators[kMemBaseObject] = gameObject;
    for (MemLabelId label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
                             kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[label] = gfx;
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[label] = profiler;

    m_Initialized = true;
    // Set last, with release order, so that the filled table is written before the manager is seen
    // as active.
    m_Active.store(true, std::memory_order_release);
}

void MemoryManager::RunFrameMaintenance(bool cleanup)
{
    if (TLSAllocator* temp = m_ThreadTempAllocator)
        temp->FrameMaintenance(cleanup);
    for (size_t i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

// Builds its text in temporary memory, which may fail in turn. The per-thread flag makes such a
// nested failure return at once instead of recursing.
void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, int label, int line,
                                      const char* file)
{
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    try
    {
        TempString text;
        // Reserved in one step so that the appends below need not grow the string while memory is
        // short.
        text.reserve(30720);
        AppendFormat(text, "Could not allocate memory: System out of memory!\n");
        AppendFormat(text, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                     static_cast<int>(alignment), GetMemoryLabelName(label));
        AppendFormat(text, "Allocation happend at: Line:%d in %s\n", line,
                     file != nullptr ? file : "");
        AppendMemoryOverview(text);
        // The text is passed as an argument, not as the format, so a percent sign in a file path
        // or allocator name is printed as it stands.
        PrintConsole("%s", text.c_str());
        LogMessage(text.c_str(), 0, "", 793, kLogModeErrorWithInfo, 0, 0);
    }
    catch (const std::bad_alloc&)
    {
        // Not even the report's text could be had: say the essential part without it.
        PrintConsole("Could not allocate memory: System out of memory!\n"
                     "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n",
                     size, static_cast<int>(alignment), GetMemoryLabelName(label));
    }
    t_ReportingOutOfMemory = false;
}

void MemoryManager::AppendMemoryOverview(TempString& text)
{
    AppendFormat(text, "Memory overview\n\n");
    for (size_t i = 0; i < m_AllocatorCount; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        AppendFormat(text, "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                     allocator->GetName(), allocator->GetUsedBytes(),
                     allocator->GetPeakUsedBytes(), allocator->GetReservedBytes());
    }
}

// Sums the temporary allocator and the registered ones. The fallback heap is not included, so the
// total is zero before start-up and after shut-down.
size_t MemoryManager::GetTotalAllocatedMemory() const
{
    size_t total = 0;
    if (const TLSAllocator* temp = m_ThreadTempAllocator)
        total += temp->GetUsedBytes();
    for (size_t i = 0; i < m_AllocatorCount; ++i)
        total += m_Allocators[i]->GetUsedBytes();
    return total;
}

size_t MemoryManager::GetTotalReservedMemory() const
{
    size_t total = 0;
    if (const TLSAllocator* temp = m_ThreadTempAllocator)
        total += temp->GetReservedBytes();
    for (size_t i = 0; i < m_AllocatorCount; ++i)
        total += m_Allocators[i]->GetReservedBytes();
    return total;
}

size_t MemoryManager::GetTotalUnusedReservedMemory() const
{
    // Overflowed temporary memory counts as used but not as reserved, so the difference is
    // floored at zero.
    const size_t reserved = GetTotalReservedMemory();
    const size_t allocated = GetTotalAllocatedMemory();
    // With 100 bytes reserved, 60 in use gives 40 and 130 in use gives 0. A plain unsigned
    // subtraction would wrap to a huge number in the second case.
    return reserved > allocated ? reserved - allocated : 0;
}

// The free functions take the temporary-memory path themselves, as MemoryManager::Allocate and
// MemoryManager::Deallocate would, to save the calls on the engine's most frequent requests.
// Everything else continues in a function of the same signature, so that the fast path is a
// leaf and the rest a tail call.
__attribute__((noinline)) void* AllocateThroughManager(size_t size, MemLabelId label,
                                                        size_t alignment, const char* file,
                                                        int line, int options)
{
    return ManagerInstance().AllocateInline(size, alignment, label, options, file, line);
}

namespace
{
__attribute__((noinline)) void DeallocateThroughManager(void* pointer, MemLabelId label)
{
    ManagerInstance().Deallocate(pointer, label);
}

inline void* AllocateLabelled(size_t size, MemLabelId label, size_t alignment, const char* file,
                              int line, int options)
{
    // A null manager means that nothing has been allocated yet; the slow path then creates it.
    if (MemoryManager* manager = s_Manager.load(std::memory_order_acquire))
    {
        if (StackAllocator* stack = ServingThreadStack(*manager, label))
            return stack->Allocate(size, RoundedAlignment(alignment));
    }
    return AllocateThroughManager(size, label, alignment, file, line, options);
}
}

void* MallocWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line)
{
    return AllocateLabelled(size, label, alignment, file, line, 0);
}

// Takes alignment before label, the reverse of MallocWithLabel.
void* MallocWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options,
                                const char* file, int line)
{
    return AllocateLabelled(size, label, alignment, file, line, options);
}

void* ReallocWithLabel(void* pointer, size_t size, size_t alignment, MemLabelId label, int options,
                       const char* file, int line)
{
    return ManagerInstance().Reallocate(pointer, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* pointer, MemLabelId label)
{
    if (MemoryManager* manager = s_Manager.load(std::memory_order_acquire))
    {
        StackAllocator* stack = ServingThreadStack(*manager, label);
        // Only the topmost block is freed here. The null test keeps a null pointer from matching a
        // stack whose top is null; other blocks and labels take the full path.
        if (stack != nullptr && pointer != nullptr && pointer == stack->GetTop())
        {
            stack->Deallocate(pointer);
            return;
        }
    }
    DeallocateThroughManager(pointer, label);
}

// Records a block under its address. A second registration of the same address is reported and the
// first record kept. Without an owner, the block counts as its own owner.
void RegisterExternalAllocation(const void* pointer, size_t size, const void* owner,
                                const char* file, int line)
{
    ExternalAllocationLock lock;
    if (s_ExternalAllocations == nullptr)
        s_ExternalAllocations = new ExternalAllocationMap();
    auto found = s_ExternalAllocations->find(pointer);
    if (found != s_ExternalAllocations->end())
    {
        const ExternalAllocation& stored = found->second;
        VORTA_ERROR_AT_LINE(1018,
                            "allocation 0x%p already registered @ %s:l%d size %zu; now calling "
                            "from %s:l%d size %zu?",
                            pointer, stored.file != nullptr ? stored.file : "", stored.line,
                            stored.size, file != nullptr ? file : "", line, size);
        return;
    }
    s_ExternalAllocations->emplace(
        pointer, ExternalAllocation{size, owner != nullptr ? owner : pointer, file, line});
}

void UnregisterExternalAllocation(const void* pointer)
{
    if (pointer == nullptr)
        return;
    ExternalAllocationLock lock;
    // Erasing an address that was never registered has no effect.
    if (s_ExternalAllocations != nullptr)
        s_ExternalAllocations->erase(pointer);
}

namespace
{
// A request for 0 bytes becomes 4, because operator new must return a distinct non-null pointer
// even then. The file argument is a fixed tag and the line is 0, since the global forms do not
// know their caller.
void* AllocateForNew(size_t size, size_t alignment, const char* file)
{
    if (size == 0)
        size = 4;
    return ManagerInstance().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
}

void* AllocateForNewOrThrow(size_t size, size_t alignment, const char* file)
{
    void* block = AllocateForNew(size, alignment, file);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void FreeForDelete(void* pointer) noexcept { ManagerInstance().Deallocate(pointer, kMemNewDelete); }

// A new[] of a type with a destructor stores the element count in front of the elements, and
// clang's AddressSanitizer marks that word unreadable until the matching delete[]. Our heaps keep
// their free-list links where the count was, so the word is made ordinary memory again before the
// block goes back. The count sits at most one alignment unit into the block.
void FreeArrayForDelete(void* pointer, size_t alignment) noexcept
{
#if VORTA_ADDRESS_SANITIZER
    if (pointer != nullptr)
        __asan_unpoison_memory_region(pointer, alignment);
#else
    (void)alignment;
#endif
    FreeForDelete(pointer);
}
}

// The global forms serve the whole process (the test framework and the standard library too),
// so they work before the manager is initialised, on any thread and after shut-down. A throwing
// new never returns null.
void* operator new(size_t size) { return AllocateForNewOrThrow(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return AllocateForNewOrThrow(size, 16, "Overloaded New[]"); }
// The non-throwing forms differ only in returning null. They pass no option for silent failure, so
// an active manager still writes its out-of-memory report.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateForNew(size, 16, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateForNew(size, 16, "Overloaded New[]");
}
// The compiler picks the align_val_t forms for types aligned more strictly than
// __STDCPP_DEFAULT_NEW_ALIGNMENT__.
void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateForNewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateForNewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateForNew(size, static_cast<size_t>(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateForNew(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* pointer) noexcept { FreeForDelete(pointer); }
void operator delete[](void* pointer) noexcept
{
    FreeArrayForDelete(pointer, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
// The size is ignored in the sized forms, because the owning allocator is found from the pointer
// alone.
void operator delete(void* pointer, size_t) noexcept { FreeForDelete(pointer); }
void operator delete[](void* pointer, size_t) noexcept
{
    FreeArrayForDelete(pointer, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
// The nothrow forms of delete are called by the compiler when a constructor throws inside a new
// (std::nothrow) expression.
void operator delete(void* pointer, const std::nothrow_t&) noexcept { FreeForDelete(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    FreeArrayForDelete(pointer, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
// A single object has no element count in front of it, so its alignment is not needed; only the
// array forms pass it on.
void operator delete(void* pointer, std::align_val_t) noexcept { FreeForDelete(pointer); }
void operator delete[](void* pointer, std::align_val_t alignment) noexcept
{
    FreeArrayForDelete(pointer, static_cast<size_t>(alignment));
}
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { FreeForDelete(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t alignment) noexcept
{
    FreeArrayForDelete(pointer, static_cast<size_t>(alignment));
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeForDelete(pointer);
}
void operator delete[](void* pointer, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    FreeArrayForDelete(pointer, static_cast<size_t>(alignment));
}
