// A host-list reply of 10,000 rows (the master server's 78: its own four columns, the eight
// registration columns and the host's GUID) through the master-server interface's packet handling
// (the table decoder, the row checks and the host records), against a hand-written decoder of the
// same bytes into the same host records. The two lists are checked equal before timing.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Networking/LightweightDatabaseClient.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkingModule.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace
{
namespace Database = LightweightDatabase;

// Also the number of hosts GetWorld insists on, so each row MakeReply builds has to pass the
// decoder's row checks; a change that empties a required cell ends the program before timing.
constexpr int kRows = 10000;

void EnrolClasses()
{
    RegisterNetworkingClasses();
}

// Builds the table in memory, then serialises it behind its message identifier. The columns are
// declared first because the rows refer to them by index.
std::vector<uint8_t> MakeReply()
{
    Database::Table table;
    // The position in this array is the column number used below, so a cell must be filled with
    // the member its kind calls for: 5, 11 and 12 take text, 9 takes bytes, the others a number.
    const Database::CellKind kinds[] = {Database::kNumeric, Database::kNumeric, Database::kNumeric, Database::kNumeric,
                                        Database::kNumeric, Database::kString,  Database::kNumeric, Database::kNumeric,
                                        Database::kNumeric, Database::kBinary,  Database::kNumeric, Database::kString,
                                        Database::kString};
    for (Database::CellKind kind : kinds)
        table.columns.push_back({"column" + std::to_string(table.columns.size()), kind});
    for (int i = 0; i < kRows; ++i)
    {
        Database::Row row;
        row.rowID = static_cast<uint32_t>(i);
        // Each cell carries its own column number, so a row may leave columns out. Columns 1 to 3
        // are left out of all rows here.
        const auto number = [&](uint32_t column, double value) {
            Database::Cell cell;
            cell.isEmpty = false;
            cell.number = value;
            row.cells.push_back({column, cell});
        };
        const auto text = [&](uint32_t column, const std::string& value) {
            Database::Cell cell;
            cell.isEmpty = false;
            cell.text = value;
            row.cells.push_back({column, cell});
        };
        number(0, i);
        number(4, i % 2);
        text(5, "Room " + std::to_string(i));
        number(6, i % 9);
        number(7, 16);
        number(8, i % 3 == 0 ? 1 : 0);
        Database::Cell addresses;
        addresses.isEmpty = false;
        addresses.binary.assign(i % 2 == 0 ? 32 : 16, 0);
        const std::string first = "10.0." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        std::memcpy(addresses.binary.data(), first.data(), first.size());
        if (i % 2 == 0)
            std::memcpy(addresses.binary.data() + 16, "192.168.0.1", 11);
        row.cells.push_back({9, addresses});
        // Runs from 25000 to 25999; a port of zero would make the decoder drop the row.
        number(10, 25000 + i % 1000);
        // In every fourth row the comment cell is absent rather than empty, which makes the
        // decoder fall back on its default.
        if (i % 4 != 0)
            text(11, "welcome");
        // Sent as decimal text: row 1 gives "68719484655". The base is beyond 32 bits, hence the
        // 64-bit sum.
        text(12, std::to_string(0x1000000000ull + static_cast<uint64_t>(i) * 7919));
        table.rows.push_back(row);
    }
    NetBitStream message;
    // The identifier has to come first: ReferenceDecode steps over exactly one byte before it
    // reads the table.
    message.WriteUInt8(Database::kIDQueryReply);
    Database::WriteTable(message, table);
    return message.GetData();
}

// The reference: a bit reader and decoder written for this one layout.
struct Bits
{
    const uint8_t* data;
    size_t size;
    // Counted in bits, not bytes: position 13 is bit 5 of byte 1, counted from the top.
    size_t position = 0;
    // Stays set once a read has run past the end, so callers can read several fields and test it
    // afterwards.
    bool failed = false;

    // Takes bits from the top of each byte, most significant first. At position 6, four bits come
    // from the low two of byte 0 and the high two of byte 1. A read that doesn't fit returns 0 and
    // leaves the position where it was.
    uint32_t Read(int count)
    {
        if (position + count > size * 8)
        {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position)
            value = value << 1 | ((data[position >> 3] >> (7 - (position & 7))) & 1);
        return value;
    }
    // A 16-bit character count, then for each character a flag bit: 1 means 8 bits follow, 0 means
    // 7. Six characters with flag 0 thus take 16 + 6 * 8 = 64 bits. The test of the failure flag
    // stops a large count from looping on after the data has ended.
    std::string Text()
    {
        const uint32_t count = Read(16);
        std::string text;
        text.reserve(count);
        for (uint32_t i = 0; i < count && !failed; ++i)
            text.push_back(static_cast<char>(Read(1) != 0 ? Read(8) : Read(7)));
        return text;
    }
};

// The column's kind decides which member is filled. A cell that is absent or sent empty keeps
// zero, empty text and no bytes, and the row checks rely on those defaults.
struct ReferenceCell
{
    bool present = false;
    double number = 0;
    std::string text;
    std::vector<uint8_t> binary;
};

// Returns false for a malformed table, in which case the list may already hold some hosts. The
// packet must have at least its identifier byte, since the start and the size both step over it.
// Clearing the list keeps its capacity for the next call.
bool ReferenceDecode(const std::vector<uint8_t>& packet, std::vector<HostData>& hosts)
{
    hosts.clear();
    Bits bits{packet.data() + 1, packet.size() - 1};
    const uint32_t columns = bits.Read(32);
    // The fields below need columns up to 12, and the upper limit keeps a wild count from sizing
    // the kinds array. A failed read gives 0 and is refused here as well.
    if (columns < 13 || columns > 10000)
        return false;
    std::vector<uint8_t> kinds(columns);
    for (uint8_t& kind : kinds)
    {
        // The column's name is read only to get past it; columns are known by position.
        bits.Text();
        kind = static_cast<uint8_t>(bits.Read(8));
    }
    const uint32_t rows = bits.Read(32);
    ReferenceCell cells[13];
    for (uint32_t r = 0; r < rows && !bits.failed; ++r)
    {
        bits.Read(32);
        const uint32_t count = bits.Read(32);
        // The cells are reused from row to row. Without this reset row 4, which has no comment,
        // would show the "welcome" of row 3.
        for (ReferenceCell& cell : cells)
            cell = ReferenceCell();
        for (uint32_t c = 0; c < count && !bits.failed; ++c)
        {
            const uint32_t column = bits.Read(32);
            if (column >= columns)
                return false;
            ReferenceCell ignored;
            // Columns past the known ones are still decoded, into a throwaway cell, because the
            // position must move over their contents.
            ReferenceCell& cell = column < 13 ? cells[column] : ignored;
            // A leading 1 marks an empty cell with no value behind it.
            if (bits.Read(1) != 0)
                continue;
            cell.present = true;
            if (kinds[column] == Database::kNumeric)
            {
                // A number is the 64 bits of a double, upper half first; the separate statement
                // fixes the order of the two reads.
                const uint64_t high = bits.Read(32);
                const uint64_t raw = high << 32 | bits.Read(32);
                std::memcpy(&cell.number, &raw, 8);
            }
            else if (kinds[column] == Database::kString)
                cell.text = bits.Text();
            else if (kinds[column] == Database::kBinary)
            {
                const uint32_t length = bits.Read(32);
                // Binary contents start on a whole byte, so position 41 moves to 48. The reader
                // starts one whole byte into the packet, so its byte boundaries are the packet's
                // own.
                bits.position = (bits.position + 7) & ~size_t{7};
                // Tested before the copy, in bytes. Rounding up can't carry the position past the
                // end, as the end is itself a whole byte, so the subtraction doesn't wrap.
                if (length > bits.size - bits.position / 8)
                    return false;
                cell.binary.assign(bits.data + bits.position / 8, bits.data + bits.position / 8 + length);
                bits.position += length * 8;
            }
            else
                bits.Read(32);
        }
        // A host needs a name, an address, a port and a GUID. The row's cells are already read by
        // now, so skipping it leaves the position at the next row.
        if (cells[5].text.empty() || cells[9].binary.empty() || cells[10].number == 0 || cells[12].text.empty())
            continue;
        HostData host;
        host.useNat = static_cast<int>(cells[4].number);
        // The game type isn't a column of the table; this must equal the type GetWorld queries
        // for, or the lists differ.
        host.gameType = "fish";
        host.gameName = cells[5].text;
        host.connectedPlayers = static_cast<int>(cells[6].number);
        host.playerLimit = static_cast<int>(cells[7].number);
        host.passwordProtected = cells[8].number != 0;
        if (cells[9].binary.size() % 16 == 0)
            for (size_t at = 0; at < cells[9].binary.size() && cells[9].binary[at] != 0; at += 16)
                host.ip.emplace_back(reinterpret_cast<const char*>(cells[9].binary.data() + at),
                                     strnlen(reinterpret_cast<const char*>(cells[9].binary.data() + at), 16));
        host.port = static_cast<int>(cells[10].number);
        host.comment = cells[11].text;
        host.guid = cells[12].text;
        hosts.push_back(std::move(host));
    }
    return !bits.failed;
}

// Compares in order, so the same hosts in another order count as different. The sizes are compared
// first because the loop indexes both lists by the first one's length.
bool Same(const std::vector<HostData>& a, const std::vector<HostData>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].useNat != b[i].useNat || a[i].gameType != b[i].gameType || a[i].gameName != b[i].gameName ||
            a[i].connectedPlayers != b[i].connectedPlayers || a[i].playerLimit != b[i].playerLimit ||
            a[i].ip != b[i].ip || a[i].port != b[i].port || a[i].passwordProtected != b[i].passwordProtected ||
            a[i].comment != b[i].comment || a[i].guid != b[i].guid)
            return false;
    return true;
}

