// One state send of 200 reliable transform views, half of them moved, from a server to its one
// client, through each view's send (target selection, packing with its delta records and the
// kit's send into a null sink); and the receiving client applying 200 such
// messages (every view moved) through its frame update's dispatch, the kit's packets made
// before the clock runs. References: a hand-written bit
// writer giving the same bytes from the same transforms and records of its own, sent through
// the same kit call into the same sink, and a
// hand-written decoder that takes the same packets from the kit, finds each view by identifier (an index keyed by identifier, first
// view in list order), checks the sender and group and applies the values with SetLocalTRS. Both
// sides are checked equal before timing: the writer's bytes over three sends, and the
// decoder's transforms against the engine's.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/NetworkingModule.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <deque>
#include <unordered_map>

namespace
{
// GetWorld checks its message counts against this: 200 when all views move, 100 when every second
// one does.
constexpr int kViews = 200;
// A fixed clock, so the timestamps written by the engine and by the reference are the same. The
// upper half, 0x0000019A, isn't zero, so both halves of the timestamp are exercised.
constexpr uint64_t kTime = 0x0000019A12345678ull;
// A value that differs from its record by less than this isn't sent. The byte comparison in
// GetWorld holds only while these limits agree with the engine's.
constexpr float kVectorTolerance = 0.00001F;
constexpr float kRotationTolerance = 0.0001F;

SystemAddress Address(uint32_t host, uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = host;
    address.port = port;
    return address;
}

// The two ends share a host and differ by port alone, so the port is what tells them apart.
const SystemAddress kServer = Address(0x0100007Fu, 5000);
const SystemAddress kClient = Address(0x0100007Fu, 5001);

// A peer that sends into a list of byte strings and receives from another, replayed from its
// start whenever asked.
class SinkPeer final : public INetworkPeer
{
public:
    // The assignment is the result: starting always succeeds, and Connect and Ping then answer
    // true until Shutdown.
    bool Startup(uint16_t, uint16_t) override { return m_Active = true; }
    void Shutdown(uint32_t) override { m_Active = false; }
    bool IsActive() const override { return m_Active; }
    void SetMaximumIncomingConnections(uint16_t) override {}
    void SetIncomingPassword(const void*, size_t) override {}
    std::string GetIncomingPassword() const override { return std::string(); }
    void InitializeSecurity() override {}
    void DisableSecurity() override {}
    bool Connect(const char*, uint16_t, const void*, size_t, int, int) override { return m_Active; }
    bool IsConnected(const SystemAddress&) const override { return false; }
    void CloseConnection(const SystemAddress&, bool) override {}
    bool Send(const uint8_t* data, size_t bitCount, NetworkReliability, const SystemAddress&) override
    {
        // The bit count is rounded up to whole bytes: 266 bits are kept as 34 bytes.
        if (keepSends)
            sent.emplace_back(data, data + (bitCount + 7) / 8);
        ++sendCount;
        return true;
    }
    // Hands over the ready-made packets first, then copies from the replay list, and returns null
    // when both are used up, which ends a caller's loop. Queued packets are moved out, so taking
    // one costs no copy while the clock runs.
    std::unique_ptr<NetworkPacket> Receive() override
    {
        if (!queued.empty())
        {
            std::unique_ptr<NetworkPacket> packet = std::move(queued.front());
            queued.pop_front();
            return packet;
        }
        if (next >= incoming.size())
            return nullptr;
        return std::make_unique<NetworkPacket>(incoming[next++]);
    }
    void RegisterRemoteProcedure(const char*, RemoteCallHandler) override {}
    bool CallRemoteProcedure(const char*, const uint8_t*, uint32_t, const SystemAddress&, bool) override { return true; }
    std::string RunRemoteProcedurePacket(const uint8_t*, size_t, const SystemAddress&) override { return std::string(); }
    bool Ping(const char*, uint16_t) override { return m_Active; }
    int GetLastPing(const SystemAddress&) const override { return -1; }
    uint64_t GetGuid() const override { return 1; }
    uint64_t GetGuidOf(const SystemAddress&) const override { return 2; }
    SystemAddress GetInternalAddress() const override { return own; }
    SystemAddress GetExternalAddress() const override { return own; }

