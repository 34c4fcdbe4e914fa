#pragma once

#include "Runtime/Core/GUID.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Networking/NetBitStream.h"
#include "Runtime/Networking/NetworkKit.h"
#include "Runtime/Networking/ViewIDPool.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vorta
{
class GameObject;
}
class ConnectionTester;
class NetworkView;
class PingTime;
class Transform;

// Connection outcomes the connect operations answer and "OnFailedToConnect" carries.
enum NetworkConnectionError
{
    kConnectionOK = 0,
    kCreateSocketOrThreadFailure = -2,
    kConnectionFailed = -3,
    kEmptyConnectTarget = -4,
    kInternalDirectConnectFailed = -5,
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// One connected player as this peer knows it.
struct PlayerEntry
{
    int playerID = -1;
    int initIndex = 0;
    SystemAddress address;
    uint32_t receivingGroups = 0xFFFFFFFFu;
    uint32_t sendingGroups = 0xFFFFFFFFu;
    bool removing = false;
    bool relayed = false;
    std::string guid;
};

// One call the server keeps for players who join later, in arrival order: the call's name, its
// view (the zero identifier for an instantiation), the player who made it, its group and a copy of
// its parameter bits.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int sender = -1;
    int group = 0;
    std::vector<uint8_t> parameters;
    uint32_t bitCount = 0;
    // A client's call counts against the caps of the host address it came from (the server's own
    // calls are not capped).
    bool fromClient = false;
    uint32_t senderHost = 0;
};

