/*
 * Drives the memory manager through its labelled malloc, realloc and free calls, the global new
 * and delete, external registrations and shut-down. Static initialisers take a few blocks before
 * main, and the fixture then makes sure the default allocators are up before a test body runs. The
 * usual check asks the manager which allocator owns a block and compares that allocator's used
 * bytes before and after a step, so a test has to give back what it takes. LogCapture collects the
 * messages raised, and FailNextSystemRequests forces the out-of-memory paths. The manager, its
 * counters and the early blocks are shared by the whole process, which is why shut-down is tried
 * in a child process.
 */
#include "Runtime/Core/MemoryManager.h"

#include "MemoryTestSupport.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/LabeledString.h"
#include "Runtime/Core/StackAllocator.h"
#include "Runtime/Core/TLSAllocator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Hides where a pointer came from, so that the compiler lets a test hand a foreign block to the
// global delete on purpose.
void* Opaque(void* pointer)
{
    // The empty instruction names the pointer as both read and written, so the optimiser has to
    // treat the result as an unknown value although nothing changes at run time.
    asm volatile("" : "+r"(pointer));
    return pointer;
}

// Made by static initialisers, before the engine brings the manager up.
void* s_EarlyTextureBlock = MallocWithLabel(48, kMemTexture, 16, __FILE__, __LINE__);
// Initialisers in one source file run in the order they are written, so the block above exists by
// now. Recording its owner this early lets a test check that the same lookup gives the same answer
// after start-up.
BaseAllocator* s_EarlyTextureOwner = GetMemoryManager().GetAllocatorContainingPtr(s_EarlyTextureBlock);

// Arrays of objects with destructors, each made with the element count in front of it. Several of
// them, so that some sit right after their header and the heap's links land on the count.
int s_TalliesDestroyed = 0;
// The 7 is read back just before an array is deleted, which shows that the contents outlived
// start-up.
struct Tally
{
    ~Tally() { ++s_TalliesDestroyed; }
    int value = 7;
};
// With 64-byte alignment the array form has to put the first element on a 64-byte boundary even
// though the count is stored in front of it.
struct alignas(64) WideTally
{
    ~WideTally() { ++s_TalliesDestroyed; }
    char bytes[64] = {};
};
constexpr int kEarlyArrays = 8;
std::vector<Tally*> MakeEarlyTallies()
{
    std::vector<Tally*> arrays;
    // Array i holds i + 1 objects, so the sizes run from 1 to 8 and the blocks differ in length.
    // The test that deletes them relies on this rule for its index and its sum.
    for (int i = 0; i < kEarlyArrays; ++i)
        arrays.push_back(new Tally[i + 1]);
    return arrays;
}
std::vector<Tally*> s_EarlyTallies = MakeEarlyTallies();
WideTally* s_EarlyWideTallies = new WideTally[3];

class MemoryManagerTest : public ::testing::Test
{
protected:
    // A fatal failure inside the helper returns from the helper alone, but GoogleTest then skips
    // the test body, so no test runs against a manager that is not active.
    void SetUp() override { EnsureDefaultAllocators(); }

    MemoryManager& Manager() { return GetMemoryManager(); }
    // Takes a plain int rather than the label type, so that a test can also ask for values outside
    // the range, such as -1.
    BaseAllocator* Named(int label) { return Manager().GetAllocator(label); }
};

// Holds the expected mapping apart from the manager's own table. Labels without a case fall
// through to ALLOC_DEFAULT, so a label mapped elsewhere needs a case here or the mapping test
// fails.
const char* ExpectedAllocatorName(int label)
{
    switch (label)
    {
    case kMemNewDelete:
        return "IOS new_delete";
    case kMemBaseObject:
        return "ALLOC_GAMEOBJECT";
    case kMemDynamicGeometry:
    case kMemVertexData:
    case kMemImmediateGeometry:
    case kMemGeometry:
    case kMemBatchedGeometry:
    case kMemTexture:
        return "ALLOC_GFX";
    case kMemProfiler:
    case kMemMemoryProfiler:
    case kMemMemoryProfilerString:
        return "ALLOC_PROFILER";
    case kMemTempAlloc:
        return "ALLOC_TEMP_THREAD";
    case kMemStaticString:
        return "ALLOC_FALLBACK";
    default:
        return "ALLOC_DEFAULT";
    }
}

// Rebuilds an allocator's line of the memory report from its counters as they stand now. It
// matches a captured report as long as that allocator's counters have not moved since the report
// was written.
std::string ReportLine(const BaseAllocator* allocator)
{
    char line[256];
    snprintf(line, sizeof(line), "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
             allocator->GetName(), allocator->GetUsedBytes(), allocator->GetPeakUsedBytes(),
             allocator->GetReservedBytes());
    return line;
}
}

