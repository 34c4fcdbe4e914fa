// libFuzzer target over script remote calls as they arrive: each packet's bytes become the body of
// a remote call packet (11), which the network manager hands through the kit to the call handler,
// which reads the view identifier, the mode and the relay flag, relays or buffers the call, and
// decodes the arguments into managed values for every script on the view's game object that
// declares the function. The scripting runtime runs as the engine test host starts it, with the
// engine assembly and a small assembly of receivers (`RpcFuzzReceiver`: one call per argument
// type, one with the message info, one with them all, one that throws, one without the attribute;
// `RpcFuzzEcho` declares one of them too); their view is scene view 1 and view 60. The input's
// first byte picks the role (server or client), whose session the harness opens with the senders
// (see QueueSession); then each packet is one byte naming its sender (the low two bits: one of
// four addresses), two bytes of length and the bytes, whose first byte
// names the function (by its index in kFunctions, modulo the count) and the rest are the call's
// parameter bits. Decoding must never read past the call, make an array the call cannot fill,
// crash or let an exception out. The runtime starts with the first input, so that the replay
// program, which calls no initialiser, runs the harness as the fuzzer does.
#include "Fuzz/Runtime/Networking/FeedNetworkKit.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingExceptionInfo.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/ScriptRPC.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
// In the order the packets' first byte names them; "Nowhere" is on no script.
const std::vector<std::string> kFunctions = {
    "Flag",    "Number",  "Real",   "Text",    "Player",  "View",       "Place",  "Turn",
    "Flags",   "Bytes",   "Numbers", "Reals",  "Players", "Views",      "Places", "Turns",
    "Stamped", "Everything", "Throws", "Unmarked", "Nowhere"};

struct World
{
    FeedNetwork::FeedKit kit{kFunctions};
    NetworkManager* manager = nullptr;
    FeedNetwork::FeedPeer* peer = nullptr;
};

// Every call logs what it refused; a session would spend its time printing.
int DropConsoleOutput(int, const char*, va_list)
{
    return 0;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void MakeReceivers(MonoImage& image, const NetworkViewID& id)
{
    for (const char* name : {"RpcFuzzReceiver", "RpcFuzzEcho"})
    {
        MonoClass* klass = mono_class_from_name(&image, "VortaEngineFuzz", name);
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
            Fail("the receiver scripts are missing");
    }
    MonoClass* receiver = mono_class_from_name(&image, "VortaEngineFuzz", "RpcFuzzReceiver");
    MonoMethod* make = mono_class_get_method_from_name(receiver, "Make", 1);
    NetworkViewID copy = id;
    void* arguments[] = {&copy};
    MonoObject* exception = nullptr;
    if (make == nullptr || mono_runtime_invoke(make, nullptr, arguments, &exception) == nullptr || exception != nullptr)
        Fail("the receivers could not be made");
}

void Queue(FeedNetwork::FeedPeer& peer, int sender, std::vector<uint8_t> bytes)
{
    NetworkPacket packet;
    packet.sender = FeedNetwork::kSenders[sender];
    packet.senderGuid = static_cast<uint64_t>(sender);
    packet.data = std::move(bytes);
    peer.packets.push_back(std::move(packet));
}

// Calls are taken only from the peers of a session: a server first registers each of the four
// senders as a player (their requests for initialization); a client first hears from sender 0,
// its server, that the connection is accepted and which player it is (7, with one batch).
void QueueSession(FeedNetwork::FeedPeer& peer, bool server)
{
    if (server)
    {
        for (int sender = 0; sender < 4; ++sender)
            Queue(peer, sender, {NetworkManager::kIDRequestClientInit, 0, 0, 0, 1});
        return;
    }
    Queue(peer, 0, {NetworkManager::kIDConnectionRequestAccepted});
    Queue(peer, 0, {NetworkManager::kIDClientInit, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 3});
}

World& GetWorld()
{
    static World* world = [] {
        RecordMainThread();
        // The list's second place is the engine's own, which the runtime leaves unloaded.
        StartScriptingTestRuntime({"VortaEngine.dll", "", "NetworkRPCFuzzScripts.dll"});
        MonoImage* image = FindLoadedImage("NetworkRPCFuzzScripts.dll");
        if (image == nullptr)
            Fail("NetworkRPCFuzzScripts.dll did not load");
        auto* made = new World;
        SetNetworkKit(&made->kit);
        made->manager = CreateObjectFromCode<NetworkManager>();
        made->peer = made->kit.last;
        ManagerTable::SetManager(kNetworkManagerSlot, made->manager);
        MakeReceivers(*image, NetworkViewID::MakeSceneID(1));
        MakeReceivers(*image, NetworkViewID::MakeAllocatedID(60));
        // The attribute's hook registered the others; this one has none, so it reaches the
        // handler only by name.
        RegisterRPCName("Unmarked");
        RegisterRPCName("Nowhere");
        SetConsolePrintHook(&DropConsoleOutput);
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
    FeedNetwork::TakeRole(manager, data[0] % 2);
    QueueSession(*world.peer, data[0] % 2 == 0);
    const uint8_t remoteCall = NetworkManager::kIDRemoteProcedureCall;
    FeedNetwork::QueuePackets(*world.peer, data + 1, size - 1, &remoteCall);
    manager.FrameUpdate();
    world.peer->packets.clear();
    // Buffered calls go with the session.
    manager.Disconnect(0, true);
    return 0;
}
