#include "Runtime/Networking/NetworkKit.h"

#include <cstdio>

namespace
{
INetworkKit* s_Kit = nullptr;
}

std::string SystemAddress::ToString(bool withPort) const
{
    if (IsUnassigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    // The stored address is in network order: its first byte in memory is the first number.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&binaryAddress);
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", bytes[0], bytes[1], bytes[2], bytes[3], port);
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

INetworkKit* GetNetworkKit()
{
    return s_Kit;
}

void SetNetworkKit(INetworkKit* kit)
{
    s_Kit = kit;
}