TEST_F(MemoryManagerTest, AllocationsBeforeStartUpComeFromTheFallbackHeapAndAreFreedThereUnderAnyLabel)
{
    // When GoogleTest repeats the tests in one process, static initialisers do not run again. The
    // null stored after the free marks the block as spent.
    if (s_EarlyTextureBlock == nullptr)
        GTEST_SKIP() << "the block made at start-up was freed by an earlier repetition";
    ASSERT_NE(s_EarlyTextureOwner, nullptr);
    EXPECT_STREQ(s_EarlyTextureOwner->GetName(), "ALLOC_FALLBACK");
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(s_EarlyTextureBlock), s_EarlyTextureOwner);

    LogCapture capture;
    const size_t usedBefore = s_EarlyTextureOwner->GetUsedBytes();
    FreeWithLabel(s_EarlyTextureBlock, kMemBaseObject);
    s_EarlyTextureBlock = nullptr;
    // The counter drops by exactly the 48 bytes requested, so the used figure leaves out headers
    // and padding.
    EXPECT_EQ(s_EarlyTextureOwner->GetUsedBytes(), usedBefore - 48);
    EXPECT_TRUE(capture.TakeTexts().empty());
}

TEST_F(MemoryManagerTest, EveryLabelIsServedByTheAllocatorItIsMappedTo)
{
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        SCOPED_TRACE(GetMemoryLabelName(label));
        BaseAllocator* allocator = Named(label);
        ASSERT_NE(allocator, nullptr);
        EXPECT_STREQ(allocator->GetName(), ExpectedAllocatorName(label));

        void* block = MallocWithLabel(40, static_cast<MemLabelId>(label), 16, __FILE__, __LINE__);
        ASSERT_NE(block, nullptr);
        // For kMemTempAlloc the lookup gives the allocator that stands for the label, not the
        // stack of the calling thread that holds the bytes.
        EXPECT_EQ(Manager().GetAllocatorContainingPtr(block), allocator);
        FreeWithLabel(block, static_cast<MemLabelId>(label));
    }
    // One past the last label and a negative label both give null instead of reading outside the
    // table.
    EXPECT_EQ(Named(kMemLabelCount), nullptr);
    EXPECT_EQ(Named(-1), nullptr);
}

TEST_F(MemoryManagerTest, AFreedBlockReachesItsOwnerWhateverLabelTheFreeNames)
{
    struct Case
    {
        MemLabelId allocateLabel;
        MemLabelId freeLabel;
    };
    // The last pair frees under kMemLabelCount, which has no allocator at all, so the owner can be
    // found there by address alone.
    const Case cases[] = {
        {kMemTexture, kMemDefault},      {kMemDefault, kMemTexture},
        {kMemBaseObject, kMemNewDelete}, {kMemProfiler, kMemBaseObject},
        {kMemTempAlloc, kMemDefault},    {kMemDefault, kMemTempAlloc},
        {kMemStaticString, kMemTexture}, {kMemGeometry, kMemStaticString},
        {kMemNewDelete, kMemProfiler},   {kMemString, kMemLabelCount},
    };
    LogCapture capture;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(GetMemoryLabelName(c.allocateLabel)) + " freed as " +
                     GetMemoryLabelName(c.freeLabel));
        void* block = MallocWithLabel(200, c.allocateLabel, 16, __FILE__, __LINE__);
        ASSERT_NE(block, nullptr);
        BaseAllocator* owner = Manager().GetAllocatorContainingPtr(block);
        ASSERT_EQ(owner, Named(c.allocateLabel));
        const size_t usedBefore = owner->GetUsedBytes();

        FreeWithLabel(block, c.freeLabel);

        // An allocator without counters cannot show the free as a drop of 200 bytes, so the test
        // asks whether it still claims the address.
        if (c.allocateLabel == kMemNewDelete)
            EXPECT_FALSE(owner->Contains(block));  // keeps no counters
        else
            EXPECT_EQ(owner->GetUsedBytes(), usedBefore - 200);
    }
    EXPECT_TRUE(capture.TakeTexts().empty());
}

TEST_F(MemoryManagerTest, AlignmentsAreRoundedUpToSixteenAndLargerOnesKept)
{
    struct Case
    {
        size_t requested;
        size_t served;
    };
    // Zero and the small values end at 16. A value that is not a power of two goes up to the next
    // one, so 48 is served as 64.
    const Case cases[] = {{0, 16}, {1, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {48, 64}, {4096, 4096}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        std::vector<void*> blocks;
        // Eight blocks of 24 to 31 bytes stay live together, so a single block that happens to
        // land on a well-aligned address cannot pass the case by luck.
        for (int i = 0; i < 8; ++i)
        {
            void* block = MallocWithLabel(24 + i, kMemDefault, c.requested, __FILE__, __LINE__);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.served, 0u);
            blocks.push_back(block);
        }
        for (void* block : blocks)
            FreeWithLabel(block, kMemDefault);
    }
}

