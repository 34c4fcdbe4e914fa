/*
 * Carries the state of a view's one observed component between players. SendState sorts the
 * players into those due an update and those due an initial state, PackState writes the message
 * header, PackObserved adds the values, and the result goes out directly or through the proxy.
 * ReceiveState takes the reverse path through UnpackObserved. In delta mode both ends keep the
 * last record, so updates make sense only after an initial state and in order. An observed script
 * runs in the middle of either path and may destroy the view, so the records are held in locals
 * meanwhile.
 */
#include "Runtime/Networking/NetworkView.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cmath>
#include <memory>

namespace
{
// The observed component's class decides the layout of the values on the wire, so PackObserved and
// UnpackObserved must test for the same classes.
constexpr int kTransformClassID = 4;
constexpr int kRigidbodyClassID = 54;
constexpr int kAnimationClassID = 111;
constexpr float kVectorTolerance = 0.00001F;
constexpr float kRotationTolerance = 0.0001F;
constexpr float kAnimationTolerance = 0.01F;
// Animation records for up to this many states live on the stack.
constexpr int kStackAnimationStates = 165;
// The first byte of a message from a client that uses the proxy, written ahead of the time stamp
// in PackState.
constexpr uint8_t kProxyRelayFromClient = 133;

// One NaN or infinity in any component makes the whole value unfit. UnpackObserved tests received
// values this way before they reach a transform or a rigid body.
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool IsFinite(const RigidbodyState& state)
{
    return IsFinite(state.position) && IsFinite(state.rotation) && IsFinite(state.velocity) &&
           IsFinite(state.angularVelocity);
}

// Serves both directions: the packer's last constructor argument decides whether the state is
// written out or overwritten from the stream. Sharing the function keeps the order of the four
// values the same at both ends.
void SerializeRigidbodyState(StatePacker& packer, RigidbodyState& state)
{
    packer.SerializeVector3(state.position, kVectorTolerance);
    packer.SerializeQuaternion(state.rotation, kRotationTolerance);
    packer.SerializeVector3(state.velocity, kVectorTolerance);
    packer.SerializeVector3(state.angularVelocity, kVectorTolerance);
}

// The records of `count` animation states: on the stack for the usual few, else on the heap.
class AnimationRecords
{
public:
    // A count of 165 still uses the stack array, 166 allocates. The count must not be negative,
    // because it is cast to an unsigned size; the callers clamp it to 0 first. Both arrays start
    // zeroed.
    explicit AnimationRecords(int count)
        : m_Heap(count > kStackAnimationStates ? new AnimationStateNetworkRecord[static_cast<size_t>(count)]() : nullptr),
          m_Count(count)
    {
    }
    // For small counts this points into the object itself, so the pointer is good only while the
    // object stays alive and in place.
    AnimationStateNetworkRecord* Data() { return m_Heap != nullptr ? m_Heap.get() : m_Stack; }
    int Count() const { return m_Count; }

    // Three values per state and no count in front, so the reader must already know how many
    // records to expect.
    void Serialize(StatePacker& packer)
    {
        AnimationStateNetworkRecord* records = Data();
        for (int i = 0; i < m_Count; ++i)
        {
            packer.SerializeBool(records[i].enabled);
            packer.SerializeFloat(records[i].weight, kAnimationTolerance);
            packer.SerializeFloat(records[i].time, kAnimationTolerance);
        }
    }

private:
    AnimationStateNetworkRecord m_Stack[kStackAnimationStates] = {};
    std::unique_ptr<AnimationStateNetworkRecord[]> m_Heap;
    int m_Count;
};

// High half first, then the low half. 5000000000 ms goes out as 1 and then 705032704, since
// 4294967296 + 705032704 makes the total.
void WriteTimestamp(NetBitStream& stream, uint64_t milliseconds)
{
    stream.WriteUInt32(static_cast<uint32_t>(milliseconds >> 32));
    stream.WriteUInt32(static_cast<uint32_t>(milliseconds & 0xFFFFFFFFu));
}

// The relay wrapper: 134, the target's address (each bit of the stored address inverted, then
// the port), then the whole bytes of the message.
NetBitStream RelayWrapper(const SystemAddress& target, const NetBitStream& message)
{
    NetBitStream wrapper;
    wrapper.WriteUInt8(NetworkManager::kIDProxyClientMessage);
    // A stored address of 0x0100007F becomes 0xFEFFFF80. The four bytes are then copied as they
    // lie in memory.
    const uint32_t complemented = ~target.binaryAddress;
    wrapper.WriteBytes(&complemented, 4);
    wrapper.WriteUInt16(target.port);
    // The bit count is rounded up to whole bytes, so a message of 13 bits takes (13 + 7) / 8 = 2
    // bytes and the unused bits of the last byte travel along.
    wrapper.WriteBytes(message.GetData().data(), (message.GetBitCount() + 7) / 8);
    return wrapper;
}

// Grows the table when the slot lies beyond its end. Setting slot 5 in a table of 2 resizes it to
// 6, and slots 2 to 4 become false. A negative slot is ignored.
void SetBit(std::vector<bool>& bits, int slot, bool value)
{
    if (slot < 0)
        return;
    if (static_cast<size_t>(slot) >= bits.size())
        bits.resize(static_cast<size_t>(slot) + 1, false);
    bits[static_cast<size_t>(slot)] = value;
}
} // namespace

