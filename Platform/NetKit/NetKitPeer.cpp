/*
 * Runs an ENet host on a network thread and adds a password handshake, remote calls, pings and
 * plug-ins to it. Each pass of the thread takes the mutex, drains ENet's events, checks handshake
 * deadlines and updates the plug-ins; incoming packets and notices wait in a queue for Receive. A
 * connection passes through hello, proof and acceptance before application packets flow. One mutex
 * guards the host, connections, queue and plug-in list, and internal helpers such as
 * FindConnection, Post and DropConnection expect their caller to hold it.
 */
#include "Platform/NetKit/NetKitPeer.h"

#include "Platform/NetKit/NetKitHmac.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace NetKit
{
namespace
{
// ENet channels: the application's messages, and the kit's own handshake.
constexpr uint8_t kApplicationChannel = 0;
// Plug-in messages share this channel and are told from the handshake by identifiers from
// kFirstPluginMessage up.
constexpr uint8_t kControlChannel = 1;
constexpr size_t kChannelCount = 2;
// The data of a disconnection that was announced (ENet gives 0 for one that timed out).
constexpr uint32_t kNoticeData = 1;

// Handshake messages on the control channel: the server's hello with its GUID and a fresh nonce,
// the client's proof (its GUID and the keyed digest), then acceptance or refusal with a reason.
enum ControlMessage : uint8_t
{
    kHello = 1,
    kProof = 2,
    kAccepted = 3,
    kRefused = 4,
};
constexpr size_t kNonceSize = 16;
// Each side's clock travels with its handshake message, so that time stamps can be moved onto the
// receiver's clock.
constexpr size_t kHelloSize = 1 + 8 + kNonceSize + 8;
// 49 bytes: identifier, client GUID, 32-byte digest, client clock. The hello, with its 16-byte
// nonce, takes 33.
constexpr size_t kProofSize = 1 + 8 + 32 + 8;
constexpr size_t kTimestampSize = 1 + 8;
// The name's length travels in one byte.
constexpr size_t kLongestProcedureName = 255;
// An incoming connection must prove itself within the window a client of this kit gives its own
// connection attempt (12 attempts 500 ms apart): a peer that takes the hello and never answers
// would otherwise hold an incoming slot for as long as it keeps the link alive.
constexpr uint64_t kIncomingProofWindowMilliseconds = 12 * 500;

// Unconnected ping and pong datagrams: a tag, then the sender's clock, echoed back in the pong.
constexpr uint8_t kPingTag[8] = {'V', 'N', 'K', 'P', 'I', 'N', 'G', 0};
constexpr uint8_t kPongTag[8] = {'V', 'N', 'K', 'P', 'O', 'N', 'G', 0};
constexpr size_t kPingSize = 16;
// Every unconnected datagram of the kit's own starts with these three bytes.
constexpr uint8_t kKitDatagramTag[3] = {'V', 'N', 'K'};

// The notice of a tampered packet: the kit never posts it, but the network manager reads it as the
// kit's, as it does 21 and 22 (keys and bans).
constexpr uint8_t kModifiedPacket = 26;

// The identifiers of the kit's own notices: how connections begin and end (14 to 23), 26, the pong
// (28) and the NAT punch-through client's outcomes (69 to 74). An application message that starts
// with one, plain or behind a time stamp, would pass for that notice: a peer could re-open a
// connection this side closed, or pose as its server.
bool IsKitNotice(uint8_t identifier)
{
    return (identifier >= kConnectionRequestAccepted && identifier <= kInvalidPassword) ||
           identifier == kModifiedPacket ||
           identifier == kPong || (identifier >= kNatTargetNotConnected && identifier <= kNatPunchthroughSucceeded);
}

bool PassesForKitNotice(const uint8_t* data, size_t length)
{
    if (length != 0 && IsKitNotice(data[0]))
        return true;
    // Behind a stamp the message's own identifier is at index 9, so at least 10 bytes are needed;
    // a bare stamp of 9 bytes passes.
    return length > kTimestampSize && data[0] == kTimestamp && IsKitNotice(data[kTimestampSize]);
}

// ENet hands its intercept callback only the host. ServiceLocked sets this around its pass so that
// InterceptDatagram can find the peer.
thread_local Peer* t_ServicingPeer = nullptr;

// Big-endian, the order GetUInt64 reads; both ends of the wire and the digest depend on the two
// agreeing.
void PutUInt64(std::vector<uint8_t>& out, uint64_t value)
{
    for (int i = 7; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (i * 8)));
}

uint64_t GetUInt64(const uint8_t* data)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | data[i];
    return value;
}

Address AddressOf(const ENetAddress& address)
{
    return Address{address.host, address.port};
}

std::mt19937_64& RandomBits()
{
    // Two draws of the random device fill the lower and upper half of the 64-bit seed.
    static std::mt19937_64 generator(std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32));
    return generator;
}

