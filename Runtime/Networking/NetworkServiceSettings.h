#pragma once

#include <string>

// Where the network services are when a script gives no address: the default host names of the
// master server, the NAT facilitator, the relay proxy and the connection tester, and the public
// address the local-address probe routes towards. The host fills them from the player's command
// line at start-up; each is empty by default, so a service must be given its address and the
// local address comes from the interface list.
struct NetworkServiceSettings
{
    std::string masterServerHost;
    std::string facilitatorHost;
    std::string proxyHost;
    std::string connectionTesterHost;
    // Dotted IPv4 text; the probe's connect only chooses the outgoing route, nothing is sent.
    std::string localAddressProbe;
};

const NetworkServiceSettings& GetNetworkServiceSettings();
void SetNetworkServiceSettings(const NetworkServiceSettings& settings);