NetworkView::NetworkView(MemLabelId label, int mode) : Behaviour(label, mode)
{
    m_OwnerAddress.binaryAddress = 0;
    m_OwnerAddress.port = 0;
}

// The manager's view index is invalidated whenever a view goes away or its identifier may have
// changed; AwakeAfterLoad, RemoveFromManager and SetViewID do the same. The manager itself may
// already be gone at this point.
NetworkView::~NetworkView()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->InvalidateViewIndex();
}

void NetworkView::RegisterClass()
{
    // The base class has to be known before a class can be registered as derived from it.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "NetworkView", sizeof(NetworkView),
                              ProduceObject<NetworkView>, false);
    ::RegisterTransferFunctions<NetworkView>();
}

void NetworkView::EnrolClass()
{
    // Hands RegisterClass over as a callback and does not run it here.
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void NetworkView::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        manager->AddView(m_AllViewsNode);
    // The stored identifier holds its number and type but no level prefix, so a scene view read
    // from a file takes the manager's current prefix.
    if ((awakeMode & kAwakeReadFromFile) != 0 && m_ViewID.id.IsSceneID() && manager != nullptr)
        m_ViewID.id.SetLevelPrefix(manager->GetLevelPrefix());
    // A prefab's view is a template: its clones get their identifiers when they are made.
    if (IsPersistent() && GetGameObject() != nullptr && GetGameObject()->IsPersistent())
        m_ViewID.id = NetworkViewID();
    // Comes last, after the prefix was set or the identifier cleared, so that an index built later
    // sees the final identifier.
    if (manager != nullptr)
        manager->InvalidateViewIndex();
}

void NetworkView::Reset()
{
    Behaviour::Reset();
    // Only an empty reference gets the default, the object's own transform; a component already
    // chosen stays observed.
    if (m_Observed.IsNull() && GetGameObject() != nullptr)
        m_Observed = PPtr<Vorta::Component>(GetGameObject()->GetTransform());
}

// The list is chosen by the synchronization mode at the time of this call.
void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kNoStateSynchronization)
        manager->AddSyncedView(m_SyncListNode);
    else
        manager->AddUnsyncedView(m_SyncListNode);
}

void NetworkView::RemoveFromManager()
{
    // Unlinks only the node of the synced or unsynced list. The node in the list of all views,
    // added in AwakeAfterLoad, is left alone.
    m_SyncListNode.RemoveFromList();
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->InvalidateViewIndex();
}

