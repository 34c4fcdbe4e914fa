// The network manager's remote calls: sending by mode or to one player, the server's relaying of
// clients' calls, the buffer of calls replayed to players who join later and its removal, and the
// two built-in calls that create and destroy networked objects on every peer.
#include "Runtime/Networking/NetworkManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CloneObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/ScriptRPC.h"
#include "Runtime/Networking/StatePacker.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace
{
// Calls are matched by name, so the same string must serve both the registration in
// RegisterBuiltInRPCs and every send; changing it on one peer only would leave the others without
// a handler for the call.
constexpr const char* kInstantiateRPC = "__RPCNetworkInstantiate";
constexpr const char* kDestroyRPC = "__RPCNetworkDestroy";
// Handed to SendCall as the relay identifier when a client sends through the proxy; the server's
// own relayed sends use kIDProxyClientMessage instead.
constexpr uint8_t kRelayFromClient = 133;
// Takes the place of a component index when the game object itself was instantiated, which leaves
// 0 to 254 for real components.
constexpr uint8_t kWholeGameObject = 255;
// The shortest compact view identifier.
constexpr size_t kSmallestViewIDBits = 16;

bool HasBufferedBit(int mode)
{
    // The buffered flag is tested apart from the receivers, which RelayRPC takes from the two
    // lowest bits of the same mode.
    return (mode & NetworkManager::kRPCBuffered) != 0;
}

NetBitStream StreamOf(const RemoteCallParameters& call)
{
    // The bit count is rounded up to whole bytes, so 17 bits give (17 + 7) / 8 = 3 bytes, while
    // the exact count is passed along so that padding bits are not read as data.
    return NetBitStream(call.bits, (static_cast<size_t>(call.bitCount) + 7) / 8, call.bitCount);
}

// The instantiate call's parameters, in order. The view identifiers follow `count`.
struct InstantiateHeader
{
    int32_t group = 0;
    GUID guid;
    uint8_t componentIndex = kWholeGameObject;
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity();
    int32_t count = 0;

    // One method both writes and reads: the packer's direction decides whether the fields are sent
    // or overwritten, so the two sides cannot drift apart. The order is the wire format. `group`
    // has to stay first, because HandleNetworkInstantiateRPC reads the leading 32 bits by
    // themselves before it parses the rest.
    void Serialize(StatePacker& packer)
    {
        packer.SerializeInt(group);
        // The words are unsigned but the packer takes signed integers, so each goes through a
        // signed copy and back: 0xFFFFFFFF travels as -1 and returns as 0xFFFFFFFF. Iterating by
        // reference and storing the result is what fills the GUID when reading.
        for (uint32_t& word : guid.data)
        {
            int32_t value = static_cast<int32_t>(word);
            packer.SerializeInt(value);
            word = static_cast<uint32_t>(value);
        }
        // The same round trip for a byte: where char is signed, index 200 becomes -56 in the
        // packer and 200 again after the cast back. Without that cast, indices above 127 would not
        // compare correctly with the component count.
        char index = static_cast<char>(componentIndex);
        packer.SerializeChar(index);
        componentIndex = static_cast<uint8_t>(index);
        packer.SerializeVector3(position, 0.0F);
        packer.SerializeQuaternion(rotation, 0.0F);
        packer.SerializeInt(count);
    }
};

// Accepts either a game object or one of its components, since callers may instantiate by either;
// anything else gives null.
Vorta::GameObject* GameObjectOf(Object& object)
{
    if (Vorta::GameObject* gameObject = ObjectCastToGameObject(&object))
        return gameObject;
    if (Vorta::Component* component = ObjectCastToComponent(&object))
        return component->GetGameObject();
    return nullptr;
}

// Walks a hierarchy in a fixed order, an object's own components first and then its children, so
// that peers holding the same prefab give the same identifier to the same view. With `assign`
// false it only adds the views it meets to `count` and leaves `ids` untouched. With `assign` true,
// `count` is the number of identifiers left, and its final value tells the caller whether they
// matched.
void AssignViewIDsRecursive(Transform& transform, const NetworkViewID* ids, size_t& next, int& count, bool assign)
{
    Vorta::GameObject* gameObject = transform.GetGameObject();
    if (gameObject != nullptr)
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (gameObject->GetComponentClassIDAt(i) != NetworkView::kClassID)
                continue;
            if (!assign)
            {
                ++count;
                continue;
            }
            // Tested before `ids[next]` is read, so the array is not overrun. Three views with two
            // identifiers end at -1, two views with three identifiers end at 1, and only an exact
            // match ends at 0. Later branches of the recursion that meet another view set -1
            // again.
            if (count <= 0)
            {
                count = -1;
                return;
            }
            if (auto* view = static_cast<NetworkView*>(gameObject->GetComponentAt(i)))
                view->SetViewID(ids[next]);
            // The identifier is used up even if the component pointer was null, which keeps the
            // following views in step with the counting pass, where the slot was counted too.
            ++next;
            --count;
        }
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            AssignViewIDsRecursive(*child, ids, next, count, assign);
}
} // namespace

