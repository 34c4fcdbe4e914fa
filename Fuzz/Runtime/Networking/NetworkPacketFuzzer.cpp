// libFuzzer target over what the network manager does with received packets: the dispatcher for
// every identifier (the handshake's 131 and 129, relayed 135 messages short ones included, the
// proxy's 136, the remove-calls 130, state updates and initial states for two views, remote calls:
// the identifier batches, network instantiation of a prefab with two views, destruction, and a
// script function's call, relayed to a player or for a view), as a server, a client or a
// disconnected peer. The script call's arguments are not decoded here: no scripting runtime runs,
// so a call that finds its view stops at the missing script. The input's first byte picks the role;
// then each packet is one byte naming its sender (the low two bits: one of four addresses), two
// bytes of length and the bytes. A kit of this file hands the packets over and drops every send.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/NetworkingModule.h"
#include "Runtime/Networking/ScriptRPC.h"

#include <cstring>
#include <deque>
#include <map>

namespace
{
SystemAddress Address(uint32_t host, uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = host;
    address.port = port;
    return address;
}

const SystemAddress kSenders[4] = {Address(0x0100007Fu, 5000), Address(0x0100007Fu, 5001),
                                   Address(0x0200007Fu, 10746), Address(0x0A02000Au, 4321)};

class FeedPeer final : public INetworkPeer
{
public:
    bool Startup(uint16_t, uint16_t) override
    {
        m_Active = true;
        return true;
    }
    void Shutdown(uint32_t) override { m_Active = false; }
    bool IsActive() const override { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t) override {}
    void SetIncomingPassword(const void* bytes, size_t length) override
    {
        m_Password.assign(static_cast<const char*>(bytes), bytes != nullptr ? length : 0);
    }
    std::string GetIncomingPassword() const override { return m_Password; }
    void InitializeSecurity() override {}
    void DisableSecurity() override {}
    bool Connect(const char*, uint16_t, const void*, size_t, int, int) override { return m_Active; }
    bool IsConnected(const SystemAddress&) const override { return false; }
    void CloseConnection(const SystemAddress&, bool) override {}
    bool Send(const uint8_t*, size_t, NetworkReliability, const SystemAddress&) override { return true; }
    std::unique_ptr<NetworkPacket> Receive() override
    {
        if (packets.empty())
            return nullptr;
        auto packet = std::make_unique<NetworkPacket>(std::move(packets.front()));
        packets.pop_front();
        return packet;
    }
    void RegisterRemoteProcedure(const char* name, RemoteCallHandler handler) override
    {
        m_Procedures[name] = std::move(handler);
    }
    bool CallRemoteProcedure(const char*, const uint8_t*, uint32_t, const SystemAddress&, bool) override
    {
        return true;
    }
    // A call here: 11, a byte naming the procedure (one of five, by its value), then the
    // parameter bits.
    std::string RunRemoteProcedurePacket(const uint8_t* data, size_t length, const SystemAddress& sender) override
    {
        if (length < 2)
            return "short call";
        static const char* const kNames[] = {"__RPCRequestViewIDBatch", "__RPCReceiveViewIDBatch",
                                             "__RPCNetworkInstantiate", "__RPCNetworkDestroy", "Hit"};
        const char* name = kNames[data[1] % 5];
        const auto found = m_Procedures.find(name);
        if (found == m_Procedures.end())
            return "unknown call";
        RemoteCallParameters call;
        call.bits = data + 2;
        call.bitCount = static_cast<uint32_t>((length - 2) * 8);
        call.sender = sender;
        call.name = name;
        found->second(call);
        return std::string();
    }
    bool Ping(const char*, uint16_t) override { return m_Active; }
    int GetLastPing(const SystemAddress&) const override { return -1; }
    uint64_t GetGuid() const override { return 1; }
    uint64_t GetGuidOf(const SystemAddress&) const override { return 2; }
    SystemAddress GetInternalAddress() const override { return Address(0, 5002); }
    SystemAddress GetExternalAddress() const override { return Address(0, 5002); }