void NetworkView::SetGroup(uint32_t group)
{
    // SendState shifts a 32-bit mask by the group, and a shift by 32 or more would be undefined.
    if (group >= 32)
    {
        NetworkError(GetInstanceID(), "Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

// Also works out the owner's address, which SendStateToAll passes on as the one player to leave
// out of a broadcast. Without a manager only the identifier changes.
void NetworkView::SetViewID(const NetworkViewID& id)
{
    if (NetworkLogs(2))
        NetworkFullInfo(GetInstanceID(), "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                        m_ViewID.id.ToString().c_str(), id.ToString().c_str());
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        manager->InvalidateViewIndex();
        // Three cases: an identifier of this peer gets its own internal address, a server looks up
        // the player that owns the identifier, and any other peer stores 0 as the address because
        // it takes no owner from the table.
        if (manager->IsViewIDMine(id))
            m_OwnerAddress = manager->GetOwnInternalAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDOwner(id));
        else
            m_OwnerAddress.binaryAddress = 0;
        // Only slots added by the resize start in scope; bits already set for existing players
        // keep their value.
        m_Scope.resize(manager->GetPlayerSlotCount(), true);
    }
    m_ViewID.id = id;
}

// Translates the player number into the slot that indexes the scope bits. The two are different
// numbers, and a player whose slot is still -1 is refused like an unknown one.
bool NetworkView::SetScope(int player, bool relevant)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const PlayerEntry* entry = manager != nullptr ? manager->FindPlayer(player) : nullptr;
    if (entry == nullptr || entry->initIndex == -1)
    {
        NetworkError(GetInstanceID(), "Player index %d not found when setting scope in network view %s", player,
                     m_ViewID.id.ToString().c_str());
        return false;
    }
    SetScopeBit(entry->initIndex, relevant);
    return true;
}

void NetworkView::SetScopeBit(int slot, bool value)
{
    if (slot < 0)
        return;
    // Taken before SetBit, which may grow the table; afterwards every slot would look as if it had
    // been there already.
    const bool inside = static_cast<size_t>(slot) < m_Scope.size();
    SetBit(m_Scope, slot, value);
    if (NetworkLogs(1))
        NetworkInfo(GetInstanceID(), inside ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s",
                slot, value ? "in" : "out of", m_ViewID.id.ToString().c_str());
}

// Not a pure query: a slot beyond the table counts as in scope and is stored that way, so the
// table may grow. A negative slot gives true and stores nothing.
bool NetworkView::CheckScope(int slot)
{
    if (slot >= 0 && static_cast<size_t>(slot) < m_Scope.size())
        return m_Scope[static_cast<size_t>(slot)];
    SetScopeBit(slot, true);
    return true;
}

void NetworkView::SetInitialStateSent(int slot, bool value)
{
    if (slot < 0)
        return;
    if (static_cast<size_t>(slot) < m_InitialStateSent.size())
    {
        m_InitialStateSent[static_cast<size_t>(slot)] = value;
        NetworkInfo(GetInstanceID(), "Initial state being sent to index %d", slot);
    }
    else if (value)
        SetBit(m_InitialStateSent, slot, true);
}

bool NetworkView::GetInitialStateSent(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < m_InitialStateSent.size() &&
           m_InitialStateSent[static_cast<size_t>(slot)];
}

// With the table empty, the next SendState treats each target as new and packs a full initial
// state for it. The scope bits are kept.
void NetworkView::ClearNetworkState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

// The values, their kinds and their order must match UnpackObserved exactly, since nothing in the
// stream describes them. False means that no message may be sent.
bool NetworkView::PackObserved(StatePacker& packer, bool& ranScript)
{
    Vorta::Component* observed = FindObserved();
    if (observed == nullptr)
        return false;
    // No kind derives from another, so a plain transform, the usual case, is tested first.
    const bool transform = observed->GetClassID() == kTransformClassID;
    if (!transform && observed->IsDerivedFromClass(kRigidbodyClassID))
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
        {
            NetworkError(GetInstanceID(), "Network View synchronization of %s needs the physics module, which is "
                                          "absent.",
                         observed->GetClassName());
            return false;
        }
        RigidbodyState state = physics->GetRigidbodyState(*static_cast<Rigidbody*>(observed));
        SerializeRigidbodyState(packer, state);
        return true;
    }
    if (transform || observed->IsDerivedFromClass(kTransformClassID))
    {
        auto* observedTransform = static_cast<Transform*>(observed);
        Vector3f position = observedTransform->GetLocalPosition();
        Quaternionf rotation = observedTransform->GetLocalRotation();
        Vector3f scale = observedTransform->GetLocalScale();
        packer.SerializeVector3(position, kVectorTolerance);
        packer.SerializeQuaternion(rotation, kRotationTolerance);
        packer.SerializeVector3(scale, kVectorTolerance);
        return true;
    }
    if (observed->IsDerivedFromClass(kAnimationClassID))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
        {
            NetworkError(GetInstanceID(), "Network View synchronization of %s needs the animation module, which is "
                                          "absent.",
                         observed->GetClassName());
            return false;
        }
        const int count = provider->GetStateCount(*observed);
        // The number of states is not sent. A sender with 3 states writes 9 values, while a
        // receiver with 4 asks for 12, so both peers need the same set of states.
        AnimationRecords records(count > 0 ? count : 0);
        provider->GetStates(*observed, records.Data(), records.Count());
        records.Serialize(packer);
        return true;
    }
    if (observed->IsDerivedFromClass(kMonoBehaviourClassID))
    {
        // Only the view is filled in when sending; the time stamp and the sender keep their
        // default of -1.
        NetworkMessageInfo info;
        info.viewID = m_ViewID.id;
        // Set before the call and even if the script turns out not to run, so the caller checks
        // for a destroyed view once too often rather than once too seldom.
        ranScript = true;
        return SerializeScript(*static_cast<MonoBehaviour*>(observed), packer, info);
    }
    NetworkError(GetInstanceID(), "Network View synchronization of  %s is not supported. Pack the state manually from a "
                                  "script.",
                 observed->GetClassName());
    return false;
}

