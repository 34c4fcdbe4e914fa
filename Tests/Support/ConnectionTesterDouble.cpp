/*
 * Plays the connection tester for tests, on a network peer of its own. Port questions wait in the
 * peer's queue until the test calls Pump, which connects back or answers that the port is blocked.
 * NAT type messages go through the plugin hook OnMessage instead, which sends a probe and later
 * the preset type. The test side takes PeerLock for the fields OnMessage uses; the client list is
 * used without it, by Pump and the methods the test calls.
 */
#include "Tests/Support/ConnectionTesterDouble.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t kTesterDoubleTestPort = 253;
constexpr uint8_t kTesterDoublePortBlocked = 254;
constexpr uint8_t kTesterDoubleNewConnection = 17;
}

ConnectionTesterDouble::ConnectionTesterDouble()
{
    m_Peer.AttachPlugin(*this);
    // A second, unbound socket, so that probes leave from a different port than the peer's. A
    // failure here is reported by Start.
    m_ProbeSocket = socket(AF_INET, SOCK_DGRAM, 0);
}

ConnectionTesterDouble::~ConnectionTesterDouble()
{
    // Detaching comes first so that the shutdown no longer calls into this object; the socket
    // OnMessage sends through is closed last.
    DetachFromPeer();
    m_Peer.Shutdown(0);
    if (m_ProbeSocket >= 0)
        close(m_ProbeSocket);
}

bool ConnectionTesterDouble::Start()
{
    if (m_ProbeSocket < 0 || !m_Peer.Startup(8, 0))
        return false;
    m_Peer.SetMaximumIncomingConnections(8);
    return true;
}

uint16_t ConnectionTesterDouble::GetPort() const
{
    return m_Peer.GetInternalAddress().port;
}

void ConnectionTesterDouble::SetNatType(uint8_t type)
{
    std::unique_lock<std::mutex> lock = PeerLock();
    m_NatType = type;
}

void ConnectionTesterDouble::HoldResults(bool hold)
{
    std::unique_lock<std::mutex> lock = PeerLock();
    m_HoldResults = hold;
}

void ConnectionTesterDouble::SetConnectBack(bool connectBack)
{
    m_ConnectBack = connectBack;
}

void ConnectionTesterDouble::RefuseConnections()
{
    m_Peer.SetMaximumIncomingConnections(0);
}

void ConnectionTesterDouble::DropConnections(bool withNotice)
{
    // Connections still waiting in the queue must reach m_Clients first, or they would stay open.
    Pump();
    for (const NetKit::Address& client : m_Clients)
        m_Peer.CloseConnection(client, withNotice);
    m_Clients.clear();
}

int ConnectionTesterDouble::GetNatRequests() const
{
    std::unique_lock<std::mutex> lock = PeerLock();
    return m_NatRequests;
}

int ConnectionTesterDouble::GetProbesSeen() const
{
    std::unique_lock<std::mutex> lock = PeerLock();
    return m_ProbesSeen;
}

bool ConnectionTesterDouble::HasConnections() const
{
    return !m_Clients.empty();
}

// Returns the running total of ports asked, not the number handled by this call.
int ConnectionTesterDouble::Pump()
{
    while (std::unique_ptr<NetKit::Packet> packet = m_Peer.Receive())
    {
        if (packet->data.empty())
            continue;
        if (packet->data[0] == kTesterDoubleNewConnection)
        {
            m_Clients.push_back(packet->sender);
            ++m_ConnectionsSeen;
        }
        else if (packet->data[0] == 19 || packet->data[0] == 20)
            m_Clients.erase(std::remove(m_Clients.begin(), m_Clients.end(), packet->sender), m_Clients.end());
        if (packet->data[0] != kTesterDoubleTestPort || packet->data.size() != 5)
            continue;
        ++m_PortsAsked;
        // The port is sent high byte first: 0x1F, 0x90 gives 0x1F90, or 8080.
        m_LastPortAsked = static_cast<uint16_t>(packet->data[3] << 8 | packet->data[4]);
        if (m_ConnectBack)
            m_Peer.Connect("127.0.0.1", m_LastPortAsked, nullptr, 0, 12, 500);
        else
        {
            const uint8_t blocked = kTesterDoublePortBlocked;
            m_Peer.Send(&blocked, 1, NetKit::kReliableOrdered, packet->sender);
        }
    }
    return m_PortsAsked;
}

bool ConnectionTesterDouble::OnMessage(const NetKit::PluginSource& source, const uint8_t* data, size_t length)
{
    // Every message in the NAT type range returns true, even one whose size is wrong and which
    // gets no answer.
    if (data[0] < NetKit::kNatTypeRequest || data[0] > NetKit::kNatTypeResult)
        return false;
    if (data[0] == NetKit::kNatTypeRequest && length == NetKit::kNatTypeRequestSize && !source.outgoing)
    {
        ++m_NatRequests;
        uint8_t probe[NetKit::kNatTypeProbeSize];
        std::memcpy(probe, NetKit::kNatTypeProbeTag, sizeof(NetKit::kNatTypeProbeTag));
        // The 8 bytes after the request's type byte go back unchanged in the probe, behind the
        // tag.
        std::memcpy(probe + 8, data + 1, 8);
        probe[16] = 1;
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        // The host is stored as it is, so it must already be in network byte order; the port is in
        // host order and needs htons.
        to.sin_addr.s_addr = source.address.host;
        to.sin_port = htons(source.address.port);
        sendto(m_ProbeSocket, probe, sizeof(probe), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    else if (data[0] == NetKit::kNatTypeProbeSeen && length == NetKit::kNatTypeProbeSeenSize)
    {
        // The probe is counted even while results are held, so a test can see it arrive. Releasing
        // the hold does not send a result that was held back.
        ++m_ProbesSeen;
        if (!m_HoldResults)
            SendMessage(source.address, {NetKit::kNatTypeResult, m_NatType});
    }
    return true;
}
