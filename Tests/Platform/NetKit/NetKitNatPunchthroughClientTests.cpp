// The kit's NAT punch-through client on loopback, against the facilitator double and against
// hand-driven peers that send what no facilitator or punching side should.
#include "Platform/NetKit/NetKitNatPunchthroughClient.h"
#include "Tests/Platform/NetKit/NetKitTestSupport.h"
#include "Tests/Support/NatFacilitatorDouble.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace NetKit;

// Sends the messages and datagrams a test gives it, and keeps those it is sent.
class HandPlugin final : public PeerPlugin
{
public:
    // The destructor body runs while the two vectors still exist, so a callback in progress has
    // somewhere to write until the plug-in is detached.
    ~HandPlugin() override { DetachFromPeer(); }
    bool Message(const Address& to, const std::vector<uint8_t>& message)
    {
        // The test's thread takes the peer's lock to send or to read the vectors. OnMessage and
        // OnDatagram take none, as they count on being called with it held.
        std::unique_lock<std::mutex> lock = PeerLock();
        return SendMessage(to, message);
    }
    bool Datagram(const Address& to, const std::vector<uint8_t>& datagram)
    {
        std::unique_lock<std::mutex> lock = PeerLock();
        return SendDatagram(to, datagram.data(), datagram.size());
    }
    // Returns a copy, so the test can go on reading after the lock is released while more messages
    // arrive.
    std::vector<std::vector<uint8_t>> Messages() const
    {
        std::unique_lock<std::mutex> lock = PeerLock();
        return m_Messages;
    }
    std::vector<std::vector<uint8_t>> Datagrams() const
    {
        std::unique_lock<std::mutex> lock = PeerLock();
        return m_Datagrams;
    }
    bool OnMessage(const PluginSource&, const uint8_t* data, size_t length) override
    {
        m_Messages.emplace_back(data, data + length);
        return true;
    }
    // Only the kit's datagrams: the others are ENet's.
    bool OnDatagram(const Address&, const uint8_t* data, size_t length) override
    {
        // The length is checked first, so a datagram of one or two bytes is never compared past
        // its end.
        if (length < 3 || std::memcmp(data, "VNK", 3) != 0)
            return false;
        m_Datagrams.emplace_back(data, data + length);
        return true;
    }
    void OnConnectionClosed(const Address&, uint64_t) override {}
    void OnUpdate(uint64_t) override {}
    void OnShutdown() override {}

private:
    std::vector<std::vector<uint8_t>> m_Messages;
    std::vector<std::vector<uint8_t>> m_Datagrams;
};

// Five attempts 60 ms apart make 300 ms of punching, and a request waits 600 ms for the
// facilitator's answer. The waits in the tests below are chosen against these two spans.
const NatPunchthroughTimings kQuickPunches = {5, 60, 600};

// Eight bytes, the highest first, as identities and tokens are laid out in the messages: 777 is
// 0x0309 and gives 0, 0, 0, 0, 0, 0, 3, 9.
std::vector<uint8_t> Guid(uint64_t guid)
{
    std::vector<uint8_t> bytes;
    for (int i = 7; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(guid >> (i * 8)));
    return bytes;
}

// The first part is taken by value and extended, so a tag or a token passed in can be used again
// for the next datagram.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The facilitator's order to punch: identifier, role, the other side's identity (8), its host (4),
// its port (2) and the token (8), so the token starts at byte 16 of 24. Role 1 goes to the side
// that asked and role 0 to the target.
std::vector<uint8_t> PunchNow(uint8_t role, uint64_t otherGuid, const Address& other, uint64_t token)
{
    std::vector<uint8_t> message = Join({kNatPunchNow, role}, Guid(otherGuid));
    // The host's four bytes are copied as they lie in memory, while the port is written high byte
    // first: port 9 gives 0, 9.
    const auto* host = reinterpret_cast<const uint8_t*>(&other.host);
    message.insert(message.end(), host, host + 4);
    message.push_back(static_cast<uint8_t>(other.port >> 8));
    message.push_back(static_cast<uint8_t>(other.port & 0xFF));
    return Join(message, Guid(token));
}

