// The network manager's sessions: starting a server, connecting as a client, ending a session,
// the player table and its queries, and the frame update that drains the kit.
#include "Runtime/Networking/NetworkManager.h"

#include "Runtime/Core/GameObjectQueries.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkServiceSettings.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/PingTime.h"
#include "Runtime/Networking/ScriptRPC.h"

#include <arpa/inet.h>

#include <algorithm>

#include <ctime>

namespace
{
constexpr int kBatchSize = 50;
// The wait is measured in whole seconds and must be exceeded: pings sent at second 100 are given
// up at 106, not at 105.
constexpr int kPongWaitSeconds = 5;

const std::string& FacilitatorHost()
{
    return GetNetworkServiceSettings().facilitatorHost;
}

const std::string& ProxyHost()
{
    return GetNetworkServiceSettings().proxyHost;
}

void SendScriptMessage(const MessageDescriptor& message, int argument)
{
    MessageData data = MessageData::Int(argument);
    SendMessageToAllActiveGameObjects(message, data);
}

void SendScriptMessage(const MessageDescriptor& message)
{
    MessageData data;
    SendMessageToAllActiveGameObjects(message, data);
}

// Gives an address with a known port and a zero host part, the state a service address has until
// it is resolved or set.
SystemAddress ServiceAddress(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

// Accepts IPv4 text such as 10.0.0.1. A host name makes inet_pton fail, and the caller's address
// is then left untouched. The parsed host part is in network byte order, while the port is stored
// as given.
bool ParseDotted(const std::string& dotted, uint16_t port, SystemAddress& address)
{
    in_addr parsed;
    if (inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
        return false;
    address.binaryAddress = parsed.s_addr;
    address.port = port;
    return true;
}
} // namespace

void SendNetworkScriptMessage(const MessageDescriptor& message, int argument)
{
    SendScriptMessage(message, argument);
}

void SendNetworkScriptMessage(const MessageDescriptor& message)
{
    SendScriptMessage(message);
}

// EnsurePeer hands the peer whatever m_RPCHandlers holds at that moment, so the built-in RPCs are
// registered before it runs. Disconnect then serves to put the session fields into their idle
// state.
NetworkManager::NetworkManager(MemLabelId label, int mode) : GlobalGameManager(label, mode)
{
    RegisterBuiltInRPCs();
    EnsurePeer();
    Disconnect(0, true);
    m_FacilitatorAddress = ServiceAddress(kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = ServiceAddress(kDefaultConnectionTesterPort);
    m_ProxyAddress = ServiceAddress(kDefaultProxyPort);
    // EnsurePeer told the NAT client a facilitator address before the default port was set just
    // above, so it is told again.
    TellNatItsFacilitator();
}

// The order matters. The ping thread is joined first, and the tester, which was built with a
// reference to this manager, goes while the manager is still whole. The NAT client is detached
// from the peer before either is destroyed, so the peer holds no link to a dead object.
NetworkManager::~NetworkManager()
{
    StopPingThread();
    m_ConnectionTester.reset();
    if (m_Peer)
        m_Peer->Shutdown(0);
    if (m_Peer && m_NatPunchthrough)
        m_Peer->DetachNatPunchthroughClient(*m_NatPunchthrough);
    m_Peer.reset();
    m_NatPunchthrough.reset();
}

// Creates the peer on first need and keeps it for later sessions. With no kit, or when the kit
// gives no peer, it returns false and leaves m_Peer empty, so a later call tries again.
bool NetworkManager::EnsurePeer()
{
    if (m_Peer)
        return true;
    INetworkKit* kit = GetNetworkKit();
    if (kit == nullptr)
        return false;
    m_Peer = kit->CreatePeer();
    if (!m_Peer)
        return false;
    // Handlers may have been registered while there was no peer; the new one has to learn them all
    // here.
    for (const auto& [name, handler] : m_RPCHandlers)
        m_Peer->RegisterRemoteProcedure(name.c_str(), handler);
    m_NatPunchthrough = kit->CreateNatPunchthroughClient();
    TellNatItsFacilitator();
    // SetUseNat only records the flag while there is no peer, so the attachment it could not make
    // is made here.
    if (m_UseNat && m_NatPunchthrough)
        m_Peer->AttachNatPunchthroughClient(*m_NatPunchthrough);
    return true;
}

// Ends whatever session there is and returns the fields to idle. It also runs when there is no
// session, as the first step of starting one, so each step has to tolerate a missing peer and an
// empty table.
void NetworkManager::Disconnect(uint32_t blockMilliseconds, bool resetParameters)
{
    if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
    {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer();
    }
    if (m_Peer)
        m_Peer->Shutdown(blockMilliseconds);
    // Tested before m_PeerType is reset below, since that field alone tells whether a session
    // existed. A manager that was already disconnected sends scripts nothing.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendScriptMessage(kOnDisconnectedFromServer, kIDDisconnectionNotification);
    // InitializeServer passes false here, so that security and an incoming password set up
    // beforehand survive into the session it starts.
    if (resetParameters && m_Peer)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_ClosedConnections.clear();
    ++m_PlayerTableChanges;
    m_PeerType = kDisconnected;
    // If a script had paused the queue, FrameUpdate would receive nothing in the next session, so
    // the pause ends with this one.
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = SystemAddress::Unassigned();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    // Lies before time zero so that an early first send is not held back: at a send rate of 15,
    // the state is due once the clock passes -1 + 1/15, which is already true at 0.
    m_LastSendTime = -1.0;
    m_AwaitingPong = false;
    m_UsedInitIndices.clear();
    m_ServerInitReceived = false;
    m_BatchesGivenOnRequest.clear();
    ClearRPCBuffer();
    // The views themselves stay in the list; only their network state is dropped, so they can
    // serve in the next session.
    for (ListNode<NetworkView>* node = m_AllViews.Begin(); node != m_AllViews.End(); node = node->GetNext())
        node->GetOwner()->ClearNetworkState();
}

// Restarts the peer as a server with player ID 0. Once the socket is open the result is
// kConnectionOK: trouble reaching the facilitator or the proxy is logged but does not undo the
// server.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // The peer gets two slots more than the players may use, which leaves room for the outgoing
    // connections to the facilitator and the proxy. For 32 players it starts with 34 slots and
    // accepts 32. The upper bound of 65533 keeps the sum within 16 bits, and the ranges are
    // checked before the casts.
    if (connections < 0 || connections > 0xFFFF - 2 || listenPort < 0 || listenPort > 0xFFFF || !EnsurePeer() ||
        !m_Peer->Startup(static_cast<uint16_t>(connections + 2), static_cast<uint16_t>(listenPort)))
    {
        NetworkError(0, "Failed to initialize network interface. Is the listen port already in use?");
        return kCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(connections));
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    // A server starts with all group bits on, whereas Disconnect leaves them all off.
    m_SendingGroups = 0xFFFFFFFFu;
    // The pool is started afresh for each server, and the server then takes the first batch for
    // its own views.
    m_ViewIDPool.Reset(kBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    m_ViewIDPool.AddOwnBatch(m_ViewIDPool.AllocateBatch(0));
    // Set only after Startup has succeeded, so a failed start leaves the manager as kDisconnected,
    // where Disconnect put it.
    m_PeerType = kServer;
    NetworkInfo(0, "Running as server. Player ID is 0.");

    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress))
    {
        const bool resolved = ResolveServiceAddress(
            m_FacilitatorAddress, FacilitatorHost(),
            "Cannot resolve facilitator address, make sure you are connected to the internet "
            "before connecting to a server with NAT punchthrough enabled");
        // Resolving may have changed the address, and the NAT client must know the same
        // facilitator the peer is about to connect to.
        TellNatItsFacilitator();
        if (resolved && !ConnectTo(m_FacilitatorAddress, std::string()))
            NetworkError(0, "Failed to connect to NAT facilitator\n");
    }
    // Without a proxy the server is ready at this point and scripts hear so at once. With one,
    // this method only asks for the relay connection and sends no such message.
    if (!m_UseProxy)
    {
        SendScriptMessage(kOnServerInitialized, 0);
        return kConnectionOK;
    }
    if (ResolveServiceAddress(m_ProxyAddress, ProxyHost(),
                              "Cannot resolve proxy address, make sure you are connected to the internet before "
                              "connecting to a server.") &&
        !ConnectTo(m_ProxyAddress, m_ProxyPassword))
        NetworkError(0, "Failed to connect to proxy server at %s.", m_ProxyAddress.ToString(true).c_str());
    return kConnectionOK;
}

// Hands the kit the numeric host text without its port, which travels separately. True means that
// the request was accepted for sending, not that a connection exists yet.
bool NetworkManager::ConnectTo(const SystemAddress& address, const std::string& password)
{
    return m_Peer && m_Peer->Connect(address.ToString(false).c_str(), address.port, password.data(),
                                     password.size(), kConnectAttempts, kConnectIntervalMilliseconds);
}

bool NetworkManager::StartClientPeer(int clientPort)
{
    // The range test comes before the narrowing cast: a port of 70000 is refused here, where the
    // cast alone would turn it into 4464. EnsurePeer stands before Startup because it may have to
    // create the peer.
    if (clientPort < 0 || clientPort > 0xFFFF || !EnsurePeer() ||
        !m_Peer->Startup(2, static_cast<uint16_t>(clientPort)))
    {
        NetworkError(0, "Failed to initialize network connection before connecting.");
        return false;
    }
    return true;
}

// Ends the old session and starts the peer, then leaves the request itself to ConnectDirect, which
// does neither. On success the player ID is still -1 and the peer type still kDisconnected, as the
// server has not answered.
int NetworkManager::ConnectToSingleIP(const std::string& address, int remotePort, int clientPort,
                                      const std::string& password)
{
    Disconnect(200, true);
    if (!StartClientPeer(clientPort))
        return kCreateSocketOrThreadFailure;
    return ConnectDirect(address, remotePort, password);
}

// Needs a peer that is already started. Through a proxy, the connection goes to the proxy and the
// real server's address and password are only remembered; otherwise both are used in the connect
// request itself.
int NetworkManager::ConnectDirect(const std::string& address, int remotePort, const std::string& password)
{
    SetUseNat(false);
    if (m_UseProxy)
    {
        if (!ResolveServiceAddress(m_ProxyAddress, ProxyHost(),
                                   "Cannot resolve proxy address, make sure you are connected to the internet before "
                                   "connecting to a server.") ||
            !ConnectTo(m_ProxyAddress, m_ProxyPassword))
        {
            NetworkError(0, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString(true).c_str());
            return kCreateSocketOrThreadFailure;
        }
        NetworkInfo(0, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString(true).c_str());
        // Starts as the given text, so that an address already in dotted form can still be parsed
        // when there is no kit to resolve it.
        std::string dotted = address;
        if (INetworkKit* kit = GetNetworkKit())
            kit->ResolveHost(address.c_str(), dotted);
        // Text that is still not dotted IPv4 after the lookup leaves the server address explicitly
        // unassigned rather than holding an older value.
        if (!ParseDotted(dotted, static_cast<uint16_t>(remotePort), m_ServerAddress))
            m_ServerAddress = SystemAddress::Unassigned();
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (remotePort < 0 || remotePort > 0xFFFF || !m_Peer ||
             !m_Peer->Connect(address.c_str(), static_cast<uint16_t>(remotePort), password.data(), password.size(),
                              kConnectAttempts, kConnectIntervalMilliseconds))
    {
        NetworkError(0, "Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
        return kConnectionFailed;
    }
    NetworkInfo(0, "Running as client. No player ID set yet.");
    return kConnectionOK;
}

// With several addresses it is not known which one can be reached, so each is pinged and no
// connect request is made here. FrameUpdate reports the failure if m_AwaitingPong is still set
// when the wait runs out. A single address needs no such probe and is connected to directly.
int NetworkManager::ConnectToIPs(const std::vector<std::string>& addresses, int remotePort, int clientPort,
                                 const std::string& password)
{
    if (addresses.empty())
    {
        NetworkError(0, "Empty host IP list given in Connect\n");
        return kEmptyConnectTarget;
    }
    if (addresses.size() == 1)
        return ConnectToSingleIP(addresses.front(), remotePort, clientPort, password);
    // A ping carries no password, so it is kept for the connection that may follow.
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& address : addresses)
    {
        if (address.empty())
            continue;
        // The peer is started at the first address that is not empty; the later ones find it
        // active and reuse it.
        if ((!m_Peer || !m_Peer->IsActive()) && !StartClientPeer(clientPort))
            return kCreateSocketOrThreadFailure;
        if (remotePort >= 0 && remotePort <= 0xFFFF)
            m_Peer->Ping(address.c_str(), static_cast<uint16_t>(remotePort));
        m_AwaitingPong = true;
        // Set again for each address, so the wait counts from the last ping sent.
        m_PingSentTime = static_cast<int64_t>(std::time(nullptr));
    }
    return kConnectionOK;
}

// Reaches a server by its GUID through NAT punchthrough. Only the facilitator is contacted here;
// the GUID and password are stored for the step after that connection. kConnectionOK therefore
// says nothing yet about the target server.
int NetworkManager::ConnectToGuid(uint64_t guid, const std::string& password)
{
    SetUseNat(true);
    Disconnect(200, true);
    if (!StartClientPeer(0))
        return kCreateSocketOrThreadFailure;
    const bool resolved = ResolveServiceAddress(
        m_FacilitatorAddress, FacilitatorHost(),
        "Cannot resolve facilitator address, make sure you are connected to the internet "
        "before connecting to a server with NAT punchthrough enabled");
    TellNatItsFacilitator();
    if (!resolved || !ConnectTo(m_FacilitatorAddress, std::string()))
    {
        NetworkError(0, "Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString(true).c_str());
        return kCreateSocketOrThreadFailure;
    }
    NetworkInfo(0, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString(true).c_str());
    if (!password.empty())
        m_ServerPassword = password;
    // Stored after Disconnect and only once the facilitator request has been made, so a failed
    // call leaves the earlier target in place.
    m_TargetGUID = guid;
    return kConnectionOK;
}

// Closes the link to one player and takes that player out of the session at once. On a client the
// player closed is the server, so the whole session is treated as ended by a disconnection notice.
void NetworkManager::CloseConnection(int player, bool sendNotice)
{
    const SystemAddress address = GetPlayerAddress(player);
    if (address.IsUnassigned() || !m_Peer)
    {
        NetworkError(0, "Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(address, sendNotice);
    // Packets from this address may still wait in the kit's queue; noting it lets FrameUpdate drop
    // them instead of handling them for a player who has left.
    NoteClosedConnection(address);
    // The kit gives no notice of a connection this peer closed itself, so the player leaves here,
    // as it would on the other side's notice; one already leaving is not heard leaving twice.
    const PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr || entry->removing)
        return;
    if (m_PeerType == kServer)
        HandleClientDisconnect(address);
    else if (m_PeerType == kClient)
        HandleServerDisconnect(kIDDisconnectionNotification);
}

// Each address is held once. IsFromClosedConnection erases a single entry when the address
// connects again, so a duplicate would go on blocking the new connection's packets.
void NetworkManager::NoteClosedConnection(const SystemAddress& address)
{
    if (std::find(m_ClosedConnections.begin(), m_ClosedConnections.end(), address) == m_ClosedConnections.end())
        m_ClosedConnections.push_back(address);
}

// True means the packet is to be dropped. For example, after a player is closed, an RPC still
// queued from that address is dropped; if kIDNewIncomingConnection then comes from it, the entry
// is erased and what follows passes.
bool NetworkManager::IsFromClosedConnection(const NetworkPacket& packet, uint8_t identifier)
{
    const auto closed = std::find(m_ClosedConnections.begin(), m_ClosedConnections.end(), packet.sender);
    if (closed == m_ClosedConnections.end())
        return false;
    // The kit's notices: a new connection with the address (which opens it again), or how an
    // attempt ended. How the old connection ended is not news: its player left when it was closed.
    if (identifier == kIDConnectionRequestAccepted || identifier == kIDNewIncomingConnection)
    {
        m_ClosedConnections.erase(closed);
        return false;
    }
    if (identifier >= kIDConnectionAttemptFailed && identifier <= kIDInvalidPassword &&
        identifier != kIDDisconnectionNotification && identifier != kIDConnectionLost)
        return false;
    if (NetworkLogs(1))
        NetworkInfo(0, "Dropped message %d from %s, whose connection was closed.", identifier,
                    packet.sender.ToString(true).c_str());
    return true;
}

// Refused while the peer is active, so it belongs before the session starts. InitializeServer
// keeps the setting, but the connect methods that call Disconnect with true clear it.
void NetworkManager::InitializeSecurity()
{
    if (m_Peer && m_Peer->IsActive())
    {
        NetworkError(0, "You may not be connected when initializing security layer.");
        return;
    }
    if (EnsurePeer())
        m_Peer->InitializeSecurity();
}

// The peer itself holds the password, so one is created if need be, which allows setting it before
// the server starts. An empty password is passed as null with length zero, the same call
// Disconnect uses to clear it.
void NetworkManager::SetIncomingPassword(const std::string& password)
{
    if (EnsurePeer())
        m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(), password.size());
}

std::string NetworkManager::GetIncomingPassword() const
{
    return m_Peer ? m_Peer->GetIncomingPassword() : std::string();
}

bool NetworkManager::HasIncomingPassword() const
{
    return !GetIncomingPassword().empty();
}

// The flag is recorded even without a peer, and EnsurePeer acts on it later. Returning early on an
// unchanged value keeps the client from being attached or detached twice in a row.
void NetworkManager::SetUseNat(bool useNat)
{
    if (useNat == m_UseNat)
        return;
    m_UseNat = useNat;
    if (!m_Peer || !m_NatPunchthrough)
        return;
    if (useNat)
        m_Peer->AttachNatPunchthroughClient(*m_NatPunchthrough);
    else
        m_Peer->DetachNatPunchthroughClient(*m_NatPunchthrough);
}

// Moves to another facilitator during a session. The old connection is closed and its address
// remembered, and a new one is requested only if the old one was up; otherwise just the address
// changes.
void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    // Asked before the close: the kit no longer counts a connection it is closing as connected.
    const bool wasConnected = m_Peer && m_Peer->IsConnected(m_FacilitatorAddress);
    if (m_Peer)
        m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    TellNatItsFacilitator();
    if (wasConnected && !ConnectTo(m_FacilitatorAddress, std::string()))
        NetworkError(0, "Internal problem connecting to new facilitator address");
}

// Asking for resolution updates the stored address in place, so later users get the resolved one
// too. The outcome of the lookup is not returned.
SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
    {
        ResolveServiceAddress(m_FacilitatorAddress, FacilitatorHost(),
                              "Cannot resolve facilitator address, make sure you are connected to the internet "
                              "before connecting to a server with NAT punchthrough enabled");
        TellNatItsFacilitator();
    }
    return m_FacilitatorAddress;
}

// Unlike ChangeFacilitator, this leaves an open connection to the former facilitator alone.
void NetworkManager::SetFacilitatorAddress(const SystemAddress& address)
{
    m_FacilitatorAddress = address;
    TellNatItsFacilitator();
}

// Has to follow each change of m_FacilitatorAddress, or the NAT client would go on with the old
// one. Without a client it does nothing, and EnsurePeer calls it once one has been created.
void NetworkManager::TellNatItsFacilitator()
{
    if (m_NatPunchthrough)
        m_NatPunchthrough->SetFacilitator(m_FacilitatorAddress);
}

SystemAddress NetworkManager::GetProxyAddress(bool resolve)
{
    if (resolve)
        ResolveServiceAddress(m_ProxyAddress, ProxyHost(),
                              "Cannot resolve proxy address, make sure you are connected to the internet before "
                              "connecting to a server.");
    return m_ProxyAddress;
}

void NetworkManager::SetMaxConnections(int count)
{
    // -1 freezes the session at its present size: with 4 players in the table the limit becomes 4,
    // and existing players stay.
    if (count == -1)
        count = static_cast<int>(m_Players.size());
    if (count < 0 || count > 0xFFFF)
    {
        NetworkError(0, "The connection count %d is out of range.", count);
        return;
    }
    if (EnsurePeer())
        m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(count));
    m_MaxConnections = count;
}