// Keeps one handler per name: registering a name again replaces its handler instead of adding a
// second. The list is updated even while there is no peer, and a live peer is told at once.
void NetworkManager::RegisterRPC(const char* name, RemoteCallHandler handler)
{
    for (auto& entry : m_RPCHandlers)
        if (entry.first == name)
        {
            // The handler is copied into the list before it is moved to the peer; in the other
            // order the list would be left with a moved-from handler.
            entry.second = handler;
            if (m_Peer)
                m_Peer->RegisterRemoteProcedure(name, std::move(handler));
            return;
        }
    m_RPCHandlers.emplace_back(name, handler);
    if (m_Peer)
        m_Peer->RegisterRemoteProcedure(name, std::move(handler));
}

// The handlers capture the manager by plain pointer, so it has to outlive any peer that can still
// call them.
void NetworkManager::RegisterBuiltInRPCs()
{
    RegisterRPC("__RPCRequestViewIDBatch",
                [this](const RemoteCallParameters& call) { ReceiveRequestViewIDBatch(call); });
    RegisterRPC("__RPCReceiveViewIDBatch", [this](const RemoteCallParameters& call) { ReceiveViewIDBatch(call); });
    RegisterRPC(kInstantiateRPC, [this](const RemoteCallParameters& call) { HandleNetworkInstantiateRPC(call); });
    RegisterRPC(kDestroyRPC, [this](const RemoteCallParameters& call) { HandleNetworkDestroyRPC(call); });
}

// Every outgoing call in this file ends here. It returns false when there is no peer or the peer
// refuses the call, and leaves the reporting to the caller, which knows what the call was for.
bool NetworkManager::SendCall(const char* name, const NetBitStream& parameters, const SystemAddress& target,
                              bool stamped, uint64_t timestamp, uint8_t relayIdentifier,
                              const SystemAddress& finalTarget)
{
    if (!m_Peer)
        return false;
    OutgoingRemoteCall call;
    call.name = name;
    // The call borrows the stream's storage, so `parameters` has to stay alive and unchanged until
    // SendRemoteCall returns.
    call.bits = parameters.GetData().data();
    call.bitCount = static_cast<uint32_t>(parameters.GetBitCount());
    call.stamped = stamped;
    call.timestamp = timestamp;
    // A nonzero relay identifier overrides `target`: the packet goes to the proxy, and
    // `finalTarget` names the peer it is meant for. This is why callers may pass the player's own
    // address as `target` even when relaying.
    call.target = relayIdentifier != 0 ? m_ProxyAddress : target;
    call.relayIdentifier = relayIdentifier;
    call.finalTarget = finalTarget;
    return m_Peer->SendRemoteCall(call);
}

// The server sends straight to its players and buffers the call itself. A client sends one call to
// the server, and uses neither `mode` nor `viewID` in doing so. The call is not run locally here,
// so a caller that wants it on this peer too must do that itself, as Instantiate does. A peer that
// is neither server nor client sends nothing.
void NetworkManager::SendRPC(const char* name, int mode, const NetBitStream& parameters, const NetworkViewID& viewID,
                             int group)
{
    // Read once, so that every receiver of this call gets the same timestamp.
    const uint64_t now = GetTimestampMilliseconds();
    if (m_PeerType == kServer)
    {
        // The unassigned address stands for "leave nobody out"; RelayRPC passes the original
        // sender in its place.
        BroadcastRPC(name, parameters, SystemAddress::Unassigned(), true, now, group);
        NetworkInfo(0, "Sent RPC call '%s' to all connected clients\n", name);
        if (HasBufferedBit(mode))
            AddRPCToBuffer(name, m_PlayerID, viewID, group, parameters);
    }
    else if (m_PeerType == kClient)
    {
        if (m_UseProxy && MaySendTo(m_ServerAddress, group))
        {
            NetworkFullInfo(0, "Performing proxied RPC '%s' to server %s", name,
                            m_ServerAddress.ToString(true).c_str());
            if (!SendCall(name, parameters, m_ProxyAddress, true, now, kRelayFromClient, m_ServerAddress))
                NetworkError(0, "Couldn't send proxied RPC function '%s' to proxy server\n", name);
        }
        else if (!SendCall(name, parameters, m_ServerAddress, true, now, 0, SystemAddress::Unassigned()))
            NetworkError(0, "Couldn't send RPC function '%s' to server\n", name);
    }
}

