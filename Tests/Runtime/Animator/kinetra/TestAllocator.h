#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"

#include <cstdint>
#include <cstdlib>
#include <set>

// A heap allocator for the runtime's create functions that counts its live blocks and can be told
// to refuse one request, so a test can show that a create function failing at any step returns
// null and gives back everything it took.
class TestAllocator : public kinetra::memory::Allocator
{
public:
    TestAllocator() = default;
    // Blocks a fixture gave its records are given back with it.
    ~TestAllocator()
    {
        for (void* block : m_Live)
            std::free(block);
    }
    TestAllocator(const TestAllocator&) = delete;
    TestAllocator& operator=(const TestAllocator&) = delete;

    // The request numbered `index` (from 0) is refused; -1 refuses none.
    void FailAt(int index)
    {
        m_FailAt = index;
        m_Requests = 0;
    }

    void* Allocate(std::uint32_t size, std::uint32_t alignment) override
    {
        if (m_Requests++ == m_FailAt)
            return nullptr;
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        void* block = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
        m_Live.insert(block);
        return block;
    }

    void Deallocate(void* address) override
    {
        if (address == nullptr)
            return;
        m_Live.erase(address);
        std::free(address);
    }

    std::size_t LiveBlocks() const { return m_Live.size(); }
    int Requests() const { return m_Requests; }

private:
    std::set<void*> m_Live;
    int m_FailAt = -1;
    int m_Requests = 0;
};

// Runs `create` (taking the allocator, returning a record or null) with each of its requests
// refused in turn: every refused run must give null and leave no block behind; the run that is
// refused nothing must give a record, which `destroy` must free completely. Gives the number of
// requests a complete creation made.
template <typename Create, typename Destroy>
int CheckCreateFailsCleanly(Create create, Destroy destroy)
{
    TestAllocator allocator;
    for (int k = 0;; ++k)
    {
        allocator.FailAt(k);
        auto* record = create(allocator);
        const bool refused = allocator.Requests() > k;
        if (refused)
        {
            if (record != nullptr || allocator.LiveBlocks() != 0)
            {
                destroy(record, allocator);
                return -1 - k;
            }
            continue;
        }
        if (record == nullptr)
            return -1000;
        destroy(record, allocator);
        return allocator.LiveBlocks() == 0 ? k : -2000;
    }
}
