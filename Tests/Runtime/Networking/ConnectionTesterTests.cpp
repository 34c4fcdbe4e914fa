// The connection tester against a tester double on loopback: the NAT test through the kit's
// NAT-type detection client, the public-address test (in a network namespace with a public
// address), the failures and the minute a test may last or an error holds.
#include "Runtime/Networking/ConnectionTester.h"

#include "Classes/HostNetKit.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/ConnectionTesterDouble.h"
#include "Tests/Support/ForwardingNetworkPeer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NetworkNamespace.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
int64_t s_Now = 1000;

int64_t TestClock()
{
    return s_Now;
}

// The host's kit, whose peers the test can add packets to (the kit itself never reports a ban).
class InjectingKit final : public INetworkKit
{
public:
    explicit InjectingKit(INetworkKit& kit) : m_Kit(kit) {}
    std::unique_ptr<INetworkPeer> CreatePeer() override
    {
        auto peer = std::make_unique<ForwardingNetworkPeer>(m_Kit.CreatePeer());
        m_LastPeer = peer.get();
        return peer;
    }
    std::unique_ptr<INatTypeDetector> CreateNatTypeDetector() override { return m_Kit.CreateNatTypeDetector(); }
    uint64_t GetTime() const override { return m_Kit.GetTime(); }
    bool ResolveHost(const char* name, std::string& dotted) const override { return m_Kit.ResolveHost(name, dotted); }
    // The peer made last: the tester's, once a test has made the tester.
    ForwardingNetworkPeer* GetLastPeer() const { return m_LastPeer; }

private:
    INetworkKit& m_Kit;
    ForwardingNetworkPeer* m_LastPeer = nullptr;
};

SystemAddress Loopback(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = htonl(INADDR_LOOPBACK);
    address.port = port;
    return address;
}

// One manager, its tester pointed at a double; everything made in the test's own process or in
// a namespace's child alike.
struct TesterRig
{
    InjectingKit kit;
    ConnectionTesterDouble tester;
    NetworkManager* manager = nullptr;
    bool started = false;

    explicit TesterRig(INetworkKit& hostKit) : kit(hostKit)
    {
        SetNetworkKit(&kit);
        started = tester.Start();
        manager = CreateObjectFromCode<NetworkManager>();
        manager->SetDebugLevel(1);
        ManagerTable::SetManager(kNetworkManagerSlot, manager);
        manager->SetConnectionTesterAddress(Loopback(tester.GetPort()));
    }
    ~TesterRig()
    {
        ManagerTable::SetManager(kNetworkManagerSlot, nullptr);
        DestroyObjectNow(manager);
    }

    // Frames until the condition holds; false after a bound no loaded machine reaches.
    bool StepUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 5000; ++frame)
        {
            manager->FrameUpdate();
            tester.Pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The manager has heard its connection accepted and asked for the test: a drop, a ban or a
    // reply from here on ends a running test, where before the acceptance arrives it fails the
    // connection attempt instead.
    bool TestUnderWay() const { return tester.HasConnections() && tester.GetNatRequests() > 0; }
    // Frames until a test gives its result; the result.
    int Result(bool natTest)
    {
        StepUntil([&] { return manager->TestConnection(natTest, false) != ConnectionTester::kUndetermined; });
        return manager->TestConnection(natTest, false);
    }
};

class ConnectionTesterTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        InstallHostNetKit();
        m_HostKit = GetNetworkKit();
        s_Now = 1000;
        ConnectionTester::SetClock(TestClock);
    }
    void TearDown() override
    {
        ConnectionTester::SetClock(nullptr);
        SetNetworkKit(m_HostKit);
        RemoveHostNetKit();
        ObjectTest::TearDown();
    }
    INetworkKit* m_HostKit = nullptr;
};

