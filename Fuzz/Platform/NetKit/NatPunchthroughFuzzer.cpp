// libFuzzer target over what the NAT punch-through client reads from outside: the facilitator's
// messages (and those of a peer that connected to this one), punch datagrams from any address,
// the end of connections and the passing of time, in any order, after requests of its own to a
// facilitator it is connected to on loopback. Each input is a list of steps; the outcomes the
// client posts must keep their forms (69 and 71 with a GUID, 73 and 74 with their flag byte).
// Every address a step names is put on loopback, so that the client's punches go nowhere else.
#include "Platform/NetKit/NetKitNatPunchthroughClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
using namespace NetKit;

// Takes the facilitator side's messages and the kit's datagrams, and keeps nothing.
class Sink final : public PeerPlugin
{
public:
    ~Sink() override { DetachFromPeer(); }
    bool OnMessage(const PluginSource&, const uint8_t*, size_t) override { return true; }
    bool OnDatagram(const Address&, const uint8_t* data, size_t length) override
    {
        return length >= 3 && std::memcmp(data, "VNK", 3) == 0;
    }
    void OnConnectionClosed(const Address&, uint64_t) override {}
    void OnUpdate(uint64_t) override {}
    void OnShutdown() override {}
};

// Runs steps with the client peer's lock held, as the peer's own thread calls a plug-in.
class Driver final : public PeerPlugin
{
public:
    ~Driver() override { DetachFromPeer(); }
    template <class Step> void Locked(Step step)
    {
        std::unique_lock<std::mutex> lock = PeerLock();
        step();
    }
    bool OnMessage(const PluginSource&, const uint8_t*, size_t) override { return false; }
    bool OnDatagram(const Address&, const uint8_t*, size_t) override { return false; }
    void OnConnectionClosed(const Address&, uint64_t) override {}
    void OnUpdate(uint64_t) override {}
    void OnShutdown() override {}
};

// Intervals far beyond a fuzzing session, so that the peer's own thread never moves a punch on:
// only the steps' updates do.
constexpr uint32_t kInterval = 10000000;
const NatPunchthroughTimings kTimings = {4, kInterval, 2 * kInterval};

struct World
{
    Sink sink;
    Peer facilitator;
    NatPunchthroughClient nat{kTimings};
    Driver driver;
    Peer client;
    PluginSource facilitatorSource;
    bool ready = false;

    World()
    {
        facilitator.AttachPlugin(sink);
        client.AttachPlugin(nat);
        client.AttachPlugin(driver);
        if (!facilitator.Startup(4, 0) || !client.Startup(4, 0))
            return;
        facilitator.SetMaximumIncomingConnections(4);
        const uint16_t port = facilitator.GetInternalAddress().port;
        if (!client.Connect("127.0.0.1", port, "", 0))
            return;
        for (int i = 0; i < 5000 && !ready; ++i)
        {
            while (std::unique_ptr<Packet> packet = client.Receive())
                ready |= !packet->data.empty() && packet->data[0] == kConnectionRequestAccepted;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        facilitatorSource = PluginSource{Address{htonl(INADDR_LOOPBACK), port}, facilitator.GetGuid(), true};
        // Its punch orders as a target are obeyed only from the facilitator it was told of.
        nat.SetFacilitator(facilitatorSource.address);
    }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckOutcomes(Peer& client)
{
    while (std::unique_ptr<Packet> packet = client.Receive())
    {
        const std::vector<uint8_t>& data = packet->data;
        Check(!data.empty());
        switch (data[0])
        {
        case kNatTargetNotConnected:
        case kNatTargetConnectionLost:
            Check(data.size() == 9);
            break;
        case kNatPunchthroughFailed:
            Check(data.size() == 2 && (data[1] == 0 || data[1] == 0x80));
            break;
        case kNatPunchthroughSucceeded:
            Check(data.size() == 2 && data[1] <= 1);
            Check(packet->sender.host == htonl(INADDR_LOOPBACK));
            break;
        default:
            // Only the session's own connection events, never an application message.
            Check(data.size() == 1);
            break;
        }
    }
}

// Reads `count` bytes from the input, or fewer at its end.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::vector<uint8_t> Bytes(size_t count)
    {
        count = std::min(count, size - at);
        std::vector<uint8_t> bytes(data + at, data + at + count);
        at += count;
        return bytes;
    }
    Address LoopbackAddress()
    {
        const uint16_t port = static_cast<uint16_t>(Byte() << 8 | Byte());
        return Address{htonl(INADDR_LOOPBACK), port};
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World();
    if (!world->ready)
        return 0;
    Reader input{data, size};
    uint64_t clock = GetTime();
    while (input.More())
    {
        const uint8_t step = input.Byte() % 6;
        switch (step)
        {
        case 0:
            world->nat.OpenNatPunchthrough(input.Byte() % 8, world->facilitatorSource.address);
            break;
        case 1:
        case 2:
        {
            const bool fromFacilitator = step == 1;
            std::vector<uint8_t> message = input.Bytes(input.Byte() % 40);
            if (message.empty())
                break;
            // A punch-now names its other side on loopback.
            if (message[0] == kNatPunchNow && message.size() >= 14)
            {
                const uint32_t loopback = htonl(INADDR_LOOPBACK);
                std::memcpy(message.data() + 10, &loopback, 4);
            }
            const PluginSource source = fromFacilitator
                                            ? world->facilitatorSource
                                            : PluginSource{Address{htonl(INADDR_LOOPBACK), 4000}, 77, false};
            world->driver.Locked([&] { world->nat.OnMessage(source, message.data(), message.size()); });
            break;
        }
        case 3:
        {
            const Address from = input.LoopbackAddress();
            const std::vector<uint8_t> datagram = input.Bytes(input.Byte() % 24);
            world->driver.Locked([&] { world->nat.OnDatagram(from, datagram.data(), datagram.size()); });
            break;
        }
        case 4:
            clock += static_cast<uint64_t>(input.Byte()) * (kInterval / 4);
            world->driver.Locked([&] { world->nat.OnUpdate(clock); });
            break;
        default:
        {
            const Address closed = input.Byte() % 2 == 0 ? world->facilitatorSource.address : input.LoopbackAddress();
            world->driver.Locked([&] { world->nat.OnConnectionClosed(closed, 0); });
            break;
        }
        }
        CheckOutcomes(world->client);
    }
    world->driver.Locked([&] { world->nat.OnShutdown(); });
    CheckOutcomes(world->client);
    return 0;
}
