/*
 * Starts peers on loopback UDP ports chosen by the system, has them connect to one another, and
 * checks the packets each side then receives; the digest functions are compared with stored
 * reference values first. Most tests follow one path: start a server and a client, connect, wait
 * for the acceptance on one side and the incoming connection on the other, then send. Where a peer
 * would not misbehave by itself, raw ENet hosts or a plain socket relay stand in, run from a
 * second thread. Those threads are stopped and joined before their hosts or sockets are released.
 */
#include "Platform/NetKit/NetKitHmac.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Tests/Platform/NetKit/NetKitTestSupport.h"
#include "Tests/Support/BuildPaths.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace NetKit;

// Two digits make a byte, so "0aff" gives 10 and 255. A lone "-" means no bytes, because an empty
// word could not be read from the reference file with the stream operator.
std::vector<uint8_t> BytesOfHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    if (hex == "-")
        return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Lower case, high digit first, so 10 becomes "0a": the digests are compared as text with those in
// the file.
std::string HexOf(const Digest256& digest)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest)
    {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

// A started peer that takes connections. Slots bound all its connections and incoming only those
// others open, so a test can leave room for outgoing ones. An empty password means none is asked
// for.
struct Server
{
    Peer peer;
    Server(uint16_t incoming, const std::string& password, uint16_t slots = 8)
    {
        EXPECT_TRUE(peer.Startup(slots, 0, kShortTimeouts));
        peer.SetMaximumIncomingConnections(incoming);
        peer.SetIncomingPassword(password.data(), password.size());
    }
    uint16_t Port() const { return PortOf(peer); }
};

bool ConnectTo(Peer& client, uint16_t port, const std::string& password)
{
    return client.Connect("127.0.0.1", port, password.data(), password.size());
}

// Connects the started client to the server without a password, and waits until both sides hold
// the connection.
bool Join(Peer& client, Server& server)
{
    // The server's notice is taken from its queue here as well, so a later wait for a new
    // connection cannot mistake this one for its own.
    return ConnectTo(client, server.Port(), "") && WaitFor(client, kConnectionRequestAccepted) != nullptr &&
           WaitFor(server.peer, kNewIncomingConnection) != nullptr;
}
}

TEST(NetKitHmac, DigestsMatchPythonsHashlibAndHmac)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NetKitReference/HmacCases.txt");
    ASSERT_TRUE(file.is_open());
    std::string key, message, sha, mac;
    int cases = 0;
    // Four words make a case: key, message, the SHA-256 of the message, and its HMAC under the
    // key. Reading stops at the end of the file or at an incomplete case.
    while (file >> key >> message >> sha >> mac)
    {
        const std::vector<uint8_t> keyBytes = BytesOfHex(key), messageBytes = BytesOfHex(message);
        EXPECT_EQ(HexOf(Sha256(messageBytes.data(), messageBytes.size())), sha) << message.size();
        EXPECT_EQ(HexOf(HmacSha256(keyBytes.data(), keyBytes.size(), messageBytes.data(), messageBytes.size())), mac)
            << key.size() << " " << message.size();
        ++cases;
    }
    // An empty or shortened file would pass the loop with nothing compared, so the number of cases
    // is checked too.
    EXPECT_EQ(cases, 70);
    Digest256 a{}, b{};
    // The two digests differ only in the last of their 32 bytes, which a comparison that stopped
    // short would miss.
    b[31] = 1;
    EXPECT_TRUE(DigestsEqual(a, a));
    EXPECT_FALSE(DigestsEqual(a, b));
}

