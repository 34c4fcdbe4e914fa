/*
 * Checks which IPv4 addresses count as public, what the interface list holds and how the local
 * address is chosen. The address ranges and the service address are tested by plain calls. The
 * rest needs real interfaces and routes, so a test gives RunInNetworkNamespace a list of ip
 * commands and a function, and compares the one string that function returns. Where no namespace
 * can be had, skipReason is filled and the test is skipped.
 */
#include "Runtime/Networking/LocalAddress.h"

#include "Runtime/Networking/NetworkServiceSettings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NetworkNamespace.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

namespace
{
// The result is in network byte order, the form SystemAddress::binaryAddress holds.
uint32_t Address(const char* dotted)
{
    in_addr parsed;
    EXPECT_EQ(inet_pton(AF_INET, dotted, &parsed), 1) << dotted;
    return parsed.s_addr;
}

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test
// itself. It declares the result in the caller's scope, so a test with several runs puts each in
// its own block. A comma inside a bare braced list would split the argument; inside a call's
// parentheses it does not.
#define VORTA_RUN_IN_NAMESPACE(result, setup, body)                                                                     \
    const NamespaceRun result = RunInNetworkNamespace(setup, body);                                                     \
    if (!result.skipReason.empty())                                                                                     \
    GTEST_SKIP() << result.skipReason

// The namespace's list as "count:first,second,...", then "|public" or "|private".
std::string DescribeInterfaces()
{
    // The number in front is the function's return value, while the loop goes by list.count, so a
    // difference between the two would show in the text.
    InterfaceAddressList list;
    std::string text = std::to_string(GetInterfaceAddresses(list)) + ":";
    for (int i = 0; i < list.count; ++i)
        text += std::string(i > 0 ? "," : "") + list.slots[i];
    return text + (HavePublicAddress() ? "|public" : "|private");
}

// A veth pair in the namespace, its near end with the given addresses, both ends up.
std::vector<std::string> VethWith(const std::vector<std::string>& addresses)
{
    // The addresses are added in the order given, and the tests rely on finding them listed in
    // that order. Both ends are brought up because a veth end has a carrier only while its peer is
    // up.
    std::vector<std::string> setup = {"ip link set lo up", "ip link add v0 type veth peer name v1"};
    for (const std::string& address : addresses)
        setup.push_back("ip addr add " + address + " dev v0");
    setup.push_back("ip link set v0 up");
    setup.push_back("ip link set v1 up");
    return setup;
}

TEST(LocalAddressTest, PrivateLinkLocalAndLoopbackHostAddressesAreNotPublic)
{
    struct Case
    {
        const char* address;
        bool isPublic;
    };
    const Case cases[] = {
        {"10.0.0.1", false},       {"10.255.255.254", false}, {"10.0.0.0", true},        {"10.255.255.255", true},
        {"172.16.0.1", false},     {"172.31.255.254", false}, {"172.15.255.254", true},  {"172.32.0.1", true},
        {"172.16.0.0", true},      {"192.168.1.5", false},    {"192.168.255.255", true}, {"192.169.0.1", true},
        {"169.254.10.20", false},  {"169.254.0.0", true},     {"127.0.0.1", false},      {"127.0.0.2", true},
        {"203.0.113.7", true},     {"0.0.0.0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPublicAddress(Address(c.address)), c.isPublic) << c.address;
}

TEST(LocalAddressTest, TwelveAddressesThatAreUpFillTheTenSlotsInTheSystemsOrderWithoutLoopback)
{
    std::vector<std::string> setup = {"ip link set lo up"};
    for (int i = 1; i <= 12; ++i)
        setup.push_back("ip addr add 10.9.0." + std::to_string(i) + "/32 dev lo");
    VORTA_RUN_IN_NAMESPACE(run, setup, DescribeInterfaces);
    EXPECT_EQ(run.output, "10:10.9.0.1,10.9.0.2,10.9.0.3,10.9.0.4,10.9.0.5,10.9.0.6,10.9.0.7,10.9.0.8,10.9.0.9,"
                          "10.9.0.10|private");
}

TEST(LocalAddressTest, ThePublicAddressTestLooksAtTheLastListedAddress)
{
    {
        VORTA_RUN_IN_NAMESPACE(run, VethWith({"192.168.1.5/24"}), DescribeInterfaces);
        EXPECT_EQ(run.output, "1:192.168.1.5|private");
    }
    {
        VORTA_RUN_IN_NAMESPACE(run, VethWith({"192.168.1.5/24", "172.32.0.1/16"}), DescribeInterfaces);
        EXPECT_EQ(run.output, "2:192.168.1.5,172.32.0.1|public");
    }
    {
        VORTA_RUN_IN_NAMESPACE(run, VethWith({"172.32.0.1/16", "192.168.1.5/24"}), DescribeInterfaces);
        EXPECT_EQ(run.output, "2:172.32.0.1,192.168.1.5|private");
    }
    {
        VORTA_RUN_IN_NAMESPACE(run, std::vector<std::string>{"ip link set lo up"}, DescribeInterfaces);
        EXPECT_EQ(run.output, "0:|private") << "loopback alone";
    }
}

// The local address with the probe address set (a documentation address, never reached: the
// namespace has no way out) and the route the namespace has; what was logged after it.
std::string LocalAddressWithProbe()
{
    // The capture has to exist before GetLocalIP runs, or the connect error would be missed.
    // "routed" means just that this error was not logged.
    NetworkServiceSettings settings;
    settings.localAddressProbe = "203.0.113.1";
    SetNetworkServiceSettings(settings);
    LogCapture log;
    const std::string address = GetLocalIP();
    return address + (log.Contains("GetLocalIP: Error during connect") ? "|connect failed" : "|routed");
}

TEST(LocalAddressTest, TheLocalAddressIsTheRoutesOwnAndWithoutARouteTheFirstInterfaceAddress)
{
    {
        // The route's source is the second address, so the answer cannot have come from the head
        // of the interface list.
        std::vector<std::string> setup = VethWith({"192.168.1.5/24", "192.168.7.9/24"});
        setup.push_back("ip route add default dev v0 src 192.168.7.9");
        VORTA_RUN_IN_NAMESPACE(run, setup, LocalAddressWithProbe);
        EXPECT_EQ(run.output, "192.168.7.9|routed");
    }
    {
        VORTA_RUN_IN_NAMESPACE(run, VethWith({"192.168.1.5/24", "192.168.7.9/24"}), LocalAddressWithProbe);
        EXPECT_EQ(run.output, "192.168.1.5|connect failed") << "no route: the first interface address";
    }
    {
        VORTA_RUN_IN_NAMESPACE(run, std::vector<std::string>{"ip link set lo up"}, LocalAddressWithProbe);
        EXPECT_EQ(run.output, "0.0.0.0|connect failed") << "loopback alone";
    }
    {
        // Without a probe address nothing is routed: the interface list answers.
        VORTA_RUN_IN_NAMESPACE(run, VethWith({"192.168.7.9/24"}), [] {
            // Default settings are put in place explicitly, so the outcome does not depend on a
            // probe set earlier.
            SetNetworkServiceSettings(NetworkServiceSettings());
            return GetLocalIP();
        });
        EXPECT_EQ(run.output, "192.168.7.9");
    }
}

TEST(LocalAddressTest, AServiceWithoutAHostOrDefaultHostLogsItsMessageAndKeepsItsPort)
{
    SystemAddress address;
    // Zero stands for no stored host. The two calls get the same host argument, so this field
    // alone decides between the failure and the success below.
    address.binaryAddress = 0;
    address.port = 10737;
    LogCapture log;
    EXPECT_FALSE(ResolveServiceAddress(address, "", "Cannot resolve the test service."));
    EXPECT_TRUE(log.Contains("Cannot resolve the test service."));
    EXPECT_EQ(address.binaryAddress, 0u);
    EXPECT_EQ(address.port, 10737);

    address.binaryAddress = Address("127.0.0.1");
    EXPECT_TRUE(ResolveServiceAddress(address, "", "unused")) << "a stored host is kept";
    EXPECT_EQ(address.binaryAddress, Address("127.0.0.1"));
}
} // namespace
