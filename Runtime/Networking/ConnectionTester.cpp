/*
 * Finds out how reachable this machine is by asking a remote tester, over a peer of its own. Start
 * picks a NAT test or a public address test and connects; once the tester accepts, RequestTest
 * sends the actual request. Update must be called repeatedly, since it reads the replies, applies
 * the time limit and returns the status. m_TestKind tells whether a test is running and which, and
 * m_Status holds the last result. Finish stores a result, ends the test and shuts the peer down,
 * so a later Start has to start the peer again.
 */
#include "Runtime/Networking/ConnectionTester.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/NetBitStream.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkServiceSettings.h"

#include <ctime>

namespace
{
constexpr uint32_t kShutdownBlockMilliseconds = 200;

int64_t TesterWallClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Every time check goes through this clock, which counts in seconds by default and is shared by
// all testers.
ConnectionTester::Clock s_TesterClock = TesterWallClock;

int64_t TesterNow()
{
    return s_TesterClock();
}

// The status a NAT type gives; -2 for a type the detection client does not produce.
int StatusOfNatType(int type)
{
    switch (type)
    {
    case 0:
        return ConnectionTester::kPublicIPIsConnectable;
    case 1:
        return ConnectionTester::kNATpunchthroughFullCone;
    case 2:
        return ConnectionTester::kNATpunchthroughAddressRestrictedCone;
    case 3:
        return ConnectionTester::kLimitedNATPunchthroughPortRestricted;
    case 4:
        return ConnectionTester::kLimitedNATPunchthroughSymmetric;
    default:
        return ConnectionTester::kError;
    }
}
} // namespace

void ConnectionTester::SetClock(Clock clock)
{
    // Null brings back the wall clock, so s_TesterClock can always be called.
    s_TesterClock = clock != nullptr ? clock : TesterWallClock;
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& address) : m_Manager(manager)
{
    m_TesterAddress = address;
    // A zero binary address means that the caller gave none, so the host from the service settings
    // is resolved instead.
    if (m_TesterAddress.binaryAddress == 0)
        ResolveServiceAddress(m_TesterAddress, GetNetworkServiceSettings().connectionTesterHost,
                              "Cannot resolve connection tester address, you must be connected to the internet before "
                              "performing this or set the address to something accessible to you.");
    // Without a kit both pointers stay empty, and Start then reports kError.
    if (INetworkKit* kit = GetNetworkKit())
    {
        m_TesterPeer = kit->CreatePeer();
        m_NatTypeDetector = kit->CreateNatTypeDetector();
    }
    if (m_TesterPeer && m_NatTypeDetector)
        m_TesterPeer->AttachNatTypeDetector(*m_NatTypeDetector);
}

ConnectionTester::~ConnectionTester()
{
    // The peer was given a reference to the detector, so it has to let go before the detector is
    // destroyed.
    if (m_TesterPeer && m_NatTypeDetector)
        m_TesterPeer->DetachNatTypeDetector(*m_NatTypeDetector);
    m_NatTypeDetector.reset();
    if (m_TesterPeer)
        m_TesterPeer->Shutdown(0);
}

void ConnectionTester::SetAddress(const SystemAddress& address)
{
    // A result or a running test belongs to the old address, so both are dropped along with the
    // connection.
    m_TesterAddress = address;
    m_Status = kUndetermined;
    m_TestKind = kNoTest;
    ShutdownPeer();
}

void ConnectionTester::ShutdownPeer()
{
    if (m_TesterPeer)
        m_TesterPeer->Shutdown(kShutdownBlockMilliseconds);
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_TestKind = kNoTest;
    ShutdownPeer();
}

// Update handles a message for a blocked port but none for a port that was reached, so that
// success is reported through this call.
void ConnectionTester::ReportConnectedBack()
{
    Finish(kPublicIPIsConnectable);
}

bool ConnectionTester::ConnectToTester()
{
    // True only means that the attempt has begun. Acceptance or failure arrives later as a packet
    // in Update.
    return m_TesterPeer->Connect(m_TesterAddress.ToString(false).c_str(), m_TesterAddress.port, nullptr, 0,
                                 kConnectAttempts, kConnectIntervalMilliseconds);
}

