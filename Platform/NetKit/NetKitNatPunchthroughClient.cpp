/*
 * Keeps two lists, requests waiting for a facilitator's answer and punches in progress, and brings
 * their entries to an outcome packet. OpenNatPunchthrough adds a request; the order to punch
 * replaces it with a punch, or starts one directly on the target's side. The update repeats the
 * punch datagrams until a matching one arrives or the attempts run out. The peer runs the
 * callbacks with its mutex held and the public calls take the same mutex, so the lists have no
 * lock of their own.
 */
#include "Platform/NetKit/NetKitNatPunchthroughClient.h"

#include <algorithm>
#include <cstring>

namespace NetKit
{
namespace
{
// Byte 1 of 73 on the side that asked (its top bit), and of 74.
constexpr uint8_t kFailedAsInitiator = 0x80;

// Big-endian: the bytes 0, 0, 0, 0, 0, 0, 1, 2 give 258. It reads eight bytes unchecked, so
// callers test the length first.
uint64_t ReadUInt64(const uint8_t* data)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | data[i];
    return value;
}

std::vector<uint8_t> BytesOf(uint64_t value)
{
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> ((7 - i) * 8));
    return bytes;
}
}

NatPunchthroughClient::NatPunchthroughClient(const NatPunchthroughTimings& timings) : m_Timings(timings)
{
    // An interval of 0 would send on every update, and a negative attempt count would become a
    // huge linger time once cast to 64 bits.
    m_Timings.attempts = std::max(m_Timings.attempts, 1);
    m_Timings.intervalMilliseconds = std::max<uint32_t>(m_Timings.intervalMilliseconds, 1);
}

NatPunchthroughClient::~NatPunchthroughClient()
{
    // Must happen here and not only in the base destructor, which runs after the lists are
    // destroyed while the network thread could still call in.
    DetachFromPeer();
}

size_t NatPunchthroughClient::OpenCount() const
{
    return m_Requests.size() + m_Punches.size();
}

bool NatPunchthroughClient::OpenNatPunchthrough(uint64_t targetGuid, const Address& facilitator)
{
    std::unique_lock<std::mutex> lock = PeerLock();
    PluginSource connection;
    // The lock is empty without a peer, so it is tested first. The connection must be outgoing
    // because OnMessage drops answers that come over an incoming one.
    if (!lock.owns_lock() || !PeerIsActive() || !FindConnection(facilitator, connection) || !connection.outgoing ||
        OpenCount() >= kMaximumOpen)
        return false;
    for (const Request& request : m_Requests)
        if (request.targetGuid == targetGuid)
            return false;
    // A punch that succeeded and only lingers does not stop a new request for the same GUID.
    for (const Punch& punch : m_Punches)
        if (punch.initiator && !punch.done && punch.otherGuid == targetGuid)
            return false;
    std::vector<uint8_t> message = {kNatRequest};
    const std::vector<uint8_t> guid = BytesOf(targetGuid);
    message.insert(message.end(), guid.begin(), guid.end());
    if (!SendMessage(facilitator, message))
        return false;
    // The lock is still held, so the network thread cannot handle the answer before the request is
    // listed.
    m_Requests.push_back(Request{targetGuid, facilitator, GetTime() + m_Timings.answerMilliseconds});
    return true;
}

void NatPunchthroughClient::SetFacilitator(const Address& facilitator)
{
    // Detached, no network thread reads it.
    std::unique_lock<std::mutex> lock = PeerLock();
    m_Facilitator = facilitator;
}