bool InitializeEnet()
{
    // Runs once for the process, and a failure is remembered: later calls return false without
    // trying again.
    static const bool initialized = enet_initialize() == 0;
    return initialized;
}

// The digest a client sends: keyed by the password, over the nonce and both GUIDs.
Digest256 ProofOf(const std::string& password, const uint8_t* nonce, uint64_t serverGuid, uint64_t clientGuid)
{
    // Client and server must join the same 32 bytes in the same order: nonce (16), server GUID
    // (8), client GUID (8).
    std::vector<uint8_t> message(nonce, nonce + kNonceSize);
    PutUInt64(message, serverGuid);
    PutUInt64(message, clientGuid);
    return HmacSha256(reinterpret_cast<const uint8_t*>(password.data()), password.size(), message.data(),
                      message.size());
}

// ENet calls this for each datagram before parsing it. 1 means it was consumed and ENet ignores
// it; 0 lets ENet treat it as its own traffic.
int InterceptDatagram(ENetHost* host, ENetEvent*)
{
    Peer* peer = t_ServicingPeer;
    if (peer == nullptr || host->receivedData == nullptr)
        return 0;
    return peer->HandleRawDatagram(AddressOf(host->receivedAddress), host->receivedData,
                                         host->receivedDataLength)
               ? 1
               : 0;
}
}

// The state of one ENet peer, in either direction. m_Connections owns it through a unique_ptr, so
// the pointer kept in enetPeer->data stays good when the vector grows, and DropConnection must
// clear that pointer when the entry goes. Application traffic needs accepted set and closing
// unset.
struct Peer::Connection
{
    ENetPeer* enetPeer = nullptr;
    Address address;
    bool outgoing = false;
    bool accepted = false;
    // The end has begun: no more traffic is sent or taken, but the entry stays until ENet reports
    // the disconnection or a deadline drops it.
    bool closing = false;
    // An outcome (accepted, refused, failed) was posted for this outgoing connection.
    bool notified = false;
    // 0 until the handshake names the other side; an acceptance that arrives before the hello is
    // recognised by that.
    uint64_t remoteGuid = 0;
    // This peer's clock less the other's, measured at the handshake.
    int64_t clockOffset = 0;
    // Filled for incoming connections. Being drawn anew each time, it keeps a proof recorded on
    // one connection from fitting another.
    std::array<uint8_t, kNonceSize> nonce{};
    // The password an outgoing connection proves, held only until the proof is sent.
    std::string password;
    // On the kit's clock: when an outgoing attempt fails, or an incoming connection that has not
    // proved itself is dropped.
    uint64_t deadline = 0;
};

std::string AddressToString(const Address& address, bool withPort)
{
    // Zeroed, so that a failed conversion leaves an empty string instead of stray bytes.
    char text[INET_ADDRSTRLEN + 8] = {};
    in_addr host;
    host.s_addr = address.host;
    inet_ntop(AF_INET, &host, text, INET_ADDRSTRLEN);
    std::string result = text;
    if (withPort)
        result += ":" + std::to_string(address.port);
    return result;
}

// May block on a name lookup, so Connect and Ping call it before they take the mutex; the network
// thread keeps running meanwhile. The output address is left alone on failure.
bool ResolveHost(const char* name, uint16_t port, Address& address)
{
    if (name == nullptr || name[0] == '\0' || !InitializeEnet())
        return false;
    ENetAddress resolved;
    if (enet_address_set_host(&resolved, name) != 0)
        return false;
    address = Address{resolved.host, port};
    return true;
}

uint64_t GetTime()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so deadlines hold. Its zero
    // point differs between machines, which is why stamps need clockOffset.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Peer::Peer() = default;

Peer::~Peer()
{
    // Called before the lock is taken, because Shutdown locks the same non-recursive mutex and
    // joins the network thread.
    Shutdown(0);
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Plug-ins may outlive the peer; without this their destructors would call into a destroyed
    // one.
    for (PeerPlugin* plugin : m_Plugins)
        plugin->m_Peer = nullptr;
    m_Plugins.clear();
}

// A plug-in belongs to one peer at a time: attaching it again to the same peer succeeds, to a
// second one fails. The order of attachment is the order in which plug-ins are offered messages
// and datagrams.
bool Peer::AttachPlugin(PeerPlugin& plugin)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (plugin.m_Peer == this)
        return true;
    if (plugin.m_Peer != nullptr)
        return false;
    plugin.m_Peer = this;
    m_Plugins.push_back(&plugin);
    return true;
}

void Peer::DetachPlugin(PeerPlugin& plugin)
{
    RemovePlugin(plugin, true);
}

void Peer::RemovePlugin(PeerPlugin& plugin, bool tellIt)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (plugin.m_Peer != this)
        return;
    // Not told when the call comes from a plug-in's destructor: in the base destructor the derived
    // part is gone and the virtual call would have no implementation.
    if (tellIt)
        plugin.OnShutdown();
    plugin.m_Peer = nullptr;
    m_Plugins.erase(std::remove(m_Plugins.begin(), m_Plugins.end(), &plugin), m_Plugins.end());
}

