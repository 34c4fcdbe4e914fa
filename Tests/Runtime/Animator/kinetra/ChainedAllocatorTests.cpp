/*
 * Drives a ChainedAllocator through allocations, reservations, a reset and a refused system
 * request, and compares its chunk chain and position with expected values. The first test is a
 * table whose rows are lists of steps run on a fresh allocator; helpers walk the chain from its
 * first chunk to see where blocks landed. Freed memory is judged by comparing the used bytes of
 * the kMemAnimation allocator with a reading taken beforehand. The last test builds linked
 * structures across chunks and reads them back through their references.
 */
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/MemoryManager.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using kinetra::memory::ChainedAllocator;
using kinetra::memory::ChainedAllocatorChunk;

namespace
{
// One step of a table row. A reservation uses only size: the test loop moves on before it reads
// the other fields, and an alignment of 0 must not reach the modulo check there.
struct ChainStep
{
    bool reserve;
    std::uint32_t size;
    std::uint32_t alignment;
    // Of an allocation: the chunk it lies in and its distance from that chunk's data start
    // (-1: any distance that keeps it inside the chunk).
    int chunk;
    long offset;
};

ChainStep Alloc(std::uint32_t size, std::uint32_t alignment, int chunk, long offset)
{
    return {false, size, alignment, chunk, offset};
}
ChainStep Reserve(std::uint32_t size) { return {true, size, 0, -1, -1}; }

// Lists capacities in chain order, so one comparison checks the number of chunks and their order
// as well as their sizes. An empty chain gives an empty list.
std::vector<std::size_t> ChunkCapacities(const ChainedAllocator& allocator)
{
    std::vector<std::size_t> capacities;
    for (const ChainedAllocatorChunk* c = allocator.GetFirstChunk(); c != nullptr; c = c->next)
        capacities.push_back(c->capacity);
    return capacities;
}

// Index 0 is the first chunk. A chain too short for the index gives null, so the result has to be
// tested before use.
const ChainedAllocatorChunk* ChunkAt(const ChainedAllocator& allocator, int index)
{
    const ChainedAllocatorChunk* chunk = allocator.GetFirstChunk();
    for (int i = 0; chunk != nullptr && i < index; ++i)
        chunk = chunk->next;
    return chunk;
}

std::size_t AnimationLabelBytesInUse()
{
    return GetMemoryManager().GetAllocator(kMemAnimation)->GetUsedBytes();
}
} // namespace