bool NetworkView::WriteState(NetBitStream& stream, std::vector<uint8_t>* nextRecord,
                             const std::vector<uint8_t>* previousRecord, uint8_t messageID)
{
    // PackState sets this only when it succeeds, so it has to start as false.
    bool changed = false;
    bool ranScript = false;
    return PackState(stream, nextRecord, previousRecord, messageID, changed, ranScript) && changed;
}

// Message layout: the proxy byte if needed, the time stamp identifier, 8 bytes of time, the
// message identifier, the view identifier and then the values. The stream is cleared first because
// callers reuse it.
bool NetworkView::PackState(NetBitStream& stream, std::vector<uint8_t>* nextRecord,
                            const std::vector<uint8_t>* previousRecord, uint8_t messageID, bool& changed,
                            bool& ranScript)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Clear();
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.WriteUInt8(kProxyRelayFromClient);
    stream.WriteUInt8(NetworkManager::kIDTimestamp);
    WriteTimestamp(stream, manager != nullptr ? manager->GetTimestampMilliseconds() : 0);
    stream.WriteUInt8(messageID);
    if (!m_ViewID.id.Write(stream))
    {
        NetworkError(GetInstanceID(), "View ID %s cannot be sent.", m_ViewID.id.ToString().c_str());
        return false;
    }
    // Without a previous record the packer gets null and a size of 0. The final false selects
    // writing.
    StatePacker packer(stream, nextRecord, previousRecord != nullptr ? previousRecord->data() : nullptr,
                       previousRecord != nullptr ? static_cast<uint32_t>(previousRecord->size()) : 0, false);
    // The observed script may have destroyed this view by now, so from here on only locals and the
    // caller's references are used, no members.
    if (!PackObserved(packer, ranScript) || packer.HasWriteFailed())
        return false;
    changed = packer.HasChanged();
    return true;
}