PeerPlugin::~PeerPlugin()
{
    // Does nothing when the derived destructor has already detached, since m_Peer is null by then.
    DetachFromPeer();
}

void PeerPlugin::DetachFromPeer()
{
    if (m_Peer != nullptr)
        m_Peer->RemovePlugin(*this, false);
}

std::unique_lock<std::mutex> PeerPlugin::PeerLock() const
{
    // The mutex is not recursive, so the plug-in callbacks, which run with it held, must not call
    // this. Without a peer the lock owns nothing, and callers test for that.
    return m_Peer != nullptr ? std::unique_lock<std::mutex>(m_Peer->m_Mutex) : std::unique_lock<std::mutex>();
}

bool PeerPlugin::SendMessage(const Address& address, const std::vector<uint8_t>& message)
{
    // Identifiers below kFirstPluginMessage belong to the handshake; a plug-in must not be able to
    // send an acceptance or a refusal.
    if (m_Peer == nullptr || message.empty() || message[0] < kFirstPluginMessage)
        return false;
    Peer::Connection* connection = m_Peer->FindConnection(address);
    if (connection == nullptr || !connection->accepted || connection->closing)
        return false;
    // The true that follows says the connection could take the message, not that it was delivered.
    m_Peer->SendControl(connection->enetPeer, message);
    return true;
}

bool PeerPlugin::SendDatagram(const Address& address, const uint8_t* data, size_t length)
{
    if (m_Peer == nullptr || m_Peer->m_Host == nullptr)
        return false;
    ENetAddress target;
    target.host = address.host;
    target.port = address.port;
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(data);
    buffer.dataLength = length;
    // Goes out through the host's own socket, so a NAT maps it to the same port as the peer's
    // connections; a punch from another socket would open the wrong one.
    return enet_socket_send(m_Peer->m_Host->socket, &target, &buffer, 1) == static_cast<int>(length);
}

void PeerPlugin::Post(uint8_t identifier, const Address& sender, uint64_t senderGuid, const std::vector<uint8_t>& rest)
{
    // Without a host nothing is queued, so a plug-in told of a shutdown cannot leave packets for
    // the next start.
    if (m_Peer == nullptr || m_Peer->m_Host == nullptr)
        return;
    auto packet = std::make_unique<Packet>();
    packet->sender = sender;
    packet->senderGuid = senderGuid;
    packet->data.push_back(identifier);
    packet->data.insert(packet->data.end(), rest.begin(), rest.end());
    m_Peer->m_Received.push_back(std::move(packet));
}

bool PeerPlugin::FindConnection(const Address& address, PluginSource& source) const
{
    if (m_Peer == nullptr)
        return false;
    const Peer::Connection* connection = m_Peer->FindConnection(address);
    // Half-open and closing connections count as absent, so plug-ins deal only with sides that
    // completed the handshake.
    if (connection == nullptr || !connection->accepted || connection->closing)
        return false;
    source = PluginSource{connection->address, connection->remoteGuid, connection->outgoing};
    return true;
}

// Returns the first match in the order the connections were made.
bool PeerPlugin::FindConnectionByGuid(uint64_t guid, PluginSource& source) const
{
    if (m_Peer == nullptr)
        return false;
    for (const std::unique_ptr<Peer::Connection>& connection : m_Peer->m_Connections)
        if (connection->accepted && !connection->closing && connection->remoteGuid == guid)
        {
            source = PluginSource{connection->address, connection->remoteGuid, connection->outgoing};
            return true;
        }
    return false;
}

uint64_t PeerPlugin::LocalGuid() const
{
    return m_Peer != nullptr ? m_Peer->m_Guid : 0;
}

bool PeerPlugin::PeerIsActive() const
{
    return m_Peer != nullptr && m_Peer->m_Host != nullptr;
}

bool Peer::Startup(uint16_t maxConnections, uint16_t port, const Timeouts& timeouts)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Host != nullptr || !InitializeEnet())
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // maxConnections limits incoming and outgoing connections together; the two zeros leave
    // bandwidth unlimited.
    m_Host = enet_host_create(&address, maxConnections, kChannelCount, 0, 0);
    if (m_Host == nullptr)
        return false;
    m_Host->intercept = InterceptDatagram;
    m_Timeouts = timeouts;
    // 0 is kept to mean "no GUID": GetGuidOf returns it for an unknown address, and the client
    // takes it as a sign that no hello has come.
    do
        m_Guid = RandomBits()();
    while (m_Guid == 0);
    // Cleared before the thread starts, or a peer started again after a shutdown would stop at
    // once.
    m_Stopping = false;
    m_Thread = std::thread([this] { RunNetworkThread(); });
    return true;
}