std::vector<int> NetworkManager::GetConnectedPlayers() const
{
    std::vector<int> players;
    players.reserve(m_Players.size());
    for (const PlayerEntry& entry : m_Players)
        players.push_back(entry.playerID);
    return players;
}

std::string NetworkManager::GetPlayerIPAddress(int player) const
{
    // On a server behind a proxy, player -2 stands for the server as reached through the relay. It
    // is answered from the proxy's data, before the table is searched; GetPlayerPort and
    // GetPlayerGUID treat it the same way.
    if (player == -2 && IsServer() && m_UseProxy)
        return m_ProxyAddress.ToString(false);
    const SystemAddress address = GetPlayerAddress(player);
    return address.IsUnassigned() ? std::string() : address.ToString(false);
}

int NetworkManager::GetPlayerPort(int player) const
{
    if (player == -2 && IsServer() && m_UseProxy)
        return m_RelayPort;
    const SystemAddress address = GetPlayerAddress(player);
    return address.IsUnassigned() ? 0 : address.port;
}

// An unknown player gives the text 0, not an empty string, which is also the answer when there is
// no peer.
std::string NetworkManager::GetPlayerGUID(int player) const
{
    if (player == -2 && IsServer() && m_UseProxy)
        return m_Peer ? std::to_string(m_Peer->GetGuidOf(m_ProxyAddress)) : "0";
    for (const PlayerEntry& entry : m_Players)
        if (entry.playerID == player)
            return entry.guid;
    return "0";
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer ? m_Peer->GetExternalAddress().ToString(false) : SystemAddress().ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer ? m_Peer->GetExternalAddress().port : 0;
}

