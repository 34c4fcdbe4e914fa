/*
 * Checks Construct and ConstructArray against three kinds of allocator: a fixed buffer on the
 * stack, a heap allocator and a chained one. The buffer tests fill the block with a known byte
 * first, so that untouched memory can be told from written memory. The heap and chain tests
 * compare the bytes in use under one memory label before and after, so what the label already held
 * does not matter.
 */
#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/InPlaceAllocator.h"
#include "Runtime/Animator/kinetra/KinetraAllocator.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/MemoryManager.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using kinetra::memory::Construct;
using kinetra::memory::ConstructArray;

namespace
{
struct DefaultedRecord
{
    // Both defaults are non-zero, so a record whose constructor did not run can be told apart. The
    // two four-byte fields give the 8 bytes that the buffer sizes below count on.
    std::uint32_t m_Mask = 0xF00Du;
    float m_Weight = 1.0f;
};

// A create and destroy pair as the runtime's records have them: a record owning an array.
struct OwningRecord
{
    std::uint32_t m_ValueCount = 0;
    kinetra::OffsetPtr<float> m_ValueArray;
};

OwningRecord* CreateOwningRecord(std::uint32_t count, kinetra::memory::Allocator& allocator)
{
    OwningRecord* record = Construct<OwningRecord>(allocator, 4);
    if (record == nullptr)
        return nullptr;
    float* values = ConstructArray<float>(allocator, count, 16);
    record->m_ValueCount = count;
    record->m_ValueArray.Set(values);
    return record;
}

// The array goes first, because its address is kept inside the record.
void DestroyOwningRecord(OwningRecord* record, kinetra::memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    if (!record->m_ValueArray.IsNull())
        allocator.Deallocate(record->m_ValueArray.Get());
    allocator.Deallocate(record);
}

std::size_t BytesInUse(MemLabelId label)
{
    return GetMemoryManager().GetAllocator(label)->GetUsedBytes();
}
} // namespace

TEST(ConstructTest, RecordsGetTheirDefaultsAndPlainNumbersKeepTheBlock)
{
    alignas(16) unsigned char block[64];
    std::memset(block, 0xAB, sizeof block);
    kinetra::memory::InPlaceAllocator allocator(block, sizeof block);

    DefaultedRecord* one = Construct<DefaultedRecord>(allocator, 4);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->m_Mask, 0xF00Du);
    EXPECT_EQ(one->m_Weight, 1.0f);

    DefaultedRecord* three = ConstructArray<DefaultedRecord>(allocator, 3, 4);
    ASSERT_NE(three, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(three[i].m_Mask, 0xF00Du);

    // The records take 8 + 24 = 32 bytes, so the numbers start at offset 32 and still fit in the
    // 64.
    std::uint32_t* numbers = ConstructArray<std::uint32_t>(allocator, 2, 16);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(numbers) % 16, 0u);
    // Plain numbers are not zeroed, so a caller must write each element before reading it.
    EXPECT_EQ(numbers[0], 0xABABABABu);
    EXPECT_EQ(numbers[1], 0xABABABABu);
}

TEST(ConstructTest, NothingIsWrittenWhenNoBlockIsHadAndNoneIsAskedForZeroElements)
{
    // Twelve bytes hold one 8-byte record and leave 4, too few for a second.
    alignas(16) unsigned char block[12];
    std::memset(block, 0xAB, sizeof block);
    kinetra::memory::InPlaceAllocator allocator(block, sizeof block);
    LogCapture log;

    EXPECT_EQ(ConstructArray<DefaultedRecord>(allocator, 0, 4), nullptr);
    EXPECT_EQ(allocator.GetRemainingBytes(), sizeof block);
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();

    ASSERT_NE(Construct<DefaultedRecord>(allocator, 4), nullptr);
    EXPECT_EQ(Construct<DefaultedRecord>(allocator, 4), nullptr);
    EXPECT_EQ(ConstructArray<DefaultedRecord>(allocator, 1, 4), nullptr);
    // The first byte after the only record still has the fill value, so the refused requests ran
    // no constructor.
    EXPECT_EQ(block[8], 0xAB);

    // More bytes than one request can name is refused before the allocator is asked.
    log.Clear();
    // 0x80000000 * 8 is 2 to the power 34, which would wrap to 0 in 32 bits and look like a tiny
    // request.
    EXPECT_EQ(ConstructArray<DefaultedRecord>(allocator, 0x80000000u, 4), nullptr);
    EXPECT_TRUE(log.AnyMessageContains("2147483648 elements of 8 bytes")) << log.AllMessages();
    EXPECT_EQ(allocator.GetRemainingBytes(), 4u);
}

TEST(ConstructTest, DestroyingFreesEveryBlockOfAHeapAllocatorAndNothingOfAChain)
{
    kinetra::memory::KinetraAllocator heap(kMemAnimation);
    const std::size_t before = BytesInUse(kMemAnimation);
    OwningRecord* record = CreateOwningRecord(100, heap);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record->m_ValueArray.Get()) % 16, 0u);
    // The count must equal the requested sizes exactly, here the record plus 400 bytes of floats.
    EXPECT_EQ(BytesInUse(kMemAnimation), before + sizeof(OwningRecord) + 100 * sizeof(float));
    DestroyOwningRecord(record, heap);
    heap.Deallocate(nullptr);
    EXPECT_EQ(BytesInUse(kMemAnimation), before);

    kinetra::memory::ChainedAllocator chain(4096);
    record = CreateOwningRecord(100, chain);
    ASSERT_NE(record, nullptr);
    const std::size_t held = BytesInUse(kMemAnimation);
    DestroyOwningRecord(record, chain);
    EXPECT_EQ(BytesInUse(kMemAnimation), held);
    // The record can still be read after its destruction only because the chain keeps its memory
    // until Reset.
    EXPECT_EQ(record->m_ValueCount, 100u);
    chain.Reset();
    EXPECT_EQ(BytesInUse(kMemAnimation), before);
}

TEST(ConstructTest, AHeapAllocatorWithoutMemoryGivesNullAndTheManagerSaysSo)
{
    kinetra::memory::KinetraAllocator heap(kMemAnimation);
    BaseAllocator* system = GetMemoryManager().GetAllocator(kMemAnimation);
    ASSERT_NE(system, nullptr);
    LogCapture log;
    // The log capture has to exist before the refused request, which asks for 16777216 floats, or
    // 64 MiB.
    system->FailNextSystemRequests(1);
    EXPECT_EQ(ConstructArray<float>(heap, 16u << 20, 16), nullptr);
    EXPECT_TRUE(log.Contains("Could not allocate memory: System out of memory!")) << log.Text();
}
