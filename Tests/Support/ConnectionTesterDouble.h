#pragma once

#include "Platform/NetKit/NetKitNatTypeDetectionClient.h"

#include <cstdint>

// A connection tester for the tests, on loopback: a kit peer that accepts testers' connections and
// answers both tests. A NAT-type request is answered by the wire form of docs/networking-kit.md:
// a probe datagram from a socket of its own, then, once the client says the probe came through,
// the type it is set to give. A port to test (message 253) is connected back to, or answered with
// 254 when the port is to count as blocked. The test's thread calls Pump to let it read its
// application messages.
class ConnectionTesterDouble final : public NetKit::PeerPlugin
{
public:
    ConnectionTesterDouble();
    ~ConnectionTesterDouble() override;

    // A socket on any port; false when it cannot be opened.
    bool Start();
    uint16_t GetPort() const;
    // The NAT type (byte 1 of 108) to answer with.
    void SetNatType(uint8_t type);
    // While held, probes go out but no type comes back: a NAT test stays running.
    void HoldResults(bool hold);
    // Whether a port to test is connected back to (else answered with 254).
    void SetConnectBack(bool connectBack);
    // No new connections are taken (the client hears 18).
    void RefuseConnections();
    // Ends every connection with a notice (19), or without one (the client loses it: 20).
    void DropConnections(bool withNotice);
    // Reads the application messages that arrived; the number of ports it was asked to test.
    int Pump();
    int GetPortsAsked() const { return m_PortsAsked; }
    uint16_t GetLastPortAsked() const { return m_LastPortAsked; }
    int GetNatRequests() const;
    int GetProbesSeen() const;
    // Whether any peer holds a connection to it, and how many connected to it so far.
    bool HasConnections() const;
    int GetConnectionsSeen() const { return m_ConnectionsSeen; }

    bool OnMessage(const NetKit::PluginSource& source, const uint8_t* data, size_t length) override;
    bool OnDatagram(const NetKit::Address&, const uint8_t*, size_t) override { return false; }
    void OnConnectionClosed(const NetKit::Address&, uint64_t) override {}
    void OnUpdate(uint64_t) override {}
    void OnShutdown() override {}

private:
    NetKit::Peer m_Peer;
    // The probes go from here, a socket that is not the one the client connected to.
    int m_ProbeSocket = -1;
    uint8_t m_NatType = 0;
    bool m_ConnectBack = true;
    bool m_HoldResults = false;
    int m_ConnectionsSeen = 0;
    int m_NatRequests = 0;
    int m_ProbesSeen = 0;
    int m_PortsAsked = 0;
    uint16_t m_LastPortAsked = 0;
    std::vector<NetKit::Address> m_Clients;
};