bool NatPunchthroughClient::OnMessage(const PluginSource& source, const uint8_t* data, size_t length)
{
    // False offers the message to the next plug-in; true claims it, even when it is then dropped.
    if (data[0] < kNatRequest || data[0] > kNatTargetLeft)
        return false;
    // Only a facilitator this peer connected to may instruct it; anything else of the range is
    // dropped, and so is every message of the wrong size.
    if (!source.outgoing)
        return true;
    if (data[0] == kNatPunchNow)
    {
        // HandlePunchNow reads up to byte 23 without checking, so the exact size is required here.
        if (length == kNatPunchNowSize)
            HandlePunchNow(source, data);
        return true;
    }
    if ((data[0] != kNatTargetUnknown && data[0] != kNatTargetLeft) || length != kNatGuidMessageSize)
        return true;
    const uint64_t targetGuid = ReadUInt64(data + 1);
    const auto request = std::find_if(m_Requests.begin(), m_Requests.end(), [&](const Request& open) {
        return open.targetGuid == targetGuid && open.facilitator == source.address;
    });
    // 0x11 becomes packet 69 and 0x13 becomes packet 71. Either ends a waiting request, but only
    // 0x13 can also end a punch under way.
    const uint8_t outcome = data[0] == kNatTargetUnknown ? kNatTargetNotConnected : kNatTargetConnectionLost;
    if (request != m_Requests.end())
    {
        m_Requests.erase(request);
        Post(outcome, source.address, source.guid, BytesOf(targetGuid));
        return true;
    }
    if (outcome != kNatTargetConnectionLost)
        return true;
    // Finished punches are passed over: their success was posted, and a second outcome must not
    // follow.
    const auto punch = std::find_if(m_Punches.begin(), m_Punches.end(), [&](const Punch& open) {
        return open.initiator && !open.done && open.otherGuid == targetGuid && open.facilitator == source.address;
    });
    if (punch != m_Punches.end())
    {
        m_Punches.erase(punch);
        Post(outcome, source.address, source.guid, BytesOf(targetGuid));
    }
    return true;
}

void NatPunchthroughClient::HandlePunchNow(const PluginSource& source, const uint8_t* data)
{
    const uint8_t role = data[1];
    if (role > 1)
        return;
    Punch punch;
    punch.initiator = role == 1;
    punch.otherGuid = ReadUInt64(data + 2);
    std::memcpy(&punch.other.host, data + 10, 4);
    // The port is big-endian on the wire: 0x1F, 0x90 gives 8080. The host is copied as it stands,
    // in network order.
    punch.other.port = static_cast<uint16_t>(data[14] << 8 | data[15]);
    punch.token = ReadUInt64(data + 16);
    punch.facilitator = source.address;
    const bool addressable = punch.other.host != 0 && punch.other.host != 0xFFFFFFFFu && punch.other.port != 0;
    if (punch.initiator)
    {
        // The side that asked punches only towards the target it asked for.
        const auto request = std::find_if(m_Requests.begin(), m_Requests.end(), [&](const Request& open) {
            return open.targetGuid == punch.otherGuid && open.facilitator == source.address;
        });
        if (request == m_Requests.end())
            return;
        // Copied because the erase ends the iterator's validity and FailRequest still needs the
        // values.
        const Request asked = *request;
        m_Requests.erase(request);
        if (!addressable)
        {
            FailRequest(asked);
            return;
        }
    }
    else
    {
        // Any server or master server this peer connected to could otherwise have it send punches
        // to addresses of its choosing.
        if (source.address != m_Facilitator || m_Facilitator == Address{} || !addressable)
            return;
        // A repeated order leaves the running or lingering punch as it is.
        for (const Punch& open : m_Punches)
            if (open.token == punch.token && open.other == punch.other)
                return;
        // Only the target's side checks the limit; the side that asked has just freed its
        // request's place.
        if (OpenCount() >= kMaximumOpen)
        {
            Post(kNatPunchthroughFailed, punch.other, punch.otherGuid, {0});
            return;
        }
    }
    const uint64_t now = GetTime();
    // The first datagram goes out at once and counts as sent, so with the default 20 attempts
    // OnUpdate sends 19 more.
    SendPunch(punch, kNatPunchTag);
    punch.sent = 1;
    punch.nextSend = now + m_Timings.intervalMilliseconds;
    m_Punches.push_back(punch);
}

