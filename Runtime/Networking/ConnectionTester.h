#pragma once

#include "Runtime/Networking/NetworkKit.h"

#include <cstdint>
#include <memory>

class NetworkManager;

// Answers whether other peers will be able to reach this one, with the help of an outside
// connection-tester service. A machine with a public address runs a public-address test: the
// tester tries to connect back to this peer's running server. A machine behind NAT, or one that
// asks for it, runs a NAT test: the kit's NAT-type detection client classifies the NAT against
// the tester. The tester has a kit peer of its own, separate from the session's; the network
// manager owns the tester, creates it on first use, updates it once a frame and destroys it when
// the application quits. Main thread only.
class ConnectionTester
{
public:
    // Test results: the tester's status and what the manager's TestConnection answers.
    enum Status
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATpunchthroughFullCone = 7,
        kNATpunchthroughAddressRestrictedCone = 8,
    };
    enum TestKind
    {
        kNoTest = 0,
        kNatTest = 1,
        kPublicAddressTest = 2,
    };
    // The message asking the tester to connect back to a port, and its answer when it cannot.
    static constexpr uint8_t kIDTestPort = 253;
    static constexpr uint8_t kIDPortBlocked = 254;
    static constexpr uint8_t kIDNatTypeDetectionResult = 108;
    // A running test ends after this long; after an error a new one waits as long.
    static constexpr int64_t kTestSeconds = 60;

    // Wall-clock seconds; tests replace it to pass the minute without waiting.
    using Clock = int64_t (*)();
    static void SetClock(Clock clock);

    // `address` is the tester's; a host of 0 is resolved from the default tester host.
    ConnectionTester(NetworkManager& manager, const SystemAddress& address);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // A new tester address: the test is forgotten and the tester's peer shut down.
    void SetAddress(const SystemAddress& address);
    const SystemAddress& GetAddress() const { return m_TesterAddress; }
    // Starts a test (a NAT test when asked, or when this machine has no public address); the
    // result so far: -1 while it runs, 4 at once for a public address without a server, -2 when
    // it could not start.
    int Start(bool natTest);
    // Handles what the tester sent; the status.
    int Update();
    // The tester connected back to this peer's server.
    void ReportConnectedBack();
    int GetStatus() const { return m_Status; }
    int GetTestKind() const { return m_TestKind; }

private:
    void RequestTest();
    bool ConnectToTester();
    // Ends the test with a status and lets the tester's connection go.
    void Finish(int status);
    void ShutdownPeer();

    NetworkManager& m_Manager;
    int m_Status = kUndetermined;
    int m_TestKind = kNoTest;
    std::unique_ptr<INetworkPeer> m_TesterPeer;
    // Attached to m_TesterPeer while both live.
    std::unique_ptr<INatTypeDetector> m_NatTypeDetector;
    SystemAddress m_TesterAddress;
    int64_t m_StartTime = 0;
};