// A started peer, with a plug-in attached when given one.
struct Side
{
    Peer peer;
    // The plug-in is attached before the peer starts. With the default of 0 the peer takes no
    // incoming connections and can only dial out. The checks are EXPECTs because an ASSERT cannot
    // return from a constructor.
    explicit Side(PeerPlugin* plugin = nullptr, uint16_t incoming = 0)
    {
        if (plugin != nullptr)
            EXPECT_TRUE(peer.AttachPlugin(*plugin));
        EXPECT_TRUE(peer.Startup(4, 0, kShortTimeouts));
        peer.SetMaximumIncomingConnections(incoming);
    }
    Address Here() const { return Loopback(PortOf(peer)); }
    // Connects to the port and waits for the acceptance.
    bool Reach(uint16_t port)
    {
        // Acceptance is known on this side only. A test that needs the other side to hold the
        // connection too has to wait for that separately.
        return peer.Connect("127.0.0.1", port, "", 0) && WaitFor(peer, kConnectionRequestAccepted) != nullptr;
    }
};

// Whether the hand plug-in is sent a message within a few seconds.
bool HearsFrom(const HandPlugin& hand)
{
    // Up to 1000 looks, 2 ms apart. The list is read once more after the loop, so a timeout is
    // told from a message by what is really there.
    for (int i = 0; i < 1000 && hand.Messages().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !hand.Messages().empty();
}

// A client of the punch-through connected to a facilitator driven by hand.
class NatAgainstAHandFacilitator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both ends are awaited, because a test may have the facilitator send first, and that
        // needs the connection to be held on its side as well.
        ASSERT_TRUE(client.Reach(PortOf(facilitator.peer)));
        ASSERT_NE(WaitFor(facilitator.peer, kNewIncomingConnection), nullptr);
    }
    // Members are built in this order and destroyed in reverse, so each plug-in exists before its
    // Side attaches it and outlives that Side's peer.
    HandPlugin facilitatorHand;
    Side facilitator{&facilitatorHand, 4};
    NatPunchthroughClient clientNat{kQuickPunches};
    Side client{&clientNat};
};

// The facilitator double with a connection it can be sure of from each side that joins it.
struct Facilitator
{
    NatFacilitatorDouble facilitator;
    Facilitator() { EXPECT_TRUE(facilitator.Start()); }
    Address Here() const { return Loopback(facilitator.GetPort()); }
    // The joining side may learn of its acceptance before the double has recorded it. Polling
    // Holds closes that gap; otherwise a request naming this side could be answered as if the
    // target were not connected.
    bool Join(Side& side)
    {
        if (!side.Reach(facilitator.GetPort()))
            return false;
        for (int i = 0; i < 1000 && !facilitator.Holds(side.peer.GetGuid()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return facilitator.Holds(side.peer.GetGuid());
    }
};
}

TEST(NetKitNatPunchthroughClient, BothSidesPunchToTheAddressesTheFacilitatorNamesAndThenConnect)
{
    Facilitator facilitator;
    NatPunchthroughClient serverNat(kQuickPunches), clientNat(kQuickPunches);
    // Only the target has to be told its facilitator beforehand. The asking side names it with
    // each request.
    serverNat.SetFacilitator(facilitator.Here());
    Side server(&serverNat, 2), client(&clientNat);
    ASSERT_TRUE(facilitator.Join(server));
    ASSERT_TRUE(facilitator.Join(client));

    // Refusals that need no network: a plug-in attached to no peer, an address this peer has no
    // connection to, and, after the good request, a second one for a target whose request is still
    // open.
    EXPECT_FALSE(NatPunchthroughClient().OpenNatPunchthrough(server.peer.GetGuid(), facilitator.Here()));
    EXPECT_FALSE(clientNat.OpenNatPunchthrough(server.peer.GetGuid(), Loopback(1)));
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(server.peer.GetGuid(), facilitator.Here()));
    EXPECT_FALSE(clientNat.OpenNatPunchthrough(server.peer.GetGuid(), facilitator.Here()));

