// Sessions of real network managers on loopback, each with its own peer of the shipped kit: the
// handshake, player numbers and identifier batches, connection outcomes and the messages scripts
// hear, and what a server or client does with malformed or unexpected packets from a raw peer.
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"

#include "Classes/HostNetKit.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/NatFacilitatorDouble.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <limits>
#include <thread>

namespace
{
// Which manager was being updated when a script message went out, what it was and its argument.
struct Heard
{
    // The manager's position in the fixture's list, or -1 when the message went out during a
    // direct call from the test rather than inside a frame.
    int peer;
    std::string message;
    // The player number or the reason code the message carried, depending on the message; 0 for
    // one that carries no number.
    int argument;
    bool operator==(const Heard& other) const
    {
        return peer == other.peer && message == other.message && argument == other.argument;
    }
};

// Lets a failed comparison, and the fixture's listing after a failure, show the message in words
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& heard)
{
    return out << "peer " << heard.peer << " " << heard.message << " " << heard.argument;
}

// The recorder's handler is a plain function that knows no fixture, so what it records and how it
// labels it live at file level. The fixture clears the list before each test.
std::vector<Heard> s_Heard;
// Frame sets this around each manager's update. A test that calls FrameUpdate itself has to set it
// by hand if it wants its messages labelled.
int s_UpdatingPeer = -1;
// Runs inside the manager's own call that sent the message, so a test can call back into the
// manager at that very moment. Such hooks capture the test's locals by reference and must be
// cleared before those go out of scope.
std::function<void(const Heard&)> s_OnHeard;

constexpr int kNetworkMessageRecorderClassID = 218;

// Receives the network messages natively, as a script would.
class NetworkMessageRecorder : public Vorta::Component
{
public:
    static constexpr int kClassID = kNetworkMessageRecorderClassID;
    NetworkMessageRecorder(MemLabelId label, int mode) : Vorta::Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

protected:
    // Being protected, the destructor keeps a recorder from being deleted directly or placed on
    // the stack; it goes away with the game object it is attached to.
    ~NetworkMessageRecorder() override = default;
};

void OnNetworkMessage(Object*, int messageID, MessageData& data)
{
    // The message itself does not say which manager sent it, so the peer comes from the file-level
    // index. The data is read as a number only if it was sent as one.
    const Heard heard{s_UpdatingPeer, GetMessageDispatchTable().GetMessageName(messageID),
                      data.parameterClass == kMessageParameterInt ? data.GetInt() : 0};
    // Recorded before the hook runs: if the hook makes the manager send another message, that one
    // lands behind this one and the list keeps the true order.
    s_Heard.push_back(heard);
    if (s_OnHeard)
        s_OnHeard(heard);
}
} // namespace

void EnrolNetworkSessionTestClasses()
{
    // The class type and its message handlers are handed over as two separate callbacks, the first
    // describing the class and the second filling the dispatch table for it.
    Object::RegisterClassCallbacks(
        kNetworkMessageRecorderClassID,
        [] {
            Object::RegisterClassType(kNetworkMessageRecorderClassID, Vorta::Component::kClassID,
                                      "NetworkMessageRecorder", sizeof(NetworkMessageRecorder),
                                      ProduceObject<NetworkMessageRecorder>, false);
        },
        [] {
            MessageDispatchTable& table = GetMessageDispatchTable();
            // These five messages carry a number: a player, a reason code or, for the server's
            // start, a status.
            for (const MessageDescriptor* message :
                 {&kOnServerInitialized, &kOnPlayerConnected, &kOnPlayerDisconnected, &kOnDisconnectedFromServer,
                  &kOnFailedToConnect})
                table.RegisterClassHandler(kNetworkMessageRecorderClassID, *message, OnNetworkMessage,
                                           kMessageParameterInt);
            // Registered without a parameter, so its recorded argument is 0. That is the value
            // Join and the tests compare with.
            table.RegisterClassHandler(kNetworkMessageRecorderClassID, kOnConnectedToServer, OnNetworkMessage, 0);
        },
        nullptr, nullptr);
}

namespace
{
using Clock = std::chrono::steady_clock;

// The server and its clients live in one process and talk over loopback. A test makes managers,
// starts one as server, joins the others and then pumps: a manager deals with its packets only
// when its frame update is called, so progress happens inside Pump or in updates the test makes
// itself. The order in which managers are made gives the peer numbers seen in the recorded
// messages.
class NetworkSessionTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // The kit has to be installed before a manager or a raw peer is made, since both get their
        // peers from it.
        InstallHostNetKit();
        s_Heard.clear();
        s_OnHeard = nullptr;
        // One listener object serves the whole process; the peer index tells the managers'
        // messages apart.
        m_Listener = MakeGameObject("Listener");
        AddTestComponent<NetworkMessageRecorder>(*m_Listener);
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const Heard& heard : s_Heard)
                std::cout << "heard: " << heard << "\n";
        // The order matters from here on. The slot is emptied while its manager still exists, the
        // hook goes because the locals it captured are already gone, then managers, raw peers and
        // the listener are destroyed, and the kit is removed last because peers made by it were
        // alive until then.
        if (ManagerTable::GetManager(kNetworkManagerSlot) != nullptr)
            ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
        s_OnHeard = nullptr;
        for (NetworkManager* manager : m_Managers)
            DestroyObjectNow(manager);
        m_Raw.clear();
        DestroyObjectNow(m_Listener);
        RemoveHostNetKit();
        ObjectTest::TearDown();
    }

    // The manager whose logging level filters the network messages, at level 1.
    static void LogNotes(NetworkManager& manager)
    {
        // Level 1 passes errors and notes but no details. Frame swaps the slot for each manager in
        // turn, so a note logged during another manager's update is filtered by that manager's
        // level and not by this one.
        manager.SetDebugLevel(1);
        ManagerTable::SetManager(kNetworkManagerSlot, &manager);
    }
    NetworkManager* Manager()
    {
        // The fixture owns the manager and destroys it at the end. The first call gives peer 0,
        // the second peer 1 and so on, which is what the tests rely on when they name a peer.
        m_Managers.push_back(CreateObjectFromCode<NetworkManager>());
        return m_Managers.back();
    }
    // A kit peer driven by hand, for packets no manager would send.
    INetworkPeer* RawPeer()
    {
        // Held through a pointer, so the address given out stays valid when more raw peers are
        // added. Frame does not touch these peers: the test has to receive from them itself.
        m_Raw.push_back(GetNetworkKit()->CreatePeer());
        return m_Raw.back().get();
    }

    // Updates every manager in turn, each frame, until `done` holds or `seconds` have passed.
    bool Pump(const std::function<bool()>& done, double seconds = 8.0)
    {
        // Counted on the steady clock, so a change of the system time neither shortens nor
        // stretches the wait.
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;)
        {
            // A frame runs before the condition is first looked at, so something already waiting
            // in a kit is handled even when the condition would be checked only once.
            Frame();
            // Without a condition the loop simply runs for the given time and returns false; tests
            // use that to give unwanted messages a chance to turn up.
            if (done && done())
                return true;
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Each manager runs as the process's network manager while it updates, as the views it
    // holds find it there; the manager that logs is put back after.
    void Frame()
    {
        // Remembered before the loop overwrites the slot. It may be null, in which case the slot
        // is left empty again afterwards.
        Object* logging = ManagerTable::GetManager(kNetworkManagerSlot);
        for (size_t i = 0; i < m_Managers.size(); ++i)
        {
            // The position in the list doubles as the peer number, which is why the loop goes by
            // index.
            s_UpdatingPeer = static_cast<int>(i);
            ManagerTable::SetManager(kNetworkManagerSlot, m_Managers[i]);
            m_Managers[i]->FrameUpdate();
        }
        ManagerTable::SetManager(kNetworkManagerSlot, logging);
        // Back to -1, so that messages sent by the test's direct calls between frames are not
        // credited to the last manager updated.
        s_UpdatingPeer = -1;
    }
    static bool HeardOne(const Heard& heard)
    {
        // Peer, message and argument must all match. The entry is not removed, so an earlier
        // identical message also satisfies a wait; tests that expect a repeat clear the list or
        // count.
        return std::find(s_Heard.begin(), s_Heard.end(), heard) != s_Heard.end();
    }
    static int CountHeard(const std::string& message)
    {
        // Counts over every peer and argument, which suits checks that something was reported once
        // and not again.
        return static_cast<int>(
            std::count_if(s_Heard.begin(), s_Heard.end(), [&](const Heard& heard) { return heard.message == message; }));
    }

    // Starts manager 0 as a server on a port of the kit's choosing; its port.
    int StartServer(NetworkManager& server, int connections = 4)
    {
        // Port 0 lets the kit pick a free one, so tests do not collide with each other or with
        // other programs. The check is not fatal, because a function returning a value cannot use
        // the fatal kind.
        EXPECT_EQ(server.InitializeServer(connections, 0, false), kConnectionOK);
        return server.GetLocalPort();
    }
    bool Join(NetworkManager& client, int peerIndex, int port, const std::string& password = "")
    {
        const Heard connected{peerIndex, "OnConnectedToServer", 0};
        // Counting first makes a second join by the same client wait for a new message: with one
        // already heard, the pump runs until there are two.
        const auto before = std::count(s_Heard.begin(), s_Heard.end(), connected);
        EXPECT_EQ(client.ConnectToSingleIP("127.0.0.1", port, 0, password), kConnectionOK);
        // This waits for the client's side only. Tests that go on to use the server's table wait
        // for its connection count separately.
        return Pump([&] { return std::count(s_Heard.begin(), s_Heard.end(), connected) > before; });
    }
    // Connects a raw peer to the port and waits for the kit's acceptance.
    static bool RawConnect(INetworkPeer& raw, int port, const std::string& password = "")
    {
        // Startup comes first, then the connection attempt; if either is refused there is no
        // answer to wait for.
        if (!raw.Startup(2, 0) || !raw.Connect("127.0.0.1", static_cast<uint16_t>(port), password.data(),
                                               password.size(), 12, 500))
            return false;
        // No manager is updated here: the acceptance comes from the other side's kit, not from the
        // manager that uses it.
        return !RawWait(raw, NetworkManager::kIDConnectionRequestAccepted).empty();
    }
    // The next packet the raw peer receives whose first byte is `identifier`; empty after `seconds`.
    static std::vector<uint8_t> RawWait(INetworkPeer& raw, uint8_t identifier, double seconds = 5.0)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline)
        {
            if (std::unique_ptr<NetworkPacket> packet = raw.Receive())
            {
                // Packets with another identifier are taken and thrown away, so a test must wait
                // for packets in the order they arrive; one skipped here cannot be asked for
                // later.
                if (!packet->data.empty() && packet->data[0] == identifier)
                    return packet->data;
                // Goes straight to the next packet, so a backlog is drained without a pause for
                // each one.
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return {};
    }
    // Updates the managers until the raw peer receives a packet whose first byte is `identifier`;
    // empty after 5 s.
    std::vector<uint8_t> PumpUntilRawReceives(INetworkPeer& raw, uint8_t identifier)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline)
        {
            // The difference from RawWait: the managers run between receives, which is needed when
            // the packet is something a manager has to send. One packet is taken per frame and
            // others than the wanted one are dropped.
            Frame();
            if (std::unique_ptr<NetworkPacket> packet = raw.Receive())
                if (!packet->data.empty() && packet->data[0] == identifier)
                    return packet->data;
        }
        return {};
    }
    static SystemAddress Loopback(int port)
    {
        SystemAddress address;
        // The address is kept in network order: on a little-endian machine this number lies in
        // memory as 7F 00 00 01, which is 127.0.0.1.
        address.binaryAddress = 0x0100007Fu;
        address.port = static_cast<uint16_t>(port);
        return address;
    }
    static bool RawSend(INetworkPeer& raw, const NetBitStream& stream, int port)
    {
        // The length is given in bits, so a stream that ends inside a byte is sent with its exact
        // length.
        return raw.Send(stream.GetData().data(), stream.GetBitCount(), kNetworkReliableOrdered, Loopback(port));
    }
    static bool RawSend(INetworkPeer& raw, const std::vector<uint8_t>& bytes, int port)
    {
        return raw.Send(bytes.data(), bytes.size() * 8, kNetworkReliableOrdered, Loopback(port));
    }
    // A relayed message as a proxy sends it: 135, the client's address, then the client's bytes.
    static std::vector<uint8_t> Relayed(const SystemAddress& client, const std::vector<uint8_t>& inner)
    {
        std::vector<uint8_t> bytes = {NetworkManager::kIDProxyMessage};
        const uint32_t complemented = ~client.binaryAddress;
        const auto* address = reinterpret_cast<const uint8_t*>(&complemented);
        bytes.insert(bytes.end(), address, address + 4);
        // High byte first, independent of the machine: port 4321 is 0x10E1 and gives 10 E1. With
        // the identifier and four address bytes the header is 7 bytes long.
        bytes.push_back(static_cast<uint8_t>(client.port >> 8));
        bytes.push_back(static_cast<uint8_t>(client.port & 0xFF));
        bytes.insert(bytes.end(), inner.begin(), inner.end());
        return bytes;
    }
    // Starts the server behind a raw peer playing its relay proxy: the server connects to the
    // proxy and asks it for a relay port. The server's port; 0 if the proxy never heard the ask.
    int StartBehindProxy(NetworkManager& server, INetworkPeer& proxy)
    {
        // The proxy listens before the server starts, because starting the server makes it connect
        // there at once.
        if (!proxy.Startup(4, 0))
            return 0;
        proxy.SetMaximumIncomingConnections(4);
        // Both proxy settings are in place before the server is started.
        server.SetUseProxy(true);
        server.SetProxyAddress(Loopback(proxy.GetInternalAddress().port));
        const int port = StartServer(server);
        // The server's request for a relay port shows that the connection to the proxy stands, so
        // the caller can send relayed messages straight away.
        return PumpUntilRawReceives(proxy, NetworkManager::kIDProxyServerInit).empty() ? 0 : port;
    }

    // Carries the recorder through which the test hears the script messages of all managers.
    Vorta::GameObject* m_Listener = nullptr;
    // Owned by the fixture. A test that destroys managers itself must also empty this list, or the
    // teardown would destroy them a second time.
    std::vector<NetworkManager*> m_Managers;
    std::vector<std::unique_ptr<INetworkPeer>> m_Raw;
};

