#include "Runtime/Physics/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(MemoryStreamTest, TypedValuesComeBackInTheOrderStored)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreByte(0xAB).StoreWord(0xBEEF).StoreDword(0xDEADBEEF).StoreFloat(1.5F).StoreDouble(-2.25);
    const char text[] = "tail";
    stream.StoreBuffer(text, 4);
    EXPECT_EQ(stream.GetWritePosition(), 1u + 2 + 4 + 4 + 8 + 4);
    EXPECT_EQ(stream.ReadByte(), 0xAB);
    EXPECT_EQ(stream.ReadWord(), 0xBEEF);
    EXPECT_EQ(stream.ReadDword(), 0xDEADBEEFu);
    EXPECT_EQ(stream.ReadFloat(), 1.5F);
    EXPECT_EQ(stream.ReadDouble(), -2.25);
    char back[4];
    EXPECT_TRUE(stream.ReadBuffer(back, 4));
    EXPECT_EQ(std::memcmp(back, text, 4), 0);
    // Everything written has been read: one byte more is refused.
    EXPECT_EQ(stream.ReadByte(), 0);
    EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
}

TEST(MemoryStreamTest, ReadsPastTheBytesWrittenReadNothing)
{
    uint8_t four[4] = {1, 2, 3, 4};
    MemoryStream borrowed(four, sizeof(four));
    EXPECT_FALSE(borrowed.OwnsBuffer());
    EXPECT_EQ(borrowed.ReadDouble(), 0.0);
    EXPECT_EQ(borrowed.GetReadPosition(), 0u);
    EXPECT_EQ(borrowed.ReadDword(), 0x04030201u);

    // An owning stream has room beyond what was written: that room is not readable.
    MemoryStream owned(nullptr, 64);
    owned.StoreWord(7);
    EXPECT_EQ(owned.GetCapacity(), 64u);
    EXPECT_EQ(owned.ReadDword(), 0u);
    EXPECT_EQ(owned.GetReadPosition(), 0u);
    EXPECT_EQ(owned.ReadWord(), 7);

    // A length that wraps a 32-bit sum is still too long.
    uint8_t sink[1];
    EXPECT_FALSE(owned.ReadBuffer(sink, 0xFFFFFFFFu));
    EXPECT_EQ(owned.GetReadPosition(), 2u);
}

TEST(MemoryStreamTest, StoresGrowByAPageOrTwiceTheirSize)
{
    struct Case
    {
        uint32_t capacity;
        uint32_t first;
        uint32_t second;
        uint32_t expectedCapacity;
    } cases[] = {
        // Exactly up to the capacity grows the buffer.
        {8, 8, 0, 8 + 4096},
        {8, 4, 3, 8},
        {0, 1, 0, 4096},
        {16, 10, 5000, 16 + 10000},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, c.capacity);
        std::vector<uint8_t> first(c.first, 0x11), second(c.second, 0x22);
        stream.StoreBuffer(first.data(), c.first).StoreBuffer(second.data(), c.second);
        EXPECT_EQ(stream.GetCapacity(), c.expectedCapacity) << c.capacity << " " << c.first << " " << c.second;
        ASSERT_EQ(stream.GetWritePosition(), c.first + c.second);
        std::vector<uint8_t> back(c.first + c.second);
        EXPECT_TRUE(stream.ReadBuffer(back.data(), uint32_t(back.size())));
        first.insert(first.end(), second.begin(), second.end());
        EXPECT_EQ(back, first);
    }

    // A borrowed buffer that overflows is copied into one the stream owns; the caller's bytes stay.
    uint8_t borrowed[2] = {5, 6};
    MemoryStream stream(borrowed, 2);
    stream.StoreByte(7);
    EXPECT_TRUE(stream.OwnsBuffer());
    EXPECT_EQ(stream.GetWritePosition(), 3u);
    EXPECT_EQ(borrowed[0], 5);
    EXPECT_EQ(stream.ReadByte(), 5);
    EXPECT_EQ(stream.ReadByte(), 6);
    EXPECT_EQ(stream.ReadByte(), 7);
}
} // namespace
