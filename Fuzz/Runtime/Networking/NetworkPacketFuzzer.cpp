// libFuzzer target over what the network manager does with received packets: the dispatcher for
// every identifier (the handshake's 131 and 129, relayed 135 messages short ones included, the
// proxy's 136, the remove-calls 130, state updates and initial states for two views, remote calls:
// the identifier batches, network instantiation of a prefab with two views, destruction, and a
// script function's call, relayed to a player or for a view), as a server, a client or a
// disconnected peer. The script call's arguments are not decoded here: no scripting runtime runs,
// so a call that finds its view stops at the missing script (NetworkRPCFuzzer decodes them). The
// input's first byte picks the role (a server uses sender 2 as its proxy); then each packet is one
// byte naming its sender (the low two bits: one of four addresses), two bytes of length and the
// bytes. The feed kit hands the packets over and drops every send.
#include "Fuzz/Runtime/Networking/FeedNetworkKit.h"
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/NetworkingModule.h"
#include "Runtime/Networking/ScriptRPC.h"

#include <cstring>

namespace
{
using FeedNetwork::FeedKit;
using FeedNetwork::FeedPeer;

void EnrolClasses()
{
    RegisterNetworkingClasses();
}

struct World
{
    FeedKit kit{{"__RPCRequestViewIDBatch", "__RPCReceiveViewIDBatch", "__RPCNetworkInstantiate", "__RPCNetworkDestroy",
                 "Hit"}};
    NetworkManager* manager = nullptr;
    FeedPeer* peer = nullptr;
};

World& GetWorld()
{
    static World* world = [] {
        StartFuzzObjectSystem(EnrolClasses);
        GetMessageDispatchTable().Finalize();
        auto* made = new World;
        FeedNetwork::MakeManager(made->kit, made->manager, made->peer);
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
        // Sender 2 is the proxy a server connects to, the only peer whose relayed messages it takes.
        made->manager->SetProxyAddress(FeedNetwork::kSenders[2]);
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
    manager.SetUseProxy(data[0] % 3 == 0);
    FeedNetwork::QueueInput(manager, *world.peer, data, size, 3, false);
    manager.FrameUpdate();
    FeedNetwork::EndInput(manager, *world.peer);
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
