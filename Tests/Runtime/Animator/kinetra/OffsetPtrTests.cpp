/*
 * Tests a pointer that stores the distance from its own field to the target, which lets a block of
 * linked data be copied elsewhere and read without fixing anything up. Small cases cover sign,
 * null and assignment. A tree built inside one buffer is then copied byte for byte and checked at
 * its new address, and a sparse 8 GiB mapping shows that distances wider than 32 bits survive.
 */
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Animator/kinetra/InPlaceAllocator.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using kinetra::OffsetPtr;

namespace
{
struct OffsetPtrLeaf
{
    std::uint32_t m_ValueCount = 0;
    OffsetPtr<float> m_ValueArray;
};

struct OffsetPtrRoot
{
    std::uint32_t m_LeafCount = 0;
    OffsetPtr<OffsetPtrLeaf> m_LeafArray;
    // A second way to a leaf that m_LeafArray already reaches; after a move both must still lead
    // to the same element.
    OffsetPtr<OffsetPtrLeaf> m_Favourite;
};

// A root, three leaves of 1, 2 and 3 values and a reference to the last leaf, carved from `block`.
OffsetPtrRoot* BuildOffsetPtrTree(void* block, std::size_t size)
{
    kinetra::memory::InPlaceAllocator allocator(block, size);
    // The root is carved first, so it lies at the start of the block. The byte copy test relies on
    // this when it casts the start of the copied bytes to a root.
    OffsetPtrRoot* root = kinetra::memory::Construct<OffsetPtrRoot>(allocator, 4);
    OffsetPtrLeaf* leaves = kinetra::memory::ConstructArray<OffsetPtrLeaf>(allocator, 3, 4);
    root->m_LeafCount = 3;
    root->m_LeafArray.Set(leaves);
    root->m_Favourite.Set(&leaves[2]);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        float* values = kinetra::memory::ConstructArray<float>(allocator, i + 1, 4);
        // Leaf i holds i + 1 values counting up from 10 * i, so leaf 2 holds 20, 21 and 22 and a
        // mixed-up leaf shows in its numbers.
        for (std::uint32_t k = 0; k <= i; ++k)
            values[k] = 10.0f * static_cast<float>(i) + static_cast<float>(k);
        leaves[i].m_ValueCount = i + 1;
        leaves[i].m_ValueArray.Set(values);
    }
    return root;
}

// The bounds show that the value pointers land in the given block and not in the one it was copied
// from. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectOffsetPtrTree(const OffsetPtrRoot& root, const char* begin, const char* end)
{
    ASSERT_EQ(root.m_LeafCount, 3u);
    const OffsetPtrLeaf* leaves = root.m_LeafArray.Get();
    EXPECT_EQ(root.m_Favourite.Get(), &leaves[2]);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(leaves[i].m_ValueCount, i + 1);
        const float* values = leaves[i].m_ValueArray.Get();
        EXPECT_GE(reinterpret_cast<const char*>(values), begin);
        EXPECT_LT(reinterpret_cast<const char*>(values), end);
        for (std::uint32_t k = 0; k <= i; ++k)
            EXPECT_EQ(values[k], 10.0f * static_cast<float>(i) + static_cast<float>(k));
    }
}
} // namespace

