/*
 * Checks StatePacker in plain and delta mode against a file of reference cases and against
 * hand-made streams. ReadCases turns the file into cases, messages and values, and Serialize moves
 * a value in either direction, since the packer takes its arguments by reference. In delta mode
 * each side builds a new record that becomes the base for the next message, so both records must
 * stay equal. The other tests use cut, damaged or unencodable data and pin down the value taken,
 * the status flags and the record left behind.
 */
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
    // Decides which of the fields below are used; bool, char, short and int all share the integer.
    std::string kind;
    int32_t integer = 0;
    float number = 0;
    float tolerance = 0;
    NetworkViewID view;
    std::string text;
};

// Floats are given as the hex of their bits, so no decimal rounding gets in: "3f800000" becomes
// exactly 1. The copy through memcpy avoids reading an integer through a float pointer.
float FloatOfBits(const std::string& hex)
{
    const uint32_t bits = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Reverses HexOf: "6162" becomes "ab" and "-" the empty text. A last digit without a partner is
// ignored.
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

// Expects the stream to stand just after the put or get word. A float takes two hex words, value
// and tolerance; a view takes three numbers; a string takes one hex word; every other kind takes
// one integer.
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
        // The packer needs a real bool to refer to, so the integer is converted and written back
        // as 0 or 1; any nonzero input comes back as 1.
        bool flag = value.integer != 0;
        packer.SerializeBool(flag);
        value.integer = flag ? 1 : 0;
    }
    else if (value.kind == "char")
    {
        char c = static_cast<char>(value.integer);
        packer.SerializeChar(c);
        // Whether plain char is signed depends on the platform. Going through signed char makes
        // the byte 0xFF come back as -1 everywhere.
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

// Floats are compared by their bits, so 0 and -0 differ and a NaN equals itself. For the other
// kinds all remaining fields can be compared, because the unused ones hold their defaults.
bool SameValue(const PackedValue& a, const PackedValue& b)
{
    if (a.kind == "float")
        return std::memcmp(&a.number, &b.number, sizeof(float)) == 0;
    return a.integer == b.integer && a.view == b.view && a.text == b.text;
}

struct Message
{
    // Two lists, so that a case can expect the reader to end up with something other than what was
    // put.
    std::vector<PackedValue> put, get;
    size_t bitCount = 0;
    // The expected stream bytes and the expected record after this message; the record is compared
    // in delta mode only.
    std::string bitsHex, recordHex;
    bool changed = false;
};

struct Case
{
    std::string name;
    bool delta = false;
    std::vector<Message> messages;
};

// Each line applies to the latest case and message, so a "case" line must precede its "message"
// lines, and those their values; back() on an empty vector is undefined. Lines with an unknown
// first word are skipped. A file that cannot be opened gives an empty list.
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
            // Any mode word other than "delta" means plain.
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
    // Stops here if the file was missing or cut short, since the loop below would then pass
    // without checking anything.
    ASSERT_GT(cases.size(), 60u);
    for (const Case& c : cases)
    {
        // Both records start empty, so the first message of a case has no previous values, and
        // they live across the messages because each one builds on the last.
        std::vector<uint8_t> writerPrevious, readerPrevious;
        for (size_t m = 0; m < c.messages.size(); ++m)
        {
            const Message& message = c.messages[m];
            const std::string where = c.name + " message " + std::to_string(m);
            NetBitStream stream;
            std::vector<uint8_t> writerNext, readerNext;
            // The delta form also takes the record to build and the previous record with its size.
            // The last argument gives the direction: false writes, true reads.
            StatePacker writer = c.delta ? StatePacker(stream, &writerNext, writerPrevious.data(),
                                                       static_cast<uint32_t>(writerPrevious.size()), false)
                                         : StatePacker(stream, false);
            // Works on a copy because Serialize takes its value by reference and writes some kinds
            // back.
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

            // Limited to the bits actually written, so the check for no bits remaining is not
            // upset by padding in the last byte.
            NetBitStream received(stream.GetData().data(), stream.GetData().size(), stream.GetBitCount());
            StatePacker reader = c.delta ? StatePacker(received, &readerNext, readerPrevious.data(),
                                                       static_cast<uint32_t>(readerPrevious.size()), true)
                                         : StatePacker(received, true);
            std::vector<PackedValue> got = message.get;
            for (PackedValue& value : got)
            {
                // Clears the expected values so that the results can only come from the stream or
                // the previous record. Kind and tolerance stay, as Serialize needs them to make
                // the same call as the writer.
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
            // A difference here would make the next delta message decode against another base than
            // it was written from. In plain mode both are empty.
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
        // Null and 0 mean there is no previous record; this writer runs only to fill one for the
        // reader below.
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
    // No bits arrived, so both values come from the record written above.
    EXPECT_EQ(value, 41);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(flag);
    // The record still gets an entry for each value, received or not, so later values keep their
    // offsets. The bool has no counterpart in the previous record, reads as false and adds one
    // byte.
    EXPECT_EQ(next.size(), previous.size() + 1);

    // Plain mode leaves the value as it was.
    NetBitStream none;
    StatePacker plain(none, true);
    value = 5;
    plain.SerializeInt(value);
    EXPECT_FALSE(plain.ReadOK());
    EXPECT_EQ(value, 5);
}

// A transform's received state (two vectors and a rotation, in delta mode) cut after every bit and
// read against whole, short and missing previous records takes, value by value, what a reader of
// one bit at a time takes: the received bits where a flag and its 32 bits are all there, else the
// previous value (0 past the record's end); readOK cleared from the first value cut short; the
// record of the values taken; and the read position (a flag with too few bits after it is read).
TEST(StatePacker, ACutTransformStateReadsAsAReaderOfOneBitAtATimeReadsIt)
{
    // Three for the position, four for the rotation and three for the scale.
    constexpr int kFloats = 10;
    NetBitStream written;
    for (int i = 0; i < kFloats; ++i)
    {
        // Values 1, 2, 4 and 7 unchanged, the others sent.
        const bool sent = i != 1 && i != 2 && i != 4 && i != 7;
        written.WriteBit(sent);
        // Each sent value has its own bit pattern, so a mix-up shows. Six are sent, which makes 10
        // flags + 6 * 32 = 202 bits and 203 cuts for each previous record.
        if (sent)
            written.WriteUInt32(0x3F800000u + 0x1111u * static_cast<uint32_t>(i));
    }
    const std::vector<uint8_t> bytes = written.GetData();
    std::vector<uint8_t> whole(kFloats * 4);
    // Every byte differs, 0x40 to 0x67, so a value taken from a wrong offset is noticed.
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<uint8_t>(0x40 + i);
    // 22 bytes hold five whole floats and half of the sixth. Value 5 would need bytes 20 to 23, so
    // it and all later ones count as 0.
    const std::vector<uint8_t> shortRecord(whole.begin(), whole.begin() + 22);
    const std::vector<uint8_t>* const previousRecords[] = {&whole, &shortRecord, nullptr};
    for (const std::vector<uint8_t>* previous : previousRecords)
        for (size_t cut = 0; cut <= written.GetBitCount(); ++cut)
        {
            const std::string where = "cut " + std::to_string(cut) + " previous " +
                                      std::to_string(previous != nullptr ? previous->size() : 0);
            // The model: one bit at a time.
            uint32_t expected[kFloats];
            bool expectedOK = true;
            size_t position = 0;
            // Bits are numbered from the high end of each byte: bit 10 is in byte 1, shifted right
            // by 7 - 2 = 5.
            const auto bit = [&](size_t at) { return ((bytes[at >> 3] >> (7 - (at & 7))) & 1u) != 0; };
            for (int i = 0; i < kFloats; ++i)
            {
                const size_t at = static_cast<size_t>(i) * 4;
                uint32_t kept = 0;
                if (previous != nullptr && at + 4 <= previous->size())
                    std::memcpy(&kept, previous->data() + at, 4);
                // Set before any bit is looked at, so every early exit below leaves the previous
                // value in place.
                expected[i] = kept;
                if (position >= cut)
                {
                    expectedOK = false;
                    continue;
                }
                const bool flag = bit(position++);
                if (!flag)
                    continue;
                // The flag stays consumed, and the next value takes the following bit as its flag.
                // At cut 20, value 0 reads its flag and finds 19 bits left; values 1 and 2 then
                // read the zeros at bits 1 and 2 as unchanged, and value 3 reads a 1 at bit 3 but
                // has only 16 bits left.
                if (cut - position < 32)
                {
                    expectedOK = false;
                    continue;
                }
                uint32_t value = 0;
                for (int b = 0; b < 32; ++b)
                    value = value << 1 | (bit(position++) ? 1u : 0u);
                expected[i] = value;
            }

            NetBitStream stream(bytes.data(), bytes.size(), cut);
            // Starts with two stray bytes to show that the reader replaces old content instead of
            // appending to it.
            std::vector<uint8_t> next = {9, 9};
            StatePacker reader(stream, &next, previous != nullptr ? previous->data() : nullptr,
                               previous != nullptr ? static_cast<uint32_t>(previous->size()) : 0, true);
            // The fives match none of the expected values, so a component the reader leaves
            // untouched is caught.
            Vector3f position3(5, 5, 5);
            Quaternionf rotation(5, 5, 5, 5);
            Vector3f scale(5, 5, 5);
            reader.SerializeVector3(position3, 0.1F);
            reader.SerializeQuaternion(rotation, 0.1F);
            reader.SerializeVector3(scale, 0.1F);
            const float got[kFloats] = {position3.x, position3.y, position3.z, rotation.x, rotation.y,
                                        rotation.z,  rotation.w,  scale.x,     scale.y,    scale.z};
            uint32_t gotBits[kFloats];
            std::memcpy(gotBits, got, sizeof(got));
            for (int i = 0; i < kFloats; ++i)
                EXPECT_EQ(gotBits[i], expected[i]) << where << " value " << i;
            EXPECT_EQ(reader.ReadOK(), expectedOK) << where;
            EXPECT_EQ(stream.GetReadPosition(), position) << where;
            // Has to stop the test on failure, because the memcmp below reads 40 bytes from the
            // record.
            ASSERT_EQ(next.size(), sizeof(expected)) << where;
            EXPECT_EQ(std::memcmp(next.data(), expected, sizeof(expected)), 0) << where;
        }
}

TEST(StatePacker, UndecodableTextsTakeThePreviousOrEmptyTextWithoutClearingReadOK)
{
    // A flag of 1 followed by a count of 65535 that the stream cannot hold.
    const uint8_t bytes[] = {0xFF, 0xFF, 0x80};
    // A text is recorded as a four-byte length, low byte first, followed by its characters: here 3
    // and "old".
    std::vector<uint8_t> previous = {3, 0, 0, 0, 'o', 'l', 'd'};
    std::vector<uint8_t> next;
    NetBitStream delta(bytes, sizeof(bytes));
    StatePacker reader(delta, &next, previous.data(), static_cast<uint32_t>(previous.size()), true);
    std::string text;
    reader.SerializeString(text);
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(reader.ReadOK());
    // The new record repeats the old text, so the next message still has a usable base.
    EXPECT_EQ(next, previous);

    NetBitStream plainStream(bytes, sizeof(bytes));
    StatePacker plain(plainStream, true);
    text = "kept";
    plain.SerializeString(text);
    // Without a record there is nothing to fall back on and the text is emptied, unlike the plain
    // integer above, which keeps its value when the stream runs out.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(plain.ReadOK());
}

TEST(StatePacker, AViewIdentifierTheCompactFormCannotCarryIsNotWritten)
{
    NetBitStream stream;
    std::vector<uint8_t> next;
    StatePacker writer(stream, &next, nullptr, 0, false);
    // This is 2^29, one more than the largest identifier the compact form takes.
    NetworkViewID tooLarge = NetworkViewID::MakeAllocatedID(536870912);
    writer.SerializeViewID(tooLarge);
    EXPECT_TRUE(writer.HasWriteFailed());
    // Not even the delta flag may go out: a lone bit would shift everything the reader takes after
    // it.
    EXPECT_EQ(stream.GetBitCount(), 0u);
    EXPECT_TRUE(next.empty());
}

TEST(StatePacker, DamagedPreviousRecordsReadAsZeroAndNeverPastTheirEnd)
{
    // A recorded text whose length runs far past the record, then a number: both read as empty/0.
    const std::vector<uint8_t> previous = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    const uint8_t unchanged[] = {0x00};
    // Two zero bits, one "unchanged" flag for the text and one for the number, so both values must
    // come from the damaged record.
    NetBitStream stream(unchanged, 1, 2);
    std::vector<uint8_t> next;
    StatePacker reader(stream, &next, previous.data(), static_cast<uint32_t>(previous.size()), true);
    std::string text = "x";
    int32_t value = 9;
    reader.SerializeString(text);
    reader.SerializeInt(value);
    // ReadOK speaks for the stream, which held all the bits asked for; a damaged record does not
    // clear it.
    EXPECT_TRUE(reader.ReadOK());
    EXPECT_EQ(text, "");
    EXPECT_EQ(value, 0);

    // A recorded text longer than any text may be, with all its bytes there, reads as empty too.
    std::vector<uint8_t> tooLong = {0x01, 0x10, 0x00, 0x00};
    // The four bytes give the length 0x1001 = 4097, low byte first, and the resize appends one
    // character more than the limit.
    tooLong.resize(tooLong.size() + StatePacker::kMaxStringCharacters + 1, 'a');
    NetBitStream same(unchanged, 1, 1);
    std::vector<uint8_t> kept;
    StatePacker longReader(same, &kept, tooLong.data(), static_cast<uint32_t>(tooLong.size()), true);
    text = "x";
    longReader.SerializeString(text);
    EXPECT_TRUE(longReader.ReadOK());
    EXPECT_EQ(text, "");
    // Four zero bytes are the record of an empty text, so the oversized entry is not carried into
    // the next message.
    EXPECT_EQ(kept, std::vector<uint8_t>(4, 0));

    uint8_t block[3] = {};
    // Holds 8 bits while two bytes need 16, so the read must fail.
    NetBitStream raw(unchanged, 1);
    StatePacker bytes(raw, true);
    bytes.SerializeBytes(block, 2);
    EXPECT_FALSE(bytes.ReadOK());
    // A new packer is needed because ReadOK is already false on the one before; here the negative
    // count alone must clear it.
    StatePacker negative(raw, true);
    negative.SerializeBytes(block, -1);
    EXPECT_FALSE(negative.ReadOK());
}