    std::unique_ptr<Packet> punched = WaitFor(client.peer, kNatPunchthroughSucceeded);
    ASSERT_NE(punched, nullptr);
    // The second byte tells the sides apart: 1 on the side that asked, 0 on the target below.
    // Sender and identity name the other side, which is what a caller needs to connect.
    EXPECT_EQ(punched->data, (std::vector<uint8_t>{kNatPunchthroughSucceeded, 1}));
    EXPECT_EQ(punched->sender, server.Here());
    EXPECT_EQ(punched->senderGuid, server.peer.GetGuid());
    std::unique_ptr<Packet> accepted = WaitFor(server.peer, kNatPunchthroughSucceeded);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->data, (std::vector<uint8_t>{kNatPunchthroughSucceeded, 0}));
    EXPECT_EQ(accepted->sender, client.Here());
    EXPECT_EQ(accepted->senderGuid, client.peer.GetGuid());
    EXPECT_EQ(facilitator.facilitator.GetPunchesStarted(), 1);

    // The connection goes straight to the server's own port. The server allows two incoming
    // connections, and its link to the facilitator is one it opened itself.
    ASSERT_TRUE(client.Reach(PortOf(server.peer)));
    // Nothing more comes of the punch once it succeeded, however long the other side punched.
    std::vector<uint8_t> seen;
    // 600 ms is twice the 300 ms a whole punch takes, so a late failure would still fall within
    // the wait, and a second success would show up in the seen identifiers.
    EXPECT_EQ(WaitFor(client.peer, kNatPunchthroughFailed, 600, &seen), nullptr);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), kNatPunchthroughSucceeded), 0);
}

TEST(NetKitNatPunchthroughClient, AnUnknownALeavingAndASilentTargetGiveTheirOutcomes)
{
    Facilitator facilitator;
    NatPunchthroughClient clientNat(kQuickPunches);
    Side client(&clientNat);
    ASSERT_TRUE(facilitator.Join(client));

    // No peer with this identity has joined, so the double answers instead of starting a punch.
    // The outcome repeats the identity asked for, since there is no address to give.
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(12345, facilitator.Here()));
    std::unique_ptr<Packet> unknown = WaitFor(client.peer, kNatTargetNotConnected);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->data, Join({kNatTargetNotConnected}, Guid(12345)));
    EXPECT_EQ(unknown->sender, facilitator.Here());

    // A target without the plug-in never punches back.
    Side silent;
    ASSERT_TRUE(facilitator.Join(silent));
    // The clock is read before the request, so the time measured can only be longer than the
    // punching itself and the lower bound of 5 x 60 = 300 ms holds.
    const uint64_t started = GetTime();
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(silent.peer.GetGuid(), facilitator.Here()));
    std::unique_ptr<Packet> failed = WaitFor(client.peer, kNatPunchthroughFailed);
    ASSERT_NE(failed, nullptr);
    // 0x80 marks the failure on the side that asked. A target whose punch fails gets 0 there
    // instead.
    EXPECT_EQ(failed->data, (std::vector<uint8_t>{kNatPunchthroughFailed, 0x80}));
    EXPECT_EQ(failed->sender, silent.Here());
    EXPECT_EQ(failed->senderGuid, silent.peer.GetGuid());
    EXPECT_GE(GetTime() - started, uint64_t(kQuickPunches.attempts) * kQuickPunches.intervalMilliseconds);

    // The same target leaves the facilitator while the client punches.
    const int before = facilitator.facilitator.GetPunchesStarted();
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(silent.peer.GetGuid(), facilitator.Here()));
    // The target must leave after the punch has begun but within its 300 ms, hence the finer step
    // of 1 ms. Leaving earlier would give the not-connected outcome instead of the lost one.
    for (int i = 0; i < 1000 && facilitator.facilitator.GetPunchesStarted() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    silent.peer.CloseConnection(facilitator.Here(), true);
    std::unique_ptr<Packet> lost = WaitFor(client.peer, kNatTargetConnectionLost);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->data, Join({kNatTargetConnectionLost}, Guid(silent.peer.GetGuid())));
    // The loss was the request's one outcome: the punching it cut short must not report a failure
    // of its own afterwards.
    EXPECT_EQ(WaitFor(client.peer, kNatPunchthroughFailed, 600), nullptr);
}

