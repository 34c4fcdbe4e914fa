// VORTA_OWN_UNIT: its SetError() is defined by other sources of this library too.
#include "Platform/Host/HeapPages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace
{
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

struct HeapMapping
{
    uintptr_t begin = 0;
    uintptr_t end = 0;
    size_t largeBytes = 0;
};

// The heap's extent and how much of it is on large pages, from the kernel's account of this
// process's memory: advised parts of the heap are mappings of their own, all named the heap.
// False when there is no heap mapping (an allocator that maps its own memory).
bool FindHeap(HeapMapping& heap)
{
    FILE* file = std::fopen("/proc/self/smaps", "r");
    if (file == nullptr)
        return false;
    heap = HeapMapping{};
    char line[512];
    bool inHeap = false, found = false;
    while (std::fgets(line, sizeof(line), file) != nullptr)
    {
        unsigned long begin = 0, end = 0;
        char perms[8];
        // A mapping's first line: "begin-end perms offset device inode [path]".
        if (std::sscanf(line, "%lx-%lx %7s", &begin, &end, perms) == 3)
        {
            inHeap = std::strstr(line, "[heap]") != nullptr;
            if (inHeap)
            {
                heap.begin = found ? std::min<uintptr_t>(heap.begin, begin) : begin;
                heap.end = found ? std::max<uintptr_t>(heap.end, end) : end;
                found = true;
            }
            continue;
        }
        unsigned long kilobytes = 0;
        if (inHeap && std::sscanf(line, "AnonHugePages: %lu kB", &kilobytes) == 1)
            heap.largeBytes += static_cast<size_t>(kilobytes) * 1024;
    }
    std::fclose(file);
    return found;
}

std::string ReasonForNoLargePages(size_t notMovedBytes)
{
    FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (file == nullptr)
        return "this kernel offers no large pages";
    char setting[128] = {};
    const bool read = std::fgets(setting, sizeof(setting), file) != nullptr;
    std::fclose(file);
    if (read && std::strstr(setting, "[never]") != nullptr)
        return "large pages are turned off on this system";
    if (notMovedBytes > 0)
        return "the kernel could not move the heap to large pages at this call; it may later";
    return "the kernel moved none of the heap to large pages";
}
} // namespace

bool BackHeapWithLargePages(HeapPagesReport* report, std::string* error)
{
    HeapMapping heap;
    if (!FindHeap(heap))
    {
        SetError(error, "the process has no heap mapping");
        return false;
    }
    const uintptr_t begin = (heap.begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = heap.end & ~(kLargePage - 1);
    size_t notMovedBytes = 0;
    if (end > begin)
    {
        if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0)
        {
            SetError(error, std::string("the kernel refuses large pages for the heap: ") + std::strerror(errno));
            if (report != nullptr)
                *report = HeapPagesReport{heap.end - heap.begin, heap.largeBytes};
            return false;
        }
        // One large page at a time, so that a range the kernel cannot move now (no free large
        // page, pages it holds for I/O, or none written since the process forked) does not stop
        // the rest; those are counted.
        for (uintptr_t at = begin; at < end; at += kLargePage)
            if (madvise(reinterpret_cast<void*>(at), kLargePage, MADV_COLLAPSE) != 0)
                notMovedBytes += kLargePage;
        FindHeap(heap);
    }
    if (report != nullptr)
        *report = HeapPagesReport{heap.end - heap.begin, heap.largeBytes, notMovedBytes};
    if (heap.largeBytes == 0)
    {
        SetError(error, end > begin ? ReasonForNoLargePages(notMovedBytes) : "the heap is smaller than a large page");
        return false;
    }
    return true;
}

void BackHeapWithLargePagesNow()
{
    BackHeapWithLargePages(nullptr, nullptr);
}