TEST(NetKitPeer, AClientWithThePasswordConnectsAndMessagesArriveInOrderBothWays)
{
    Server server(4, "sesame");
    Peer client;
    ASSERT_TRUE(client.Startup(2, 0, kShortTimeouts));
    ASSERT_TRUE(ConnectTo(client, server.Port(), "sesame"));
    std::unique_ptr<Packet> accepted = WaitFor(client, kConnectionRequestAccepted);
    std::unique_ptr<Packet> incoming = WaitFor(server.peer, kNewIncomingConnection);
    ASSERT_NE(accepted, nullptr);
    ASSERT_NE(incoming, nullptr);
    // Each side names the other by address and by identity, and the identity the server got in the
    // handshake is the client's own.
    EXPECT_EQ(accepted->sender, Loopback(server.Port()));
    EXPECT_EQ(accepted->senderGuid, server.peer.GetGuid());
    EXPECT_EQ(incoming->sender, Loopback(PortOf(client)));
    EXPECT_EQ(incoming->senderGuid, client.GetGuid());
    EXPECT_TRUE(client.IsConnected(Loopback(server.Port())));
    EXPECT_TRUE(server.peer.IsConnected(incoming->sender));
    EXPECT_EQ(server.peer.GetGuidOf(incoming->sender), client.GetGuid());

    // Both directions are filled before anything is read. For i = 3 the server is sent {200, 3,
    // 252} and the client {200, 3}, so the sizes also show which direction a packet came from.
    for (uint8_t i = 0; i < 100; ++i)
    {
        const uint8_t message[] = {200, i, static_cast<uint8_t>(255 - i)};
        ASSERT_TRUE(client.Send(message, sizeof(message), kReliableOrdered, Loopback(server.Port())));
        ASSERT_TRUE(server.peer.Send(message, 2, kReliableOrdered, incoming->sender));
    }
    // The packets are expected in exactly the order sent, so one lost, repeated or overtaken makes
    // the comparison fail at its index.
    for (uint8_t i = 0; i < 100; ++i)
    {
        std::unique_ptr<Packet> atServer = WaitFor(server.peer, 200);
        std::unique_ptr<Packet> atClient = WaitFor(client, 200);
        ASSERT_NE(atServer, nullptr);
        ASSERT_NE(atClient, nullptr);
        EXPECT_EQ(atServer->data, (std::vector<uint8_t>{200, i, static_cast<uint8_t>(255 - i)}));
        EXPECT_EQ(atClient->data, (std::vector<uint8_t>{200, i}));
        EXPECT_EQ(atServer->senderGuid, client.GetGuid());
    }
    const uint8_t once[] = {201, 7};
    // The kit may drop an unreliable message when its round trips grow, as they do on a busy
    // machine: it is sent again until one arrives.
    std::unique_ptr<Packet> unreliable;
    // Up to 50 sends, each given 200 ms to arrive, so the loop gives up after about 10 s.
    for (int attempt = 0; attempt < 50 && unreliable == nullptr; ++attempt)
    {
        EXPECT_TRUE(client.Send(once, sizeof(once), kUnreliableSequenced, Loopback(server.Port())));
        unreliable = WaitFor(server.peer, 201, 200);
    }
    ASSERT_NE(unreliable, nullptr);
    EXPECT_EQ(unreliable->data, (std::vector<uint8_t>{201, 7}));
    // A round trip on loopback can round down to 0 ms, so 0 counts as measured. -1 is kept for an
    // address without a connection.
    EXPECT_GE(client.GetLastPing(Loopback(server.Port())), 0);
    EXPECT_EQ(client.GetLastPing(Loopback(1)), -1);
    // Nothing goes to an address with no accepted connection, and nothing empty goes at all.
    EXPECT_FALSE(client.Send(once, sizeof(once), kReliableOrdered, Loopback(1)));
    EXPECT_FALSE(client.Send(once, 0, kReliableOrdered, Loopback(server.Port())));
}

TEST(NetKitPeer, AWrongOrMissingPasswordIsRefusedWithInvalidPassword)
{
    struct Case
    {
        const char* serverPassword;
        const char* clientPassword;
        bool accepted;
    };
    // The first wrong password has the right length and differs only in its last letter. The third
    // row shows that a server without a password refuses a client that offers one, so the two must
    // match, not merely suffice.
    const Case cases[] = {{"sesame", "sesamf", false}, {"sesame", "", false}, {"", "sesame", false}, {"", "", true}};
    for (const Case& c : cases)
    {
        // Each case gets a new server and client, so no connection or password is left over from
        // the one before.
        Server server(4, c.serverPassword);
        Peer client;
        ASSERT_TRUE(client.Startup(2, 0, kShortTimeouts));
        ASSERT_TRUE(ConnectTo(client, server.Port(), c.clientPassword));
        std::unique_ptr<Packet> outcome = WaitFor(client, c.accepted ? kConnectionRequestAccepted : kInvalidPassword);
        EXPECT_NE(outcome, nullptr) << c.serverPassword << "/" << c.clientPassword;
        std::vector<uint8_t> seen;
        // When the client is refused this waits out its 300 ms, and the empty list shows that the
        // server's application hears nothing at all of the attempt.
        const bool serverAccepted = WaitFor(server.peer, kNewIncomingConnection, 300, &seen) != nullptr;
        EXPECT_EQ(serverAccepted, c.accepted) << c.serverPassword << "/" << c.clientPassword;
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(client.IsConnected(Loopback(server.Port())), c.accepted);
    }
}

