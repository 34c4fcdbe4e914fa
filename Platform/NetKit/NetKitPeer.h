#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

// The networking kit: one peer that can accept connections and make them, over ENet on UDP, with
// a network thread of its own. It carries only bytes, addresses, GUIDs and times. What happens on
// the connections arrives as packets whose first byte says what they are (the identifiers below);
// the application's own messages arrive as sent.
namespace NetKit
{
// Packet identifiers the kit produces.
enum MessageIdentifier : uint8_t
{
    kConnectionRequestAccepted = 14,
    kConnectionAttemptFailed = 15,
    kAlreadyConnected = 16,
    kNewIncomingConnection = 17,
    kNoFreeIncomingConnections = 18,
    kDisconnectionNotification = 19,
    kConnectionLost = 20,
    kRemoteProcedureCall = 11,
    kInvalidPassword = 23,
    kTimestamp = 27,
    kPong = 28,
    // The NAT punch-through client's outcomes (NetKitNatPunchthroughClient.h).
    kNatTargetNotConnected = 69,
    kNatTargetConnectionLost = 71,
    kNatPunchthroughFailed = 73,
    kNatPunchthroughSucceeded = 74,
};

enum Reliability
{
    kReliableOrdered,
    kUnreliableSequenced,
};

// An IPv4 address in network byte order and a port.
struct Address
{
    uint32_t host = 0;
    uint16_t port = 0;
    bool operator==(const Address& other) const { return host == other.host && port == other.port; }
    bool operator!=(const Address& other) const { return !(*this == other); }
};

// Dotted text, with ":port" when asked.
std::string AddressToString(const Address& address, bool withPort);
// A host name or dotted text to an address; false when it cannot be resolved.
bool ResolveHost(const char* name, uint16_t port, Address& address);
// The kit's clock: milliseconds, monotonic.
uint64_t GetTime();

struct Packet
{
    Address sender;
    uint64_t senderGuid = 0;
    std::vector<uint8_t> data;
};

// A remote call as its handler sees it: the parameter bits (`bitCount` of them, from the top bit
// of `bits[0]`), who sent it and, when it carried one, its time stamp on this peer's clock.
struct RemoteCall
{
    const uint8_t* bits = nullptr;
    uint32_t bitCount = 0;
    Address sender;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    std::string name;
};
using RemoteProcedure = std::function<void(const RemoteCall&)>;

// Time-outs of a peer's connections, in milliseconds: a connection that has heard nothing for
// between minimum and maximum is lost.
struct Timeouts
{
    uint32_t minimum = 3000;
    uint32_t maximum = 8000;
};

class Peer;

// Where a plug-in's message came from: an accepted connection, and whether this peer opened it.
struct PluginSource
{
    Address address;
    uint64_t guid = 0;
    bool outgoing = false;
};

// Something attached to a peer that sees its traffic: the kit's messages numbered from
// kFirstPluginMessage on the handshake's channel of accepted connections, unconnected datagrams
// the kit does not know, the end of accepted connections and a tick each service round. Every
// callback runs on the peer's network thread (or in the call that ended a connection) with the
// peer's lock held, so a plug-in's state needs no lock of its own: its own entry points take the
// peer's lock through PeerLock. The plug-in is owned by whoever made it; a destroyed peer lets go
// of its plug-ins, and a plug-in's own destructor must call DetachFromPeer first thing (the peer's
// thread may call it until then).
class PeerPlugin
{
public:
    static constexpr uint8_t kFirstPluginMessage = 0x10;

    PeerPlugin() = default;
    PeerPlugin(const PeerPlugin&) = delete;
    PeerPlugin& operator=(const PeerPlugin&) = delete;
    virtual ~PeerPlugin();

    // A message of the plug-ins' range; true when this plug-in takes it.
    virtual bool OnMessage(const PluginSource& source, const uint8_t* data, size_t length) = 0;
    // An unconnected datagram; true when this plug-in takes it.
    virtual bool OnDatagram(const Address& from, const uint8_t* data, size_t length) = 0;
    virtual void OnConnectionClosed(const Address& address, uint64_t guid) = 0;
    virtual void OnUpdate(uint64_t now) = 0;
    // The peer shut down: whatever the plug-in was doing with its connections is over.
    virtual void OnShutdown() = 0;

    bool IsAttached() const { return m_Peer != nullptr; }

protected:
    void DetachFromPeer();
    // The peer's lock, for a plug-in's own entry points (never inside a callback, which holds it).
    std::unique_lock<std::mutex> PeerLock() const;
    // The helpers below need the peer's lock held; each is a no-op (false) while detached.
    // Sends a message on the handshake's channel of the accepted connection to `address`.
    bool SendMessage(const Address& address, const std::vector<uint8_t>& message);
    // Sends one unconnected datagram from the peer's socket.
    bool SendDatagram(const Address& address, const uint8_t* data, size_t length);
    // Puts a packet in the peer's receive queue, as the kit's own outcomes are.
    void Post(uint8_t identifier, const Address& sender, uint64_t senderGuid, const std::vector<uint8_t>& rest);
    // The accepted connection of `address`; false when there is none.
    bool FindConnection(const Address& address, PluginSource& source) const;
    // The accepted connection of the peer with `guid`; false when there is none.
    bool FindConnectionByGuid(uint64_t guid, PluginSource& source) const;
    uint64_t LocalGuid() const;
    bool PeerIsActive() const;

private:
    friend class Peer;
    Peer* m_Peer = nullptr;
};

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Opens the socket on `port` (0: any) for at most `maxConnections` connections, both ways, and
    // starts the network thread. False when the socket cannot be opened.
    bool Startup(uint16_t maxConnections, uint16_t port, const Timeouts& timeouts = Timeouts());
    // Sends a disconnection notice on every connection, waits up to `blockMilliseconds` for them to
    // go, and closes the socket. With time to wait, the messages sent before go out ahead of the
    // notice; without it they may be lost.
    void Shutdown(uint32_t blockMilliseconds);
    bool IsActive() const;

    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumIncomingConnections() const;
    // The bytes a client must prove it holds. Empty: clients must hold an empty password.
    void SetIncomingPassword(const void* bytes, size_t length);
    std::string GetIncomingPassword() const;