TEST_F(NetworkSessionTest, AClientJoinsWithThePasswordGetsItsNumberAndBatchesAndAWrongOneIsRefused)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    NetworkManager& stranger = *Manager();
    // Set before the server starts, so that no client can slip in without being asked for it.
    server.SetIncomingPassword("sesame");
    EXPECT_TRUE(server.HasIncomingPassword());
    const int port = StartServer(server);
    ASSERT_NE(port, 0);
    // Sent from inside InitializeServer, before any frame has run, hence peer -1.
    EXPECT_TRUE(HeardOne({-1, "OnServerInitialized", 0}));
    EXPECT_TRUE(server.IsServer());
    EXPECT_EQ(server.GetPlayerID(), 0);

    ASSERT_TRUE(Join(client, 1, port, "sesame"));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerConnected", 1}); }));
    EXPECT_TRUE(client.IsClient());
    // The server is player 0 and clients are numbered from 1.
    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(client.GetConnectedPlayers(), std::vector<int>{0});
    EXPECT_EQ(server.GetConnectedPlayers(), std::vector<int>{1});
    EXPECT_EQ(server.GetPlayerIPAddress(1), "127.0.0.1");
    // The server sees the client under the port the client's own kit reports, since nothing on
    // loopback rewrites it.
    EXPECT_EQ(server.GetPlayerPort(1), client.GetLocalPort());
    EXPECT_EQ(server.GetPlayerGUID(1), client.GetLocalGUID());
    // An unknown player is no error for these three: the GUID reads "0", the address is empty and
    // the port is 0.
    EXPECT_EQ(server.GetPlayerGUID(5), "0");
    EXPECT_EQ(server.GetPlayerIPAddress(5), "");
    EXPECT_EQ(server.GetPlayerPort(5), 0);
    // The server's own batch 0, then two of 50 for the client's minimum of 100.
    EXPECT_EQ(server.GetViewIDPool().GetAllocatedBatches(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(client.GetViewIDPool().GetReceivedBatches(), (std::vector<int>{1, 2}));
    // With 50 identifiers to a batch, batch 0 covers 0 to 49 and batch 1 covers 50 to 99. The
    // server's first identifier is 1 rather than 0, while the client starts at the first of its
    // batch, 50.
    EXPECT_EQ(server.AllocateViewID(), NetworkViewID::MakeAllocatedID(1));
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::MakeAllocatedID(50));
    EXPECT_TRUE(client.IsViewIDMine(NetworkViewID::MakeAllocatedID(99)));
    // Ownership follows from the batch: 99 / 50 is 1, a batch given to player 1, and 49 / 50 is 0,
    // the server's own.
    EXPECT_EQ(server.GetViewIDOwner(NetworkViewID::MakeAllocatedID(99)), 1);
    EXPECT_EQ(server.GetViewIDOwner(NetworkViewID::MakeAllocatedID(49)), 0);
    EXPECT_EQ(server.GetAveragePing(1), server.GetLastPing(1));

    ObjectLog log;
    // The call succeeds because the attempt could be started; the refusal of the password arrives
    // later, as a message with code 23.
    EXPECT_EQ(stranger.ConnectToSingleIP("127.0.0.1", port, 0, "open up"), kConnectionOK);
    ASSERT_TRUE(Pump([&] { return HeardOne({2, "OnFailedToConnect", 23}); }));
    EXPECT_TRUE(log.Contains("The remote system is using a password and has refused our connection because we did "
                             "not set the correct password."));
    EXPECT_EQ(stranger.GetPeerType(), kDisconnected);
    EXPECT_EQ(server.GetConnectionCount(), 1);
}

TEST_F(NetworkSessionTest, ANewClientGetsTheBatchesItsMinimumNeeds)
{
    // The minimum is rounded up to whole batches of 50: 100 needs two, 101 needs a third, and 1
    // still takes a whole one. Numbering starts at 1 because the server holds batch 0.
    const struct
    {
        int minimum;
        std::vector<int> batches;
    } cases[] = {{100, {1, 2}}, {101, {1, 2, 3}}, {1, {1}}};
    for (const auto& test : cases)
    {
        NetworkManager& server = *Manager();
        NetworkManager& client = *Manager();
        server.SetMinimumAllocatableViewIDs(test.minimum);
        const int port = StartServer(server);
        // The client was made last, so its peer number is the last position in the list.
        ASSERT_TRUE(Join(client, static_cast<int>(m_Managers.size()) - 1, port)) << test.minimum;
        EXPECT_EQ(client.GetViewIDPool().GetReceivedBatches(), test.batches) << test.minimum;
        server.Disconnect(0, true);
        client.Disconnect(0, true);
        // Both are destroyed by the test, so the list is emptied right after; the next case then
        // starts again with the server as peer 0 and the client as peer 1.
        DestroyObjectNow(&server);
        DestroyObjectNow(&client);
        m_Managers.clear();
        s_Heard.clear();
    }
}

TEST_F(NetworkSessionTest, AServerOfFourConnectionsAcceptsFourAndRefusesTheFifth)
{
    NetworkManager& server = *Manager();
    const int port = StartServer(server, 4);
    // The loop counter is at once the client's peer number and the player number it should get.
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(Join(*Manager(), i, port)) << i;
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 4; }));
    NetworkManager& fifth = *Manager();
    EXPECT_EQ(fifth.ConnectToSingleIP("127.0.0.1", port, 0, ""), kConnectionOK);
    // Code 18 is how a client hears that the server is full. It arrives through the client's own
    // update, so it is labelled with peer 5.
    ASSERT_TRUE(Pump([&] { return HeardOne({5, "OnFailedToConnect", 18}); }));
    EXPECT_EQ(server.GetConnectedPlayers(), (std::vector<int>{1, 2, 3, 4}));
    // Raising the limit to the players connected keeps the fifth out; one more lets it in.
    server.SetMaxConnections(-1);
    // A limit of -1 is turned into the number of players connected at that moment, here 4.
    EXPECT_EQ(server.GetMaxConnections(), 4);
    server.SetMaxConnections(5);
    // The same manager that was just refused tries again, which also shows that a failed attempt
    // leaves it usable.
    ASSERT_TRUE(Join(fifth, 5, port));
    EXPECT_EQ(fifth.GetPlayerID(), 5);
}

TEST_F(NetworkSessionTest, ConnectingToSeveralAddressesTakesTheFirstPongOrGivesUpAfterFiveSeconds)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);

    ObjectLog log;
    // Blank addresses are skipped without an error: the call reports success, but no port is
    // opened and no message follows.
    EXPECT_EQ(client.ConnectToIPs({"", ""}, port, 0, ""), kConnectionOK);
    EXPECT_EQ(client.GetLocalPort(), 0);
    // The server's own start was recorded with peer -1, so the condition holds only if the client
    // reports something; the pump is expected to run out its 0.3 seconds.
    EXPECT_FALSE(Pump([] { return !s_Heard.empty() && s_Heard.back().peer == 1; }, 0.3));

    // An empty list, unlike a list of blanks, is refused at once with its own code.
    EXPECT_EQ(client.ConnectToIPs({}, port, 0, ""), kEmptyConnectTarget);
    EXPECT_TRUE(log.Contains("Empty host IP list given in Connect\n"));

    // 203.0.113.x is reserved for documentation: nothing answers there.
    EXPECT_EQ(client.ConnectToIPs({"203.0.113.1", "127.0.0.1"}, port, 0, ""), kConnectionOK);
    ASSERT_TRUE(Pump([&] { return HeardOne({1, "OnConnectedToServer", 0}); }));
    EXPECT_TRUE(log.Contains("Received pong from 127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(client.GetPlayerID(), 1);

    NetworkManager& lonely = *Manager();
    EXPECT_EQ(lonely.ConnectToIPs({"203.0.113.1", "203.0.113.2"}, port, 0, ""), kConnectionOK);
    // The pump allows 8 seconds, longer than the five after which the client should give up.
    ASSERT_TRUE(Pump([&] { return HeardOne({2, "OnFailedToConnect", -5}); }, 8.0));
    // Another second of frames shows that the failure is reported once and not again while the
    // attempt winds down.
    Pump(nullptr, 1.0);
    EXPECT_EQ(std::count(s_Heard.begin(), s_Heard.end(), Heard{2, "OnFailedToConnect", -5}), 1);
    EXPECT_TRUE(log.Contains("Unable to connect internally to NAT target(s), no response."));
}

TEST_F(NetworkSessionTest, DisconnectsAreHeardOnBothSidesAndALostServerGivesTwenty)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    NetworkManager& other = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Join(other, 2, port));
    // Both must be in the server's table before one leaves, or the later checks could see a player
    // who had not yet arrived.
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 2; }));

    client.Disconnect(200, true);
    // The client hears its own leaving inside the call, so the message carries peer -1. Code 19
    // stands for an orderly end, 20 below for a connection that was lost.
    EXPECT_TRUE(HeardOne({-1, "OnDisconnectedFromServer", 19}));
    EXPECT_EQ(client.GetPeerType(), kDisconnected);
    // Without a session there is no player number, shown as -1.
    EXPECT_EQ(client.GetPlayerID(), -1);
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerDisconnected", 1}); }));
    EXPECT_EQ(server.GetConnectedPlayers(), std::vector<int>{2});

    // Closed without a notice, the other client hears nothing until its connection times out.
    server.CloseConnection(2, false);
    // The wait is long because the client must first notice the silence.
    ASSERT_TRUE(Pump([&] { return HeardOne({2, "OnDisconnectedFromServer", 20}); }, 12.0));
    EXPECT_EQ(other.GetPeerType(), kDisconnected);
    EXPECT_TRUE(other.GetConnectedPlayers().empty());

    ASSERT_TRUE(Join(client, 1, port));
    // Emptied so that the next comparison can cover the whole list: the server hears of its own
    // end once and gets no separate message for the player still connected.
    s_Heard.clear();
    server.Disconnect(200, true);
    EXPECT_EQ(s_Heard, (std::vector<Heard>{{-1, "OnDisconnectedFromServer", 19}}));
    ASSERT_TRUE(Pump([&] { return HeardOne({1, "OnDisconnectedFromServer", 19}); }));
    EXPECT_EQ(client.GetPeerType(), kDisconnected);
}

// The kit tells a peer nothing about a connection it closed itself: the closed player leaves the
// table at once, is heard leaving once (a script that closes it again from that message included),
// and the same client, from the same address and port, joins again as a new player.
TEST_F(NetworkSessionTest, AClosedPlayerLeavesTheServersTableAndItsAddressMayJoinAgain)
{
    // The managers of the first pass are kept, so the second works with peers 2 and 3. The numbers
    // are therefore computed from the size of the list and not written out.
    for (const bool notice : {true, false})
    {
        SCOPED_TRACE(notice ? "closed with a notice" : "closed silently");
        s_Heard.clear();
        NetworkManager& server = *Manager();
        NetworkManager& client = *Manager();
        const int port = StartServer(server);
        ASSERT_TRUE(Join(client, static_cast<int>(m_Managers.size()) - 1, port));
        const int clientIndex = static_cast<int>(m_Managers.size()) - 1;
        const int serverIndex = clientIndex - 1;
        ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
        const int clientPort = client.GetLocalPort();

        // Plays a script that closes the player again while being told that the player left. That
        // works only if the player is out of the table before the message goes out; otherwise the
        // message would be sent again from within itself.
        s_OnHeard = [&](const Heard& heard) {
            if (heard.message == "OnPlayerDisconnected")
                server.CloseConnection(heard.argument, true);
        };
        server.CloseConnection(1, notice);
        // Cleared before the later disconnects, whose messages should not call back into the
        // server.
        s_OnHeard = nullptr;
        EXPECT_TRUE(server.GetConnectedPlayers().empty());
        EXPECT_EQ(server.GetPlayerIPAddress(1), "");
        EXPECT_EQ(CountHeard("OnPlayerDisconnected"), 1);
        // With a notice the client learns that its session is over and the test waits for that.
        // Without one the client still takes itself for connected when it connects again below.
        if (notice)
            ASSERT_TRUE(Pump([&] { return HeardOne({clientIndex, "OnDisconnectedFromServer", 19}); }));

        // The third argument is the local port to use. Asking for the old one makes the server see
        // the same address and port as before.
        EXPECT_EQ(client.ConnectToSingleIP("127.0.0.1", port, clientPort, ""), kConnectionOK);
        ASSERT_TRUE(Pump([&] {
            // The client comes back as player 2, since the number of the closed player is not
            // given out again. Its join message is counted to two because the first join is still
            // in the list.
            return HeardOne({serverIndex, "OnPlayerConnected", 2}) &&
                   std::count(s_Heard.begin(), s_Heard.end(), Heard{clientIndex, "OnConnectedToServer", 0}) == 2;
        }));
        EXPECT_EQ(client.GetLocalPort(), clientPort);
        EXPECT_EQ(server.GetConnectedPlayers(), std::vector<int>{2});
        EXPECT_EQ(client.GetPlayerID(), 2);
        // Still one: the return of the client must not make the server report the old player as
        // leaving a second time.
        EXPECT_EQ(CountHeard("OnPlayerDisconnected"), 1);
        server.Disconnect(0, true);
        client.Disconnect(0, true);
    }
}

// A client's table holds its server alone: closing that connection ends the client's session, as
// the server's own notice would.
TEST_F(NetworkSessionTest, AClientThatClosesItsServersConnectionIsDisconnected)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));

    // As in the server's case, a script closes the connection again from the message that reports
    // the end.
    s_OnHeard = [&](const Heard& heard) {
        if (heard.message == "OnDisconnectedFromServer")
            client.CloseConnection(0, true);
    };
    // To a client, player 0 is its server.
    client.CloseConnection(0, true);
    s_OnHeard = nullptr;
    EXPECT_EQ(s_Heard.back(), (Heard{-1, "OnDisconnectedFromServer", 19}));
    EXPECT_EQ(CountHeard("OnDisconnectedFromServer"), 1);
    EXPECT_EQ(client.GetPeerType(), kDisconnected);
    EXPECT_TRUE(client.GetConnectedPlayers().empty());
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerDisconnected", 1}); }));
    EXPECT_TRUE(server.GetConnectedPlayers().empty());
    // Counted again after more frames have run, so that a late notice from the network cannot
    // cause a second report unseen.
    EXPECT_EQ(CountHeard("OnDisconnectedFromServer"), 1);
}

TEST_F(NetworkSessionTest, StoppingTheMessageQueueFromAScriptMessageLeavesTheRestInTheKit)
{
    NetworkManager& server = *Manager();
    const int port = StartServer(server);
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    // Both clients start connecting without any pumping, since Pump would also update the server
    // and take in the first handshake at once.
    EXPECT_EQ(first.ConnectToSingleIP("127.0.0.1", port, 0, ""), kConnectionOK);
    EXPECT_EQ(second.ConnectToSingleIP("127.0.0.1", port, 0, ""), kConnectionOK);
    // Only the clients run: both handshakes wait in the server's kit.
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < deadline)
    {
        // The clients are updated directly, leaving the server out. Their requests are sent and
        // pile up in the server's kit, unread by its manager.
        first.FrameUpdate();
        second.FrameUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The queue is stopped from inside the very message that reports the first player, which means
    // while the server is in the middle of working through its packets.
    s_OnHeard = [&](const Heard& heard) {
        if (heard.message == "OnPlayerConnected")
            server.SetMessageQueueRunning(false);
    };
    // Frame is not used here, so the label for the server's messages is set by hand.
    s_UpdatingPeer = 0;
    server.FrameUpdate();
    // Of two waiting handshakes one was taken: the stop works at once and not from the next frame
    // on. The second update confirms that a stopped queue takes nothing more.
    EXPECT_EQ(server.GetConnectionCount(), 1);
    server.FrameUpdate();
    EXPECT_EQ(server.GetConnectionCount(), 1);
    s_OnHeard = nullptr;
    server.SetMessageQueueRunning(true);
    // With the queue running again the second handshake is handled, so the packets left behind
    // were kept and not lost.
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 2; }));
    EXPECT_EQ(CountHeard("OnPlayerConnected"), 2);
}

