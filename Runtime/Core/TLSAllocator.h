#pragma once

#include "Runtime/Core/BaseAllocator.h"

#include <atomic>

class StackAllocator;

// Presents the stack allocators of all threads as one allocator: each operation forwards to the
// calling thread's own stack allocator. Only one instance may exist.
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxListedThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) override;
    bool IsAvailable() override;
    bool CheckIntegrity() override;

    // Sums over the listed threads' stack allocators; approximate while those threads allocate.
    size_t GetUsedBytes() const override;
    size_t GetUsedBytesWithBookkeeping() const override;
    size_t GetReservedBytes() const override;

    size_t GetBlockSize(const void* block) const override;
    void* GetBlockHeader(const void* block) const override;

    // Binds a StackAllocator to the calling thread; the thread owns it from now on.
    void AttachThread(BaseAllocator* allocator) override;
    // Unbinds, destroys and frees (label Manager) the calling thread's stack allocator.
    void DetachThread() override;
    void FrameMaintenance(bool cleanup) override;

    // False when the block is not the calling thread's; otherwise frees it there.
    bool TryDeallocate(void* block);

    // The calling thread's stack allocator, or null.
    static StackAllocator* GetCurrentThreadAllocator() { return t_Current; }

private:
    // Process-wide, like the key it stands for: one value per thread whichever instance asks.
    // Constant-initialised, so it is valid from the first instruction of every thread, and
    // visible inline so that the temporary-memory path is one thread-local load.
    static inline thread_local StackAllocator* t_Current __attribute__((tls_model("initial-exec"))) =
        nullptr;

    std::atomic<StackAllocator*> m_Allocators[kMaxListedThreads] = {};
};
