// VORTA_OWN_UNIT: its s_Kit is the other host kits' name for their own kit.
#include "Classes/HostNetKit.h"

#include "Platform/NetKit/NetKitNatPunchthroughClient.h"
#include "Platform/NetKit/NetKitNatTypeDetectionClient.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Networking/NetworkKit.h"

#include <algorithm>

namespace
{
// The host and port go across as they are, with no change of byte order, so both address types
// must hold them the same way round. FromKit is the exact reverse.
NetKit::Address ToKit(const SystemAddress& address)
{
    return NetKit::Address{address.binaryAddress, address.port};
}

SystemAddress FromKit(const NetKit::Address& address)
{
    // Only these two values come from the kit's address; anything else in a SystemAddress keeps
    // its default.
    SystemAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

// Owns one kit client by value. GetClient exists for HostNetworkPeer, which needs the kit object
// itself to plug it in and cannot get it through the engine's interface.
class HostNatPunchthroughClient final : public INatPunchthroughClient
{
public:
    bool OpenNat(uint64_t targetGuid, const SystemAddress& facilitator) override
    {
        return m_Client.OpenNatPunchthrough(targetGuid, ToKit(facilitator));
    }
    void SetFacilitator(const SystemAddress& facilitator) override { m_Client.SetFacilitator(ToKit(facilitator)); }
    NetKit::NatPunchthroughClient& GetClient() { return m_Client; }

private:
    NetKit::NatPunchthroughClient m_Client;
};

class HostNatTypeDetector final : public INatTypeDetector
{
public:
    bool DetectNatType(const SystemAddress& tester) override { return m_Client.DetectNatType(ToKit(tester)); }
    NetKit::NatTypeDetectionClient& GetClient() { return m_Client; }

private:
    NetKit::NatTypeDetectionClient m_Client;
};

// Adapts one kit peer to the engine's interface. Most calls pass straight through with addresses
// converted at the boundary; the ones that do more are sending, receiving, remote calls and
// attaching clients.
class HostNetworkPeer final : public INetworkPeer
{
public:
    bool Startup(uint16_t maxConnections, uint16_t port) override { return m_Peer.Startup(maxConnections, port); }
    void Shutdown(uint32_t blockMilliseconds) override { m_Peer.Shutdown(blockMilliseconds); }
    bool IsActive() const override { return m_Peer.IsActive(); }
    void SetMaximumIncomingConnections(uint16_t count) override { m_Peer.SetMaximumIncomingConnections(count); }
    void SetIncomingPassword(const void* bytes, size_t length) override { m_Peer.SetIncomingPassword(bytes, length); }
    std::string GetIncomingPassword() const override { return m_Peer.GetIncomingPassword(); }
    void InitializeSecurity() override {}
    void DisableSecurity() override {}
    bool Connect(const char* host, uint16_t port, const void* password, size_t passwordLength, int attempts,
                 int intervalMilliseconds) override
    {
        return m_Peer.Connect(host, port, password, passwordLength, attempts, intervalMilliseconds);
    }
    bool IsConnected(const SystemAddress& address) const override { return m_Peer.IsConnected(ToKit(address)); }
    void CloseConnection(const SystemAddress& address, bool sendNotice) override
    {
        m_Peer.CloseConnection(ToKit(address), sendNotice);
    }
    bool Send(const uint8_t* data, size_t bitCount, NetworkReliability reliability,
              const SystemAddress& target) override
    {
        // The kit is given one of two kinds here: anything other than reliable ordered goes out as
        // unreliable sequenced, where a packet may be lost.
        const NetKit::Reliability kind =
            reliability == kNetworkReliableOrdered ? NetKit::kReliableOrdered : NetKit::kUnreliableSequenced;
        // The engine counts bits and the kit's send takes bytes, so a part-filled last byte must
        // count whole: 8 bits give 1 byte, 9 bits give (9 + 7) / 8 = 2. Rounding down would cut
        // off the last bits.
        return m_Peer.Send(data, (bitCount + 7) / 8, kind, ToKit(target));
    }
    std::unique_ptr<NetworkPacket> Receive() override
    {
        std::unique_ptr<NetKit::Packet> packet = m_Peer.Receive();
        // Null is passed on as the sign that there is no packet to hand over, so a caller can loop
        // until it gets one.
        if (!packet)
            return nullptr;
        auto result = std::make_unique<NetworkPacket>();
        result->sender = FromKit(packet->sender);
        result->senderGuid = packet->senderGuid;
        // The bytes are moved, not copied, since the kit's packet is destroyed when this method
        // returns.
        result->data = std::move(packet->data);
        return result;
    }
    void RegisterRemoteProcedure(const char* name, RemoteCallHandler handler) override
    {
        // The handler lives inside the lambda for as long as the peer keeps the registration. The
        // parameters are rebuilt for each call and live on the stack, and the name points into the
        // kit's call, so a handler that wants them later must copy them.
        m_Peer.RegisterRemoteProcedure(name, [handler = std::move(handler)](const NetKit::RemoteCall& call) {
            RemoteCallParameters parameters;
            parameters.bits = call.bits;
            parameters.bitCount = call.bitCount;
            parameters.sender = FromKit(call.sender);
            parameters.hasTimestamp = call.hasTimestamp;
            parameters.timestamp = call.timestamp;
            parameters.name = call.name.c_str();
            handler(parameters);
        });
    }
    bool CallRemoteProcedure(const char* name, const uint8_t* bits, uint32_t bitCount, const SystemAddress& target,
                             bool withTimestamp) override
    {
        // Remote calls go reliable ordered whatever the caller does, as this interface offers no
        // choice of kind.
        return m_Peer.CallRemoteProcedure(name, bits, bitCount, NetKit::kReliableOrdered, ToKit(target),
                                          withTimestamp);
    }
    bool SendRemoteCall(const OutgoingRemoteCall& call) override
    {
        // Stays empty for a direct call. A relayed call gets 7 bytes: the identifier, the final
        // address with its bits flipped, and the port. An identifier of 0 therefore cannot be used
        // for a relay.
        std::vector<uint8_t> wrapper;
        if (call.relayIdentifier != 0)
        {
            const uint32_t complemented = ~call.finalTarget.binaryAddress;
            wrapper.push_back(call.relayIdentifier);
            // The four address bytes are taken in memory order, so an address stored as 192, 168,
            // 0, 1 is written as 63, 87, 255, 254.
            const auto* bytes = reinterpret_cast<const uint8_t*>(&complemented);
            wrapper.insert(wrapper.end(), bytes, bytes + 4);
            // The port is written high byte first on any machine: 25000 is 0x61A8 and becomes
            // 0x61, 0xA8.
            wrapper.push_back(static_cast<uint8_t>(call.finalTarget.port >> 8));
            wrapper.push_back(static_cast<uint8_t>(call.finalTarget.port & 0xFF));
        }
        // The packet itself goes to call.target; the final target travels only in the wrapper. A
        // null timestamp pointer means the call is not stamped, which keeps a real stamp of 0
        // distinct from none.
        return m_Peer.SendRemoteProcedure(call.name, call.bits, call.bitCount, NetKit::kReliableOrdered,
                                          ToKit(call.target), call.stamped ? &call.timestamp : nullptr, wrapper);
    }
    std::string RunRemoteProcedurePacket(const uint8_t* data, size_t length, const SystemAddress& sender) override
    {
        return m_Peer.RunRemoteProcedurePacket(data, length, ToKit(sender));
    }
    bool Ping(const char* host, uint16_t port) override { return m_Peer.Ping(host, port); }
    int GetLastPing(const SystemAddress& address) const override { return m_Peer.GetLastPing(ToKit(address)); }
    uint64_t GetGuid() const override { return m_Peer.GetGuid(); }
    uint64_t GetGuidOf(const SystemAddress& address) const override { return m_Peer.GetGuidOf(ToKit(address)); }
    SystemAddress GetInternalAddress() const override { return FromKit(m_Peer.GetInternalAddress()); }
    SystemAddress GetExternalAddress() const override { return FromKit(m_Peer.GetInternalAddress()); }
    bool AttachNatPunchthroughClient(INatPunchthroughClient& client) override
    {
        // Only a client made by this kit holds a kit object to plug in. One from another
        // implementation fails the cast and the attach answers false.
        auto* ours = dynamic_cast<HostNatPunchthroughClient*>(&client);
        return ours != nullptr && m_Peer.AttachPlugin(ours->GetClient());
    }
    void DetachNatPunchthroughClient(INatPunchthroughClient& client) override
    {
        // A client this kit did not make could not have been attached, so it is passed over
        // silently.
        if (auto* ours = dynamic_cast<HostNatPunchthroughClient*>(&client))
            m_Peer.DetachPlugin(ours->GetClient());
    }
    bool AttachNatTypeDetector(INatTypeDetector& detector) override
    {
        // The same rule as for the punchthrough client: a foreign detector is refused.
        auto* ours = dynamic_cast<HostNatTypeDetector*>(&detector);
        return ours != nullptr && m_Peer.AttachPlugin(ours->GetClient());
    }
    void DetachNatTypeDetector(INatTypeDetector& detector) override
    {
        if (auto* ours = dynamic_cast<HostNatTypeDetector*>(&detector))
            m_Peer.DetachPlugin(ours->GetClient());
    }

private:
    NetKit::Peer m_Peer;
};

// The factory the engine sees. What it creates belongs to the caller and holds no pointer back to
// the kit. Clients and peers must come from the same kind of kit, because attaching casts to the
// classes above.
class HostNetworkKit final : public INetworkKit
{
public:
    std::unique_ptr<INetworkPeer> CreatePeer() override { return std::make_unique<HostNetworkPeer>(); }
    std::unique_ptr<INatPunchthroughClient> CreateNatPunchthroughClient() override
    {
        return std::make_unique<HostNatPunchthroughClient>();
    }
    std::unique_ptr<INatTypeDetector> CreateNatTypeDetector() override
    {
        return std::make_unique<HostNatTypeDetector>();
    }
    uint64_t GetTime() const override { return NetKit::GetTime(); }
    bool ResolveHost(const char* name, std::string& dotted) const override
    {
        // Only the host part is wanted, so the port is given as 0. On failure the caller's text is
        // left untouched.
        NetKit::Address address;
        if (!NetKit::ResolveHost(name, 0, address))
            return false;
        dotted = NetKit::AddressToString(address, false);
        return true;
    }
};

std::unique_ptr<HostNetworkKit> s_Kit;
} // namespace

void InstallHostNetKit()
{
    // A repeated install reuses the existing kit, so a pointer the engine already holds stays
    // valid.
    if (!s_Kit)
        s_Kit = std::make_unique<HostNetworkKit>();
    SetNetworkKit(s_Kit.get());
}

void RemoveHostNetKit()
{
    // The engine's pointer is cleared before the kit is freed, so it never dangles, and only if it
    // still names this kit: one installed since by someone else stays in place.
    if (GetNetworkKit() == s_Kit.get())
        SetNetworkKit(nullptr);
    s_Kit.reset();
}
