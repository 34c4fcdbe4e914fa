/*
 * Registers a running game in a master server's table and fetches the list of registered games.
 * Registrations go through the network manager's session peer, queries through a peer owned here.
 * When the needed connection is missing, either path stores its request, starts connecting and
 * returns; m_Connecting or m_QueryPending then makes HandlePacket repeat the request once the
 * connection is accepted. Both paths keep their game type in m_GameType. NetworkUpdate must run
 * regularly, since it sends the periodic host updates and takes in the query peer's packets.
 */
#include "Runtime/Networking/MasterServerInterface.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkServiceSettings.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
namespace Database = LightweightDatabase;

// A registration within this many seconds of the last update is ignored.
constexpr double kRegistrationSpacingSeconds = 2.0;
// The query peer goes this long after the last query when nothing is registered.
constexpr double kQueryPeerIdleSeconds = 20.0;
constexpr uint8_t kUpdateModeAddOrUpdate = 1;

double MasterServerWallClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Never null, since SetClock puts the wall clock back when given null; MasterServerNow calls it
// unchecked.
MasterServerInterface::Clock s_MasterServerClock = MasterServerWallClock;

double MasterServerNow()
{
    return s_MasterServerClock();
}

// A host of 0 marks the address as unresolved: ResolveAddress then fills in the host and keeps
// this port.
SystemAddress UnsetAddress()
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = MasterServerInterface::kDefaultPort;
    return address;
}

uint32_t ReadBigEndian32(const uint8_t* data)
{
    // Each byte is widened to 32 unsigned bits before its shift, so a first byte of 128 or more
    // does not run into the sign of an int. The bytes 0, 0, 1, 2 give 258.
    return static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
           static_cast<uint32_t>(data[2]) << 8 | data[3];
}

// An address of the redirect: the host as stored with every bit inverted, then a big-endian port.
SystemAddress ReadInvertedAddress(const uint8_t* data)
{
    uint32_t stored;
    // Copied without swapping, so the host stays in the byte order it was sent in. Only the host
    // is inverted, not the port: 0x5B and 0xA0 give port 23456.
    std::memcpy(&stored, data, 4);
    SystemAddress address;
    address.binaryAddress = ~stored;
    address.port = static_cast<uint16_t>(data[4] << 8 | data[5]);
    return address;
}

// A numeric cell as a whole number; one the 32 bits cannot hold (or not a number) reads as 0.
int CellInteger(const Database::Cell* cell)
{
    // The range test is written as a negation so that a NaN, which fails both comparisons, is
    // caught too. Fractions are cut off: 3.9 reads as 3.
    if (cell == nullptr || cell->isEmpty || !(cell->number >= INT_MIN && cell->number <= INT_MAX))
        return 0;
    return static_cast<int>(cell->number);
}

bool CellHasText(const Database::Cell* cell)
{
    return cell != nullptr && !cell->isEmpty && !cell->text.empty();
}

Database::UpdateCell NumberCell(const char* column, double value)
{
    Database::UpdateCell cell{column, Database::kNumeric, {}};
    // Cells start out empty, and WriteCell sends nothing of an empty cell but its flag, so the
    // value would be lost without this.
    cell.cell.isEmpty = false;
    cell.cell.number = value;
    return cell;
}

Database::UpdateCell TextCell(const char* column, const std::string& text)
{
    Database::UpdateCell cell{column, Database::kString, {}};
    cell.cell.isEmpty = false;
    cell.cell.text = text;
    return cell;
}

// Compares position by position, so the same cells in another order count as a different row.
bool SameRow(const std::vector<Database::UpdateCell>& a, const std::vector<Database::UpdateCell>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].column != b[i].column || a[i].kind != b[i].kind || !(a[i].cell == b[i].cell))
            return false;
    return true;
}

// The kinds of the cells a host row is read from, from the first registration column on.
constexpr Database::CellKind kHostRowKinds[] = {Database::kNumeric, Database::kString, Database::kNumeric,
                                                Database::kNumeric, Database::kNumeric, Database::kBinary,
                                                Database::kNumeric, Database::kString, Database::kString};
} // namespace

void MasterServerInterface::SetClock(Clock clock)
{
    s_MasterServerClock = clock != nullptr ? clock : MasterServerWallClock;
}