TEST_F(NetworkSessionTest, OperationsWithoutTheirPlayerOrOutOfTurnSayWhatWasWrong)
{
    NetworkManager& server = *Manager();
    NetworkManager& second = *Manager();
    // The messages looked for below pass the filter only through the manager in the slot.
    LogNotes(server);
    ObjectLog log;
    server.CloseConnection(7, true);
    EXPECT_TRUE(log.Contains("Couldn't close connection because the player is not connected."));
    const int port = StartServer(server);
    // Too late by now, because the server has just been started.
    server.InitializeSecurity();
    EXPECT_TRUE(log.Contains("You may not be connected when initializing security layer."));
    server.SetReceivingEnabled(9, 1, false);
    EXPECT_TRUE(log.Contains("SetReceivingEnabled failed because the player is not connected."));
    server.SetPlayerSendingEnabled(9, 1, false);
    EXPECT_TRUE(log.Contains("SetSendingEnabled failed because the player is not connected."));
    // The port is already held by the first server. The failure is returned by the call itself and
    // leaves the manager disconnected.
    EXPECT_EQ(second.InitializeServer(4, port, false), kCreateSocketOrThreadFailure);
    EXPECT_TRUE(log.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    EXPECT_EQ(second.GetPeerType(), kDisconnected);
    // Group 0 counts as closed here because this manager has no session.
    EXPECT_FALSE(second.IsSendingEnabled(0));
    // Groups run from 0 to 31. The last valid one is open by default, and 32 reads as closed
    // rather than being an error.
    EXPECT_TRUE(server.IsSendingEnabled(31));
    EXPECT_FALSE(server.IsSendingEnabled(32));
    server.SetSendingEnabled(3, false);
    EXPECT_FALSE(server.IsSendingEnabled(3));
    // Port 1 belongs to no player, so the answer is no and the log says why.
    EXPECT_FALSE(server.MaySendTo(Loopback(1), 0));
    EXPECT_TRUE(log.Contains("NetworkPlayer instance not found for address 127.0.0.1:1, probably not connected"));
}

TEST_F(NetworkSessionTest, GroupsSwitchPerPlayerBothWays)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    // The address under which the server knows the client. The receive and send checks go by
    // address, while the switches below go by player number.
    const SystemAddress address = Loopback(client.GetLocalPort());
    LogNotes(server);
    EXPECT_TRUE(server.MayReceiveFrom(address, 4));
    server.SetReceivingEnabled(1, 4, false);
    // Closing group 4 leaves its neighbour 5 open, and a group above 31 is refused whatever the
    // switches say.
    EXPECT_FALSE(server.MayReceiveFrom(address, 4));
    EXPECT_TRUE(server.MayReceiveFrom(address, 5));
    EXPECT_FALSE(server.MayReceiveFrom(address, 32));
    ObjectLog log;
    // Sending has a switch of its own, so a different group is used here to keep the two
    // directions apart.
    server.SetPlayerSendingEnabled(1, 6, false);
    EXPECT_TRUE(log.Contains("Disabling sending group 6 for player 1"));
    EXPECT_FALSE(server.MaySendTo(address, 6));
    server.SetPlayerSendingEnabled(1, 6, true);
    EXPECT_TRUE(server.MaySendTo(address, 6));
}

// A raw peer plays a client that says hello twice, asks for more batches than it may and
// sends what no manager sends.
TEST_F(NetworkSessionTest, AServerRegistersAClientOnceCapsItsBatchesAndNamesUnhandledMessages)
{
    NetworkManager& server = *Manager();
    // Limits how many more batches a player may ask for after joining; those given at the join are
    // not counted against it, as the final list shows.
    server.SetMaximumBatchesPerPlayer(2);
    const int port = StartServer(server);
    INetworkPeer& raw = *RawPeer();
    ASSERT_TRUE(RawConnect(raw, port));
    NetBitStream hello;
    hello.WriteUInt8(NetworkManager::kIDRequestClientInit);
    hello.WriteUInt32(1);
    ASSERT_TRUE(RawSend(raw, hello, port));
    // The second greeting follows the first on the same ordered connection, so the server sees it
    // with the player already registered.
    ASSERT_TRUE(RawSend(raw, hello, port));
    ObjectLog log;
    ASSERT_TRUE(Pump([&] { return log.Contains("asked for initialization again"); }));
    EXPECT_EQ(server.GetConnectedPlayers(), std::vector<int>{1});
    EXPECT_EQ(CountHeard("OnPlayerConnected"), 1);
    const std::vector<uint8_t> init = RawWait(raw, NetworkManager::kIDClientInit);
    // One byte of identifier, five 32-bit words and two batch numbers: 1 + 20 + 8 = 29 bytes.
    ASSERT_EQ(init.size(), 1u + 4 * 5 + 4 * 2);
    // A second of silence shows that the repeated greeting got no second answer.
    EXPECT_TRUE(RawWait(raw, NetworkManager::kIDClientInit, 1.0).empty());

    // One request more than allowed: two are granted and the third is refused with a line in the
    // log.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(raw.CallRemoteProcedure("__RPCRequestViewIDBatch", nullptr, 0, Loopback(port), false));
    ASSERT_TRUE(Pump([&] { return log.Contains("Player 1 asked for more than 2 view id batches"); }));
    int replies = 0;
    // No frames are needed here, as the server handled the three requests in the pump above and
    // its replies are on their way.
    while (!RawWait(raw, NetworkManager::kIDRemoteProcedureCall, 1.0).empty())
        ++replies;
    EXPECT_EQ(replies, 2);
    // The server's batch 0, two from the join and two from the granted requests.
    EXPECT_EQ(server.GetViewIDPool().GetAllocatedBatches(), (std::vector<int>{0, 1, 1, 1, 1}));

    NetBitStream odd;
    // An identifier the server has no handling for. It is named in the log, and nothing else is
    // expected to come of it.
    odd.WriteUInt8(200);
    ASSERT_TRUE(RawSend(raw, odd, port));
    ASSERT_TRUE(Pump([&] { return log.Contains("Unhandled message 200 from 127.0.0.1:"); }));
}

// A raw peer plays a server whose initialization messages are wrong, then right, then repeated.
TEST_F(NetworkSessionTest, AClientTakesOneWellFormedInitializationFromItsServer)
{
    INetworkPeer& raw = *RawPeer();
    ASSERT_TRUE(raw.Startup(4, 0));
    // The raw peer plays the server, so it has to let connections in; the client connects to it
    // like to any other.
    raw.SetMaximumIncomingConnections(2);
    const int port = raw.GetInternalAddress().port;
    NetworkManager& client = *Manager();
    ASSERT_EQ(client.ConnectToSingleIP("127.0.0.1", port, 0, ""), kConnectionOK);
    const std::vector<uint8_t> hello = PumpUntilRawReceives(raw, NetworkManager::kIDRequestClientInit);
    // The identifier 131 followed by a 32-bit 1, high byte first.
    ASSERT_EQ(hello, (std::vector<uint8_t>{131, 0, 0, 0, 1}));
    const SystemAddress clientAddress = Loopback(client.GetLocalPort());

    const auto init = [](uint32_t batchSize, uint32_t count, std::vector<uint32_t> batches) {
        NetBitStream stream;
        stream.WriteUInt8(NetworkManager::kIDClientInit);
        // Five words come before the batch numbers. The third is the player number, which the
        // client must report as 7 below; the fourth is the batch size and the fifth the count.
        for (uint32_t value : {1u, 0u, 7u, batchSize, count})
            stream.WriteUInt32(value);
        for (uint32_t batch : batches)
            stream.WriteUInt32(batch);
        return stream;
    };
    const struct
    {
        NetBitStream message;
        const char* error;
    } refused[] = {
        {init(0, 1, {1}), "batch size 0"},
        {init(50, 1000, {1}), "1000 batches in 32 bits"},
        {init(50, 1, {20000000}), "batch 20000000 of size 50"},
    };
    ObjectLog log;
    for (const auto& test : refused)
    {
        ASSERT_TRUE(raw.Send(test.message.GetData().data(), test.message.GetBitCount(), kNetworkReliableOrdered,
                             clientAddress));
        ASSERT_TRUE(Pump([&] { return log.Contains(test.error); })) << test.error;
        // The kit's connection already stands, but the manager counts as disconnected until it has
        // taken a proper initialization.
        EXPECT_EQ(client.GetPeerType(), kDisconnected) << test.error;
    }
    // Sent over the same connection as the refused ones, so a bad message does not spoil the
    // attempt for a good one after it.
    const NetBitStream good = init(50, 2, {3, 4});
    ASSERT_TRUE(raw.Send(good.GetData().data(), good.GetBitCount(), kNetworkReliableOrdered, clientAddress));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnConnectedToServer", 0}); }));
    EXPECT_EQ(client.GetPlayerID(), 7);
    EXPECT_EQ(client.GetViewIDPool().GetReceivedBatches(), (std::vector<int>{3, 4}));
    const NetBitStream again = init(50, 1, {9});
    ASSERT_TRUE(raw.Send(again.GetData().data(), again.GetBitCount(), kNetworkReliableOrdered, clientAddress));
    ASSERT_TRUE(Pump([&] { return log.Contains("or the server already sent it"); }));
    // Batch 9 from the repeated message must not be added, and the scripts must not hear of a
    // second connection.
    EXPECT_EQ(client.GetViewIDPool().GetReceivedBatches(), (std::vector<int>{3, 4}));
    EXPECT_EQ(CountHeard("OnConnectedToServer"), 1);
}

// A raw peer plays the relay proxy the server connects to: relayed messages, short ones among
// them, and its answers.
TEST_F(NetworkSessionTest, RelayedMessagesAreCheckedThenRegisterDisconnectAndAnswerThroughTheProxy)
{
    NetworkManager& server = *Manager();
    INetworkPeer& proxy = *RawPeer();
    const int port = StartBehindProxy(server, proxy);
    ASSERT_NE(port, 0);
    SystemAddress relayed;
    // In memory on a little-endian machine these are the bytes 0A 00 02 0A.
    relayed.binaryAddress = 0x0A02000Au; // 10.0.2.10
    relayed.port = 4321;
    const auto wrap = [&](const std::vector<uint8_t>& inner) { return Relayed(relayed, inner); };
    const auto send = [&](const std::vector<uint8_t>& bytes) { return RawSend(proxy, bytes, port); };
    ObjectLog log;
    // Five bytes are too few even for the 7-byte header, so there is no client address to read.
    ASSERT_TRUE(send({NetworkManager::kIDProxyMessage, 1, 2, 3, 4}));
    ASSERT_TRUE(Pump([&] { return log.Contains("Relayed message of 5 bytes"); }));
    // The header is complete, but the inner message announces a time stamp and ends after four of
    // its eight bytes: 7 + 5 = 12 bytes in all.
    ASSERT_TRUE(send(wrap({27, 0, 0, 0, 0})));
    ASSERT_TRUE(Pump([&] { return log.Contains("Relayed message of 12 bytes"); }));

    // Behind a time stamp the inner identifier is byte 16.
    ASSERT_TRUE(send(wrap({27, 0, 0, 0, 0, 0, 0, 0, 5, 131, 0, 0, 0, 1, 0, 0, 0, 1})));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerConnected", 1}); }));
    // The player is entered under the address from the header and not under that of the proxy that
    // delivered the message.
    EXPECT_EQ(server.GetPlayerIPAddress(1), "10.0.2.10");
    EXPECT_EQ(server.GetPlayerPort(1), 4321);
    const std::vector<uint8_t> reply = RawWait(proxy, NetworkManager::kIDProxyClientMessage);
    // The usual initialization of 29 bytes behind a 7-byte header, 36 in all.
    ASSERT_EQ(reply.size(), 7u + 1 + 4 * 5 + 4 * 2);
    const std::vector<uint8_t> header = wrap({});
    // The reply repeats the address and port in the form they came in; only the leading identifier
    // differs, marking the other direction.
    EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 7),
              (std::vector<uint8_t>{NetworkManager::kIDProxyClientMessage, header[1], header[2], header[3], header[4],
                                    header[5], header[6]}));
    EXPECT_EQ(reply[7], NetworkManager::kIDClientInit);

    // A relayed call runs as the relayed client's: the batch it asks for cannot go back to an address
    // the server has no connection of its own to.
    std::vector<uint8_t> call = {NetworkManager::kIDRemoteProcedureCall, 23};
    // The call is put together by hand: its identifier, the length 23, the 23 characters of the
    // name and four zero bytes.
    for (char c : std::string("__RPCRequestViewIDBatch"))
        call.push_back(static_cast<uint8_t>(c));
    call.insert(call.end(), {0, 0, 0, 0});
    ASSERT_TRUE(send(wrap(call)));
    ASSERT_TRUE(Pump([&] { return log.Contains("Failed to send RPC batch to client!"); }));
    // Batch 0, two from the join and one for this request. The batch stays allocated although the
    // reply could not be delivered.
    EXPECT_EQ(server.GetViewIDPool().GetAllocatedBatches().size(), 4u);
    // A name of length 0 makes the call unreadable; the server logs that and carries on.
    ASSERT_TRUE(send(wrap({NetworkManager::kIDRemoteProcedureCall, 0})));
    ASSERT_TRUE(Pump([&] { return log.Contains("Error receiving proxy RPC: "); }));

    ASSERT_TRUE(send(wrap({200})));
    // The log names the proxy, because that is the connection the message came in on.
    ASSERT_TRUE(Pump([&] { return log.Contains("Unhandled relayed message 200 from 127.0.0.1:"); }));
    // The relayed client leaves, while the connection to the proxy stays up for the answers that
    // follow.
    ASSERT_TRUE(send(wrap({19})));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerDisconnected", 1}); }));
    EXPECT_EQ(server.GetConnectionCount(), 0);

    const struct
    {
        int relayPort;
        int heard;
    } answers[] = {{7777, -2}, {0, -1}};
    for (const auto& test : answers)
    {
        NetBitStream answer;
        answer.WriteUInt8(NetworkManager::kIDProxyServerInit);
        answer.WriteUInt32(1);
        answer.WriteUInt16(static_cast<uint16_t>(test.relayPort));
        ASSERT_TRUE(RawSend(proxy, answer, port));
        ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnServerInitialized", test.heard}); })) << test.relayPort;
    }
}