TEST(NetKitPeer, IncomingConnectionsBeyondTheLimitAreRefusedWhileOutgoingOnesStillGo)
{
    // Six slots against a limit of four incoming connections: the fifth client is turned away by
    // the limit and not for lack of a slot, and there is still room to dial out.
    Server server(4, "", 6);
    Server other(1, "");
    // The clients are kept until the end of the test, since destroying one would give its place
    // back to the server.
    std::vector<std::unique_ptr<Peer>> clients;
    for (int i = 0; i < 5; ++i)
    {
        clients.push_back(std::make_unique<Peer>());
        ASSERT_TRUE(clients.back()->Startup(1, 0, kShortTimeouts));
        ASSERT_TRUE(ConnectTo(*clients.back(), server.Port(), ""));
        // One at a time, so that the fifth is the one beyond the limit.
        ASSERT_NE(WaitFor(*clients.back(), i < 4 ? kConnectionRequestAccepted : kNoFreeIncomingConnections), nullptr) << i;
    }
    // The four incoming connections are still held here, so this shows that the limit does not
    // count against connections the server opens.
    ASSERT_TRUE(ConnectTo(server.peer, other.Port(), ""));
    EXPECT_NE(WaitFor(server.peer, kConnectionRequestAccepted), nullptr);
}