TEST_F(MemoryManagerTest, TempAllocOnTheMainThreadComesFromItsOwn128KBStack)
{
    StackAllocator* stack = TLSAllocator::GetCurrentThreadAllocator();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetReservedBytes(), 128u * 1024u);
    EXPECT_STREQ(stack->GetName(), "ALLOC_TEMP_THREAD");

    BaseAllocator* heap = Named(kMemTempOverflow);
    const size_t heapUsed = heap->GetUsedBytes();
    // 100 KB fits into the 128 KB stack, so the overflow heap's counter must not move.
    void* block = MallocWithLabel(100 * 1024, kMemTempAlloc, 16, __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(stack->IsInBlock(block));
    EXPECT_EQ(heap->GetUsedBytes(), heapUsed);
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(block), Named(kMemTempAlloc));
    FreeWithLabel(block, kMemTempAlloc);
    // A null top means the stack is empty, so the free really took the block off.
    EXPECT_EQ(stack->GetTop(), nullptr);
}

TEST_F(MemoryManagerTest, TempAllocBeyondTheStackOverflowsToTheHeapUnderTempOverflow)
{
    StackAllocator* stack = TLSAllocator::GetCurrentThreadAllocator();
    ASSERT_NE(stack, nullptr);
    BaseAllocator* heap = Named(kMemTempOverflow);
    ASSERT_STREQ(heap->GetName(), "ALLOC_DEFAULT");
    const size_t heapUsed = heap->GetUsedBytes();

    // 140 KB is more than the whole 128 KB stack, so the request has to overflow even though the
    // stack is empty.
    void* block = MallocWithLabel(140 * 1024, kMemTempAlloc, 16, __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(stack->IsInBlock(block));
    // Only a lower bound is checked while the block is live. The exact comparison comes after the
    // free, when the counter must be back at its old value.
    EXPECT_GE(heap->GetUsedBytes(), heapUsed + 140 * 1024);
    // The bytes lie in the heap, yet the lookup still names the temporary allocator as owner, so a
    // later free goes through the path that knows about overflow.
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(block), Named(kMemTempAlloc));
    memset(block, 0x5a, 140 * 1024);

    FreeWithLabel(block, kMemTempAlloc);
    EXPECT_EQ(heap->GetUsedBytes(), heapUsed);
}

TEST_F(MemoryManagerTest, TempAllocOnAnotherEngineThreadComesFromA64KBStack)
{
    BaseAllocator* temp = Named(kMemTempAlloc);
    const size_t reservedBefore = temp->GetReservedBytes();
    size_t stackSize = 0, reservedWhileAttached = 0;
    bool smallFits = false, largeOverflows = false, goneAfterRelease = false;

    // The worker only fills in locals and the main thread checks them after the join. The join
    // orders those writes before the reads, so plain variables are enough.
    std::thread worker([&] {
        GetMemoryManager().SetupThreadTempAllocator(0);
        StackAllocator* stack = TLSAllocator::GetCurrentThreadAllocator();
        // Leaving early keeps stackSize at 0 and the flags false, so a missing stack shows up as
        // failed expectations after the join.
        if (stack == nullptr)
            return;
        stackSize = stack->GetReservedBytes();
        reservedWhileAttached = temp->GetReservedBytes();
        // The two sizes lie on either side of the 64 KB limit: 60 KB must land in the stack and 65
        // KB must not.
        void* small = MallocWithLabel(60 * 1024, kMemTempAlloc, 16, __FILE__, __LINE__);
        smallFits = small != nullptr && stack->IsInBlock(small);
        FreeWithLabel(small, kMemTempAlloc);
        void* large = MallocWithLabel(65 * 1024, kMemTempAlloc, 16, __FILE__, __LINE__);
        largeOverflows = large != nullptr && !stack->IsInBlock(large);
        FreeWithLabel(large, kMemTempAlloc);
        // The release has to happen on the worker itself, since the stack belongs to the calling
        // thread. The reserved total can return to its old value only after this.
        GetMemoryManager().ReleaseThreadTempAllocator();
        goneAfterRelease = TLSAllocator::GetCurrentThreadAllocator() == nullptr;
    });
    worker.join();

    EXPECT_EQ(stackSize, 64u * 1024u);
    EXPECT_EQ(reservedWhileAttached, reservedBefore + 64 * 1024);
    EXPECT_TRUE(smallFits);
    EXPECT_TRUE(largeOverflows);
    EXPECT_TRUE(goneAfterRelease);
    EXPECT_EQ(temp->GetReservedBytes(), reservedBefore);
    // The worker's release must not touch the stack that belongs to the main thread.
    EXPECT_NE(TLSAllocator::GetCurrentThreadAllocator(), nullptr);
}

