// libFuzzer target over what the network services read from outside peers: the master-server
// interface's packet handling (connection notices, the host-identifier, redirect and message
// packets, and the host-list reply with its table and rows) and the connection tester's update
// (its notices, the NAT-type result and the blocked-port answer), as a server or a client. The
// input's first byte picks the service (bit 0: the tester) and the role (bit 1: a server); then
// each packet is one byte naming its sender (the low two bits: one of four addresses), two bytes
// of length and the bytes. The feed kit hands the packets over and drops every send.
#include "Fuzz/Runtime/Networking/FeedNetworkKit.h"
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkingModule.h"

namespace
{
using FeedNetwork::FeedKit;
using FeedNetwork::FeedPeer;

void EnrolClasses()
{
    RegisterNetworkingClasses();
}

// Each input starts a minute after the last, so that an error of one does not hold the tester
// back for the next.
int64_t s_Seconds = 0;

int64_t FuzzClock()
{
    return s_Seconds;
}

struct World
{
    FeedKit kit{{}};
    NetworkManager* manager = nullptr;
    FeedPeer* peer = nullptr;
    MasterServerInterface* masterServer = nullptr;
    FeedPeer* queryPeer = nullptr;
};

World& GetWorld()
{
    static World* world = [] {
        StartFuzzObjectSystem(EnrolClasses);
        GetMessageDispatchTable().Finalize();
        auto* made = new World;
        FeedNetwork::MakeManager(made->kit, made->manager, made->peer);
        made->masterServer = CreateObjectFromCode<MasterServerInterface>();
        made->queryPeer = made->kit.last;
        ManagerTable::SetManager(kMasterServerInterfaceSlot, made->masterServer);
        ConnectionTester::SetClock(FuzzClock);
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
    s_Seconds += 61;
    NetworkManager& manager = *world.manager;
    FeedNetwork::TakeRole(manager, (data[0] & 2) != 0 ? 0 : 1);
    if ((data[0] & 1) != 0)
    {
        // The tester is made with the first address, on a peer of its own: the kit's last.
        manager.SetConnectionTesterAddress(FeedNetwork::kSenders[3]);
        FeedPeer* testerPeer = world.kit.last;
        manager.TestConnection((data[0] & 4) != 0, true);
        FeedNetwork::QueuePackets(*testerPeer, data + 1, size - 1);
        manager.GetConnectionTester()->Update();
        testerPeer->packets.clear();
        return 0;
    }
    MasterServerInterface& masterServer = *world.masterServer;
    masterServer.ResetState();
    masterServer.SetMasterServerAddress(FeedNetwork::kSenders[1]);
    masterServer.QueryHostList("fish");
    FeedNetwork::QueuePackets(*world.peer, data + 1, size - 1);
    while (std::unique_ptr<NetworkPacket> packet = world.peer->Receive())
        masterServer.HandlePacket(*packet);
    world.queryPeer->packets.clear();
    return 0;
}