// Two messages at most are packed per call, one update and one initial state, and each is shared
// by all its targets.
void NetworkView::SendState(const SystemAddress& address, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeer() == nullptr)
        return;
    // Sends run one at a time on the main thread: the target lists and the message are reused.
    static std::vector<const PlayerEntry*> updates;
    static std::vector<const PlayerEntry*> initials;
    static NetBitStream message;
    updates.clear();
    initials.clear();
    // Only a script packing the state can change the player table (checked after it ran).
    for (const PlayerEntry& player : manager->GetPlayers())
    {
        // The address names the one player to skip in a broadcast and the one player to reach
        // otherwise.
        const bool matches = broadcast ? player.address != address : player.address == address;
        // A client sends to the entries of its player table whatever their address or group.
        // Otherwise group 3 tests bit value 8 of the player's sending groups. CheckScope stands
        // last because it can add a slot, which only a player that passed the other tests should
        // get.
        const bool target =
            ((matches && (player.sendingGroups & (1u << m_Group)) != 0) || manager->IsClient()) &&
            CheckScope(player.initIndex);
        if (!target)
            continue;
        // A player is marked as having its initial state only once one was packed and sent to it.
        (GetInitialStateSent(player.initIndex) ? updates : initials).push_back(&player);
    }
    if (updates.empty() && initials.empty())
        return;
    INetworkPeer& peer = *manager->GetPeer();
    // Sends the packed message to one target, wrapped and addressed to the proxy if the target is
    // relayed. A failure is logged and returned, and the loops go on to the next target.
    const auto send = [&](const PlayerEntry& target, NetworkReliability reliability, const char* relayNote,
                          const char* relayError, const char* error) {
        if (target.relayed)
        {
            if (NetworkLogs(2))
                NetworkFullInfo(GetInstanceID(), relayNote, target.address.ToString(true).c_str());
            const NetBitStream wrapper = RelayWrapper(target.address, message);
            if (peer.Send(wrapper.GetData().data(), wrapper.GetBitCount(), reliability,
                          manager->GetProxyAddress(false)))
                return true;
            NetworkError(GetInstanceID(), "%s", relayError);
            return false;
        }
        if (peer.Send(message.GetData().data(), message.GetBitCount(), reliability, target.address))
            return true;
        NetworkError(GetInstanceID(), "%s", error);
        return false;
    };
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // A script packing the state may destroy this view, or close a player's connection or end the
    // session, which changes the player table the targets point into. The packer works on records
    // held here, which go back to the view only while it is there; once either happened nothing
    // more is sent.
    const int instanceID = GetInstanceID();
    // Compared after a script has run: a different count means that the entries behind the target
    // pointers may be gone.
    const uint64_t players = manager->GetPlayerTableChanges();
    std::vector<uint8_t> next = std::move(m_NextRecord);
    std::vector<uint8_t> last = std::move(m_LastSentRecord);
    enum class Packed
    {
        kNothing,
        kMessage,
        kViewGone,
        kPlayersChanged
    };
    const auto pack = [&](uint8_t messageID, const std::vector<uint8_t>* previous, bool& changed) {
        bool ranScript = false;
        const bool packed = PackState(message, delta ? &next : nullptr, previous, messageID, changed, ranScript);
        // The pointer is only compared, not followed, so this works even if the view was
        // destroyed. It must come before anything that uses a member, such as the log in the code
        // that follows a send.
        if (ranScript && Object::FindLoaded(instanceID) != this)
            return Packed::kViewGone;
        if (ranScript && manager->GetPlayerTableChanges() != players)
            return Packed::kPlayersChanged;
        return packed ? Packed::kMessage : Packed::kNothing;
    };
    const auto sent = [&](const char* note) {
        if (NetworkLogs(2))
            NetworkFullInfo(instanceID, note, broadcast ? "on" : "off", m_ViewID.id.ToString().c_str());
        // The record just sent becomes the base of the next delta, and the old one serves as the
        // next buffer. Full states need no base.
        if (delta)
            last.swap(next);
        else
            last.clear();
    };
    Packed outcome = Packed::kNothing;
    if (!updates.empty())
    {
        bool changed = false;
        outcome = pack(NetworkManager::kIDStateUpdate, delta ? &last : nullptr, changed);
        if (outcome == Packed::kMessage && changed)
        {
            // Each delta builds on the one before, so a lost or reordered message would leave the
            // receiver with the wrong base. A full unreliable state replaces the previous one, so
            // a loss is made good by the next.
            const NetworkReliability reliability = delta ? kNetworkReliableOrdered : kNetworkUnreliableSequenced;
            for (const PlayerEntry* target : updates)
                send(*target, reliability, "Sending state update relay message through proxy, destination is %s",
                     "Failed to send relayed state update", "Failed to send state update");
            sent("Sending generic state update, broadcast %s, view ID '%s'\n");
        }
    }
    // Runs after the update and packs again. If player A already has the initial state and B is
    // new, A gets the update and B the full state in the same call. Once the view is gone or the
    // table changed, the target pointers are no longer followed.
    if (!initials.empty() && outcome != Packed::kViewGone && outcome != Packed::kPlayersChanged)
    {
        bool changed = false;
        // Packing against an empty record matches the receiver, which clears its own record when
        // an initial state arrives.
        const std::vector<uint8_t> empty;
        // An initial state goes whether or not it changed, but never without its values.
        outcome = pack(NetworkManager::kIDStateInitial, &empty, changed);
        if (outcome == Packed::kMessage)
        {
            for (const PlayerEntry* target : initials)
                if (send(*target, kNetworkReliableOrdered,
                         "Sending initial state relay message through proxy, destination is %s",
                         "Failed to send relayed initial update", "Failed to send initial update"))
                    SetInitialStateSent(target->initIndex, true);
            sent("Sending generic initial state update, broadcast %s, view ID '%s'\n");
        }
    }
    // The members no longer exist, so the records simply end with this call. If only the player
    // table changed, the view is still there and takes them back.
    if (outcome == Packed::kViewGone)
        return;
    m_NextRecord = std::move(next);
    m_LastSentRecord = std::move(last);
}

