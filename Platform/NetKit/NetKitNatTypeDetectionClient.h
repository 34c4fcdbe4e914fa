#pragma once

#include "Platform/NetKit/NetKitPeer.h"

#include <cstdint>
#include <random>

// The NAT-type detection client: a plug-in of a peer that asks a detection service (a connection
// tester) which kind of NAT stands between them. The service sends probe datagrams from sockets
// of its own; the client tells it, over the connection, each probe that came through, and the
// service answers with the type. The wire form is in docs/networking-kit.md.
namespace NetKit
{
// Messages between the client and the service, on the handshake's channel of the connection to
// the service. Sizes include the identifier byte; numbers are big-endian.
enum NatTypeMessage : uint8_t
{
    // client to service: a token the client chose for this request (8). 9 bytes.
    kNatTypeRequest = 0x14,
    // client to service: the token (8) and the number of a probe that arrived (1). 10 bytes.
    kNatTypeProbeSeen = 0x15,
    // service to client: the NAT type (1). 2 bytes.
    kNatTypeResult = 0x16,
};
constexpr size_t kNatTypeRequestSize = 9;
constexpr size_t kNatTypeProbeSeenSize = 10;
constexpr size_t kNatTypeResultSize = 2;
// Probe datagrams: a tag, the request's token, the probe's number.
constexpr uint8_t kNatTypeProbeTag[8] = {'V', 'N', 'K', 'N', 'A', 'T', 'P', 'R'};
constexpr size_t kNatTypeProbeSize = 17;
// The packet the outcome arrives as in the peer's receive queue: 108, then the type.
constexpr uint8_t kNatTypeDetectionResult = 108;

class NatTypeDetectionClient final : public PeerPlugin
{
public:
    NatTypeDetectionClient() = default;
    ~NatTypeDetectionClient() override;

    // Asks the service at `service`, to which the peer must hold an accepted connection it opened
    // itself. The type arrives as packet 108 from the service; nothing arrives when the
    // connection ends first. False when refused at once: not attached or no such connection. A
    // new request replaces one still open.
    bool DetectNatType(const Address& service);

    bool OnMessage(const PluginSource& source, const uint8_t* data, size_t length) override;
    bool OnDatagram(const Address& from, const uint8_t* data, size_t length) override;
    void OnConnectionClosed(const Address& address, uint64_t guid) override;
    void OnUpdate(uint64_t) override {}
    void OnShutdown() override { m_Detecting = false; }

private:
    bool m_Detecting = false;
    Address m_Service;
    uint64_t m_Token = 0;
    std::mt19937_64 m_Tokens{std::random_device{}()};
};
}
