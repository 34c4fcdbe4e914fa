// The network manager's receiving half: what each packet the kit delivers does, the session
// handshake, the relay proxy's messages, the group switches and the view-identifier batches.
#include "Runtime/Networking/NetworkManager.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkView.h"

#include <algorithm>

namespace
{
constexpr uint32_t kNetworkProtocolVersion = 1;
constexpr uint32_t kRelayProtocolVersion = 1;
// A relayed message: 135, the client's address (4 + 2 bytes), then the client's own message.
constexpr size_t kRelayedInnerOffset = 7;
// One identifier byte and the eight bytes of the time, which HandleStateUpdate reads as two 32-bit
// halves.
constexpr size_t kTimestampLength = 9;

// Every shift by a group number has to pass this test first: the group masks have 32 bits, and
// shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
bool GroupIsValid(int group)
{
    return group >= 0 && group < 32;
}

uint32_t GroupBit(int group)
{
    return 1u << static_cast<uint32_t>(group);
}

// The address travels complemented and in the byte order it has in memory, while the port goes
// through WriteUInt16 and so is big-endian: port 23466 (0x5BAA) is sent as 5B AA. The six bytes
// must stay in step with ReadAddress and with kRelayedInnerOffset, which is one identifier byte
// plus these six.
void WriteAddress(NetBitStream& stream, const SystemAddress& address)
{
    const uint32_t complemented = ~address.binaryAddress;
    stream.WriteBytes(&complemented, 4);
    stream.WriteUInt16(address.port);
}

// The output is assigned only after both parts were read, so on a short stream the caller's
// address keeps its old value.
bool ReadAddress(NetBitStream& stream, SystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    if (!stream.ReadBytes(&complemented, 4) || !stream.ReadUInt16(port))
        return false;
    address.binaryAddress = ~complemented;
    address.port = port;
    return true;
}

// Reads eight bytes without a length check; the caller has to make sure they are there.
uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

// False without a peer as well as when the peer refuses the message. The length is passed in bits,
// since a message may end in the middle of a byte, as the proxy request with its single flag bits
// can.
bool NetworkManager::SendToSystem(const NetBitStream& stream, const SystemAddress& target)
{
    return m_Peer && m_Peer->Send(stream.GetData().data(), stream.GetBitCount(), kNetworkReliableOrdered, target);
}

// m_CurrentPacket must be set before the call, because the handlers take the sender and the bytes
// from it rather than from parameters. The identifier is passed separately from the packet's first
// byte: a state update may begin with a time stamp, which HandleStateUpdate reads before it comes
// to the identifier itself.
void NetworkManager::DispatchPacket(uint8_t identifier)
{
    NetworkPacket& packet = *m_CurrentPacket;
    // The sender's text only for the messages that print it: state updates come by the hundred.
    const bool printsSender = identifier != kIDStateUpdate && identifier != kIDStateInitial;
    const std::string sender = printsSender ? packet.sender.ToString(true) : std::string();
    switch (identifier)
    {
    case 1:
        break;
    case kIDRemoteProcedureCall:
    {
        // The result is the error's text, and an empty string means that the call ran.
        const std::string error = m_Peer->RunRemoteProcedurePacket(packet.data.data(), packet.data.size(),
                                                                   packet.sender);
        if (!error.empty())
            NetworkError(0, "%s", error.c_str());
        break;
    }
    case kIDConnectionRequestAccepted:
        HandleConnectionAccepted();
        break;
    case kIDConnectionAttemptFailed:
        NetworkError(0, "The connection request to %s failed. Are you sure the server can be connected to?",
                     sender.c_str());
        SendNetworkScriptMessage(kOnFailedToConnect, kIDConnectionAttemptFailed);
        break;
    case kIDAlreadyConnected:
        NetworkError(0,
                     "Failed to connect to %s because this system is already connected. This can occur when the "
                     "network connection is disconnected too quickly for the remote system to receive the disconnect "
                     "notification, for example when using Network.Disconnect(0).",
                     sender.c_str());
        SendNetworkScriptMessage(kOnFailedToConnect, kIDAlreadyConnected);
        break;
    case kIDNewIncomingConnection:
        // The tester is recognised before the peer type is looked at, so its connection back to a
        // running server counts as the test's result and not as a new client. For a direct client
        // this message only reports the connection: the player entry is made later, when the
        // client sends kIDRequestClientInit.
        if (m_ConnectionTester && packet.sender == m_ConnectionTester->GetAddress())
        {
            m_ConnectionTestStatus = ConnectionTester::kPublicIPIsConnectable;
            m_ConnectionTester->ReportConnectedBack();
        }
        else if (m_PeerType == kServer)
            NetworkInfo(0, "New connection established (%s)", sender.c_str());
        else
        {
            m_Peer->CloseConnection(packet.sender, true);
            NoteClosedConnection(packet.sender);
            NetworkError(0, "New incoming connection but not a server.");
        }
        break;
    case kIDNoFreeIncomingConnections:
        NetworkError(0, "The system we attempted to connect to is not accepting new connections.");
        SendNetworkScriptMessage(kOnFailedToConnect, kIDNoFreeIncomingConnections);
        break;
    case kIDDisconnectionNotification:
    case kIDConnectionLost:
        HandleDisconnection(identifier);
        break;
    case kIDRSAPublicKeyMismatch:
        NetworkError(0, "We preset an RSA public key which does not match what the system we connected to is using.");
        SendNetworkScriptMessage(kOnFailedToConnect, kIDRSAPublicKeyMismatch);
        break;
    case kIDConnectionBanned:
        NetworkError(0, "We are banned from the system we attempted to connect to.");
        SendNetworkScriptMessage(kOnFailedToConnect, kIDConnectionBanned);
        break;
    case kIDInvalidPassword:
        if (packet.sender == m_ProxyAddress)
            NetworkError(0, "The proxy server is using a password and has refused our connection because we did not "
                            "set it correctly.");
        else
            NetworkError(0, "The remote system is using a password and has refused our connection because we did not "
                            "set the correct password.");
        SendNetworkScriptMessage(kOnFailedToConnect, kIDInvalidPassword);
        break;
    case kIDModifiedPacket:
        NetworkError(0, "A packet has been tampered with in transit.");
        break;
    case kIDPong:
        LogFormatted(kLogModeLog, 0, 0, "Received pong from %s", sender.c_str());
        // The flag is cleared before connecting, so one pong starts one connection attempt and
        // further pongs are only logged. The address comes from the pong itself, that is, from the
        // system that answered.
        if (m_AwaitingPong)
        {
            m_AwaitingPong = false;
            ConnectDirect(packet.sender.ToString(false), packet.sender.port, m_ServerPassword);
        }
        break;
    case kIDNatTargetNotConnected:
    case kIDNatTargetConnectionLost:
    {
        // The target's identifier is the eight bytes after the message byte, hence the nine; a
        // shorter packet is reported as target 0 instead of being read past its end.
        const std::string target =
            packet.data.size() >= 9 ? std::to_string(ReadBigEndian64(packet.data.data() + 1)) : std::string("0");
        if (identifier == kIDNatTargetNotConnected)
            NetworkError(0, "NAT target %s not connected to NAT facilitator %s\n", target.c_str(), sender.c_str());
        else
            NetworkError(0, "Connection to target %s lost\n", target.c_str());
        SendNetworkScriptMessage(kOnFailedToConnect, identifier);
        break;
    }
    case kIDNatPunchthroughFailed:
    {
        const std::string guid = std::to_string(packet.senderGuid);
        // The highest bit of the second byte tells which side started the attempt. Only that side
        // was trying to connect, so only there do scripts get the failure message; a packet
        // without the byte counts as the receiving side.
        const bool initiated = packet.data.size() >= 2 && (packet.data[1] & 0x80) != 0;
        if (initiated)
        {
            NetworkError(0, "Initiating NAT punchthrough attempt to target %s failed\n", guid.c_str());
            SendNetworkScriptMessage(kOnFailedToConnect, kIDNatPunchthroughFailed);
        }
        else
            NetworkError(0, "Receiving NAT punchthrough attempt from target %s failed\n", guid.c_str());
        break;
    }
    case kIDNatPunchthroughSucceeded:
        // A nonzero second byte marks the side that began the punch-through, and that side now has
        // to open the connection. The other side only logs, and sees the connection arrive as
        // kIDNewIncomingConnection.
        if (packet.data.size() >= 2 && packet.data[1] != 0)
        {
            NetworkInfo(0, "Successfully performed NAT punchthrough to %s\n", sender.c_str());
            m_ServerAddress = packet.sender;
            if (!ConnectTo(m_ServerAddress, m_ServerPassword))
                NetworkError(0, "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                                "many existing connections.");
        }
        else
            NetworkInfo(0, "Successfully accepted NAT punchthrough connection from %s\n", sender.c_str());
        break;
    case kIDStateUpdate:
    case kIDStateInitial:
        // Nothing reads the packet's bytes after this: the stream takes them over.
        m_BitStream.Adopt(packet.data);
        // The sender is an argument because HandleRelayedMessage calls the same handler with the
        // address of the client behind the proxy, which is not the packet's own sender.
        HandleStateUpdate(packet.sender);
        break;
    case kIDClientInit:
        HandleServerInit();
        break;
    case kIDRequestClientInit:
        HandleClientInit(SystemAddress::Unassigned());
        break;
    case kIDRemoveRPCs:
        HandleRemoveRPCs();
        break;
    case kIDProxyMessage:
        HandleRelayedMessage();
        break;
    case kIDProxyServerInit:
        HandleProxyAnswer();
        break;
    default:
        NetworkError(0, "Unhandled message %d from %s", packet.data.empty() ? 0 : packet.data[0], sender.c_str());
        break;
    }
}

// The sender's address tells which stage of connecting has finished. A client using NAT passes
// here twice: first for the facilitator, where OpenNat starts the punch-through, then, after
// kIDNatPunchthroughSucceeded has called ConnectTo, for the server, where it sends
// kIDRequestClientInit. It becomes a client only when the reply reaches HandleServerInit. The
// facilitator and proxy tests must come first, or those helpers would be taken for the game
// server.
void NetworkManager::HandleConnectionAccepted()
{
    const SystemAddress sender = m_CurrentPacket->sender;
    if (sender == m_FacilitatorAddress && m_UseNat && m_PeerType != kServer)
    {
        NetworkInfo(0, "Connected to facilitator at %s\n", sender.ToString(true).c_str());
        NetworkInfo(0, "Doing NAT punch through to %s using %s\n", std::to_string(m_TargetGUID).c_str(),
                    m_FacilitatorAddress.ToString(true).c_str());
        if (!m_NatPunchthrough || !m_NatPunchthrough->OpenNat(m_TargetGUID, m_FacilitatorAddress))
        {
            NetworkError(0, "Failed to start NAT punchthrough to %s using %s\n", std::to_string(m_TargetGUID).c_str(),
                         m_FacilitatorAddress.ToString(true).c_str());
            SendNetworkScriptMessage(kOnFailedToConnect, kIDNatPunchthroughFailed);
        }
        return;
    }
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        NetworkInfo(0, "Connected to facilitator at %s\n", sender.ToString(true).c_str());
        return;
    }
    // A server asks the proxy for a relay port here; the port, or the refusal, comes back as
    // kIDProxyServerInit and is handled by HandleProxyAnswer.
    if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
        {
            NetworkError(0, "Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_BitStream.Clear();
        m_BitStream.WriteUInt8(kIDProxyServerInit);
        m_BitStream.WriteUInt32(kRelayProtocolVersion);
        NetworkInfo(0, "Sending init req. to proxy server at %s", sender.ToString(true).c_str());
        if (!SendToSystem(m_BitStream, sender))
            NetworkError(0, "Failed to send server init to proxy server.");
        return;
    }
    m_BitStream.Clear();
    if (m_UseProxy)
    {
        // The fields before the password flag fill 88 bits, so everything after that flag lies off
        // the byte boundaries. A three-letter password makes 88 + 1 + 32 + 24 + 1 + 32 = 178 bits;
        // without a password the length and the text are left out, which gives 122. A reader has
        // to follow the flag bits in the same order.
        m_BitStream.WriteUInt8(kIDProxyInit);
        m_BitStream.WriteUInt32(kRelayProtocolVersion);
        // At this point m_ServerAddress is still the game server the proxy should reach;
        // HandleServerInit replaces it with the proxy's address once the session stands.
        WriteAddress(m_BitStream, m_ServerAddress);
        m_BitStream.WriteBit(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_BitStream.WriteUInt32(static_cast<uint32_t>(m_ServerPassword.size()));
            m_BitStream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_BitStream.WriteBit(m_UseNat);
        m_BitStream.WriteUInt32(kNetworkProtocolVersion);
        NetworkInfo(0, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString(true).c_str());
        if (!SendToSystem(m_BitStream, sender))
            NetworkError(0, "Failed to send client init to server.");
    }
    else
    {
        // HandleServerInit accepts the initialization from this address alone, so it has to be the
        // system that actually accepted the connection.
        m_ServerAddress = sender;
        m_BitStream.WriteUInt8(kIDRequestClientInit);
        m_BitStream.WriteUInt32(kNetworkProtocolVersion);
        if (!SendToSystem(m_BitStream, sender))
            NetworkError(0, "Failed to send client init to server.");
    }
    NetworkInfo(0, "Connected to %s\n", sender.ToString(true).c_str());
}

// Sorts the loss by who was lost, helpers before players. Each early return keeps the session
// running; only the last two cases, a client leaving a server and a client losing its server, take
// players out of the table.
void NetworkManager::HandleDisconnection(uint8_t identifier)
{
    const SystemAddress sender = m_CurrentPacket->sender;
    // An address that was never set is excluded explicitly, so that it cannot match a sender.
    // Losing a facilitator or master server the game has moved away from needs no reaction, and in
    // particular no reconnect.
    if (m_PeerType == kServer && ((!m_PreviousFacilitatorAddress.IsUnassigned() && sender == m_PreviousFacilitatorAddress) ||
                                  (!m_PreviousMasterServerAddress.IsUnassigned() &&
                                   sender == m_PreviousMasterServerAddress)))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    // A server stays connected to its facilitator, so a loss is answered with a new connection at
    // once, without a password.
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        if (ConnectTo(m_FacilitatorAddress, std::string()))
            LogFormatted(kLogModeLog, 0, 0, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkError(0, "Failed to reconnect to NAT facilitator at %s\n",
                         m_FacilitatorAddress.ToString(true).c_str());
        return;
    }
    // A client's facilitator is not its server: losing it, during a punch-through or after the
    // connection to the server it punched to, ends neither.
    if (sender == m_FacilitatorAddress && m_PeerType != kServer && sender != m_ServerAddress)
    {
        NetworkInfo(0, "Lost connection to NAT facilitator at %s\n", sender.ToString(true).c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NetworkFullInfo(0, "Lost connection to proxy server at %s", sender.ToString(true).c_str());
        if (m_PeerType == kClient)
            SendNetworkScriptMessage(kOnDisconnectedFromServer, identifier);
        return;
    }
    if (m_PeerType == kServer)
    {
        // Logged before the handler runs, because HandleClientDisconnect erases the entry from
        // which FindPlayerID gets the number.
        NetworkInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(sender),
                    sender.ToString(true).c_str());
        HandleClientDisconnect(sender);
        return;
    }
    LogFormatted(kLogModeLog, 0, 0, "The server has disconnected from the client. Most likely the server has shut down.");
    HandleServerDisconnect(identifier);
}

// Registers a new player and answers with its number and its first view-identifier batches. An
// unassigned relayedAddress means that the client is connected directly; otherwise the packet came
// from the proxy, the client is known by the relayed address, and the reply goes back through the
// packet's sender. All refusals come before the table or the pool is changed, so a refused client
// leaves no trace in them.
void NetworkManager::HandleClientInit(const SystemAddress& relayedAddress)
{
    const NetworkPacket& packet = *m_CurrentPacket;
    const SystemAddress client = relayedAddress.IsUnassigned() ? packet.sender : relayedAddress;
    if (m_PeerType != kServer)
    {
        NetworkError(0, "A client asked %s for initialization, but this peer is not a server.",
                     client.ToString(true).c_str());
        return;
    }
    // A repeated request would otherwise give the same address a second player number, another
    // init index and more batches.
    if (FindPlayerByAddress(client) != nullptr)
    {
        NetworkError(0, "Player at %s asked for initialization again; it is already registered.",
                     client.ToString(true).c_str());
        return;
    }
    uint32_t version = 0;
    // A direct packet is decoded in a stream of its own, since DispatchPacket does not load
    // m_BitStream for this message. For a relayed one, HandleRelayedMessage has left m_BitStream
    // right at the version. A missing version stays 0; the value is only logged.
    if (relayedAddress.IsUnassigned())
    {
        NetBitStream stream(packet.data.data(), packet.data.size());
        stream.SkipBits(8);
        stream.ReadUInt32(version);
    }
    else
        m_BitStream.ReadUInt32(version);
    NetworkFullInfo(0, "Network protocol version %d connected", static_cast<int>(version));

    const int64_t batchSize = m_ViewIDPool.GetBatchSize();
    // Division rounded up: with batches of 50, a minimum of 100 gives 99 / 50 + 1 = 2 batches and
    // 101 gives 3. A minimum of 0 still gives one, as -1 / 50 truncates to 0. The 64-bit type
    // keeps the subtraction from overflowing.
    const int64_t batchCount = (static_cast<int64_t>(m_MinimumAllocatableViewIDs) - 1) / batchSize + 1;
    // Batches are numbered by the count allocated before them, so testing the last one covers them
    // all: with 3 allocated and 2 to give, the new numbers are 3 and 4, and 4 is tested.
    if (batchCount < 1 || !ViewIDPool::BatchFits(static_cast<int>(m_ViewIDPool.GetAllocatedBatches().size() +
                                                                  static_cast<size_t>(batchCount) - 1),
                                                 static_cast<int>(batchSize)))
    {
        NetworkError(0, "Failed to send initialization message to new client");
        return;
    }

    PlayerEntry entry;
    // Counted up rather than taken from the table's size, so that a player who joins after another
    // has left does not get a number still in use. The init index beside it, in contrast, is
    // reused.
    entry.playerID = ++m_HighestPlayerID;
    entry.initIndex = NewInitIndex();
    entry.guid = std::to_string(packet.senderGuid);
    NetBitStream reply;
    if (!relayedAddress.IsUnassigned())
    {
        entry.address = relayedAddress;
        entry.relayed = true;
        NetworkInfo(0, "Registering new proxied client %s", relayedAddress.ToString(true).c_str());
        // The seven-byte prefix, identifier and client address, tells the proxy whom the message
        // is for; the initialization proper follows it unchanged.
        reply.WriteUInt8(kIDProxyClientMessage);
        WriteAddress(reply, relayedAddress);
    }
    else
        entry.address = packet.sender;
    // The table receives a copy. The local entry stays valid for the rest of the method, whatever
    // happens to the vector's storage.
    m_Players.push_back(entry);
    ++m_PlayerTableChanges;

    // HandleServerInit reads these fields in exactly this order: a 1 that it does not check, the
    // server's player number, the client's own, the batch size, the batch count and then the batch
    // numbers. With two batches that is 8 + 5 * 32 + 2 * 32 = 232 bits, or 29 bytes. A change here
    // needs the same change there.
    reply.WriteUInt8(kIDClientInit);
    reply.WriteUInt32(1);
    reply.WriteUInt32(static_cast<uint32_t>(m_PlayerID));
    reply.WriteUInt32(static_cast<uint32_t>(entry.playerID));
    reply.WriteUInt32(static_cast<uint32_t>(batchSize));
    reply.WriteUInt32(static_cast<uint32_t>(batchCount));
    for (int64_t i = 0; i < batchCount; ++i)
        reply.WriteUInt32(static_cast<uint32_t>(m_ViewIDPool.AllocateBatch(entry.playerID)));
    NetworkFullInfo(0, "Allocated %d batches of size %d for player %d", static_cast<int>(batchCount),
                    static_cast<int>(batchSize), entry.playerID);
    if (SendToSystem(reply, packet.sender))
        NetworkInfo(0, "Sent initalization to player %d", entry.playerID);
    else
        NetworkError(0, "Failed to send initialization message to new client");
    // The buffered calls follow the initialization, which is what gives the client its player
    // number and its identifiers. Scripts hear of the player last, when its entry and batches are
    // already in place.
    SendBufferedRPCs(entry);
    SendNetworkScriptMessage(kOnPlayerConnected, entry.playerID);
}

// Expects m_BitStream at the update's first byte, be it the time stamp or the identifier, and
// passes it on to the view at the first bit of the state. In between, an update is dropped when
// its view is unknown, its group is closed for the sender, or the sender may not set that view's
// state.
void NetworkManager::HandleStateUpdate(const SystemAddress& sender)
{
    uint8_t identifier = 0;
    double timestamp = -1.0;
    m_BitStream.ReadUInt8(identifier);
    if (identifier == kIDTimestamp)
    {
        uint32_t high = 0;
        uint32_t low = 0;
        m_BitStream.ReadUInt32(high);
        m_BitStream.ReadUInt32(low);
        // The time is sent in milliseconds as two 32-bit halves, the high one first, and is kept
        // in seconds: high 0 and low 2500 give 2.5. An update without a time stamp keeps -1.
        timestamp = static_cast<double>((static_cast<uint64_t>(high) << 32) | low) / 1000.0;
        m_BitStream.ReadUInt8(identifier);
    }
    NetworkViewID id;
    if (!id.Read(m_BitStream))
    {
        NetworkError(0, "State update from %s is too short to name its view.", sender.ToString(true).c_str());
        return;
    }
    const int player = FindPlayerID(sender);
    NetworkView* view = FindNetworkView(id);
    if (view == nullptr)
    {
        NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist",
                     id.ToString().c_str());
        return;
    }
    const int group = static_cast<int>(view->GetGroup());
    // This also stops senders that are not in the player table, for whom MayReceiveFrom returns
    // false.
    if (!MayReceiveFrom(sender, group))
    {
        NetworkInfo(view->GetInstanceID(),
                    "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    id.ToString().c_str(), group);
        return;
    }
    if (m_PeerType == kClient)
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            NetworkError(view->GetInstanceID(),
                         "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // Behind a proxy the server's updates arrive from the proxy's address, so that is the one
        // to compare with.
        const SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NetworkError(view->GetInstanceID(),
                         "State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         sender.ToString(true).c_str());
            return;
        }
    }
    else if (m_PeerType == kServer && GetViewIDOwner(id) != player)
    {
        NetworkError(view->GetInstanceID(),
                     "State update for view ID %s from player %d, who does not own it. Packet was ignored.",
                     id.ToString().c_str(), player);
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = player;
    info.viewID = id;
    view->ReceiveState(m_BitStream, info, identifier);
}

// Logs when nothing is found; callers for which a missing view is normal can use
// LookUpNetworkView, which stays silent.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& id)
{
    if (NetworkView* view = LookUpNetworkView(id))
        return view;
    NetworkError(0, "View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

// Rebuilds the index on the first lookup after it was marked invalid, so a series of changes costs
// one rebuild. Whatever adds or removes a view in either list, or changes a view's identifier, has
// to clear m_ViewIndexValid, or lookups would return stale pointers or miss the view.
NetworkView* NetworkManager::LookUpNetworkView(const NetworkViewID& id)
{
    if (!m_ViewIndexValid)
    {
        m_ViewIndex.clear();
        m_ViewIndex.reserve(m_SyncedViews.Count() + m_UnsyncedViews.Count());
        for (List<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
            for (ListNode<NetworkView>* node = list->Begin(); node != list->End(); node = node->GetNext())
            {
                const NetworkViewID& key = node->GetOwner()->GetViewID();
                // Inserting does not replace an existing key: if two views share an identifier,
                // the one met first stays, and the synchronized list is walked first.
                m_ViewIndex.emplace(key, node->GetOwner());
            }
        m_ViewIndexValid = true;
    }
    const auto found = m_ViewIndex.find(id);
    return found != m_ViewIndex.end() ? found->second : nullptr;
}

// The client's end of HandleClientInit. The whole message is read and checked before anything but
// the work stream changes, so a malformed one leaves the peer as it was, without a player number,
// batches or a server entry.
void NetworkManager::HandleServerInit()
{
    const NetworkPacket& packet = *m_CurrentPacket;
    const SystemAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    // Only the system this peer asked may initialize it, and only once: a second message would
    // reset the identifier pool and add the server to the table again.
    if (m_PeerType == kServer || m_ServerInitReceived || packet.sender != expected)
    {
        NetworkError(0, "Initialization from %s ignored: it is not the server this peer connected to, or the server "
                        "already sent it.",
                     packet.sender.ToString(true).c_str());
        return;
    }
    m_BitStream = NetBitStream(packet.data.data(), packet.data.size());
    uint32_t one = 0;
    uint32_t serverPlayer = 0;
    uint32_t ownPlayer = 0;
    uint32_t batchSize = 0;
    uint32_t batchCount = 0;
    m_BitStream.SkipBits(8);
    const bool headerRead = m_BitStream.ReadUInt32(one) && m_BitStream.ReadUInt32(serverPlayer) &&
                            m_BitStream.ReadUInt32(ownPlayer) && m_BitStream.ReadUInt32(batchSize) &&
                            m_BitStream.ReadUInt32(batchCount);
    // Each batch number takes 32 bits: a count the message cannot hold is refused before any is kept.
    if (!headerRead || batchSize < 1 || batchSize > NetworkViewID::kLargestAllocatedID ||
        static_cast<uint64_t>(batchCount) * 32 > m_BitStream.GetBitsRemaining())
    {
        NetworkError(0, "Initialization from the server is malformed: batch size %u, %u batches in %zu bits.",
                     batchSize, batchCount, m_BitStream.GetBitsRemaining());
        return;
    }
    // The count is bounded by now, so the allocation cannot exceed what the packet holds: two
    // batches, for example, need 64 bits still unread.
    std::vector<uint32_t> batches(batchCount);
    for (uint32_t& batch : batches)
    {
        m_BitStream.ReadUInt32(batch);
        // Numbers above the largest int are held to it before the cast. Otherwise 0xFFFFFFFF would
        // turn into -1 and be tested as a negative batch.
        if (!ViewIDPool::BatchFits(static_cast<int>(std::min<uint32_t>(batch, 0x7FFFFFFFu)),
                                   static_cast<int>(batchSize)))
        {
            NetworkError(0, "Initialization from the server holds batch %u of size %u, outside the identifiers a "
                            "view can carry.",
                         batch, batchSize);
            return;
        }
    }
    m_ServerInitReceived = true;
    m_PlayerID = static_cast<int>(ownPlayer);
    // The pool takes over the server's batch size and both player numbers first, since resetting
    // it after the batches were added would lose them.
    m_ViewIDPool.Reset(static_cast<int>(batchSize), m_MinimumAllocatableViewIDs, static_cast<int>(serverPlayer),
                       m_PlayerID);
    for (uint32_t batch : batches)
        m_ViewIDPool.AddReceivedBatch(static_cast<int>(batch));
    PlayerEntry server;
    server.playerID = static_cast<int>(serverPlayer);
    // On a client the server is entered as a player like any other, so the group tests and
    // FindPlayerID work for it as well. It is given init index 0 directly, without NewInitIndex.
    server.initIndex = 0;
    server.address = packet.sender;
    m_Players.push_back(server);
    ++m_PlayerTableChanges;
    m_PeerType = kClient;
    m_SendingGroups = 0xFFFFFFFFu;
    // From here on, requests to the server, such as those from AllocateViewID, go to the proxy,
    // and ReceiveViewIDBatch expects its answers from there. Together with the peer type this must
    // be set before scripts are told, as they may allocate views in that message.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendNetworkScriptMessage(kOnConnectedToServer);
    NetworkInfo(0, "Set player ID to %d\n", m_PlayerID);
}

// Hands out the player's position in each view's per-player flags. The lowest free one is taken,
// so the flags stay as short as the number of simultaneous players allows: with 0 and 2 in use the
// next player gets 1.
int NetworkManager::NewInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = true;
            for (ListNode<NetworkView>* node = m_AllViews.Begin(); node != m_AllViews.End(); node = node->GetNext())
            {
                // A reused index still carries the marks of the player who had it. Without this
                // reset the views would count their initial state as already sent to the newcomer.
                // An index appended at the end had no earlier holder, so only its scope bit is set
                // below.
                node->GetOwner()->SetInitialStateSent(static_cast<int>(i), false);
                node->GetOwner()->SetScopeBit(static_cast<int>(i), true);
            }
            return static_cast<int>(i);
        }
    m_UsedInitIndices.push_back(true);
    const int added = static_cast<int>(m_UsedInitIndices.size()) - 1;
    for (ListNode<NetworkView>* node = m_AllViews.Begin(); node != m_AllViews.End(); node = node->GetNext())
        node->GetOwner()->SetScopeBit(added, true);
    return added;
}

void NetworkManager::HandleClientDisconnect(const SystemAddress& address)
{
    PlayerEntry* entry = FindPlayerByAddress(address);
    if (entry == nullptr)
    {
        NetworkError(0, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marks the entry while scripts run, so that code called from the message can tell that this
    // player is already leaving.
    entry->removing = true;
    const int player = entry->playerID;
    SendNetworkScriptMessage(kOnPlayerDisconnected, player);
    // The entry is searched for again because scripts ran in between and may have changed the
    // table, which would leave the earlier pointer dangling. The player number was copied
    // beforehand for the same reason.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->address != address)
            continue;
        // Frees the index for NewInitIndex; the range test covers entries whose index was never
        // handed out.
        if (it->initIndex >= 0 && static_cast<size_t>(it->initIndex) < m_UsedInitIndices.size())
            m_UsedInitIndices[static_cast<size_t>(it->initIndex)] = false;
        m_Players.erase(it);
        ++m_PlayerTableChanges;
        break;
    }
    // Drops the count of batches the player was given on request, which ReceiveRequestViewIDBatch
    // holds against the limit.
    m_BatchesGivenOnRequest.erase(player);
}

void NetworkManager::HandleServerDisconnect(int code)
{
    // A script that closes the server's connection from the message finds it already leaving.
    for (PlayerEntry& entry : m_Players)
        entry.removing = true;
    SendNetworkScriptMessage(kOnDisconnectedFromServer, code);
    // Changed only after the message, so scripts that handle it still find the peer type and the
    // player table of the session that is ending.
    m_PeerType = kDisconnected;
    m_Players.clear();
    ++m_PlayerTableChanges;
}

// A relayed message speaks for the client it names and a proxy answer sets the relay port: a
// server takes them only from the proxy it connected to itself, never from a peer that merely
// connected to it.
bool NetworkManager::SentByOwnProxy(const char* what) const
{
    const SystemAddress& sender = m_CurrentPacket->sender;
    if (m_UseProxy && sender == m_ProxyAddress)
        return true;
    if (m_UseProxy)
        NetworkError(0, "%s from %s ignored: it is not the proxy server at %s this server connected to.", what,
                     sender.ToString(true).c_str(), m_ProxyAddress.ToString(true).c_str());
    else
        NetworkError(0, "%s from %s ignored: this server does not use a proxy server.", what,
                     sender.ToString(true).c_str());
    return false;
}

// Unpacks a client's message from the proxy's envelope and handles it as if the client had sent it
// directly, with the client's address in place of the packet's sender. Only four kinds of message
// are taken this way; others are logged and dropped.
void NetworkManager::HandleRelayedMessage()
{
    const NetworkPacket& packet = *m_CurrentPacket;
    const std::string proxy = packet.sender.ToString(true);
    if (m_PeerType != kServer)
    {
        NetworkError(0, "Relayed message from %s, but this peer is not a server.", proxy.c_str());
        return;
    }
    if (!SentByOwnProxy("Relayed message"))
        return;
    // The inner identifier is at byte 7, or at byte 16 behind a time stamp: both must be there.
    const std::vector<uint8_t>& data = packet.data;
    // The length is tested first, which makes reading byte 7 valid. A plain message therefore
    // needs at least 8 bytes and one with a time stamp at least 17.
    if (data.size() <= kRelayedInnerOffset ||
        (data[kRelayedInnerOffset] == kIDTimestamp && data.size() <= kRelayedInnerOffset + kTimestampLength))
    {
        NetworkError(0, "Relayed message of %zu bytes from %s is too short.", data.size(), proxy.c_str());
        return;
    }
    m_BitStream = NetBitStream(data.data(), data.size());
    m_BitStream.SkipBits(8);
    SystemAddress client;
    ReadAddress(m_BitStream, client);
    size_t innerOffset = kRelayedInnerOffset;
    if (data[innerOffset] == kIDTimestamp)
        innerOffset += kTimestampLength;
    const uint8_t inner = data[innerOffset];
    switch (inner)
    {
    case kIDRemoteProcedureCall:
    {
        // The call is passed on from byte 7, with its time stamp if it has one, so the peer sees
        // the same bytes a direct client would have sent.
        const std::string error = m_Peer->RunRemoteProcedurePacket(
            data.data() + kRelayedInnerOffset, data.size() - kRelayedInnerOffset, client);
        if (!error.empty())
            NetworkError(0, "Error receiving proxy RPC: %s", error.c_str());
        break;
    }
    case kIDStateUpdate:
    case kIDStateInitial:
        NetworkFullInfo(0, "State update from client %s, through proxy", client.ToString(true).c_str());
        // Back to bit 56, the start of the inner message and not of its identifier, since
        // HandleStateUpdate reads a time stamp itself.
        m_BitStream.SetReadPosition(kRelayedInnerOffset * 8);
        HandleStateUpdate(client);
        break;
    case kIDDisconnectionNotification:
        NetworkInfo(0, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                    FindPlayerID(client), client.ToString(true).c_str());
        HandleClientDisconnect(client);
        break;
    case kIDRequestClientInit:
    {
        // Just past the inner identifier: bit 64 without a time stamp, bit 136 with one. Two
        // version numbers follow; the first is read here, and the stream is then left at the
        // second, which HandleClientInit reads.
        m_BitStream.SetReadPosition((innerOffset + 1) * 8);
        uint32_t version = 0;
        m_BitStream.ReadUInt32(version);
        NetworkFullInfo(0, "Proxy version %d", static_cast<int>(version));
        HandleClientInit(client);
        break;
    }
    default:
        NetworkError(0, "Unhandled relayed message %d from %s", inner, proxy.c_str());
        break;
    }
}

// The proxy's reply to the request sent in HandleConnectionAccepted: identifier, version and port,
// 7 bytes in all. Port 0 means that the proxy had none to give; m_RelayPort then keeps its value.
// Scripts get the same message either way and tell the results apart by the argument, -2 for
// success and -1 for failure.
void NetworkManager::HandleProxyAnswer()
{
    const NetworkPacket& packet = *m_CurrentPacket;
    if (m_PeerType != kServer)
    {
        NetworkError(0, "Proxy answer from %s, but this peer is not a server.", packet.sender.ToString(true).c_str());
        return;
    }
    if (!SentByOwnProxy("Proxy answer"))
        return;
    NetBitStream stream(packet.data.data(), packet.data.size());
    stream.SkipBits(8);
    uint32_t version = 0;
    uint16_t port = 0;
    if (!stream.ReadUInt32(version) || !stream.ReadUInt16(port))
    {
        NetworkError(0, "Proxy answer from %s is too short.", packet.sender.ToString(true).c_str());
        return;
    }
    NetworkFullInfo(0, "Proxy version %d", static_cast<int>(version));
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkFullInfo(0, "Successfully initialized relay service from proxy server. Using port %u.", port);
        SendNetworkScriptMessage(kOnServerInitialized, -2);
    }
    else
    {
        NetworkFullInfo(0, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkScriptMessage(kOnServerInitialized, -1);
    }
}

// Opens or closes one group for what this player sends us, which MayReceiveFrom checks. Each group
// is one bit, so group 5 is 0x20 and the other groups are untouched. An unknown player is an
// error, while a group outside 0 to 31 is ignored silently.
void NetworkManager::SetReceivingEnabled(int player, int group, bool enabled)
{
    PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NetworkError(0, "SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (!GroupIsValid(group))
        return;
    if (enabled)
        entry->receivingGroups |= GroupBit(group);
    else
        entry->receivingGroups &= ~GroupBit(group);
}

// The switch for this peer as a whole, apart from the per-player masks. HandleServerInit opens all
// groups again, so a client's choices made before it connected do not last.
void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    if (!GroupIsValid(group))
        return;
    if (enabled)
        m_SendingGroups |= GroupBit(group);
    else
        m_SendingGroups &= ~GroupBit(group);
}

void NetworkManager::SetPlayerSendingEnabled(int player, int group, bool enabled)
{
    PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NetworkError(0, "SetSendingEnabled failed because the player is not connected.");
        return;
    }
    NetworkInfo(0, enabled ? "Enabling sending group %d for player %d" : "Disabling sending group %d for player %d",
                group, player);
    if (!GroupIsValid(group))
        return;
    if (enabled)
        entry->sendingGroups |= GroupBit(group);
    else
        entry->sendingGroups &= ~GroupBit(group);
}

// An address that is not in the table may send nothing, and a group outside the mask counts as
// closed. No message is logged here, unlike in MaySendTo.
bool NetworkManager::MayReceiveFrom(const SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return GroupIsValid(group) && (entry.receivingGroups & GroupBit(group)) != 0;
    return false;
}

bool NetworkManager::MaySendTo(const SystemAddress& address, int group) const
{
    for (const PlayerEntry& entry : m_Players)
        if (entry.address == address)
            return GroupIsValid(group) && (entry.sendingGroups & GroupBit(group)) != 0;
    NetworkInfo(0, "NetworkPlayer instance not found for address %s, probably not connected",
                address.ToString(true).c_str());
    return false;
}

bool NetworkManager::IsSendingEnabled(int group) const
{
    return GroupIsValid(group) && (m_SendingGroups & GroupBit(group)) != 0;
}

// Tops up the pool first and then takes an identifier from it. A client can only ask for more: the
// batches arrive later through ReceiveViewIDBatch, so this call still has to manage with what the
// pool holds now. A server gives itself batches on the spot.
NetworkViewID NetworkManager::AllocateViewID()
{
    const int needed = m_ViewIDPool.BatchesNeeded();
    if (needed > 0 && m_PeerType == kClient)
    {
        m_ViewIDPool.SetRequestedBatches(m_ViewIDPool.GetRequestedBatches() + needed);
        for (int i = 0; i < needed; ++i)
            if (!m_Peer->CallRemoteProcedure("__RPCRequestViewIDBatch", nullptr, 0, m_ServerAddress, false))
                NetworkError(0, "Failed to request view id batch");
    }
    else if (needed > 0 && m_PeerType == kServer)
    {
        for (int i = 0; i < needed; ++i)
        {
            // The number the next batch will get is the count allocated so far; the loop ends
            // early when that batch would pass the largest identifier.
            const int batch = static_cast<int>(m_ViewIDPool.GetAllocatedBatches().size());
            if (!ViewIDPool::BatchFits(batch, m_ViewIDPool.GetBatchSize()))
                break;
            m_ViewIDPool.AddOwnBatch(m_ViewIDPool.AllocateBatch(m_PlayerID));
        }
    }
    const NetworkViewID id = m_ViewIDPool.AllocateViewID();
    // A default-constructed identifier means that the pool was empty. It is returned all the same,
    // so callers have to compare against it.
    if (id == NetworkViewID())
        NetworkError(0, "Failed to allocate view id because no NetworkView's were available to allocate from. You "
                        "should increase the minimum client NetworkViewID count.");
    NetworkInfo(0, "Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

bool NetworkManager::IsViewIDMine(const NetworkViewID& id) const
{
    return GetViewIDOwner(id) == m_PlayerID;
}

int NetworkManager::GetViewIDOwner(const NetworkViewID& id) const
{
    return m_ViewIDPool.FindOwner(id.id, id.type);
}

// The server's answer to a client's request from AllocateViewID, one batch per call. Both limits
// are checked before the pool is touched: the player's own allowance and the range of identifiers.
void NetworkManager::ReceiveRequestViewIDBatch(const RemoteCallParameters& call)
{
    const int player = FindPlayerID(call.sender);
    if (m_PeerType != kServer || player == -1)
    {
        NetworkError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // A player's first request creates its count at 0. Batches given with the initialization are
    // not included.
    int& given = m_BatchesGivenOnRequest[player];
    // Read before AllocateBatch, since the new batch's number is the count before it: with 5
    // allocated the next is number 5, and that number is sent to the client.
    const int batch = static_cast<int>(m_ViewIDPool.GetAllocatedBatches().size());
    if (given >= m_MaximumBatchesPerPlayer)
    {
        NetworkError(0, "Player %d asked for more than %d view id batches; the request is ignored.", player,
                     m_MaximumBatchesPerPlayer);
        return;
    }
    if (!ViewIDPool::BatchFits(batch, m_ViewIDPool.GetBatchSize()))
    {
        NetworkError(0, "Player %d asked for a view id batch, but no batch is left below the largest view id; the "
                        "request is ignored.",
                     player);
        return;
    }
    ++given;
    m_ViewIDPool.AllocateBatch(player);
    NetBitStream parameters;
    parameters.WriteUInt32(static_cast<uint32_t>(batch));
    if (m_Peer->CallRemoteProcedure("__RPCReceiveViewIDBatch", parameters.GetData().data(),
                                    static_cast<uint32_t>(parameters.GetBitCount()), call.sender, false))
        NetworkFullInfo(0, "Sent batch %d of size %d to %d\n", batch, m_ViewIDPool.GetBatchSize(), player);
    else
        NetworkError(0, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const RemoteCallParameters& call)
{
    NetBitStream parameters(call.bits, (call.bitCount + 7) / 8, call.bitCount);
    uint32_t batch = 0;
    // The pool is changed in the last operand, so a batch is added only if the number could be
    // read, it came from the server and this peer is a client. The number is held to the int range
    // before the cast, as in HandleServerInit.
    if (!parameters.ReadUInt32(batch) || call.sender != m_ServerAddress || m_PeerType != kClient ||
        !m_ViewIDPool.AddReceivedBatch(static_cast<int>(std::min<uint32_t>(batch, 0x7FFFFFFFu))))
    {
        NetworkError(0, "Failed receiving RPC batch index");
        return;
    }
    // Settles one of the requests counted in AllocateViewID. Refused batches return earlier and
    // leave the count alone.
    m_ViewIDPool.SetRequestedBatches(m_ViewIDPool.GetRequestedBatches() - 1);
}