TEST(NetKitNatPunchthroughClient, APunchCountsOnlyFromTheNamedAddressWithItsToken)
{
    Facilitator facilitator;
    // 50 attempts 60 ms apart keep the punch open for 3 s, well beyond the four waits of 150 ms in
    // the loop below. With the quick timings it would fail before the right punch is sent.
    NatPunchthroughClient clientNat({50, 60, 600});
    HandPlugin targetHand, strangerHand;
    Side client(&clientNat), target(&targetHand), stranger(&strangerHand);
    ASSERT_TRUE(facilitator.Join(client));
    ASSERT_TRUE(facilitator.Join(target));
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(target.peer.GetGuid(), facilitator.Here()));
    ASSERT_TRUE(HearsFrom(targetHand));
    // The facilitator tells the target who asks, from where, and the token.
    ASSERT_EQ(targetHand.Messages().size(), 1u);
    const std::vector<uint8_t> instruction = targetHand.Messages()[0];
    ASSERT_EQ(instruction.size(), kNatPunchNowSize);
    // The token is not known beforehand, so 0 is put in its place and then cut off: 1 + 1 + 8 + 4
    // + 2 = 16 bytes remain to compare.
    std::vector<uint8_t> expected = PunchNow(0, client.peer.GetGuid(), client.Here(), 0);
    expected.resize(16);
    EXPECT_EQ(std::vector<uint8_t>(instruction.begin(), instruction.begin() + 16), expected);
    const std::vector<uint8_t> token(instruction.begin() + 16, instruction.end());
    std::vector<uint8_t> wrongToken = token;
    // Flips the lowest bit of the last byte, so a token ending in 4 would end in 5: the nearest
    // wrong token there is.
    wrongToken[7] ^= 1;
    const std::vector<uint8_t> punchTag(kNatPunchTag, kNatPunchTag + 8);

    // Each row differs from the good punch in one respect only, so the check it is meant for is
    // the one that has to reject it.
    const struct
    {
        HandPlugin* from;
        std::vector<uint8_t> datagram;
        const char* what;
    } ignored[] = {
        {&targetHand, Join(punchTag, wrongToken), "another token"},
        {&strangerHand, Join(punchTag, token), "another address"},
        {&targetHand, Join(Join(punchTag, token), {0}), "a longer datagram"},
        {&targetHand, Join({'V', 'N', 'K', 'P', 'U', 'N', 'C', 'X'}, token), "another tag"},
    };
    for (const auto& test : ignored)
    {
        ASSERT_TRUE(test.from->Datagram(client.Here(), test.datagram)) << test.what;
        EXPECT_EQ(WaitFor(client.peer, kNatPunchthroughSucceeded, 150), nullptr) << test.what;
    }
    // The same sender, tag and token without any change now succeed, which shows that the rows
    // above failed by their one difference and left the punch open.
    ASSERT_TRUE(targetHand.Datagram(client.Here(), Join(punchTag, token)));
    std::unique_ptr<Packet> punched = WaitFor(client.peer, kNatPunchthroughSucceeded);
    ASSERT_NE(punched, nullptr);
    EXPECT_EQ(punched->sender, target.Here());
    // The client punched the target all along, and answers its punch (the answer may still be on
    // its way).
    const std::vector<uint8_t> answer = Join(std::vector<uint8_t>(kNatPunchAnswerTag, kNatPunchAnswerTag + 8), token);
    // The copy is held in a local because both iterators must come from one vector; two calls to
    // Datagrams would give iterators into two different ones.
    const auto holds = [&](const std::vector<uint8_t>& datagram) {
        const std::vector<std::vector<uint8_t>> received = targetHand.Datagrams();
        return std::find(received.begin(), received.end(), datagram) != received.end();
    };
    for (int i = 0; i < 1000 && !holds(answer); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(holds(answer));
    EXPECT_TRUE(holds(Join(punchTag, token)));
    // The stranger knew the right token and still got no answer, so the client sends nothing back
    // to an address the facilitator did not name.
    EXPECT_TRUE(strangerHand.Datagrams().empty());
}

