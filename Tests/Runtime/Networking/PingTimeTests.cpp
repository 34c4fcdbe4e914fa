/*
 * Tests the bytes of the ping request, the reference-counted ping record and whole measurements
 * over ICMP sockets. Measure runs the worker on the calling thread and collects the finished
 * record's state with the captured log. Tests that depend on socket permissions or routes do this
 * inside a network namespace set up by shell commands, and the result comes back as text to
 * compare. Where the system does not permit the needed setup, they skip.
 */
#include "Runtime/Networking/PingTime.h"

#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NetworkNamespace.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>

namespace
{
std::string Hex(const uint8_t* bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

TEST(PingTimeTest, TheEchoRequestIsTheReferenceModelsAndSumsToAllOnes)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NetworkingReference/EchoRequest.txt");
    std::string expected;
    ASSERT_TRUE(std::getline(file, expected)) << "the Python model's echo request";
    const std::array<uint8_t, kEchoRequestSize> request = BuildEchoRequest();
    EXPECT_EQ(Hex(request.data(), request.size()), expected);
    uint32_t sum = 0;
    // Adds the message as 16-bit words, high byte first. The loop reads two bytes a step, so the
    // request size has to be even.
    for (size_t i = 0; i < request.size(); i += 2)
        sum += static_cast<uint32_t>(request[i] << 8 | request[i + 1]);
    // Folds the carries back into the low 16 bits, as one's complement addition requires: 0x1FFFE
    // becomes 0xFFFE + 1 = 0xFFFF.
    while (sum > 0xFFFFu)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0) << "a checksum over a checked message is 0";
}

struct PingOutcome
{
    bool done = false;
    // Differs from -1, the time of a record without an answer, so an outcome that was never filled
    // in can be told apart.
    int time = -2;
    std::string log;
};

// One measurement on this thread, as the ping thread runs it.
PingOutcome Measure(const std::string& address)
{
    // Must exist before the worker runs, or the worker's messages would be missed.
    LogCapture log;
    PingTime* ping = PingTime::Create(address);
    // Create gives one reference and this adds the worker's. The worker drops its own at the end,
    // so the Release below must be the last one and return true.
    ping->Retain();
    PingWorker(ping);
    // Copied out before the Release, as the record must not be used once its last reference is
    // gone.
    PingOutcome outcome{ping->IsDone(), ping->GetTime(), log.Text()};
    EXPECT_TRUE(ping->Release()) << "the worker let go of its reference";
    return outcome;
}

std::string Describe(const PingOutcome& outcome)
{
    // Measured times vary from run to run, so a time of 0 or more becomes "answered"; a negative
    // one keeps its number, as in "done -1".
    return std::string(outcome.done ? "done " : "running ") + (outcome.time >= 0 ? "answered" : std::to_string(outcome.time));
}

// Fails the measurement if the log lacks `message`; the outcome otherwise.
std::string MeasureInNamespace(const std::string& address, bool rawFallback, const char* message)
{
    SetPingRawSocketFallback(rawFallback);
    const PingOutcome outcome = Measure(address);
    // A null message skips the log check. The text returned here matches no expected outcome, so
    // the caller's comparison fails and shows the log.
    if (message != nullptr && outcome.log.find(message) == std::string::npos)
        return "missing \"" + std::string(message) + "\" in: " + outcome.log;
    return Describe(outcome);
}

// A new namespace starts with loopback down and a ping group range that admits no group, so
// datagram ICMP sockets are refused here.
const std::vector<std::string> kLoopbackOnly = {"ip link set lo up"};
const std::vector<std::string> kDatagramsAllowed = {"ip link set lo up",
                                                    "echo 0 2147483647 > /proc/sys/net/ipv4/ping_group_range"};

TEST(PingTimeTest, LoopbackAnswersThroughTheRawSocketWhereDatagramSocketsAreRefused)
{
    // Opened only to name the path in the failure text below; the raw socket probe is what decides
    // whether the test is skipped.
    const int datagram = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (datagram >= 0)
        close(datagram);
    const int raw = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (raw < 0)
        GTEST_SKIP() << "no raw ICMP socket here (it needs root)";
    close(raw);
    const PingOutcome outcome = Measure("127.0.0.1");
    EXPECT_EQ(Describe(outcome), "done answered") << outcome.log;
    EXPECT_EQ(outcome.log, "") << (datagram >= 0 ? "datagram path" : "raw path");
}

TEST(PingTimeTest, LoopbackAnswersThroughTheDatagramSocketWhereTheSystemAllowsIt)
{
    // The raw fallback is off, so an answer can only have come through the datagram socket.
    const NamespaceRun run = RunInNetworkNamespace(kDatagramsAllowed, [] {
        return MeasureInNamespace("127.0.0.1", false, nullptr);
    });
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    EXPECT_EQ(run.output, "done answered");
}

// Each failure ends done with time -1 and says what failed.
TEST(PingTimeTest, EveryFailedMeasurementEndsDoneWithoutATime)
{
    const PingOutcome empty = Measure("");
    EXPECT_EQ(Describe(empty), "done -1");
    EXPECT_NE(empty.log.find("No IP present in PingTime structure."), std::string::npos) << empty.log;

    struct Case
    {
        const char* what;
        std::vector<std::string> setup;
        const char* address;
        bool rawFallback;
        const char* message;
    };
    // Each row lets the measurement get one stage further: no socket, then no connection, then no
    // reply. In the last row the target shares the subnet of v0 but no interface holds it, so the
    // request goes unanswered.
    const Case cases[] = {
        {"no ICMP socket at all", kLoopbackOnly, "127.0.0.1", false, "Ping: Error creating socket"},
        {"no route", kDatagramsAllowed, "203.0.113.1", false, "Ping: Error during connect"},
        {"not an address", kDatagramsAllowed, "not.an.address", false, "Ping: Error during connect"},
        {"no answer on the link within 1 s",
         {"ip link set lo up", "echo 0 2147483647 > /proc/sys/net/ipv4/ping_group_range",
          "ip link add v0 type veth peer name v1", "ip addr add 192.168.1.5/24 dev v0", "ip link set v0 up",
          "ip link set v1 up"},
         "192.168.1.77",
         true,
         "Ping: Error receiving ICMP packet response. Possibly a timeout."},
    };
    for (const Case& c : cases)
    {
        const NamespaceRun run = RunInNetworkNamespace(c.setup, [&] {
            return MeasureInNamespace(c.address, c.rawFallback, c.message);
        });
        // GTEST_SKIP returns from the whole test, so the remaining rows are not run either.
        if (!run.skipReason.empty())
            GTEST_SKIP() << run.skipReason;
        EXPECT_EQ(run.output, "done -1") << c.what;
    }
}

TEST(PingTimeTest, TheRecordGoesWithItsLastReference)
{
    PingTime* ping = PingTime::Create("10.1.2.3");
    // A new record already has time -1, so only IsDone tells a failed measurement from one still
    // running.
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->GetAddress(), "10.1.2.3");
    ping->Retain();
    // Two references are held at this point, so the first Release returns false and the second
    // true.
    EXPECT_FALSE(ping->Release());
    EXPECT_TRUE(ping->Release());
}
} // namespace
