/*
 * Tracks the transfer allocator in effect on each thread and builds clip records in a caller's
 * allocator. Scopes nest: a new one saves the current allocator in itself and puts it back when it
 * ends.
 */
#include "Runtime/Animator/kinetra/ClipMuscle.h"

namespace kinetra
{
namespace memory
{
namespace
{
thread_local Allocator* t_TransferAllocator = nullptr;
} // namespace

Allocator* GetTransferAllocator()
{
    return t_TransferAllocator;
}

TransferAllocatorScope::TransferAllocatorScope(Allocator& allocator) : m_Previous(t_TransferAllocator)
{
    // Only the address is kept, so the allocator has to outlive the scope.
    t_TransferAllocator = &allocator;
}

TransferAllocatorScope::~TransferAllocatorScope()
{
    // This unwinds correctly when scopes end in the reverse order of their creation, as locals do.
    t_TransferAllocator = m_Previous;
}
} // namespace memory

namespace animation
{
static_assert(sizeof(ValueDelta) == 8 && sizeof(ValueConstant) == 16,
              "muscle array elements are stored as their bytes in memory");

ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator, std::uint32_t alignment)
{
    return memory::Construct<ClipMuscleConstant>(allocator, alignment);
}

ValueArrayConstant* CreateValueArrayConstant(memory::Allocator& allocator, std::uint32_t alignment)
{
    return memory::Construct<ValueArrayConstant>(allocator, alignment);
}

ValueConstant* CreateValueConstantArray(memory::Allocator& allocator, std::uint32_t count, std::uint32_t alignment)
{
    return memory::ConstructArray<ValueConstant>(allocator, count, alignment);
}

std::uint64_t MaximumMuscleClipMemory(std::uint64_t storedBytes)
{
    constexpr std::uint64_t kRecords = sizeof(ClipMuscleConstant) + sizeof(Clip) + sizeof(ValueArrayConstant) + 64;
    // For 100 stored bytes this is kRecords + 600.
    return kRecords + 6 * storedBytes;
}
} // namespace animation
} // namespace kinetra