// The multiplayer session's global manager, in manager slot 13. It owns the process's one peer of
// the networking kit and makes it a server, a client or neither; keeps the table of connected
// players; drains the kit's packets once a frame and acts on them; hands out view identifiers in
// batches; and tells scripts about connection events. Its serialized settings: the logging level
// every network message is filtered by, the rate at which views send their state, and the table
// naming each prefab network instantiation may send by its asset GUID.
class NetworkManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = 149;
    using AssetToPrefab = std::map<GUID, PPtr<Vorta::GameObject>>;
    // The kit's message identifiers and the manager's own.
    enum MessageIdentifier : uint8_t
    {
        kIDRemoteProcedureCall = 11,
        kIDConnectionRequestAccepted = 14,
        kIDConnectionAttemptFailed = 15,
        kIDAlreadyConnected = 16,
        kIDNewIncomingConnection = 17,
        kIDNoFreeIncomingConnections = 18,
        kIDDisconnectionNotification = 19,
        kIDConnectionLost = 20,
        kIDRSAPublicKeyMismatch = 21,
        kIDConnectionBanned = 22,
        kIDInvalidPassword = 23,
        kIDModifiedPacket = 26,
        kIDTimestamp = 27,
        kIDPong = 28,
        kIDNatTargetNotConnected = 69,
        kIDNatTargetConnectionLost = 71,
        kIDNatPunchthroughFailed = 73,
        kIDNatPunchthroughSucceeded = 74,
        kIDStateUpdate = 127,
        kIDStateInitial = 128,
        kIDClientInit = 129,
        kIDRemoveRPCs = 130,
        kIDRequestClientInit = 131,
        kIDProxyInit = 132,
        kIDProxyClientMessage = 134,
        kIDProxyMessage = 135,
        kIDProxyServerInit = 136,
    };
    static constexpr uint16_t kDefaultFacilitatorPort = 50005;
    static constexpr uint16_t kDefaultConnectionTesterPort = 10737;
    static constexpr uint16_t kDefaultProxyPort = 10746;
    // Batches of view identifiers one client may ask for over a session, beyond its first ones.
    static constexpr int kDefaultMaximumBatchesPerPlayer = 1024;
    // Buffered calls (instantiations included) the server keeps from one sender. A sender is its
    // host address: a client that reconnects comes back under a new player number and port, and
    // would otherwise start its allowance again (clients behind one address share it).
    static constexpr int kDefaultMaximumBufferedCallsPerPlayer = 4096;
    // What the server keeps is sent again to every player who joins, and lives as long as the
    // server: the bytes (names and parameters) of one sender's buffered calls, 4096 calls of 4 KB
    // (a string parameter's longest);
    static constexpr size_t kMaximumBufferedBytesPerSender = size_t{16} << 20;
    // of all clients' buffered calls together, a few seconds of replay for a joiner on a fast link;
    static constexpr size_t kMaximumBufferedBytesOnServer = size_t{64} << 20;
    // and of all clients' calls in number, sixteen full senders;
    static constexpr int kMaximumBufferedCallsOnServer = 16 * kDefaultMaximumBufferedCallsPerPlayer;
    // and of one buffered call, far above anything a script's parameters make.
    static constexpr size_t kMaximumBufferedCallBytes = size_t{1} << 20;
    // Call modes: the low two bits choose the receivers; 4 asks the server to buffer the call.
    enum RPCMode
    {
        kRPCServer = 0,
        kRPCOthers = 1,
        kRPCAll = 2,
        kRPCTargeted = 3,
        kRPCBuffered = 4,
    };

    NetworkManager(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void NetworkFrameHook() override { FrameUpdate(); }
    void ApplicationQuitHook() override { QuitReset(); }
    // Rebuilds the prefab-to-GUID table from the stored one: the lowest GUID of a prefab wins.
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
    }

    static void RegisterClass();
    // Replaces the core's stand-in for the class; before Object::RegisterAllClassTypes.
    static void EnrolClass();

    // logLevel: errors at 0 or above, notes at 1, full detail at 2 or more.
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    // sendRate: state sends per second.
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }

    const AssetToPrefab& GetAssetToPrefab() const { return m_AssetToPrefab; }
    void SetAssetToPrefab(AssetToPrefab table) { m_AssetToPrefab = std::move(table); }
    // The GUID network instantiation sends for a prefab; null when the table does not name it.
    const GUID* GetAssetGUIDOfPrefab(int prefabInstanceID) const;
    // The prefab a received GUID names; null reference when none.
    PPtr<Vorta::GameObject> GetPrefabOfAssetGUID(const GUID& guid) const;

    // Sessions. The connect operations answer a NetworkConnectionError.
    int InitializeServer(int connections, int listenPort, bool useNat);
    int ConnectToSingleIP(const std::string& address, int remotePort, int clientPort, const std::string& password);
    int ConnectToIPs(const std::vector<std::string>& addresses, int remotePort, int clientPort,
                     const std::string& password);
    int ConnectToGuid(uint64_t guid, const std::string& password);
    void Disconnect(uint32_t blockMilliseconds, bool resetParameters);
    void CloseConnection(int player, bool sendNotice);
    void InitializeSecurity();
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool HasIncomingPassword() const;
    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }
    SystemAddress GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const SystemAddress& address);
    // The master server's redirect: the connection to the current facilitator is closed, and one
    // to the new address opened if the old one was connected.
    void ChangeFacilitator(const SystemAddress& address);
    // The master server before its redirect: a server ignores that connection's end.
    void SetPreviousMasterServerAddress(const SystemAddress& address) { m_PreviousMasterServerAddress = address; }
    SystemAddress GetProxyAddress(bool resolve);
    void SetProxyAddress(const SystemAddress& address) { m_ProxyAddress = address; }
    // connectionTesterIP and connectionTesterPort. A new address forgets the test result.
    const SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    void SetConnectionTesterAddress(const SystemAddress& address);
    // Whether other peers can reach this one (a ConnectionTester status): the last result unless
    // `force`, else a new test (a NAT test when asked) and what it knows so far.
    int TestConnection(bool natTest, bool force);
    // Null until the first test or tester address.
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    // -1 stands for the number of connected players.
    void SetMaxConnections(int count);
    int GetMaxConnections() const { return m_MaxConnections; }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumAllocatableViewIDs = count; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    // Batches a client may be given on request over a session, after its first ones.
    void SetMaximumBatchesPerPlayer(int count) { m_MaximumBatchesPerPlayer = count; }

    // Buffered calls the server keeps from one sender's address; calls over it, or over the byte
    // caps above, are relayed, not buffered.
    void SetMaximumBufferedCallsPerPlayer(int count) { m_MaximumBufferedCallsPerPlayer = count; }

    // Remote calls. Each goes reliably and ordered, stamped with the kit's clock, directly or
    // through the relay proxy. Parameters are the call's bits; the caller keeps them.
    // Sends by mode: a server to every player, a client to its server; buffered on the server when
    // the mode has bit 4.
    void SendRPC(const char* name, int mode, const NetBitStream& parameters, const NetworkViewID& viewID, int group);
    void SendTargetedRPC(const char* name, const PlayerEntry& entry, const NetBitStream& parameters, int group);
    // Server: to every player but the one at `except` whose group is open, stamped with
    // `timestamp` (this peer's clock) when `stamped`.
    void BroadcastRPC(const char* name, const NetBitStream& parameters, const SystemAddress& except, bool stamped,
                      uint64_t timestamp, int group);
    // Server: a client's call of mode 1, 2, 5 or 6 goes on to the other players with the caller's
    // time stamp, and is buffered when the mode has bit 4.
    void RelayRPC(const char* name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                  const SystemAddress& sender, const NetBitStream& parameters);
    // Server: a client's call for one player goes on to that player.
    void RelayTargetedRPC(const char* name, const NetBitStream& parameters, int player);
    void AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, int group,
                        const NetBitStream& parameters);
    // Server: removes the buffered calls in the mask's groups, of the view (any for the zero
    // identifier) and of the player (any for -1). Client: asks its server to (message 130).
    void RemoveRPCs(int player, const NetworkViewID& viewID, uint32_t groupMask);
    // Server: every buffered call, in order, to a player who has just joined.
    void SendBufferedRPCs(const PlayerEntry& entry);
    const std::vector<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer; }
    // Registers a call's name with the kit; the handler runs for each call of that name received.
    void RegisterRPC(const char* name, RemoteCallHandler handler);

    // Network instantiation: `prefab` (a game object or one of its components, named by the prefab
    // table) is cloned here and on every peer, its views given fresh identifiers. The clone (the
    // game object, or the component matching the prefab's) belongs to the object model; null, with
    // an error, on failure.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // Destroys the view's game object here and on every peer.
    void Destroy(const NetworkViewID& viewID);
    // Destroys every object whose view the player owns; a client only its own.
    void DestroyPlayerObjects(int player);
    // Counts the views of the hierarchy depth first (`assign` false) or gives them the identifiers
    // in that order (`assign` true), counting `count` down; -1 when the identifiers ran out.
    static void AssignViewIDs(Transform& transform, const NetworkViewID* ids, int& count, bool assign);

    // Queries.
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    std::vector<int> GetConnectedPlayers() const;
    std::string GetPlayerIPAddress(int player) const;
    int GetPlayerPort(int player) const;
    std::string GetPlayerGUID(int player) const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetLocalPort() const;
    std::string GetLocalGUID() const;
    SystemAddress GetOwnInternalAddress() const;
    int GetLastPing(int player) const;
    int GetAveragePing(int player) const { return GetLastPing(player); }
    double GetTime() const;
    uint64_t GetTimestampMilliseconds() const;

    // Services for views, calls and instantiation.
    int FindPlayerID(const SystemAddress& address) const;
    PlayerEntry* FindPlayerByAddress(const SystemAddress& address);
    PlayerEntry* FindPlayer(int player);
    SystemAddress GetPlayerAddress(int player) const;
    std::vector<PlayerEntry> CopyPlayers() const { return m_Players; }
    const std::vector<PlayerEntry>& GetPlayers() const { return m_Players; }
    INetworkPeer* GetPeer() { return m_Peer.get(); }
    ViewIDPool& GetViewIDPool() { return m_ViewIDPool; }
    const SystemAddress& GetServerAddress() const { return m_ServerAddress; }

    // The groups of messages that may be sent and received.
    void SetReceivingEnabled(int player, int group, bool enabled);
    void SetSendingEnabled(int group, bool enabled);
    void SetPlayerSendingEnabled(int player, int group, bool enabled);
    bool MayReceiveFrom(const SystemAddress& address, int group) const;
    bool MaySendTo(const SystemAddress& address, int group) const;
    bool IsSendingEnabled(int group) const;

    // The views: every view, and those whose state is synchronised or not, each in the order
    // they joined. A view unlinks itself.
    void AddSyncedView(ListNode<NetworkView>& node)
    {
        m_SyncedViews.PushBack(node);
        m_ViewIndexValid = false;
    }
    void AddUnsyncedView(ListNode<NetworkView>& node)
    {
        m_UnsyncedViews.PushBack(node);
        m_ViewIndexValid = false;
    }
    void AddView(ListNode<NetworkView>& node) { m_AllViews.PushBack(node); }
    // The first view with the identifier, synchronised ones first; null, with an error, when none.
    NetworkView* FindNetworkView(const NetworkViewID& id);
    // A view joined or left a list or changed its identifier: the lookup index is made again.
    void InvalidateViewIndex()
    {
        m_ViewIndexValid = false;
        ++m_ViewChanges;
    }
    // Counts every change of the views (one joined, left, went or changed its identifier), so
    // that a walk over them can tell whether a script changed them under it.
    uint64_t GetViewChanges() const { return m_ViewChanges; }
    // Counts every change of the player table (a player joined or left, a session ended): a send
    // that ran a script knows from it that the entries it chose its targets from may be gone.
    uint64_t GetPlayerTableChanges() const { return m_PlayerTableChanges; }
    // Slots of the players' initial-state and scope bits in use or free.
    int GetPlayerSlotCount() const { return static_cast<int>(m_UsedInitIndices.size()); }

    // View identifiers of this session.
    NetworkViewID AllocateViewID();
    bool IsViewIDMine(const NetworkViewID& id) const;
    int GetViewIDOwner(const NetworkViewID& id) const;

    // Hands a ping request to the ping thread, which measures one request at a time in the order
    // they came; the manager takes a reference of its own, which the measurement releases.
    void EnqueuePing(PingTime& ping);
    // Whether a measurement is running or waiting.
    bool IsPinging() const { return m_PingThread.IsRunning() || !m_PingQueue.empty(); }

    // Once a frame while playing: takes the kit's packets and acts on each.
    void FrameUpdate();
    // When the application quits: ends the session and puts every setting back.
    void QuitReset();
    // Acts on the packet being handled (currentPacket); the frame update calls it.
    void DispatchPacket(uint8_t identifier);

