#pragma once

#include <cstddef>
#include <string>

// The process heap on the kernel's large (2 MB) pages. The engine's objects are many small blocks
// spread over the heap, and a frame visits most of them; on 4 KB pages nearly every object needs
// an address translation of its own (and the processor's prefetchers stop at every page's end),
// which a frame that walks thousands of them pays again each time the GL driver's threads have
// pushed the translations out. On large pages the same objects are a few pages.
struct HeapPagesReport
{
    size_t heapBytes = 0;  // the heap's size at the end of the call
    size_t largeBytes = 0; // of which on large pages
    // The large pages the kernel could not move at this call: it had no free large page then
    // (memory full of file cache, say), held the pages for the moment, or found none of them
    // written since the process forked. With the advice given, it may still move them later.
    size_t notMovedBytes = 0;
};

// Asks the kernel to back the part of the heap that starts and ends on a 2 MB boundary with large
// pages, at once (what is there is moved) and for the pages it hands out there later. Calling it
// again is cheap for what is on large pages already, and covers what the heap has grown since.
// True when some of the heap is on large pages afterwards; false with the reason when none is
// (no heap, a heap smaller than a large page, a kernel without large pages or with them turned
// off). The heap's contents never change, whatever the answer.
bool BackHeapWithLargePages(HeapPagesReport* report, std::string* error);

// The same, for a callback after a level has loaded (its objects are made by then); the answer is
// not needed there: without large pages the heap works as before.
void BackHeapWithLargePagesNow();