TEST(OffsetPtrTest, SetStoresTheDistanceFromTheFieldItself)
{
    // Having an int on each side of the field inside one object gives a target at a higher and one
    // at a lower address.
    struct Pair
    {
        int before;
        OffsetPtr<int> field;
        int after;
    } pair{};
    struct Case
    {
        const char* name;
        int* target;
        int sign;
    };
    const Case cases[] = {
        {"null", nullptr, 0},
        {"after the field", &pair.after, 1},
        {"before the field", &pair.before, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pair.field.Set(c.target);
        const std::intptr_t offset = pair.field.GetOffset();
        // Reduces the offset to -1, 0 or 1, since the exact distance depends on the struct's
        // layout. Null is expected as offset 0.
        EXPECT_EQ((offset > 0) - (offset < 0), c.sign);
        EXPECT_EQ(pair.field.IsNull(), c.target == nullptr);
        if (c.target != nullptr)
        {
            EXPECT_EQ(pair.field.Get(), c.target);
        }
    }
}

TEST(OffsetPtrTest, AnArrayElementIsRelativeToItselfAndAssignmentKeepsTheTarget)
{
    int targets[2] = {7, 8};
    OffsetPtr<int> references[2];
    references[0].Set(&targets[1]);
    references[1].Set(&targets[1]);
    // Both elements name the same target, and the first lies one element lower in memory, so its
    // distance is larger by exactly one element size.
    EXPECT_EQ(references[0].GetOffset() - references[1].GetOffset(),
              static_cast<std::intptr_t>(sizeof(OffsetPtr<int>)));
    EXPECT_EQ(*references[1].Get(), 8);

    // Copying has to work out a new distance for the new field. Taking the stored number over
    // would miss the target by the gap between the two fields.
    OffsetPtr<int> copy = references[0];
    EXPECT_EQ(copy.Get(), &targets[1]);
    references[1] = OffsetPtr<int>();
    EXPECT_TRUE(references[1].IsNull());
}

TEST(OffsetPtrTest, ABlockCopiedByteForByteReadsTheSameAtItsNewAddress)
{
    std::vector<unsigned char> original(512);
    OffsetPtrRoot* root = BuildOffsetPtrTree(original.data(), original.size());
    ASSERT_NE(root, nullptr);

    // The copy starts 16 bytes into a larger buffer, so the tree changes address but keeps its
    // alignment to 16.
    std::vector<unsigned char> moved(original.size() + 64);
    std::memcpy(moved.data() + 16, original.data(), original.size());
    // Overwriting the source makes any reference that still led there read 0xCD bytes instead of
    // values that happen to be right.
    std::memset(original.data(), 0xCD, original.size());

    const auto* copy = reinterpret_cast<const OffsetPtrRoot*>(moved.data() + 16);
    const char* begin = reinterpret_cast<const char*>(moved.data());
    ExpectOffsetPtrTree(*copy, begin, begin + moved.size());
}

TEST(OffsetPtrTest, ReferencesReachBetweenPagesMoreThanFourGibibytesApart)
{
    // Address space only: two pages at the ends of an 8 GiB reservation are made usable.
    constexpr std::size_t kSpan = std::size_t{8} << 30;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* reserved = mmap(nullptr, kSpan, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    char* low = static_cast<char*>(reserved);
    char* high = low + kSpan - page;
    ASSERT_EQ(mprotect(low, page, PROT_READ | PROT_WRITE), 0);
    ASSERT_EQ(mprotect(high, page, PROT_READ | PROT_WRITE), 0);

    // Each pointer sits at the start of its page and its target 64 bytes into the other page. With
    // 4096-byte pages the upward distance is 8589934592 - 4096 + 64 = 8589930560, about twice what
    // 32 bits hold.
    auto* upward = ::new (low) OffsetPtr<double>;
    auto* downward = ::new (high) OffsetPtr<double>;
    auto* highValue = ::new (high + 64) double(2.5);
    auto* lowValue = ::new (low + 64) double(-4.0);
    upward->Set(highValue);
    downward->Set(lowValue);

    EXPECT_GT(upward->GetOffset(), std::intptr_t{std::numeric_limits<std::uint32_t>::max()});
    EXPECT_LT(downward->GetOffset(), -std::intptr_t{std::numeric_limits<std::uint32_t>::max()});
    EXPECT_EQ(upward->Get(), highValue);
    EXPECT_EQ(*upward->Get(), 2.5);
    EXPECT_EQ(*downward->Get(), -4.0);
    munmap(reserved, kSpan);
}