MasterServerInterface::MasterServerInterface(MemLabelId label, int mode) : GlobalGameManager(label, mode)
{
    // Without a network kit there is no query peer, and ConnectQueryPeer later reports that as a
    // failure.
    if (INetworkKit* kit = GetNetworkKit())
        m_QueryPeer = kit->CreatePeer();
    m_MasterServerAddress = UnsetAddress();
    m_LastQueryTime = MasterServerNow();
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_QueryPeer)
        m_QueryPeer->Shutdown(0);
}

void MasterServerInterface::RegisterClass()
{
    // The base class has to be known before a class can be registered as derived from it.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "MasterServerInterface",
                              sizeof(MasterServerInterface), ProduceObject<MasterServerInterface>, false);
    ::RegisterTransferFunctions<MasterServerInterface>();
}

void MasterServerInterface::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(ManagerTable::GetManager(kMasterServerInterfaceSlot));
}

bool MasterServerInterface::ResolveAddress()
{
    // Only a host of 0 is looked up, so an address set earlier or received in a redirect takes
    // precedence over the default host.
    return ResolveServiceAddress(m_MasterServerAddress, GetNetworkServiceSettings().masterServerHost,
                                 "Cannot resolve master server address, you must be connected to the internet before "
                                 "using it or set the address to something accessible to you.");
}

// Ready only when the session peer is already connected to the master server. Otherwise it starts
// a connection, and the caller must give up for now: m_Connecting makes HandlePacket call
// StartRegistration with the stored names when the connection is accepted.
MasterServerInterface::Connection MasterServerInterface::EnsureGamePeerConnection(NetworkManager& manager)
{
    ResolveAddress();
    INetworkPeer* peer = manager.GetPeer();
    if (peer != nullptr && peer->IsConnected(m_MasterServerAddress) && peer->IsActive())
        return Connection::kReady;
    const std::string host = m_MasterServerAddress.ToString(false);
    // A missing peer counts as a refused connection and takes the same error path.
    const bool started = peer != nullptr && peer->Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0,
                                                          kConnectAttempts, kConnectIntervalMilliseconds);
    if (!started)
    {
        NetworkError(0, "Internal error while attempting to connect to master server\n");
        SendNetworkScriptMessage(kOnFailedToConnectToMasterServer, kInternalDirectConnectFailed);
    }
    NetworkInfo(0, "Attempting to connect to master server at %s:%d", host.c_str(), m_MasterServerAddress.port);
    // Only a connection that was started is waited for: a refused one would hold every later
    // registration back with no answer to come.
    m_Connecting = started;
    return Connection::kNotYet;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // Ignored without a message or an event. With the last update at 100.0, a call at 101.5 is
    // dropped and one at 102.0 goes through. The repeat after connecting calls StartRegistration
    // directly, so this spacing does not hold it back.
    if (m_Connecting || MasterServerNow() - kRegistrationSpacingSeconds < m_LastUpdateTime)
        return;
    StartRegistration(gameType, gameName, comment);
}

