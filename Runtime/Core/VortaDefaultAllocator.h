#pragma once

#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/PointerPresenceTable.h"

// A system block per allocation, found again through a presence table so that ownership is
// answered without reading memory the allocator might not own. Any thread may use it.
class VortaDefaultAllocator : public BaseAllocator
{
public:
    // System bytes a block costs beyond its requested size: the low-level prefix plus the
    // header and alignment slack.
    static constexpr size_t kBookkeepingBytesPerBlock = 16 + 7;

    explicit VortaDefaultAllocator(const char* name);
    // Live blocks and the table's nodes stay with the system.
    ~VortaDefaultAllocator() override = default;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;

    size_t GetBlockSize(const void* block) const override;
    void* GetBlockHeader(const void* block) const override;

private:
    bool RegisterBlock(void* block, size_t size);
    void UnregisterBlock(void* block, size_t size);

    PointerPresenceTable m_Table;
    Mutex m_Mutex;
};
