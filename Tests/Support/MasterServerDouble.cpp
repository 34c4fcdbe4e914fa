/*
 * Plays the master server in tests: it keeps tables of registered rows in memory and answers
 * updates, queries and removals over a kit peer. Nothing happens between calls to Pump, which
 * takes each waiting packet and picks a reader by its first byte. The readers decode the rest as a
 * bit stream, whose fields must be read in exactly the order they were written. They share
 * m_Tables, keyed by table name, and note what they saw in lists for the test, with undecodable
 * messages going to m_Problems.
 */
#include "Tests/Support/MasterServerDouble.h"

#include "Runtime/Networking/StringCompressor.h"

#include <algorithm>

namespace
{
namespace Database = LightweightDatabase;

constexpr uint8_t kMasterDoubleNewConnection = 17;

// The password is optional, announced by one bit. It is decoded only to move the stream past it
// and is not compared with anything.
bool SkipPassword(NetBitStream& stream)
{
    bool hasPassword = false;
    std::string password;
    return stream.ReadBit(hasPassword) &&
           (!hasPassword || StringCompressor::DecodeString(password, Database::kPasswordCharacters, stream));
}

// The three version bytes are read and dropped, so any version is accepted. The && chain stops at
// the first field that cannot be read.
bool ReadVersionAndTable(NetBitStream& stream, std::string& table)
{
    uint8_t version[3];
    return stream.ReadUInt8(version[0]) && stream.ReadUInt8(version[1]) && stream.ReadUInt8(version[2]) &&
           StringCompressor::DecodeString(table, Database::kTableNameCharacters, stream) && SkipPassword(stream);
}

// These columns come first in a reply, so the registration's columns start at index 4. Changing
// their number means changing the offset in ReadQuery.
const char* const kOwnColumns[] = {"Row", "Updated", "Address", "Seen"};
const char* const kRegistrationColumns[] = {"NAT", "Game name", "Connected players", "Player limit",
                                            "Password protected", "IP address", "Port", "Comment"};
// Goes with kRegistrationColumns by position: the two arrays must keep the same order and length.
const Database::CellKind kRegistrationKinds[] = {Database::kNumeric, Database::kString, Database::kNumeric,
                                                 Database::kNumeric, Database::kNumeric, Database::kBinary,
                                                 Database::kNumeric, Database::kString};
}

MasterServerDouble::MasterServerDouble() = default;

MasterServerDouble::~MasterServerDouble()
{
    m_Peer.Shutdown(0);
}

bool MasterServerDouble::Start()
{
    if (!m_Peer.Startup(16, 0))
        return false;
    m_Peer.SetMaximumIncomingConnections(16);
    return true;
}

// Start names no fixed port, so the one to connect to is known only from here, once Start has
// succeeded.
uint16_t MasterServerDouble::GetPort() const
{
    return m_Peer.GetInternalAddress().port;
}

bool MasterServerDouble::Send(const NetKit::Address& to, const std::vector<uint8_t>& bytes)
{
    return m_Peer.Send(bytes.data(), bytes.size(), NetKit::kReliableOrdered, to);
}

int MasterServerDouble::Pump()
{
    int read = 0;
    while (std::unique_ptr<NetKit::Packet> packet = m_Peer.Receive())
    {
        // The readers skip the first byte and take size() - 1, which would wrap around on an empty
        // packet.
        if (packet->data.empty())
            continue;
        switch (packet->data[0])
        {
        case kMasterDoubleNewConnection:
            m_Clients.push_back(packet->sender);
            // Inside the switch, continue goes on to the next packet, so connections and unknown
            // messages are neither recorded nor counted.
            continue;
        case Database::kIDUpdateRow:
            ReadUpdate(*packet);
            break;
        case Database::kIDQueryTable:
            ReadQuery(*packet);
            break;
        case Database::kIDRemoveRow:
            ReadRemoval(*packet);
            break;
        default:
            continue;
        }
        // Recorded whether or not the reader could decode it: the count covers malformed messages
        // too.
        m_Messages.push_back(packet->data);
        ++read;
    }
    return read;
}

