#pragma once

#include "Runtime/Networking/NetworkKit.h"

#include <cstdint>
#include <string>

// This device's IPv4 addresses as the network services see them: the local address, the list of
// interface addresses the master server is told, and whether the device has a public address.

// Up to ten dotted IPv4 texts, each zero-terminated in a 16-byte slot, filled from the front. The
// master server's registration row stores these slots as they are.
struct InterfaceAddressList
{
    static constexpr int kMaximumSlots = 10;
    static constexpr int kSlotBytes = 16;
    char slots[kMaximumSlots][kSlotBytes] = {};
    int count = 0;
};

// The address the outgoing route to the probe address (a setting) leaves from; without a probe,
// or when that route cannot be found, the first interface address, and "0.0.0.0" when there is none.
std::string GetLocalIP();
// Clears the list and fills it with the addresses of the interfaces that are up, in the system's
// order, loopback left out; the count.
int GetInterfaceAddresses(InterfaceAddressList& list);
// Private (RFC 1918 and link-local host ranges) and loopback addresses are not public.
// `address` is in network byte order.
bool IsPublicAddress(uint32_t address);
// Whether the last address of the interface list is public; false without addresses.
bool HavePublicAddress();
// Fills a service's address whose host is 0 from its default host name, keeping the port; on
// failure logs `failure` as an error and leaves the address. True when the address has a host.
bool ResolveServiceAddress(SystemAddress& address, const std::string& defaultHost, const char* failure);
