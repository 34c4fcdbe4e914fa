#include "Runtime/Networking/NetBitStream.h"
#include "Runtime/Networking/StringCompressor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NetBitStream, BitsFillEachByteFromItsTopAndNumbersTravelBigEndian)
{
    NetBitStream stream;
    stream.WriteBit(true);
    stream.WriteBits(0b010, 3);
    stream.WriteUInt16(0x1234);
    stream.WriteFloat(1.0f);
    stream.WriteBytes("\xAB\xCD", 2);
    EXPECT_EQ(stream.GetBitCount(), 1u + 3 + 16 + 32 + 16);
    // 1010 0001 0010 0011 0100 | 0x3F800000 | AB CD, shifted by the four leading bits.
    const std::vector<uint8_t> expected = {0xA1, 0x23, 0x43, 0xF8, 0x00, 0x00, 0x0A, 0xBC, 0xD0};
    EXPECT_EQ(stream.GetData(), expected);

    NetBitStream reader(stream.GetData().data(), stream.GetData().size(), stream.GetBitCount());
    bool bit = false;
    uint32_t three = 0;
    uint16_t word = 0;
    float number = 0;
    uint8_t bytes[2] = {};
    ASSERT_TRUE(reader.ReadBit(bit) && reader.ReadBits(three, 3) && reader.ReadUInt16(word) && reader.ReadFloat(number) &&
                reader.ReadBytes(bytes, 2));
    EXPECT_TRUE(bit);
    EXPECT_EQ(three, 0b010u);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(number, 1.0f);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[1], 0xCD);
    EXPECT_EQ(reader.GetBitsRemaining(), 0u);
}

TEST(NetBitStream, ReadsPastTheEndFailAndConsumeNothing)
{
    const uint8_t data[] = {0xFF, 0x00};
    NetBitStream reader(data, sizeof(data), 12);
    uint32_t value = 7;
    EXPECT_FALSE(reader.ReadBits(value, 13));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(reader.GetReadPosition(), 0u);
    uint8_t bytes[2];
    EXPECT_FALSE(reader.ReadBytes(bytes, 2));
    EXPECT_FALSE(reader.ReadBits(value, 33));
    EXPECT_TRUE(reader.ReadBits(value, 12));
    EXPECT_EQ(value, 0xFF0u);
    bool bit;
    EXPECT_FALSE(reader.ReadBit(bit));
    EXPECT_FALSE(reader.SkipBits(1));
    // A bit count beyond the bytes given is held to them.
    NetBitStream held(data, 1, 100);
    EXPECT_EQ(held.GetBitCount(), 8u);
}

// A stream reused message after message, each longer or shorter than the last, gives exactly
// the bytes of its own bits, and numbers of every width read back from every bit offset, near its
// end as in its middle.
TEST(NetBitStream, AReusedStreamGivesOnlyItsOwnBitsAndEveryWidthReadsBackAtEveryOffset)
{
    NetBitStream stream;
    for (int i = 0; i < 300; ++i)
        stream.WriteUInt8(0xFF);
    EXPECT_EQ(stream.GetData().size(), 300u);
    stream.Clear();
    stream.WriteBits(0b101, 3);
    EXPECT_EQ(stream.GetData(), std::vector<uint8_t>{0xA0});
    // Written on after its bytes were taken: the new bits follow the old ones.
    stream.WriteBits(0x1F, 5);
    stream.WriteUInt16(0xBEEF);
    EXPECT_EQ(stream.GetData(), (std::vector<uint8_t>{0xBF, 0xBE, 0xEF}));
    stream.Clear();
    EXPECT_TRUE(stream.GetData().empty());
    stream.WriteBytes("\x01\x02", 2);
    EXPECT_EQ(stream.GetData(), (std::vector<uint8_t>{0x01, 0x02}));

    for (int width = 1; width <= 32; ++width)
    {
        const uint32_t value = 0x9E3779B9u & (~0u >> (32 - width));
        for (int offset = 0; offset < 8; ++offset)
        {
            stream.Clear();
            stream.WriteBits(0, offset);
            stream.WriteBits(value, width);
            // Either nothing follows (the read takes the stream's last bytes) or 70 bits do.
            for (int tail : {0, 70})
            {
                NetBitStream written = stream;
                for (int bit = 0; bit < tail; ++bit)
                    written.WriteBit(true);
                NetBitStream reader(written.GetData().data(), written.GetData().size(), written.GetBitCount());
                uint32_t skipped = 0;
                uint32_t read = 0;
                ASSERT_TRUE(reader.ReadBits(skipped, offset) && reader.ReadBits(read, width));
                EXPECT_EQ(read, value) << "width " << width << " offset " << offset << " tail " << tail;
                EXPECT_EQ(reader.GetBitsRemaining(), static_cast<size_t>(tail));
            }
        }
    }
}