struct World
{
    MasterServerInterface* masterServer = nullptr;
    NetworkPacket packet;
};

World& GetWorld()
{
    // Runs once, for whichever benchmark asks first, and ahead of its timed loop. The classes are
    // enrolled and the dispatch table finalised before the interface object is created.
    static World* world = [] {
        StartFuzzObjectSystem(EnrolClasses);
        GetMessageDispatchTable().Finalize();
        auto* made = new World;
        made->masterServer = CreateObjectFromCode<MasterServerInterface>();
        ManagerTable::SetManager(kMasterServerInterfaceSlot, made->masterServer);
        made->packet.data = MakeReply();
        // The query's game type names the hosts; nothing is sent without a kit.
        made->masterServer->QueryHostList("fish");
        made->masterServer->HandlePacket(made->packet);
        std::vector<HostData> reference;
        // The row count is tested as well as equality, so two decoders that dropped the same rows
        // would not pass.
        if (!ReferenceDecode(made->packet.data, reference) || reference.size() != static_cast<size_t>(kRows) ||
            !Same(reference, made->masterServer->GetHostList()))
        {
            std::fprintf(stderr, "the engine's host list differs from the reference decoder's\n");
            std::exit(1);
        }
        return made;
    }();
    return *world;
}

void HostListThroughHandlePacket(benchmark::State& state)
{
    World& world = GetWorld();
    // The same packet is handled each time, so an iteration rebuilds the same list.
    for (auto _ : state)
    {
        world.masterServer->HandlePacket(world.packet);
        benchmark::DoNotOptimize(world.masterServer->GetHostList().data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void HostListReferenceDecoder(benchmark::State& state)
{
    World& world = GetWorld();
    // Declared outside the loop so that later iterations reuse the list's capacity; the strings in
    // each host are still built anew.
    std::vector<HostData> hosts;
    for (auto _ : state)
    {
        ReferenceDecode(world.packet.data, hosts);
        benchmark::DoNotOptimize(hosts.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(HostListThroughHandlePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(HostListReferenceDecoder)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