// A peer connected to the server directly, even a registered player, cannot speak as the proxy:
// its relayed leave, call and registration naming another client, and its proxy answer, change
// nothing. Nor can the proxy itself once the server no longer uses one.
TEST_F(NetworkSessionTest, RelayedMessagesAndProxyAnswersFromAnyoneButTheServersOwnProxyChangeNothing)
{
    NetworkManager& server = *Manager();
    INetworkPeer& proxy = *RawPeer();
    const int port = StartBehindProxy(server, proxy);
    ASSERT_NE(port, 0);
    // Kept to show later that a foreign answer did not change it.
    const SystemAddress proxyAddress = server.GetProxyAddress(false);
    SystemAddress relayed;
    relayed.binaryAddress = 0x0A02000Au; // 10.0.2.10
    relayed.port = 4321;
    ASSERT_TRUE(RawSend(proxy, Relayed(relayed, {NetworkManager::kIDRequestClientInit, 0, 0, 0, 1}), port));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerConnected", 1}); }));
    INetworkPeer& stranger = *RawPeer();
    ASSERT_TRUE(RawConnect(stranger, port));
    // The stranger registers properly as player 2, so the refusals below cannot be put down to its
    // being unknown.
    ASSERT_TRUE(RawSend(stranger, {NetworkManager::kIDRequestClientInit, 0, 0, 0, 1}, port));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnPlayerConnected", 2}); }));
    // The player list and the batches are what a wrongly accepted message would change, so each
    // case is compared with this state.
    const std::vector<int> players = server.GetConnectedPlayers();
    const std::vector<int> batches = server.GetViewIDPool().GetAllocatedBatches();

    std::vector<uint8_t> call = {NetworkManager::kIDRemoteProcedureCall, 23};
    for (char c : std::string("__RPCRequestViewIDBatch"))
        call.push_back(static_cast<uint8_t>(c));
    call.insert(call.end(), {0, 0, 0, 0});
    // Differs from the relayed player in its port alone, which is enough to make it a new client
    // if the registration were accepted.
    SystemAddress newcomer = relayed;
    newcomer.port = 4322;
    // A grant of a relay port: the last two bytes, 0x1E61, are 7777.
    std::vector<uint8_t> answer = {NetworkManager::kIDProxyServerInit, 0, 0, 0, 1, 0x1E, 0x61};
    // The first four come from the stranger while the proxy is in use. The last two come from the
    // real proxy and must stay at the end, because using the proxy is switched off for them and
    // not switched on again.
    const struct
    {
        const char* what;
        INetworkPeer* from;
        std::vector<uint8_t> bytes;
        const char* refusal;
    } refused[] = {
        {"leave", &stranger, Relayed(relayed, {NetworkManager::kIDDisconnectionNotification}),
         "Relayed message from 127.0.0.1:"},
        {"call", &stranger, Relayed(relayed, call), "Relayed message from 127.0.0.1:"},
        {"registration", &stranger, Relayed(newcomer, {NetworkManager::kIDRequestClientInit, 0, 0, 0, 1}),
         "Relayed message from 127.0.0.1:"},
        {"answer", &stranger, answer, "Proxy answer from 127.0.0.1:"},
        {"proxy unused: leave", &proxy, Relayed(relayed, {NetworkManager::kIDDisconnectionNotification}),
         "this server does not use a proxy server"},
        {"proxy unused: answer", &proxy, answer, "this server does not use a proxy server"},
    };
    for (const auto& test : refused)
    {
        if (test.from == &proxy)
            server.SetUseProxy(false);
        // A new log for each case, since several share the same refusal text.
        ObjectLog log;
        ASSERT_TRUE(RawSend(*test.from, test.bytes, port)) << test.what;
        EXPECT_TRUE(Pump([&] { return log.Contains(test.refusal); })) << test.what;
        EXPECT_EQ(server.GetConnectedPlayers(), players) << test.what;
        EXPECT_EQ(server.GetViewIDPool().GetAllocatedBatches(), batches) << test.what;
        // This line would appear if the call had been run for the relayed player, as in the test
        // before.
        EXPECT_FALSE(log.Contains("Failed to send RPC batch")) << test.what;
        EXPECT_EQ(server.GetProxyAddress(false), proxyAddress) << test.what;
    }
    // Counted over all cases: no relayed leave removed a player and no answer was passed on to the
    // scripts.
    EXPECT_EQ(CountHeard("OnPlayerDisconnected"), 0);
    EXPECT_EQ(CountHeard("OnServerInitialized"), 0);
}

// A raw peer plays the relay proxy for a client: the client's relay request carries the server's
// address, its password and the NAT flag, and the proxy's initialization makes it a client.
TEST_F(NetworkSessionTest, AClientBehindTheProxyAsksItToRelayAndTakesItsInitialization)
{
    INetworkPeer& proxy = *RawPeer();
    ASSERT_TRUE(proxy.Startup(4, 0));
    proxy.SetMaximumIncomingConnections(2);
    const int proxyPort = proxy.GetInternalAddress().port;
    NetworkManager& client = *Manager();
    client.SetUseProxy(true);
    client.SetProxyAddress(Loopback(proxyPort));
    // The address names the server to be reached, but the request goes to the proxy, which is all
    // the client connects to here.
    ASSERT_EQ(client.ConnectToSingleIP("10.0.2.10", 7777, 0, "pw"), kConnectionOK);
    const std::vector<uint8_t> request = PumpUntilRawReceives(proxy, NetworkManager::kIDProxyInit);
    // 132, relay version 1, the server's address complemented and its port, has-password, the
    // password's length and bytes, use-NAT clear, network version 1; no field byte-aligned after
    // the flag.
    NetBitStream expected;
    expected.WriteUInt8(132);
    expected.WriteUInt32(1);
    // Inverted as in the relayed header: 10, 0, 2, 10 becomes F5, FF, FD, F5.
    for (uint8_t byte : {10, 0, 2, 10})
        expected.WriteUInt8(static_cast<uint8_t>(~byte));
    expected.WriteUInt16(7777);
    // This single bit shifts everything behind it, so the expected message is written with the
    // same stream type and not as a list of bytes.
    expected.WriteBit(true);
    expected.WriteUInt32(2);
    expected.WriteUInt8('p');
    expected.WriteUInt8('w');
    expected.WriteBit(false);
    expected.WriteUInt32(1);
    EXPECT_EQ(request, expected.GetData());

    NetBitStream init;
    init.WriteUInt8(NetworkManager::kIDClientInit);
    // Player number 4, a batch size of 50 and one batch, number 2, in the layout a server uses for
    // its own clients.
    for (uint32_t value : {1u, 0u, 4u, 50u, 1u, 2u})
        init.WriteUInt32(value);
    ASSERT_TRUE(proxy.Send(init.GetData().data(), init.GetBitCount(), kNetworkReliableOrdered,
                           Loopback(client.GetLocalPort())));
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnConnectedToServer", 0}); }));
    EXPECT_EQ(client.GetPlayerID(), 4);
    // For the session the client's server is the proxy; the address given to the connect call is
    // not reported here.
    EXPECT_EQ(client.GetServerAddress(), Loopback(proxyPort));
}

// A server started with NAT is reached by its GUID through the facilitator double: both sides
// punch, the client connects to the punched address and proves the password as in a direct
// connect.
TEST_F(NetworkSessionTest, AServerWithNatIsReachedByItsGuidAndTheClientStillProvesThePassword)
{
    // Kept on the heap so that it can be taken away in the middle of the test.
    auto facilitator = std::make_unique<NatFacilitatorDouble>();
    ASSERT_TRUE(facilitator->Start());
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    NetworkManager& stranger = *Manager();
    LogNotes(client);
    // The address is given to each manager before it starts or connects, since that is when it
    // turns to the facilitator.
    for (NetworkManager* manager : {&server, &client, &stranger})
        manager->SetFacilitatorAddress(Loopback(facilitator->GetPort()));
    server.SetIncomingPassword("sesame");
    ObjectLog log;
    ASSERT_EQ(server.InitializeServer(4, 0, true), kConnectionOK);
    EXPECT_TRUE(server.GetUseNat());
    // The GUID is handed out as decimal text, while connecting takes the number.
    const uint64_t serverGuid = std::stoull(server.GetLocalGUID());
    // The facilitator can bring a client together only with a server it already knows, so the test
    // waits until the server has signed in.
    ASSERT_TRUE(Pump([&] { return facilitator->Holds(serverGuid); }));

    ASSERT_EQ(client.ConnectToGuid(serverGuid, "sesame"), kConnectionOK);
    ASSERT_TRUE(Pump([&] { return HeardOne({1, "OnConnectedToServer", 0}) && HeardOne({0, "OnPlayerConnected", 1}); }));
    EXPECT_TRUE(log.Contains("Successfully performed NAT punchthrough to 127.0.0.1:" +
                             std::to_string(server.GetLocalPort())));
    // After the punch the client is connected to the server itself, not to the facilitator.
    EXPECT_EQ(client.GetServerAddress(), Loopback(server.GetLocalPort()));
    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(server.GetPlayerGUID(1), client.GetLocalGUID());
    EXPECT_EQ(facilitator->GetPunchesStarted(), 1);

    ASSERT_EQ(stranger.ConnectToGuid(serverGuid, "open up"), kConnectionOK);
    ASSERT_TRUE(Pump([&] { return HeardOne({2, "OnFailedToConnect", 23}); }));
    // A second punch was made and the refusal came after it: reaching the server does not replace
    // proving the password.
    EXPECT_EQ(facilitator->GetPunchesStarted(), 2);
    EXPECT_EQ(stranger.GetPeerType(), kDisconnected);
    EXPECT_EQ(server.GetConnectedPlayers(), std::vector<int>{1});

    // The client's facilitator is not its server: losing it leaves the session as it is.
    facilitator.reset();
    ASSERT_TRUE(Pump([&] { return log.Contains("Lost connection to NAT facilitator at 127.0.0.1:"); }));
    // Some more frames, in which a wrongly ended session would show up in the checks that follow.
    Pump(nullptr, 0.3);
    EXPECT_TRUE(client.IsClient());
    EXPECT_EQ(CountHeard("OnDisconnectedFromServer"), 0);
    EXPECT_EQ(server.GetConnectedPlayers(), std::vector<int>{1});
}

// The client's punch-through plug-in against the facilitator double: a GUID the facilitator does
// not hold, a target that leaves the facilitator during the punch and one that never punches
// back each reach the scripts with their code.
TEST_F(NetworkSessionTest, TheNatOutcomesOfTheClientsPunchThroughGiveTheirCodesAndMessages)
{
    NatFacilitatorDouble facilitator;
    ASSERT_TRUE(facilitator.Start());
    // A kit peer without the plug-in stands for the target: it never punches back.
    INetworkPeer& target = *RawPeer();
    // Connecting to the facilitator is enough to be listed there under the peer's GUID.
    ASSERT_TRUE(RawConnect(target, facilitator.GetPort()));
    const std::string targetGuid = std::to_string(target.GetGuid());
    ASSERT_TRUE(Pump([&] { return facilitator.Holds(target.GetGuid()); }));
    ObjectLog log;
    const struct
    {
        uint64_t guid;
        bool leaves;
        int code;
        std::string text;
    } outcomes[] = {
        {12345, false, 69, "NAT target 12345 not connected to NAT facilitator 127.0.0.1:" +
                                std::to_string(facilitator.GetPort())},
        {target.GetGuid(), true, 71, "Connection to target " + targetGuid + " lost\n"},
        {target.GetGuid(), false, 73, "Initiating NAT punchthrough attempt to target " + targetGuid + " failed\n"},
    };
    for (const auto& outcome : outcomes)
    {
        NetworkManager& client = *Manager();
        const int peer = static_cast<int>(m_Managers.size()) - 1;
        LogNotes(client);
        client.SetFacilitatorAddress(Loopback(facilitator.GetPort()));
        // The count keeps growing over the cases, so the start of this punch shows as an increase
        // and not as a fixed number.
        const int punches = facilitator.GetPunchesStarted();
        ASSERT_EQ(client.ConnectToGuid(outcome.guid, ""), kConnectionOK) << outcome.code;
        if (outcome.leaves)
        {
            // The target may leave only once the punch has begun. If it left earlier, its GUID
            // would be unknown and the client would hear 69 instead.
            ASSERT_TRUE(Pump([&] { return facilitator.GetPunchesStarted() > punches; })) << outcome.code;
            target.CloseConnection(Loopback(facilitator.GetPort()), true);
        }
        ASSERT_TRUE(Pump([&] { return HeardOne({peer, "OnFailedToConnect", outcome.code}); })) << outcome.code;
        EXPECT_TRUE(log.Contains(outcome.text)) << outcome.code;
        EXPECT_EQ(client.GetPeerType(), kDisconnected) << outcome.code;
        if (outcome.leaves)
        {
            // Past the punch's attempts nothing more comes of it; the target comes back for the next case.
            Pump(nullptr, 2.5);
            // The same peer connects again and keeps its GUID, which the last case needs.
            ASSERT_TRUE(target.Connect("127.0.0.1", facilitator.GetPort(), "", 0, 12, 500));
            ASSERT_FALSE(RawWait(target, NetworkManager::kIDConnectionRequestAccepted).empty());
            ASSERT_TRUE(Pump([&] { return facilitator.Holds(target.GetGuid()); }));
        }
    }
    // One message for each case. No manager started a server here, and no outcome was reported
    // twice.
    EXPECT_EQ(s_Heard.size(), 3u);
}

// The master server's redirect moves a server with NAT to another facilitator: the old one's
// goodbye is not taken for a lost facilitator, and clients find the server through the new one.
TEST_F(NetworkSessionTest, AServerMovedToAnotherFacilitatorIsFoundThroughTheNewOne)
{
    NatFacilitatorDouble first, second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    LogNotes(server);
    server.SetFacilitatorAddress(Loopback(first.GetPort()));
    ObjectLog log;
    ASSERT_EQ(server.InitializeServer(4, 0, true), kConnectionOK);
    const uint64_t serverGuid = std::stoull(server.GetLocalGUID());
    // Moved only once the server itself holds the connection.
    ASSERT_TRUE(Pump([&] { return log.Contains("Connected to facilitator at 127.0.0.1:" + std::to_string(first.GetPort())); }));
    // The new address is taken at once, as the next line checks; leaving the old facilitator and
    // signing in at the new one takes some frames.
    server.ChangeFacilitator(Loopback(second.GetPort()));
    EXPECT_EQ(server.GetFacilitatorAddress(false), Loopback(second.GetPort()));
    // Both halves are needed: known to the new one and gone from the old one.
    ASSERT_TRUE(Pump([&] { return second.Holds(serverGuid) && !first.Holds(serverGuid); }));
    // Time for a mistaken reconnect to happen, so that the two checks below mean something.
    Pump(nullptr, 0.3);
    EXPECT_FALSE(log.Contains("Connection lost to NAT facilitator, reconnecting."));
    EXPECT_FALSE(first.Holds(serverGuid));

    client.SetFacilitatorAddress(Loopback(second.GetPort()));
    ASSERT_EQ(client.ConnectToGuid(serverGuid, ""), kConnectionOK);
    ASSERT_TRUE(Pump([&] { return HeardOne({1, "OnConnectedToServer", 0}); }));

    // A disconnected manager only takes the address.
    NetworkManager& idle = *Manager();
    idle.ChangeFacilitator(Loopback(first.GetPort()));
    EXPECT_EQ(idle.GetFacilitatorAddress(false), Loopback(first.GetPort()));
    // With no session there is nothing to connect, so the change must not try and then complain.
    EXPECT_FALSE(log.Contains("Internal problem connecting to new facilitator address"));
}

