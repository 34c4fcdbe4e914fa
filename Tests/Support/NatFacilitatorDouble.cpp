/*
 * Plays the facilitator's side of NAT punch-through as a plugin on its own peer. A valid request
 * is looked up by the target's GUID among the held connections: a miss sends the asker an unknown
 * reply, a hit sends both ends each other's address and one shared token. Each hit also leaves a
 * session, which lets a later disconnect of the target be reported to the asker. Start must
 * succeed before GetPort is useful to a client.
 */
#include "Tests/Support/NatFacilitatorDouble.h"

#include <cstring>

namespace
{
void AppendUInt64(std::vector<uint8_t>& out, uint64_t value)
{
    // Highest byte first, the order OnMessage reads a GUID back in: 0x0102 becomes six zero bytes,
    // then 01 02.
    for (int i = 7; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (i * 8)));
}

std::vector<uint8_t> GuidMessage(uint8_t identifier, uint64_t guid)
{
    std::vector<uint8_t> message = {identifier};
    AppendUInt64(message, guid);
    return message;
}

std::vector<uint8_t> PunchNow(bool asker, uint64_t otherGuid, const NetKit::Address& other, uint64_t token)
{
    std::vector<uint8_t> message = {NetKit::kNatPunchNow, static_cast<uint8_t>(asker ? 1 : 0)};
    AppendUInt64(message, otherGuid);
    // The host's four bytes go out as they lie in memory, while the port is split high byte first:
    // 8080 (0x1F90) is sent as 1F 90.
    const auto* host = reinterpret_cast<const uint8_t*>(&other.host);
    message.insert(message.end(), host, host + 4);
    message.push_back(static_cast<uint8_t>(other.port >> 8));
    message.push_back(static_cast<uint8_t>(other.port & 0xFF));
    AppendUInt64(message, token);
    return message;
}
}

NatFacilitatorDouble::NatFacilitatorDouble() : m_Tokens(std::random_device{}())
{
    m_Peer.AttachPlugin(*this);
}

NatFacilitatorDouble::~NatFacilitatorDouble()
{
    // Members die in reverse order, m_Sessions before m_Peer, so the plugin detaches while both
    // still exist.
    DetachFromPeer();
}

bool NatFacilitatorDouble::Start(uint16_t connections)
{
    if (!m_Peer.Startup(connections, 0))
        return false;
    m_Peer.SetMaximumIncomingConnections(connections);
    return true;
}

uint16_t NatFacilitatorDouble::GetPort() const
{
    return m_Peer.GetInternalAddress().port;
}

bool NatFacilitatorDouble::Holds(uint64_t guid) const
{
    std::unique_lock<std::mutex> lock = PeerLock();
    NetKit::PluginSource source;
    return FindConnectionByGuid(guid, source);
}

int NatFacilitatorDouble::GetPunchesStarted() const
{
    std::unique_lock<std::mutex> lock = PeerLock();
    return m_PunchesStarted;
}

int NatFacilitatorDouble::GetUnknownTargets() const
{
    std::unique_lock<std::mutex> lock = PeerLock();
    return m_UnknownTargets;
}

bool NatFacilitatorDouble::OnMessage(const NetKit::PluginSource& source, const uint8_t* data, size_t length)
{
    // Serves only full-size requests on incoming connections; other messages in the NAT identifier
    // range still return true, without an answer.
    if (data[0] != NetKit::kNatRequest || source.outgoing || length != NetKit::kNatGuidMessageSize)
        return data[0] >= NetKit::kNatRequest && data[0] <= NetKit::kNatTargetLeft;
    uint64_t targetGuid = 0;
    for (size_t i = 1; i < 9; ++i)
        targetGuid = (targetGuid << 8) | data[i];
    NetKit::PluginSource target;
    // Asking for oneself counts as unknown too, as does a target this peer itself connected out
    // to.
    if (targetGuid == source.guid || !FindConnectionByGuid(targetGuid, target) || target.outgoing)
    {
        ++m_UnknownTargets;
        SendMessage(source.address, GuidMessage(NetKit::kNatTargetUnknown, targetGuid));
        return true;
    }
    const uint64_t token = m_Tokens();
    SendMessage(source.address, PunchNow(true, target.guid, target.address, token));
    SendMessage(target.address, PunchNow(false, source.guid, source.address, token));
    m_Sessions.push_back(Session{source.address, target.address, targetGuid});
    ++m_PunchesStarted;
    return true;
}

void NatFacilitatorDouble::OnConnectionClosed(const NetKit::Address& address, uint64_t)
{
    for (size_t i = 0; i < m_Sessions.size();)
    {
        const Session session = m_Sessions[i];
        if (session.target == address || session.asker == address)
        {
            // Only the target's leaving is announced; when the asker goes, its session is just
            // dropped.
            if (session.target == address)
                SendMessage(session.asker, GuidMessage(NetKit::kNatTargetLeft, session.targetGuid));
            m_Sessions.erase(m_Sessions.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase moved the next session into slot i, so i must not advance.
            continue;
        }
        ++i;
    }
}
