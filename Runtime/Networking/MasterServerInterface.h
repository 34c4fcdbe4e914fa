#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Networking/LightweightDatabaseClient.h"
#include "Runtime/Networking/NetworkKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetworkManager;

// One host the master server listed, as scripts see it (the managed HostData has the same fields).
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    // Decimal text of the host's 64-bit identifier.
    std::string guid;
};

// The global manager (manager slot 14) that talks to a master server, a directory where running
// game servers register under a game type and from which clients fetch the hosts registered. A
// server is one row of the table named by its game type; its registration and updates travel over
// the network manager's peer, so that the master server sees the game's own address, and host-list
// queries over a peer of this interface alone. Results reach scripts as "OnMasterServerEvent",
// "OnFailedToConnectToMasterServer" and "OnDisconnectedFromMasterServer". Main thread only.
class MasterServerInterface : public GlobalGameManager
{
public:
    static constexpr int kClassID = 155;
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr int kDefaultUpdateRate = 10;
    // The master server's own messages.
    static constexpr uint8_t kIDHostIdentifier = 200;
    static constexpr uint8_t kIDRedirect = 201;
    static constexpr uint8_t kIDMessage = 202;
    // A host-list reply longer than this is dropped unread.
    static constexpr size_t kMaximumReplyBytes = size_t{4} << 20;
    // The master server adds columns before the registration's: the eight are read from here on,
    // and the host's GUID right after them.
    static constexpr uint32_t kFirstRegistrationCell = 4;
    static constexpr uint32_t kGuidCell = 12;
    enum MasterServerEvent
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };

    MasterServerInterface(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void NetworkFrameHook() override { NetworkUpdate(); }
    void ApplicationQuitHook() override { ResetState(); }

    static void RegisterClass();
    // Replaces the core's stand-in for the class; before Object::RegisterAllClassTypes.
    static void EnrolClass();

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void ShutdownQueryPeer();

    // masterServerAddress: host 0 until set (resolved from the default host on use).
    const SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const SystemAddress& address) { m_MasterServerAddress = address; }
    // updateRate: seconds between the updates of a registered host; 0 or less sends none.
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    // dedicatedServer: the server itself is not counted as a player.
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }

    // Once a frame: the periodic update, the query peer's packets and its idle shutdown.
    void NetworkUpdate();
    // At application quit: every setting back to its first value.
    void ResetState();
    // A packet from the master server, to the game's peer or the query peer.
    void HandlePacket(const NetworkPacket& packet);

    // Wall-clock seconds; tests replace it to pass the intervals without waiting.
    using Clock = double (*)();
    static void SetClock(Clock clock);

protected:
    ~MasterServerInterface() override;

private:
    enum class Connection
    {
        kReady,
        kNotYet,
    };
    Connection EnsureGamePeerConnection(NetworkManager& manager);
    // The registration itself, without the spacing between a script's calls: the connection's
    // acceptance continues a registration that waited for it.
    void StartRegistration(const std::string& gameType, const std::string& gameName, const std::string& comment);
    bool ResolveAddress();
    // Rebuilds the registration row from the session; whether it changed.
    bool RebuildRow(NetworkManager& manager);
    void SendRow(NetworkManager& manager, bool withIdentifier);
    void SendHostUpdate();
    bool ConnectQueryPeer();
    void ReadHostList(const NetworkPacket& packet);
    bool ReadHostRow(const LightweightDatabase::Row& row, HostData& host) const;
    void HandleRedirect(const NetworkPacket& packet);

    std::unique_ptr<INetworkPeer> m_QueryPeer;
    // Both clients are the same encoder: "attached" says which peer the registration uses.
    bool m_RegistrationClientAttached = false;
    bool m_Connecting = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    SystemAddress m_MasterServerAddress;
    LightweightDatabase::ProtocolVersion m_ProtocolVersion = {2, 0, 0};
    int32_t m_UpdateRate = kDefaultUpdateRate;
    // The eight cells, in the row's order; unset until the first rebuild.
    std::vector<LightweightDatabase::UpdateCell> m_Row;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
};

// Null when no master-server interface is loaded.
MasterServerInterface* GetMasterServerInterfacePtr();