// For a transform, rigid body or animation the values are read into locals first and applied at
// the end. A script reads straight from the packer, so it may already have used part of a state
// that turns out to be cut short.
bool NetworkView::UnpackObserved(StatePacker& packer, Vorta::Component* observed)
{
    if (observed == nullptr)
    {
        LogFormatted(kLogModeLog, 0, GetInstanceID(),
                     "Receiving state for an object whose network view exists but the observed object no longer exists");
        return false;
    }
    // A state cut short or holding no number is not applied at all. No kind derives from
    // another, so a plain transform, the usual case, is tested first.
    const bool transform = observed->GetClassID() == kTransformClassID;
    if (transform || observed->IsDerivedFromClass(kTransformClassID))
    {
        Vector3f position(0, 0, 0);
        Quaternionf rotation = Quaternionf::identity();
        Vector3f scale(1, 1, 1);
        packer.SerializeVector3(position, kVectorTolerance);
        packer.SerializeQuaternion(rotation, kRotationTolerance);
        packer.SerializeVector3(scale, kVectorTolerance);
        if (!packer.ReadOK())
            return false;
        if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(scale))
        {
            NetworkError(GetInstanceID(), "Received a transform state for view ID %s that holds no finite number; it "
                                          "is ignored.",
                         m_ViewID.id.ToString().c_str());
            return false;
        }
        static_cast<Transform*>(observed)->SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (observed->IsDerivedFromClass(kRigidbodyClassID))
    {
        RigidbodyState state;
        SerializeRigidbodyState(packer, state);
        if (!packer.ReadOK())
            return false;
        if (!IsFinite(state))
        {
            NetworkError(GetInstanceID(), "Received a rigid body state for view ID %s that holds no finite number; it "
                                          "is ignored.",
                         m_ViewID.id.ToString().c_str());
            return false;
        }
        // Looked up only after the values were read, so the record built from the stream is
        // complete even when they cannot be applied.
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
        {
            NetworkError(GetInstanceID(), "Received a rigid body state for view ID %s, but the physics module is "
                                          "absent.",
                         m_ViewID.id.ToString().c_str());
            return false;
        }
        physics->SetRigidbodyState(*static_cast<Rigidbody*>(observed), state);
        return true;
    }
    if (observed->IsDerivedFromClass(kAnimationClassID))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
        {
            NetworkError(GetInstanceID(), "Received an animation state for view ID %s, but the animation module is "
                                          "absent.",
                         m_ViewID.id.ToString().c_str());
            return false;
        }
        // As many records as this peer's component has states; the provider refuses numbers that
        // are not finite.
        const int count = provider->GetStateCount(*observed);
        AnimationRecords records(count > 0 ? count : 0);
        records.Serialize(packer);
        if (!packer.ReadOK())
            return false;
        // The provider has the last word, and its refusal is passed on as the result.
        return provider->SetStates(*observed, records.Data(), records.Count());
    }
    if (observed->IsDerivedFromClass(kMonoBehaviourClassID))
        return SerializeScript(*static_cast<MonoBehaviour*>(observed), packer, m_ReceivedInfo);
    NetworkError(GetInstanceID(), "Network View synchronization error. Received packet but the observed class is not "
                                  "supported as a synchronization type");
    return false;
}