// Announces the end under the lock, waits unlocked for the connections to go, stops and joins the
// thread, and only then destroys the host. Calling it on a peer that is not running does nothing.
void Peer::Shutdown(uint32_t blockMilliseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Host == nullptr)
            return;
        // With time to wait, what was sent before the shutdown (a last message to a service) goes
        // out before the notice; a plain disconnection would drop what is still queued.
        for (const std::unique_ptr<Connection>& connection : m_Connections)
        {
            if (!connection->closing && blockMilliseconds > 0)
                enet_peer_disconnect_later(connection->enetPeer, kNoticeData);
            else if (!connection->closing)
                enet_peer_disconnect(connection->enetPeer, kNoticeData);
            connection->closing = true;
        }
        // Sends the notices now; with no time to wait, the network thread might not get another
        // pass before it stops.
        enet_host_flush(m_Host);
    }
    const uint64_t until = GetTime() + blockMilliseconds;
    // The mutex is released between looks, since the network thread needs it to process the
    // disconnections that empty the list.
    while (GetTime() < until)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Connections.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    // Joined without the mutex: the thread must lock it to see m_Stopping, and holding it here
    // would deadlock.
    m_Thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Connections.clear();
    m_Received.clear();
    // Told last, when the host is gone and the queue is empty.
    for (PeerPlugin* plugin : m_Plugins)
        plugin->OnShutdown();
}

bool Peer::IsActive() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Host != nullptr;
}

void Peer::SetMaximumIncomingConnections(uint16_t count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Consulted only when a connection arrives; lowering it closes none that are open.
    m_MaximumIncoming = count;
}

uint16_t Peer::GetMaximumIncomingConnections() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaximumIncoming;
}

void Peer::SetIncomingPassword(const void* bytes, size_t length)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A null pointer gives an empty password whatever the length. Proofs that arrive later are
    // checked against the new value.
    m_Password.assign(static_cast<const char*>(bytes), bytes != nullptr ? length : 0);
}

std::string Peer::GetIncomingPassword() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Password;
}

bool Peer::Connect(const char* host, uint16_t port, const void* password, size_t passwordLength, int attempts,
                   int intervalMilliseconds)
{
    Address address;
    if (!ResolveHost(host, port, address))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An entry that is still closing also blocks the address, until ENet reports its end.
    if (m_Host == nullptr || FindConnection(address) != nullptr)
        return false;
    ENetAddress target;
    target.host = address.host;
    target.port = port;
    ENetPeer* enetPeer = enet_host_connect(m_Host, &target, kChannelCount, 0);
    if (enetPeer == nullptr)
        return false;
    // 0 keeps ENet's default retry limit; the other two bound how long unanswered reliable data is
    // tolerated.
    enet_peer_timeout(enetPeer, 0, m_Timeouts.minimum, m_Timeouts.maximum);
    auto connection = std::make_unique<Connection>();
    connection->enetPeer = enetPeer;
    connection->address = address;
    connection->outgoing = true;
    connection->password.assign(static_cast<const char*>(password), password != nullptr ? passwordLength : 0);
    // Attempts and interval only set a time limit here, since ENet repeats the connection request
    // itself: 12 attempts of 500 ms give 6000 ms. Values below 1 count as 1.
    connection->deadline = GetTime() + static_cast<uint64_t>(std::max(attempts, 1)) * std::max(intervalMilliseconds, 1);
    // A non-null pointer tells HandleConnect that this side opened the connection.
    enetPeer->data = connection.get();
    m_Connections.push_back(std::move(connection));
    return true;
}

bool Peer::IsConnected(const Address& address) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Connection* connection = FindConnection(address);
    return connection != nullptr && connection->accepted && !connection->closing;
}

void Peer::CloseConnection(const Address& address, bool sendNotice)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Connection* connection = FindConnection(address);
    if (connection == nullptr)
        return;
    if (sendNotice)
    {
        // The entry stays, marked closing, until ENet's disconnect event removes it.
        // HandleDisconnect then posts nothing, as this side asked for the end.
        enet_peer_disconnect(connection->enetPeer, kNoticeData);
        connection->closing = true;
        return;
    }
    // Saved first, because DropConnection destroys the connection that holds it. The reset tells
    // the other side nothing, which then has to time out.
    ENetPeer* enetPeer = connection->enetPeer;
    DropConnection(enetPeer);
    enet_peer_reset(enetPeer);
}

bool Peer::Send(const uint8_t* data, size_t length, Reliability reliability, const Address& target)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Connection* connection = FindConnection(target);
    if (connection == nullptr || !connection->accepted || connection->closing || length == 0)
        return false;
    ENetPacket* packet =
        enet_packet_create(data, length, reliability == kReliableOrdered ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(connection->enetPeer, kApplicationChannel, packet) != 0)
    {
        // ENet owns the packet only after a successful send; on failure it must be freed here.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// Hands over the oldest packet and its ownership, or null when none is waiting; it does not block.
std::unique_ptr<Packet> Peer::Receive()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Received.empty())
        return nullptr;
    std::unique_ptr<Packet> packet = std::move(m_Received.front());
    m_Received.pop_front();
    return packet;
}

