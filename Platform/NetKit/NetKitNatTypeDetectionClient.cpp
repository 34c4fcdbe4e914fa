/*
 * Sends a detection service a request with a random token, reports back the probe datagrams that
 * carry this token, and posts the type the service answers with. A flag, an address and a token
 * describe the one open detection and are used under the peer's mutex.
 */
#include "Platform/NetKit/NetKitNatTypeDetectionClient.h"

#include <cstring>

namespace NetKit
{
namespace
{
uint64_t ReadTokenBytes(const uint8_t* data)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | data[i];
    return value;
}
}

NatTypeDetectionClient::~NatTypeDetectionClient()
{
    // Detaches while the members still exist; the base destructor would come too late.
    DetachFromPeer();
}

bool NatTypeDetectionClient::DetectNatType(const Address& service)
{
    std::unique_lock<std::mutex> lock = PeerLock();
    PluginSource connection;
    if (!lock.owns_lock() || !PeerIsActive() || !FindConnection(service, connection) || !connection.outgoing)
        return false;
    const uint64_t token = m_Tokens();
    std::vector<uint8_t> request = {kNatTypeRequest};
    for (int i = 7; i >= 0; --i)
        request.push_back(static_cast<uint8_t>(token >> (i * 8)));
    if (!SendMessage(service, request))
        return false;
    // Set only after the request was taken for sending. A new token makes late probes of a
    // replaced request fail the comparison.
    m_Detecting = true;
    m_Service = service;
    m_Token = token;
    return true;
}

bool NatTypeDetectionClient::OnMessage(const PluginSource& source, const uint8_t* data, size_t length)
{
    if (data[0] < kNatTypeRequest || data[0] > kNatTypeResult)
        return false;
    // Only the service asked, while it is asked, and only in the exact sizes.
    if (!m_Detecting || source.address != m_Service)
        return true;
    if (data[0] == kNatTypeResult && length == kNatTypeResultSize)
    {
        m_Detecting = false;
        Post(kNatTypeDetectionResult, source.address, source.guid, {data[1]});
    }
    return true;
}

bool NatTypeDetectionClient::OnDatagram(const Address&, const uint8_t* data, size_t length)
{
    if (length != kNatTypeProbeSize || std::memcmp(data, kNatTypeProbeTag, sizeof(kNatTypeProbeTag)) != 0)
        return false;
    // A probe comes from wherever the service sends it; the token tells it answers our request.
    if (m_Detecting && ReadTokenBytes(data + 8) == m_Token)
    {
        // Starting at the tag's last byte leaves a place for the identifier: 17 - 7 = 10 bytes,
        // identifier, token and probe number.
        std::vector<uint8_t> seen(data + 7, data + kNatTypeProbeSize);
        seen[0] = kNatTypeProbeSeen;
        SendMessage(m_Service, seen);
    }
    return true;
}

void NatTypeDetectionClient::OnConnectionClosed(const Address& address, uint64_t)
{
    if (address == m_Service)
        m_Detecting = false;
}
}