protected:
    ~NetworkManager() override;

private:
    bool EnsurePeer();
    bool StartClientPeer(int clientPort);
    int ConnectDirect(const std::string& address, int remotePort, const std::string& password);
    // Tells the NAT punch-through client the facilitator whose punch orders it may obey; called
    // wherever m_FacilitatorAddress changes or is resolved.
    void TellNatItsFacilitator();
    bool ConnectTo(const SystemAddress& address, const std::string& password);
    bool SendToSystem(const NetBitStream& stream, const SystemAddress& target);
    void HandleConnectionAccepted();
    void HandleDisconnection(uint8_t identifier);
    void HandleClientInit(const SystemAddress& relayedAddress);
    void HandleServerInit();
    void HandleClientDisconnect(const SystemAddress& address);
    void HandleServerDisconnect(int code);
    void HandleRelayedMessage();
    void HandleStateUpdate(const SystemAddress& sender);
    void SendViewStates();
    // The kit keeps what it received from a connection this peer closes: those packets are
    // dropped unread. The kit's own notices about a connection of that address still count.
    void NoteClosedConnection(const SystemAddress& address);
    bool IsFromClosedConnection(const NetworkPacket& packet, uint8_t identifier);
    void HandleProxyAnswer();
    // Whether the packet being handled comes from the proxy this server uses; logs the refusal
    // of `what` otherwise.
    bool SentByOwnProxy(const char* what) const;
    int NewInitIndex();
    void ReceiveRequestViewIDBatch(const RemoteCallParameters& call);
    void RegisterBuiltInRPCs();
    bool SendCall(const char* name, const NetBitStream& parameters, const SystemAddress& target, bool stamped,
                  uint64_t timestamp, uint8_t relayIdentifier, const SystemAddress& finalTarget);
    void HandleRemoveRPCs();
    void HandleNetworkInstantiateRPC(const RemoteCallParameters& call);
    bool MayInstantiateWith(const SystemAddress& sender, const std::vector<NetworkViewID>& ids);
    // The first view with the identifier, synchronised ones first; null when none.
    NetworkView* LookUpNetworkView(const NetworkViewID& id);
    void HandleNetworkDestroyRPC(const RemoteCallParameters& call);
    Object* InstantiateFromStream(NetBitStream& stream, const SystemAddress& sender, uint64_t timestamp);
    void CallOnNetworkInstantiate(Transform& transform, const SystemAddress& sender, uint64_t timestamp);
    void ReceiveViewIDBatch(const RemoteCallParameters& call);
    void StartPing(PingTime* ping, int processor);
    void StopPingThread();

    // The session.
    bool m_MessageQueueRunning = true;
    double m_LastSendTime = -1.0;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    std::unique_ptr<INetworkPeer> m_Peer;
    NetworkPacket* m_CurrentPacket = nullptr;
    uint32_t m_LevelPrefix = 0;
    NetBitStream m_BitStream;
    SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    uint64_t m_TargetGUID = 0;
    std::vector<PlayerEntry> m_Players;
    ViewIDPool m_ViewIDPool;
    uint32_t m_SendingGroups = 0;
    bool m_UseNat = false;
    // Made by the kit with the peer; attached to the peer while m_UseNat is set.
    std::unique_ptr<INatPunchthroughClient> m_NatPunchthrough;
    SystemAddress m_FacilitatorAddress;
    bool m_AwaitingPong = false;
    int64_t m_PingSentTime = 0;
    SystemAddress m_PreviousFacilitatorAddress;
    SystemAddress m_PreviousMasterServerAddress;
    std::vector<bool> m_UsedInitIndices;
    // The ping thread measures the request it was started with; the queue holds one reference
    // each to those waiting, and is touched only on the main thread.
    Thread m_PingThread;
    std::deque<PingTime*> m_PingQueue;
    int m_ConnectionTestStatus = -1;
    SystemAddress m_ConnectionTesterAddress;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_MaxConnections = 0;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    // Guards against a peer that is not the server handing this client its identity.
    bool m_ServerInitReceived = false;
    int m_MaximumBatchesPerPlayer = kDefaultMaximumBatchesPerPlayer;
    std::map<int, int> m_BatchesGivenOnRequest;
    std::vector<BufferedRPC> m_RPCBuffer;
    int m_MaximumBufferedCallsPerPlayer = kDefaultMaximumBufferedCallsPerPlayer;
    // The clients' calls in m_RPCBuffer: by sender host address (entries with calls only), and all.
    struct BufferedTally
    {
        int calls = 0;
        size_t bytes = 0;
    };
    std::map<uint32_t, BufferedTally> m_BufferedBySender;
    BufferedTally m_BufferedFromClients;
    void CountBufferedCall(const BufferedRPC& call, int sign);
    void ClearRPCBuffer();
    // The names registered with the kit, registered again with a new peer.
    std::vector<std::pair<std::string, RemoteCallHandler>> m_RPCHandlers;
    size_t m_ScriptRPCNamesRegistered = 0;
    List<NetworkView> m_SyncedViews;
    List<NetworkView> m_UnsyncedViews;
    List<NetworkView> m_AllViews;
    // The first synchronised, then unsynchronised, view of each identifier, made on the first
    // lookup after a change.
    struct ViewIDHash
    {
        size_t operator()(const NetworkViewID& id) const
        {
            return std::hash<uint64_t>()((static_cast<uint64_t>(id.levelPrefix) << 33) ^
                                         (static_cast<uint64_t>(id.id) << 1) ^ id.type);
        }
    };
    std::unordered_map<NetworkViewID, NetworkView*, ViewIDHash> m_ViewIndex;
    bool m_ViewIndexValid = false;
    // Addresses whose connection this peer closed since the kit's queue was last emptied.
    std::vector<SystemAddress> m_ClosedConnections;
    uint64_t m_ViewChanges = 0;
    uint64_t m_PlayerTableChanges = 0;

    int m_DebugLevel = 0;
    float m_Sendrate = 15.0F;
    AssetToPrefab m_AssetToPrefab;
    // Never serialized: rebuilt after each load.
    std::map<int, GUID> m_PrefabToAsset;
};

// Null when no network manager is loaded.
NetworkManager* GetNetworkManagerPtr();

// The network messages, filtered by the manager's logging level (0 without a manager): errors at
// level 0 or above, notes at 1 or above, full-detail notes at 2 or above. `context` names the
// object (0 for none).
void NetworkError(int context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Whether notes of the level (1 notes, 2 full detail) are printed: callers whose note takes work
// to build ask first.
bool NetworkLogs(int level);
void NetworkInfo(int context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetworkFullInfo(int context, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Tells every active game object's scripts of a connection event, with its argument or none.
void SendNetworkScriptMessage(const MessageDescriptor& message, int argument);
void SendNetworkScriptMessage(const MessageDescriptor& message);