void Peer::RegisterRemoteProcedure(const std::string& name, RemoteProcedure handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A name is held once: registering it again replaces the handler, so lookups have a single
    // match.
    for (auto& entry : m_RemoteProcedures)
        if (entry.first == name)
        {
            entry.second = std::move(handler);
            return;
        }
    m_RemoteProcedures.emplace_back(name, std::move(handler));
}

void Peer::UnregisterRemoteProcedure(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_RemoteProcedures.erase(std::remove_if(m_RemoteProcedures.begin(), m_RemoteProcedures.end(),
                                            [&name](const auto& entry) { return entry.first == name; }),
                             m_RemoteProcedures.end());
}

// A call on the wire: [27, time] when stamped, then 11, the name's length and bytes, the bit count
// (32 bits, big-endian) and the parameter bytes.
bool Peer::CallRemoteProcedure(const std::string& name, const uint8_t* bits, uint32_t bitCount, Reliability reliability,
                               const Address& target, bool withTimestamp)
{
    const uint64_t now = GetTime();
    return SendRemoteProcedure(name, bits, bitCount, reliability, target, withTimestamp ? &now : nullptr, {});
}

bool Peer::SendRemoteProcedure(const std::string& name, const uint8_t* bits, uint32_t bitCount, Reliability reliability,
                               const Address& target, const uint64_t* timestamp, const std::vector<uint8_t>& prefix)
{
    if (name.empty() || name.size() > kLongestProcedureName || (bitCount != 0 && bits == nullptr))
        return false;
    // The prefix precedes even the time stamp, so a receiver must strip it before
    // RunRemoteProcedurePacket can parse the rest.
    std::vector<uint8_t> packet(prefix);
    if (timestamp != nullptr)
    {
        packet.push_back(kTimestamp);
        PutUInt64(packet, *timestamp);
    }
    packet.push_back(kRemoteProcedureCall);
    packet.push_back(static_cast<uint8_t>(name.size()));
    packet.insert(packet.end(), name.begin(), name.end());
    for (int i = 3; i >= 0; --i)
        packet.push_back(static_cast<uint8_t>(bitCount >> (i * 8)));
    // Bits are rounded up to whole bytes: 13 bits take (13 + 7) / 8 = 2. The cast keeps the
    // addition from wrapping for counts near the 32-bit limit.
    packet.insert(packet.end(), bits, bits + (static_cast<size_t>(bitCount) + 7) / 8);
    return Send(packet.data(), packet.size(), reliability, target);
}

// Parses a received packet and runs its handler on the caller's thread. An empty string means the
// handler ran; otherwise the text says why it did not.
std::string Peer::RunRemoteProcedurePacket(const uint8_t* data, size_t length, const Address& sender)
{
    RemoteCall call;
    call.sender = sender;
    size_t at = 0;
    if (length >= kTimestampSize && data[0] == kTimestamp)
    {
        call.hasTimestamp = true;
        call.timestamp = GetUInt64(data + 1);
        at = kTimestampSize;
    }
    if (at + 2 > length || data[at] != kRemoteProcedureCall)
        return "The packet is not a remote call";
    const size_t nameLength = data[at + 1];
    at += 2;
    // The check above ensures that at does not exceed length, so the subtraction cannot wrap. The
    // 4 is the bit count behind the name.
    if (nameLength == 0 || length - at < nameLength + 4)
        return "The remote call is truncated before its parameters";
    call.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
    at += nameLength;
    call.bitCount = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    at += 4;
    // The size must match exactly: 13 bits need 2 bytes, and 1 or 3 are refused.
    if ((static_cast<size_t>(call.bitCount) + 7) / 8 != length - at)
        return "The remote call " + call.name + " holds " + std::to_string(length - at) + " parameter bytes for " +
               std::to_string(call.bitCount) + " bits";
    // Points into the caller's buffer, so a handler that keeps the parameters must copy them.
    call.bits = data + at;
    // Copied under the lock but run outside it, so a handler may send, register or unregister, all
    // of which lock the same mutex.
    RemoteProcedure handler;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& entry : m_RemoteProcedures)
            if (entry.first == call.name)
                handler = entry.second;
    }
    if (!handler)
        return "No remote procedure is registered under the name " + call.name;
    handler(call);
    return std::string();
}