int ConnectionTester::Start(bool natTest)
{
    if (m_Status == kError)
    {
        // A failure is held until the time limit has passed, counted from the start of the failed
        // test and not from the failure. A test started at 100 that fails at 103 blocks new ones
        // up to and including 100 + kTestSeconds.
        if (TesterNow() - m_StartTime <= kTestSeconds)
            return kError;
        m_StartTime = TesterNow();
        m_Status = kUndetermined;
    }
    // Calling again during a test neither restarts it nor extends its time.
    if (m_TestKind > kNoTest)
        return kUndetermined;
    // An active peer is reused, which keeps a connection left from a timed-out test.
    if (!m_TesterPeer || (!m_TesterPeer->IsActive() && !m_TesterPeer->Startup(2, 0)))
    {
        NetworkError(0, "Failed to initialize network connection before NAT test.");
        return kError;
    }
    m_StartTime = TesterNow();
    // A tester still connected from a test that timed out will not say it accepted again: the
    // test is asked for at once.
    const bool connected = m_TesterPeer->IsConnected(m_TesterAddress);
    // Without a public address the NAT test runs even if the caller did not ask for it.
    if (natTest || !HavePublicAddress())
    {
        if (!connected)
        {
            NetworkInfo(0, "Connecting to connection tester at %s", m_TesterAddress.ToString(true).c_str());
            if (!ConnectToTester())
            {
                NetworkError(0, "Failed to connect to connection tester during NAT test.");
                return kError;
            }
        }
        m_Status = kUndetermined;
        // Set before RequestTest, which chooses its request by this value.
        m_TestKind = kNatTest;
        if (connected)
            RequestTest();
        return kUndetermined;
    }
    NetworkInfo(0, "Starting public address connection test.");
    // The public address test needs a running server here, because the tester is asked to reach
    // its port.
    if (!m_Manager.IsServer())
    {
        Finish(kPublicIPNoServerStarted);
        return kPublicIPNoServerStarted;
    }
    if (!connected && !ConnectToTester())
    {
        NetworkError(0, "Failed to connect the connection tester.");
        return kError;
    }
    m_Status = kUndetermined;
    m_TestKind = kPublicAddressTest;
    if (connected)
        RequestTest();
    return kUndetermined;
}

void ConnectionTester::RequestTest()
{
    if (m_TestKind == kNatTest)
    {
        NetworkInfo(0, "Starting NAT connection test.");
        // A refusal is only logged. The test stays open until a packet finishes it or Update's
        // time limit does.
        if (!m_NatTypeDetector || !m_NatTypeDetector->DetectNatType(m_TesterAddress))
            NetworkError(0, "The NAT type cannot be detected with this networking kit.");
        return;
    }
    const int port = m_Manager.GetLocalPort();
    NetBitStream message;
    // The message is one byte of type followed by the local port as 32 bits.
    message.WriteUInt8(kIDTestPort);
    message.WriteUInt32(static_cast<uint32_t>(port));
    m_TesterPeer->Send(message.GetData().data(), message.GetBitCount(), kNetworkReliableOrdered, m_TesterAddress);
    NetworkInfo(0, "Connection Tester requesting test on external IP and port %d", port);
}

int ConnectionTester::Update()
{
    if (m_TestKind != kNoTest && TesterNow() - m_StartTime > kTestSeconds)
    {
        LogFormatted(kLogModeLog, 0, 0, "Timeout during connection test");
        // The error is returned by this one call. m_Status is not changed and the peer keeps
        // running, so Start can begin again at once, over the same connection if it still stands.
        m_TestKind = kNoTest;
        return kError;
    }
    // With no test running this repeats the last stored result.
    if (!m_TesterPeer || !m_TesterPeer->IsActive() || m_TestKind == kNoTest)
        return m_Status;
    // A result shuts the peer down, which empties its queue: the loop ends with it.
    while (m_TesterPeer->IsActive())
    {
        std::unique_ptr<NetworkPacket> packet = m_TesterPeer->Receive();
        if (!packet)
            break;
        // The switch below reads the first byte, so a packet without data has to be skipped.
        if (packet->data.empty())
            continue;
        const std::string sender = packet->sender.ToString(true);
        switch (packet->data[0])
        {
        // For a new connection this is the moment the test is really asked for; Start only opened
        // the connection.
        case NetworkManager::kIDConnectionRequestAccepted:
            RequestTest();
            break;
        case NetworkManager::kIDConnectionAttemptFailed:
            NetworkInfo(0, "Failed to connect to connection tester at %s", sender.c_str());
            Finish(kError);
            break;
        case NetworkManager::kIDAlreadyConnected:
            NetworkInfo(0, "Already connected to connection tester, attempting to trigger new test.");
            RequestTest();
            break;
        case NetworkManager::kIDNoFreeIncomingConnections:
            NetworkError(0, "The connection tester is not accepting new connections, test finished.");
            Finish(kError);
            break;
        case NetworkManager::kIDDisconnectionNotification:
            NetworkInfo(0, "Disconnected from connection tester.");
            Finish(kError);
            break;
        case NetworkManager::kIDConnectionLost:
            NetworkError(0, "Lost connection to connection tester.");
            Finish(kError);
            break;
        case NetworkManager::kIDConnectionBanned:
            NetworkInfo(0, "The connection tester has banned this connection.");
            Finish(kError);
            break;
        case kIDNatTypeDetectionResult:
        {
            // A result without its type byte is as invalid as an unknown type.
            const int status = packet->data.size() >= 2 ? StatusOfNatType(packet->data[1]) : kError;
            if (status == kError)
                NetworkError(0, "Connection Tester returned invalid NAT type.");
            // The second byte is the type: 4 stores kLimitedNATPunchthroughSymmetric, while 9
            // stores kError, which also makes Start wait.
            Finish(status);
            break;
        }
        case kIDPortBlocked:
            Finish(kPublicIPPortBlocked);
            break;
        // An unknown message is logged and does not end the test.
        default:
            NetworkInfo(0, "Received invalid message type %d from connection tester at %s", packet->data[0],
                        sender.c_str());
            break;
        }
    }
    return m_Status;
}