TEST_F(MemoryManagerTest, TempAllocOnAThreadWithoutAStackIsServedByDefaultAndFreedAsTempAlloc)
{
    LogCapture capture;
    BaseAllocator* defaultAllocator = Named(kMemDefault);
    const size_t usedBefore = defaultAllocator->GetUsedBytes();
    BaseAllocator* owner = nullptr;
    size_t usedWhileLive = 0;
    // This thread leaves out SetupThreadTempAllocator on purpose, so it has no stack to serve
    // kMemTempAlloc from.
    std::thread plain([&] {
        void* block = MallocWithLabel(300, kMemTempAlloc, 16, __FILE__, __LINE__);
        owner = GetMemoryManager().GetAllocatorContainingPtr(block);
        usedWhileLive = defaultAllocator->GetUsedBytes();
        // Both calls name kMemTempAlloc while the default allocator owns the block. The
        // reallocation and the free have to accept that mismatch silently and bring the counter
        // back to where it began.
        void* grown = ReallocWithLabel(block, 600, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
        FreeWithLabel(grown, kMemTempAlloc);
    });
    plain.join();
    EXPECT_EQ(owner, defaultAllocator);
    EXPECT_EQ(usedWhileLive, usedBefore + 300);
    EXPECT_EQ(defaultAllocator->GetUsedBytes(), usedBefore);
    EXPECT_TRUE(capture.TakeTexts().empty());
}

TEST_F(MemoryManagerTest, AnInjectedFailurePrintsTheReportListingEveryRegisteredAllocatorOnce)
{
    LogCapture capture;
    BaseAllocator* gfx = Named(kMemTexture);
    gfx->FailNextSystemRequests(1);
    // File and line are given by hand so that the report text can be matched exactly. The
    // alignment of 8 shows up as 16 in the report because it is rounded up before the request is
    // made.
    void* block = MallocWithLabel(1000, kMemTexture, 8, "TextureUpload.cpp", 77);
    EXPECT_EQ(block, nullptr);

    const std::vector<std::string> messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& report = messages[0];
    // A reverse search from position 0 can match only at the very start, so a result of 0 means
    // the report begins with this text.
    EXPECT_EQ(report.rfind("Could not allocate memory: System out of memory!\n"
                           "Trying to allocate: 1000B with 16 alignment. MemoryLabel: Texture\n"
                           "Allocation happend at: Line:77 in TextureUpload.cpp\n"
                           "Memory overview\n\n",
                           0),
              0u);
    const char* registered[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                "ALLOC_PROFILER"};
    // Each tag has to be found further along than the one before it, which checks the registration
    // order. Starting at 0 works because the header comes before the first tag.
    size_t previous = 0;
    for (const char* name : registered)
    {
        const std::string tag = std::string("[ ") + name + " ]";
        EXPECT_EQ(CountOccurrences(report, tag), 1u) << name;
        EXPECT_GT(report.find(tag), previous) << name << " out of registration order";
        previous = report.find(tag);
    }
    EXPECT_EQ(CountOccurrences(report, "ALLOC_TEMP_THREAD"), 0u);
    EXPECT_EQ(CountOccurrences(report, "ALLOC_FALLBACK"), 0u);
    EXPECT_NE(report.find(ReportLine(gfx)), std::string::npos);

    // Printed once plainly, then once more through the log with its position line.
    const std::string console = capture.Text();
    EXPECT_EQ(console.rfind(report, 0), 0u);
    EXPECT_EQ(CountOccurrences(console, report), 2u);
    // The search starts after the length of two reports, so the position line must follow the
    // second copy.
    EXPECT_NE(console.find("(Filename:  Line: 793)\n\n", 2 * report.size()), std::string::npos);

    // The injected failure covers one request, so the same size succeeds now. This also shows that
    // the allocator is still usable after a failure.
    void* next = MallocWithLabel(1000, kMemTexture, 16, __FILE__, __LINE__);
    EXPECT_NE(next, nullptr);
    FreeWithLabel(next, kMemTexture);
}

TEST_F(MemoryManagerTest, AFailureThatMayFailReturnsNullWithoutAReport)
{
    LogCapture capture;
    Named(kMemDefault)->FailNextSystemRequests(1);
    EXPECT_EQ(MallocWithLabelAndOptions(64, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory,
                                        __FILE__, __LINE__),
              nullptr);
    EXPECT_TRUE(capture.TakeTexts().empty());
    // The report is also printed outside the log messages, so the console text is checked as well
    // as the message list.
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(MemoryManagerTest, AFailedTempOverflowIsReportedOnceUnderTempOverflow)
{
    LogCapture capture;
    Named(kMemTempOverflow)->FailNextSystemRequests(1);
    // 200 KB does not fit the stack, so the request reaches the heap where the failure is armed.
    // Two labels take part in it, and a single message shows that the failure is not reported
    // again under kMemTempAlloc.
    EXPECT_EQ(MallocWithLabel(200 * 1024, kMemTempAlloc, 16, __FILE__, __LINE__), nullptr);
    const std::vector<std::string> messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("MemoryLabel: TempOverflow\n"), std::string::npos);
    EXPECT_EQ(TLSAllocator::GetCurrentThreadAllocator()->GetTop(), nullptr);
}

TEST_F(MemoryManagerTest, TheReportNamesLabelsPastTheLastAsCustom)
{
    LogCapture capture;
    // Calls the report directly, as no allocation has to fail to see how a label outside the range
    // is printed.
    Manager().ReportOutOfMemory(10, 32, kMemLabelCount, 5, "Somewhere.cpp");
    const std::vector<std::string> messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Trying to allocate: 10B with 32 alignment. MemoryLabel: Custom\n"),
              std::string::npos);
}

