#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

// One ping request, shared by the managed Ping that asked for it, the network manager's ping
// queue and the ping worker that measures it. Each holder owns one reference; the last Release
// destroys the record. Every field is read and written under the record's lock, as the worker
// writes from the ping thread while scripts read on the main thread.
class PingTime
{
public:
    // One reference, owned by the caller; time -1, not done.
    static PingTime* Create(const std::string& address);

    void Retain();
    // Drops one reference; the record is gone after the last. Returns whether it was the last.
    bool Release();

    // Milliseconds from the echo request to its reply; -1 until a reply arrived.
    int GetTime() const;
    bool IsDone() const;
    std::string GetAddress() const;

    void Begin();
    // The measurement ended: its time (-1 for none) and the done flag together, so that a reader
    // never sees a time on a record that is not done.
    void Finish(int milliseconds);

private:
    explicit PingTime(const std::string& address) : m_Address(address) {}
    ~PingTime() = default;

    mutable std::mutex m_Lock;
    int m_Time = -1;
    bool m_IsDone = false;
    std::string m_Address;
    int m_ReferenceCount = 1;
};

// The ICMP echo request a ping sends: type 8, code 0, the Internet checksum, identifier and
// sequence 0, 55 bytes of 'X' and a closing 0.
constexpr size_t kEchoRequestSize = 64;
std::array<uint8_t, kEchoRequestSize> BuildEchoRequest();
// The RFC 1071 checksum of the bytes, as it is stored (the first byte the high one).
uint16_t InternetChecksum(const uint8_t* bytes, size_t length);

// Whether the ping worker may fall back to a raw ICMP socket when the system refuses the ICMP
// datagram socket; on by default. Tests switch it off to see the datagram path alone.
void SetPingRawSocketFallback(bool allowed);

// Measures one request on the calling thread (the network manager's ping thread): one echo
// request, a reply awaited for up to 1 second. Takes over one reference, which it releases. Every
// path ends with the record done, its time -1 unless a reply came. Returns 0.
uint32_t PingWorker(void* record);