// Asks for an active peer, unlike GetExternalPort, and gives 0 until the peer has been started.
int NetworkManager::GetLocalPort() const
{
    return m_Peer && m_Peer->IsActive() ? m_Peer->GetInternalAddress().port : 0;
}

std::string NetworkManager::GetLocalGUID() const
{
    return m_Peer ? std::to_string(m_Peer->GetGuid()) : "0";
}

SystemAddress NetworkManager::GetOwnInternalAddress() const
{
    return m_Peer ? m_Peer->GetInternalAddress() : SystemAddress();
}

// -1 covers both an unknown player and a missing peer.
int NetworkManager::GetLastPing(int player) const
{
    const SystemAddress address = GetPlayerAddress(player);
    return m_Peer && !address.IsUnassigned() ? m_Peer->GetLastPing(address) : -1;
}

// The kit's clock in seconds: 1500 milliseconds become 1.5. Without a kit the time stands at 0.
double NetworkManager::GetTime() const
{
    return static_cast<double>(GetTimestampMilliseconds()) / 1000.0;
}

uint64_t NetworkManager::GetTimestampMilliseconds() const
{
    INetworkKit* kit = GetNetworkKit();
    return kit != nullptr ? kit->GetTime() : 0;
}

int NetworkManager::FindPlayerID(const SystemAddress& address) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return entry.playerID;
    return -1;
}

