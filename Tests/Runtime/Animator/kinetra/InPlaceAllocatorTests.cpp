/*
 * Runs request sequences through an allocator that carves pieces from a fixed block, with a fresh
 * allocator for each case. Later offsets depend on earlier requests, so their order within a case
 * is part of the test. A refusal must return null, leave the remaining bytes as they were and log
 * one message.
 */
#include "Runtime/Animator/kinetra/InPlaceAllocator.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kinetra::memory::InPlaceAllocator;

TEST(InPlaceAllocatorTest, RequestsAreCarvedInOrderUntilTheBlockEnds)
{
    struct Request
    {
        std::uint32_t size;
        std::uint32_t alignment;
        long offset; // from the block's start; -1 when the request must be refused
    };
    struct Case
    {
        const char* name;
        std::size_t blockSize;
        std::vector<Request> requests;
    };
    // In the padding case the 4 used bytes round up to 32, beyond the 20-byte block, so even size
    // 0 is refused; 16 bytes at offset 4 then end exactly at 20.
    const Case cases[] = {
        {"exactly the remaining bytes fit", 32, {{8, 4, 0}, {24, 4, 8}}},
        {"one byte more is refused and leaves the rest", 32, {{8, 4, 0}, {25, 4, -1}, {24, 4, 8}}},
        {"alignment padding counts against the block", 32, {{4, 4, 0}, {16, 16, 16}, {1, 1, -1}}},
        {"padding alone past the end is refused", 20, {{4, 4, 0}, {0, 32, -1}, {16, 4, 4}}},
        {"an empty block refuses all but nothing", 0, {{1, 1, -1}, {0, 1, 0}}},
        {"an alignment that is no power of two is refused", 64, {{4, 12, -1}, {4, 0, -1}, {4, 4, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 64-byte aligned, so that the offsets do not depend on where the block lies.
        alignas(64) unsigned char block[64];
        InPlaceAllocator allocator(block, c.blockSize);
        for (const Request& request : c.requests)
        {
            SCOPED_TRACE(request.size);
            // Made anew for each request, so the count covers that request's messages alone.
            LogCapture log;
            const std::size_t remaining = allocator.GetRemainingBytes();
            void* address = allocator.Allocate(request.size, request.alignment);
            if (request.offset < 0)
            {
                EXPECT_EQ(address, nullptr);
                EXPECT_EQ(allocator.GetRemainingBytes(), remaining);
                EXPECT_EQ(log.Messages().size(), 1u) << log.AllMessages();
            }
            else
            {
                EXPECT_EQ(static_cast<unsigned char*>(address) - block, request.offset);
                EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
            }
        }
    }
}