// Raw ENet peers that take the server's hello and never send their proof, while keeping their
// links alive: they hold the incoming slots for the window a client gives its own attempt (12 x
// 500 ms), then are dropped, and a client joins.
TEST(NetKitPeer, IncomingConnectionsThatNeverProveThemselvesAreDroppedAfterTheConnectWindow)
{
    Server server(4, "", 6);
    ASSERT_EQ(enet_initialize(), 0);
    // The two flags are set by the service thread and read by the test under the mutex. They are
    // only ever raised, so a late look still finds what happened.
    struct HalfOpen
    {
        ENetHost* host = nullptr;
        bool hello = false;
        bool disconnected = false;
    };
    // Sized once, before the thread starts: growing the vector later would move the entries the
    // thread is using.
    std::vector<HalfOpen> halfOpen(4);
    ENetAddress address{};
    ASSERT_EQ(enet_address_set_host(&address, "127.0.0.1"), 0);
    // ENet takes the port in host byte order, so it is not converted here as the ports of the
    // socket tests are.
    address.port = server.Port();
    const uint64_t started = GetTime();
    for (HalfOpen& peer : halfOpen)
    {
        peer.host = enet_host_create(nullptr, 1, 2, 0, 0);
        ASSERT_NE(peer.host, nullptr);
        // This only queues the attempt. The link comes up once the thread below services the host.
        ASSERT_NE(enet_host_connect(peer.host, &address, 2, 0), nullptr);
    }
    std::mutex mutex;
    std::atomic<bool> stop{false};
    // Servicing the hosts answers the server's pings, so ENet does not time the links out and a
    // disconnection can be put down to the server. An ENet host is not made for use from two
    // threads, so the test leaves the hosts alone until this thread has ended.
    std::thread service([&] {
        while (!stop)
        {
            for (HalfOpen& peer : halfOpen)
            {
                ENetEvent event;
                while (enet_host_service(peer.host, &event, 0) > 0)
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        // The server's hello is known by its channel, 1, and its first byte, 1;
                        // the length is checked before that byte is read. No reply is sent, which
                        // is what keeps the connection unproven.
                        peer.hello |= event.channelID == 1 && event.packet->dataLength > 0 && event.packet->data[0] == 1;
                        enet_packet_destroy(event.packet);
                    }
                    peer.disconnected |= event.type == ENET_EVENT_TYPE_DISCONNECT;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Takes a pointer to a member, so one function serves for both flags, and holds the lock for
    // the whole pass over the hosts.
    const auto all = [&](bool HalfOpen::*flag) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::all_of(halfOpen.begin(), halfOpen.end(), [&](const HalfOpen& peer) { return peer.*flag; });
    };
    // The flag is looked at once more after the deadline, so a change during the last sleep still
    // counts.
    const auto waitForAll = [&](bool HalfOpen::*flag, int milliseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!all(flag) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return all(flag);
    };
    // The outcomes of the waits are kept in variables and checked after the thread is joined. A
    // failed ASSERT returns from the test at once, and destroying a thread that is still joinable
    // ends the program.
    const bool hellos = waitForAll(&HalfOpen::hello, 5000);
    Peer early;
    ASSERT_TRUE(early.Startup(1, 0, kShortTimeouts));
    ASSERT_TRUE(ConnectTo(early, server.Port(), ""));
    // The four hosts have proved nothing, yet they fill the limit of four, so a proper client is
    // turned away meanwhile.
    const bool refusedWhileHeld = WaitFor(early, kNoFreeIncomingConnections) != nullptr;
    // Generous against a loaded machine: the window itself is 6 s.
    const bool dropped = waitForAll(&HalfOpen::disconnected, 30000);
    // Counted from before the first connect, so the 12 x 500 = 6000 ms window must fit inside it.
    // A smaller figure would mean that the server dropped them early.
    const uint64_t droppedAfter = GetTime() - started;
    Peer late;
    ASSERT_TRUE(late.Startup(1, 0, kShortTimeouts));
    // A full join on both sides, which works only if the dropped hosts really gave back their
    // places.
    const bool joined = Join(late, server);
    stop = true;
    // The hosts are destroyed only after the thread has ended, since it services them until it
    // sees the stop flag.
    service.join();
    for (HalfOpen& peer : halfOpen)
        enet_host_destroy(peer.host);
    EXPECT_TRUE(hellos);
    EXPECT_TRUE(refusedWhileHeld);
    EXPECT_TRUE(dropped);
    EXPECT_GE(droppedAfter, 6000u);
    EXPECT_TRUE(joined);
}

TEST(NetKitPeer, DisconnectionsArriveAsNoticesOrAsLostConnections)
{
    Server server(4, "");
    // Returns the client's address as the server sees it, by which later notices are matched. The
    // lambda returns a value, so it uses EXPECTs and falls back to an empty address.
    const auto connect = [&](Peer& client) {
        EXPECT_TRUE(client.Startup(1, 0, kShortTimeouts));
        EXPECT_TRUE(ConnectTo(client, server.Port(), ""));
        EXPECT_NE(WaitFor(client, kConnectionRequestAccepted), nullptr);
        std::unique_ptr<Packet> incoming = WaitFor(server.peer, kNewIncomingConnection);
        return incoming != nullptr ? incoming->sender : Address();
    };
    Peer noticed, silent, shutDown;
    // The clients connect one after the other, so each new-connection packet belongs to the client
    // just started.
    const Address noticedAddress = connect(noticed);
    const Address silentAddress = connect(silent);
    connect(shutDown);

    // With true the other side is told of the closing; with false, further down, it is not and has
    // to find out for itself.
    noticed.CloseConnection(Loopback(server.Port()), true);
    std::unique_ptr<Packet> notice = WaitFor(server.peer, kDisconnectionNotification);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->sender, noticedAddress);

    silent.CloseConnection(Loopback(server.Port()), false);
    // The side that closes is disconnected at once. The server, told nothing, reports a lost
    // connection only after its timeouts have run out, hence the longer wait.
    EXPECT_FALSE(silent.IsConnected(Loopback(server.Port())));
    std::unique_ptr<Packet> lost = WaitFor(server.peer, kConnectionLost, 5000);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->sender, silentAddress);

    // The third client was left connected for this: shutting down the whole peer sends a notice as
    // well, so the client does not have to wait for a timeout.
    server.peer.Shutdown(200);
    EXPECT_FALSE(server.peer.IsActive());
    EXPECT_NE(WaitFor(shutDown, kDisconnectionNotification), nullptr);
}

TEST(NetKitPeer, AConnectionFromAnAddressTheServerStillHoldsIsRefusedAsAlreadyConnected)
{
    Server server(4, "");
    Peer client;
    ASSERT_TRUE(client.Startup(2, 0, {5000, 10000}));
    ASSERT_TRUE(Join(client, server));
    // Dropped on this side only: the server still holds the connection from this address.
    client.CloseConnection(Loopback(server.Port()), false);
    // The same started peer keeps its local port, so the server sees the attempt come from the
    // very address it still holds.
    ASSERT_TRUE(ConnectTo(client, server.Port(), ""));
    EXPECT_NE(WaitFor(client, kAlreadyConnected), nullptr);
}

