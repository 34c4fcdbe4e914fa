#include "Runtime/Core/PointerPresenceTable.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(PointerPresenceTableTest, RecordsAddressesAcrossTheWhole64BitRange)
{
    const uintptr_t addresses[] = {
        0x10,
        0x7ffffffff000,          // top of the 47-bit user space
        0x0001000000000000,      // above 48 bits
        0xfffffffffffffff0,
        0x00007f0000000020,
        0x00007f0000000030,      // the next granule
        0x00007f0000002000,      // the next leaf
    };
    PointerPresenceTable table;
    for (uintptr_t address : addresses)
        ASSERT_TRUE(table.Insert(reinterpret_cast<void*>(address)));
    for (uintptr_t address : addresses)
    {
        EXPECT_TRUE(table.Contains(reinterpret_cast<void*>(address))) << std::hex << address;
        EXPECT_TRUE(table.Contains(reinterpret_cast<void*>(address + 15))) << std::hex << address;
    }
    EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x00007f0000000040))));
    EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x0000000000000010) + (uintptr_t(1) << 53))));

    table.Erase(reinterpret_cast<void*>(uintptr_t(0x00007f0000000020)));
    EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x00007f0000000020))));
    EXPECT_TRUE(table.Contains(reinterpret_cast<void*>(uintptr_t(0x00007f0000000030))));

    for (uintptr_t address : addresses)
        table.Erase(reinterpret_cast<void*>(address));
    for (uintptr_t address : addresses)
        EXPECT_FALSE(table.Contains(reinterpret_cast<void*>(address)));
    EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
}

TEST(PointerPresenceTableTest, RecordingTwiceOrErasingWhatIsAbsentChangesNothing)
{
    PointerPresenceTable table;
    void* address = reinterpret_cast<void*>(uintptr_t(0x5550));
    ASSERT_TRUE(table.Insert(address));
    ASSERT_TRUE(table.Insert(address));
    table.Erase(reinterpret_cast<void*>(uintptr_t(0x5560)));
    EXPECT_TRUE(table.Contains(address));
    table.Erase(address);
    EXPECT_FALSE(table.Contains(address));
    EXPECT_EQ(table.GetBookkeepingBytes(), 0u);
}
