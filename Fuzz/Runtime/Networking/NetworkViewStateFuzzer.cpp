// libFuzzer target over the states network views receive, as a server or a client: each packet
// becomes a state message, which the network manager hands to the view it names, which checks
// the sender and applies it to what it observes. The views (made by `StateFuzzViews` in the fuzz
// scripts' assembly, afresh for each input, view identifiers 60 to 67, which player 1 owns on the
// server and the server owns on the client) observe a rigid body, an animation of two states, a
// script that reads one value of each kind from the managed stream (`StateFuzzReader`, in the
// embedded runtime) and a transform, first reliably delta compressed, then unreliably.
//
// The input's first byte picks the role (bit 0: server or client), whose session the harness
// opens with the senders; then each packet is one byte naming its sender (the low two bits: one
// of four addresses), two bytes of length and the bytes, whose first byte says what the message
// is (bit 0: an update (127) or an initial state (128); bit 1: stamped, when the next eight bytes
// are the sender's time stamp) and the rest are the view identifier and the state's bits. No
// number that is not finite may reach a body, a transform or an animation (checked after each
// frame), and no state may make the view read past the message, crash or let an exception out.
#include "Fuzz/Runtime/Networking/ScriptedNetworkFuzz.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr uint32_t kFirstView = 60;
constexpr int kViewKinds = 8;

struct World
{
    FeedNetwork::FeedKit kit{{}};
    NetworkManager* manager = nullptr;
    FeedNetwork::FeedPeer* peer = nullptr;
    MonoImage* image = nullptr;
};

World& GetWorld()
{
    static World* world = [] {
        auto* made = new World;
        made->image = &FeedNetwork::StartScriptedNetwork(made->kit, made->manager, made->peer);
        SetConsolePrintHook(&FeedNetwork::DropConsoleOutput);
        return made;
    }();
    return *world;
}

void MakeViews(MonoImage& image)
{
    for (int kind = 0; kind < kViewKinds; ++kind)
    {
        NetworkViewID id = NetworkViewID::MakeAllocatedID(kFirstView + static_cast<uint32_t>(kind));
        bool ran = false;
        if (FeedNetwork::CallScript(image, "StateFuzzViews", "Make", {&id, &kind}, ran) == nullptr)
            FeedNetwork::Fail("the state views could not be made");
    }
}

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// What each view observes holds finite numbers only.
void CheckObservedAreFinite(NetworkManager& manager)
{
    for (int kind = 0; kind < kViewKinds; ++kind)
    {
        NetworkView* view = manager.FindNetworkView(NetworkViewID::MakeAllocatedID(kFirstView + static_cast<uint32_t>(kind)));
        Vorta::Component* observed = view != nullptr ? view->GetObserved() : nullptr;
        if (observed == nullptr)
            FeedNetwork::Fail("a state view lost what it observes");
        bool finite = true;
        switch (kind & 3)
        {
        case 0:
        {
            const RigidbodyState state = GetIPhysics()->GetRigidbodyState(*static_cast<Rigidbody*>(observed));
            finite = Finite(state.position) && Finite(state.rotation) && Finite(state.velocity) &&
                     Finite(state.angularVelocity);
            break;
        }
        case 1:
        {
            IAnimationStateNetworkProvider& provider = *GetIAnimationStateNetworkProvider();
            AnimationStateNetworkRecord records[2] = {};
            provider.GetStates(*observed, records, provider.GetStateCount(*observed) < 2 ? 0 : 2);
            for (const AnimationStateNetworkRecord& record : records)
                finite = finite && std::isfinite(record.weight) && std::isfinite(record.time);
            break;
        }
        case 3:
        {
            const auto& transform = *static_cast<Transform*>(observed);
            finite = Finite(transform.GetLocalPosition()) && Finite(transform.GetLocalRotation()) &&
                     Finite(transform.GetLocalScale());
            break;
        }
        default:
            break;
        }
        if (!finite)
            __builtin_trap();
    }
}

// Turns each queued packet of the input into the state message its first byte asks for.
void MakeStateMessages(FeedNetwork::FeedPeer& peer, size_t from)
{
    constexpr size_t kStampLength = 8;
    for (size_t i = from; i < peer.packets.size(); ++i)
    {
        std::vector<uint8_t>& bytes = peer.packets[i].data;
        if (bytes.empty())
            continue;
        const uint8_t form = bytes[0];
        const uint8_t identifier = (form & 1) != 0 ? NetworkManager::kIDStateInitial : NetworkManager::kIDStateUpdate;
        if ((form & 2) != 0 && bytes.size() > kStampLength)
        {
            bytes[0] = NetworkManager::kIDTimestamp;
            bytes.insert(bytes.begin() + 1 + kStampLength, identifier);
        }
        else
            bytes[0] = identifier;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    if (size < 1)
        return 0;
    NetworkManager& manager = *world.manager;
    MakeViews(*world.image);
    const size_t sessionPackets = FeedNetwork::QueueInput(manager, *world.peer, data, size, 2, true);
    MakeStateMessages(*world.peer, sessionPackets);
    manager.FrameUpdate();
    CheckObservedAreFinite(manager);
    FeedNetwork::EndInput(manager, *world.peer);
    bool ran = false;
    FeedNetwork::CallScript(*world.image, "StateFuzzViews", "Clear", {}, ran);
    if (!ran)
        FeedNetwork::Fail("the state views could not be destroyed");
    return 0;
}