TEST(NetKitPeer, ConnectingFailsAtOnceOrAfterItsAttempts)
{
    Peer idle;
    // A peer that was not started has nothing to connect with and refuses at once.
    EXPECT_FALSE(idle.Connect("127.0.0.1", 9, "", 0));
    Peer client;
    ASSERT_TRUE(client.Startup(2, 0, kShortTimeouts));
    // These fail in the call itself, with no packet to follow: an empty host, and a name that
    // cannot resolve, since "invalid" is a reserved top-level domain.
    EXPECT_FALSE(client.Connect("", 9, "", 0));
    EXPECT_FALSE(client.Connect("no such host.invalid", 9, "", 0));

    // A port nobody listens on: a socket is bound to find one, then closed.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    // The port is left at 0 so that the system picks a free one, which getsockname then reads
    // back. Closing the socket leaves that port without a listener.
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(bound);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&bound), &size);
    close(probe);
    const uint16_t deadPort = ntohs(bound.sin_port);

    // On the kit's own clock, which its attempts are timed by.
    const uint64_t started = GetTime();
    // Four attempts 100 ms apart, so the failure may come no sooner than 400 ms after the start.
    // The second call is refused because an attempt to this address is already running.
    ASSERT_TRUE(client.Connect("127.0.0.1", deadPort, "", 0, 4, 100));
    EXPECT_FALSE(client.Connect("127.0.0.1", deadPort, "", 0, 4, 100));
    std::unique_ptr<Packet> failed = WaitFor(client, kConnectionAttemptFailed, 5000);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->sender, Loopback(deadPort));
    EXPECT_GE(GetTime() - started, 400u);
    // Once failed, the address can be tried again.
    EXPECT_TRUE(client.Connect("127.0.0.1", deadPort, "", 0, 1, 50));
}

TEST(NetKitPeer, APeerThatAcceptsNoConnectionsStillAnswersAPing)
{
    // A limit of 0 turns every connection away, so the answer below cannot depend on having one.
    Server server(0, "");
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0, kShortTimeouts));
    const uint64_t sent = GetTime();
    ASSERT_TRUE(client.Ping("127.0.0.1", server.Port()));
    std::unique_ptr<Packet> pong = WaitFor(client, kPong);
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->sender, Loopback(server.Port()));
    // The identifier and then an eight-byte time.
    ASSERT_EQ(pong->data.size(), 9u);
    uint64_t echoed = 0;
    // The time comes high byte first, so each step shifts what is there by one byte: ending in 1,
    // 44 it reads 1 x 256 + 44 = 300.
    for (int i = 1; i < 9; ++i)
        echoed = (echoed << 8) | pong->data[i];
    // The echoed time must lie between the ping and now, which ties the answer to this ping and
    // shows that the bytes were read in the right order.
    EXPECT_GE(echoed, sent);
    EXPECT_LE(echoed, GetTime());
    EXPECT_FALSE(Peer().Ping("127.0.0.1", server.Port()));
}

