/*
 * Packs and unpacks the bit-level messages for a directory service's tables. Fields follow one
 * another without padding, except before the bytes of a binary cell, so each reader must take them
 * in the order and width its writer used. WriteCell and ReadCell are such a pair; a cell does not
 * carry its own kind, which comes from the column list in a reply and from the update cell in an
 * update. DecodeTable passes each kind it has checked on to ReadCell and stops at the first
 * failure.
 */
#include "Runtime/Networking/LightweightDatabaseClient.h"

#include "Runtime/Networking/StringCompressor.h"

#include <cstring>

namespace LightweightDatabase
{
namespace
{
// Pads with zero bits to the next whole byte: at 13 bits it writes three, at 16 none.
void AlignWrite(NetBitStream& stream)
{
    while (stream.GetBitCount() % 8 != 0)
        stream.WriteBit(false);
}

// Skips the padding that AlignWrite left. The position counts from the start of the stream, so a
// body read apart from its message lines up only if a whole number of bytes was taken off its
// front.
bool AlignRead(NetBitStream& stream)
{
    const size_t rest = stream.GetReadPosition() % 8;
    return rest == 0 || stream.SkipBits(8 - rest);
}

// Sends the double's bit pattern, high half first. The copy through memcpy reads those bits
// without breaking the aliasing rules; 1.0 goes out as 0x3FF00000 and then 0.
void WriteDouble(NetBitStream& stream, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    stream.WriteUInt32(static_cast<uint32_t>(bits >> 32));
    stream.WriteUInt32(static_cast<uint32_t>(bits));
}

// Leaves `value` alone unless both halves could be read.
bool ReadDouble(NetBitStream& stream, double& value)
{
    uint32_t high = 0;
    uint32_t low = 0;
    if (!stream.ReadUInt32(high) || !stream.ReadUInt32(low))
        return false;
    const uint64_t bits = static_cast<uint64_t>(high) << 32 | low;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

// A null version leaves the version bytes out altogether, as WriteRemoveRow needs; the other two
// messages pass one.
void WriteHeader(NetBitStream& stream, uint8_t identifier, const std::string& table, const ProtocolVersion* version)
{
    stream.WriteUInt8(identifier);
    if (version != nullptr)
        for (uint8_t byte : *version)
            stream.WriteUInt8(byte);
    StringCompressor::EncodeString(table, kTableNameCharacters, stream);
    // This bit tells the receiver that no password follows the table name.
    stream.WriteBit(false);
}

} // namespace

bool ReadCell(NetBitStream& stream, CellKind kind, Cell& cell, std::string& error)
{
    bool empty = true;
    if (!stream.ReadBit(empty))
    {
        error = "a cell is cut off";
        return false;
    }
    // Clears what a reused cell held, since comparing cells looks at the fields of all kinds, not
    // just the one in use.
    cell = Cell();
    if (empty)
        return true;
    cell.isEmpty = false;
    switch (kind)
    {
    case kNumeric:
        if (ReadDouble(stream, cell.number))
            return true;
        error = "a numeric cell is cut off";
        return false;
    case kString:
        if (StringCompressor::DecodeString(cell.text, kStringCellCharacters, stream))
            return true;
        error = "a text cell is malformed or cut off";
        return false;
    case kBinary:
    {
        uint32_t length = 0;
        if (!stream.ReadUInt32(length) || !AlignRead(stream))
        {
            error = "a binary cell's length is cut off";
            return false;
        }
        // Checked before the resize, so that a length the reply made up cannot cause a large
        // allocation. The division rounds down: with 20 bits left, a length of 2 passes and 3 is
        // refused.
        if (length > kMaximumBinaryCellBytes || length > stream.GetBitsRemaining() / 8)
        {
            error = "a binary cell of " + std::to_string(length) + " bytes is longer than the reply holds";
            return false;
        }
        cell.binary.resize(length);
        // A length of 0 gives a cell that is not empty but has no bytes.
        return length == 0 || stream.ReadBytes(cell.binary.data(), length);
    }
    case kPointer:
        if (stream.ReadUInt32(cell.pointer))
            return true;
        error = "a pointer cell is cut off";
        return false;
    }
    // Each case above returns, so only a kind outside the enumeration gets here. DecodeTable has
    // already refused those.
    error = "a cell of unknown kind " + std::to_string(kind);
    return false;
}
void WriteCell(NetBitStream& stream, CellKind kind, const Cell& cell)
{
    // The bit says "empty", not "present": an empty cell is a single set bit with no value behind
    // it.
    stream.WriteBit(cell.isEmpty);
    if (cell.isEmpty)
        return;
    switch (kind)
    {
    case kNumeric:
        WriteDouble(stream, cell.number);
        break;
    case kString:
        StringCompressor::EncodeString(cell.text, kStringCellCharacters, stream);
        break;
    case kBinary:
        // The length goes before the padding, because ReadCell reads it first and aligns
        // afterwards.
        stream.WriteUInt32(static_cast<uint32_t>(cell.binary.size()));
        AlignWrite(stream);
        if (!cell.binary.empty())
            stream.WriteBytes(cell.binary.data(), cell.binary.size());
        break;
    case kPointer:
        stream.WriteUInt32(cell.pointer);
        break;
    }
}

void WriteQuery(NetBitStream& stream, const std::string& table, const ProtocolVersion& version)
{
    WriteHeader(stream, kIDQueryTable, table, &version);
    stream.WriteUInt8(0); // column subset
    stream.WriteUInt8(0); // filters
    stream.WriteUInt8(0); // row identifiers
}

void WriteUpdateRow(NetBitStream& stream, const std::string& table, const ProtocolVersion& version,
                    uint8_t updateMode, bool hasRowID, uint32_t rowID, const std::vector<UpdateCell>& cells)
{
    WriteHeader(stream, kIDUpdateRow, table, &version);
    stream.WriteUInt8(updateMode);
    stream.WriteBit(hasRowID);
    if (hasRowID)
        stream.WriteUInt32(rowID);
    // The count travels in one byte, so a row may have at most 255 cells.
    stream.WriteUInt8(static_cast<uint8_t>(cells.size()));
    for (const UpdateCell& cell : cells)
    {
        StringCompressor::EncodeString(cell.column, kCellColumnNameCharacters, stream);
        // An update has no column list, so each cell brings its kind along.
        stream.WriteUInt8(cell.kind);
        WriteCell(stream, cell.kind, cell.cell);
    }
}

void WriteRemoveRow(NetBitStream& stream, const std::string& table, uint32_t rowID)
{
    WriteHeader(stream, kIDRemoveRow, table, nullptr);
    stream.WriteUInt32(rowID);
}

void WriteTable(NetBitStream& stream, const Table& table)
{
    stream.WriteUInt32(static_cast<uint32_t>(table.columns.size()));
    for (const Column& column : table.columns)
    {
        StringCompressor::EncodeString(column.name, kReplyColumnNameCharacters, stream);
        stream.WriteUInt8(column.kind);
    }
    stream.WriteUInt32(static_cast<uint32_t>(table.rows.size()));
    for (const Row& row : table.rows)
    {
        stream.WriteUInt32(row.rowID);
        stream.WriteUInt32(static_cast<uint32_t>(row.cells.size()));
        for (const RowCell& entry : row.cells)
        {
            stream.WriteUInt32(entry.column);
            // An index past the columns is written as numeric to keep the lookup in bounds;
            // DecodeTable refuses such a cell.
            const CellKind kind = entry.column < table.columns.size() ? table.columns[entry.column].kind : kNumeric;
            WriteCell(stream, kind, entry.cell);
        }
    }
}

bool DecodeTable(NetBitStream& stream, Table& table, std::string& error)
{
    // A failure further down leaves the table partly filled, so its contents count only when the
    // result is true.
    table = Table();
    uint32_t columnCount = 0;
    // A column takes at least 24 bits, a row 64 and a cell 33: a count the rest cannot hold is
    // refused before anything is reserved for it.
    if (!stream.ReadUInt32(columnCount) || columnCount > kMaximumReplyColumns ||
        columnCount > stream.GetBitsRemaining() / 24)
    {
        error = "the column count is cut off or too large";
        return false;
    }
    table.columns.resize(columnCount);
    for (Column& column : table.columns)
    {
        uint8_t kind = 0;
        if (!StringCompressor::DecodeString(column.name, kReplyColumnNameCharacters, stream) ||
            !stream.ReadUInt8(kind) || kind > kPointer)
        {
            error = "a column is malformed or cut off";
            return false;
        }
        column.kind = static_cast<CellKind>(kind);
    }
    uint32_t rowCount = 0;
    // With 640 bits left, for example, a count of 10 passes this test and 11 does not.
    if (!stream.ReadUInt32(rowCount) || rowCount > kMaximumReplyRows || rowCount > stream.GetBitsRemaining() / 64)
    {
        error = "the row count is cut off or too large";
        return false;
    }
    table.rows.resize(rowCount);
    for (Row& row : table.rows)
    {
        uint32_t cellCount = 0;
        if (!stream.ReadUInt32(row.rowID) || !stream.ReadUInt32(cellCount) || cellCount > columnCount ||
            cellCount > stream.GetBitsRemaining() / 33)
        {
            error = "a row's cell count is cut off or too large";
            return false;
        }
        row.cells.resize(cellCount);
        for (RowCell& entry : row.cells)
        {
            // The index must be checked before the next step uses it to look up the column's kind.
            // Two cells may name the same column; Row::Find then returns the first.
            if (!stream.ReadUInt32(entry.column) || entry.column >= columnCount)
            {
                error = "a cell names a column the reply does not have";
                return false;
            }
            if (!ReadCell(stream, table.columns[entry.column].kind, entry.cell, error))
                return false;
        }
    }
    return true;
}

bool Send(INetworkPeer& peer, const NetBitStream& message, const SystemAddress& target)
{
    // The length is given in bits, as a message need not end on a whole byte.
    return peer.Send(message.GetData().data(), message.GetBitCount(), kNetworkReliableOrdered, target);
}
}
