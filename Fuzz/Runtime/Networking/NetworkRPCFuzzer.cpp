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
#include "Fuzz/Runtime/Networking/ScriptedNetworkFuzz.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/ScriptRPC.h"

#include <cstddef>
#include <cstdint>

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

void MakeReceivers(MonoImage& image, const NetworkViewID& id)
{
    for (const char* name : {"RpcFuzzReceiver", "RpcFuzzEcho"})
    {
        MonoClass* klass = mono_class_from_name(&image, "VortaEngineFuzz", name);
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
            FeedNetwork::Fail("the receiver scripts are missing");
    }
    NetworkViewID copy = id;
    bool ran = false;
    if (FeedNetwork::CallScript(image, "RpcFuzzReceiver", "Make", {&copy}, ran) == nullptr)
        FeedNetwork::Fail("the receivers could not be made");
}

World& GetWorld()
{
    static World* world = [] {
        auto* made = new World;
        MonoImage& image = FeedNetwork::StartScriptedNetwork(made->kit, made->manager, made->peer);
        MakeReceivers(image, NetworkViewID::MakeSceneID(1));
        MakeReceivers(image, NetworkViewID::MakeAllocatedID(60));
        // The attribute's hook registered the others; this one has none, so it reaches the
        // handler only by name.
        RegisterRPCName("Unmarked");
        RegisterRPCName("Nowhere");
        SetConsolePrintHook(&FeedNetwork::DropConsoleOutput);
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
    const uint8_t remoteCall = NetworkManager::kIDRemoteProcedureCall;
    FeedNetwork::QueueInput(manager, *world.peer, data, size, 2, true, &remoteCall);
    manager.FrameUpdate();
    // Buffered calls go with the session.
    FeedNetwork::EndInput(manager, *world.peer);
    return 0;
}