TEST(ChainedAllocatorTest, RequestsAndReservationsTakeChunksByTheChainRules)
{
    struct Case
    {
        const char* name;
        std::uint32_t chunkSize;
        std::vector<ChainStep> steps;
        std::vector<std::size_t> capacities;
    };
    // An allocation stays in the current chunk if its size plus alignment - 1 fits the bytes left:
    // 61 + 3 = 64 fits a chunk of 64, 62 + 3 = 65 does not, and 64 + 0 does. Allocating on an
    // empty chain first creates a chunk of the ordinary size, even for a request too big for it,
    // which is why 5000 bytes land in chunk 1 and chunk 0 stays empty.
    const Case cases[] = {
        {"zero bytes on an empty chain take the first chunk's data start", 4096,
         {Alloc(0, 4, 0, 0)}, {4096}},
        {"a request above the chunk size gets a chunk of its own; the next a new ordinary one", 4096,
         {Alloc(5000, 4, 1, 0), Alloc(8, 4, 2, 0)}, {4096, 5000, 4096}},
        {"alignment 16 after a 4-byte block skips to the next boundary", 4096,
         {Alloc(4, 4, 0, 0), Alloc(16, 16, 0, 16)}, {4096}},
        {"a request with its alignment's slack filling the rest stays", 64,
         {Alloc(61, 4, 0, 0)}, {64}},
        {"one byte more than that moves to a new chunk", 64, {Alloc(62, 4, 1, 0)}, {64, 64}},
        {"a byte-aligned request of the whole capacity stays", 64, {Alloc(64, 1, 0, 0)}, {64}},
        {"an alignment above 16 in a chunk of the request's own size fits inside it", 16,
         {Alloc(4, 4, 0, 0), Alloc(16, 32, 1, -1)}, {16, 32}},
        {"reserving 0 bytes changes nothing", 4096, {Reserve(0)}, {}},
        {"reserving on an empty chain gives a first chunk of exactly that size", 4096,
         {Reserve(100), Alloc(97, 4, 0, 0)}, {100}},
        {"reserving with chunks present starts a chunk of exactly that size", 4096,
         {Alloc(4, 4, 0, 0), Reserve(64), Alloc(61, 4, 1, 0)}, {4096, 64}},
        {"a reservation smaller than needed spills into an ordinary chunk", 4096,
         {Reserve(32), Alloc(24, 4, 0, 0), Alloc(24, 4, 1, 0)}, {32, 4096}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChainedAllocator allocator(c.chunkSize);
        for (const ChainStep& step : c.steps)
        {
            if (step.reserve)
            {
                EXPECT_TRUE(allocator.Reserve(step.size));
                continue;
            }
            char* block = static_cast<char*>(allocator.Allocate(step.size, step.alignment));
            ASSERT_NE(block, nullptr);
            // Filling the block means that an overlap with a chunk's header would spoil the links
            // the walks below follow.
            std::memset(block, 0x5A, step.size);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % step.alignment, 0u);
            const ChainedAllocatorChunk* chunk = ChunkAt(allocator, step.chunk);
            ASSERT_NE(chunk, nullptr);
            EXPECT_GE(block, chunk->dataStart);
            EXPECT_LE(block + step.size, chunk->dataStart + chunk->capacity);
            // The row with alignment 32 leaves its offset open: data starts on a multiple of 16,
            // so 0 or 16 bytes are skipped depending on the address, and 16 + 16 still fits the
            // capacity of 32.
            if (step.offset >= 0)
            {
                EXPECT_EQ(block - chunk->dataStart, step.offset);
            }
            // The position stays at the block's raw end. Rounding up is left to the next request:
            // after 4 bytes it stands at 4, and a 16-aligned block then starts at 16.
            EXPECT_EQ(allocator.GetPosition(), block + step.size);
        }
        EXPECT_EQ(ChunkCapacities(allocator), c.capacities);
        for (const ChainedAllocatorChunk* chunk = allocator.GetFirstChunk(); chunk != nullptr; chunk = chunk->next)
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk->dataStart) % 16, 0u);
            EXPECT_GE(chunk->dataStart, reinterpret_cast<const char*>(chunk) + 3 * sizeof(void*));
        }
    }
}

TEST(ChainedAllocatorTest, ResetFreesEveryChunkAndTheAllocatorStartsOver)
{
    const std::size_t before = AnimationLabelBytesInUse();
    {
        ChainedAllocator allocator(4096);
        ASSERT_NE(allocator.Allocate(5000, 4), nullptr);
        ASSERT_NE(allocator.Allocate(8, 16), nullptr);
        // The 5000 bytes pass over the first chunk and fill the second, so the 8 bytes need a
        // third. The comparison is strict because the chunks take more than their capacities,
        // which alone add up to 13192.
        EXPECT_GT(AnimationLabelBytesInUse(), before + 4096 + 5000 + 4096);
        allocator.Reset();
        EXPECT_EQ(AnimationLabelBytesInUse(), before);
        EXPECT_EQ(allocator.GetFirstChunk(), nullptr);
        EXPECT_EQ(allocator.GetCurrentChunk(), nullptr);
        EXPECT_EQ(allocator.GetPosition(), nullptr);

        ASSERT_NE(allocator.Allocate(4, 4), nullptr);
        EXPECT_EQ(ChunkCapacities(allocator), std::vector<std::size_t>{4096});
    }
    // The allocator's own end frees what it still holds.
    EXPECT_EQ(AnimationLabelBytesInUse(), before);
}