    // Set by GetWorld once the peer exists; it stands for both the internal and the external
    // address.
    SystemAddress own;
    // Off while the benchmarks run, so that sends neither copy nor pile up.
    bool keepSends = false;
    std::vector<std::vector<uint8_t>> sent;
    size_t sendCount = 0;
    std::vector<NetworkPacket> incoming;
    // Index of the next packet to replay; setting it to 0 starts the list again.
    size_t next = 0;
    // Packets made before they are timed, handed over first.
    std::deque<std::unique_ptr<NetworkPacket>> queued;

private:
    bool m_Active = false;
};

class SinkKit final : public INetworkKit
{
public:
    std::unique_ptr<INetworkPeer> CreatePeer() override
    {
        auto peer = std::make_unique<SinkPeer>();
        // A plain pointer to a peer the caller owns. The next call overwrites it, so GetWorld
        // reads it straight after creating each manager.
        last = peer.get();
        return peer;
    }
    uint64_t GetTime() const override { return kTime; }
    bool ResolveHost(const char* name, std::string& dotted) const override
    {
        // The name comes back unchanged, so callers must pass an address that is already dotted.
        dotted = name;
        return true;
    }
    SinkPeer* last = nullptr;
};

void EnrolClasses()
{
    RegisterNetworkingClasses();
}

// One end of the connection. Both ends live in this process and share the single manager slot, so
// an end's manager has to be put in the slot before its code runs.
struct Peer
{
    NetworkManager* manager = nullptr;
    SinkPeer* peer = nullptr;
    std::vector<NetworkView*> views;
};

// Delivers a single message: it replaces the replay list, rewinds it, installs this side's manager
// and runs one frame update, which takes the packet from the peer.
void Feed(Peer& side, const SystemAddress& sender, std::vector<uint8_t> bytes)
{
    NetworkPacket packet;
    packet.sender = sender;
    packet.data = std::move(bytes);
    side.peer->incoming = {packet};
    side.peer->next = 0;
    ManagerTable::SetManager(kNetworkManagerSlot, side.manager);
    side.manager->FrameUpdate();
}

Transform& TransformOf(NetworkView* view)
{
    return *view->GetGameObject()->GetTransform();
}

// The ten values of a transform's state in the order they travel.
void StateValues(const Transform& transform, float values[10])
{
    const Vector3f& p = transform.GetLocalPosition();
    const Quaternionf& q = transform.GetLocalRotation();
    const Vector3f& s = transform.GetLocalScale();
    // Position is 0 to 2, rotation 3 to 6, scale 7 to 9. Tolerance and the rebuilding in
    // ReferenceReceive depend on these indices.
    const float all[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    std::memcpy(values, all, sizeof(all));
}

float Tolerance(int index)
{
    return index >= 3 && index < 7 ? kRotationTolerance : kVectorTolerance;
}

// The hand-written writer: bits from each byte's top, numbers big-endian.
class BitWriter
{
public:
    // Clearing the bytes keeps their capacity, so one writer can serve every message without
    // allocating again.
    void Clear()
    {
        bytes.clear();
        bits = 0;
    }
    // Writes the low bits of the value, highest first, in pieces that fit the current byte. On an
    // empty writer, 0b01 in 2 bits gives 0x40; 5 in 14 bits then puts six zero bits in that byte
    // and 0x05 in the next. A new zero byte is added just when the last one is full, so there is
    // always a byte to merge into.
    void Write(uint32_t value, int count)
    {
        while (count > 0)
        {
            const int used = static_cast<int>(bits & 7);
            if (used == 0)
                bytes.push_back(0);
            const int put = count < 8 - used ? count : 8 - used;
            bytes.back() |= static_cast<uint8_t>(((value >> (count - put)) & ((1u << put) - 1u)) << (8 - used - put));
            bits += static_cast<size_t>(put);
            count -= put;
        }
    }
    std::vector<uint8_t> bytes;
    size_t bits = 0;
};

// The counterpart of BitWriter. It keeps only a pointer, so the packet must outlive the reader.
class BitReader
{
public:
    BitReader(const uint8_t* data, size_t size) : m_Data(data), m_Bits(size * 8) {}
    // Returns false when too few bits are left, and then neither moves nor touches the output.
    // From 0x40 0x05, reading 2 bits gives 1 and reading 14 more gives 5.
    bool Read(uint32_t& value, int count)
    {
        if (m_Position + static_cast<size_t>(count) > m_Bits)
            return false;
        uint64_t result = 0;
        while (count > 0)
        {
            const int used = static_cast<int>(m_Position & 7);
            const int take = count < 8 - used ? count : 8 - used;
            result = result << take | ((m_Data[m_Position >> 3] >> (8 - used - take)) & ((1u << take) - 1u));
            m_Position += static_cast<size_t>(take);
            count -= take;
        }
        value = static_cast<uint32_t>(result);
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t m_Bits;
    size_t m_Position = 0;
};

// What the reference keeps for a view in place of the engine's own state. The record holds the
// values last sent, or last received on the other side: the sender measures changes against it,
// and the receiver takes from it the values a message leaves out.
struct ReferenceView
{
    Transform* transform = nullptr;
    uint32_t id = 0;
    uint32_t group = 0;
    float record[10] = {};
};

struct World
{
    SinkKit kit;
    Peer server;
    Peer client;
    // These point at the server's own transforms, the ones the engine sends from, while the
    // receiving list points at twin objects, so that the two receivers' results can be compared.
    std::vector<ReferenceView> sending;
    std::vector<ReferenceView> receiving;
    std::unordered_map<uint32_t, size_t> receivingIndex;
    // One bit per group; a view is handled only if its group's bit is set.
    uint32_t receivingGroups = 0xFFFFFFFFu;
    BitWriter writer;
    std::vector<std::vector<uint8_t>> referenceSent;
    // The packets of one send with all views moved, kept as the master copy for every receive run.
    std::vector<NetworkPacket> allMoved;
    int round = 0;
    bool ready = false;
};

// Creates an object whose view watches its own transform and registers it with the given side. The
// slot is switched first so that the calls below find this side's manager, and the identifier is
// set before the view is added.
NetworkView* MakeView(Peer& side, const NetworkViewID& id)
{
    ManagerTable::SetManager(kNetworkManagerSlot, side.manager);
    Vorta::GameObject* object = CreateGameObjectWithComponents("View", {"Transform", "NetworkView"});
    auto* view = static_cast<NetworkView*>(object->FindComponentExact(NetworkView::kClassID));
    view->SetObserved(object->GetTransform());
    view->SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
    view->SetViewID(id);
    view->AwakeAfterLoad(kAwakeDefault);
    view->AddToManager();
    side.views.push_back(view);
    return view;
}

// Moves every second view (every view with `all`) a little, each round somewhere new.
void MoveViews(World& world, bool all)
{
    // The counter only grows, so no round repeats the positions of an earlier one: view 2 has t =
    // 2.37 in round 1 and 2.74 in round 2.
    ++world.round;
    for (int i = 0; i < kViews; ++i)
    {
        if (!all && (i & 1) != 0)
            continue;
        Transform& transform = TransformOf(world.server.views[static_cast<size_t>(i)]);
        const float t = static_cast<float>(world.round) * 0.37F + static_cast<float>(i);
        // The rotation turns about y only and is of unit length, as it is built from a sine and
        // cosine of one angle. With the scale kept and the x and z of the rotation at zero, at
        // most five of the ten values change between rounds.
        transform.SetLocalTRS(Vector3f(std::sin(t) * 10.0F, std::cos(t) * 5.0F, t * 0.01F),
                              Quaternionf(0.0F, std::sin(t * 0.5F), 0.0F, std::cos(t * 0.5F)),
                              transform.GetLocalScale());
    }
}

// Sends in list order. ReferenceSend follows the same order, which the comparison of the two
// message lists needs.
void EngineSend(World& world)
{
    ManagerTable::SetManager(kNetworkManagerSlot, world.server.manager);
    for (NetworkView* view : world.server.views)
        view->SendStateToAll();
}

// The same send by hand: for the one client, each view's update against its own record.
void ReferenceSend(World& world, bool keep)
{
    // The sink keeps only the engine's messages, which are compared with the copies kept here.
    SinkPeer& sink = *world.server.peer;
    // Remembered and put back at the end, because GetWorld goes on collecting the engine's
    // messages after a reference send.
    const bool sinkKeeps = sink.keepSends;
    sink.keepSends = false;
    for (ReferenceView& view : world.sending)
    {
        // Target selection: the client is in the view's group and in scope, and has its initial state.
        if ((world.receivingGroups & (1u << view.group)) == 0)
            continue;
        float values[10];
        StateValues(*view.transform, values);
        BitWriter& writer = world.writer;
        writer.Clear();
        // The fixed part takes 8 + 64 + 8 + 2 + 14 = 96 bits, or 12 bytes. With ten flags and five
        // changed values a message comes to 266 bits.
        writer.Write(NetworkManager::kIDTimestamp, 8);
        writer.Write(static_cast<uint32_t>(kTime >> 32), 32);
        writer.Write(static_cast<uint32_t>(kTime), 32);
        writer.Write(NetworkManager::kIDStateUpdate, 8);
        writer.Write(0b01, 2);
        // The identifier has 14 bits here, so only values below 16384 survive the trip.
        writer.Write(view.id, 14);
        bool changed = false;
        for (int i = 0; i < 10; ++i)
        {
            // The record stays as it was when a value is held back, so small drifts add up: two
            // steps of 0.000006 in a position from 0 are sent at the second, when the difference
            // reaches 0.000012.
            if (std::fabs(values[i] - view.record[i]) < Tolerance(i))
            {
                writer.Write(0, 1);
                continue;
            }
            uint32_t bits;
            // The float travels as its exact bits, so nothing is lost to rounding.
            std::memcpy(&bits, &values[i], 4);
            writer.Write(1, 1);
            writer.Write(bits, 32);
            view.record[i] = values[i];
            changed = true;
        }
        // The message is written before it is known whether anything changed; one with only zero
        // flags is dropped here. That is why moving half the views gives 100 messages.
        if (!changed)
            continue;
        if (keep)
            world.referenceSent.push_back(writer.bytes);
        // The kit's send, as the engine's goes: the bytes to the null sink.
        sink.Send(writer.bytes.data(), writer.bits, kNetworkReliableOrdered, kClient);
    }
    sink.keepSends = sinkKeeps;
}

// The kit's packets of the 200 messages, as a kit would hand them over.
void QueueAllMoved(World& world)
{
    // Emptying the replay list leaves the queue as the only source. The packets are copied because
    // Receive gives them away, so each run needs a fresh set.
    world.client.peer->incoming.clear();
    for (const NetworkPacket& packet : world.allMoved)
        world.client.peer->queued.push_back(std::make_unique<NetworkPacket>(packet));
}

// Needs QueueAllMoved beforehand; the frame update takes the packets from the same peer that
// ReferenceReceive reads.
void EngineReceive(World& world)
{
    ManagerTable::SetManager(kNetworkManagerSlot, world.client.manager);
    world.client.manager->FrameUpdate();
}

// Takes the kit's packets as the engine's frame update does, and releases each.
void ReferenceReceive(World& world)
{
    SinkPeer& kit = *world.client.peer;
    // Ends at the null packet. Each packet is freed at the end of its pass, also when it is
    // skipped, so the release is part of the measured time.
    while (std::unique_ptr<NetworkPacket> taken = kit.Receive())
    {
        const NetworkPacket& packet = *taken;
        if (packet.sender != kServer)
            continue;
        BitReader reader(packet.data.data(), packet.data.size());
        uint32_t value = 0;
        uint32_t high = 0;
        uint32_t low = 0;
        uint32_t identifier = 0;
        uint32_t layout = 0;
        uint32_t id = 0;
        // The fields are read in the order ReferenceSend writes them, and the chain stops at the
        // first that is cut short or doesn't match.
        if (!reader.Read(value, 8) || value != NetworkManager::kIDTimestamp || !reader.Read(high, 32) ||
            !reader.Read(low, 32) || !reader.Read(identifier, 8) || !reader.Read(layout, 2) || layout != 0b01 ||
            !reader.Read(id, 14))
            continue;
        // An identifier without a view is passed over, as an update may name a view this side
        // doesn't have.
        const auto found = world.receivingIndex.find(id);
        if (found == world.receivingIndex.end())
            continue;
        ReferenceView& view = world.receiving[found->second];
        if ((world.receivingGroups & (1u << view.group)) == 0)
            continue;
        float values[10];
        bool whole = true;
        for (int i = 0; i < 10 && whole; ++i)
        {
            uint32_t flag = 0;
            whole = reader.Read(flag, 1);
            // Starts from the record, so a value whose flag is 0 keeps what was last received.
            values[i] = view.record[i];
            if (whole && flag != 0)
            {
                uint32_t bits = 0;
                whole = reader.Read(bits, 32);
                std::memcpy(&values[i], &bits, 4);
            }
        }
        // The record and the transform are touched only after the whole message has been read, so
        // a message cut short leaves no half-applied state.
        if (!whole)
            continue;
        std::memcpy(view.record, values, sizeof(values));
        view.transform->SetLocalTRS(Vector3f(values[0], values[1], values[2]),
                                    Quaternionf(values[3], values[4], values[5], values[6]),
                                    Vector3f(values[7], values[8], values[9]));
    }
}

// Compares the floats bit by bit, which is stricter than ==: 0.0 and -0.0 count as different. The
// lists are paired by index, so the second must be at least as long as the first.
bool SameTransforms(const std::vector<NetworkView*>& a, const std::vector<Transform*>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
    {
        float x[10];
        float y[10];
        StateValues(TransformOf(a[i]), x);
        StateValues(*b[i], y);
        if (std::memcmp(x, y, sizeof(x)) != 0)
            return false;
    }
    return true;
}

World& GetWorld()
{
    // Built by the first benchmark that asks and shared by the rest. Being static, it also keeps
    // the kit at a fixed address for as long as benchmarks run.
    static World world;
    if (world.ready)
        return world;
    // The order matters: the kit has to be in place before the managers are created, since the
    // peers are picked up from it right after each creation.
    StartFuzzObjectSystem(EnrolClasses);
    GetMessageDispatchTable().Finalize();
    SetNetworkKit(&world.kit);

    world.server.manager = CreateObjectFromCode<NetworkManager>();
    world.server.peer = world.kit.last;
    world.server.peer->own = kServer;
    world.client.manager = CreateObjectFromCode<NetworkManager>();
    world.client.peer = world.kit.last;
    world.client.peer->own = kClient;
    world.server.manager->SetMinimumAllocatableViewIDs(kViews);
    world.client.manager->SetMinimumAllocatableViewIDs(kViews);

    // The handshake, fed by hand: the client's hello reaches the server, the server's answer the client.
    world.server.manager->InitializeServer(4, kServer.port, false);
    // Switched on before the client's hello, because the server's answer has to be carried to the
    // client by hand.
    world.server.peer->keepSends = true;
    Feed(world.server, kClient, {NetworkManager::kIDRequestClientInit, 0, 0, 0, 1});
    world.client.manager->ConnectToSingleIP("127.0.0.1", kServer.port, kClient.port, "");
    Feed(world.client, kServer, {NetworkManager::kIDConnectionRequestAccepted});
    // The last message the server sent is its answer. Feed takes a copy, so the list can be
    // cleared next and from then on hold only state updates.
    Feed(world.client, kServer, world.server.peer->sent.back());
    world.server.peer->sent.clear();

    for (int i = 0; i < kViews; ++i)
    {
        // Needed on each pass, as making the client's view leaves the client's manager in the
        // slot.
        ManagerTable::SetManager(kNetworkManagerSlot, world.server.manager);
        // Both sides get the same identifier, which is how an update finds its counterpart.
        const NetworkViewID id = world.server.manager->AllocateViewID();
        MakeView(world.server, id);
        MakeView(world.client, id);
    }
    // Every view's initial state, then the references start from the same records.
    MoveViews(world, true);
    EngineSend(world);
    world.client.peer->incoming.clear();
    for (std::vector<uint8_t>& bytes : world.server.peer->sent)
    {
        NetworkPacket packet;
        packet.sender = kServer;
        packet.data = std::move(bytes);
        world.client.peer->incoming.push_back(std::move(packet));
    }
    world.client.peer->next = 0;
    ManagerTable::SetManager(kNetworkManagerSlot, world.client.manager);
    // The client takes the initial states here, so that its views have something for later deltas
    // to build on.
    world.client.manager->FrameUpdate();
    world.server.peer->sent.clear();
    for (int i = 0; i < kViews; ++i)
    {
        ReferenceView view;
        view.transform = &TransformOf(world.server.views[static_cast<size_t>(i)]);
        view.id = world.server.views[static_cast<size_t>(i)]->GetViewID().id;
        // Nothing has moved since the send, so the live transform still holds the values just
        // sent.
        StateValues(*view.transform, view.record);
        world.sending.push_back(view);
    }

    // The writer gives the engine's bytes, send after send.
    for (int send = 0; send < 3; ++send)
    {
        // Several rounds, because a wrong record shows only in the sends after it. Each side
        // measures the one move against its own records, so the second sender still sees the
        // change.
        MoveViews(world, false);
        world.server.peer->sent.clear();
        world.referenceSent.clear();
        EngineSend(world);
        ReferenceSend(world, true);
        // The count is tested too, so two empty lists can't pass as equal.
        if (world.server.peer->sent != world.referenceSent || world.referenceSent.size() != kViews / 2)
        {
            std::fprintf(stderr, "The reference writer's %zu messages differ from the engine's %zu.\n",
                         world.referenceSent.size(), world.server.peer->sent.size());
            std::exit(1);
        }
    }

    // 200 messages of an all-moved send, applied by the engine and by the decoder to twin objects.
    MoveViews(world, true);
    world.server.peer->sent.clear();
    EngineSend(world);
    // Nothing is kept from this send; it brings the reference's records level with the engine's
    // after the full move.
    ReferenceSend(world, false);
    for (std::vector<uint8_t>& bytes : world.server.peer->sent)
    {
        NetworkPacket packet;
        packet.sender = kServer;
        packet.data = std::move(bytes);
        world.allMoved.push_back(std::move(packet));
    }
    world.server.peer->keepSends = false;
    std::vector<Transform*> twins;
    for (int i = 0; i < kViews; ++i)
    {
        // A twin has only a transform, so the engine's frame update has no view through which to
        // reach it.
        Vorta::GameObject* twin = CreateGameObjectWithComponents("Twin", {"Transform"});
        ReferenceView view;
        view.transform = twin->GetTransform();
        view.id = world.client.views[static_cast<size_t>(i)]->GetViewID().id;
        // Taken from the client, not the server: the three trial sends were not delivered, so the
        // client still shows the initial states. Twin and view must start alike, as values left
        // out of a message come from here.
        StateValues(TransformOf(world.client.views[static_cast<size_t>(i)]), view.record);
        view.transform->SetLocalTRS(TransformOf(world.client.views[static_cast<size_t>(i)]).GetLocalPosition(),
                                    TransformOf(world.client.views[static_cast<size_t>(i)]).GetLocalRotation(),
                                    TransformOf(world.client.views[static_cast<size_t>(i)]).GetLocalScale());
        world.receivingIndex.emplace(view.id, world.receiving.size());
        world.receiving.push_back(view);
        twins.push_back(view.transform);
    }
    // Queued twice because a receive uses the packets up: once for the engine and once for the
    // decoder, which then work from identical messages.
    QueueAllMoved(world);
    EngineReceive(world);
    QueueAllMoved(world);
    ReferenceReceive(world);
    if (world.allMoved.size() != kViews || !SameTransforms(world.client.views, twins))
    {
        std::fprintf(stderr, "The reference decoder's transforms differ from the engine's (%zu messages).\n",
                     world.allMoved.size());
        std::exit(1);
    }
    world.ready = true;
    return world;
}

void BM_Engine_SendState(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        // The move is untimed but needed in each iteration: with nothing changed, no messages
        // would go out and only the comparisons would be measured.
        state.PauseTiming();
        MoveViews(world, false);
        state.ResumeTiming();
        EngineSend(world);
    }
    // Counts all the views visited, though only the moved half produces a message.
    state.SetItemsProcessed(state.iterations() * kViews);
}

void BM_Reference_SendState(benchmark::State& state)
{
    // The engine's run may have come first and left these records behind, but only for the even
    // views, which move again before each send; the odd ones still match.
    World& world = GetWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        MoveViews(world, false);
        state.ResumeTiming();
        ReferenceSend(world, false);
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

void BM_Engine_ReceiveState(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        // Making the packets is kept out of the measurement, leaving the taking, decoding and
        // applying.
        state.PauseTiming();
        QueueAllMoved(world);
        state.ResumeTiming();
        // The same messages are applied in every iteration, so the views end where they were, but
        // the values are still decoded and set each time.
        EngineReceive(world);
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

void BM_Reference_ReceiveState(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        QueueAllMoved(world);
        state.ResumeTiming();
        ReferenceReceive(world);
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

BENCHMARK(BM_Engine_SendState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_SendState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine_ReceiveState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_ReceiveState)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