// A flag and the 32 bits after it, read at once, give what the two reads one after the other
// give: the same answer, flag, value and read position, at every bit offset and for every number
// of bits left (a flag set with fewer than 32 bits after it consumes the flag alone), whether or
// not the buffer holds bytes past the stream's last bit. Whole bytes read the same at a byte
// boundary as off one.
TEST(NetBitStream, AFlagAndItsValueReadAtOnceAsFlagThenValueAtEveryOffsetAndLength)
{
    // Flags and values alternate: set, its value, clear, set, its value, ...
    NetBitStream written;
    for (int i = 0; i < 3; ++i)
    {
        written.WriteBit(true);
        written.WriteUInt32(0x80000001u ^ (0x9E3779B9u * static_cast<uint32_t>(i + 1)));
        written.WriteBit(false);
    }
    std::vector<uint8_t> bytes = written.GetData();
    bytes.resize(bytes.size() + 16, 0xA5);
    for (size_t start = 0; start < 40; ++start)
        for (size_t left = 0; left <= 40; ++left)
            for (const size_t size : {(start + left + 7) / 8, bytes.size()})
            {
                NetBitStream together(bytes.data(), size, start + left);
                NetBitStream apart(bytes.data(), size, start + left);
                ASSERT_TRUE(together.SkipBits(start) && apart.SkipBits(start));
                bool flag = false;
                uint32_t value = 0;
                const bool read = together.ReadFlaggedUInt32(flag, value);
                bool apartFlag = false;
                uint32_t apartValue = 0;
                const bool apartRead = apart.ReadBit(apartFlag) && (!apartFlag || apart.ReadBits(apartValue, 32));
                const std::string where = "start " + std::to_string(start) + " left " + std::to_string(left) +
                                          " size " + std::to_string(size);
                EXPECT_EQ(read, apartRead) << where;
                EXPECT_EQ(flag, apartFlag) << where;
                if (read && flag)
                    EXPECT_EQ(value, apartValue) << where;
                EXPECT_EQ(together.GetReadPosition(), apart.GetReadPosition()) << where;

                uint8_t byte = 0;
                uint32_t bits = 0;
                NetBitStream whole(bytes.data(), size, start + left);
                ASSERT_TRUE(whole.SkipBits(start));
                const bool byteRead = whole.ReadUInt8(byte);
                EXPECT_EQ(byteRead, left >= 8) << where;
                EXPECT_EQ(whole.GetReadPosition(), start + (byteRead ? 8 : 0)) << where;
                apart.SetReadPosition(start);
                if (byteRead)
                {
                    ASSERT_TRUE(apart.ReadBits(bits, 8)) << where;
                    EXPECT_EQ(byte, bits) << where;
                }
            }
}

TEST(StringCompressor, TextsRoundTripAtEightBitsAnAsciiCharacterAndNineOtherwise)
{
    struct Case
    {
        std::string text;
        size_t bits;
    };
    const Case cases[] = {{"", 16}, {"abc", 16 + 24}, {std::string("\xC3\xA9", 2), 16 + 18}, {std::string(1, '\0'), 24}};
    for (const Case& c : cases)
    {
        NetBitStream stream;
        EXPECT_EQ(StringCompressor::EncodeString(c.text, 4096, stream), c.text.size());
        EXPECT_EQ(stream.GetBitCount(), c.bits) << c.text;
        NetBitStream reader(stream.GetData().data(), stream.GetData().size(), stream.GetBitCount());
        std::string decoded = "old";
        EXPECT_TRUE(StringCompressor::DecodeString(decoded, 4096, reader));
        EXPECT_EQ(decoded, c.text);
    }
}

TEST(StringCompressor, EncodingCutsAtTheLimitAndDecodingRefusesLongOrShortTexts)
{
    NetBitStream stream;
    EXPECT_EQ(StringCompressor::EncodeString(std::string(10, 'x'), 4, stream), 4u);
    EXPECT_EQ(stream.GetBitCount(), 16u + 32);

    NetBitStream longer;
    StringCompressor::EncodeString("hello", 4096, longer);
    NetBitStream reader(longer.GetData().data(), longer.GetData().size(), longer.GetBitCount());
    std::string text = "kept";
    EXPECT_FALSE(StringCompressor::DecodeString(text, 4, reader));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(reader.GetReadPosition(), 0u);

    // A count of 65535 in a stream of a few bytes is refused before anything is reserved.
    const uint8_t huge[] = {0xFF, 0xFF, 0x41, 0x42};
    NetBitStream truncated(huge, sizeof(huge));
    EXPECT_FALSE(StringCompressor::DecodeString(text, 0xFFFF, truncated));
    EXPECT_EQ(truncated.GetReadPosition(), 0u);

    // Enough bytes for the count at 8 bits each, but wide characters run out part way.
    NetBitStream wide;
    StringCompressor::EncodeString(std::string(4, '\xFF'), 4096, wide);
    NetBitStream cut(wide.GetData().data(), wide.GetData().size(), wide.GetBitCount() - 1);
    EXPECT_FALSE(StringCompressor::DecodeString(text, 4096, cut));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(cut.GetReadPosition(), 0u);
}