void MasterServerInterface::StartRegistration(const std::string& gameType, const std::string& gameName,
                                              const std::string& comment)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The checks come before anything is stored, so a refused registration sends its event and
    // leaves the earlier names as they were.
    if (gameType.empty())
    {
        NetworkError(0, "Empty game type given during host registration, aborting");
        SendNetworkScriptMessage(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        NetworkError(0, "Empty game name given during host registration, aborting");
        SendNetworkScriptMessage(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    // A local port of 0 is taken to mean that no server is running.
    if (manager == nullptr || manager->GetLocalPort() == 0)
    {
        NetworkError(0, "It's not possible to register a host until it is running.");
        SendNetworkScriptMessage(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored before connecting, because HandlePacket takes the names from these members when it
    // repeats the registration.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    m_RegistrationClientAttached = true;
    if (EnsureGamePeerConnection(*manager) != Connection::kReady)
        return;
    // The result is not needed here: unlike an update, an explicit registration is sent even when
    // the row is unchanged.
    RebuildRow(*manager);
    m_LastUpdateTime = MasterServerNow();
    // Sent without a row identifier; the master server gives one in a later message, which
    // HandlePacket stores for the updates that follow.
    SendRow(*manager, false);
    m_Registered = true;
    // The indices 2 and 3 are the player count and the limit in the order RebuildRow adds its
    // cells, so they must change along with that order.
    if (NetworkLogs(1))
        NetworkInfo(0, "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                    manager->GetUseNat() ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_Row[2].cell.number),
                    static_cast<int>(m_Row[3].cell.number),
                    manager->HasIncomingPassword() ? "password protected" : "not password protected",
                    m_Comment.c_str());
}

// Builds the row from the manager's present state and stores it in m_Row. True means there is
// something to send: the row differs from the last one, or there is no address to give.
bool MasterServerInterface::RebuildRow(NetworkManager& manager)
{
    InterfaceAddressList addresses;
    const int addressCount = GetInterfaceAddresses(addresses);
    // The host itself counts as a player unless the server is dedicated. Three connections with a
    // limit of 8 are shown as 4 of 9, or as 3 of 8 when dedicated.
    const int self = m_DedicatedServer ? 0 : 1;
    std::vector<Database::UpdateCell> row;
    // The order of these cells matches the one ReadHostRow expects, from column 4 for NAT to
    // column 11 for the comment.
    row.push_back(NumberCell("NAT", manager.GetUseNat() ? 1 : 0));
    row.push_back(TextCell("Game name", m_GameName));
    row.push_back(NumberCell("Connected players", manager.GetConnectionCount() + self));
    row.push_back(NumberCell("Player limit", manager.GetMaxConnections() + self));
    row.push_back(NumberCell("Password protected", manager.HasIncomingPassword() ? 1 : 0));
    Database::UpdateCell address{"IP address", Database::kBinary, {}};
    if (addressCount > 0)
    {
        address.cell.isEmpty = false;
        const auto* slots = reinterpret_cast<const uint8_t*>(addresses.slots);
        // The slots lie one after another, so the filled ones are copied as one block: two
        // addresses make 32 bytes.
        address.cell.binary.assign(slots, slots + addressCount * InterfaceAddressList::kSlotBytes);
    }
    else
        NetworkError(0, "Could not retrieve internal IP address. Host registration failed.");
    row.push_back(address);
    row.push_back(NumberCell("Port", manager.GetLocalPort()));
    row.push_back(TextCell("Comment", m_Comment));
    // An unchanged row is kept only when it was built before and has addresses: a host that
    // has none keeps trying.
    if (m_Row.size() == row.size() && addressCount > 0 && SameRow(m_Row, row))
        return false;
    m_Row = std::move(row);
    return true;
}

// Sends m_Row as it stands, so RebuildRow must have run before. Without a session peer the message
// is silently dropped.
void MasterServerInterface::SendRow(NetworkManager& manager, bool withIdentifier)
{
    NetBitStream message;
    Database::WriteUpdateRow(message, m_GameType, m_ProtocolVersion, kUpdateModeAddOrUpdate, withIdentifier,
                             static_cast<uint32_t>(m_HostIdentifier), m_Row);
    if (INetworkPeer* peer = manager.GetPeer())
        Database::Send(*peer, message, m_MasterServerAddress);
}

void MasterServerInterface::SendHostUpdate()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The order matters. RebuildRow replaces m_Row, so if it ran before the connection was ready,
    // the change would be stored but not sent, and the next call would see an unchanged row.
    if (manager == nullptr || EnsureGamePeerConnection(*manager) != Connection::kReady || !RebuildRow(*manager))
        return;
    // Set only when something is sent. After an unchanged row the time stays old, so NetworkUpdate
    // compares again on its next call instead of waiting another interval.
    m_LastUpdateTime = MasterServerNow();
    // -1 means that the master server has given no identifier yet, so the row goes out as a new
    // one.
    if (m_HostIdentifier == -1)
    {
        SendRow(*manager, false);
        NetworkInfo(0, "Sent new host update to master server");
    }
    else
    {
        SendRow(*manager, true);
        NetworkInfo(0, "Sent host update to master server with identifier %d", m_HostIdentifier);
    }
    m_Registered = true;
}

// The removal is sent only while the session peer is connected, but the local state is cleared in
// either case. The message needs the type and the identifier, so it has to be written before they
// are reset.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        INetworkPeer* peer = manager->GetPeer();
        if (peer != nullptr && peer->IsConnected(m_MasterServerAddress))
        {
            NetBitStream message;
            Database::WriteRemoveRow(message, m_GameType, static_cast<uint32_t>(m_HostIdentifier));
            Database::Send(*peer, message, m_MasterServerAddress);
        }
        if (manager->IsServer())
            m_RegistrationClientAttached = false;
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Noted before any check, so even a call that is dropped keeps the query peer from being shut
    // down as idle.
    m_LastQueryTime = MasterServerNow();
    // One query waits at a time. Another call made meanwhile is dropped, even for a different game
    // type, and the waiting one keeps its own.
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        NetworkError(0, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Needed after sending as well: ReadHostRow labels each host with this type instead of taking
    // one from the row.
    m_GameType = gameType;
    ResolveAddress();
    if (m_QueryPeer && m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        NetBitStream message;
        Database::WriteQuery(message, m_GameType, m_ProtocolVersion);
        Database::Send(*m_QueryPeer, message, m_MasterServerAddress);
        return;
    }
    // Waiting is only for a connection that was started: a refused one would hold every later
    // query back with no answer to come.
    m_QueryPending = ConnectQueryPeer();
}

// Starts connecting and returns without waiting for the outcome; true means only that an accepted
// or failed packet can be expected. Both ways to fail tell the scripts.
bool MasterServerInterface::ConnectQueryPeer()
{
    // A peer that was shut down, for instance for being idle, is started again here with room for
    // one connection.
    if (!m_QueryPeer || (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0)))
    {
        SendNetworkScriptMessage(kOnFailedToConnectToMasterServer, kCreateSocketOrThreadFailure);
        return false;
    }
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!m_QueryPeer->Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0, kConnectAttempts,
                              kConnectIntervalMilliseconds))
    {
        NetworkError(0, "Internal error while attempting to connect to master server.");
        SendNetworkScriptMessage(kOnFailedToConnectToMasterServer, kConnectionFailed);
        return false;
    }
    return true;
}

