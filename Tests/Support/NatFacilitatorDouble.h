#pragma once

#include "Platform/NetKit/NetKitNatPunchthroughClient.h"

#include <cstdint>
#include <random>
#include <vector>

// A NAT facilitator for the tests, on loopback: a kit peer that accepts connections without a
// password and answers the punch-through client's requests with the wire form of
// docs/networking-kit.md. A request for a GUID it does not hold is answered as unknown; otherwise
// both sides are told to punch, and the side that asked hears when the target leaves.
class NatFacilitatorDouble final : public NetKit::PeerPlugin
{
public:
    NatFacilitatorDouble();
    ~NatFacilitatorDouble() override;

    // A socket on any port; false when it cannot be opened.
    bool Start(uint16_t connections = 8);
    uint16_t GetPort() const;
    // Whether a peer with the GUID holds a connection to the facilitator.
    bool Holds(uint64_t guid) const;
    // Requests answered by telling both sides to punch, and as unknown.
    int GetPunchesStarted() const;
    int GetUnknownTargets() const;

    bool OnMessage(const NetKit::PluginSource& source, const uint8_t* data, size_t length) override;
    bool OnDatagram(const NetKit::Address&, const uint8_t*, size_t) override { return false; }
    void OnConnectionClosed(const NetKit::Address& address, uint64_t guid) override;
    void OnUpdate(uint64_t) override {}
    void OnShutdown() override { m_Sessions.clear(); }

private:
    struct Session
    {
        NetKit::Address asker;
        NetKit::Address target;
        uint64_t targetGuid = 0;
    };

    NetKit::Peer m_Peer;
    std::mt19937_64 m_Tokens;
    std::vector<Session> m_Sessions;
    int m_PunchesStarted = 0;
    int m_UnknownTargets = 0;
};
