#include "Runtime/Networking/PingTime.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Networking/NetworkKit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

PingTime* PingTime::Create(const std::string& address)
{
    return new PingTime(address);
}

void PingTime::Retain()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_ReferenceCount;
}

bool PingTime::Release()
{
    bool last;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        last = --m_ReferenceCount == 0;
    }
    if (last)
        delete this;
    return last;
}

int PingTime::GetTime() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Time;
}

bool PingTime::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_IsDone;
}

std::string PingTime::GetAddress() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Address;
}

void PingTime::Begin()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Time = -1;
    m_IsDone = false;
}

void PingTime::Finish(int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Time = milliseconds;
    m_IsDone = true;
}

uint16_t InternetChecksum(const uint8_t* bytes, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(bytes[length - 1] << 8);
    while (sum > 0xFFFFu)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFFu);
}

std::array<uint8_t, kEchoRequestSize> BuildEchoRequest()
{
    std::array<uint8_t, kEchoRequestSize> request = {};
    request[0] = 8;
    std::memset(request.data() + 8, 'X', 55);
    const uint16_t checksum = InternetChecksum(request.data(), request.size());
    request[2] = static_cast<uint8_t>(checksum >> 8);
    request[3] = static_cast<uint8_t>(checksum & 0xFF);
    return request;
}

namespace
{
constexpr int kReplyWaitMilliseconds = 1000;
std::atomic<bool> s_RawFallback{true};

void PrintPingError(const char* message)
{
    LogFormatted(kLogModeError, 0, 0, "%s: %s", message, std::strerror(errno));
}

uint64_t Milliseconds()
{
    if (INetworkKit* kit = GetNetworkKit())
        return kit->GetTime();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The ICMP datagram socket the system offers unprivileged programs (it matches replies to the
// request itself); where the system refuses it, a raw ICMP socket, which sees every ICMP message
// of the host and whose reader must pick the reply out.
int OpenPingSocket(bool& raw)
{
    raw = false;
    int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (handle < 0 && s_RawFallback.load())
    {
        const int datagramError = errno;
        handle = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = handle >= 0;
        if (handle < 0)
            errno = datagramError;
    }
    return handle;
}

// A raw socket's datagram: the IPv4 header, then the ICMP message. True for an echo reply to our
// request (identifier and sequence 0); on loopback the request itself arrives as well.
bool IsOurEchoReply(const uint8_t* data, size_t length)
{
    if (length < 1)
        return false;
    const size_t headerLength = static_cast<size_t>(data[0] & 0x0F) * 4;
    if (headerLength < 20 || length < headerLength + 8)
        return false;
    const uint8_t* icmp = data + headerLength;
    return icmp[0] == 0 && icmp[1] == 0 && icmp[4] == 0 && icmp[5] == 0 && icmp[6] == 0 && icmp[7] == 0;
}

enum class ReplyOutcome
{
    kReply,
    kNothing,
    kError,
};

ReplyOutcome AwaitRawReply(int handle, uint64_t sentAt)
{
    uint8_t buffer[1024];
    for (;;)
    {
        const uint64_t elapsed = Milliseconds() - sentAt;
        if (elapsed >= static_cast<uint64_t>(kReplyWaitMilliseconds))
        {
            errno = EAGAIN;
            return ReplyOutcome::kError;
        }
        pollfd waiting = {handle, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(kReplyWaitMilliseconds - elapsed));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            if (ready == 0)
                errno = EAGAIN;
            return ReplyOutcome::kError;
        }
        const ssize_t received = recv(handle, buffer, sizeof(buffer), 0);
        if (received < 0)
            return ReplyOutcome::kError;
        if (received == 0)
            return ReplyOutcome::kNothing;
        if (IsOurEchoReply(buffer, static_cast<size_t>(received)))
            return ReplyOutcome::kReply;
    }
}

ReplyOutcome AwaitDatagramReply(int handle)
{
    uint8_t buffer[kEchoRequestSize];
    const ssize_t received = recv(handle, buffer, sizeof(buffer), 0);
    if (received < 0)
        return ReplyOutcome::kError;
    return received == 0 ? ReplyOutcome::kNothing : ReplyOutcome::kReply;
}

// Steps 3 to 7 of a measurement: the reply time, or -1.
int Measure(const std::string& address)
{
    bool raw = false;
    const int handle = OpenPingSocket(raw);
    if (handle < 0)
    {
        PrintPingError("Ping: Error creating socket");
        return -1;
    }
    int result = -1;
    timeval timeout = {kReplyWaitMilliseconds / 1000, 0};
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    const std::array<uint8_t, kEchoRequestSize> request = BuildEchoRequest();
    if (setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
        PrintPingError("Ping: Error setting socket options");
    else if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
    {
        errno = EINVAL;
        PrintPingError("Ping: Error during connect");
    }
    else if (connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        PrintPingError("Ping: Error during connect");
    else
    {
        const uint64_t sentAt = Milliseconds();
        const ssize_t sent = send(handle, request.data(), request.size(), 0);
        if (sent < static_cast<ssize_t>(request.size()))
            PrintPingError("Ping: Error sending ICMP packet");
        else
        {
            const ReplyOutcome outcome = raw ? AwaitRawReply(handle, sentAt) : AwaitDatagramReply(handle);
            if (outcome == ReplyOutcome::kReply)
                result = static_cast<int>(Milliseconds() - sentAt);
            else if (outcome == ReplyOutcome::kNothing)
                std::printf("Ping: Nothing to receive\n");
            else
                PrintPingError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        }
    }
    if (close(handle) != 0)
        PrintPingError("Ping: Error closing socket");
    return result;
}
} // namespace

void SetPingRawSocketFallback(bool allowed)
{
    s_RawFallback.store(allowed);
}

uint32_t PingWorker(void* record)
{
    auto* ping = static_cast<PingTime*>(record);
    ping->Begin();
    const std::string address = ping->GetAddress();
    int result = -1;
    // A failed measurement still ends done, with time -1: a script waiting for isDone must be able
    // to tell a failure from a ping in progress.
    if (address.empty())
        LogFormatted(kLogModeError, 0, 0, "No IP present in PingTime structure.");
    else
        result = Measure(address);
    ping->Finish(result);
    ping->Release();
    return 0;
}