void MasterServerInterface::ShutdownQueryPeer()
{
    if (m_QueryPeer)
        m_QueryPeer->Shutdown(200);
    // The connection a query waited for is gone with the peer.
    m_QueryPending = false;
}

void MasterServerInterface::NetworkUpdate()
{
    const double now = MasterServerNow();
    // Comes before the query peer is looked at, because host updates use the session peer and must
    // go out without it. A rate below 1 turns them off. With a rate of 60 and the last update at
    // 100, the next is due just after 160.
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_Connecting)
        SendHostUpdate();
    if (!m_QueryPeer || !m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_Connecting && now - m_LastQueryTime > kQueryPeerIdleSeconds)
        m_QueryPeer->Shutdown(50);
    // Tested again for each packet, since handling one can shut the peer down, as a redirect does,
    // and the idle check above may have just done so.
    while (m_QueryPeer && m_QueryPeer->IsActive())
    {
        std::unique_ptr<NetworkPacket> packet = m_QueryPeer->Receive();
        if (!packet)
            break;
        HandlePacket(*packet);
    }
}

void MasterServerInterface::ResetState()
{
    // Only shut down, not destroyed: the next query can start the same peer again.
    if (m_QueryPeer)
        m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    // Drops a redirected or custom address too, so the next use resolves the default host afresh.
    m_MasterServerAddress = UnsetAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Connecting = false;
    m_QueryPending = false;
    m_Registered = false;
    m_HostIdentifier = -1;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}