TEST_F(MemoryManagerTest, AFailedReallocationIsReportedAndLeavesTheBlockIntact)
{
    char* block = static_cast<char*>(MallocWithLabel(64, kMemTexture, 16, __FILE__, __LINE__));
    ASSERT_NE(block, nullptr);
    memset(block, 0x3c, 64);
    LogCapture capture;
    Named(kMemTexture)->FailNextSystemRequests(1);
    // Null here does not mean the old block is gone. The caller still owns it, and the checks
    // below read its 64 bytes before freeing it.
    EXPECT_EQ(ReallocWithLabel(block, 4096, 16, kMemTexture, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(capture.TakeTexts().size(), 1u);
    EXPECT_TRUE(Named(kMemTexture)->Contains(block));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(block[i], 0x3c);
    FreeWithLabel(block, kMemTexture);
}

TEST_F(MemoryManagerTest, ReallocatingUnderALabelThatDoesNotOwnTheBlockMovesItKeepingTheSmallerSize)
{
    struct Case
    {
        size_t oldSize;
        size_t newSize;
    };
    // One case shrinks from 64 to 32 and the other grows from 32 to 128, so 32 bytes have to
    // survive in both.
    for (const Case c : {Case{64, 32}, Case{32, 128}})
    {
        unsigned char* block =
            static_cast<unsigned char*>(MallocWithLabel(c.oldSize, kMemTexture, 16, __FILE__, __LINE__));
        ASSERT_NE(block, nullptr);
        // The pattern starts at 1, so no byte written is zero and a block that was cleared instead
        // of copied would be noticed.
        for (size_t i = 0; i < c.oldSize; ++i)
            block[i] = static_cast<unsigned char>(i + 1);
        const size_t gfxUsed = Named(kMemTexture)->GetUsedBytes();

        // The texture allocator owns the block but the call names kMemBaseObject. The result must
        // come from the named allocator and the old block must go back to its owner, which the
        // counter below shows as a drop of oldSize.
        unsigned char* moved = static_cast<unsigned char*>(
            ReallocWithLabel(block, c.newSize, 16, kMemBaseObject, 0, __FILE__, __LINE__));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(Manager().GetAllocatorContainingPtr(moved), Named(kMemBaseObject));
        EXPECT_EQ(Named(kMemBaseObject)->GetBlockSize(moved), c.newSize);
        EXPECT_EQ(Named(kMemTexture)->GetUsedBytes(), gfxUsed - c.oldSize);
        for (size_t i = 0; i < std::min(c.oldSize, c.newSize); ++i)
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i + 1));
        FreeWithLabel(moved, kMemBaseObject);
    }
}

TEST_F(MemoryManagerTest, ReallocatingWithinTheOwnerKeepsTheContents)
{
    const MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemStaticString};
    for (MemLabelId label : labels)
    {
        SCOPED_TRACE(GetMemoryLabelName(label));
        // Reallocating null acts as a plain allocation.
        char* block = static_cast<char*>(ReallocWithLabel(nullptr, 100, 16, label, 0, __FILE__, __LINE__));
        ASSERT_NE(block, nullptr);
        for (int i = 0; i < 100; ++i)
            block[i] = static_cast<char>(i);
        // Size and alignment grow together, from 100 bytes at 16 to 5000 bytes at 64, so keeping
        // the old address is right only if it also meets the new alignment.
        char* grown = static_cast<char*>(ReallocWithLabel(block, 5000, 64, label, 0, __FILE__, __LINE__));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 64, 0u);
        EXPECT_EQ(Manager().GetAllocatorContainingPtr(grown), Named(label));
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(grown[i], static_cast<char>(i));
        FreeWithLabel(grown, label);
    }
}

TEST_F(MemoryManagerTest, FreeingABlockNoAllocatorOwnsIsLoggedAndLeftAlone)
{
    LogCapture capture;
    void* foreign = malloc(64);
    int local = 0;
    const MemLabelId labels[] = {kMemDefault, kMemTempAlloc, kMemNewDelete, kMemStaticString};
    // Four labelled frees, one global delete and one free of a local variable's address make the
    // six messages expected below.
    for (MemLabelId label : labels)
        FreeWithLabel(foreign, label);
    ::operator delete(Opaque(foreign));
    FreeWithLabel(&local, kMemDefault);

    const std::vector<std::string> messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 6u);
    for (const std::string& message : messages)
        EXPECT_NE(message.find("no allocator owns it"), std::string::npos) << message;
    // Still the caller's: had it reached the system's free, this would be a double free.
    memset(foreign, 0, 64);
    free(foreign);
}

