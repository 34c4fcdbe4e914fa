#include "Runtime/Networking/StatePacker.h"
#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace
{
// One value of a case line: "put|get <kind> <fields>".
struct PackedValue
{
    std::string kind;
    int32_t integer = 0;
    float number = 0;
    float tolerance = 0;
    NetworkViewID view;
    std::string text;
};

float FloatOfBits(const std::string& hex)
{
    const uint32_t bits = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string BytesOfHex(const std::string& hex)
{
    std::string bytes;
    if (hex == "-")
        return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string HexOf(const uint8_t* data, size_t size)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf(pair, sizeof(pair), "%02x", data[i]);
        text += pair;
    }
    return text.empty() ? "-" : text;
}

PackedValue ParseValue(std::istringstream& fields)
{
    PackedValue value;
    fields >> value.kind;
    std::string a, b;
    if (value.kind == "float")
    {
        fields >> a >> b;
        value.number = FloatOfBits(a);
        value.tolerance = FloatOfBits(b);
    }
    else if (value.kind == "view")
        fields >> value.view.levelPrefix >> value.view.id >> value.view.type;
    else if (value.kind == "string")
    {
        fields >> a;
        value.text = BytesOfHex(a);
    }
    else
        fields >> value.integer;
    return value;
}

// Moves one value through the packer: written from `value`, or read into it.
void Serialize(StatePacker& packer, PackedValue& value)
{
    if (value.kind == "bool")
    {
        bool flag = value.integer != 0;
        packer.SerializeBool(flag);
        value.integer = flag ? 1 : 0;
    }
    else if (value.kind == "char")
    {
        char c = static_cast<char>(value.integer);
        packer.SerializeChar(c);
        value.integer = static_cast<signed char>(c);
    }
    else if (value.kind == "short")
    {
        int16_t s = static_cast<int16_t>(value.integer);
        packer.SerializeShort(s);
        value.integer = s;
    }
    else if (value.kind == "int")
        packer.SerializeInt(value.integer);
    else if (value.kind == "float")
        packer.SerializeFloat(value.number, value.tolerance);
    else if (value.kind == "view")
        packer.SerializeViewID(value.view);
    else if (value.kind == "string")
        packer.SerializeString(value.text);
}

bool SameValue(const PackedValue& a, const PackedValue& b)
{
    if (a.kind == "float")
        return std::memcmp(&a.number, &b.number, sizeof(float)) == 0;
    return a.integer == b.integer && a.view == b.view && a.text == b.text;
}

struct Message
{
    std::vector<PackedValue> put, get;
    size_t bitCount = 0;
    std::string bitsHex, recordHex;
    bool changed = false;
};

struct Case
{
    std::string name;
    bool delta = false;
    std::vector<Message> messages;
};

std::vector<Case> ReadCases()
{
    std::ifstream file(std::string(TestDataFolder()) + "/NetworkingReference/PackerCases.txt");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word == "case")
        {
            std::string mode;
            cases.emplace_back();
            fields >> cases.back().name >> mode;
            cases.back().delta = mode == "delta";
        }
        else if (word == "message")
            cases.back().messages.emplace_back();
        else if (word == "put")
            cases.back().messages.back().put.push_back(ParseValue(fields));
        else if (word == "get")
            cases.back().messages.back().get.push_back(ParseValue(fields));
        else if (word == "bits")
            fields >> cases.back().messages.back().bitCount >> cases.back().messages.back().bitsHex;
        else if (word == "record")
            fields >> cases.back().messages.back().recordHex;
        else if (word == "changed")
        {
            int changed = 0;
            fields >> changed;
            cases.back().messages.back().changed = changed != 0;
        }
    }
    return cases;
}
}

// Every kind in plain and delta mode, message after message, against the model: the bits sent,
// the record each side builds, the changed flag and the values the reader ends up holding.
TEST(StatePacker, EncodingsAndRecordsMatchTheModelOnBothSides)
{
    const std::vector<Case> cases = ReadCases();
    ASSERT_GT(cases.size(), 60u);
    for (const Case& c : cases)
    {
        std::vector<uint8_t> writerPrevious, readerPrevious;
        for (size_t m = 0; m < c.messages.size(); ++m)
        {
            const Message& message = c.messages[m];
            const std::string where = c.name + " message " + std::to_string(m);
            NetBitStream stream;
            std::vector<uint8_t> writerNext, readerNext;
            StatePacker writer = c.delta ? StatePacker(stream, &writerNext, writerPrevious.data(),
                                                       static_cast<uint32_t>(writerPrevious.size()), false)
                                         : StatePacker(stream, false);
            std::vector<PackedValue> put = message.put;
            for (PackedValue& value : put)
                Serialize(writer, value);
            EXPECT_EQ(stream.GetBitCount(), message.bitCount) << where;
            EXPECT_EQ(HexOf(stream.GetData().data(), stream.GetData().size()), message.bitsHex) << where;
            EXPECT_EQ(writer.HasChanged(), message.changed) << where;
            if (c.delta)
            {
                EXPECT_EQ(HexOf(writerNext.data(), writerNext.size()), message.recordHex) << where;
            }

            NetBitStream received(stream.GetData().data(), stream.GetData().size(), stream.GetBitCount());
            StatePacker reader = c.delta ? StatePacker(received, &readerNext, readerPrevious.data(),
                                                       static_cast<uint32_t>(readerPrevious.size()), true)
                                         : StatePacker(received, true);
            std::vector<PackedValue> got = message.get;
            for (PackedValue& value : got)
            {
                value.integer = 0;
                value.number = 0;
                value.view = NetworkViewID();
                value.text.clear();
                Serialize(reader, value);
            }
            EXPECT_TRUE(reader.ReadOK()) << where;
            EXPECT_EQ(received.GetBitsRemaining(), 0u) << where;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(SameValue(got[i], message.get[i])) << where << " value " << i;
            EXPECT_EQ(readerNext, writerNext) << where;
            writerPrevious = writerNext;
            readerPrevious = readerNext;
        }
    }
}