// Sends to each player except `except`, those the group filter blocks and those being removed. A
// failed send is logged and the loop goes on, so one bad connection does not keep the call from
// the others.
void NetworkManager::BroadcastRPC(const char* name, const NetBitStream& parameters, const SystemAddress& except,
                                  bool stamped, uint64_t timestamp, int group)
{
    for (const PlayerEntry& entry : m_Players)
    {
        if (entry.address == except || !MaySendTo(entry.address, group) || entry.removing)
            continue;
        if (entry.relayed)
        {
            // A relayed player has no direct route, so the proxy receives the packet and the
            // player's address travels as the final target.
            if (!SendCall(name, parameters, m_ProxyAddress, stamped, timestamp, kIDProxyClientMessage, entry.address))
                NetworkError(0, "Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!SendCall(name, parameters, entry.address, stamped, timestamp, 0, SystemAddress::Unassigned()))
            NetworkError(0, "Couldn't send RPC function '%s'\n", name);
    }
}

// Works for both peer types: the server relays according to the player's entry, a client according
// to its own proxy setting. A call blocked by the group filter is dropped without an error.
void NetworkManager::SendTargetedRPC(const char* name, const PlayerEntry& entry, const NetBitStream& parameters,
                                     int group)
{
    if (!MaySendTo(entry.address, group))
        return;
    const uint64_t now = GetTimestampMilliseconds();
    uint8_t relay = 0;
    if (m_PeerType == kServer && entry.relayed)
    {
        NetworkFullInfo(0, "Server sending specific target RPC '%s' to %s", name, entry.address.ToString(true).c_str());
        relay = kIDProxyClientMessage;
    }
    else if (m_PeerType == kClient && m_UseProxy)
    {
        NetworkFullInfo(0, "Client sending specific target RPC '%s' to %s", name, entry.address.ToString(true).c_str());
        relay = kRelayFromClient;
    }
    // The address is given twice on purpose: SendCall uses the first when `relay` is 0, and swaps
    // it for the proxy while keeping the second as the destination when it is not.
    if (!SendCall(name, parameters, entry.address, true, now, relay, entry.address))
        NetworkError(0, "Couldn't send RPC function '%s'\n", name);
}

// Passes a client's call on to the others and then, if asked, keeps it for later joiners. The two
// steps are independent: a call refused by one of the buffer limits has already been relayed.
void NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                              const SystemAddress& sender, const NetBitStream& parameters)
{
    NetworkFullInfo(0, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString(true).c_str());
    if (m_PeerType != kServer)
        return;
    // Masking drops the buffered flag, so a buffered call to all compares equal to kRPCAll. Any
    // receivers value other than these two is not broadcast, though it can still be buffered
    // below.
    const int receivers = mode & 3;
    if (receivers == kRPCOthers || receivers == kRPCAll)
        BroadcastRPC(name, parameters, sender, true, timestamp, group);
    if (!HasBufferedBit(mode))
        return;
    const int player = FindPlayerID(sender);
    const std::string address = sender.ToString(true);
    // Name length plus parameter bytes, so a 10-character name with 33 bits counts as 10 + 5 = 15.
    // CountBufferedCall must measure the stored call the same way, or the limits tested here would
    // not fit the tallies.
    const size_t bytes = std::strlen(name) + (parameters.GetBitCount() + 7) / 8;
    if (bytes > kMaximumBufferedCallBytes)
    {
        NetworkError(0, "Player %d (%s) sent the buffered RPC call '%s' of %zu bytes, above the %zu a buffered call "
                        "may hold; it was relayed but not buffered.",
                     player, address.c_str(), name, bytes, kMaximumBufferedCallBytes);
        return;
    }
    // Looked up with find rather than operator[], so a refused call does not leave an empty tally
    // behind. The key is the sender's address, not its player number: a player who reconnects from
    // the same address is still charged for the calls it left in the buffer.
    const auto own = m_BufferedBySender.find(sender.binaryAddress);
    const BufferedTally kept = own != m_BufferedBySender.end() ? own->second : BufferedTally();
    if (kept.calls >= m_MaximumBufferedCallsPerPlayer)
    {
        NetworkError(0, "Player %d (%s) already has %d buffered RPC calls from its address; '%s' was relayed but not "
                        "buffered.",
                     player, address.c_str(), m_MaximumBufferedCallsPerPlayer, name);
        return;
    }
    // The new call is included in the sum, so one that exactly reaches the limit is still
    // accepted.
    if (kept.bytes + bytes > kMaximumBufferedBytesPerSender)
    {
        NetworkError(0, "Player %d (%s) already has %zu bytes of buffered RPC calls from its address; '%s' of %zu "
                        "bytes was relayed but not buffered.",
                     player, address.c_str(), kept.bytes, name, bytes);
        return;
    }
    // The last limit covers all clients together, since many addresses could each stay within
    // their own share.
    if (m_BufferedFromClients.calls >= kMaximumBufferedCallsOnServer ||
        m_BufferedFromClients.bytes + bytes > kMaximumBufferedBytesOnServer)
    {
        NetworkError(0, "The server already buffers %d RPC calls of %zu bytes from its clients; '%s' of %zu bytes from "
                        "player %d (%s) was relayed but not buffered.",
                     m_BufferedFromClients.calls, m_BufferedFromClients.bytes, name, bytes, player, address.c_str());
        return;
    }
    AddRPCToBuffer(name, player, viewID, group, parameters);
    // AddRPCToBuffer has just appended the call, so it is the last element. The two fields must be
    // set before the count, because CountBufferedCall ignores calls not marked as coming from a
    // client and finds the tally by `senderHost`.
    BufferedRPC& added = m_RPCBuffer.back();
    added.fromClient = true;
    added.senderHost = sender.binaryAddress;
    CountBufferedCall(added, 1);
}

// Adds a call to its sender's tally and to the total with sign 1, or takes it out with sign -1.
// Each must happen once per buffered call, with the call unchanged in between, so that the tallies
// return to zero. The server's own calls are not marked `fromClient` and so count against no
// limit.
void NetworkManager::CountBufferedCall(const BufferedRPC& call, int sign)
{
    if (!call.fromClient)
        return;
    const size_t bytes = call.name.size() + call.parameters.size();
    BufferedTally& own = m_BufferedBySender[call.senderHost];
    for (BufferedTally* tally : {&own, &m_BufferedFromClients})
    {
        tally->calls += sign;
        // The byte count is unsigned, so removal subtracts explicitly instead of multiplying by a
        // negative sign.
        tally->bytes = sign > 0 ? tally->bytes + bytes : tally->bytes - bytes;
    }
    // Drops the sender's entry with its last call, so the map holds only addresses that have
    // something buffered. `own` refers into the map and must not be used after this.
    if (own.calls == 0)
        m_BufferedBySender.erase(call.senderHost);
}

// The tallies describe the buffer's contents, so they are reset with it; otherwise senders would
// stay charged for calls that no longer exist.
void NetworkManager::ClearRPCBuffer()
{
    m_RPCBuffer.clear();
    m_BufferedBySender.clear();
    m_BufferedFromClients = BufferedTally();
}

// Forwards a client's call meant for one player, found by number. The player may have left in the
// meantime, in which case the call is dropped with an error.
void NetworkManager::RelayTargetedRPC(const char* name, const NetBitStream& parameters, int player)
{
    const PlayerEntry* entry = FindPlayer(player);
    if (entry == nullptr)
    {
        NetworkError(0, "Couldn't relay RPC call '%s' because the player %d is not connected", name, player);
        return;
    }
    uint8_t relay = 0;
    if (entry->relayed)
    {
        NetworkFullInfo(0, "Server sending proxied relay specific target RPC '%s' to %s", name,
                        entry->address.ToString(true).c_str());
        relay = kIDProxyClientMessage;
    }
    if (!SendCall(name, parameters, entry->address, true, GetTimestampMilliseconds(), relay, entry->address))
        NetworkError(0, "Couldn't relay RPC call '%s'", name);
}

// Stores an independent copy of the call, since the name and stream belong to the caller. It
// applies no limits and does no counting: RelayRPC does both for clients' calls.
void NetworkManager::AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, int group,
                                    const NetBitStream& parameters)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    call.group = group;
    call.bitCount = static_cast<uint32_t>(parameters.GetBitCount());
    const auto& data = parameters.GetData();
    // Copies only the bytes the bits occupy, not the whole storage. The exact bit count is kept
    // beside them so that SendBufferedRPCs can rebuild a stream of the same length.
    call.parameters.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>((call.bitCount + 7) / 8));
    m_RPCBuffer.push_back(std::move(call));
    NetworkInfo(0, "Added RPC '%s' to buffer.", name);
}