    // Starts a connection; the outcome arrives later as a packet (14, or 15 after `attempts`
    // attempts `intervalMilliseconds` apart, 16, 18, 23). False when refused at once (not
    // started, unresolvable host, already connected or connecting to it).
    bool Connect(const char* host, uint16_t port, const void* password, size_t passwordLength, int attempts = 12,
                 int intervalMilliseconds = 500);
    // Whether an accepted connection to `address` is open (not counting ones in progress or closing).
    bool IsConnected(const Address& address) const;
    // Ends the connection; with a notice the other side gets 19, without it the other side loses
    // the connection (20) when it times out.
    void CloseConnection(const Address& address, bool sendNotice);
    // Sends the bytes on an accepted connection, on ordering channel 0. False when refused.
    bool Send(const uint8_t* data, size_t length, Reliability reliability, const Address& target);
    // The next packet, or null.
    std::unique_ptr<Packet> Receive();

    // Remote calls by name. A call arrives at the other side as a packet (27 and the sender's time
    // stamp first when asked, then 11); that side runs it with RunRemoteProcedurePacket, which calls
    // the handler registered under its name.
    void RegisterRemoteProcedure(const std::string& name, RemoteProcedure handler);
    void UnregisterRemoteProcedure(const std::string& name);
    // False when refused: no accepted connection to `target`, or a name of 0 or more than 255 bytes.
    bool CallRemoteProcedure(const std::string& name, const uint8_t* bits, uint32_t bitCount, Reliability reliability,
                             const Address& target, bool withTimestamp);
    // As CallRemoteProcedure, stamped with `*timestamp` (this peer's clock) when it is not null, and
    // sent behind `prefix` (a relay's wrapper naming the final receiver) when that is not empty.
    bool SendRemoteProcedure(const std::string& name, const uint8_t* bits, uint32_t bitCount, Reliability reliability,
                             const Address& target, const uint64_t* timestamp, const std::vector<uint8_t>& prefix);
    // Runs a received call packet: an empty text, or what was wrong with it (unknown name, a
    // malformed packet). The handler runs on the calling thread, without the peer's lock.
    std::string RunRemoteProcedurePacket(const uint8_t* data, size_t length, const Address& sender);

    // Sends an unconnected ping; the host answers with a pong (28) whether it accepts connections
    // or not. False when the peer is not started or the host cannot be resolved.
    bool Ping(const char* host, uint16_t port);
    // The round-trip time of the connection to `address` in milliseconds, -1 when unknown.
    int GetLastPing(const Address& address) const;

    uint64_t GetGuid() const { return m_Guid; }
    // The GUID of the peer at the other end of an accepted connection, 0 when none.
    uint64_t GetGuidOf(const Address& address) const;
    // The socket's own address (the bound port; host 0 for any interface).
    Address GetInternalAddress() const;

    // Unconnected pings and pongs, and the datagrams of plug-ins, which bypass ENet; false for any
    // other datagram. Called on the network thread, with the peer's lock held, by the socket's
    // datagram hook.
    bool HandleRawDatagram(const Address& from, const uint8_t* data, size_t length);

    // A plug-in stays attached through shutdowns and start-ups, until it is detached or destroyed.
    // Attaching one already attached elsewhere fails.
    bool AttachPlugin(PeerPlugin& plugin);
    void DetachPlugin(PeerPlugin& plugin);

    // One connection's handshake and state, kept beside its ENet peer.
    struct Connection;

private:
    friend class PeerPlugin;

    void RemovePlugin(PeerPlugin& plugin, bool tellIt);
    void RunNetworkThread();
    void ServiceLocked();
    void HandleControl(Connection& connection, const uint8_t* data, size_t length);
    void HandleConnect(_ENetPeer* enetPeer);
    void HandleDisconnect(_ENetPeer* enetPeer, uint32_t data);
    void CheckConnectDeadlines();
    void Post(uint8_t identifier, const Connection& connection);
    void SendControl(_ENetPeer* enetPeer, const std::vector<uint8_t>& message);
    void Refuse(Connection& connection, uint8_t reason);
    void DropConnection(_ENetPeer* enetPeer);
    Connection* FindConnection(const Address& address) const;

    mutable std::mutex m_Mutex;
    _ENetHost* m_Host = nullptr;
    std::thread m_Thread;
    bool m_Stopping = false;
    uint64_t m_Guid = 0;
    uint16_t m_MaximumIncoming = 0;
    std::string m_Password;
    Timeouts m_Timeouts;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    std::deque<std::unique_ptr<Packet>> m_Received;
    std::vector<std::pair<std::string, RemoteProcedure>> m_RemoteProcedures;
    std::vector<PeerPlugin*> m_Plugins;
};
}