TEST_F(MemoryManagerTest, ReallocatingABlockNoAllocatorOwnsIsLoggedAndGivesNull)
{
    LogCapture capture;
    void* foreign = malloc(64);
    // The refused call leaves the foreign block with its caller, so it is still valid to pass to
    // the system's free afterwards.
    EXPECT_EQ(ReallocWithLabel(foreign, 128, 16, kMemDefault, 0, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(capture.TakeTexts().size(), 1u);
    free(foreign);
}

TEST_F(MemoryManagerTest, NewOfZeroBytesGivesADistinctFourByteBlockFromNewDelete)
{
    // The language requires a zero-byte new to give a non-null pointer that differs from other
    // live ones, so the request cannot stay at zero. It is served as 4 bytes.
    void* first = ::operator new(0);
    void* second = ::operator new(0);
    EXPECT_NE(first, second);
    BaseAllocator* owner = Manager().GetAllocatorContainingPtr(first);
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner->GetName(), "IOS new_delete");
    EXPECT_EQ(owner->GetBlockSize(first), 4u);
    ::operator delete(first);
    ::operator delete(second);
    EXPECT_FALSE(owner->Contains(first));
}

TEST_F(MemoryManagerTest, NewThrowsBadAllocAfterTheReportWhileNothrowNewReturnsNull)
{
    BaseAllocator* newDelete = Named(kMemNewDelete);
    struct Case
    {
        bool array;
        const char* file;
    };
    for (const Case c : {Case{false, "Overloaded New"}, Case{true, "Overloaded New[]"}})
    {
        SCOPED_TRACE(c.file);
        LogCapture capture;
        bool threw = false;
        try
        {
            // Armed inside the loop because one failure is used up by one request.
            newDelete->FailNextSystemRequests(1);
            // The operators are called as functions because the compiler may leave out the
            // allocation of a matched new and delete expression, and the injected failure would
            // then not be met.
            void* block = c.array ? ::operator new[](64) : ::operator new(64);
            ::operator delete(block);
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
        EXPECT_TRUE(threw);
        const std::vector<std::string> messages = capture.TakeTexts();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in " +
                                   std::string(c.file) + "\n"),
                  std::string::npos);

        // The throwing call used up the first failure, so the nothrow form needs one of its own.
        newDelete->FailNextSystemRequests(1);
        void* quiet = c.array ? ::operator new[](64, std::nothrow) : ::operator new(64, std::nothrow);
        EXPECT_EQ(quiet, nullptr);
    }
}

TEST_F(MemoryManagerTest, AlignedNewHonoursTheTypesAlignment)
{
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    std::vector<Wide*> objects;
    // The objects stay live until the second loop, so eight different addresses are checked
    // instead of one that is reused.
    for (int i = 0; i < 8; ++i)
    {
        objects.push_back(new Wide);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(objects.back()) % 128, 0u);
    }
    for (Wide* object : objects)
        delete object;
}

// The fallback heap reuses the bytes of a returned block for its own links, the element count of
// an array included (a sanitizer build checks that the count's bytes are handed back first).
TEST_F(MemoryManagerTest, ArraysOfObjectsWithDestructorsGoBackToTheFallbackHeap)
{
    if (s_EarlyTallies.empty())
        GTEST_SKIP() << "the arrays made at start-up were freed by an earlier repetition";
    BaseAllocator* fallback = Manager().GetAllocatorContainingPtr(s_EarlyTallies[0]);
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->GetName(), "ALLOC_FALLBACK");
    EXPECT_EQ(Manager().GetAllocatorContainingPtr(s_EarlyWideTallies), fallback);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s_EarlyWideTallies) % 64, 0u);

    const size_t usedBefore = fallback->GetUsedBytes();
    s_TalliesDestroyed = 0;
    // Every other array first, while its neighbours are still in use, then the rest.
    for (int start : {0, 1})
    {
        // With eight arrays the first pass frees indices 0, 2, 4 and 6, and the second frees 1, 3,
        // 5 and 7, whose neighbours have already been returned.
        for (int i = start; i < kEarlyArrays; i += 2)
        {
            // Array i has i + 1 elements, so index i is its last one.
            EXPECT_EQ(s_EarlyTallies[i][i].value, 7);
            delete[] s_EarlyTallies[i];
        }
    }
    delete[] s_EarlyWideTallies;
    // The arrays hold 1 + 2 + ... + 8 = 8 * 9 / 2 = 36 objects and the wide array adds 3, which
    // makes 39 destructor calls. A damaged element count would change this sum.
    EXPECT_EQ(s_TalliesDestroyed, kEarlyArrays * (kEarlyArrays + 1) / 2 + 3);
    EXPECT_LT(fallback->GetUsedBytes(), usedBefore);
    // The empty vector is what the skip at the top tests for when the tests are repeated in the
    // same process.
    s_EarlyTallies.clear();
    s_EarlyWideTallies = nullptr;
}