TEST_F(NatAgainstAHandFacilitator, OnlyTheFacilitatorsAnswersOfTheirSizeAndToItsRequestsCount)
{
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(777, facilitator.Here()));
    ASSERT_TRUE(HearsFrom(facilitatorHand));
    // On the wire a request is the identifier followed by the identity of the target, nine bytes
    // in all.
    ASSERT_EQ(facilitatorHand.Messages(), (std::vector<std::vector<uint8_t>>{Join({kNatRequest}, Guid(777))}));

    const Address nowhere = Loopback(9);
    std::vector<uint8_t> shortAnswer = Join({kNatTargetUnknown}, Guid(777));
    shortAnswer.pop_back();
    std::vector<uint8_t> shortPunch = PunchNow(1, 777, nowhere, 5);
    shortPunch.pop_back();
    // Messages the client must pass over while its request for 777 is open: one byte short, one
    // byte long, a role of 2, an identity it never asked for, and an identifier that is no answer
    // to a request.
    for (const std::vector<uint8_t>& message : {shortAnswer, Join(Join({kNatTargetUnknown}, Guid(777)), {0}), shortPunch,
                                                PunchNow(2, 777, nowhere, 5), PunchNow(1, 778, nowhere, 5),
                                                Join({kNatTargetUnknown}, Guid(778)), Join({kNatTargetLeft}, Guid(778)),
                                                std::vector<uint8_t>{0x1F, 1, 2}})
        ASSERT_TRUE(facilitatorHand.Message(client.Here(), message));
    // The good answer is sent last. When its outcome arrives with nothing seen before it, the
    // messages above produced no packet and did not close the request either.
    ASSERT_TRUE(facilitatorHand.Message(client.Here(), Join({kNatTargetUnknown}, Guid(777))));
    std::vector<uint8_t> seen;
    std::unique_ptr<Packet> unknown = WaitFor(client.peer, kNatTargetNotConnected, 5000, &seen);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->data, Join({kNatTargetNotConnected}, Guid(777)));
    EXPECT_TRUE(seen.empty());
    // The request's own 600 ms for an answer run out during this wait, so a request left open
    // would report its failure here.
    EXPECT_EQ(WaitFor(client.peer, kNatPunchthroughFailed, 600), nullptr);

    // The target's side of a punch is started only by the facilitator it was told of, a connection
    // this peer opened: not by a peer that connected to it, nor before it was told.
    HandPlugin intruderHand;
    Side intruder(&intruderHand);
    NatPunchthroughClient serverNat(kQuickPunches);
    Side server(&serverNat, 2);
    // The server opens this connection itself, while the intruder opens the one to the server: the
    // two kinds of link the rule tells apart.
    ASSERT_TRUE(server.Reach(PortOf(facilitator.peer)));
    ASSERT_TRUE(intruder.Reach(PortOf(server.peer)));
    // Had the order been obeyed, the punches to this address would end in a failure after 300 ms,
    // so 800 ms of silence means it was ignored. Identity 98 keeps it apart from the later order.
    ASSERT_TRUE(facilitatorHand.Message(server.Here(), PunchNow(0, 98, nowhere, 5)));
    EXPECT_EQ(WaitFor(server.peer, kNatPunchthroughFailed, 800), nullptr);
    serverNat.SetFacilitator(facilitator.Here());
    ASSERT_TRUE(intruderHand.Message(server.Here(), PunchNow(0, 99, nowhere, 5)));
    EXPECT_EQ(WaitFor(server.peer, kNatPunchthroughFailed, 800), nullptr);
    // The order the intruder sent in vain, byte for byte, works from the facilitator. The failure
    // carries 0, as this is the target's side, with the address and identity from the order.
    ASSERT_TRUE(facilitatorHand.Message(server.Here(), PunchNow(0, 99, nowhere, 5)));
    std::unique_ptr<Packet> failed = WaitFor(server.peer, kNatPunchthroughFailed);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->data, (std::vector<uint8_t>{kNatPunchthroughFailed, 0}));
    EXPECT_EQ(failed->sender, nowhere);
    EXPECT_EQ(failed->senderGuid, 99u);
}

