#pragma once

#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/PointerPresenceTable.h"

#include <mutex>

// Serves label NewDelete straight from the system allocator and keeps no counters. Its blocks
// carry a header and a presence record, so that ownership and sizes are answered without asking
// the C library about addresses it may never have handed out.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override = default;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;

    size_t GetBlockSize(const void* block) const override;

private:
    bool Record(const void* block);
    void Forget(const void* block);

    PointerPresenceTable m_Table;
    std::recursive_mutex m_Mutex;
};