bool Peer::Ping(const char* host, uint16_t port)
{
    Address address;
    if (!ResolveHost(host, port, address))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Host == nullptr)
        return false;
    std::vector<uint8_t> datagram(kPingTag, kPingTag + sizeof(kPingTag));
    // The pong echoes this clock value, so the round trip can be worked out from the answer alone,
    // with no list of open pings.
    PutUInt64(datagram, GetTime());
    ENetAddress target;
    target.host = address.host;
    target.port = port;
    ENetBuffer buffer;
    buffer.data = datagram.data();
    buffer.dataLength = datagram.size();
    return enet_socket_send(m_Host->socket, &target, &buffer, 1) == static_cast<int>(datagram.size());
}

int Peer::GetLastPing(const Address& address) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Connection* connection = FindConnection(address);
    if (connection == nullptr || !connection->accepted)
        return -1;
    // ENet's running estimate in milliseconds, not one measurement. -1 stands for a connection
    // that is absent or not accepted.
    return static_cast<int>(connection->enetPeer->roundTripTime);
}

uint64_t Peer::GetGuidOf(const Address& address) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Connection* connection = FindConnection(address);
    return connection != nullptr && connection->accepted ? connection->remoteGuid : 0;
}

Address Peer::GetInternalAddress() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Host != nullptr ? AddressOf(m_Host->address) : Address();
}