TEST_F(NatAgainstAHandFacilitator, ARequestFailsWhenItsFacilitatorNeverAnswersOrLeaves)
{
    const uint64_t asked = GetTime();
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(2, facilitator.Here()));
    std::unique_ptr<Packet> unanswered = WaitFor(client.peer, kNatPunchthroughFailed);
    ASSERT_NE(unanswered, nullptr);
    EXPECT_EQ(unanswered->data, (std::vector<uint8_t>{kNatPunchthroughFailed, 0x80}));
    EXPECT_EQ(unanswered->senderGuid, 2u);
    // The time was taken before the request, so the whole 600 ms allowed for an answer must lie
    // within it.
    EXPECT_GE(GetTime() - asked, kQuickPunches.answerMilliseconds);

    // A client that would wait a minute for the answer hears at once that its facilitator left.
    NatPunchthroughClient patientNat({5, 60, 60000});
    Side patient(&patientNat);
    ASSERT_TRUE(patient.Reach(PortOf(facilitator.peer)));
    ASSERT_TRUE(patientNat.OpenNatPunchthrough(1, facilitator.Here()));
    // The first message is the other client's request from above, so the patient client's is the
    // second. Its arrival shows the request is open before the facilitator closes the connection.
    for (int i = 0; i < 1000 && facilitatorHand.Messages().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(facilitatorHand.Messages().size(), 2u);
    facilitator.peer.CloseConnection(patient.Here(), true);
    std::unique_ptr<Packet> left = WaitFor(patient.peer, kNatPunchthroughFailed);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->data, (std::vector<uint8_t>{kNatPunchthroughFailed, 0x80}));
    EXPECT_EQ(left->senderGuid, 1u);
}

TEST_F(NatAgainstAHandFacilitator, AtMostSixteenRequestsAreOpenAtOnce)
{
    // Nothing answers these, so they stay open together for the 600 ms allowed. The extra request
    // uses a new identity, so it is refused for the count and not as a repeat.
    for (uint64_t guid = 1; guid <= NatPunchthroughClient::kMaximumOpen; ++guid)
        EXPECT_TRUE(clientNat.OpenNatPunchthrough(guid, facilitator.Here())) << guid;
    EXPECT_FALSE(clientNat.OpenNatPunchthrough(100, facilitator.Here()));
}

// A target obeys punch orders only from its facilitator: another service this peer connected to
// (a game server, a master server) could otherwise have it send punches to any address it names.
TEST(NetKitNatPunchthroughClient, OnlyItsFacilitatorMayOrderTheTargetToPunch)
{
    Facilitator facilitator;
    NatPunchthroughClient serverNat(kQuickPunches), clientNat(kQuickPunches);
    serverNat.SetFacilitator(facilitator.Here());
    HandPlugin otherHand, victimHand;
    Side server(&serverNat, 2), client(&clientNat), other(&otherHand, 2), victim(&victimHand);
    ASSERT_TRUE(facilitator.Join(server));
    ASSERT_TRUE(facilitator.Join(client));
    // The server dials the other service, so the order arrives over a connection the server opened
    // itself, and that alone must not be enough.
    ASSERT_TRUE(server.Reach(PortOf(other.peer)));
    ASSERT_NE(WaitFor(other.peer, kNewIncomingConnection), nullptr);

    ASSERT_TRUE(otherHand.Message(server.Here(), PunchNow(0, 99, victim.Here(), 5)));
    // Long enough for every attempt of a punch and its failure.
    std::vector<uint8_t> seen;
    // 2 x 5 x 60 + 300 = 900 ms, against the 300 ms a punch takes.
    EXPECT_EQ(WaitFor(server.peer, kNatPunchthroughFailed,
                      2 * kQuickPunches.attempts * static_cast<int>(kQuickPunches.intervalMilliseconds) + 300, &seen),
              nullptr);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), kNatPunchthroughSucceeded), 0);
    // Checked at the receiving end too, so punches that were sent without any outcome being
    // reported would still be noticed.
    EXPECT_TRUE(victimHand.Datagrams().empty());

    // The facilitator's own order still starts the target's punch.
    ASSERT_TRUE(clientNat.OpenNatPunchthrough(server.peer.GetGuid(), facilitator.Here()));
    EXPECT_NE(WaitFor(client.peer, kNatPunchthroughSucceeded), nullptr);
    EXPECT_NE(WaitFor(server.peer, kNatPunchthroughSucceeded), nullptr);
}