TEST(StatePacker, AnExhaustedStreamClearsReadOKAndKeepsThePreviousValue)
{
    std::vector<uint8_t> previous;
    {
        NetBitStream stream;
        int32_t value = 41;
        std::string text = "abc";
        StatePacker writer(stream, &previous, nullptr, 0, false);
        writer.SerializeInt(value);
        writer.SerializeString(text);
    }
    NetBitStream empty;
    std::vector<uint8_t> next;
    StatePacker reader(empty, &next, previous.data(), static_cast<uint32_t>(previous.size()), true);
    int32_t value = 0;
    std::string text;
    bool flag = true;
    reader.SerializeInt(value);
    reader.SerializeString(text);
    reader.SerializeBool(flag);
    EXPECT_FALSE(reader.ReadOK());
    EXPECT_EQ(value, 41);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(flag);
    EXPECT_EQ(next.size(), previous.size() + 1);

    // Plain mode leaves the value as it was.
    NetBitStream none;
    StatePacker plain(none, true);
    value = 5;
    plain.SerializeInt(value);
    EXPECT_FALSE(plain.ReadOK());
    EXPECT_EQ(value, 5);
}

TEST(StatePacker, UndecodableTextsTakeThePreviousOrEmptyTextWithoutClearingReadOK)
{
    // A flag of 1 followed by a count of 65535 that the stream cannot hold.
    const uint8_t bytes[] = {0xFF, 0xFF, 0x80};
    std::vector<uint8_t> previous = {3, 0, 0, 0, 'o', 'l', 'd'};
    std::vector<uint8_t> next;
    NetBitStream delta(bytes, sizeof(bytes));
    StatePacker reader(delta, &next, previous.data(), static_cast<uint32_t>(previous.size()), true);
    std::string text;
    reader.SerializeString(text);
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(reader.ReadOK());
    EXPECT_EQ(next, previous);

    NetBitStream plainStream(bytes, sizeof(bytes));
    StatePacker plain(plainStream, true);
    text = "kept";
    plain.SerializeString(text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(plain.ReadOK());
}

TEST(StatePacker, AViewIdentifierTheCompactFormCannotCarryIsNotWritten)
{
    NetBitStream stream;
    std::vector<uint8_t> next;
    StatePacker writer(stream, &next, nullptr, 0, false);
    NetworkViewID tooLarge = NetworkViewID::MakeAllocatedID(536870912);
    writer.SerializeViewID(tooLarge);
    EXPECT_TRUE(writer.HasWriteFailed());
    EXPECT_EQ(stream.GetBitCount(), 0u);
    EXPECT_TRUE(next.empty());
}

TEST(StatePacker, DamagedPreviousRecordsReadAsZeroAndNeverPastTheirEnd)
{
    // A recorded text whose length runs far past the record, then a number: both read as empty/0.
    const std::vector<uint8_t> previous = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    const uint8_t unchanged[] = {0x00};
    NetBitStream stream(unchanged, 1, 2);
    std::vector<uint8_t> next;
    StatePacker reader(stream, &next, previous.data(), static_cast<uint32_t>(previous.size()), true);
    std::string text = "x";
    int32_t value = 9;
    reader.SerializeString(text);
    reader.SerializeInt(value);
    EXPECT_TRUE(reader.ReadOK());
    EXPECT_EQ(text, "");
    EXPECT_EQ(value, 0);

    // A recorded text longer than any text may be, with all its bytes there, reads as empty too.
    std::vector<uint8_t> tooLong = {0x01, 0x10, 0x00, 0x00};
    tooLong.resize(tooLong.size() + StatePacker::kMaxStringCharacters + 1, 'a');
    NetBitStream same(unchanged, 1, 1);
    std::vector<uint8_t> kept;
    StatePacker longReader(same, &kept, tooLong.data(), static_cast<uint32_t>(tooLong.size()), true);
    text = "x";
    longReader.SerializeString(text);
    EXPECT_TRUE(longReader.ReadOK());
    EXPECT_EQ(text, "");
    EXPECT_EQ(kept, std::vector<uint8_t>(4, 0));

    uint8_t block[3] = {};
    NetBitStream raw(unchanged, 1);
    StatePacker bytes(raw, true);
    bytes.SerializeBytes(block, 2);
    EXPECT_FALSE(bytes.ReadOK());
    StatePacker negative(raw, true);
    negative.SerializeBytes(block, -1);
    EXPECT_FALSE(negative.ReadOK());
}