// Used for sending and receiving alike; the packer behind the managed stream knows the direction.
// True also covers a script that cannot run, while false means a failed setup or an exception.
bool NetworkView::SerializeScript(MonoBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfo& info)
{
    Vorta::GameObject* gameObject = behaviour.GetGameObject();
    ScriptingMethod* method = behaviour.GetMethod(kSerializeNetView);
    MonoManager* scripting = GetMonoManagerPtr();
    MonoClass* streamClass = scripting != nullptr ? scripting->GetCommonClasses().bitStream : nullptr;
    // A script that cannot run serializes nothing.
    if (gameObject == nullptr || !gameObject->IsActive() || behaviour.GetInstance() == nullptr || method == nullptr ||
        streamClass == nullptr)
        return true;
    if (!CheckCurrentThreadAttachedToScripting())
        return false;
    static MonoClassField* nativeStream = nullptr;
    if (nativeStream == nullptr)
        nativeStream = mono_class_get_field_from_name(streamClass, "nativeStream");
    MonoObject* stream = mono_object_new(mono_domain_get(), streamClass);
    if (stream == nullptr || nativeStream == nullptr)
        return false;
    void* native = &packer;
    // Mono expects the address of a value when a field is not an object reference, hence the
    // pointer to the pointer.
    mono_field_set_value(stream, nativeStream, &native);
    // The received info lives in the view, which the script may destroy, so the script is given a
    // copy on this stack.
    NetworkMessageInfo copy = info;
    void* arguments[2] = {stream, &copy};
    // The script may destroy itself, its object and this view: after the call nothing of them is
    // touched, and the script is known only by its ID.
    const int behaviourID = behaviour.GetInstanceID();
    MonoObject* exception = nullptr;
    // With the last argument given, a managed exception is stored there and does not propagate
    // into this code.
    mono_runtime_invoke(method->monoMethod, behaviour.GetInstance(), arguments, &exception);
    // A stream the script kept can no longer reach the packer.
    native = nullptr;
    mono_field_set_value(stream, nativeStream, &native);
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviourID);
        return false;
    }
    return true;
}

Vorta::Component* NetworkView::FindObserved()
{
    // The found pointer still names the component while the reference holds the same ID and no
    // object has been destroyed since (a destroyed object's ID never names another one unnoticed).
    const uint64_t generation = Object::DestructionGeneration();
    // Both tests are needed: the ID catches a reference that was changed, and the generation
    // catches a component that was destroyed while the reference stayed the same.
    if (m_FoundObservedGeneration == generation && m_FoundObservedID == m_Observed.GetInstanceID())
        return m_FoundObserved;
    Vorta::Component* observed = m_Observed;
    // Only a component found is kept: one not loaded yet may load later.
    m_FoundObserved = observed;
    m_FoundObservedID = m_Observed.GetInstanceID();
    m_FoundObservedGeneration = observed != nullptr ? generation : 0;
    return observed;
}

void NetworkView::ReceiveState(NetBitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    m_ReceivedInfo = info;
    if (messageID == NetworkManager::kIDStateInitial)
    {
        m_HasReceivedInitialState = true;
        // An initial state is packed against an empty record, so the old base must go before the
        // packer is set up.
        m_LastReceivedRecord.clear();
    }
    else if (m_StateSynchronization == kReliableDeltaCompressed && !m_HasReceivedInitialState)
    {
        // Without an initial state there is no base to apply a delta to. Unreliable updates carry
        // everything and are accepted at once.
        NetworkError(GetInstanceID(),
                     "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                     m_ViewID.id.ToString().c_str());
        return;
    }
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // A script reading the state may destroy this view: the packer works on records held here,
    // and they go back to the view only if it is still there.
    const int instanceID = GetInstanceID();
    Vorta::Component* observed = FindObserved();
    // Only a script can destroy the view while its state is read, so the lookup by ID further down
    // is skipped for other components.
    const bool scripted = observed != nullptr && observed->GetClassID() != kTransformClassID &&
                          observed->IsDerivedFromClass(kMonoBehaviourClassID);
    std::vector<uint8_t> last = std::move(m_LastReceivedRecord);
    std::vector<uint8_t> next = std::move(m_NextRecord);
    StatePacker packer(stream, delta ? &next : nullptr, delta ? last.data() : nullptr,
                       delta ? static_cast<uint32_t>(last.size()) : 0, true);
    // The result is not used. A transform read whole but refused for its non-finite numbers still
    // becomes the last record, because the sender builds its next delta on it.
    UnpackObserved(packer, observed);
    if (scripted && Object::FindLoaded(instanceID) != this)
        return;
    if (NetworkLogs(2))
        NetworkFullInfo(GetInstanceID(), "Received state update for view ID %s\n", m_ViewID.id.ToString().c_str());
    // A state cut short keeps the last whole record, which the sender's next delta is against.
    const bool whole = packer.ReadOK();
    // After a whole delta the two buffers trade places: the new record becomes the base and the
    // old one the next buffer. Otherwise each goes back to where it came from.
    m_LastReceivedRecord = std::move(whole && delta ? next : last);
    m_NextRecord = std::move(whole && delta ? last : next);
    if (whole && !delta)
        m_LastReceivedRecord.clear();
}
