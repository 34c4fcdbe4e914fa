// Internal calls through which the managed tests run a network session in one process: the
// script's own network manager (manager slot 13) and two more for the other peers, each on its
// own kit peer on loopback. Scripts act as another peer while its manager is in the slot.

#include "Classes/HostNetKit.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/ScriptRPC.h"
#include "Tests/Support/ForwardingNetworkPeer.h"
#include "Tests/Support/MasterServerDouble.h"
#include "Tests/Support/NatFacilitatorDouble.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mono/metadata/loader.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace
{
// The script's own manager first, then the other peers'.
constexpr int kPeerCount = 3;
NetworkManager* s_Managers[kPeerCount] = {};

// The wait the latest shutdown of any peer was given, and the connections the latest start-up
// asked the kit to hold; -1 before the first.
int64_t s_LastShutdownWait = -1;
int s_LastStartupConnections = -1;

class ShutdownRecordingPeer;
// Every kit peer made through the probe's kit, while it lives.
std::vector<ShutdownRecordingPeer*> s_LivePeers;

// The host's kit peer, which writes down the connections of each start-up and the wait of each
// shutdown, and can take what its kit has received ahead of its manager and hold it, in order,
// for the manager's next frames.
class ShutdownRecordingPeer final : public ForwardingNetworkPeer
{
public:
    explicit ShutdownRecordingPeer(std::unique_ptr<INetworkPeer> peer) : ForwardingNetworkPeer(std::move(peer))
    {
        s_LivePeers.push_back(this);
    }
    ~ShutdownRecordingPeer() override { s_LivePeers.erase(std::find(s_LivePeers.begin(), s_LivePeers.end(), this)); }

    // Takes everything the kit has received so far into the held packets; how many of them
    // start with the identifier.
    int Hold(uint8_t identifier)
    {
        HoldReceived();
        return static_cast<int>(std::count_if(GetHeld().begin(), GetHeld().end(), [identifier](const auto& packet) {
            return !packet->data.empty() && packet->data[0] == identifier;
        }));
    }

    bool Startup(uint16_t maxConnections, uint16_t port) override
    {
        s_LastStartupConnections = maxConnections;
        return ForwardingNetworkPeer::Startup(maxConnections, port);
    }
    void Shutdown(uint32_t blockMilliseconds) override
    {
        s_LastShutdownWait = blockMilliseconds;
        ForwardingNetworkPeer::Shutdown(blockMilliseconds);
    }
};

class ShutdownRecordingKit final : public INetworkKit
{
public:
    explicit ShutdownRecordingKit(INetworkKit& kit) : m_Kit(kit) {}

    std::unique_ptr<INetworkPeer> CreatePeer() override
    {
        std::unique_ptr<INetworkPeer> peer = m_Kit.CreatePeer();
        return peer ? std::make_unique<ShutdownRecordingPeer>(std::move(peer)) : nullptr;
    }
    std::unique_ptr<INatPunchthroughClient> CreateNatPunchthroughClient() override
    {
        return m_Kit.CreateNatPunchthroughClient();
    }
    std::unique_ptr<INatTypeDetector> CreateNatTypeDetector() override { return m_Kit.CreateNatTypeDetector(); }
    uint64_t GetTime() const override { return m_Kit.GetTime(); }
    bool ResolveHost(const char* name, std::string& dotted) const override { return m_Kit.ResolveHost(name, dotted); }

private:
    INetworkKit& m_Kit;
};

std::unique_ptr<ShutdownRecordingKit> s_RecordingKit;
std::unique_ptr<NatFacilitatorDouble> s_Facilitator;
std::unique_ptr<MasterServerDouble> s_MasterServer;
MasterServerInterface* s_MasterServerInterface = nullptr;

void NetworkProbe_Install()
{
    InstallHostNetKit();
    if (INetworkKit* hostKit = GetNetworkKit())
    {
        s_RecordingKit = std::make_unique<ShutdownRecordingKit>(*hostKit);
        SetNetworkKit(s_RecordingKit.get());
    }
    s_LastShutdownWait = -1;
    s_LastStartupConnections = -1;
    for (NetworkManager*& manager : s_Managers)
        manager = CreateObjectFromCode<NetworkManager>();
    ManagerTable::SetManager(kNetworkManagerSlot, s_Managers[0]);
    s_MasterServerInterface = CreateObjectFromCode<MasterServerInterface>();
    ManagerTable::SetManager(kMasterServerInterfaceSlot, s_MasterServerInterface);
}

void NetworkProbe_Uninstall()
{
    s_Facilitator.reset();
    ManagerTable::SetManager(kMasterServerInterfaceSlot, nullptr);
    if (s_MasterServerInterface != nullptr)
    {
        DestroyObjectNow(s_MasterServerInterface);
        s_MasterServerInterface = nullptr;
    }
    s_MasterServer.reset();
    ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
    for (NetworkManager*& manager : s_Managers)
        if (manager != nullptr)
        {
            DestroyObjectNow(manager);
            manager = nullptr;
        }
    if (s_RecordingKit)
    {
        // The host kit is put back so that it is removed as the one installed.
        InstallHostNetKit();
        s_RecordingKit.reset();
    }
    RemoveHostNetKit();
}

int64_t NetworkProbe_LastShutdownWait()
{
    return s_LastShutdownWait;
}

int NetworkProbe_LastStartupConnections()
{
    return s_LastStartupConnections;
}

// The view-identifier batches the script's manager was given (a client) or took (a server).
int NetworkProbe_BatchCount()
{
    NetworkManager* manager = s_Managers[0];
    if (manager == nullptr)
        return -1;
    ViewIDPool& pool = manager->GetViewIDPool();
    return static_cast<int>(manager->IsServer() ? pool.GetAllocatedBatches().size() : pool.GetReceivedBatches().size());
}

// The remote calls the script's manager keeps for later joiners.
int NetworkProbe_BufferedCallCount()
{
    NetworkManager* manager = s_Managers[0];
    return manager != nullptr ? static_cast<int>(manager->GetRPCBuffer().size()) : -1;
}

// Runs a remote call as if it had arrived from the first player: the view identifier and the
// mode, then `bitCount` bits of `bits` as the rest of its parameters.
void NetworkProbe_ReceiveCall(MonoString* name, NetworkViewID viewID, int mode, MonoArray* bits, int bitCount)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const size_t available = bits != nullptr ? GetScriptingArrayLengthNoCheck(bits) * 8 : 0;
    if (manager == nullptr || bitCount < 0 || static_cast<size_t>(bitCount) > available)
        return;
    NetBitStream stream;
    viewID.Write(stream);
    stream.WriteBits(static_cast<uint32_t>(mode) & 7u, 3);
    const auto* bytes = bitCount > 0 ? reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(bits, 1, 0)) : nullptr;
    for (int i = 0; i < bitCount; ++i)
        stream.WriteBit(((bytes[i / 8] >> (7 - i % 8)) & 1) != 0);
    const std::string function = ScriptingStringToUTF8(name);
    RemoteCallParameters call;
    call.bits = stream.GetData().data();
    call.bitCount = static_cast<uint32_t>(stream.GetBitCount());
    call.sender = manager->GetPlayerAddress(1);
    call.name = function.c_str();
    ReceiveRPC(call);
}

