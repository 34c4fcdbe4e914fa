/*
 * Holds the database messages to reference bytes that a Python model produced. The writers' output
 * is turned into hex and compared with the lines of a data file, and the model's reply is decoded,
 * looked at cell by cell and written back to the same bytes. The last test goes the other way: it
 * cuts that reply at each shorter length, then builds replies by hand whose counts or lengths do
 * not hold, and wants DecodeTable to fail with a reason. The tests share no changing state; each
 * reads the data file anew.
 */
#include "Runtime/Networking/LightweightDatabaseClient.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace
{
namespace Database = LightweightDatabase;

// Two digits a byte, high half first: 0x4A gives "4a". The digits are lower case because the text
// is compared as it stands with the reference file's.
std::string Hex(const NetBitStream& stream)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : stream.GetData())
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// The reverse of Hex. The bound i + 1 < size leaves out a last odd digit, so "0a1" gives the
// single byte 0x0a, and empty text gives no bytes.
std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The Python model's messages, by name.
std::map<std::string, std::string> ReferenceMessages()
{
    // A file that cannot be opened ends the loop below at once and leaves the map empty, which the
    // callers' assertions catch. Extraction stops at white space, so neither a name nor its hex
    // may contain any.
    std::ifstream file(std::string(TestDataFolder()) + "/NetworkingReference/DatabaseMessages.txt");
    std::map<std::string, std::string> messages;
    std::string name, hex;
    while (file >> name >> hex)
        messages[name] = hex;
    return messages;
}

// Like the three builders below, it fills just the member its kind of cell uses. The kind itself
// is not set here; it stands beside the cell in Registration().
Database::Cell Number(double value)
{
    Database::Cell cell;
    cell.isEmpty = false;
    cell.number = value;
    return cell;
}

Database::Cell Text(const std::string& text)
{
    Database::Cell cell;
    cell.isEmpty = false;
    cell.text = text;
    return cell;
}

Database::Cell Binary(const std::vector<uint8_t>& bytes)
{
    Database::Cell cell;
    cell.isEmpty = false;
    cell.binary = bytes;
    return cell;
}

Database::Cell Pointer(uint32_t value)
{
    Database::Cell cell;
    cell.isEmpty = false;
    cell.pointer = value;
    return cell;
}

std::vector<uint8_t> Addresses()
{
    std::vector<uint8_t> slots(32, 0);
    const std::string first = "10.0.0.5", second = "192.168.1.20";
    std::copy(first.begin(), first.end(), slots.begin());
    std::copy(second.begin(), second.end(), slots.begin() + 16);
    return slots;
}

// The same inputs as the Python model's.
std::vector<Database::UpdateCell> Registration()
{
    // The order of the cells is part of the compared bytes. In the game's name \xc3\xa9 is one
    // UTF-8 letter of two bytes, and the space after it ends the hex escape.
    return {{"NAT", Database::kNumeric, Number(1)},
            {"Game name", Database::kString, Text("Caf\xc3\xa9 7")},
            {"Connected players", Database::kNumeric, Number(4)},
            {"Player limit", Database::kNumeric, Number(9)},
            {"Password protected", Database::kNumeric, Number(0)},
            {"IP address", Database::kBinary, Binary(Addresses())},
            {"Port", Database::kNumeric, Number(25000)},
            {"Comment", Database::kString, Text("")},
            {"Spare", Database::kPointer, Database::Cell()}};
}

const Database::ProtocolVersion kVersion = {2, 0, 0};

TEST(LightweightDatabaseClientTest, TheMessagesAreTheReferenceModels)
{
    const std::map<std::string, std::string> reference = ReferenceMessages();
    // Four of the five are compared here; the fifth is the reply the next two tests read. Asserted
    // first because at() throws for a name that is missing.
    ASSERT_EQ(reference.size(), 5u) << "the Python model's messages";
    NetBitStream update;
    Database::WriteUpdateRow(update, "fish", kVersion, 1, true, 7, Registration());
    EXPECT_EQ(Hex(update), reference.at("update-with-row"));
    std::vector<Database::UpdateCell> eight = Registration();
    // Drops "Spare", the one pointer cell. This message also goes without a row ID, where the one
    // above names row 7.
    eight.pop_back();
    NetBitStream fresh;
    Database::WriteUpdateRow(fresh, "fish", kVersion, 1, false, 0, eight);
    EXPECT_EQ(Hex(fresh), reference.at("update-new"));
    NetBitStream query;
    Database::WriteQuery(query, "fish", kVersion);
    EXPECT_EQ(Hex(query), reference.at("query"));
    NetBitStream remove;
    Database::WriteRemoveRow(remove, "fish", 7);
    EXPECT_EQ(Hex(remove), reference.at("remove"));
}