TEST_F(ConnectionTesterTest, TheNatTypeTheDetectionGivesBecomesTheResult)
{
    struct Case
    {
        uint8_t natType;
        int status;
    };
    const Case cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {9, -2}};
    for (const Case& c : cases)
    {
        TesterRig rig(*m_HostKit);
        ASSERT_TRUE(rig.started);
        rig.tester.SetNatType(c.natType);
        LogCapture log;
        EXPECT_EQ(rig.manager->TestConnection(true, false), -1) << "a test starts";
        EXPECT_EQ(rig.manager->TestConnection(true, false), -1) << "an unforced repeat while it runs";
        EXPECT_EQ(rig.Result(true), c.status) << "type " << int(c.natType);
        EXPECT_EQ(rig.tester.GetNatRequests(), 1) << "one detection for both calls";
        EXPECT_EQ(rig.tester.GetProbesSeen(), 1) << "the probe came through";
        EXPECT_EQ(rig.manager->TestConnection(true, false), c.status) << "the result is kept";
        EXPECT_EQ(rig.tester.GetNatRequests(), 1) << "without a new test";
        EXPECT_TRUE(log.Contains("Connecting to connection tester at 127.0.0.1:" + std::to_string(rig.tester.GetPort())));
        EXPECT_TRUE(log.Contains("Starting NAT connection test."));
        EXPECT_EQ(log.Contains("Connection Tester returned invalid NAT type."), c.status == -2);
    }
}

// The tester's own ends of a test, each an error with its message.
TEST_F(ConnectionTesterTest, ARefusedDroppedLostOrBannedTesterIsAnError)
{
    struct Case
    {
        const char* what;
        std::function<void(TesterRig&)> act;
        const char* message;
    };
    const Case cases[] = {
        {"refused", [](TesterRig& rig) { rig.tester.RefuseConnections(); },
         "The connection tester is not accepting new connections, test finished."},
        {"dropped with a notice", [](TesterRig& rig) {
             rig.StepUntil([&] { return rig.TestUnderWay(); });
             rig.tester.DropConnections(true);
         },
         "Disconnected from connection tester."},
        {"banned", [](TesterRig& rig) {
             rig.StepUntil([&] { return rig.TestUnderWay(); });
             rig.kit.GetLastPeer()->Inject(Loopback(rig.tester.GetPort()), {22});
         },
         "The connection tester has banned this connection."},
        {"a result without its type", [](TesterRig& rig) {
             rig.StepUntil([&] { return rig.TestUnderWay(); });
             rig.kit.GetLastPeer()->Inject(Loopback(rig.tester.GetPort()), {108});
         },
         "Connection Tester returned invalid NAT type."},
        {"lost", [](TesterRig& rig) {
             rig.StepUntil([&] { return rig.TestUnderWay(); });
             rig.tester.DropConnections(false);
         },
         "Lost connection to connection tester."},
    };
    for (const Case& c : cases)
    {
        TesterRig rig(*m_HostKit);
        ASSERT_TRUE(rig.started);
        // No type comes back: the test runs until the case ends it.
        rig.tester.HoldResults(true);
        if (std::string(c.what) == "refused")
            c.act(rig);
        LogCapture log;
        EXPECT_EQ(rig.manager->TestConnection(true, false), -1) << c.what;
        if (std::string(c.what) != "refused")
            c.act(rig);
        EXPECT_EQ(rig.Result(true), -2) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        EXPECT_EQ(rig.manager->GetConnectionTester()->GetTestKind(), ConnectionTester::kNoTest) << c.what;
    }
}

TEST_F(ConnectionTesterTest, AfterAnErrorAForcedTestWaitsAMinuteFromTheLastStart)
{
    TesterRig rig(*m_HostKit);
    ASSERT_TRUE(rig.started);
    rig.tester.SetNatType(9);
    EXPECT_EQ(rig.manager->TestConnection(true, false), -1);
    EXPECT_EQ(rig.Result(true), -2);
    s_Now += 60;
    {
        LogCapture log;
        EXPECT_EQ(rig.manager->TestConnection(true, true), -2) << "60 s after the start";
        EXPECT_EQ(log.Text(), "") << "silently";
        rig.StepUntil([] { return true; });
        EXPECT_EQ(rig.tester.GetNatRequests(), 1) << "the tester was not asked again";
    }
    s_Now += 1;
    rig.tester.SetNatType(3);
    EXPECT_EQ(rig.manager->TestConnection(true, true), -1) << "61 s after: a new test";
    EXPECT_EQ(rig.Result(true), 5);
    EXPECT_EQ(rig.tester.GetNatRequests(), 2);
}