// Replays the buffer in the order the calls were added, so the call that creates an object is sent
// ahead of later calls made on it. Reordering the buffer would break that. The calls carry the
// time of the replay, not of the original call.
void NetworkManager::SendBufferedRPCs(const PlayerEntry& entry)
{
    const uint64_t now = GetTimestampMilliseconds();
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        const NetBitStream parameters(call.parameters.data(), call.parameters.size(), call.bitCount);
        if (entry.relayed)
        {
            if (!SendCall(call.name.c_str(), parameters, m_ProxyAddress, true, now, kIDProxyClientMessage,
                          entry.address))
                NetworkError(0, "Couldn't send buffered RPCs to proxied client");
        }
        else if (!SendCall(call.name.c_str(), parameters, entry.address, true, now, 0, SystemAddress::Unassigned()))
            NetworkError(0, "Couldn't send buffered RPCs to client");
    }
}

// On a client this only asks the server, which holds the buffer; on other peers it removes the
// matching calls directly. A call must match all three filters. Player -1 matches every sender, a
// default view ID matches every view, and the mask has one bit per group.
void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        NetBitStream message;
        // HandleRemoveRPCs reads these fields back in the same order: identifier byte, player,
        // view ID, mask. A change here has to be made there too.
        message.WriteUInt8(kIDRemoveRPCs);
        message.WriteUInt32(static_cast<uint32_t>(player));
        // A view ID that cannot be written leaves the message incomplete, so the result is kept
        // and the message is not sent in that case.
        const bool written = viewID.Write(message);
        message.WriteUInt32(groupMask);
        if (written && SendToSystem(message, m_ServerAddress))
            NetworkInfo(0, "Sent remove RPCs player command to server");
        else
            NetworkError(0, "Failed to send remove RPCs command to network");
        return;
    }
    const NetworkViewID any;
    int removed = 0;
    auto matches = [&](const BufferedRPC& call) {
        // The range is tested first because shifting a 32-bit value by 32 or more, or by a
        // negative amount, is undefined. Group 3 matches a mask of 0x8; a call in group 40 matches
        // no mask at all.
        const bool inGroup = call.group >= 0 && call.group < 32 && (groupMask & (1u << call.group)) != 0;
        return inGroup && (viewID == any || call.viewID == viewID) && (player == -1 || call.sender == player);
    };
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        if (!matches(*it))
        {
            ++it;
            continue;
        }
        NetworkInfo(0, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                    it->viewID.ToString().c_str(), it->sender, it->group);
        // Has to come before the erase, which destroys the call whose size and sender are needed
        // here. The erase then returns the next element, so the loop advances the iterator itself
        // only for calls it keeps.
        CountBufferedCall(*it, -1);
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo(0, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::HandleRemoveRPCs()
{
    const NetworkPacket& packet = *m_CurrentPacket;
    if (m_PeerType != kServer)
    {
        NetworkError(0, "Remove RPCs command from %s, but this peer is not a server.",
                     packet.sender.ToString(true).c_str());
        return;
    }
    m_BitStream.Assign(packet.data.data(), packet.data.size());
    // Steps over the message identifier, the first byte written by RemoveRPCs.
    m_BitStream.SkipBits(8);
    uint32_t claimed = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (!m_BitStream.ReadUInt32(claimed) || !viewID.Read(m_BitStream) || !m_BitStream.ReadUInt32(mask))
    {
        NetworkError(0, "Remove RPCs command from %s is too short.", packet.sender.ToString(true).c_str());
        return;
    }
    // A client removes only its own calls, whatever player it names.
    const int player = FindPlayerID(packet.sender);
    // This stop matters beyond the error message: RemoveRPCs takes -1 as "every player", so
    // passing it on would empty the buffer of everyone's matching calls.
    if (player == -1)
    {
        NetworkError(0, "Remove RPCs command from %s, who is not a connected player, was ignored.",
                     packet.sender.ToString(true).c_str());
        return;
    }
    // A mismatch is only reported. A client that sent -1 for all players arrives here as
    // 4294967295, is cast back to -1, and has its own calls removed.
    if (static_cast<int>(claimed) != player)
        NetworkError(0, "Player %d asked to remove the RPC calls of player %d; only its own are removed.", player,
                     static_cast<int>(claimed));
    RemoveRPCs(player, viewID, mask);
}

// Starts the walk at the first identifier. When counting, `ids` may be null and `count` should
// start at 0; when assigning, `count` goes in as the number of identifiers and comes out as 0 only
// if every one found a view.
void NetworkManager::AssignViewIDs(Transform& transform, const NetworkViewID* ids, int& count, bool assign)
{
    size_t next = 0;
    AssignViewIDsRecursive(transform, ids, next, count, assign);
}

// Packs the prefab's GUID, its placement and a fresh identifier for each view into a call, sends
// it, then builds the local object by reading the same stream back. The local clone thus goes
// through the same code as the remote ones. Returns the clone's counterpart of what was passed in,
// component or game object, or null on failure.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError(0, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Vorta::GameObject* gameObject = GameObjectOf(prefab);
    if (gameObject == nullptr)
    {
        NetworkError(0, "The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    // Peers share no instance IDs, so the prefab is named by its asset GUID; an object that has
    // none, such as one living in a scene, cannot be named to them.
    const GUID* guid = GetAssetGUIDOfPrefab(gameObject->GetInstanceID());
    if (guid == nullptr)
    {
        NetworkError(0, "The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    InstantiateHeader header;
    header.group = group;
    header.guid = *guid;
    header.position = position;
    header.rotation = rotation;
    if (&prefab != gameObject)
    {
        const int index = gameObject->IndexOfComponent(static_cast<Vorta::Component*>(&prefab));
        // Index 255 would be read by the receiver as the whole game object, so the last component
        // that can be named is 254.
        if (index < 0 || index >= kWholeGameObject)
        {
            NetworkError(0, "The prefab '%s' has more components than network instantiation can name.",
                         gameObject->GetName());
            return nullptr;
        }
        header.componentIndex = static_cast<uint8_t>(index);
    }
    Transform* transform = gameObject->GetTransform();
    // A counting pass with no identifiers. It walks the prefab exactly as the assigning pass will
    // walk the clone, so the number allocated fits the number of views.
    if (transform != nullptr)
        AssignViewIDs(*transform, nullptr, header.count, false);
    std::vector<NetworkViewID> ids(static_cast<size_t>(header.count));
    for (NetworkViewID& id : ids)
        id = AllocateViewID();

    NetBitStream stream;
    StatePacker packer(stream, false);
    header.Serialize(packer);
    for (NetworkViewID& id : ids)
        packer.SerializeViewID(id);
    // Checked once after all the writes and before sending, so a bad identifier stops the call
    // while no peer, this one included, has made anything.
    if (packer.HasWriteFailed())
    {
        NetworkError(0, "Network.Instantiate of '%s' was not sent: a view ID cannot be written.",
                     gameObject->GetName());
        return nullptr;
    }
    // The call is filed under the first view's identifier, so the server can later find its own
    // buffered instantiations through RemoveRPCs with that view ID.
    SendRPC(kInstantiateRPC, kRPCAll | kRPCBuffered, stream, ids.empty() ? NetworkViewID() : ids.front(), group);
    stream.SetReadPosition(0);
    return InstantiateFromStream(stream, GetOwnInternalAddress(), GetTimestampMilliseconds());
}

namespace
{
// Reads an instantiate call; false, with an error, when it is malformed. Each identifier takes 16
// bits or more: a count the call cannot hold is refused before any is kept.
bool ReadInstantiateCall(NetBitStream& stream, InstantiateHeader& header, std::vector<NetworkViewID>& ids)
{
    StatePacker packer(stream, true);
    header.Serialize(packer);
    // Ordered so each test protects the next: a negative count is refused before the cast could
    // make it huge, and the product is taken in 64 bits so it cannot wrap. A count of 5 needs at
    // least 80 bits left; a count of two billion fails here instead of reaching the resize.
    const bool countFits = packer.ReadOK() && header.count >= 0 &&
                           static_cast<uint64_t>(header.count) * kSmallestViewIDBits <= stream.GetBitsRemaining();
    if (countFits)
    {
        ids.resize(static_cast<size_t>(header.count));
        for (NetworkViewID& id : ids)
            packer.SerializeViewID(id);
    }
    // The first test assumes the shortest identifiers, so longer ones can still run past the end;
    // the packer's state is checked again after they are read.
    if (!countFits || !packer.ReadOK())
    {
        NetworkError(0, "Network.Instantiate received a malformed call (%d view id's in %zu bits).", header.count,
                     stream.GetBitsRemaining());
        return false;
    }
    return true;
}
} // namespace

// Builds the object an instantiate call describes, for the local caller and for received calls
// alike. The order is clone, assign identifiers, activate, then notify scripts, so scripts that
// wake already see their views' identifiers. It reads from the stream's current position, which
// callers must set to the start.
Object* NetworkManager::InstantiateFromStream(NetBitStream& stream, const SystemAddress& sender, uint64_t timestamp)
{
    InstantiateHeader header;
    std::vector<NetworkViewID> ids;
    if (!ReadInstantiateCall(stream, header, ids))
        return nullptr;
    if (m_AssetToPrefab.find(header.guid) == m_AssetToPrefab.end())
    {
        NetworkError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be found in "
                        "the project");
        return nullptr;
    }
    Vorta::GameObject* prefab = GetPrefabOfAssetGUID(header.guid);
    if (prefab == nullptr)
    {
        NetworkError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (header.componentIndex != kWholeGameObject)
    {
        // The index comes from the sender, whose prefab may have more components than the one
        // here.
        if (header.componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAt(header.componentIndex);
        if (source == nullptr)
        {
            NetworkError(0, "Network.Instantiate sent component but found asset is not a prefab.");
            return nullptr;
        }
    }
    TempRemapTable table;
    Object* clone = CloneObjectAtWithRemap(*source, header.position, header.rotation, table);
    Vorta::GameObject* cloneObject = clone != nullptr ? GameObjectOf(*clone) : nullptr;
    if (cloneObject == nullptr)
        return nullptr;
    Transform* transform = cloneObject->GetTransform();
    // A copy, because the walk counts it down and the result is compared with 0 below.
    int count = header.count;
    if (transform != nullptr)
        AssignViewIDs(*transform, ids.data(), count, true);
    if (count != 0)
    {
        // Views without identifiers, or identifiers no view took, would leave peers disagreeing on
        // which object a message names: the clone is not kept.
        NetworkError(cloneObject->GetInstanceID(),
                     "Network.Instantiate received non-matching number of view id's as contained in prefab");
        DestroyGameObjectHierarchy(*cloneObject);
        return nullptr;
    }
    // Activation runs scripts, which may destroy the clone. Only the IDs are carried across it,
    // and the pointers from before are not used again.
    const int cloneID = clone->GetInstanceID();
    const int cloneObjectID = cloneObject->GetInstanceID();
    ActivateClones(table);
    auto* activated = dynamic_cast<Vorta::GameObject*>(Object::FindLoaded(cloneObjectID));
    if (activated != nullptr && activated->GetTransform() != nullptr)
        CallOnNetworkInstantiate(*activated->GetTransform(), sender, timestamp);
    // Looked up once more, as the notified scripts may also have destroyed the object; the caller
    // then gets null rather than a dangling pointer.
    return Object::FindLoaded(cloneID);
}

// Checks the sender's group, then the whole call, then the view identifiers on a server, and only
// after that makes the object and relays the call. The stream is read more than once, so it is
// rewound before each pass.
void NetworkManager::HandleNetworkInstantiateRPC(const RemoteCallParameters& call)
{
    NetBitStream stream = StreamOf(call);
    uint32_t group = 0;
    stream.ReadUInt32(group);
    const PlayerEntry* entry = FindPlayerByAddress(call.sender);
    // The group is read as unsigned, so a negative one becomes a large number and fails the same
    // test that keeps the shift within 32 bits. A sender missing from the player table is refused
    // as well.
    const bool open = group < 32 && entry != nullptr && (entry->receivingGroups & (1u << group)) != 0;
    if (!open)
    {
        NetworkInfo(0, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A call that cannot be read is neither made here nor passed on.
    stream.SetReadPosition(0);
    InstantiateHeader header;
    std::vector<NetworkViewID> ids;
    // A trial read whose identifiers feed the ownership check; InstantiateFromStream parses the
    // stream again for itself.
    if (!ReadInstantiateCall(stream, header, ids))
        return;
    if (m_PeerType == kServer && !MayInstantiateWith(call.sender, ids))
        return;
    stream.SetReadPosition(0);
    InstantiateFromStream(stream, call.sender, call.timestamp);
    // A server script run as the clone woke may have closed the sender's connection: its call is
    // then neither passed on nor kept for later joiners, under no player.
    if (m_PeerType == kServer && FindPlayerID(call.sender) == -1)
        return;
    stream.SetReadPosition(0);
    // The sender is left out of the broadcast, since Instantiate has already made its own clone
    // there. On a client RelayRPC returns without sending.
    RelayRPC(call.name, kRPCAll | kRPCBuffered, NetworkViewID(), static_cast<int>(group), call.timestamp,
             call.sender, stream);
}

// A client's instantiation names only identifiers handed to that client and not yet taken by a
// view: with the server's identifier the server would take the clone for its own and send its
// state, with another player's it would be that player's, and one identifier on two views leaves
// peers unable to tell which object a message names.
bool NetworkManager::MayInstantiateWith(const SystemAddress& sender, const std::vector<NetworkViewID>& ids)
{
    const int player = FindPlayerID(sender);
    // LookUpNetworkView's index holds enabled views only: a disabled view keeps its identifier.
    const auto heldByAnyView = [this](const NetworkViewID& id) {
        // A linear walk over every view, made for an identifier only when the index lookup has
        // found nothing.
        for (const ListNode<NetworkView>* node = m_AllViews.Begin(); node != m_AllViews.End(); node = node->GetNext())
            if (node->GetOwner()->GetViewID() == id)
                return true;
        return false;
    };
    // Catches repeats within one call, which no existing view would reveal: for the identifiers A,
    // A the first insert succeeds and the second reports a duplicate. The insert comes last in the
    // condition, so only identifiers that passed the other tests are recorded.
    std::unordered_set<NetworkViewID, ViewIDHash> named;
    for (const NetworkViewID& id : ids)
    {
        const char* problem = nullptr;
        if (player == -1 || GetViewIDOwner(id) != player)
            problem = "which it does not own";
        else if (LookUpNetworkView(id) != nullptr || heldByAnyView(id) || !named.insert(id).second)
            problem = "which is already in use";
        if (problem != nullptr)
        {
            NetworkError(0, "Player %d asked to instantiate an object with view ID '%s', %s. Nothing was made and the "
                            "call was not passed on.",
                         player, id.ToString().c_str(), problem);
            // One bad identifier refuses the whole call, as a clone with only some of its views
            // identified could not be kept either.
            return false;
        }
    }
    return true;
}

// Destroys the object here and tells the other peers: a client sends to the server, which relays
// after checking ownership, and any other peer broadcasts. `viewID` is read again after the object
// has been handed over for destruction, so it should not refer to the view's own field;
// DestroyPlayerObjects passes copies.
void NetworkManager::Destroy(const NetworkViewID& viewID)
{
    NetworkInfo(0, "Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(0, "Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destruction is requested, while the view is certain to exist; it filters who
    // receives the call.
    const int group = static_cast<int>(view->GetGroup());
    if (Vorta::GameObject* gameObject = view->GetGameObject())
        DestroyObjectAfterDelay(gameObject->GetInstanceID(), 0.0F);
    // The manager's shared scratch stream may still hold an earlier message, so it is emptied
    // before the identifier is written.
    m_BitStream.Clear();
    if (!viewID.Write(m_BitStream))
    {
        NetworkError(0, "Network.Destroy of view ID '%s' was not sent: the view ID cannot be written.",
                     viewID.ToString().c_str());
        return;
    }
    if (m_PeerType == kClient)
    {
        // Player 0 is the server's entry in a client's table; without it nothing is sent.
        if (const PlayerEntry* server = FindPlayer(0))
            SendTargetedRPC(kDestroyRPC, *server, m_BitStream, group);
    }
    else
        BroadcastRPC(kDestroyRPC, m_BitStream, SystemAddress::Unassigned(), false, 0, group);
}

void NetworkManager::HandleNetworkDestroyRPC(const RemoteCallParameters& call)
{
    NetBitStream stream = StreamOf(call);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        NetworkError(0, "Network destroy call from %s is too short.", call.sender.ToString(true).c_str());
        return;
    }
    NetworkInfo(0, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // A client destroys only what it owns: the server neither acts on nor relays the rest, whether
    // or not it holds the view itself.
    if (m_PeerType == kServer)
    {
        const int player = FindPlayerID(call.sender);
        if (player == -1 || GetViewIDOwner(viewID) != player)
        {
            NetworkError(0, "Player %d asked to destroy view ID '%s', which it does not own. The call was ignored.",
                         player, viewID.ToString().c_str());
            return;
        }
    }
    else
    {
        // A client's kit may hold connections besides its server's (one it let in and is yet to
        // close, the facilitator's): only the server may have it destroy anything.
        const SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (m_PeerType != kClient || call.sender != server)
        {
            NetworkError(0, "Network destroy of view ID '%s' from %s, who is not this peer's server, was ignored.",
                         viewID.ToString().c_str(), call.sender.ToString(true).c_str());
            return;
        }
    }
    NetworkView* view = FindNetworkView(viewID);
    // Stays 0 if the view is not found here; the server still relays the call then, filtered by
    // group 0, because other peers may hold the view.
    int group = 0;
    if (view == nullptr)
        NetworkError(0, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                     viewID.ToString().c_str());
    else
    {
        group = static_cast<int>(view->GetGroup());
        if (Vorta::GameObject* gameObject = view->GetGameObject())
            DestroyObjectAfterDelay(gameObject->GetInstanceID(), 0.0F);
    }
    if (m_PeerType == kServer)
    {
        stream.SetReadPosition(0);
        // The sender destroyed its own copy before calling, so it is left out.
        BroadcastRPC(kDestroyRPC, stream, call.sender, false, 0, group);
    }
}

// Destroys every object with a view that the player owns, through Destroy, so other peers are told
// as well. A client may do this only for itself, matching the ownership check the server applies
// to incoming destroy calls.
void NetworkManager::DestroyPlayerObjects(int player)
{
    if (m_PeerType == kClient && player != m_PlayerID)
    {
        NetworkError(0, "A client can only destroy his own player objects, %d is a remote player", player);
        return;
    }
    NetworkInfo(0, "Destroying objects belonging to player %d", player);
    // Destroying a view takes it out of its list: the identifiers are gathered first.
    std::vector<NetworkViewID> owned;
    // Enabled views are spread over two lists, by whether they are synchronized, and both have to
    // be searched.
    for (List<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
        for (ListNode<NetworkView>* node = list->Begin(); node != list->End(); node = node->GetNext())
        {
            const NetworkViewID& id = node->GetOwner()->GetViewID();
            if (GetViewIDOwner(id) == player)
                owned.push_back(id);
        }
    for (const NetworkViewID& id : owned)
        Destroy(id);
    if (owned.empty())
        LogFormatted(kLogModeLog, 0, 0, "No objects for the given player ID were deleted %d", player);
}

// Calls the network-instantiate method on the scripts of this object, then on its children, depth
// first. Each script gets the sender and timestamp of the call that created the object.
void NetworkManager::CallOnNetworkInstantiate(Transform& transform, const SystemAddress& sender, uint64_t timestamp)
{
    // A script may destroy its object or part of the hierarchy: the object and the transform are
    // found again by ID after each call.
    const int transformID = transform.GetInstanceID();
    Vorta::GameObject* gameObject = transform.GetGameObject();
    const int gameObjectID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    if (gameObject != nullptr)
        for (size_t i = 0; gameObject != nullptr && i < gameObject->GetComponentCount(); ++i)
        {
            if (gameObject->GetComponentClassIDAt(i) != kMonoBehaviourClassID)
                continue;
            auto* behaviour = static_cast<MonoBehaviour*>(gameObject->GetComponentAt(i));
            if (behaviour == nullptr)
                continue;
            // A component whose script could not be loaded has no instance to call; it is reported
            // and the remaining scripts still get their call.
            if (behaviour->GetInstance() == nullptr)
            {
                NetworkError(gameObject->GetInstanceID(),
                             "Network instantiated object, %s, has a missing script component attached",
                             gameObject->GetName());
                continue;
            }
            if (ScriptingMethod* method = behaviour->GetMethod(kNetworkInstantiate))
            {
                NetBitStream noArguments;
                InvokeScriptRPCMethod(*behaviour, method, noArguments, sender, NetworkViewID(), timestamp);
                gameObject = dynamic_cast<Vorta::GameObject*>(Object::FindLoaded(gameObjectID));
            }
        }
    // Has no bound of its own: the transform is looked up again on each pass, and the loop ends
    // when it is gone or the index reaches its current number of children. A count taken
    // beforehand could be out of date after the first child's scripts ran.
    for (size_t i = 0;; ++i)
    {
        auto* current = dynamic_cast<Transform*>(Object::FindLoaded(transformID));
        if (current == nullptr || i >= current->GetChildrenCount())
            break;
        if (Transform* child = current->GetChild(i))
            CallOnNetworkInstantiate(*child, sender, timestamp);
    }
}
