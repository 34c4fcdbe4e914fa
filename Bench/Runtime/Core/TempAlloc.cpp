/*
 * Compares temporary allocation through the memory manager with malloc, over the same sequences of
 * 1,024 block sizes. One pair of benchmarks frees each block at once; the other keeps eight alive
 * and frees them last to first. The main function has to set up the thread's temporary allocator
 * before any benchmark runs, since the benchmarks allocate from it on that same thread.
 */
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

// TempAlloc allocate+free against malloc+free of the same sizes, on the main thread's stack
// allocator. Sizes are a fixed pseudo-random sequence between the two arguments.
namespace
{
// Both bounds are included. The seed is fixed, so benchmarks given equal arguments get the same
// sizes in the same order.
std::vector<size_t> MakeSizes(size_t smallest, size_t largest)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<size_t> pick(smallest, largest);
    std::vector<size_t> sizes(1024);
    for (size_t& size : sizes)
        size = pick(random);
    return sizes;
}

void TempAllocPairs(benchmark::State& state)
{
    const std::vector<size_t> sizes = MakeSizes(state.range(0), state.range(1));
    for (auto _ : state)
    {
        for (size_t size : sizes)
        {
            // The volatile write touches the block and, with DoNotOptimize, keeps the compiler
            // from removing the allocation. Every range starts at 16 or more, so the first byte
            // exists.
            void* block = MallocWithLabel(size, kMemTempAlloc, 16, __FILE__, __LINE__);
            *static_cast<volatile char*>(block) = 1;
            benchmark::DoNotOptimize(block);
            FreeWithLabel(block, kMemTempAlloc);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sizes.size()));
}

void MallocPairs(benchmark::State& state)
{
    const std::vector<size_t> sizes = MakeSizes(state.range(0), state.range(1));
    for (auto _ : state)
    {
        for (size_t size : sizes)
        {
            // Compilers may remove a malloc and free pair whose block is unused, so the write
            // matters here as well.
            void* block = malloc(size);
            *static_cast<volatile char*>(block) = 1;
            benchmark::DoNotOptimize(block);
            free(block);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sizes.size()));
}

// Eight blocks live at once, freed in reverse: the usual shape of temporary buffers in a call.
template <bool Temp>
void NestedEight(benchmark::State& state)
{
    const std::vector<size_t> sizes = MakeSizes(state.range(0), state.range(1));
    void* blocks[8];
    for (auto _ : state)
    {
        // The 1,024 sizes make 128 groups of eight. The count must stay a multiple of 8, or base +
        // i would run past the end.
        for (size_t base = 0; base < sizes.size(); base += 8)
        {
            for (int i = 0; i < 8; ++i)
            {
                blocks[i] = Temp ? MallocWithLabel(sizes[base + i], kMemTempAlloc, 16, __FILE__, __LINE__)
                                 : malloc(sizes[base + i]);
                *static_cast<volatile char*>(blocks[i]) = 1;
            }
            benchmark::DoNotOptimize(blocks);
            // Last allocated is first freed, the order that suits a stack allocator.
            for (int i = 7; i >= 0; --i)
            {
                if (Temp)
                    FreeWithLabel(blocks[i], kMemTempAlloc);
                else
                    free(blocks[i]);
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sizes.size()));
}
}

BENCHMARK(TempAllocPairs)->Args({16, 256})->Args({256, 4096})->Args({4096, 16384});
BENCHMARK(MallocPairs)->Args({16, 256})->Args({256, 4096})->Args({4096, 16384});
// The largest range stops at 12,288 bytes, which with eight live blocks is at most 98,304 bytes
// requested at a time.
BENCHMARK(NestedEight<true>)->Name("TempAllocNestedEight")->Args({16, 256})->Args({256, 4096})->Args({1024, 12288});
BENCHMARK(NestedEight<false>)->Name("MallocNestedEight")->Args({16, 256})->Args({256, 4096})->Args({1024, 12288});

int main(int argc, char** argv)
{
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