    std::deque<NetworkPacket> packets;

private:
    bool m_Active = false;
    std::string m_Password;
    std::map<std::string, RemoteCallHandler> m_Procedures;
};

class FeedKit final : public INetworkKit
{
public:
    std::unique_ptr<INetworkPeer> CreatePeer() override
    {
        auto peer = std::make_unique<FeedPeer>();
        last = peer.get();
        return peer;
    }
    uint64_t GetTime() const override { return 1000; }
    bool ResolveHost(const char* name, std::string& dotted) const override
    {
        dotted = name;
        return true;
    }
    FeedPeer* last = nullptr;
};

void EnrolClasses()
{
    RegisterNetworkingClasses();
}

struct World
{
    FeedKit kit;
    NetworkManager* manager = nullptr;
    FeedPeer* peer = nullptr;
};

World& GetWorld()
{
    static World* world = [] {
        StartFuzzObjectSystem(EnrolClasses);
        GetMessageDispatchTable().Finalize();
        auto* made = new World;
        SetNetworkKit(&made->kit);
        made->manager = CreateObjectFromCode<NetworkManager>();
        made->peer = made->kit.last;
        ManagerTable::SetManager(kNetworkManagerSlot, made->manager);
        // Two views observing their transforms: one handed out at run time, one placed in a scene.
        for (const NetworkViewID& id : {NetworkViewID::MakeAllocatedID(60), NetworkViewID::MakeSceneID(1)})
        {
            Vorta::GameObject* object = CreateGameObjectWithComponents("View", {"Transform", "NetworkView"});
            auto* view = static_cast<NetworkView*>(object->FindComponentExact(NetworkView::kClassID));
            view->SetObserved(object->GetTransform());
            view->SetViewID(id);
            view->AwakeAfterLoad(kAwakeDefault);
        }
        // A prefab of a root and a child, each with a view, named by GUID 1 2 3 4.
        Vorta::GameObject* prefab = CreateGameObjectWithComponents("Prefab", {"Transform", "NetworkView"});
        Vorta::GameObject* part = CreateGameObjectWithComponents("Part", {"Transform", "NetworkView"});
        part->GetTransform()->SetParent(prefab->GetTransform());
        prefab->SetActive(false);
        NetworkManager::AssetToPrefab table;
        table[GUID{{1, 2, 3, 4}}] = PPtr<Vorta::GameObject>(prefab);
        made->manager->SetAssetToPrefab(table);
        made->manager->AwakeAfterLoad(kAwakeDefault);
        RegisterRPCName("Hit");
        return made;
    }();
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    if (size < 1)
        return 0;
    NetworkManager& manager = *world.manager;
    switch (data[0] % 3)
    {
    case 0:
        manager.InitializeServer(8, 5002, false);
        break;
    case 1:
        manager.ConnectToSingleIP("127.0.0.1", 5000, 0, "");
        break;
    default:
        manager.Disconnect(0, true);
        break;
    }
    size_t at = 1;
    while (at + 3 <= size)
    {
        const uint8_t sender = data[at];
        const size_t length = static_cast<size_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        const size_t taken = length < size - at ? length : size - at;
        NetworkPacket packet;
        packet.sender = kSenders[sender & 3];
        packet.senderGuid = sender;
        packet.data.assign(data + at, data + at + taken);
        world.peer->packets.push_back(std::move(packet));
        at += taken;
    }
    manager.FrameUpdate();
    world.peer->packets.clear();
    manager.Disconnect(0, true);
    // Clones made by instantiate calls go with the input.
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Vorta::GameObject::kClassID, &objects, 0);
    std::vector<int> clones;
    for (Object* object : objects)
        if (std::strstr(object->GetName(), "(Clone)") != nullptr)
            clones.push_back(object->GetInstanceID());
    for (int clone : clones)
        if (auto* gameObject = dynamic_cast<Vorta::GameObject*>(Object::FindLoaded(clone)))
            DestroyGameObjectHierarchy(*gameObject);
    return 0;
}