void Peer::RunNetworkThread()
{
    for (;;)
    {
        {
            // Held for a whole pass and released for the sleep, which is when calls from other
            // threads get their turn.
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Stopping)
                return;
            ServiceLocked();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Peer::ServiceLocked()
{
    t_ServicingPeer = this;
    ENetEvent event;
    // A timeout of 0 returns at once when nothing is pending; waiting here would keep every other
    // caller off the mutex.
    while (m_Host != nullptr && enet_host_service(m_Host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            HandleConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            HandleDisconnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
        {
            // Null once the connection was dropped; its late packets are ignored but still freed
            // below.
            Connection* connection = static_cast<Connection*>(event.peer->data);
            if (connection != nullptr && event.channelID == kControlChannel)
                HandleControl(*connection, event.packet->data, event.packet->dataLength);
            else if (connection != nullptr && connection->accepted && !connection->closing &&
                     event.packet->dataLength != 0 &&
                     !PassesForKitNotice(event.packet->data, event.packet->dataLength))
            {
                auto packet = std::make_unique<Packet>();
                packet->sender = connection->address;
                packet->senderGuid = connection->remoteGuid;
                packet->data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                // A time stamp is moved onto this peer's clock.
                if (packet->data.size() >= kTimestampSize && packet->data[0] == kTimestamp)
                {
                    // If this clock read 5000 when the other read 2000, the offset is 3000 and a
                    // stamp of 2100 becomes 5100. A negative offset works too, through unsigned
                    // wrap-around.
                    const uint64_t local = GetUInt64(packet->data.data() + 1) + connection->clockOffset;
                    for (int i = 0; i < 8; ++i)
                        packet->data[1 + i] = static_cast<uint8_t>(local >> ((7 - i) * 8));
                }
                m_Received.push_back(std::move(packet));
            }
            // A received packet belongs to the host, so each path through this case has to reach
            // this line or its memory leaks.
            enet_packet_destroy(event.packet);
            break;
        }
        default:
            break;
        }
    }
    // Comes after the events, so a proof that arrived in this pass counts before its deadline is
    // tested.
    CheckConnectDeadlines();
    const uint64_t now = GetTime();
    for (PeerPlugin* plugin : m_Plugins)
        plugin->OnUpdate(now);
    t_ServicingPeer = nullptr;
}

void Peer::HandleConnect(ENetPeer* enetPeer)
{
    if (enetPeer->data != nullptr)
        return;  // our own connection reached the server; its hello follows
    auto connection = std::make_unique<Connection>();
    connection->enetPeer = enetPeer;
    connection->address = AddressOf(enetPeer->address);
    enet_peer_timeout(enetPeer, 0, m_Timeouts.minimum, m_Timeouts.maximum);
    enetPeer->data = connection.get();
    connection->deadline = GetTime() + kIncomingProofWindowMilliseconds;
    Connection& incoming = *connection;
    size_t open = 0;
    bool alreadyConnected = false;
    // Runs before the new entry is listed, so it counts only the others. Connections that have not
    // proved themselves take a slot too; closing ones do not.
    for (const std::unique_ptr<Connection>& other : m_Connections)
    {
        if (other->outgoing || other->closing)
            continue;
        ++open;
        alreadyConnected |= other->accepted && other->address == incoming.address;
    }
    // Listed even if it is about to be refused, since the entry must live until ENet has delivered
    // the refusal. The reference taken above stays valid: only the owning pointer moves.
    m_Connections.push_back(std::move(connection));
    if (alreadyConnected)
    {
        Refuse(incoming, kAlreadyConnected);
        return;
    }
    // With a maximum of 4, the connection that finds 4 others open is refused.
    if (open >= m_MaximumIncoming)
    {
        Refuse(incoming, kNoFreeIncomingConnections);
        return;
    }
    for (uint8_t& byte : incoming.nonce)
        byte = static_cast<uint8_t>(RandomBits()());
    std::vector<uint8_t> hello = {kHello};
    PutUInt64(hello, m_Guid);
    hello.insert(hello.end(), incoming.nonce.begin(), incoming.nonce.end());
    PutUInt64(hello, GetTime());
    SendControl(enetPeer, hello);
}

// Each message is accepted in one role and state only: hello, acceptance and refusal by the side
// that connected, the proof by the side that was connected to. Anything out of place or of the
// wrong size is dropped without an answer.
void Peer::HandleControl(Connection& connection, const uint8_t* data, size_t length)
{
    if (length == 0 || connection.closing)
        return;
    switch (data[0])
    {
    case kHello:
    {
        if (!connection.outgoing || connection.accepted || length != kHelloSize)
            return;
        connection.remoteGuid = GetUInt64(data + 1);
        // The hello's clock is at offset 9 + 16 = 25. Its travel time is part of the difference,
        // so moved stamps are off by about that much.
        connection.clockOffset = static_cast<int64_t>(GetTime() - GetUInt64(data + 9 + kNonceSize));
        const Digest256 proof = ProofOf(connection.password, data + 9, connection.remoteGuid, m_Guid);
        // Overwritten first, because clear only resets the length and leaves the characters in
        // memory.
        std::fill(connection.password.begin(), connection.password.end(), '\0');
        connection.password.clear();
        std::vector<uint8_t> message = {kProof};
        PutUInt64(message, m_Guid);
        message.insert(message.end(), proof.begin(), proof.end());
        PutUInt64(message, GetTime());
        SendControl(connection.enetPeer, message);
        return;
    }
    case kProof:
    {
        if (connection.outgoing || connection.accepted || length != kProofSize)
            return;
        const uint64_t clientGuid = GetUInt64(data + 1);
        Digest256 received;
        std::memcpy(received.data(), data + 9, received.size());
        // Recomputed from this side's password, nonce and GUID and the GUID the client claims; a
        // change to any of them makes the digests differ.
        if (!DigestsEqual(received, ProofOf(m_Password, connection.nonce.data(), m_Guid, clientGuid)))
        {
            Refuse(connection, kInvalidPassword);
            return;
        }
        connection.remoteGuid = clientGuid;
        // Offset 41: identifier, GUID and 32-byte digest come first.
        connection.clockOffset = static_cast<int64_t>(GetTime() - GetUInt64(data + 9 + 32));
        connection.accepted = true;
        SendControl(connection.enetPeer, {kAccepted});
        Post(kNewIncomingConnection, connection);
        return;
    }
    case kAccepted:
        if (!connection.outgoing || connection.accepted || connection.remoteGuid == 0)
            return;
        connection.accepted = true;
        // Marks the outcome as delivered, so no failed attempt is reported for this connection
        // later.
        connection.notified = true;
        Post(kConnectionRequestAccepted, connection);
        return;
    case kRefused:
        // The reason byte becomes the identifier of a posted packet, so only the three known
        // reasons get through; any other value could imitate a different notice.
        if (!connection.outgoing || connection.accepted || length != 2 ||
            (data[1] != kAlreadyConnected && data[1] != kNoFreeIncomingConnections && data[1] != kInvalidPassword))
            return;
        connection.notified = true;
        connection.closing = true;
        Post(data[1], connection);
        return;
    default:
        // Before acceptance plug-ins see nothing. Afterwards they are asked in turn, and the first
        // to return true keeps the message.
        if (data[0] >= PeerPlugin::kFirstPluginMessage && connection.accepted)
        {
            const PluginSource source{connection.address, connection.remoteGuid, connection.outgoing};
            for (PeerPlugin* plugin : m_Plugins)
                if (plugin->OnMessage(source, data, length))
                    return;
        }
        return;
    }
}

void Peer::HandleDisconnect(ENetPeer* enetPeer, uint32_t data)
{
    Connection* connection = static_cast<Connection*>(enetPeer->data);
    if (connection == nullptr)
        return;
    // An outgoing connection that got no outcome yet reports a failed attempt. An accepted one
    // that this side did not close reports a notification if the other side announced the end
    // (data 1), or a loss if it timed out (data 0). Other endings are silent.
    if (connection->outgoing && !connection->accepted && !connection->notified)
        Post(kConnectionAttemptFailed, *connection);
    else if (connection->accepted && !connection->closing)
        Post(data == kNoticeData ? kDisconnectionNotification : kConnectionLost, *connection);
    DropConnection(enetPeer);
}

void Peer::CheckConnectDeadlines()
{
    const uint64_t now = GetTime();
    for (size_t i = 0; i < m_Connections.size();)
    {
        Connection& connection = *m_Connections[i];
        if (connection.outgoing && !connection.accepted && !connection.notified && now >= connection.deadline)
        {
            // Posted while the connection exists; DropConnection destroys it, and the reset below
            // still needs the saved ENet peer.
            Post(kConnectionAttemptFailed, connection);
            ENetPeer* enetPeer = connection.enetPeer;
            DropConnection(enetPeer);
            enet_peer_reset(enetPeer);
            continue;
        }
        // An incoming connection still without its proof (or refused and not yet gone) frees its
        // slot at once; the other side hears a disconnection.
        if (!connection.outgoing && !connection.accepted && now >= connection.deadline)
        {
            ENetPeer* enetPeer = connection.enetPeer;
            // Nothing is posted, since the application never heard of this connection. ENet raises
            // no event for an immediate disconnection, so the entry is removed here.
            DropConnection(enetPeer);
            enet_peer_disconnect_now(enetPeer, 0);
            continue;
        }
        ++i;
    }
}

void Peer::Post(uint8_t identifier, const Connection& connection)
{
    auto packet = std::make_unique<Packet>();
    packet->sender = connection.address;
    packet->senderGuid = connection.remoteGuid;
    packet->data.push_back(identifier);
    m_Received.push_back(std::move(packet));
}

void Peer::SendControl(ENetPeer* enetPeer, const std::vector<uint8_t>& message)
{
    ENetPacket* packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
    // After a failed send the packet is still this side's to free. The failure is not reported; a
    // handshake that stalls for it ends at its deadline.
    if (packet != nullptr && enet_peer_send(enetPeer, kControlChannel, packet) != 0)
        enet_packet_destroy(packet);
}

void Peer::Refuse(Connection& connection, uint8_t reason)
{
    SendControl(connection.enetPeer, {kRefused, reason});
    connection.closing = true;
    // The delayed form lets the queued refusal go out first; a plain disconnection would discard
    // it and the client would not learn the reason.
    enet_peer_disconnect_later(connection.enetPeer, 0);
}

void Peer::DropConnection(ENetPeer* enetPeer)
{
    // Plug-ins hear only of accepted connections, the only ones they could have used, and before
    // the entry is destroyed.
    if (const Connection* connection = static_cast<const Connection*>(enetPeer->data); connection != nullptr &&
                                                                                     connection->accepted)
    {
        const Address address = connection->address;
        const uint64_t guid = connection->remoteGuid;
        for (PeerPlugin* plugin : m_Plugins)
            plugin->OnConnectionClosed(address, guid);
    }
    // ENet reuses its peer slots, and HandleConnect would take a leftover pointer for an outgoing
    // connection of its own.
    enetPeer->data = nullptr;
    // Destroys the Connection, so references and pointers to it held by callers end here.
    m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                       [enetPeer](const std::unique_ptr<Connection>& c) { return c->enetPeer == enetPeer; }),
                        m_Connections.end());
}