TEST_F(MemoryManagerTest, RegisteringAnExternalKeyTwiceLogsOnceAndKeepsTheFirstEntry)
{
    LogCapture capture;
    // The key is just a number used for look-up; this test does not read or write through it.
    const void* key = reinterpret_cast<const void*>(uintptr_t(0x1234));
    RegisterExternalAllocation(key, 100, nullptr, "GfxBuffer.cpp", 10);
    EXPECT_TRUE(capture.TakeTexts().empty());

    RegisterExternalAllocation(key, 200, nullptr, "GfxBuffer.cpp", 20);
    std::vector<std::string> messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "allocation 0x0x1234 already registered @ GfxBuffer.cpp:l10 size 100; "
                           "now calling from GfxBuffer.cpp:l20 size 200?");

    // The record still holds the first registration.
    RegisterExternalAllocation(key, 300, nullptr, "GfxBuffer.cpp", 30);
    messages = capture.TakeTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("@ GfxBuffer.cpp:l10 size 100;"), std::string::npos);

    // Once removed, the key can be registered again without a message, even with a different size
    // and line.
    UnregisterExternalAllocation(key);
    RegisterExternalAllocation(key, 400, nullptr, "GfxBuffer.cpp", 40);
    EXPECT_TRUE(capture.TakeTexts().empty());
    UnregisterExternalAllocation(key);

    // Removing a key that was not registered, or null, is accepted silently.
    UnregisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(0x5678)));
    UnregisterExternalAllocation(nullptr);
    EXPECT_TRUE(capture.TakeTexts().empty());
}

TEST_F(MemoryManagerTest, TotalsSumTheTemporaryAndEveryRegisteredAllocator)
{
    // One label stands for each allocator in the total. A second label served by the same
    // allocator would make the sum count its bytes twice.
    const int labels[] = {kMemTempAlloc, kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture,
                          kMemProfiler};
    auto sumUsed = [&] {
        size_t total = 0;
        for (int label : labels)
            total += Named(label)->GetUsedBytes();
        return total;
    };
    EXPECT_EQ(Manager().GetTotalAllocatedMemory(), sumUsed());
    size_t reserved = 0;
    for (int label : labels)
        reserved += Named(label)->GetReservedBytes();
    EXPECT_EQ(Manager().GetTotalReservedMemory(), reserved);
    EXPECT_EQ(Manager().GetTotalUnusedReservedMemory(),
              Manager().GetTotalReservedMemory() - Manager().GetTotalAllocatedMemory());

    const size_t before = Manager().GetTotalAllocatedMemory();
    void* texture = MallocWithLabel(1000, kMemTexture, 16, __FILE__, __LINE__);
    void* temp = MallocWithLabel(500, kMemTempAlloc, 16, __FILE__, __LINE__);
    void* fallback = MallocWithLabel(700, kMemStaticString, 16, __FILE__, __LINE__);
    // Only 1000 + 500 = 1500 bytes show up. The 700 bytes come from the fallback heap, which the
    // totals leave out.
    EXPECT_EQ(Manager().GetTotalAllocatedMemory(), before + 1500);
    FreeWithLabel(fallback, kMemStaticString);
    FreeWithLabel(temp, kMemTempAlloc);
    FreeWithLabel(texture, kMemTexture);
    EXPECT_EQ(Manager().GetTotalAllocatedMemory(), before);
}

namespace
{
// Counts the messages logged in the child process after the callback is set. The whole shut-down
// sequence must leave it at 0.
int s_ShutdownLogCount = 0;
void CountLogs(const char*, const char*, int) { ++s_ShutdownLogCount; }
}

