#pragma once

#include "Runtime/Networking/NetBitStream.h"
#include "Runtime/Networking/NetworkKit.h"

#include <cstdint>
#include <string>
#include <vector>

// The client of a directory service's tables (the master server keeps one table per game type):
// it writes the update-row, remove-row and query messages and decodes the query reply, over a
// kit peer's plain messages. Numbers are big-endian; texts use the string compressor with the
// limits below. A reply is checked against what it holds before anything is allocated for it.
namespace LightweightDatabase
{
enum MessageIdentifier : uint8_t
{
    kIDQueryTable = 75,
    kIDUpdateRow = 76,
    kIDRemoveRow = 77,
    kIDQueryReply = 78,
    kIDUnknownTable = 79,
    kIDIncorrectPassword = 80,
};

enum CellKind : uint8_t
{
    kNumeric = 0,
    kString = 1,
    kBinary = 2,
    kPointer = 3,
};

// Character limits of the texts, and the largest counts a reply may give.
constexpr uint32_t kTableNameCharacters = 32;
constexpr uint32_t kPasswordCharacters = 32;
constexpr uint32_t kCellColumnNameCharacters = 64;
constexpr uint32_t kQueryColumnNameCharacters = 256;
constexpr uint32_t kReplyColumnNameCharacters = 32;
constexpr uint32_t kStringCellCharacters = 65535;
constexpr uint32_t kMaximumReplyColumns = 10000;
constexpr uint32_t kMaximumReplyRows = 100000;
constexpr uint32_t kMaximumBinaryCellBytes = 10000000;

struct Cell
{
    bool isEmpty = true;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> binary;
    uint32_t pointer = 0;

    bool operator==(const Cell& other) const
    {
        return isEmpty == other.isEmpty && number == other.number && text == other.text && binary == other.binary &&
               pointer == other.pointer;
    }
};

// A cell of an update: its column's name and kind, then the value.
struct UpdateCell
{
    std::string column;
    CellKind kind = kNumeric;
    Cell cell;
};

struct Column
{
    std::string name;
    CellKind kind = kNumeric;
};

// One row of a reply: the cells it sent, each with its column's index. Kept as sent, so that
// what a reply costs in memory follows its own length, not its column count.
struct RowCell
{
    uint32_t column = 0;
    Cell cell;
};

struct Row
{
    uint32_t rowID = 0;
    std::vector<RowCell> cells;

    // The cell of the column; null when the row sent none for it.
    const Cell* Find(uint32_t column) const
    {
        for (const RowCell& entry : cells)
            if (entry.column == column)
                return &entry.cell;
        return nullptr;
    }
};

struct Table
{
    std::vector<Column> columns;
    std::vector<Row> rows;
};

using ProtocolVersion = uint8_t[3];

void WriteCell(NetBitStream& stream, CellKind kind, const Cell& cell);
// Reads one cell of the kind. False, with `error` saying what was wrong, when it is malformed.
bool ReadCell(NetBitStream& stream, CellKind kind, Cell& cell, std::string& error);
// The messages, identifier first; no password, column list, filter or row list.
void WriteQuery(NetBitStream& stream, const std::string& table, const ProtocolVersion& version);
void WriteUpdateRow(NetBitStream& stream, const std::string& table, const ProtocolVersion& version,
                    uint8_t updateMode, bool hasRowID, uint32_t rowID, const std::vector<UpdateCell>& cells);
void WriteRemoveRow(NetBitStream& stream, const std::string& table, uint32_t rowID);
// A reply's body (what follows the identifier), as the directory service writes it.
void WriteTable(NetBitStream& stream, const Table& table);

// Reads a reply's body. False, with `error` saying what was wrong, when it is malformed.
bool DecodeTable(NetBitStream& stream, Table& table, std::string& error);

// Sends a message written above, reliable and ordered on channel 0.
bool Send(INetworkPeer& peer, const NetBitStream& message, const SystemAddress& target);
}
