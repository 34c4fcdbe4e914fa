#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the network manager asks of the networking kit: one peer that starts a socket, accepts and
// makes connections, sends bytes reliably or not, calls remote procedures by name, pings and
// tells round-trip times, a NAT punch-through client and a NAT-type detection client to attach to
// it, and a clock. The host installs a kit at start-up; without one no peer
// can be made and every session operation fails as a peer that cannot start.

// An IPv4 address as stored (network byte order) and a port. The unassigned address is all ones.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    static SystemAddress Unassigned() { return SystemAddress(); }
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    // Dotted text, ":port" after it when asked; "UNASSIGNED_SYSTEM_ADDRESS" for the unassigned one.
    std::string ToString(bool withPort) const;
};

// One packet the kit received: the sender, the sender's GUID and the bytes (the first byte says
// what the packet is).
struct NetworkPacket
{
    SystemAddress sender;
    uint64_t senderGuid = 0;
    std::vector<uint8_t> data;
};

// A remote call as its handler sees it: the parameter bits (`bitCount` of them, from the top bit
// of `bits[0]`), the sender and, when the call carried one, its time stamp in milliseconds on
// this peer's clock.
struct RemoteCallParameters
{
    const uint8_t* bits = nullptr;
    uint32_t bitCount = 0;
    SystemAddress sender;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    const char* name = "";
};
using RemoteCallHandler = std::function<void(const RemoteCallParameters&)>;

// A remote call to send: its name and parameter bits, its time stamp on this peer's clock (none
// unless `stamped`), and the system it goes to. With a relay identifier (133 or 134) `target` is
// the relay proxy and the call travels wrapped for it: the identifier, `finalTarget`'s address
// (each bit inverted) and port, then the call.
struct OutgoingRemoteCall
{
    const char* name = "";
    const uint8_t* bits = nullptr;
    uint32_t bitCount = 0;
    bool stamped = false;
    uint64_t timestamp = 0;
    SystemAddress target;
    uint8_t relayIdentifier = 0;
    SystemAddress finalTarget;
};

// How the manager and the services connect: 12 attempts, 500 ms apart.
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMilliseconds = 500;

enum NetworkReliability
{
    kNetworkReliableOrdered,
    kNetworkUnreliableSequenced,
};

// The kit's NAT punch-through client, a plug-in of a peer. Attached, it also answers a facilitator
// that names this peer as the target of another's request.
class INatPunchthroughClient
{
public:
    virtual ~INatPunchthroughClient() = default;
    // Asks the facilitator, to which the peer it is attached to holds a connection it opened, for
    // a way to the peer of `targetGuid`. The outcome arrives later as a packet: 74 (byte 1 set;
    // the sender is the punched address), 69 (the target is not at the facilitator), 71 (the
    // target left during the punch) or 73 (the punch failed; byte 1's top bit set). False when
    // refused at once.
    virtual bool OpenNat(uint64_t targetGuid, const SystemAddress& facilitator) = 0;
    // The facilitator whose orders to punch as the target it obeys; the same orders from any
    // other connection are dropped (any server this peer connected to could send them).
    virtual void SetFacilitator(const SystemAddress& facilitator) = 0;
};

// The kit's NAT-type detection client, a plug-in of a peer.
class INatTypeDetector
{
public:
    virtual ~INatTypeDetector() = default;
    // Asks the connection tester, to which the peer it is attached to holds a connection it opened,
    // which kind of NAT stands between them. The answer arrives later as packet 108 from the
    // tester, the type in byte 1 (0 none, 1 full cone, 2 address-restricted cone, 3 port-restricted
    // cone, 4 symmetric). False when refused at once.
    virtual bool DetectNatType(const SystemAddress& tester) = 0;
};

class INetworkPeer
{
public:
    virtual ~INetworkPeer() = default;