// The host's kit without its punch-through client, as a kit that has none.
class KitWithoutNat final : public INetworkKit
{
public:
    // Wraps the host's kit without owning it; the wrapped kit has to outlive this object. Peers,
    // time and host names are passed on, and the rest is left to what the interface itself
    // provides.
    explicit KitWithoutNat(INetworkKit& kit) : m_Kit(kit) {}
    std::unique_ptr<INetworkPeer> CreatePeer() override { return m_Kit.CreatePeer(); }
    uint64_t GetTime() const override { return m_Kit.GetTime(); }
    bool ResolveHost(const char* name, std::string& dotted) const override { return m_Kit.ResolveHost(name, dotted); }

private:
    INetworkKit& m_Kit;
};

TEST_F(NetworkSessionTest, WithoutAPunchThroughClientAConnectByGuidFailsOnceTheFacilitatorAccepts)
{
    NatFacilitatorDouble facilitator;
    ASSERT_TRUE(facilitator.Start());
    INetworkKit& hostKit = *GetNetworkKit();
    KitWithoutNat kit(hostKit);
    // The replacement is in place only while the manager is made, as that is when the manager
    // takes what it needs from the kit. The host's kit is put back straight after.
    SetNetworkKit(&kit);
    NetworkManager& client = *Manager();
    SetNetworkKit(&hostKit);
    client.SetFacilitatorAddress(Loopback(facilitator.GetPort()));
    ObjectLog log;
    // The call still succeeds, because the lack shows only when the punch should begin.
    ASSERT_EQ(client.ConnectToGuid(5, ""), kConnectionOK);
    ASSERT_TRUE(Pump([&] { return HeardOne({0, "OnFailedToConnect", 73}); }));
    EXPECT_TRUE(log.Contains("Failed to start NAT punchthrough to 5 using 127.0.0.1:" +
                             std::to_string(facilitator.GetPort())));
    // Neither a punch nor a question about an unknown target reached the facilitator: the attempt
    // ended on the client's side.
    EXPECT_EQ(facilitator.GetPunchesStarted() + facilitator.GetUnknownTargets(), 0);
}

// Views on objects of a server and its clients: each manager's views are made while it is the
// process's network manager.
class NetworkViewTest : public NetworkSessionTest
{
protected:
    void SetUp() override
    {
        NetworkSessionTest::SetUp();
        // The frames and views of these tests need a time manager in its slot.
        m_Time = CreateObjectFromCode<TimeManager>();
        ManagerTable::SetManager(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        // The order runs backwards from the making: the test's objects with their views go while
        // the managers still exist, then the time manager, and the managers and the kit last, in
        // the base class.
        ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
        for (int id : m_Objects.ids)
            if (Object* object = Object::FindLoaded(id))
                DestroyObjectNow(object);
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
        NetworkSessionTest::TearDown();
    }
    // An object with a view observing its transform, in the given mode, held by `manager`.
    NetworkView* ViewOn(NetworkManager& manager, const NetworkViewID& id, int mode = NetworkView::kReliableDeltaCompressed)
    {
        // The slot still holds this manager on return. A test that wants another one to act or to
        // log has to set the slot again after calling this.
        ManagerTable::SetManager(kNetworkManagerSlot, &manager);
        Vorta::GameObject* object = MakeGameObject("Ball");
        m_Objects.push_back(object);
        auto* view = AddTestComponent<NetworkView>(*object);
        view->SetStateSynchronization(mode);
        view->Reset();
        // The identifier is set before the view awakes, so it awakes already carrying the one it
        // shares with its copies on other managers.
        view->SetViewID(id);
        view->AwakeAfterLoad(kAwakeDefault);
        return view;
    }
    static Transform& TransformOf(NetworkView& view) { return *view.GetGameObject()->GetTransform(); }
    // A transform's state in plain mode (as an unreliable view sends it) at `position`.
    static NetBitStream PlainTransformState(const Vector3f& position)
    {
        NetBitStream stream;
        StatePacker packer(stream, false);
        // The packer takes its values by reference, because the same calls serve for reading, so
        // the constant argument is copied first.
        Vector3f p = position;
        Quaternionf rotation = Quaternionf::identity();
        Vector3f scale(1, 1, 1);
        // Position, rotation, scale: a receiver reads the values back in this order, as nothing in
        // the stream names them.
        packer.SerializeVector3(p, 0.0F);
        packer.SerializeQuaternion(rotation, 0.0F);
        packer.SerializeVector3(scale, 0.0F);
        return stream;
    }
    static void Move(NetworkView& view, const Vector3f& position)
    {
        Transform& transform = TransformOf(view);
        // Rotation and scale are written back unchanged, so that only the position differs from
        // the last state.
        transform.SetLocalTRS(position, transform.GetLocalRotation(), transform.GetLocalScale());
    }
    bool Arrives(NetworkView& view, const Vector3f& position)
    {
        return Pump([&] {
            const Vector3f at = TransformOf(view).GetLocalPosition();
            // Each axis may be off by less than 0.0001, so the wait does not hang on exact
            // floating-point equality.
            return std::fabs(at.x - position.x) < 1e-4F && std::fabs(at.y - position.y) < 1e-4F &&
                   std::fabs(at.z - position.z) < 1e-4F;
        });
    }
    // Sends as the server would in its frame: from the server's own slot.
    void SendAsServer(NetworkManager& server, NetworkView& view)
    {
        // The view sends through whichever manager is in the slot. The previous one is put back so
        // that the logging set up by the test is not disturbed.
        Object* before = ManagerTable::GetManager(kNetworkManagerSlot);
        ManagerTable::SetManager(kNetworkManagerSlot, &server);
        view.SendStateToAll();
        ManagerTable::SetManager(kNetworkManagerSlot, before);
    }

    TimeManager* m_Time = nullptr;
    // The objects the test made, by the IDs they had when made: a test may destroy any of them.
    struct KeptObjects
    {
        // IDs and not pointers: looking up the ID of a destroyed object finds nothing, while a
        // kept pointer would dangle.
        std::vector<int> ids;
        void push_back(Vorta::GameObject* object) { ids.push_back(object->GetInstanceID()); }
        void clear() { ids.clear(); }
    } m_Objects;
};

TEST_F(NetworkViewTest, AServersTransformReachesItsClientsAndAJoinerGetsTheInitialStateInTheSameSend)
{
    NetworkManager& server = *Manager();
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(first, 1, port));
    const NetworkViewID id = server.AllocateViewID();
    NetworkView& source = *ViewOn(server, id);
    NetworkView& atFirst = *ViewOn(first, id);
    // This view exists before its manager has joined, so the join itself creates nothing and only
    // the state is still missing.
    NetworkView& atSecond = *ViewOn(second, id);
    EXPECT_EQ(source.GetOwnerAddress(), server.GetOwnInternalAddress());
    // A client has no address to give for the server's views; the owner reads as zero.
    EXPECT_EQ(atFirst.GetOwnerAddress().binaryAddress, 0u);

    // The frame update sends at the send rate.
    Move(source, Vector3f(1, 2, 3));
    ASSERT_TRUE(Arrives(atFirst, Vector3f(1, 2, 3)));
    // A quarter turn about the y axis, together with a new position and scale, so that all three
    // parts of the state are seen to travel.
    TransformOf(source).SetLocalTRS(Vector3f(4, 5, 6), Quaternionf(0.0F, 0.70710678F, 0.0F, 0.70710678F),
                                    Vector3f(2, 2, 2));
    ASSERT_TRUE(Arrives(atFirst, Vector3f(4, 5, 6)));
    EXPECT_NEAR(TransformOf(atFirst).GetLocalRotation().y, 0.70710678F, 1e-4F);
    EXPECT_NEAR(TransformOf(atFirst).GetLocalScale().x, 2.0F, 1e-5F);

    // From here no frame sends the view before the test does: the frames of the join would, once
    // they took a send interval in real time, give the joiner its initial state themselves.
    server.SetSendRate(0.0F);
    ASSERT_TRUE(Join(second, 2, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 2; }));
    // The lines about sending are details and are logged from level 2 on.
    server.SetDebugLevel(2);
    ObjectLog log;
    Move(source, Vector3f(7, 8, 9));
    SendAsServer(server, source);
    // One send does both: an update for the client that already has its first state and a full
    // state for the one that has just joined.
    EXPECT_EQ(log.Count("Sending generic state update, broadcast on, view ID '" + id.ToString() + "'\n"), 1);
    EXPECT_EQ(log.Count("Sending generic initial state update, broadcast on, view ID '" + id.ToString() + "'\n"), 1);
    ASSERT_TRUE(Arrives(atSecond, Vector3f(7, 8, 9)));
    ASSERT_TRUE(Arrives(atFirst, Vector3f(7, 8, 9)));

    // Unmoved, a reliable view sends nothing; an unreliable one sends each time.
    log.TakeTexts();
    SendAsServer(server, source);
    EXPECT_EQ(log.Count("Sending generic state update, broadcast on, view ID '" + id.ToString() + "'\n"), 0);
    source.SetStateSynchronization(NetworkView::kUnreliable);
    SendAsServer(server, source);
    SendAsServer(server, source);
    // Two sends without any movement in between still give two updates in unreliable mode.
    EXPECT_EQ(log.Count("Sending generic state update, broadcast on, view ID '" + id.ToString() + "'\n"), 2);
}

TEST_F(NetworkViewTest, AClientsOwnViewTravelsToTheServerAndOthersAreRefusedOrFiltered)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    // The client has to be in the slot while it hands out an identifier and gets its view.
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    const NetworkViewID id = client.AllocateViewID();
    NetworkView& own = *ViewOn(client, id);
    NetworkView& atServer = *ViewOn(server, id);
    EXPECT_EQ(own.GetOwnerAddress(), client.GetOwnInternalAddress());
    // The server works out the owner from the identifier, which lies in a batch it gave to this
    // client.
    EXPECT_EQ(atServer.GetOwnerAddress(), Loopback(client.GetLocalPort()));
    Move(own, Vector3f(-1, 0, 5));
    ASSERT_TRUE(Arrives(atServer, Vector3f(-1, 0, 5)));

    // A state for the server's own view from the client is not the client's to send.
    const NetworkViewID serverOwned = server.AllocateViewID();
    NetworkView& serverView = *ViewOn(server, serverOwned);
    // A second view on the client under the server's identifier lets the client send a state in
    // the normal form for something it does not own.
    NetworkView& forged = *ViewOn(client, serverOwned);
    LogNotes(server);
    ObjectLog log;
    Move(forged, Vector3f(9, 9, 9));
    // The state must leave through the client; the slot goes back to the server right after, so
    // that its notes are the ones logged.
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    forged.SendState(client.GetServerAddress(), false);
    LogNotes(server);
    ASSERT_TRUE(Pump([&] { return log.Contains("who does not own it. Packet was ignored."); }));
    // The server's object is still where it was made.
    EXPECT_EQ(TransformOf(serverView).GetLocalPosition().x, 0.0F);

    // A group the server does not receive from this client is dropped with a note.
    own.SetGroup(5);
    atServer.SetGroup(5);
    server.SetReceivingEnabled(1, 5, false);
    Move(own, Vector3f(3, 3, 3));
    ASSERT_TRUE(Pump([&] { return log.Contains("ignored it because the channel 5 is disabled.\n"); }));
    // Still -1 from the first move of this test: the state was dropped and not put off.
    EXPECT_EQ(TransformOf(atServer).GetLocalPosition().x, -1.0F);
}