void MasterServerInterface::HandlePacket(const NetworkPacket& packet)
{
    // The switch reads the first byte, and ReadHostList subtracts 1 from the size, so neither may
    // see an empty packet.
    if (packet.data.empty())
        return;
    const std::vector<uint8_t>& data = packet.data;
    const std::string sender = packet.sender.ToString(true);
    NetworkManager* manager = GetNetworkManagerPtr();
    switch (data[0])
    {
    case NetworkManager::kIDConnectionRequestAccepted:
        NetworkInfo(0, "Connected to master server at %s", sender.c_str());
        if (m_Connecting)
        {
            // Cleared before the call, because StartRegistration may have to connect again and set
            // the flag anew; clearing it afterwards would lose that wait.
            m_Connecting = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            StartRegistration(type, name, comment);
        }
        if (m_QueryPending)
        {
            // Must be cleared first: QueryHostList returns at once while a query is pending.
            m_QueryPending = false;
            const std::string type = m_GameType;
            QueryHostList(type);
        }
        break;
    case NetworkManager::kIDConnectionAttemptFailed:
        NetworkError(0, "Failed to connect to master server at %s", sender.c_str());
        SendNetworkScriptMessage(kOnFailedToConnectToMasterServer, NetworkManager::kIDConnectionAttemptFailed);
        m_Connecting = false;
        m_Registered = false;
        break;
    case NetworkManager::kIDAlreadyConnected:
        NetworkError(0, "Already connected to the master server, the server probably hasn't cleaned up because of an "
                        "abrupt disconnection.");
        SendNetworkScriptMessage(kOnFailedToConnectToMasterServer, NetworkManager::kIDAlreadyConnected);
        m_QueryPending = false;
        break;
    case NetworkManager::kIDDisconnectionNotification:
        NetworkInfo(0, "Disconnected from master server");
        SendNetworkScriptMessage(kOnDisconnectedFromMasterServer, NetworkManager::kIDDisconnectionNotification);
        m_QueryPending = false;
        break;
    case NetworkManager::kIDConnectionLost:
        if (manager != nullptr && manager->IsServer())
        {
            NetworkInfo(0, "Lost connection to master server, reconnecting and resending host info");
            // The flags described the lost connection. With the session peer no longer connected,
            // SendHostUpdate starts a new connection, and its acceptance registers the game again.
            m_Connecting = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            NetworkError(0, "Connection with master server lost");
            SendNetworkScriptMessage(kOnDisconnectedFromMasterServer, NetworkManager::kIDConnectionLost);
            m_QueryPending = false;
        }
        break;
    case NetworkManager::kIDConnectionBanned:
        NetworkError(0, "Temporarily banned from the master server");
        SendNetworkScriptMessage(kOnFailedToConnectToMasterServer, NetworkManager::kIDConnectionBanned);
        break;
    case Database::kIDQueryReply:
        NetworkInfo(0, "Incoming host list query response from master server.");
        ReadHostList(packet);
        // Also sent when the reply could not be read; the scripts then find an empty list.
        SendNetworkScriptMessage(kOnMasterServerEvent, kHostListReceived);
        break;
    case Database::kIDUnknownTable:
        NetworkError(0, "Unkown game type");
        break;
    case Database::kIDIncorrectPassword:
        NetworkError(0, "Incorrect master server password");
        break;
    case kIDHostIdentifier:
    {
        // One byte for the message identifier and four for the host's.
        if (data.size() < 5)
        {
            NetworkError(0, "Received a host identifier from the master server that is cut off (%zu bytes).",
                         data.size());
            break;
        }
        const uint32_t identifier = ReadBigEndian32(data.data() + 1);
        NetworkInfo(0, "Received identifier %u from master server", identifier);
        SendNetworkScriptMessage(kOnMasterServerEvent, kRegistrationSucceeded);
        // The cast keeps all 32 bits, and SendRow turns them back into the same unsigned number.
        m_HostIdentifier = static_cast<int32_t>(identifier);
        break;
    }
    case kIDRedirect:
        HandleRedirect(packet);
        break;
    case kIDMessage:
    {
        // A message too short to hold its length gets 0 and is reported as cut off.
        const uint32_t length = data.size() >= 5 ? ReadBigEndian32(data.data() + 1) : 0;
        // The 5 is taken from the size instead of added to the length, which could wrap around for
        // a huge length; a non-zero length already means there are at least five bytes. The text
        // has no terminator, so it is logged with an explicit length.
        if (length > 0 && data.size() - 5 >= length)
            LogFormatted(kLogModeLog, 0, 0, "Message from master server: %.*s", static_cast<int>(length),
                         reinterpret_cast<const char*>(data.data() + 5));
        else
            NetworkError(0, "Received a message from the master server that is cut off (%zu bytes).", data.size());
        break;
    }
    default:
        NetworkError(0, "Unknown message from master server (%s) %d", sender.c_str(), data[0]);
        break;
    }
}

void MasterServerInterface::HandleRedirect(const NetworkPacket& packet)
{
    // One identifier byte and two addresses of six bytes each, the master server's at offset 1 and
    // the facilitator's at offset 7.
    if (packet.data.size() < 13)
    {
        NetworkError(0, "Received a redirect from the master server that is cut off (%zu bytes).", packet.data.size());
        return;
    }
    const SystemAddress master = ReadInvertedAddress(packet.data.data() + 1);
    const SystemAddress facilitator = ReadInvertedAddress(packet.data.data() + 7);
    // Kept because the member is overwritten below while the manager still needs the old address,
    // and on a server the old connection has to be closed by it.
    const SystemAddress previous = m_MasterServerAddress;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        manager->ChangeFacilitator(facilitator);
        manager->SetPreviousMasterServerAddress(previous);
    }
    // Has to be set before SendHostUpdate or QueryHostList runs, as both connect to whatever this
    // member holds.
    m_MasterServerAddress = master;
    // A wait or registration with the old master server means nothing to the new one.
    // SendHostUpdate sets the flags again as it connects or sends.
    m_Connecting = false;
    m_Registered = false;
    if (manager != nullptr && manager->IsServer())
    {
        if (INetworkPeer* peer = manager->GetPeer())
            peer->CloseConnection(previous, true);
        NetworkInfo(0, "Redirecting master server host updates to %s", master.ToString(true).c_str());
        NetworkInfo(0, "Changing facilitator location to %s", facilitator.ToString(true).c_str());
        SendHostUpdate();
        return;
    }
    NetworkInfo(0, "Redirecting master server host list queries to %s", master.ToString(true).c_str());
    NetworkInfo(0, "Changing facilitator location to %s", facilitator.ToString(true).c_str());
    // Besides dropping the old connection, this clears m_QueryPending, without which the query
    // below would be ignored.
    ShutdownQueryPeer();
    const std::string type = m_GameType;
    QueryHostList(type);
}

