#include "Runtime/Core/LowLevelAllocator.h"
#include "Runtime/Core/SystemHeap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The library file a function's code lies in.
std::string LibraryOf(void* function)
{
    Dl_info info = {};
    return dladdr(function, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}
}

// mimalloc's library exports a malloc too, and whichever library comes first in a program serves
// every caller. The engine's heaps take mimalloc's blocks; the process (Mono, the GL driver, the
// physics libraries) must keep the C library's.
TEST(SystemHeapTest, TheEngineHeapsTakeTheirOwnAllocatorWhileTheProcessKeepsTheCLibrarys)
{
    using MallocFunction = void* (*)(size_t);
    MallocFunction processMalloc = &malloc;
    EXPECT_NE(LibraryOf(reinterpret_cast<void*>(processMalloc)).find("libc.so"), std::string::npos)
        << LibraryOf(reinterpret_cast<void*>(processMalloc));

    const std::string heap = SystemHeapName();
    if (heap == "libc")
        return;
    ASSERT_EQ(heap, "mimalloc");
    using InHeapFunction = bool (*)(const void*);
    auto inHeap = reinterpret_cast<InHeapFunction>(dlsym(RTLD_DEFAULT, "mi_is_in_heap_region"));
    ASSERT_NE(inHeap, nullptr);
    void* engineBlock = LowLevelAllocator::Malloc(4000);
    void* processBlock = malloc(4000);
    ASSERT_NE(engineBlock, nullptr);
    ASSERT_NE(processBlock, nullptr);
    EXPECT_TRUE(inHeap(engineBlock));
    EXPECT_FALSE(inHeap(processBlock));
    free(processBlock);
    LowLevelAllocator::Free(engineBlock);
}

TEST(SystemHeapTest, BlocksKeepTheirSizeAndContentsAndARefusedRequestGivesNull)
{
    char* block = static_cast<char*>(LowLevelAllocator::Calloc(100, 40));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LowLevelAllocator::GetSize(block), 4000u);
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(block[i], 0) << i;
    memset(block, 'v', 4000);
    block = static_cast<char*>(LowLevelAllocator::Realloc(block, 1 << 20));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LowLevelAllocator::GetSize(block), size_t(1) << 20);
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(block[i], 'v') << i;
    // More than any machine has: refused, and the block asked to grow stays as it was.
    EXPECT_EQ(LowLevelAllocator::Realloc(block, SIZE_MAX / 4), nullptr);
    EXPECT_EQ(block[3999], 'v');
    EXPECT_EQ(LowLevelAllocator::Malloc(SIZE_MAX / 4), nullptr);
    LowLevelAllocator::Free(block);
}