TEST_F(NetworkViewTest, ReceivedStatesAreAppliedOnlyWhenWholeFiniteAndAfterTheInitialOne)
{
    // No session is needed, as the states are handed to the views directly.
    NetworkManager& manager = *Manager();
    NetworkView& reliable = *ViewOn(manager, NetworkViewID::MakeAllocatedID(60));
    NetworkView& unreliable = *ViewOn(manager, NetworkViewID::MakeAllocatedID(61), NetworkView::kUnreliable);
    const auto state = PlainTransformState;
    ObjectLog log;
    NetBitStream early = state(Vector3f(1, 1, 1));
    // A reliable view takes updates relative to a state it already has, so before the initial one
    // it must refuse them. The unreliable view below accepts the same kind of message at once.
    reliable.ReceiveState(early, NetworkMessageInfo(), NetworkManager::kIDStateUpdate);
    EXPECT_TRUE(log.Contains("Received state update for view ID " + reliable.GetViewID().ToString() +
                             " but no initial state has ever been sent. Ignoring message.\n"));
    EXPECT_EQ(TransformOf(reliable).GetLocalPosition().x, 0.0F);
    NetBitStream plain = state(Vector3f(2, 2, 2));
    unreliable.ReceiveState(plain, NetworkMessageInfo(), NetworkManager::kIDStateUpdate);
    EXPECT_EQ(TransformOf(unreliable).GetLocalPosition().x, 2.0F);

    // One infinite coordinate spoils the whole state. The position stays at 2, and the infinity
    // does not get into the transform.
    NetBitStream infinite = state(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    unreliable.ReceiveState(infinite, NetworkMessageInfo(), NetworkManager::kIDStateUpdate);
    EXPECT_TRUE(log.Contains("holds no finite number; it is ignored."));
    EXPECT_EQ(TransformOf(unreliable).GetLocalPosition().x, 2.0F);
    const NetBitStream whole = state(Vector3f(5, 5, 5));
    // The last 40 bits are cut off, so the position is complete and only the end of the state is
    // missing. It must still not be applied, since a state counts as a whole or not at all.
    NetBitStream cut(whole.GetData().data(), whole.GetData().size(), whole.GetBitCount() - 40);
    unreliable.ReceiveState(cut, NetworkMessageInfo(), NetworkManager::kIDStateUpdate);
    EXPECT_EQ(TransformOf(unreliable).GetLocalPosition().x, 2.0F);
}

// A view keeps what it found its observed component to be between states, so each check here
// follows a change the view must notice: another component observed, that component destroyed,
// another object destroyed while the same one stays observed.
TEST_F(NetworkViewTest, ReceivedStatesReachTheComponentObservedNowAndNoneOnceItIsDestroyed)
{
    NetworkManager& manager = *Manager();
    NetworkView& view = *ViewOn(manager, NetworkViewID::MakeAllocatedID(62), NetworkView::kUnreliable);
    Vorta::GameObject* other = MakeGameObject("Other");
    m_Objects.push_back(other);
    Transform& otherTransform = *other->GetTransform();
    // Each state has a different x, so a check shows exactly which one arrived and where.
    const auto receive = [&](float x) {
        NetBitStream stream = PlainTransformState(Vector3f(x, 0, 0));
        view.ReceiveState(stream, NetworkMessageInfo(), NetworkManager::kIDStateUpdate);
    };
    receive(1);
    EXPECT_EQ(TransformOf(view).GetLocalPosition().x, 1.0F);

    view.SetObserved(&otherTransform);
    receive(2);
    EXPECT_EQ(otherTransform.GetLocalPosition().x, 2.0F);
    // The view's own transform keeps the 1 from before, so the state went to the new component and
    // to no other.
    EXPECT_EQ(TransformOf(view).GetLocalPosition().x, 1.0F);

    // Some other object goes: the observed one still takes the state.
    DestroyGameObjectHierarchy(*MakeGameObject("Passing"));
    receive(3);
    EXPECT_EQ(otherTransform.GetLocalPosition().x, 3.0F);

    ObjectLog log;
    DestroyGameObjectHierarchy(*other);
    // With the observed component gone the state must go nowhere. In particular it must not fall
    // back to the view's own transform, which is still at 1.
    receive(4);
    EXPECT_TRUE(log.Contains(
        "Receiving state for an object whose network view exists but the observed object no longer exists"));
    EXPECT_EQ(TransformOf(view).GetLocalPosition().x, 1.0F);

    // The view recovers once it has something to observe again.
    view.SetObserved(&TransformOf(view));
    receive(5);
    EXPECT_EQ(TransformOf(view).GetLocalPosition().x, 5.0F);
}

TEST_F(NetworkViewTest, GroupsScopesUnsupportedObservedComponentsAndSceneIdentifiers)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    NetworkView& view = *ViewOn(server, server.AllocateViewID());
    LogNotes(server);
    ObjectLog log;
    view.SetGroup(32);
    EXPECT_TRUE(log.Contains("Groups must be between 0 and 31."));
    // The refused 32 leaves the group as it was, at 0; 31 is the highest allowed.
    EXPECT_EQ(view.GetGroup(), 0u);
    view.SetGroup(31);
    EXPECT_EQ(view.GetGroup(), 31u);
    // Setting the scope for a player who is not connected fails and says so by its result as well.
    EXPECT_FALSE(view.SetScope(8, false));
    EXPECT_TRUE(log.Contains("Player index 8 not found when setting scope in network view " +
                             view.GetViewID().ToString()));
    EXPECT_TRUE(view.SetScope(1, false));
    // The check goes by an index and not by the player number: player 1, the first to join, holds
    // index 0.
    EXPECT_FALSE(view.CheckScope(0));
    // An index not met before starts out in scope, and the log notes its first appearance.
    EXPECT_TRUE(view.CheckScope(6));
    EXPECT_TRUE(log.Contains("New scope index 6 is now in scope for " + view.GetViewID().ToString()));

    Object* light = Object::CreateByClassID(108, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(light, nullptr);
    // Attached to the view's own object, so that it is destroyed along with it.
    view.GetGameObject()->AttachComponent(*static_cast<Vorta::Component*>(light));
    view.SetObserved(static_cast<Vorta::Component*>(light));
    // Player 1 is put back in scope, so the missing send below can be blamed on the component and
    // not on the scope.
    view.SetScope(1, true);
    server.SetDebugLevel(2);
    SendAsServer(server, view);
    EXPECT_TRUE(log.Contains("Network View synchronization of  Light is not supported. Pack the state manually from a "
                             "script."));
    EXPECT_FALSE(log.Contains("Sending generic initial state update"));

    // The prefix is set before the view awakes, because the view takes it over at that point.
    server.SetLevelPrefix(3);
    ManagerTable::SetManager(kNetworkManagerSlot, &server);
    Vorta::GameObject* placed = MakeGameObject("Placed");
    m_Objects.push_back(placed);
    auto* sceneView = AddTestComponent<NetworkView>(*placed);
    sceneView->SetViewID(NetworkViewID::MakeSceneID(12));
    sceneView->AwakeAfterLoad(kAwakeReadFromFile);
    // A scene identifier gets the manager's level prefix when it awakes after being read from a
    // file, and the manager then finds the view under the complete identifier.
    EXPECT_EQ(sceneView->GetViewID().levelPrefix, 3u);
    EXPECT_EQ(server.FindNetworkView(sceneView->GetViewID()), sceneView);
}

// A send whose state could not be packed gives no player its initial state, so the first send
// that can pack one still gives it: a reliable copy takes no update before that.
TEST_F(NetworkViewTest, AJoinerWhoseFirstStateCouldNotBePackedGetsItsInitialStateFromTheNextSend)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    // No frame sends the view before the test does.
    server.SetSendRate(0.0F);
    const NetworkViewID id = server.AllocateViewID();
    NetworkView& source = *ViewOn(server, id);
    NetworkView& copy = *ViewOn(client, id);

    Object* light = Object::CreateByClassID(108, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(light, nullptr);
    source.GetGameObject()->AttachComponent(*static_cast<Vorta::Component*>(light));
    // A component the view cannot pack makes the first send fail on purpose.
    source.SetObserved(static_cast<Vorta::Component*>(light));
    LogNotes(server);
    server.SetDebugLevel(2);
    ObjectLog log;
    SendAsServer(server, source);
    EXPECT_TRUE(log.Contains("Network View synchronization of  Light is not supported."));
    // The failed send must not count as having given the player its first state.
    EXPECT_EQ(log.Count("Sending generic initial state update, broadcast on, view ID '" + id.ToString() + "'\n"), 0);

    source.SetObserved(&TransformOf(source));
    Move(source, Vector3f(1, 2, 3));
    SendAsServer(server, source);
    // The second send gives an initial state and no update. Had the player been marked as served
    // before, this would be an update and the client's copy would refuse it.
    EXPECT_EQ(log.Count("Sending generic initial state update, broadcast on, view ID '" + id.ToString() + "'\n"), 1);
    EXPECT_EQ(log.Count("Sending generic state update, broadcast on, view ID '" + id.ToString() + "'\n"), 0);
    ASSERT_TRUE(Arrives(copy, Vector3f(1, 2, 3)));
    EXPECT_FALSE(log.Contains("but no initial state has ever been sent"));

    // With its initial state given, the player takes updates.
    Move(source, Vector3f(4, 5, 6));
    SendAsServer(server, source);
    EXPECT_EQ(log.Count("Sending generic state update, broadcast on, view ID '" + id.ToString() + "'\n"), 1);
    ASSERT_TRUE(Arrives(copy, Vector3f(4, 5, 6)));
}
} // namespace

namespace
{
// A call one manager received: which manager, the call's number parameter, its sender and stamp.
struct ReceivedCall
{
    int peer;
    uint32_t value;
    SystemAddress sender;
    uint64_t timestamp;
};

class NetworkRPCTest : public NetworkViewTest
{
protected:
    void SetUp() override
    {
        NetworkViewTest::SetUp();
        // Destroying over the network goes through delayed calls, so these tests need their
        // manager in its slot.
        m_Delayed = CreateObjectFromCode<DelayedCallManager>();
        ManagerTable::SetManager(kDelayedCallManagerSlot, m_Delayed);
    }
    void TearDown() override
    {
        // Objects go by ID: some were destroyed by the test, and clones are found by name.
        std::vector<int> ids = m_Objects.ids;
        // The clones were made by the managers and not by the test, so they are not among the kept
        // objects and are searched for here by the ending of their name.
        std::vector<Object*> all;
        Object::FindObjectsOfTypeArray(Vorta::GameObject::kClassID, &all, 0);
        for (Object* object : all)
            if (std::string(object->GetName()).find("(Clone)") != std::string::npos)
                ids.push_back(object->GetInstanceID());
        m_Objects.clear();
        for (int id : ids)
            if (Object* object = Object::FindLoaded(id))
                DestroyObjectNow(object);
        ManagerTable::SetManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectNow(m_Delayed);
        NetworkViewTest::TearDown();
    }
    // Registers "Echo" on the manager. Its parameters: the mode (3 bits) and a number. A server
    // relays a client's call as the script dispatch does.
    void ListenForEcho(NetworkManager& manager, int peer)
    {
        manager.RegisterRPC("Echo", [this, &manager, peer](const RemoteCallParameters& call) {
            // The call arrives as bits with a bit count; the size in bytes is rounded up, so the
            // 35 bits of an echo take 5 bytes.
            NetBitStream stream(call.bits, (call.bitCount + 7) / 8, call.bitCount);
            uint32_t mode = 0;
            uint32_t value = 0;
            stream.ReadBits(mode, 3);
            stream.ReadUInt32(value);
            m_Calls.push_back({peer, value, call.sender, call.timestamp});
            // Rewound because the relay passes on the whole parameter block, the mode included,
            // and reading has moved the position to its end.
            stream.SetReadPosition(0);
            manager.RelayRPC("Echo", static_cast<int>(mode), NetworkViewID(), 0, call.timestamp, call.sender, stream);
        });
    }
    static NetBitStream Echo(int mode, uint32_t value)
    {
        NetBitStream stream;
        // The mode is part of the parameters as well as an argument of the send, because the
        // receiver has to know it in order to relay the call: 3 bits of mode and 32 of number.
        stream.WriteBits(static_cast<uint32_t>(mode), 3);
        stream.WriteUInt32(value);
        return stream;
    }
    // The numbers the peer received, in order.
    std::vector<uint32_t> ValuesAt(int peer) const
    {
        std::vector<uint32_t> values;
        for (const ReceivedCall& call : m_Calls)
            if (call.peer == peer)
                values.push_back(call.value);
        return values;
    }
    bool Receives(int peer, size_t count)
    {
        // Returns as soon as enough calls are there. More may follow, so the tests compare the
        // full list themselves.
        return Pump([&] { return ValuesAt(peer).size() >= count; }, 5.0);
    }
    // Lets the managers run a little, for messages that should not arrive.
    void Settle() { Pump(nullptr, 0.3); }
    // A prefab of a root and a child: with one view on the root, or one on each.
    Vorta::GameObject* Prefab(const char* name, int views)
    {
        Vorta::GameObject* root = MakeGameObject(name);
        m_Objects.push_back(root);
        Vorta::GameObject* child = MakeGameObject("Part");
        m_Objects.push_back(child);
        child->GetTransform()->SetParent(root->GetTransform());
        // With 0 there is no view, with 1 it sits on the root, and with 2 the child gets the
        // second one.
        for (int i = 0; i < views; ++i)
            AddTestComponent<NetworkView>(i == 0 ? *root : *child);
        return root;
    }
    static void Name(NetworkManager& manager, Vorta::GameObject& prefab, const GUID& guid)
    {
        // Starts from the manager's present table, so that naming a second prefab does not drop
        // the first.
        NetworkManager::AssetToPrefab table = manager.GetAssetToPrefab();
        table[guid] = PPtr<Vorta::GameObject>(&prefab);
        manager.SetAssetToPrefab(table);
        manager.AwakeAfterLoad(kAwakeDefault);
    }
    // An instantiate call as a peer sends it, with the view identifiers given after the count.
    static NetBitStream InstantiateCall(const GUID& guid, uint8_t index, int32_t count,
                                        std::vector<NetworkViewID> ids = {})
    {
        // The fields are the group, the four GUID words, the component index, the position, the
        // rotation, the count and the identifiers. The count is given separately from the list, so
        // a test can announce more identifiers than it sends.
        NetBitStream stream;
        StatePacker packer(stream, false);
        int32_t group = 0;
        packer.SerializeInt(group);
        for (uint32_t word : guid.data)
        {
            int32_t value = static_cast<int32_t>(word);
            packer.SerializeInt(value);
        }
        char component = static_cast<char>(index);
        packer.SerializeChar(component);
        Vector3f position = Vector3f::zero;
        Quaternionf rotation = Quaternionf::identity();
        packer.SerializeVector3(position, 0.0F);
        packer.SerializeQuaternion(rotation, 0.0F);
        packer.SerializeInt(count);
        for (NetworkViewID& id : ids)
            packer.SerializeViewID(id);
        return stream;
    }
    // The views with the identifier, over every manager's objects.
    static int CountObjectsNamed(const std::string& name)
    {
        // Counts the game objects with exactly this name. The peers share one process, so their
        // clones are added up: three peers with one clone each give 3.
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeArray(Vorta::GameObject::kClassID, &objects, 0);
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](Object* object) {
            return name == object->GetName();
        }));
    }

    DelayedCallManager* m_Delayed = nullptr;
    // Filled by the listeners in the order the calls are run, for every manager that listens.
    std::vector<ReceivedCall> m_Calls;
};