void MasterServerDouble::ReadUpdate(const NetKit::Packet& packet)
{
    NetBitStream stream(packet.data.data() + 1, packet.data.size() - 1);
    Update update;
    update.sender = packet.sender;
    uint8_t count = 0;
    // The row ID is on the wire only when the bit before it is set, hence the read inside the
    // condition.
    if (!ReadVersionAndTable(stream, update.table) || !stream.ReadUInt8(update.mode) ||
        !stream.ReadBit(update.hasRowID) || (update.hasRowID && !stream.ReadUInt32(update.rowID)) ||
        !stream.ReadUInt8(count))
    {
        m_Problems.push_back("an update's header is malformed");
        return;
    }
    for (uint8_t i = 0; i < count; ++i)
    {
        Database::UpdateCell cell;
        uint8_t kind = 0;
        std::string error;
        // The kind is checked against the last known one before it is cast to the enum. One bad
        // cell rejects the whole update, before any table is touched.
        if (!StringCompressor::DecodeString(cell.column, Database::kCellColumnNameCharacters, stream) ||
            !stream.ReadUInt8(kind) || kind > Database::kPointer ||
            !Database::ReadCell(stream, static_cast<Database::CellKind>(kind), cell.cell, error))
        {
            m_Problems.push_back("an update's cell is malformed: " + error);
            return;
        }
        cell.kind = static_cast<Database::CellKind>(kind);
        update.cells.push_back(cell);
    }
    m_Updates.push_back(update);
    // Creates the table on first use, even for an update whose row ID matches nothing. A later
    // query then gets an empty table instead of the unknown-table reply.
    std::vector<Row>& rows = m_Tables[update.table];
    const uint64_t guid = m_Peer.GetGuidOf(packet.sender);
    // An update with a row ID replaces all the cells of that row, keeping its ID and GUID, and
    // gets no reply. An unknown ID changes no row.
    if (update.hasRowID)
    {
        for (Row& row : rows)
            if (row.rowID == update.rowID)
                row.cells = update.cells;
        return;
    }
    const uint32_t rowID = m_NextRowID++;
    rows.push_back(Row{rowID, update.cells, guid});
    // Tells the client its new row's ID, high byte first: row 258 goes out as 200, 0, 0, 1, 2.
    Send(packet.sender, {200, static_cast<uint8_t>(rowID >> 24), static_cast<uint8_t>(rowID >> 16),
                         static_cast<uint8_t>(rowID >> 8), static_cast<uint8_t>(rowID)});
}

void MasterServerDouble::ReadQuery(const NetKit::Packet& packet)
{
    NetBitStream stream(packet.data.data() + 1, packet.data.size() - 1);
    std::string table;
    if (!ReadVersionAndTable(stream, table))
    {
        m_Problems.push_back("a query is malformed");
        return;
    }
    // Noted before the lookup, so queries for unknown tables are listed as well.
    m_Queries.push_back(table);
    const auto found = m_Tables.find(table);
    if (found == m_Tables.end())
    {
        Send(packet.sender, {Database::kIDUnknownTable});
        return;
    }
    Database::Table reply;
    for (const char* name : kOwnColumns)
        reply.columns.push_back({name, Database::kNumeric});
    for (size_t i = 0; i < 8; ++i)
        reply.columns.push_back({kRegistrationColumns[i], kRegistrationKinds[i]});
    reply.columns.push_back({"GUID", Database::kString});
    for (const Row& row : found->second)
    {
        Database::Row out;
        out.rowID = row.rowID;
        Database::Cell own;
        own.isEmpty = false;
        own.number = row.rowID;
        // Each cell carries its column's index, so columns without a value are simply left out. Of
        // the double's own four columns only the first gets a cell.
        out.cells.push_back({0, own});
        // Cells of the registration's columns go by their names, as the service matches them.
        for (const Database::UpdateCell& cell : row.cells)
        {
            const auto* column = std::find_if(std::begin(kRegistrationColumns), std::end(kRegistrationColumns),
                                              [&](const char* name) { return cell.column == name; });
            // "Port" is at position 6 among the registration's columns, so its cell goes out with
            // index 10. Cells with other names, and empty ones, are not sent.
            if (column != std::end(kRegistrationColumns) && !cell.cell.isEmpty)
                out.cells.push_back({static_cast<uint32_t>(4 + (column - std::begin(kRegistrationColumns))), cell.cell});
        }
        Database::Cell guid;
        guid.isEmpty = false;
        guid.text = std::to_string(row.guid);
        // Index 12 is the GUID column, after the 4 own and 8 registration columns.
        out.cells.push_back({12, guid});
        reply.rows.push_back(out);
    }
    NetBitStream message;
    message.WriteUInt8(Database::kIDQueryReply);
    Database::WriteTable(message, reply);
    Send(packet.sender, message.GetData());
}

void MasterServerDouble::ReadRemoval(const NetKit::Packet& packet)
{
    NetBitStream stream(packet.data.data() + 1, packet.data.size() - 1);
    std::string table;
    uint32_t rowID = 0;
    // Unlike the other two messages, a removal has no version bytes, so the table's name and
    // password are read directly.
    if (!StringCompressor::DecodeString(table, Database::kTableNameCharacters, stream) || !SkipPassword(stream) ||
        !stream.ReadUInt32(rowID))
    {
        m_Problems.push_back("a removal is malformed");
        return;
    }
    // The ID is written as signed, so 0xFFFFFFFF is listed as "table/-1". The removal is noted
    // even when no row has that ID and nothing is erased.
    m_Removals.push_back(table + "/" + std::to_string(static_cast<int32_t>(rowID)));
    std::vector<Row>& rows = m_Tables[table];
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& row) { return row.rowID == rowID; }), rows.end());
}
