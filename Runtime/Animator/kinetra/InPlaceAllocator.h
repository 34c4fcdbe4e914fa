#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"

#include <cstddef>

namespace kinetra::memory
{
// Carves records out of one block the caller measured and owns; the block must outlive every
// record carved from it. Blocks are never given back one by one.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* block, std::size_t size);

    // Null, with an error, when the request does not fit in what is left; nothing changes then.
    void* Allocate(std::uint32_t size, std::uint32_t alignment) override;
    void Deallocate(void* address) override {}

    std::size_t GetRemainingBytes() const;

private:
    char* m_NextFree;
    char* m_BlockStart;
    std::size_t m_BlockSize;
};
} // namespace kinetra::memory
