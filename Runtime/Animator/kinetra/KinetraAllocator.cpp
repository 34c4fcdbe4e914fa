/*
 * Forwards each request to the labelled heap once its alignment is checked, and frees under the
 * same label, so a block belongs with an allocator holding the label it was taken with.
 */
#include "Runtime/Animator/kinetra/KinetraAllocator.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

namespace kinetra::memory
{
void* KinetraAllocator::Allocate(std::uint32_t size, std::uint32_t alignment)
{
    VORTA_FAIL_COND_V(!IsPowerOfTwo(alignment), nullptr,
                      "Allocation of %u bytes: alignment %u is not a power of two", size, alignment);
    return MallocWithLabelAndOptions(size, alignment, m_Label, 0, __FILE__, __LINE__);
}

void KinetraAllocator::Deallocate(void* address)
{
    if (address != nullptr)
        FreeWithLabel(address, m_Label);
}
} // namespace kinetra::memory
