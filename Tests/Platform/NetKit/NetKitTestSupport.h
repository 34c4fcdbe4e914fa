#pragma once

#include "Platform/NetKit/NetKitPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace NetKit
{
// Short time-outs, so that a lost connection shows within a second.
inline const Timeouts kShortTimeouts = {300, 1000};

inline uint16_t PortOf(const Peer& peer)
{
    return peer.GetInternalAddress().port;
}

inline Address Loopback(uint16_t port)
{
    return Address{htonl(INADDR_LOOPBACK), port};
}

// Takes packets until one with `identifier` arrives (the first bytes of others are kept in
// `seen`), or the wait ends.
inline std::unique_ptr<Packet> WaitFor(Peer& peer, uint8_t identifier, int milliseconds = 5000,
                                       std::vector<uint8_t>* seen = nullptr)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until)
    {
        while (std::unique_ptr<Packet> packet = peer.Receive())
        {
            if (!packet->data.empty() && packet->data[0] == identifier)
                return packet;
            if (seen != nullptr && !packet->data.empty())
                seen->push_back(packet->data[0]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}
}
