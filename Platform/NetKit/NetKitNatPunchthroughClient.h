#pragma once

#include "Platform/NetKit/NetKitPeer.h"

#include <cstdint>
#include <vector>

// The NAT punch-through client: a plug-in of a peer that asks a facilitator (a service both sides
// are connected to) for a way to another peer known by its GUID, and then sends punch datagrams to
// the address the facilitator names until the other side's arrive. The wire form is in
// docs/networking-kit.md.
namespace NetKit
{
// Messages between the client and the facilitator, on the handshake's channel of the connection
// to the facilitator. Sizes include the identifier byte; numbers are big-endian, a host is as
// stored (network order).
enum NatMessage : uint8_t
{
    // client to facilitator: target GUID (8). 9 bytes.
    kNatRequest = PeerPlugin::kFirstPluginMessage,
    // facilitator to client: target GUID (8). 9 bytes.
    kNatTargetUnknown = 0x11,
    // facilitator to both sides: role (1: the side that asked, 0: the target), the other side's
    // GUID (8), host (4) and port (2), the punch token (8). 24 bytes.
    kNatPunchNow = 0x12,
    // facilitator to the side that asked: target GUID (8); the target left during the punch. 9 bytes.
    kNatTargetLeft = 0x13,
};
constexpr size_t kNatGuidMessageSize = 9;
constexpr size_t kNatPunchNowSize = 24;
// Punch datagrams: a tag, then the token the facilitator gave both sides.
constexpr uint8_t kNatPunchTag[8] = {'V', 'N', 'K', 'P', 'U', 'N', 'C', 'H'};
constexpr uint8_t kNatPunchAnswerTag[8] = {'V', 'N', 'K', 'P', 'U', 'N', 'O', 'K'};
constexpr size_t kNatPunchDatagramSize = 16;

struct NatPunchthroughTimings
{
    // Punch datagrams sent to the other side, `intervalMilliseconds` apart; the punch fails one
    // interval after the last.
    int attempts = 20;
    uint32_t intervalMilliseconds = 100;
    // How long the facilitator may take to answer a request.
    uint32_t answerMilliseconds = 5000;
};

// The outcomes arrive in the peer's receive queue as packets:
// - 74 (kNatPunchthroughSucceeded), byte 1: 1 on the side that asked, 0 on the target; the sender
//   is the other side's punched address, the sender GUID its GUID;
// - 69 (kNatTargetNotConnected) and 71 (kNatTargetConnectionLost): the target GUID in bytes 1-8;
//   the sender is the facilitator;
// - 73 (kNatPunchthroughFailed), byte 1: 0x80 on the side that asked, 0 on the target; the sender
//   is the other side (the facilitator when it never named one), the sender GUID the other side's.
class NatPunchthroughClient final : public PeerPlugin
{
public:
    // At most this many requests and punches at once.
    static constexpr size_t kMaximumOpen = 16;

    explicit NatPunchthroughClient(const NatPunchthroughTimings& timings = NatPunchthroughTimings());
    ~NatPunchthroughClient() override;

    // Asks the facilitator at `facilitator`, to which the peer must hold an accepted connection it
    // opened itself, for a way to the peer of `targetGuid`. False when refused at once: not
    // attached, no such connection, already asking for that GUID, or too many open.
    bool OpenNatPunchthrough(uint64_t targetGuid, const Address& facilitator);
    // The facilitator whose orders to punch as the target of another side's request this client
    // obeys; such orders from any other connection are dropped. None until set (an address of
    // zeros): then the client punches only as the side that asked.
    void SetFacilitator(const Address& facilitator);

    bool OnMessage(const PluginSource& source, const uint8_t* data, size_t length) override;
    bool OnDatagram(const Address& from, const uint8_t* data, size_t length) override;
    void OnConnectionClosed(const Address& address, uint64_t guid) override;
    void OnUpdate(uint64_t now) override;
    void OnShutdown() override;

private:
    // A request waiting for the facilitator's answer.
    struct Request
    {
        uint64_t targetGuid = 0;
        Address facilitator;
        uint64_t deadline = 0;
    };
    struct Punch
    {
        bool initiator = false;
        uint64_t otherGuid = 0;
        Address other;
        Address facilitator;
        uint64_t token = 0;
        int sent = 0;
        uint64_t nextSend = 0;
        // Succeeded: the punch only answers the other side's late datagrams until `lingerUntil`.
        bool done = false;
        uint64_t lingerUntil = 0;
    };

    void HandlePunchNow(const PluginSource& source, const uint8_t* data);
    void SendPunch(const Punch& punch, const uint8_t* tag);
    void FailRequest(const Request& request);
    size_t OpenCount() const;

    NatPunchthroughTimings m_Timings;
    Address m_Facilitator;
    std::vector<Request> m_Requests;
    std::vector<Punch> m_Punches;
};
}