// Every datagram between a client and the server passes a relay that keeps a copy: the handshake
// completes through it, and no copy holds the password's bytes.
TEST(NetKitPeer, ThePasswordNeverTravels)
{
    // 28 bytes long, so finding it in the captured traffic by chance is out of the question.
    const std::string password = "correct horse battery staple";
    Server server(4, password);
    const int relay = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in relayAddress{};
    relayAddress.sin_family = AF_INET;
    relayAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(relayAddress);
    ASSERT_EQ(bind(relay, reinterpret_cast<sockaddr*>(&relayAddress), sizeof(relayAddress)), 0);
    getsockname(relay, reinterpret_cast<sockaddr*>(&relayAddress), &size);
    // The relay's own address with the server's port in it, as both are on loopback.
    sockaddr_in serverAddress = relayAddress;
    serverAddress.sin_port = htons(server.Port());

    std::atomic<bool> stop{false};
    // Written only by the forwarding thread and read only after that thread is joined, so it needs
    // no lock.
    std::vector<uint8_t> captured;
    std::thread forwarder([&] {
        sockaddr_in clientAddress{};
        bool haveClient = false;
        uint8_t buffer[4096];
        while (!stop)
        {
            // Waits 10 ms at most, so the thread notices the stop flag even when no datagram
            // arrives.
            pollfd wait{relay, POLLIN, 0};
            if (poll(&wait, 1, 10) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t fromSize = sizeof(from);
            const ssize_t got = recvfrom(relay, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (got <= 0)
                continue;
            // The copy is made before the direction is worked out, so even a datagram that is not
            // passed on is captured.
            captured.insert(captured.end(), buffer, buffer + got);
            // Everything comes from loopback, so the source port alone tells the server's
            // datagrams from the client's.
            const bool fromServer = from.sin_port == serverAddress.sin_port;
            if (!fromServer)
            {
                // The relay learns where the client is from the client's own datagrams. Until one
                // has come, a datagram from the server has nowhere to go and is passed over.
                clientAddress = from;
                haveClient = true;
            }
            const sockaddr_in& to = fromServer ? clientAddress : serverAddress;
            if (fromServer && !haveClient)
                continue;
            sendto(relay, buffer, static_cast<size_t>(got), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        }
    });
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0, kShortTimeouts));
    // The client is given the relay's port and takes the relay for the server, which forces the
    // whole handshake through it.
    ASSERT_TRUE(ConnectTo(client, ntohs(relayAddress.sin_port), password));
    const bool accepted = WaitFor(client, kConnectionRequestAccepted) != nullptr;
    const uint8_t message[] = {210, 1, 2, 3};
    client.Send(message, sizeof(message), kReliableOrdered, Loopback(ntohs(relayAddress.sin_port)));
    const bool delivered = WaitFor(server.peer, 210) != nullptr;
    // Stop, join, then close: the thread must be done with the socket before its descriptor is
    // given back.
    stop = true;
    forwarder.join();
    close(relay);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(delivered);
    // An empty capture would hold no password either, so the search below means something only if
    // real traffic went through.
    EXPECT_GT(captured.size(), 100u);
    EXPECT_EQ(std::search(captured.begin(), captured.end(), password.begin(), password.end()), captured.end());
    // The relay's copy is a real capture: the application bytes are in it.
    const uint8_t* end = message + sizeof(message);
    EXPECT_NE(std::search(captured.begin(), captured.end(), message, end), captured.end());
}

TEST(NetKitPeer, RemoteCallsArriveAsPacketsAndRunTheirHandlerByName)
{
    Server server(4, "");
    Peer client;
    ASSERT_TRUE(client.Startup(1, 0, kShortTimeouts));
    ASSERT_TRUE(Join(client, server));
    std::vector<RemoteCall> calls;
    std::vector<std::vector<uint8_t>> parameters;
    // The call is kept, but its bits are only a pointer, so the bytes are copied while the handler
    // runs and the packet is still there.
    server.peer.RegisterRemoteProcedure("Greet", [&](const RemoteCall& call) {
        calls.push_back(call);
        // The bit count is rounded up to whole bytes: 10 bits give (10 + 7) / 8 = 2, and 0 bits
        // give 0.
        parameters.emplace_back(call.bits, call.bits + (call.bitCount + 7) / 8);
    });
    const Address to = Loopback(server.Port());
    const uint8_t bits[] = {0xAB, 0xC0};
    const uint64_t sent = GetTime();
    // Ten bits are all of 0xAB and the top two of 0xC0. The other six are zero, so both bytes can
    // be compared whole on arrival.
    ASSERT_TRUE(client.CallRemoteProcedure("Greet", bits, 10, kReliableOrdered, to, true));
    ASSERT_TRUE(client.CallRemoteProcedure("Greet", nullptr, 0, kReliableOrdered, to, false));
    // Sending to a name nobody registered succeeds, as only the receiving side knows its handlers.
    // A name of 256 characters fails at once, since its length must fit one byte, and so do an
    // empty name and an address without a connection.
    ASSERT_TRUE(client.CallRemoteProcedure("Nobody", bits, 8, kReliableOrdered, to, false));
    EXPECT_FALSE(client.CallRemoteProcedure(std::string(256, 'n'), bits, 8, kReliableOrdered, to, false));
    EXPECT_FALSE(client.CallRemoteProcedure("", bits, 8, kReliableOrdered, to, false));
    EXPECT_FALSE(client.CallRemoteProcedure("Greet", bits, 8, kReliableOrdered, Loopback(1), false));

    std::unique_ptr<Packet> stamped = WaitFor(server.peer, kTimestamp);
    ASSERT_NE(stamped, nullptr);
    ASSERT_GT(stamped->data.size(), 10u);
    // A time stamp takes the first nine bytes, its identifier and eight bytes of time, so the
    // call's own identifier is at index 9.
    EXPECT_EQ(stamped->data[9], kRemoteProcedureCall);
    // An empty string means the handler ran; otherwise the returned text says why it did not.
    // Receiving the packet runs nothing by itself.
    EXPECT_EQ(server.peer.RunRemoteProcedurePacket(stamped->data.data(), stamped->data.size(), stamped->sender), "");
    std::unique_ptr<Packet> plain = WaitFor(server.peer, kRemoteProcedureCall);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(server.peer.RunRemoteProcedurePacket(plain->data.data(), plain->data.size(), plain->sender), "");
    std::unique_ptr<Packet> unknown = WaitFor(server.peer, kRemoteProcedureCall);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(server.peer.RunRemoteProcedurePacket(unknown->data.data(), unknown->data.size(), unknown->sender),
              "No remote procedure is registered under the name Nobody");

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "Greet");
    EXPECT_EQ(calls[0].bitCount, 10u);
    EXPECT_EQ(parameters[0], (std::vector<uint8_t>{0xAB, 0xC0}));
    EXPECT_EQ(calls[0].sender, Loopback(PortOf(client)));
    EXPECT_TRUE(calls[0].hasTimestamp);
    // On one machine the two clocks are one, so the stamp lies between sending and now, give or
    // take the error of the offset the handshake measured: half its round trip, which a loaded
    // machine stretches.
    EXPECT_GE(calls[0].timestamp + 50, sent);
    EXPECT_LE(calls[0].timestamp, GetTime() + 50);
    EXPECT_FALSE(calls[1].hasTimestamp);
    EXPECT_EQ(calls[1].bitCount, 0u);

    // Malformed packets are refused with what was wrong, and run nothing.
    struct Malformed
    {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // A call is its identifier, the length of the name, the name, four bytes of bit count and the
    // bits. The rows break that step by step, down to a stamp with nothing behind it. The count of
    // 4294967295 is chosen because adding 7 to round it up would wrap to 6 in 32 bits and make it
    // look like no bytes at all.
    const Malformed malformed[] = {
        {{}, "The packet is not a remote call"},
        {{kRemoteProcedureCall}, "The packet is not a remote call"},
        {{kRemoteProcedureCall, 5, 'G', 'r'}, "The remote call is truncated before its parameters"},
        {{kRemoteProcedureCall, 0, 0, 0, 0, 0}, "The remote call is truncated before its parameters"},
        {{kRemoteProcedureCall, 1, 'G', 0xFF, 0xFF, 0xFF, 0xFF, 1}, "The remote call G holds 1 parameter bytes for 4294967295 bits"},
        {{kTimestamp, 0, 0, 0, 0, 0, 0, 0, 0}, "The packet is not a remote call"},
    };
    for (const Malformed& m : malformed)
        EXPECT_EQ(server.peer.RunRemoteProcedurePacket(m.bytes.data(), m.bytes.size(), Loopback(1)), m.error);
    // Still the two good calls from above: no malformed packet reached the handler.
    EXPECT_EQ(calls.size(), 2u);
    server.peer.UnregisterRemoteProcedure("Greet");
    // The plain packet that ran before is now refused, so the handler is looked up at each run.
    EXPECT_NE(server.peer.RunRemoteProcedurePacket(plain->data.data(), plain->data.size(), plain->sender), "");
}

// A peer's application message that starts with the identifier of one of the kit's notices would
// pass for that notice (a new connection re-opening one this side closed, a server's acceptance,
// a NAT outcome): the kit drops it, plain or behind a time stamp, and keeps every other message in
// order, the network manager's and the relay's among them.
TEST(NetKitPeer, ApplicationMessagesThatStartLikeTheKitsNoticesAreDropped)
{
    Server server(2, "");
    Peer client;
    ASSERT_TRUE(client.Startup(2, 0, kShortTimeouts));
    ASSERT_TRUE(Join(client, server));

    // Nine bytes, so what follows it starts at index 9. The time in it is arbitrary, as only its
    // position is compared later.
    const std::vector<uint8_t> stamp = {kTimestamp, 0, 0, 0, 0, 0, 0, 0, 1};
    const auto stamped = [&](std::vector<uint8_t> rest) {
        std::vector<uint8_t> message = stamp;
        message.insert(message.end(), rest.begin(), rest.end());
        return message;
    };
    const std::vector<uint8_t> guid = {0, 0, 0, 0, 0, 0, 0, 5};
    const auto withGuid = [&](uint8_t identifier) {
        std::vector<uint8_t> message = {identifier};
        message.insert(message.end(), guid.begin(), guid.end());
        return message;
    };
    struct Case
    {
        std::vector<uint8_t> message;
        bool arrives;
    };
    // Each row is a message and whether it should reach the server's application. The dropped ones
    // are tried bare, with bytes after them and behind a stamp, to show that the identifier
    // decides and not the length.
    std::vector<Case> cases = {
        {{kConnectionRequestAccepted}, false},
        {{kNewIncomingConnection}, false},
        {{kDisconnectionNotification}, false},
        {stamped({kNewIncomingConnection}), false},
        {stamped({kConnectionRequestAccepted, 1, 2}), false},
        {{kPong, 0, 0, 0, 0, 0, 0, 0, 9}, false},
        {{26}, false},
        {{kNatPunchthroughSucceeded, 1}, false},
        {withGuid(kNatTargetNotConnected), false},
        {withGuid(kNatTargetConnectionLost), false},
        {stamped({kNatPunchthroughFailed, 0x80}), false},
        // The manager's, the relay's and the messages just outside the notices' ranges.
        {{kRemoteProcedureCall, 1, 'G', 0, 0, 0, 0}, true},
        {stamped({kRemoteProcedureCall, 1, 'G', 0, 0, 0, 0}), true},
        {{13}, true},
        {{24}, true},
        {{25}, true},
        {{29}, true},
        {{68}, true},
        {{75}, true},
        {{127, 1}, true},
        {{131, 0, 0, 0, 1}, true},
        {{133, 0xFE, 0xFF, 0xFF, 0x80, 0, 1, kRemoteProcedureCall}, true},
        {{135, 7}, true},
        {{136}, true},
    };
    // Every identifier of the kit's notices, plain.
    for (uint8_t identifier : std::initializer_list<uint8_t>{15, 16, 18, 20, 21, 22, 23, 70, 72, 73})
        cases.push_back({{identifier}, false});
    // Every send succeeds, also for messages that will be dropped, so the sender gets no sign of
    // it.
    for (const Case& c : cases)
        ASSERT_TRUE(client.Send(c.message.data(), c.message.size(), kReliableOrdered, Loopback(server.Port())));
    // An end mark. It travels in the same reliable order, so once it arrives, each message before
    // it has either arrived or been dropped, and there is no need to wait for silence.
    const uint8_t last[] = {200};
    ASSERT_TRUE(client.Send(last, sizeof(last), kReliableOrdered, Loopback(server.Port())));

    // Kept in the order sent, so the final comparison covers both which messages got through and
    // their order.
    std::vector<std::vector<uint8_t>> expected;
    for (const Case& c : cases)
        if (c.arrives)
            expected.push_back(c.message);
    std::vector<std::vector<uint8_t>> arrived;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads until the end mark is last or 5 s have passed. The list is checked for being empty
    // before its last entry is looked at.
    while (std::chrono::steady_clock::now() < until && (arrived.empty() || arrived.back() != std::vector<uint8_t>{200}))
    {
        // Takes all that is waiting before the next sleep, as one look may find several packets.
        while (std::unique_ptr<Packet> packet = server.peer.Receive())
        {
            // The stamp is moved onto the server's clock: only its place is compared.
            if (packet->data.size() > stamp.size() && packet->data[0] == kTimestamp)
                std::copy(stamp.begin(), stamp.end(), packet->data.begin());
            arrived.push_back(packet->data);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An ASSERT, because taking the last entry of an empty list below would be undefined.
    ASSERT_FALSE(arrived.empty());
    EXPECT_EQ(arrived.back(), std::vector<uint8_t>{200});
    // The end mark belongs to the test and not to the cases, so it is taken off before the lists
    // are compared.
    arrived.pop_back();
    EXPECT_EQ(arrived, expected);
}