TEST_F(NetworkRPCTest, BufferedCallsReachLateJoinersInOrderAndRemovalTakesOnlyWhatMatches)
{
    NetworkManager& server = *Manager();
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    for (int i = 0; i < 3; ++i)
        ListenForEcho(*m_Managers[static_cast<size_t>(i)], i);
    const int port = StartServer(server);
    ASSERT_TRUE(Join(first, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));

    // A server's call goes to every client whatever its mode; bit 4 buffers it.
    server.SendRPC("Echo", 6, Echo(6, 1), NetworkViewID(), 0);
    server.SendRPC("Echo", 5, Echo(5, 2), NetworkViewID(), 3);
    server.SendRPC("Echo", 0, Echo(0, 3), NetworkViewID(), 0);
    ASSERT_TRUE(Receives(1, 3));
    EXPECT_EQ(ValuesAt(1), (std::vector<uint32_t>{1, 2, 3}));
    // The buffer holds the calls in the order they were made, each with its sender and group;
    // player 0 is the server.
    ASSERT_EQ(server.GetRPCBuffer().size(), 2u);
    EXPECT_EQ(server.GetRPCBuffer()[1].sender, 0);
    EXPECT_EQ(server.GetRPCBuffer()[1].group, 3);

    const uint64_t beforeJoin = server.GetTimestampMilliseconds();
    ASSERT_TRUE(Join(second, 2, port));
    ASSERT_TRUE(Receives(2, 2));
    EXPECT_EQ(ValuesAt(2), (std::vector<uint32_t>{1, 2}));
    // Replayed calls carry the time of the joining, not of the call.
    EXPECT_GE(m_Calls.back().timestamp + 50, beforeJoin);

    // A client's call for the server is neither relayed nor buffered; one for the others is both.
    first.SendRPC("Echo", 0, Echo(0, 10), NetworkViewID(), 0);
    first.SendRPC("Echo", 5, Echo(5, 11), NetworkViewID(), 0);
    ASSERT_TRUE(Receives(2, 3));
    // The server runs both calls. The second client gets only the one meant for the others, and
    // the sender does not get its own call back.
    EXPECT_EQ(ValuesAt(0), (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(ValuesAt(2), (std::vector<uint32_t>{1, 2, 11}));
    EXPECT_EQ(ValuesAt(1), (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_EQ(server.GetRPCBuffer().size(), 3u);
    EXPECT_EQ(server.GetRPCBuffer()[2].sender, 1);

    // A group above 31 is sent nowhere.
    server.SendRPC("Echo", 2, Echo(2, 20), NetworkViewID(), 32);
    Settle();
    EXPECT_EQ(ValuesAt(1).size(), 3u);

    // A client's removal reaches only its own calls, even naming the server.
    LogNotes(server);
    ObjectLog log;
    ManagerTable::SetManager(kNetworkManagerSlot, &first);
    // The client names the server's calls in every group. The server narrows this to the client's
    // own, so of three buffered calls only number 11 goes.
    first.RemoveRPCs(0, NetworkViewID(), 0xFFFFFFFFu);
    LogNotes(server);
    ASSERT_TRUE(Pump([&] { return server.GetRPCBuffer().size() == 2u; }));
    EXPECT_TRUE(log.Contains("Player 1 asked to remove the RPC calls of player 0; only its own are removed."));
    EXPECT_TRUE(log.Contains("RPC Echo with " + NetworkViewID().ToString() +
                             ", player ID 1 and group 0, removed from RPC buffer."));

    // On the server: by group, then everything.
    server.RemoveRPCs(-1, NetworkViewID(), 1u << 3);
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.GetRPCBuffer()[0].group, 0);
    // No buffered call has this identifier, so nothing is removed, and the log reports 0.
    server.RemoveRPCs(-1, NetworkViewID::MakeAllocatedID(7), 0xFFFFFFFFu);
    EXPECT_EQ(server.GetRPCBuffer().size(), 1u);
    server.RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_TRUE(server.GetRPCBuffer().empty());
    EXPECT_TRUE(log.Contains("1 RPC function were removed with RemoveRPC"));
    EXPECT_TRUE(log.Contains("0 RPC function were removed with RemoveRPC"));
}

TEST_F(NetworkRPCTest, ClientsBufferedCallsAreCappedAndTargetedCallsReachOnePlayer)
{
    NetworkManager& server = *Manager();
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    for (int i = 0; i < 3; ++i)
        ListenForEcho(*m_Managers[static_cast<size_t>(i)], i);
    // One buffered call per player is enough to see the cap work with the second.
    server.SetMaximumBufferedCallsPerPlayer(1);
    const int port = StartServer(server);
    ASSERT_TRUE(Join(first, 1, port));
    ASSERT_TRUE(Join(second, 2, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 2; }));
    LogNotes(server);
    ObjectLog log;
    first.SendRPC("Echo", 5, Echo(5, 1), NetworkViewID(), 0);
    first.SendRPC("Echo", 6, Echo(6, 2), NetworkViewID(), 0);
    ASSERT_TRUE(Receives(2, 2));
    EXPECT_EQ(ValuesAt(2), (std::vector<uint32_t>{1, 2}));
    // Both calls reached the other client, but only the first was kept: the cap limits the buffer,
    // not the delivery.
    EXPECT_EQ(server.GetRPCBuffer().size(), 1u);
    EXPECT_TRUE(log.Contains("already has 1 buffered RPC calls from its address; 'Echo' was relayed but not buffered."));
    // The server's own calls are not capped.
    server.SendRPC("Echo", 6, Echo(6, 3), NetworkViewID(), 0);
    server.SendRPC("Echo", 6, Echo(6, 4), NetworkViewID(), 0);
    // One from the client and two from the server.
    EXPECT_EQ(server.GetRPCBuffer().size(), 3u);

    const PlayerEntry* target = server.FindPlayer(2);
    ASSERT_NE(target, nullptr);
    server.SendTargetedRPC("Echo", *target, Echo(3, 9), 0);
    ASSERT_TRUE(Pump([&] { return ValuesAt(2).back() == 9; }));
    Settle();
    // The last number at the first client is still the 4 from the server's call to everybody, so
    // the targeted 9 did not come here.
    EXPECT_EQ(ValuesAt(1).back(), 4u);
    // The relay names its target by number and has to look it up. Player 7 does not exist, so it
    // logs that and sends nothing.
    server.RelayTargetedRPC("Echo", Echo(3, 10), 7);
    EXPECT_TRUE(log.Contains("Couldn't relay RPC call 'Echo' because the player 7 is not connected"));
    server.RelayTargetedRPC("Echo", Echo(3, 11), 1);
    ASSERT_TRUE(Pump([&] { return ValuesAt(1).back() == 11; }));
}

// Three sessions from one address, each buffering 4096 calls of 8 KB, leave the server holding
// one sender's bytes and no more: the caps follow the address, not the player number. One call
// above the bound of a buffered call is relayed but not buffered, its sender named.
TEST_F(NetworkRPCTest, BufferedBytesAreCappedPerSenderAcrossReconnectsAndAHugeCallIsNotBuffered)
{
    NetworkManager& server = *Manager();
    ListenForEcho(server, 0);
    const int port = StartServer(server);
    const auto bigEcho = [](uint32_t value, size_t padding) {
        NetBitStream stream = Echo(5, value);
        const std::vector<uint8_t> bytes(padding, 0x5A);
        // The padding follows the 35 bits directly, so a call with 8192 bytes of it is 8197 bytes
        // long after rounding up.
        stream.WriteBytes(bytes.data(), bytes.size());
        return stream;
    };
    const auto bufferedBytes = [&] {
        size_t bytes = 0;
        // Counts the name along with the parameters: 8197 + 4 for "Echo" gives 8201 bytes per
        // call.
        for (const BufferedRPC& call : server.GetRPCBuffer())
            bytes += call.name.size() + call.parameters.size();
        return bytes;
    };
    constexpr uint32_t kCalls = 4096;
    size_t afterFirst = 0;
    for (int session = 0; session < 3; ++session)
    {
        SCOPED_TRACE(session);
        NetworkManager& client = *Manager();
        ASSERT_TRUE(Join(client, session + 1, port));
        // 4096 calls of 8201 bytes are 33591296 bytes, meant to be more than one sender may have
        // buffered.
        for (uint32_t i = 0; i < kCalls; ++i)
            client.SendRPC("Echo", 5, bigEcho(i, 8192), NetworkViewID(), 0);
        ASSERT_TRUE(Pump([&] { return ValuesAt(0).size() == (session + 1) * kCalls; }, 300.0));
        client.Disconnect(200, false);
        // The player has to be gone from the server before the next session begins, so that the
        // next client really is a new player.
        ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 0; }));
        EXPECT_LE(bufferedBytes(), NetworkManager::kMaximumBufferedBytesPerSender);
        if (session == 0)
            afterFirst = bufferedBytes();
    }
    // The buffer was filled to within one call of the limit, so it was the byte limit that stopped
    // it and not some smaller bound.
    EXPECT_GT(afterFirst, NetworkManager::kMaximumBufferedBytesPerSender - 8300);
    // The second and third sessions added nothing, though each came in as a new player.
    EXPECT_EQ(bufferedBytes(), afterFirst);

    NetworkManager& huge = *Manager();
    ASSERT_TRUE(Join(huge, 4, port));
    LogNotes(server);
    ObjectLog log;
    const size_t before = server.GetRPCBuffer().size();
    huge.SendRPC("Echo", 5, bigEcho(7, size_t{24} << 20), NetworkViewID(), 0);
    ASSERT_TRUE(Pump([&] { return ValuesAt(0).size() == 3 * kCalls + 1; }, 120.0));
    EXPECT_EQ(server.GetRPCBuffer().size(), before);
    EXPECT_TRUE(log.Contains("Player 4 (127.0.0.1:")) << log.Text();
    // 24 << 20 is 25165824 bytes of padding; with the 35 bits in front that rounds up to 25165829,
    // and the 4 letters of the name make 25165833.
    EXPECT_TRUE(log.Contains("sent the buffered RPC call 'Echo' of 25165833 bytes, above the 1048576 a buffered "
                             "call may hold; it was relayed but not buffered."));
}

TEST_F(NetworkRPCTest, InstantiationReachesEveryPeerIsRelayedAndBufferedForALaterJoiner)
{
    NetworkManager& server = *Manager();
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    const GUID ballGuid{{11, 22, 33, 44}};
    const GUID bareGuid{{55, 66, 77, 88}};
    Vorta::GameObject& ball = *Prefab("Ball", 2);
    Vorta::GameObject& bare = *Prefab("Bare", 0);
    // The call names the prefab only by its GUID, so every manager needs the same entries to make
    // the same object.
    for (NetworkManager* manager : m_Managers)
    {
        Name(*manager, ball, ballGuid);
        Name(*manager, bare, bareGuid);
    }
    LogNotes(first);
    ObjectLog log;
    // Without a connection nothing is made, not even locally.
    EXPECT_EQ(first.Instantiate(ball, Vector3f::zero, Quaternionf::identity(), 0), nullptr);
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));

    const int port = StartServer(server);
    ASSERT_TRUE(Join(first, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    ManagerTable::SetManager(kNetworkManagerSlot, &first);
    Object* made = first.Instantiate(ball, Vector3f(1, 2, 3), Quaternionf::identity(), 0);
    ASSERT_NE(made, nullptr);
    auto* clone = static_cast<Vorta::GameObject*>(made);
    EXPECT_STREQ(clone->GetName(), "Ball(Clone)");
    auto* view = clone->GetComponent<NetworkView>();
    ASSERT_NE(view, nullptr);
    const NetworkViewID id = view->GetViewID();
    // The client's batch starts at 50. The root's view takes the first identifier and the child's
    // the next, 51.
    EXPECT_EQ(id, NetworkViewID::MakeAllocatedID(50));
    auto* childView = clone->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<NetworkView>();
    ASSERT_NE(childView, nullptr);
    EXPECT_EQ(childView->GetViewID(), NetworkViewID::MakeAllocatedID(51));
    EXPECT_EQ(view->GetOwnerAddress(), first.GetOwnInternalAddress());

    // The server makes its own clone, owned by the client, and keeps the call for later joiners.
    ASSERT_TRUE(Pump([&] { return CountObjectsNamed("Ball(Clone)") == 2; }));
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    EXPECT_EQ(server.GetRPCBuffer()[0].name, "__RPCNetworkInstantiate");
    EXPECT_EQ(server.GetRPCBuffer()[0].sender, 1);
    EXPECT_EQ(server.GetRPCBuffer()[0].viewID, NetworkViewID());
    ManagerTable::SetManager(kNetworkManagerSlot, &server);
    NetworkView* atServer = server.FindNetworkView(id);
    ASSERT_NE(atServer, nullptr);
    // Same identifier but separate objects: each peer has its own clone in this one process.
    EXPECT_NE(atServer, view);
    // The server credits the clone to the client that asked for it.
    EXPECT_EQ(atServer->GetOwnerAddress(), Loopback(first.GetLocalPort()));
    EXPECT_EQ(TransformOf(*atServer).GetPosition().y, 2.0F);

    // The second client joined after the call and gets it from the buffer.
    ASSERT_TRUE(Join(second, 2, port));
    ASSERT_TRUE(Pump([&] { return CountObjectsNamed("Ball(Clone)") == 3; }));
    ManagerTable::SetManager(kNetworkManagerSlot, &second);
    NetworkView* atSecond = second.FindNetworkView(id);
    ASSERT_NE(atSecond, nullptr);
    EXPECT_EQ(TransformOf(*atSecond).GetPosition().z, 3.0F);

    // A prefab without views sends the zero identifier.
    ManagerTable::SetManager(kNetworkManagerSlot, &server);
    ASSERT_NE(server.Instantiate(bare, Vector3f::zero, Quaternionf::identity(), 0), nullptr);
    EXPECT_EQ(server.GetRPCBuffer().back().viewID, NetworkViewID());
    EXPECT_EQ(server.GetRPCBuffer().back().sender, 0);
    ASSERT_TRUE(Pump([&] { return CountObjectsNamed("Bare(Clone)") == 3; }));

    // What is not a named prefab is refused.
    Vorta::GameObject* loose = MakeGameObject("Loose");
    m_Objects.push_back(loose);
    // The object exists but is in no table, so there is no GUID by which to name it to the others.
    EXPECT_EQ(server.Instantiate(*loose, Vector3f::zero, Quaternionf::identity(), 0), nullptr);
    EXPECT_TRUE(log.Contains("The object Loose must be a prefab in the project view."));
    Object* material = Object::CreateByClassID(21, 0, kMemBaseObject, kCreateObjectDefault);
    // This part runs only if the class can be made here.
    if (material != nullptr)
    {
        material->SetName("Paint");
        EXPECT_EQ(server.Instantiate(*material, Vector3f::zero, Quaternionf::identity(), 0), nullptr);
        EXPECT_TRUE(log.Contains("The prefab 'Paint' reference must be a component or game object."));
        DestroyObjectNow(material);
    }
}

TEST_F(NetworkRPCTest, ReceivedInstantiationsAreCheckedBeforeAnythingIsMade)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const GUID ballGuid{{1, 2, 3, 4}};
    const GUID onlyClientGuid{{9, 9, 9, 9}};
    Vorta::GameObject& ball = *Prefab("Ball", 1);
    Vorta::GameObject& bare = *Prefab("Bare", 0);
    Vorta::GameObject& unknown = *Prefab("Unknown", 0);
    // The server names a prefab without views where the client's has one.
    Name(server, bare, ballGuid);
    Name(client, ball, ballGuid);
    Name(client, unknown, onlyClientGuid);
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    LogNotes(server);
    ObjectLog log;

    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    ASSERT_NE(client.Instantiate(ball, Vector3f::zero, Quaternionf::identity(), 0), nullptr);
    LogNotes(server);
    ASSERT_TRUE(Pump([&] {
        return log.Contains("Network.Instantiate received non-matching number of view id's as contained in prefab");
    }));
    // The mismatched clone is not kept.
    Pump(nullptr, 0.1);
    EXPECT_EQ(CountObjectsNamed("Bare(Clone)"), 0);

    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    ASSERT_NE(client.Instantiate(unknown, Vector3f::zero, Quaternionf::identity(), 0), nullptr);
    LogNotes(server);
    ASSERT_TRUE(Pump([&] {
        return log.Contains("Network.Instantiate on the receiving client failed because the asset couldn't be found "
                            "in the project");
    }));

    // A count the call cannot hold, and a component index past the prefab's components.
    const auto forged = [&](int32_t count, uint8_t index) { return InstantiateCall(ballGuid, index, count); };
    const SystemAddress serverAddress = client.GetServerAddress();
    // 1 << 28 is the 268435456 in the log. No identifiers follow it, so the count has to be
    // checked against what the call still holds before anything is set aside for it.
    const NetBitStream huge = forged(1 << 28, 255);
    // Sent through the client's kit peer, since the manager itself would not build such a call.
    ASSERT_TRUE(client.GetPeer()->CallRemoteProcedure("__RPCNetworkInstantiate", huge.GetData().data(),
                                                      static_cast<uint32_t>(huge.GetBitCount()), serverAddress, true));
    ASSERT_TRUE(Pump([&] { return log.Contains("Network.Instantiate received a malformed call (268435456 view id's"); }));
    // The count of 0 fits the server's prefab, so the component index is the first thing wrong
    // with this call.
    const NetBitStream pastEnd = forged(0, 7);
    ASSERT_TRUE(client.GetPeer()->CallRemoteProcedure("__RPCNetworkInstantiate", pastEnd.GetData().data(),
                                                      static_cast<uint32_t>(pastEnd.GetBitCount()), serverAddress,
                                                      true));
    ASSERT_TRUE(Pump([&] { return log.Contains("Network.Instantiate component index is out of bounds."); }));
    // Calls the server could read go on to the others, who may hold the prefab; the malformed one does not.
    EXPECT_EQ(server.GetRPCBuffer().size(), 3u);

    // A closed group ignores the call.
    server.SetReceivingEnabled(1, 4, false);
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    client.Instantiate(ball, Vector3f::zero, Quaternionf::identity(), 4);
    LogNotes(server);
    ASSERT_TRUE(Pump([&] {
        return log.Contains("Network.Instantiate was ignored since the group of the network view is disabled.");
    }));
}