void MasterServerInterface::ReadHostList(const NetworkPacket& packet)
{
    // Cleared before anything is checked, so a reply that is dropped leaves an empty list and not
    // the previous one.
    m_HostList.clear();
    if (packet.data.size() - 1 > kMaximumReplyBytes)
    {
        NetworkError(0, "The host list from the master server is %zu bytes long, more than the %zu a list may take; "
                        "it is dropped.",
                     packet.data.size() - 1, kMaximumReplyBytes);
        return;
    }
    NetBitStream stream(packet.data.data() + 1, packet.data.size() - 1);
    Database::Table table;
    std::string error;
    if (!Database::DecodeTable(stream, table, error))
    {
        NetworkError(0, "The host list from the master server cannot be read: %s.", error.c_str());
        return;
    }
    // The rows are read by position: the columns there must be of the registration's kinds.
    bool columnsFit = table.columns.size() > kGuidCell;
    // The size test above comes first, so no index here runs past the columns. The table of kinds
    // begins at the first registration column, hence the offset.
    for (uint32_t i = 0; columnsFit && i + kFirstRegistrationCell <= kGuidCell; ++i)
        columnsFit = table.columns[kFirstRegistrationCell + i].kind == kHostRowKinds[i];
    // A bad row is reported and skipped while the others are kept. When the columns do not fit,
    // every row is refused this way.
    for (const Database::Row& row : table.rows)
    {
        HostData host;
        if (!columnsFit || !ReadHostRow(row, host))
        {
            NetworkError(0, "Received malformed data in the host list from the master server\n");
            continue;
        }
        m_HostList.push_back(std::move(host));
    }
}

// A host needs a name, an address cell with bytes, a port other than 0 and a guid. The other
// numbers fall back to 0 and the comment to an empty text when their cells are missing.
bool MasterServerInterface::ReadHostRow(const Database::Row& row, HostData& host) const
{
    const Database::Cell* addresses = row.Find(9);
    if (!CellHasText(row.Find(5)) || addresses == nullptr || addresses->isEmpty || addresses->binary.empty() ||
        CellInteger(row.Find(10)) == 0 || !CellHasText(row.Find(kGuidCell)))
        return false;
    host.useNat = CellInteger(row.Find(4));
    host.gameType = m_GameType;
    // Find returns null for a cell the row did not send; the check at the top makes this access
    // valid.
    host.gameName = row.Find(5)->text;
    host.connectedPlayers = CellInteger(row.Find(6));
    host.playerLimit = CellInteger(row.Find(7));
    host.passwordProtected = CellInteger(row.Find(8)) != 0;
    const std::vector<uint8_t>& slots = addresses->binary;
    // A size that is not a whole number of slots, such as 40 bytes, leaves the host without
    // addresses but does not refuse it; 32 bytes are read as up to two.
    if (slots.size() % InterfaceAddressList::kSlotBytes != 0)
        NetworkError(0, "Malformed data inside IP information packet. Size was %f", static_cast<double>(slots.size()));
    else
        for (size_t offset = 0; offset < slots.size() && slots[offset] != 0; offset += InterfaceAddressList::kSlotBytes)
        {
            const char* text = reinterpret_cast<const char*>(slots.data() + offset);
            // A slot filled to its last byte has no terminator, so the search for the end stops at
            // the slot's size instead of running into the next one.
            host.ip.emplace_back(text, strnlen(text, InterfaceAddressList::kSlotBytes));
        }
    host.port = CellInteger(row.Find(10));
    host.comment = CellHasText(row.Find(11)) ? row.Find(11)->text : std::string();
    host.guid = row.Find(kGuidCell)->text;
    return true;
}