// A failed check sets a bit in the child's exit status: 1 for a manager still active or a stack
// still attached, 2 for a label not moved to the fallback, 4 for a new block owned elsewhere, 8
// for a wrong overview, 16 for a manager or stack that came back, 32 for logged messages. A status
// of 20 would thus mean 4 and 16. The block taken before shut-down is freed afterwards, so the
// retired allocator must still accept it. Ending with _exit skips static destructors and exit
// handlers.
TEST_F(MemoryManagerTest, ShutDownOnTheMainThreadLeavesEveryLabelToTheFallbackHeap)
{
    // Shut-down is final for the process, so it runs in a child of its own.
    EXPECT_EXIT(
        {
            MemoryManager& manager = GetMemoryManager();
            void* before = MallocWithLabel(64, kMemTexture, 16, __FILE__, __LINE__);
            BaseAllocator* fallback = manager.GetAllocator(kMemStaticString);
            SetLogCallback(CountLogs, true);
            manager.RunFrameMaintenance(true);
            manager.ReleaseThreadTempAllocatorCurrent();

            int failures = 0;
            if (manager.IsActive() || TLSAllocator::GetCurrentThreadAllocator() != nullptr)
                failures |= 1;
            for (int label = 0; label < kMemLabelCount; ++label)
                if (manager.GetAllocator(label) != fallback)
                    failures |= 2;
            void* after = MallocWithLabel(64, kMemTexture, 16, __FILE__, __LINE__);
            if (manager.GetAllocatorContainingPtr(after) != fallback)
                failures |= 4;
            FreeWithLabel(after, kMemTexture);
            FreeWithLabel(before, kMemTexture);
            int* number = new int(3);
            delete number;
            TempString overview;
            manager.AppendMemoryOverview(overview);
            if (overview != "Memory overview\n\n")
                failures |= 8;
            manager.SetupThreadTempAllocatorDefault();
            bool threadHasStack = true;
            std::thread late([&] {
                // After shut-down this call must leave the thread without a stack. The temporary
                // allocation, its free and the release that follow still have to work, and without
                // logging.
                GetMemoryManager().SetupThreadTempAllocator(0);
                threadHasStack = TLSAllocator::GetCurrentThreadAllocator() != nullptr;
                void* temp = MallocWithLabel(32, kMemTempAlloc, 16, __FILE__, __LINE__);
                FreeWithLabel(temp, kMemTempAlloc);
                GetMemoryManager().ReleaseThreadTempAllocator();
            });
            late.join();
            if (manager.IsActive() || threadHasStack)
                failures |= 16;
            if (s_ShutdownLogCount != 0)
                failures |= 32;
            _exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MemoryManagerTest, ThreadsAllocatingAndFreeingEachOthersBlocksLoseNothing)
{
    const MemLabelId shared[] = {kMemDefault, kMemTexture, kMemNewDelete, kMemBaseObject,
                                 kMemProfiler, kMemString};
    // The temporary allocator's bytes are taken out of the total, so the comparison at the end
    // covers just the heaps that the threads share.
    const size_t usedBefore = Manager().GetTotalAllocatedMemory() -
                              Named(kMemTempAlloc)->GetUsedBytes();
    constexpr int kThreads = 4;
    constexpr int kSteps = 3000;
    // Size and fill byte travel with the block, so whichever thread receives it can check the
    // contents without knowing who wrote them.
    struct Handoff
    {
        unsigned char* block;
        size_t size;
        unsigned char fill;
    };
    std::mutex mutex;
    std::vector<Handoff> handoffs;
    // Atomic because the contents are checked outside the lock and several threads may count at
    // once.
    std::atomic<int> corrupted{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            GetMemoryManager().SetupThreadTempAllocator(0);
            // The seed differs for each thread but is the same on each run, so a thread repeats
            // its own sequence while the interleaving between threads varies.
            unsigned state = 12345u + t;
            // The unsigned state wraps around on overflow, which is well defined. The low bits of
            // such a generator repeat quickly, so the callers shift them away.
            auto next = [&] { return state = state * 1103515245u + 12345u; };
            for (int step = 0; step < kSteps; ++step)
            {
                const MemLabelId label = shared[(next() >> 8) % 6];
                // Gives sizes from 1 to 700, so memset has at least one byte to write.
                const size_t size = 1 + (next() >> 8) % 700;
                const unsigned char fill = static_cast<unsigned char>(next() >> 16);
                auto* block = static_cast<unsigned char*>(MallocWithLabel(size, label, 16, __FILE__, __LINE__));
                memset(block, fill, size);
                void* temp = MallocWithLabel(size, kMemTempAlloc, 16, __FILE__, __LINE__);
                memset(temp, fill, size);
                FreeWithLabel(temp, kMemTempAlloc);

                Handoff other = {nullptr, 0, 0};
                {
                    // The lock covers the queue alone. Checking and freeing a block happen outside
                    // it, so that frees in different threads can overlap inside the allocators.
                    std::lock_guard<std::mutex> lock(mutex);
                    handoffs.push_back({block, size, fill});
                    // The ninth entry pushes out the oldest, so the queue is back at 8 when the
                    // lock is released. The waiting time makes it likely that another thread
                    // receives the block.
                    if (handoffs.size() > 8)
                    {
                        other = handoffs.front();
                        handoffs.erase(handoffs.begin());
                    }
                }
                if (other.block != nullptr)
                {
                    for (size_t i = 0; i < other.size; ++i)
                        if (other.block[i] != other.fill)
                        {
                            ++corrupted;
                            // Stops at the first wrong byte, so a damaged block is counted once.
                            break;
                        }
                    // The label is drawn anew and often does not match the one used to allocate,
                    // so the owner has to be found while other threads change the same heaps.
                    FreeWithLabel(other.block, shared[(next() >> 8) % 6]);
                }
            }
            GetMemoryManager().ReleaseThreadTempAllocator();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The threads have ended, so no lock is needed. Of the 4 * 3000 = 12000 blocks pushed, 8 are
    // still queued, and the final comparison would fail if they were not freed.
    for (const Handoff& left : handoffs)
        FreeWithLabel(left.block, kMemDefault);

    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_EQ(Manager().GetTotalAllocatedMemory() - Named(kMemTempAlloc)->GetUsedBytes(), usedBefore);
}
