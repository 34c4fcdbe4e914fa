#pragma once

#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Networking/LightweightDatabaseClient.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A master server for the tests, on loopback: a kit peer that keeps one table per game type. An
// update row without a row identifier adds a row and answers 200 with its identifier; with one it
// replaces that row; a remove row drops it; a query is answered with 78: four columns of the
// double's own, the eight registration columns and the registering peer's GUID as text, or with 79
// for a table it does not have. Every message it read is kept, bytes and all. The test's thread
// calls Pump to let it read and answer.
class MasterServerDouble
{
public:
    struct Update
    {
        NetKit::Address sender;
        std::string table;
        bool hasRowID = false;
        uint32_t rowID = 0;
        uint8_t mode = 0;
        std::vector<LightweightDatabase::UpdateCell> cells;
    };
    struct Row
    {
        uint32_t rowID = 0;
        std::vector<LightweightDatabase::UpdateCell> cells;
        uint64_t guid = 0;
    };

    MasterServerDouble();
    ~MasterServerDouble();

    bool Start();
    uint16_t GetPort() const;
    // Reads and answers what arrived; how many messages it read.
    int Pump();
    // Sends bytes as a message of its own to a peer connected to it.
    bool Send(const NetKit::Address& to, const std::vector<uint8_t>& bytes);
    // The connected peers, in the order they came.
    const std::vector<NetKit::Address>& GetClients() const { return m_Clients; }
    const std::vector<Update>& GetUpdates() const { return m_Updates; }
    // The tables queried and the rows removed, in order, as "table" and "table/row".
    const std::vector<std::string>& GetQueries() const { return m_Queries; }
    const std::vector<std::string>& GetRemovals() const { return m_Removals; }
    // Every message read, whole.
    const std::vector<std::vector<uint8_t>>& GetMessages() const { return m_Messages; }
    const std::vector<Row>& GetRows(const std::string& table) { return m_Tables[table]; }
    // What it could not read, one line each.
    const std::vector<std::string>& GetProblems() const { return m_Problems; }

private:
    void ReadUpdate(const NetKit::Packet& packet);
    void ReadQuery(const NetKit::Packet& packet);
    void ReadRemoval(const NetKit::Packet& packet);

    NetKit::Peer m_Peer;
    std::vector<NetKit::Address> m_Clients;
    std::vector<Update> m_Updates;
    std::vector<std::string> m_Queries;
    std::vector<std::string> m_Removals;
    std::vector<std::vector<uint8_t>> m_Messages;
    std::vector<std::string> m_Problems;
    std::map<std::string, std::vector<Row>> m_Tables;
    uint32_t m_NextRowID = 100;
};
