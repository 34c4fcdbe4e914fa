/*
 * Finds this device's IPv4 addresses through the system's socket and interface calls, and decides
 * whether an address is public. GetLocalIP asks the routing table first and falls back on the
 * interface list; HavePublicAddress judges the last entry of that same list. Addresses in binary
 * form stay in network byte order between functions and are turned to host order only for the
 * range test.
 */
#include "Runtime/Networking/LocalAddress.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Networking/NetworkServiceSettings.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
const char kUnspecifiedAddress[] = "0.0.0.0";
const char kLoopbackAddress[] = "127.0.0.1";

// The system error printer's form: the message, then what the system said.
void PrintAddressError(const char* message)
{
    // Reads errno, so it must be called straight after the failing call, before another one, such
    // as close, can change it.
    LogFormatted(kLogModeError, 0, 0, "%s: %s", message, std::strerror(errno));
}

std::string FirstInterfaceAddress()
{
    InterfaceAddressList list;
    return GetInterfaceAddresses(list) > 0 ? std::string(list.slots[0]) : std::string(kUnspecifiedAddress);
}

// A host range: the prefix's bits and their count; its first and last addresses are not in it.
struct PrivateRange
{
    // In host byte order: 0xC0A80000 is 192.168.0.0.
    uint32_t prefix;
    int bits;
};
constexpr PrivateRange kPrivateRanges[] = {
    {0x0A000000u, 8},  // 10/8
    {0xAC100000u, 12}, // 172.16/12
    {0xC0A80000u, 16}, // 192.168/16
    {0xA9FE0000u, 16}, // 169.254/16, link-local
};
} // namespace

std::string GetLocalIP()
{
    const std::string& probe = GetNetworkServiceSettings().localAddressProbe;
    const int socketHandle = socket(AF_INET, SOCK_DGRAM, 0);
    if (socketHandle <= 0)
    {
        PrintAddressError("GetLocalIP: Error setting socket");
        if (socketHandle == 0)
            close(socketHandle);
        return kUnspecifiedAddress;
    }
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    // Connecting a datagram socket sends nothing; it only makes the system pick a route and a
    // local address. The port merely has to be a usable one.
    target.sin_port = htons(80);
    std::string result;
    // inet_pton takes dotted addresses only, so a probe given as a host name also ends up with the
    // interface list.
    if (probe.empty() || inet_pton(AF_INET, probe.c_str(), &target.sin_addr) != 1)
        result = FirstInterfaceAddress();
    else if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        PrintAddressError("GetLocalIP: Error during connect");
        result = FirstInterfaceAddress();
    }
    else
    {
        sockaddr_in local = {};
        socklen_t length = sizeof(local);
        char text[INET_ADDRSTRLEN] = {};
        // After the connect, the socket's own name holds the local address chosen for the route.
        if (getsockname(socketHandle, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) == nullptr)
        {
            PrintAddressError("GetLocalIP: Error using getsockname");
            result = FirstInterfaceAddress();
        }
        else
            result = text;
    }
    close(socketHandle);
    return result;
}

int GetInterfaceAddresses(InterfaceAddressList& list)
{
    list = InterfaceAddressList();
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        PrintAddressError("Error getting interface addresses");
        return 0;
    }
    for (const ifaddrs* entry = interfaces; entry != nullptr && list.count < InterfaceAddressList::kMaximumSlots;
         entry = entry->ifa_next)
    {
        // The null test must come first: an interface without an address has no family to read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // The text is written straight into the next free slot, and the count grows only once the
        // address is kept, so a rejected one has its slot used again.
        char* slot = list.slots[list.count];
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, slot, InterfaceAddressList::kSlotBytes) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry->ifa_name);
            std::memset(slot, 0, InterfaceAddressList::kSlotBytes);
            continue;
        }
        if (std::strcmp(slot, kLoopbackAddress) == 0)
        {
            std::memset(slot, 0, InterfaceAddressList::kSlotBytes);
            continue;
        }
        ++list.count;
    }
    freeifaddrs(interfaces);
    return list.count;
}

bool IsPublicAddress(uint32_t address)
{
    const uint32_t host = ntohl(address);
    if (host == INADDR_LOOPBACK)
        return false;
    for (const PrivateRange& range : kPrivateRanges)
    {
        const uint32_t hostMask = (1u << (32 - range.bits)) - 1u;
        const uint32_t rest = host & hostMask;
        if ((host & ~hostMask) == range.prefix && rest != 0 && rest != hostMask)
            return false;
    }
    return true;
}

bool HavePublicAddress()
{
    InterfaceAddressList list;
    // An empty list must leave here, or the index count - 1 below would be -1.
    if (GetInterfaceAddresses(list) == 0)
        return false;
    in_addr last;
    return inet_pton(AF_INET, list.slots[list.count - 1], &last) == 1 && IsPublicAddress(last.s_addr);
}

bool ResolveServiceAddress(SystemAddress& address, const std::string& defaultHost, const char* failure)
{
    if (address.binaryAddress != 0)
        return true;
    std::string dotted;
    in_addr parsed;
    INetworkKit* kit = GetNetworkKit();
    if (kit == nullptr || defaultHost.empty() || !kit->ResolveHost(defaultHost.c_str(), dotted) ||
        inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
    {
        LogFormatted(kLogModeError, 0, 0, "%s", failure);
        return false;
    }
    // Written only after every step succeeded. A failure leaves the host at 0, so the next call
    // tries again, while a host once set is not resolved again.
    address.binaryAddress = parsed.s_addr;
    return true;
}