bool NatPunchthroughClient::OnDatagram(const Address& from, const uint8_t* data, size_t length)
{
    if (length != kNatPunchDatagramSize)
        return false;
    const bool isPunch = std::memcmp(data, kNatPunchTag, sizeof(kNatPunchTag)) == 0;
    const bool isAnswer = std::memcmp(data, kNatPunchAnswerTag, sizeof(kNatPunchAnswerTag)) == 0;
    if (!isPunch && !isAnswer)
        return false;
    const uint64_t token = ReadUInt64(data + sizeof(kNatPunchTag));
    // A punch counts only from the address the facilitator named, with the token it gave.
    for (Punch& punch : m_Punches)
    {
        if (punch.other != from || punch.token != token)
            continue;
        // Answered even when done, since the other side may still be waiting. Answers are not
        // answered in turn, or the two sides would echo each other endlessly.
        if (isPunch)
            SendPunch(punch, kNatPunchAnswerTag);
        if (!punch.done)
        {
            punch.done = true;
            // As long as the other side may keep punching with equal timings: 20 times 100 ms is
            // 2000 ms. The cast makes the product 64-bit.
            punch.lingerUntil =
                GetTime() + static_cast<uint64_t>(m_Timings.attempts) * m_Timings.intervalMilliseconds;
            Post(kNatPunchthroughSucceeded, punch.other, punch.otherGuid, {static_cast<uint8_t>(punch.initiator)});
        }
        return true;
    }
    // A punch datagram that matches nothing is still claimed, which keeps it from ENet.
    return true;
}

void NatPunchthroughClient::OnConnectionClosed(const Address& address, uint64_t)
{
    // A request whose facilitator went away will never be answered. Punches go on: they have
    // their address.
    for (size_t i = 0; i < m_Requests.size();)
    {
        // After an erase the next request sits at the same index, so only the other branch
        // advances.
        if (m_Requests[i].facilitator == address)
        {
            FailRequest(m_Requests[i]);
            m_Requests.erase(m_Requests.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void NatPunchthroughClient::OnUpdate(uint64_t now)
{
    for (size_t i = 0; i < m_Punches.size();)
    {
        Punch& punch = m_Punches[i];
        // With the defaults the last datagram leaves after about 1900 ms and the failure follows
        // at about 2000 ms.
        if (punch.done ? now >= punch.lingerUntil : now >= punch.nextSend && punch.sent >= m_Timings.attempts)
        {
            if (!punch.done)
                Post(kNatPunchthroughFailed, punch.other, punch.otherGuid,
                     {static_cast<uint8_t>(punch.initiator ? kFailedAsInitiator : 0)});
            m_Punches.erase(m_Punches.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!punch.done && now >= punch.nextSend)
        {
            SendPunch(punch, kNatPunchTag);
            ++punch.sent;
            punch.nextSend = now + m_Timings.intervalMilliseconds;
        }
        ++i;
    }
    for (size_t i = 0; i < m_Requests.size();)
    {
        if (now >= m_Requests[i].deadline)
        {
            FailRequest(m_Requests[i]);
            m_Requests.erase(m_Requests.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void NatPunchthroughClient::OnShutdown()
{
    // Open requests and punches end without an outcome packet, also when the plug-in is detached
    // from a running peer.
    m_Requests.clear();
    m_Punches.clear();
}

void NatPunchthroughClient::SendPunch(const Punch& punch, const uint8_t* tag)
{
    uint8_t datagram[kNatPunchDatagramSize];
    std::memcpy(datagram, tag, sizeof(kNatPunchTag));
    const std::vector<uint8_t> token = BytesOf(punch.token);
    std::memcpy(datagram + sizeof(kNatPunchTag), token.data(), token.size());
    SendDatagram(punch.other, datagram, sizeof(datagram));
}

void NatPunchthroughClient::FailRequest(const Request& request)
{
    // No address of the other side is known yet, so the facilitator stands as the sender.
    Post(kNatPunchthroughFailed, request.facilitator, request.targetGuid, {kFailedAsInitiator});
}
}