PlayerEntry* NetworkManager::FindPlayerByAddress(const SystemAddress& address)
{
    for (PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

// The pointer leads into m_Players, so it must not be kept across a change of the table. An
// unknown ID gives null.
PlayerEntry* NetworkManager::FindPlayer(int player)
{
    for (PlayerEntry& entry : m_Players)
        if (entry.playerID == player)
            return &entry;
    return nullptr;
}

SystemAddress NetworkManager::GetPlayerAddress(int player) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.playerID == player)
            return entry.address;
    return SystemAddress::Unassigned();
}

// Runs the networking work of one frame: it registers new script functions, receives and
// dispatches packets until the kit has none left, and last sends view states if they are due. Time
// limits, the connection test and waiting pings are looked after before the packets.
void NetworkManager::FrameUpdate()
{
    // Script functions whose names were registered since the last frame become callable.
    const size_t names = GetScriptRPCNameCount();
    if (names != m_ScriptRPCNamesRegistered)
    {
        // Starts from the count registered so far, so only the names added since then are handed
        // on.
        RegisterScriptRPCNames(*this, m_ScriptRPCNamesRegistered);
        m_ScriptRPCNamesRegistered = names;
    }
    m_CurrentPacket = nullptr;
    std::unique_ptr<NetworkPacket> packet;
    if (m_MessageQueueRunning && m_Peer)
        packet = m_Peer->Receive();
    if (m_AwaitingPong && static_cast<int64_t>(std::time(nullptr)) - m_PingSentTime > kPongWaitSeconds)
    {
        m_AwaitingPong = false;
        NetworkError(0, "Unable to connect internally to NAT target(s), no response.");
        SendScriptMessage(kOnFailedToConnect, kInternalDirectConnectFailed);
    }
    if (m_ConnectionTester)
        m_ConnectionTestStatus = m_ConnectionTester->Update();
    // One ping is measured at a time; the next waiting one starts in the first frame that finds
    // the thread finished.
    if (!m_PingQueue.empty() && !m_PingThread.IsRunning())
    {
        PingTime* next = m_PingQueue.front();
        m_PingQueue.pop_front();
        StartPing(next, 2);
    }
    while (packet)
    {
        m_CurrentPacket = packet.get();
        if (!packet->data.empty())
        {
            uint8_t identifier = packet->data[0];
            // A timestamped message has its marker byte, then eight bytes of time, then the real
            // identifier at index 9. The size must be at least 10 for that byte to exist; a
            // shorter packet keeps the timestamp identifier.
            if (identifier == kIDTimestamp && packet->data.size() > 9)
                identifier = packet->data[9];
            MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
            // Master server traffic is told apart by its sender and goes to its own handler, past
            // both the closed-connection test and the session's dispatch.
            if (masterServer != nullptr && packet->sender == masterServer->GetMasterServerAddress())
                masterServer->HandlePacket(*packet);
            else if (m_ClosedConnections.empty() || !IsFromClosedConnection(*packet, identifier))
                DispatchPacket(identifier);
        }
        m_CurrentPacket = nullptr;
        packet.reset();
        // Handling a packet can run code that pauses the queue or drops the peer, so both are
        // tested again before each Receive. After a pause, the remaining packets wait in the kit
        // for a later frame.
        if (!m_MessageQueueRunning || !m_Peer)
            break;
        packet = m_Peer->Receive();
    }
    // The kit queues nothing more from a connection once it is closed: with its queue emptied,
    // what it held from the closed ones is gone.
    if (m_MessageQueueRunning && m_Peer)
        m_ClosedConnections.clear();
    m_CurrentPacket = nullptr;
    if (m_Peer && m_Peer->IsActive())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
        // At a send rate of 15, states go out about every 0.067 seconds at most; a rate of zero or
        // less turns them off. One long frame leads to one send, not several, because the last
        // time is set to now instead of moved on by one interval.
        if (m_Sendrate > 0.0F && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
        {
            SendViewStates();
            m_LastSendTime = now;
        }
    }
}