TEST(LightweightDatabaseClientTest, TheModelsReplyDecodesCellByCell)
{
    // A missing name gives an empty string here, so the assertion below stops the test before it
    // decodes nothing.
    const std::vector<uint8_t> bytes = Bytes(ReferenceMessages()["reply"]);
    ASSERT_FALSE(bytes.empty());
    NetBitStream stream(bytes.data(), bytes.size());
    Database::Table table;
    std::string error;
    ASSERT_TRUE(Database::DecodeTable(stream, table, error)) << error;
    ASSERT_EQ(table.columns.size(), 14u);
    EXPECT_EQ(table.columns[12].name, "GUID");
    EXPECT_EQ(table.columns[9].kind, Database::kBinary);
    ASSERT_EQ(table.rows.size(), 2u);
    const Database::Row& row = table.rows[0];
    EXPECT_EQ(row.rowID, 3u);
    ASSERT_NE(row.Find(1), nullptr);
    EXPECT_EQ(row.Find(1)->number, 12.5);
    EXPECT_EQ(row.Find(5)->text, "Room");
    EXPECT_EQ(row.Find(9)->binary, Addresses());
    EXPECT_EQ(row.Find(10)->number, 25000.0);
    // Column 11 was sent as an empty cell, while for column 0 nothing was sent and Find gives
    // null. The decoder has to keep the two apart.
    EXPECT_TRUE(row.Find(11)->isEmpty);
    EXPECT_EQ(row.Find(12)->text, "123456789");
    EXPECT_EQ(row.Find(13)->pointer, 0xDEADBEEFu);
    EXPECT_EQ(row.Find(0), nullptr) << "a column the row sent nothing for";
    EXPECT_TRUE(table.rows[1].cells.empty());

    // Written back by the directory service's writer, the same bytes.
    NetBitStream written;
    // WriteTable writes the table alone, so the reference reply starts at the column count, with
    // no message ID in front.
    Database::WriteTable(written, table);
    EXPECT_EQ(written.GetData(), bytes);
}

// A reply's counts and lengths must fit what it holds; a short or lying reply is refused at every
// length, with nothing allocated for what it only claims.
TEST(LightweightDatabaseClientTest, AMalformedReplyIsRefusedWithItsReason)
{
    const std::vector<uint8_t> reply = Bytes(ReferenceMessages()["reply"]);
    ASSERT_FALSE(reply.empty());
    // The full length is left out because it decodes. The error string is new in each round, so
    // its text can only come from this cut.
    for (size_t length = 0; length < reply.size(); ++length)
    {
        NetBitStream stream(reply.data(), length);
        Database::Table table;
        std::string error;
        EXPECT_FALSE(Database::DecodeTable(stream, table, error)) << "cut at " << length;
        EXPECT_FALSE(error.empty()) << "cut at " << length;
    }

    struct Case
    {
        const char* what;
        std::function<void(NetBitStream&)> write;
        const char* reason;
    };
    // A valid header of 8 bytes: one column, a name one byte long, "A", and the kind. The cases go
    // on with the row count, then a row's ID, its cell count and its cells.
    const auto oneColumn = [](NetBitStream& s, Database::CellKind kind) {
        s.WriteUInt32(1);
        s.WriteUInt16(1);
        s.WriteUInt8('A');
        s.WriteUInt8(kind);
    };
    const Case cases[] = {
        {"10001 columns", [](NetBitStream& s) { s.WriteUInt32(10001); }, "column count"},
        {"more columns than bytes", [](NetBitStream& s) { s.WriteUInt32(5000); s.WriteUInt32(0); }, "column count"},
        {"a column of kind 4", [&](NetBitStream& s) { oneColumn(s, static_cast<Database::CellKind>(4)); s.WriteUInt32(0); },
         "column"},
        {"100001 rows", [&](NetBitStream& s) { oneColumn(s, Database::kNumeric); s.WriteUInt32(100001); }, "row count"},
        {"more rows than bytes", [&](NetBitStream& s) { oneColumn(s, Database::kNumeric); s.WriteUInt32(1000); s.WriteUInt32(0); },
         "row count"},
        {"more cells than columns",
         [&](NetBitStream& s) {
             // One row with ID 9 claims two cells where there is one column. The 32 zero bytes
             // leave room for two, so the count is refused for the columns and not for the length.
             oneColumn(s, Database::kNumeric);
             s.WriteUInt32(1);
             s.WriteUInt32(9);
             s.WriteUInt32(2);
             for (int i = 0; i < 8; ++i)
                 s.WriteUInt32(0);
         },
         "cell count"},
        {"a cell of a column past the last",
         [&](NetBitStream& s) {
             // The cell names column 1, but the only column is 0.
             oneColumn(s, Database::kNumeric);
             s.WriteUInt32(1);
             s.WriteUInt32(9);
             s.WriteUInt32(1);
             s.WriteUInt32(1);
             s.WriteUInt32(0);
             s.WriteUInt32(0);
         },
         "column the reply does not have"},
        {"a binary cell longer than the reply",
         [&](NetBitStream& s) {
             // The false bit says the cell holds a value. Its length is followed by just 16 bytes;
             // added in 32 bits, 0xFFFFFFF0 + 16 wraps to 0, so a check by such a sum would let it
             // pass.
             oneColumn(s, Database::kBinary);
             s.WriteUInt32(1);
             s.WriteUInt32(9);
             s.WriteUInt32(1);
             s.WriteUInt32(0);
             s.WriteBit(false);
             s.WriteUInt32(0xFFFFFFF0u);
             for (int i = 0; i < 16; ++i)
                 s.WriteUInt8(0);
         },
         "longer than the reply holds"},
        {"a text cell longer than the reply",
         [&](NetBitStream& s) {
             // A text's length has 16 bits, so 40000 can be written, and one byte follows it.
             oneColumn(s, Database::kString);
             s.WriteUInt32(1);
             s.WriteUInt32(9);
             s.WriteUInt32(1);
             s.WriteUInt32(0);
             s.WriteBit(false);
             s.WriteUInt16(40000);
             s.WriteUInt8('x');
         },
         "text cell"},
    };
    for (const Case& c : cases)
    {
        NetBitStream written;
        c.write(written);
        NetBitStream stream(written.GetData().data(), written.GetData().size());
        Database::Table table;
        std::string error;
        EXPECT_FALSE(Database::DecodeTable(stream, table, error)) << c.what;
        // The reason must name the check the case aims at; a reply refused for something else
        // fails here.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}
} // namespace