TEST_F(NetworkRPCTest, DestroyingReachesEveryPeerOnlyFromTheOwner)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    const NetworkViewID serverOwned = server.AllocateViewID();
    NetworkView& serverView = *ViewOn(server, serverOwned);
    NetworkView& serverViewAtClient = *ViewOn(client, serverOwned);
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    const NetworkViewID clientOwned = client.AllocateViewID();
    NetworkView& clientView = *ViewOn(client, clientOwned);
    NetworkView& clientViewAtServer = *ViewOn(server, clientOwned);
    // IDs are taken now, because the views may be destroyed later and could not be asked then.
    const int serverObject = serverView.GetGameObject()->GetInstanceID();
    const int serverObjectAtClient = serverViewAtClient.GetGameObject()->GetInstanceID();
    const int clientObject = clientView.GetGameObject()->GetInstanceID();
    const int clientObjectAtServer = clientViewAtServer.GetGameObject()->GetInstanceID();
    const auto gone = [&](int instanceID) {
        // Destruction is put off through the delayed calls, so they have to be run before looking;
        // without this the object would still be found.
        m_Delayed->Update(kRunDynamicFrameRate);
        return Object::FindLoaded(instanceID) == nullptr;
    };

    // The client may not destroy what the server owns: its own copy goes, the server's stays.
    LogNotes(server);
    ObjectLog log;
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    client.Destroy(serverOwned);
    LogNotes(server);
    ASSERT_TRUE(Pump([&] { return log.Contains("which it does not own. The call was ignored."); }));
    EXPECT_TRUE(gone(serverObjectAtClient));
    // Two outcomes for one request: the client removed its own copy, but the server refused to
    // pass the destroy on.
    EXPECT_FALSE(gone(serverObject));

    // Its own view goes everywhere.
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    // Player 1 is the client itself, so this names its own objects.
    client.DestroyPlayerObjects(1);
    ASSERT_TRUE(Pump([&] { return gone(clientObjectAtServer); }));
    EXPECT_TRUE(gone(clientObject));
    ManagerTable::SetManager(kNetworkManagerSlot, &client);
    client.DestroyPlayerObjects(0);
    EXPECT_TRUE(log.Contains("A client can only destroy his own player objects, 0 is a remote player"));
    LogNotes(server);
    // The player's only object is already gone, so there is nothing left to delete.
    server.DestroyPlayerObjects(1);
    EXPECT_TRUE(log.Contains("No objects for the given player ID were deleted 1"));
    server.Destroy(NetworkViewID::MakeAllocatedID(3000));
    EXPECT_TRUE(log.Contains("Couldn't destroy object because the associate network view was not found"));
}

// A client may instantiate only with identifiers the server handed to it and no view has taken:
// any other call is neither made on the server nor passed on nor kept for later joiners.
TEST_F(NetworkRPCTest, AClientInstantiatesOnlyWithItsOwnUnusedViewIDs)
{
    NetworkManager& server = *Manager();
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    const GUID ballGuid{{3, 1, 4, 1}};
    const GUID pairGuid{{2, 7, 1, 8}};
    Vorta::GameObject& ball = *Prefab("Ball", 1);
    Vorta::GameObject& pair = *Prefab("Pair", 2);
    for (NetworkManager* manager : m_Managers)
    {
        Name(*manager, ball, ballGuid);
        Name(*manager, pair, pairGuid);
    }
    const int port = StartServer(server);
    ASSERT_TRUE(Join(first, 1, port));
    ASSERT_TRUE(Join(second, 2, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 2; }));

    // The client's own instantiation still reaches every peer.
    ManagerTable::SetManager(kNetworkManagerSlot, &first);
    auto* made = static_cast<Vorta::GameObject*>(first.Instantiate(ball, Vector3f::zero, Quaternionf::identity(), 0));
    ASSERT_NE(made, nullptr);
    // An identifier of the client's own that a living view now holds.
    const NetworkViewID taken = made->GetComponent<NetworkView>()->GetViewID();
    ASSERT_TRUE(Pump([&] { return CountObjectsNamed("Ball(Clone)") == 3; }));
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    // Also the client's own but not used by any view, so using it twice in one call is the only
    // thing wrong with that case.
    const NetworkViewID fresh = first.AllocateViewID();
    ManagerTable::SetManager(kNetworkManagerSlot, &second);
    const NetworkViewID secondOwns = second.AllocateViewID();
    // A view of the client's that the server has disabled still holds its identifier.
    ManagerTable::SetManager(kNetworkManagerSlot, &first);
    const NetworkViewID disabled = first.AllocateViewID();
    // Making the view leaves the server in the slot; the view is registered there and then
    // switched off.
    ViewOn(server, disabled)->SetEnabled(false);

    // The first three name identifiers outside the client's batches, the last three its own that
    // are taken: by a view, by the same call a moment before, or by a disabled view.
    const struct
    {
        const char* what;
        NetBitStream call;
        NetworkViewID refused;
        const char* problem;
    } cases[] = {
        {"the server's identifier", InstantiateCall(ballGuid, 255, 1, {NetworkViewID::MakeAllocatedID(1)}),
         NetworkViewID::MakeAllocatedID(1), "which it does not own"},
        {"a scene identifier", InstantiateCall(ballGuid, 255, 1, {NetworkViewID::MakeSceneID(4)}),
         NetworkViewID::MakeSceneID(4), "which it does not own"},
        {"the other client's identifier", InstantiateCall(ballGuid, 255, 1, {secondOwns}), secondOwns,
         "which it does not own"},
        {"its own identifier a view holds", InstantiateCall(ballGuid, 255, 1, {taken}), taken,
         "which is already in use"},
        {"its own identifier twice", InstantiateCall(pairGuid, 255, 2, {fresh, fresh}), fresh,
         "which is already in use"},
        {"its own identifier a disabled view holds", InstantiateCall(ballGuid, 255, 1, {disabled}), disabled,
         "which is already in use"},
    };
    LogNotes(server);
    ObjectLog log;
    const SystemAddress serverAddress = first.GetServerAddress();
    for (const auto& test : cases)
    {
        // Sent past the client's manager, which would pick fresh identifiers itself.
        ASSERT_TRUE(first.GetPeer()->CallRemoteProcedure("__RPCNetworkInstantiate", test.call.GetData().data(),
                                                         static_cast<uint32_t>(test.call.GetBitCount()),
                                                         serverAddress, true))
            << test.what;
        const std::string refusal = "Player 1 asked to instantiate an object with view ID '" +
                                    test.refused.ToString() + "', " + test.problem +
                                    ". Nothing was made and the call was not passed on.";
        const auto made = [] { return CountObjectsNamed("Ball(Clone)") + CountObjectsNamed("Pair(Clone)"); };
        // Waiting for either outcome lets a wrong clone end the wait early; three clones exist
        // already, one on each peer.
        ASSERT_TRUE(Pump([&] { return log.Contains(refusal) || made() > 3; })) << test.what;
        Settle();
        EXPECT_TRUE(log.Contains(refusal)) << test.what;
        EXPECT_EQ(made(), 3) << test.what;
        // The one buffered call is the proper instantiation from the beginning.
        EXPECT_EQ(server.GetRPCBuffer().size(), 1u) << test.what;
    }
}

// A client's kit may hold connections besides its server's: here one it let in (a client's
// maximum of incoming connections can be raised, and stays from a session as server), whose first
// call is queued before the client's frame closes it: the call goes unread with the connection.
// The client acts only on its server's destroys.
TEST_F(NetworkRPCTest, AClientActsOnlyOnItsServersDestroys)
{
    NetworkManager& server = *Manager();
    NetworkManager& client = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(client, 1, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 1; }));
    const NetworkViewID id = server.AllocateViewID();
    ViewOn(server, id);
    const int atClient = ViewOn(client, id)->GetGameObject()->GetInstanceID();
    const auto gone = [&](int instanceID) {
        m_Delayed->Update(kRunDynamicFrameRate);
        return Object::FindLoaded(instanceID) == nullptr;
    };
    // Lets one connection into the client's kit, which a client does not normally accept.
    client.SetMaxConnections(1);
    NetBitStream destroy;
    // The identifier is the whole content of a destroy call.
    ASSERT_TRUE(id.Write(destroy));
    const SystemAddress clientAddress = Loopback(client.GetLocalPort());
    LogNotes(client);
    ObjectLog log;
    const auto count = [&](const std::string& text) {
        return std::count_if(log.Entries().begin(), log.Entries().end(),
                             [&](const ObjectLog::Entry& entry) { return entry.text.find(text) != std::string::npos; });
    };
    // The call reaches the client's frame only when it was queued before the frame closed the
    // connection: each attempt is a new connection. What was queued behind the notice of the
    // connection is dropped unread with it.
    const std::string arrived = "Network destroying view ID '" + id.ToString() + "'";
    const std::string dropped = "Dropped message 11 from 127.0.0.1:";
    // Whether the call is queued in time depends on timing, so up to 20 connections are tried and
    // the loop ends with the first dropped call.
    for (int attempt = 1; attempt <= 20 && count(dropped) == 0; ++attempt)
    {
        INetworkPeer& intruder = *RawPeer();
        ASSERT_TRUE(RawConnect(intruder, client.GetLocalPort()));
        ASSERT_TRUE(intruder.CallRemoteProcedure("__RPCNetworkDestroy", destroy.GetData().data(),
                                                 static_cast<uint32_t>(destroy.GetBitCount()), clientAddress, false));
        // No frame runs during this pause, which gives the call time to arrive behind the notice
        // of the connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Every attempt must be noticed exactly once, so the number of notices equals the number
        // of attempts.
        ASSERT_TRUE(Pump([&] { return count("New incoming connection but not a server.") == attempt; })) << attempt;
    }
    ASSERT_EQ(count(dropped), 1);
    EXPECT_EQ(count(arrived), 0);
    // The object is still there even after the delayed calls have been run.
    EXPECT_FALSE(gone(atClient));

    // The server's own destroy still reaches it.
    ManagerTable::SetManager(kNetworkManagerSlot, &server);
    server.Destroy(id);
    ASSERT_TRUE(Pump([&] { return gone(atClient); }));
}

// A client's messages that start like the kit's notices never reach the server as notices: an
// acceptance [14] does not make the client the server's server, and a new connection [17] queued
// behind the call that closed the client's connection does not open it again for the call behind.
TEST_F(NetworkRPCTest, AClientsMessagesCannotPassForTheKitsNotices)
{
    NetworkManager& server = *Manager();
    const int port = StartServer(server);
    INetworkPeer& raw = *RawPeer();
    ASSERT_TRUE(RawConnect(raw, port));
    NetBitStream hello;
    hello.WriteUInt8(NetworkManager::kIDRequestClientInit);
    hello.WriteUInt32(1);
    ASSERT_TRUE(RawSend(raw, hello, port));
    // Registers the raw peer as player 1, the number the Close handler uses.
    ASSERT_FALSE(PumpUntilRawReceives(raw, NetworkManager::kIDClientInit).empty());
    ASSERT_EQ(server.GetConnectedPlayers(), std::vector<int>{1});

    std::vector<std::string> ran;
    // The name is captured by value because the loop variable changes; the list is captured by
    // reference to record the order.
    for (const char* name : {"Mark", "Hit"})
        server.RegisterRPC(name, [&ran, name](const RemoteCallParameters&) { ran.push_back(name); });
    server.RegisterRPC("Close", [&](const RemoteCallParameters&) {
        ran.push_back("Close");
        // Closes the caller's connection from inside its own call, while later messages from it
        // are still waiting.
        server.CloseConnection(1, true);
    });
    const auto call = [&](const char* name) {
        return raw.CallRemoteProcedure(name, nullptr, 0, Loopback(port), false);
    };
    const auto notice = [&](uint8_t identifier) {
        NetBitStream stream;
        stream.WriteUInt8(identifier);
        return RawSend(raw, stream, port);
    };

    const SystemAddress serverAddress = server.GetServerAddress();
    ASSERT_TRUE(notice(NetworkManager::kIDConnectionRequestAccepted));
    // Sent behind the notice on the same ordered connection: once this has run, the notice before
    // it has been dealt with.
    ASSERT_TRUE(call("Mark"));
    ASSERT_TRUE(Pump([&] { return !ran.empty(); }));
    EXPECT_EQ(server.GetServerAddress(), serverAddress);
    // A manager that took the acceptance for a real one would answer with its request for
    // initialization; none arrives.
    EXPECT_TRUE(RawWait(raw, NetworkManager::kIDRequestClientInit, 0.3).empty());

    LogNotes(server);
    ObjectLog log;
    ASSERT_TRUE(call("Close"));
    ASSERT_TRUE(notice(NetworkManager::kIDNewIncomingConnection));
    ASSERT_TRUE(call("Hit"));
    // All three reach the server's kit before its frame takes the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(Pump([&] { return log.Contains("Dropped message 11 from 127.0.0.1:"); })) << ran.back();
    // Close ran and Hit did not, so the forged notice between them did not bring the connection
    // back to life.
    EXPECT_EQ(ran, (std::vector<std::string>{"Mark", "Close"}));
}

// Views only the clients hold: the server checks who owns the identifier before it looks for the
// view, so a client cannot have the others destroy what is not its own.
TEST_F(NetworkRPCTest, ADestroyForAViewTheServerLacksIsPassedOnOnlyFromItsOwner)
{
    NetworkManager& server = *Manager();
    NetworkManager& first = *Manager();
    NetworkManager& second = *Manager();
    const int port = StartServer(server);
    ASSERT_TRUE(Join(first, 1, port));
    ASSERT_TRUE(Join(second, 2, port));
    ASSERT_TRUE(Pump([&] { return server.GetConnectionCount() == 2; }));
    ManagerTable::SetManager(kNetworkManagerSlot, &first);
    const NetworkViewID firstOwns = first.AllocateViewID();
    const struct
    {
        const char* what;
        NetworkViewID id;
        bool passedOn;
    } cases[] = {
        {"the server's identifier", server.AllocateViewID(), false},
        {"a scene identifier", NetworkViewID::MakeSceneID(9), false},
        {"the first client's own identifier", firstOwns, true},
    };
    const auto gone = [&](int instanceID) {
        m_Delayed->Update(kRunDynamicFrameRate);
        return Object::FindLoaded(instanceID) == nullptr;
    };
    for (const auto& test : cases)
    {
        NetworkView& atFirst = *ViewOn(first, test.id);
        const int atSecond = ViewOn(second, test.id)->GetGameObject()->GetInstanceID();
        LogNotes(server);
        ObjectLog log;
        ManagerTable::SetManager(kNetworkManagerSlot, &first);
        // The client removes its own copy and asks the server to tell the others.
        first.Destroy(atFirst.GetViewID());
        LogNotes(server);
        if (test.passedOn)
        {
            ASSERT_TRUE(Pump([&] { return gone(atSecond); })) << test.what;
            // The rest of the loop checks the refusal, which does not apply to the client's own
            // identifier.
            continue;
        }
        ASSERT_TRUE(Pump([&] { return log.Contains("Network destroying view ID '" + test.id.ToString() + "'"); }))
            << test.what;
        // The server has seen the request by now; this gives a wrongly relayed destroy time to
        // reach the second client.
        Settle();
        EXPECT_FALSE(gone(atSecond)) << test.what;
        EXPECT_TRUE(log.Contains("Player 1 asked to destroy view ID '" + test.id.ToString() +
                                 "', which it does not own. The call was ignored."))
            << test.what;
    }
}
} // namespace