// A client sends the server only the views it owns, while a server sends each view to all. Both
// are limited to views whose group has sending enabled.
void NetworkManager::SendViewStates()
{
    const SystemAddress own = GetOwnInternalAddress();
    // A script packing one view's state may destroy others: once the views changed, each one
    // still to send is found again by its instance ID before it is used.
    std::vector<std::pair<NetworkView*, int>> views;
    for (ListNode<NetworkView>* node = m_SyncedViews.Begin(); node != m_SyncedViews.End(); node = node->GetNext())
        if (IsSendingEnabled(static_cast<int>(node->GetOwner()->GetGroup())))
            views.emplace_back(node->GetOwner(), node->GetOwner()->GetInstanceID());
    const uint64_t changes = m_ViewChanges;
    for (const auto& [view, instanceID] : views)
    {
        // While the change count stands still, the pointers are known to be good and the lookup is
        // skipped. Afterwards the pointer is only compared with what the ID finds, and not
        // followed unless they match.
        if (m_ViewChanges != changes && Object::FindLoaded(instanceID) != view)
            continue;
        if (m_PeerType == kClient)
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
            view->SendStateToAll();
    }
}

// Does nothing unless the engine is quitting. Then it goes further than Disconnect, which leaves
// service addresses, NAT and proxy use and the connection tester as they are, and puts those back
// to their defaults as well.
void NetworkManager::QuitReset()
{
    if (!EngineServices::GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = ServiceAddress(kDefaultFacilitatorPort);
    TellNatItsFacilitator();
    m_ConnectionTesterAddress = ServiceAddress(kDefaultConnectionTesterPort);
    m_ConnectionTester.reset();
    m_MaxConnections = 0;
    m_ConnectionTestStatus = -1;
    StopPingThread();
    m_ProxyAddress = ServiceAddress(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::EnqueuePing(PingTime& ping)
{
    // This reference keeps the request alive while it waits or is measured. StartPing gives it
    // back if the thread fails to start, and StopPingThread does so for requests still queued.
    ping.Retain();
    if (m_PingThread.IsRunning())
        m_PingQueue.push_back(&ping);
    else
        StartPing(&ping, -1);
}

void NetworkManager::StartPing(PingTime* ping, int processor)
{
    m_PingThread.SetName("Ping");
    if (m_PingThread.Run(PingWorker, ping, 0, processor))
        return;
    NetworkError(0, "Could not start the ping thread for %s.", ping->GetAddress().c_str());
    // Finishing with -1 marks the request as failed, so whoever polls it does not wait for a
    // result that cannot come.
    ping->Finish(-1);
    ping->Release();
}

void NetworkManager::StopPingThread()
{
    // The join comes first so that no ping is still being measured when the queue is emptied.
    m_PingThread.StopAndJoin(true);
    // A request that will never be measured ends as a failed one does.
    for (PingTime* waiting : m_PingQueue)
    {
        waiting->Finish(-1);
        waiting->Release();
    }
    m_PingQueue.clear();
}

void NetworkManager::SetConnectionTesterAddress(const SystemAddress& address)
{
    m_ConnectionTesterAddress = address;
    if (!m_ConnectionTester)
        m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    m_ConnectionTester->SetAddress(m_ConnectionTesterAddress);
    // A result from the former address no longer counts, so the next TestConnection starts a test
    // even without force.
    m_ConnectionTestStatus = ConnectionTester::kUndetermined;
}

// A settled result is returned again without testing unless force is set. Otherwise a test is
// started, with the tester created on first use, and FrameUpdate refreshes the status while it
// runs; callers learn the outcome by asking again.
int NetworkManager::TestConnection(bool natTest, bool force)
{
    if (m_ConnectionTestStatus != ConnectionTester::kUndetermined && !force)
        return m_ConnectionTestStatus;
    if (!m_ConnectionTester)
        m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    m_ConnectionTestStatus = m_ConnectionTester->Start(natTest);
    return m_ConnectionTestStatus;
}
