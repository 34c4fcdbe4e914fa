/*
 * Hands out aligned pieces of one block by moving a pointer forward, and refuses a request that
 * would run past the end.
 */
#include "Runtime/Animator/kinetra/InPlaceAllocator.h"

#include "Runtime/Core/LogAssert.h"

namespace kinetra::memory
{
InPlaceAllocator::InPlaceAllocator(void* block, std::size_t size)
    : m_NextFree(static_cast<char*>(block)), m_BlockStart(static_cast<char*>(block)), m_BlockSize(size)
{
}

void* InPlaceAllocator::Allocate(std::uint32_t size, std::uint32_t alignment)
{
    VORTA_FAIL_COND_V(!IsPowerOfTwo(alignment), nullptr,
                      "In-place allocation of %u bytes: alignment %u is not a power of two", size,
                      alignment);
    const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(m_NextFree);
    // Rounds the address itself, not the offset, so the result is aligned even if the block's
    // start is not: 0x1003 at alignment 8 becomes 0x1008. The mask works only for powers of two.
    const std::uintptr_t aligned = (next + alignment - 1) & ~std::uintptr_t{alignment - 1};
    const std::size_t used = aligned - reinterpret_cast<std::uintptr_t>(m_BlockStart);
    // Compared by what is left, so that no address past the block is formed.
    VORTA_FAIL_COND_V(used > m_BlockSize || size > m_BlockSize - used, nullptr,
                      "In-place allocation of %u bytes at alignment %u does not fit: %zu of the "
                      "block's %zu bytes are left",
                      size, alignment, GetRemainingBytes(), m_BlockSize);
    m_NextFree = m_BlockStart + used + size;
    return m_BlockStart + used;
}

// Padding for the next request is not deducted, so a request for exactly this many bytes can still
// fail.
std::size_t InPlaceAllocator::GetRemainingBytes() const
{
    return m_BlockSize - static_cast<std::size_t>(m_NextFree - m_BlockStart);
}
} // namespace kinetra::memory
