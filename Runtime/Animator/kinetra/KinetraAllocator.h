#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Core/MemoryLabels.h"

namespace kinetra::memory
{
// One heap block per request under one memory label; each block lives until it is given back.
class KinetraAllocator : public Allocator
{
public:
    explicit KinetraAllocator(MemLabelId label) : m_Label(label) {}

    // Null when the heap has no block; the memory manager has reported it as out of memory.
    void* Allocate(std::uint32_t size, std::uint32_t alignment) override;
    void Deallocate(void* address) override;

    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};
} // namespace kinetra::memory