// Puts peer 0 (the script's own), 1 or 2 in the slot; other numbers leave the slot as it is.
void NetworkProbe_Use(int peer)
{
    if (peer >= 0 && peer < kPeerCount && s_Managers[peer] != nullptr)
        ManagerTable::SetManager(kNetworkManagerSlot, s_Managers[peer]);
}

void NetworkProbe_UsePeer(MonoBoolean peer)
{
    NetworkProbe_Use(peer ? 1 : 0);
}

// Updates the managers of the peers whose bits are set (bit 0: the script's own), each from the
// slot, for about the given time; the slot is put back. The others' kit peers keep their
// connections and hold what arrives.
void NetworkProbe_PumpPeers(int peers, int milliseconds)
{
    Object* current = ManagerTable::GetManager(kNetworkManagerSlot);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        for (int peer = 0; peer < kPeerCount; ++peer)
            if ((peers & (1 << peer)) != 0 && s_Managers[peer] != nullptr)
            {
                ManagerTable::SetManager(kNetworkManagerSlot, s_Managers[peer]);
                s_Managers[peer]->FrameUpdate();
            }
        ManagerTable::SetManager(kNetworkManagerSlot, current);
        if (s_MasterServerInterface != nullptr)
            s_MasterServerInterface->NetworkUpdate();
        if (s_MasterServer)
            s_MasterServer->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

void NetworkProbe_Pump(int milliseconds)
{
    NetworkProbe_PumpPeers((1 << kPeerCount) - 1, milliseconds);
}

// Waits, updating no manager, until the kit peers of this process have received `count` packets
// that start with the identifier, for at most the given time; they and whatever came with them
// are held for their managers' next frames. Whether they came.
MonoBoolean NetworkProbe_HoldUntilKitsReceived(int identifier, int count, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;)
    {
        int received = 0;
        for (ShutdownRecordingPeer* peer : s_LivePeers)
            received += peer->Hold(static_cast<uint8_t>(identifier));
        if (received >= count)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Names the game object as a network prefab of every peer, under a GUID made of the key, as a
// built level's prefab table would; false without its native object.
MonoBoolean NetworkProbe_NameAsPrefab(MonoObject* gameObject, int key)
{
    auto* prefab = ScriptingObjectToNative<Vorta::GameObject>(&gameObject);
    if (prefab == nullptr)
        return false;
    const GUID guid{{static_cast<uint32_t>(key), 1, 2, 3}};
    for (NetworkManager* manager : s_Managers)
    {
        NetworkManager::AssetToPrefab table = manager->GetAssetToPrefab();
        table[guid] = PPtr<Vorta::GameObject>(prefab);
        manager->SetAssetToPrefab(table);
        manager->AwakeAfterLoad(kAwakeDefault);
    }
    return true;
}

// A view identifier placed in a scene, which both processes of a session know.
NetworkViewID NetworkProbe_SceneViewID(int number)
{
    return NetworkViewID::MakeSceneID(static_cast<uint32_t>(number));
}

int NetworkProbe_StartFacilitator()
{
    s_Facilitator = std::make_unique<NatFacilitatorDouble>();
    if (!s_Facilitator->Start())
    {
        s_Facilitator.reset();
        return 0;
    }
    return s_Facilitator->GetPort();
}

MonoBoolean NetworkProbe_FacilitatorHolds(MonoString* guid)
{
    const std::string text = ScriptingStringToUTF8(guid);
    char* end = nullptr;
    const uint64_t value = std::strtoull(text.c_str(), &end, 10);
    return s_Facilitator && !text.empty() && *end == '\0' && s_Facilitator->Holds(value);
}

// This program, for a test that runs its other peer as a second process.
MonoString* NetworkProbe_HostProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return NewScriptingStringWithLength(path, length > 0 ? static_cast<size_t>(length) : 0);
}
// Starts a master-server double on loopback; its port, 0 when it cannot start. The peers' updates
// let it read and answer.
int NetworkProbe_StartMasterServer()
{
    s_MasterServer = std::make_unique<MasterServerDouble>();
    if (!s_MasterServer->Start())
    {
        s_MasterServer.reset();
        return 0;
    }
    return s_MasterServer->GetPort();
}

// Whether this process may open an ICMP socket of either kind, so a ping can be answered here.
MonoBoolean NetworkProbe_IcmpAvailable()
{
    for (const int kind : {SOCK_DGRAM, SOCK_RAW})
    {
        const int handle = socket(AF_INET, kind, IPPROTO_ICMP);
        if (handle >= 0)
        {
            close(handle);
            return true;
        }
    }
    return false;
}
} // namespace

void RegisterNetworkProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.NetworkProbe::StartMasterServer",
                           reinterpret_cast<const void*>(&NetworkProbe_StartMasterServer));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::IcmpAvailable",
                           reinterpret_cast<const void*>(&NetworkProbe_IcmpAvailable));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::SceneViewID",
                           reinterpret_cast<const void*>(&NetworkProbe_SceneViewID));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::HostProgram",
                           reinterpret_cast<const void*>(&NetworkProbe_HostProgram));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Install", reinterpret_cast<const void*>(&NetworkProbe_Install));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Uninstall",
                           reinterpret_cast<const void*>(&NetworkProbe_Uninstall));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::UsePeer", reinterpret_cast<const void*>(&NetworkProbe_UsePeer));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Pump", reinterpret_cast<const void*>(&NetworkProbe_Pump));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::Use", reinterpret_cast<const void*>(&NetworkProbe_Use));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::PumpPeers",
                           reinterpret_cast<const void*>(&NetworkProbe_PumpPeers));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::HoldUntilKitsReceived",
                           reinterpret_cast<const void*>(&NetworkProbe_HoldUntilKitsReceived));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::NameAsPrefab",
                           reinterpret_cast<const void*>(&NetworkProbe_NameAsPrefab));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::LastShutdownWait",
                           reinterpret_cast<const void*>(&NetworkProbe_LastShutdownWait));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::LastStartupConnections",
                           reinterpret_cast<const void*>(&NetworkProbe_LastStartupConnections));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::BatchCount",
                           reinterpret_cast<const void*>(&NetworkProbe_BatchCount));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::BufferedCallCount",
                           reinterpret_cast<const void*>(&NetworkProbe_BufferedCallCount));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::ReceiveCall",
                           reinterpret_cast<const void*>(&NetworkProbe_ReceiveCall));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::StartFacilitator",
                           reinterpret_cast<const void*>(&NetworkProbe_StartFacilitator));
    mono_add_internal_call("VortaEngineTests.NetworkProbe::FacilitatorHolds",
                           reinterpret_cast<const void*>(&NetworkProbe_FacilitatorHolds));
}