// Also finds connections that are closing or not yet accepted; callers that need a usable one
// check the flags. The pointer is good only while the mutex is held and the entry is not dropped.
Peer::Connection* Peer::FindConnection(const Address& address) const
{
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        if (connection->address == address)
            return connection.get();
    return nullptr;
}

// Called from inside enet_host_service, so the mutex is already held. True keeps the datagram from
// ENet's parser.
bool Peer::HandleRawDatagram(const Address& from, const uint8_t* data, size_t length)
{
    if (length == kPingSize && std::memcmp(data, kPingTag, sizeof(kPingTag)) == 0)
    {
        uint8_t pong[kPingSize];
        std::memcpy(pong, kPongTag, sizeof(kPongTag));
        // The sender's clock goes back unchanged, as only the sender can interpret it.
        std::memcpy(pong + sizeof(kPongTag), data + sizeof(kPingTag), 8);
        ENetAddress target;
        target.host = from.host;
        target.port = from.port;
        ENetBuffer buffer;
        buffer.data = pong;
        buffer.dataLength = sizeof(pong);
        enet_socket_send(m_Host->socket, &target, &buffer, 1);
        return true;
    }
    if (length == kPingSize && std::memcmp(data, kPongTag, sizeof(kPongTag)) == 0)
    {
        auto packet = std::make_unique<Packet>();
        packet->sender = from;
        packet->data.push_back(kPong);
        // The packet is the identifier followed by the eight echoed clock bytes; no connection is
        // needed, so it carries no GUID.
        packet->data.insert(packet->data.end(), data + sizeof(kPongTag), data + kPingSize);
        m_Received.push_back(std::move(packet));
        return true;
    }
    // Plug-ins are offered ENet's own traffic as well, so each must check size and tag before it
    // claims a datagram; a wrong claim would starve the connections.
    for (PeerPlugin* plugin : m_Plugins)
        if (plugin->OnDatagram(from, data, length))
            return true;
    // A datagram of a plug-in this peer does not have is the kit's all the same: not ENet's.
    return length >= sizeof(kKitDatagramTag) && std::memcmp(data, kKitDatagramTag, sizeof(kKitDatagramTag)) == 0;
}
}