    // One socket on `port` (0: any) for at most `maxConnections` connections; false on failure.
    virtual bool Startup(uint16_t maxConnections, uint16_t port) = 0;
    // Closes every connection with a notice, waiting up to `blockMilliseconds`, and the socket.
    virtual void Shutdown(uint32_t blockMilliseconds) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetMaximumIncomingConnections(uint16_t count) = 0;
    virtual void SetIncomingPassword(const void* bytes, size_t length) = 0;
    virtual std::string GetIncomingPassword() const = 0;
    // The kit generates its own keys; its traffic stays as it is.
    virtual void InitializeSecurity() = 0;
    virtual void DisableSecurity() = 0;
    // Starts a connection (`attempts` attempts `intervalMilliseconds` apart); the outcome arrives
    // later as a packet. False when refused at once.
    virtual bool Connect(const char* host, uint16_t port, const void* password, size_t passwordLength, int attempts,
                         int intervalMilliseconds) = 0;
    // An accepted connection to the address is open.
    virtual bool IsConnected(const SystemAddress& address) const = 0;
    virtual void CloseConnection(const SystemAddress& address, bool sendNotice) = 0;
    // The first `bitCount` bits of `data` (whole bytes go; the last is padded), on channel 0.
    virtual bool Send(const uint8_t* data, size_t bitCount, NetworkReliability reliability,
                      const SystemAddress& target) = 0;
    // The next packet, remote calls among them; null when none waits.
    virtual std::unique_ptr<NetworkPacket> Receive() = 0;
    virtual void RegisterRemoteProcedure(const char* name, RemoteCallHandler handler) = 0;
    virtual bool CallRemoteProcedure(const char* name, const uint8_t* bits, uint32_t bitCount,
                                     const SystemAddress& target, bool withTimestamp) = 0;
    // Reliable and ordered on channel 0. A kit that cannot stamp or wrap a call sends it as
    // CallRemoteProcedure does, and refuses a wrapped one.
    virtual bool SendRemoteCall(const OutgoingRemoteCall& call)
    {
        return call.relayIdentifier == 0 && CallRemoteProcedure(call.name, call.bits, call.bitCount, call.target, call.stamped);
    }
    // Runs a received call packet; an empty text, or what was wrong with it.
    virtual std::string RunRemoteProcedurePacket(const uint8_t* data, size_t length, const SystemAddress& sender) = 0;
    // An unconnected ping; the host answers with a pong (28) whether it accepts connections or not.
    virtual bool Ping(const char* host, uint16_t port) = 0;
    // Milliseconds, -1 when unknown.
    virtual int GetLastPing(const SystemAddress& address) const = 0;
    virtual uint64_t GetGuid() const = 0;
    // The GUID of the peer at the other end of an accepted connection; 0 when none.
    virtual uint64_t GetGuidOf(const SystemAddress& address) const = 0;
    virtual SystemAddress GetInternalAddress() const = 0;
    // This peer as the other side sees it; the kit has no outside view, so its internal address.
    virtual SystemAddress GetExternalAddress() const = 0;
    // A plug-in made by the same kit; it stays attached through shutdowns and start-ups. A kit
    // without one refuses.
    virtual bool AttachNatPunchthroughClient(INatPunchthroughClient&) { return false; }
    virtual void DetachNatPunchthroughClient(INatPunchthroughClient&) {}
    virtual bool AttachNatTypeDetector(INatTypeDetector&) { return false; }
    virtual void DetachNatTypeDetector(INatTypeDetector&) {}
};

class INetworkKit
{
public:
    virtual ~INetworkKit() = default;
    virtual std::unique_ptr<INetworkPeer> CreatePeer() = 0;
    // Null when the kit has no NAT punch-through client.
    virtual std::unique_ptr<INatPunchthroughClient> CreateNatPunchthroughClient() { return nullptr; }
    // Null when the kit has no NAT-type detection client.
    virtual std::unique_ptr<INatTypeDetector> CreateNatTypeDetector() { return nullptr; }
    // Milliseconds, monotonic.
    virtual uint64_t GetTime() const = 0;
    // A host name or dotted text as dotted text; false when it cannot be resolved.
    virtual bool ResolveHost(const char* name, std::string& dotted) const = 0;
};

// Null until the host installs one.
INetworkKit* GetNetworkKit();
void SetNetworkKit(INetworkKit* kit);