TEST(ChainedAllocatorTest, AHeapWithoutAChunkIsReportedAndChangesNothing)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemAnimation);
    ASSERT_NE(heap, nullptr);
    ChainedAllocator allocator(4096);
    // A chunk has to exist before the failure, so that there is a chain, a current chunk and a
    // position which a failed request could wrongly change.
    void* first = allocator.Allocate(16, 16);
    ASSERT_NE(first, nullptr);
    const ChainedAllocatorChunk* current = allocator.GetCurrentChunk();
    const char* position = allocator.GetPosition();

    // Requests far above anything the heap keeps spare, so that each needs the system.
    constexpr std::uint32_t kLarge = 64u << 20;
    struct Case
    {
        const char* name;
        bool reserve;
    };
    for (const Case& c : {Case{"allocate", false}, Case{"reserve", true}})
    {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so that the second cannot pass on the message logged by the
        // first.
        LogCapture log;
        heap->FailNextSystemRequests(1);
        if (c.reserve)
            EXPECT_FALSE(allocator.Reserve(kLarge));
        else
            EXPECT_EQ(allocator.Allocate(kLarge, 4), nullptr);
        EXPECT_TRUE(log.Contains("Could not allocate memory: System out of memory!")) << log.Text();
        EXPECT_EQ(ChunkCapacities(allocator), std::vector<std::size_t>{4096});
        EXPECT_EQ(allocator.GetCurrentChunk(), current);
        EXPECT_EQ(allocator.GetPosition(), position);
    }
    // The first block ended 16 bytes past a 16-aligned data start, so the position is aligned
    // already and the next block begins exactly there, in the old chunk.
    EXPECT_EQ(allocator.Allocate(16, 16), position);
}

TEST(ChainedAllocatorTest, AConstantSpillingPastItsReservationStillResolves)
{
    struct Leaf
    {
        float m_Weight = 0.0f;
        std::uint32_t m_NameCount = 0;
        kinetra::OffsetPtr<char> m_NameArray;
    };
    struct Constant
    {
        std::uint32_t m_LeafCount = 0;
        kinetra::OffsetPtr<kinetra::OffsetPtr<Leaf>> m_LeafArray;
    };
    // Ten names of 5 characters and thirty of 6 make 230 bytes, and the two 4-byte fields of 40
    // leaves make 320. Those 550 bytes already exceed the 40 * 12 = 480 reserved beyond the
    // Constant, so the data spills whatever size a reference has.
    constexpr std::uint32_t kLeaves = 40;
    ChainedAllocator allocator(4096);
    // A stored size worked out for narrower references than these: too small for the constant.
    ASSERT_TRUE(allocator.Reserve(sizeof(Constant) + kLeaves * 12));

    using kinetra::memory::Construct;
    using kinetra::memory::ConstructArray;
    Constant* constant = Construct<Constant>(allocator, 4);
    ASSERT_NE(constant, nullptr);
    auto* references = ConstructArray<kinetra::OffsetPtr<Leaf>>(allocator, kLeaves, 4);
    ASSERT_NE(references, nullptr);
    constant->m_LeafCount = kLeaves;
    constant->m_LeafArray.Set(references);
    for (std::uint32_t i = 0; i < kLeaves; ++i)
    {
        Leaf* leaf = Construct<Leaf>(allocator, 4);
        ASSERT_NE(leaf, nullptr);
        const std::string name = "leaf" + std::to_string(i);
        char* text = ConstructArray<char>(allocator, static_cast<std::uint32_t>(name.size()), 4);
        ASSERT_NE(text, nullptr);
        // The text gets no terminator, so m_NameCount is what tells a reader where it ends.
        std::memcpy(text, name.data(), name.size());
        leaf->m_Weight = 0.25f * static_cast<float>(i);
        leaf->m_NameCount = static_cast<std::uint32_t>(name.size());
        leaf->m_NameArray.Set(text);
        references[i].Set(leaf);
    }
    // Guards the premise of the test: within a single chunk no reference would have to cross from
    // one chunk to another.
    ASSERT_GE(ChunkCapacities(allocator).size(), 2u);

    const kinetra::OffsetPtr<Leaf>* read = constant->m_LeafArray.Get();
    for (std::uint32_t i = 0; i < constant->m_LeafCount; ++i)
    {
        SCOPED_TRACE(i);
        const Leaf* leaf = read[i].Get();
        // Multiples of 0.25 up to 9.75 are exact in a float, so plain equality is enough.
        EXPECT_EQ(leaf->m_Weight, 0.25f * static_cast<float>(i));
        EXPECT_EQ(std::string(leaf->m_NameArray.Get(), leaf->m_NameCount), "leaf" + std::to_string(i));
    }
}