TEST_F(ConnectionTesterTest, ATestThatRunsForMoreThanAMinuteTimesOut)
{
    TesterRig rig(*m_HostKit);
    ASSERT_TRUE(rig.started);
    rig.tester.HoldResults(true);
    EXPECT_EQ(rig.manager->TestConnection(true, false), -1);
    ASSERT_TRUE(rig.StepUntil([&] { return rig.tester.GetProbesSeen() == 1; })) << "asked, and never answered";
    s_Now += 60;
    rig.manager->FrameUpdate();
    EXPECT_EQ(rig.manager->TestConnection(true, false), -1) << "still running at 60 s";
    s_Now += 1;
    LogCapture log;
    rig.manager->FrameUpdate();
    EXPECT_EQ(rig.manager->TestConnection(true, false), -2) << "timed out";
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    EXPECT_EQ(rig.manager->GetConnectionTester()->GetTestKind(), ConnectionTester::kNoTest);

    // The tester is still connected: a new test asks it at once rather than wait for an
    // acceptance that already came.
    rig.tester.SetNatType(4);
    rig.tester.HoldResults(false);
    EXPECT_EQ(rig.manager->TestConnection(true, true), -1);
    EXPECT_EQ(rig.Result(true), 6);
    EXPECT_EQ(rig.tester.GetNatRequests(), 2);
}

TEST_F(ConnectionTesterTest, ANewTesterAddressForgetsTheResult)
{
    TesterRig rig(*m_HostKit);
    ASSERT_TRUE(rig.started);
    rig.tester.SetNatType(1);
    rig.manager->TestConnection(true, false);
    EXPECT_EQ(rig.Result(true), 7);
    rig.manager->SetConnectionTesterAddress(Loopback(rig.tester.GetPort()));
    EXPECT_EQ(rig.manager->GetConnectionTester()->GetStatus(), -1);
    rig.tester.SetNatType(2);
    EXPECT_EQ(rig.manager->TestConnection(true, false), -1) << "no result kept: a new test";
    EXPECT_EQ(rig.Result(true), 8);
}

// In a namespace whose only address besides loopback is public, a plain test is a public-address
// test. The outcome as "<first answer> <result> <ports asked> <port matches>".
std::string PublicAddressTest(INetworkKit& hostKit, bool host, bool connectBack)
{
    TesterRig rig(hostKit);
    if (!rig.started)
        return "the tester double did not start";
    rig.tester.SetConnectBack(connectBack);
    if (host && rig.manager->InitializeServer(4, 0, false) != 0)
        return "the server did not start";
    LogCapture log;
    const int first = rig.manager->TestConnection(false, false);
    const int result = rig.Result(false);
    if (!log.Contains("Starting public address connection test."))
        return "not a public-address test: " + log.Text();
    return std::to_string(first) + " " + std::to_string(result) + " " +
           std::to_string(rig.tester.GetConnectionsSeen()) + " " + std::to_string(rig.tester.GetPortsAsked()) +
           (host && rig.tester.GetLastPortAsked() == rig.manager->GetLocalPort() ? " own port" : "");
}

TEST_F(ConnectionTesterTest, APublicAddressIsTestedByConnectingBackToTheRunningServer)
{
    const std::vector<std::string> setup = {"ip link set lo up", "ip addr add 203.0.113.5/32 dev lo"};
    struct Case
    {
        bool host;
        bool connectBack;
        const char* outcome;
    };
    const Case cases[] = {
        {false, true, "4 4 0 0"},
        {true, true, "-1 2 1 1 own port"},
        {true, false, "-1 3 1 1 own port"},
    };
    for (const Case& c : cases)
    {
        INetworkKit& hostKit = *m_HostKit;
        const NamespaceRun run = RunInNetworkNamespace(setup, [&] { return PublicAddressTest(hostKit, c.host, c.connectBack); });
        if (!run.skipReason.empty())
            GTEST_SKIP() << run.skipReason;
        EXPECT_EQ(run.output, c.outcome) << "hosting " << c.host << ", connect back " << c.connectBack;
    }
}
} // namespace
