#pragma once

// A networking kit for the network fuzz targets: its peer hands the packets queued on it to the
// manager and drops every send. A remote call packet is 11, a byte naming the procedure (its
// index, modulo the count, in the list the kit was made with), then the parameter bits; it runs
// the handler registered under that name, from one of four sender addresses, without time stamp.

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Networking/NetworkKit.h"
#include "Runtime/Networking/NetworkManager.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace FeedNetwork
{
inline SystemAddress Address(uint32_t host, uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = host;
    address.port = port;
    return address;
}

inline const SystemAddress kSenders[4] = {Address(0x0100007Fu, 5000), Address(0x0100007Fu, 5001),
                                          Address(0x0200007Fu, 10746), Address(0x0A02000Au, 4321)};

class FeedPeer final : public INetworkPeer
{
public:
    explicit FeedPeer(const std::vector<std::string>& procedureNames) : m_ProcedureNames(procedureNames) {}

    bool Startup(uint16_t, uint16_t) override
    {
        m_Active = true;
        return true;
    }
    void Shutdown(uint32_t) override { m_Active = false; }
    bool IsActive() const override { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t) override {}
    void SetIncomingPassword(const void* bytes, size_t length) override
    {
        m_Password.assign(static_cast<const char*>(bytes), bytes != nullptr ? length : 0);
    }
    std::string GetIncomingPassword() const override { return m_Password; }
    void InitializeSecurity() override {}
    void DisableSecurity() override {}
    bool Connect(const char*, uint16_t, const void*, size_t, int, int) override { return m_Active; }
    bool IsConnected(const SystemAddress&) const override { return false; }
    void CloseConnection(const SystemAddress&, bool) override {}
    bool Send(const uint8_t*, size_t, NetworkReliability, const SystemAddress&) override { return true; }
    std::unique_ptr<NetworkPacket> Receive() override
    {
        if (packets.empty())
            return nullptr;
        auto packet = std::make_unique<NetworkPacket>(std::move(packets.front()));
        packets.pop_front();
        return packet;
    }
    void RegisterRemoteProcedure(const char* name, RemoteCallHandler handler) override
    {
        m_Procedures[name] = std::move(handler);
    }
    bool CallRemoteProcedure(const char*, const uint8_t*, uint32_t, const SystemAddress&, bool) override
    {
        return true;
    }
    std::string RunRemoteProcedurePacket(const uint8_t* data, size_t length, const SystemAddress& sender) override
    {
        if (length < 2 || m_ProcedureNames.empty())
            return "short call";
        const std::string& name = m_ProcedureNames[data[1] % m_ProcedureNames.size()];
        const auto found = m_Procedures.find(name);
        if (found == m_Procedures.end())
            return "unknown call";
        RemoteCallParameters call;
        call.bits = data + 2;
        call.bitCount = static_cast<uint32_t>((length - 2) * 8);
        call.sender = sender;
        call.name = name.c_str();
        found->second(call);
        return std::string();
    }
    bool Ping(const char*, uint16_t) override { return m_Active; }
    int GetLastPing(const SystemAddress&) const override { return -1; }
    uint64_t GetGuid() const override { return 1; }
    uint64_t GetGuidOf(const SystemAddress&) const override { return 2; }
    SystemAddress GetInternalAddress() const override { return Address(0, 5002); }
    SystemAddress GetExternalAddress() const override { return Address(0, 5002); }

    std::deque<NetworkPacket> packets;

private:
    std::vector<std::string> m_ProcedureNames;
    bool m_Active = false;
    std::string m_Password;
    std::map<std::string, RemoteCallHandler> m_Procedures;
};

class FeedKit final : public INetworkKit
{
public:
    explicit FeedKit(std::vector<std::string> procedureNames) : m_ProcedureNames(std::move(procedureNames)) {}

    std::unique_ptr<INetworkPeer> CreatePeer() override
    {
        auto peer = std::make_unique<FeedPeer>(m_ProcedureNames);
        last = peer.get();
        return peer;
    }
    uint64_t GetTime() const override { return 1000; }
    bool ResolveHost(const char* name, std::string& dotted) const override
    {
        dotted = name;
        return true;
    }
    FeedPeer* last = nullptr;

private:
    std::vector<std::string> m_ProcedureNames;
};

// Makes the kit the networking kit and the network manager over it (the object model's), in its
// slot; the peer is the one the manager made on the kit.
inline void MakeManager(FeedKit& kit, NetworkManager*& manager, FeedPeer*& peer)
{
    SetNetworkKit(&kit);
    manager = CreateObjectFromCode<NetworkManager>();
    peer = kit.last;
    ManagerTable::SetManager(kNetworkManagerSlot, manager);
}

// Puts the manager in the role an input asks for: 0 a server on port 5002, 1 a client connecting
// to sender 0, any other number disconnected.
inline void TakeRole(NetworkManager& manager, int role)
{
    if (role == 0)
        manager.InitializeServer(8, 5002, false);
    else if (role == 1)
        manager.ConnectToSingleIP("127.0.0.1", 5000, 0, "");
    else
        manager.Disconnect(0, true);
}

// Queues one packet from one of the four senders.
inline void Queue(FeedPeer& peer, int sender, std::vector<uint8_t> bytes)
{
    NetworkPacket packet;
    packet.sender = kSenders[sender & 3];
    packet.senderGuid = static_cast<uint64_t>(sender);
    packet.data = std::move(bytes);
    peer.packets.push_back(std::move(packet));
}

// What a session's peers send first, queued before an input's packets: a server hears each of
// the four senders ask to be registered as a player (1 to 4, each given the batches of view
// identifiers the minimum needs: player 1 holds 50 to 149); a client hears from sender 0, its
// server, that the connection is accepted and which player it is (7, with batch 3 of 50).
inline void QueueSession(FeedPeer& peer, bool server)
{
    if (server)
    {
        for (int sender = 0; sender < 4; ++sender)
            Queue(peer, sender, {NetworkManager::kIDRequestClientInit, 0, 0, 0, 1});
        return;
    }
    Queue(peer, 0, {NetworkManager::kIDConnectionRequestAccepted});
    Queue(peer, 0, {NetworkManager::kIDClientInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 3});
}

// Queues the packets of an input on the peer: each is one byte naming its sender (the low two
// bits: one of the four addresses), two bytes of length (highest first) and the bytes, cut at
// the input's end. With `prefix` each packet starts with that byte before its own bytes.
inline void QueuePackets(FeedPeer& peer, const uint8_t* data, size_t size, const uint8_t* prefix = nullptr)
{
    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t sender = data[at];
        const size_t length = static_cast<size_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        const size_t taken = length < size - at ? length : size - at;
        NetworkPacket packet;
        packet.sender = kSenders[sender & 3];
        packet.senderGuid = sender;
        if (prefix != nullptr)
            packet.data.push_back(*prefix);
        packet.data.insert(packet.data.end(), data + at, data + at + taken);
        peer.packets.push_back(std::move(packet));
        at += taken;
    }
}

// Opens the frame of an input of one byte or more: the role its first byte asks for (that byte
// modulo `roles`, see TakeRole), with `session` the packets the session's peers send first, then
// the rest of the input as packets (see QueuePackets). Gives how many packets came before the
// input's.
inline size_t QueueInput(NetworkManager& manager, FeedPeer& peer, const uint8_t* data, size_t size, int roles,
                         bool session, const uint8_t* prefix = nullptr)
{
    const int role = data[0] % roles;
    TakeRole(manager, role);
    if (session)
        QueueSession(peer, role == 0);
    const size_t before = peer.packets.size();
    QueuePackets(peer, data + 1, size - 1, prefix);
    return before;
}

// Closes an input's frame: the packets the frame left are dropped and the manager disconnects,
// which ends the session and what it buffered.
inline void EndInput(NetworkManager& manager, FeedPeer& peer)
{
    peer.packets.clear();
    manager.Disconnect(0, true);
}
} // namespace FeedNetwork
