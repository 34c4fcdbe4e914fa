#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Foundation
{
// The response header lines of one transfer as they come off the wire. A status line
// ("HTTP/1.1 404 Not Found") starts a new response: the header text is cleared and the status and
// reason phrase are taken. A field line appends "Name: value\n"; a folded line continues the last
// value. The blank line ending the headers answers true. Anything else is dropped.
struct ResponseHeaderParser
{
    std::string header;
    int status = 0;
    std::string reason;
    int64_t contentLength = -1;
    bool hasLocation = false;

    bool AddLine(const char* line, size_t length);
};

// A transfer's events, on the calling thread of HttpTransfers::Perform.
class HttpEvents
{
public:
    virtual ~HttpEvents() = default;
    // The final response's headers; false ends the transfer with no further event.
    virtual bool Response(int status, const std::string& reason, const std::string& header,
                          int64_t contentLength) = 0;
    // False ends the transfer with no further event.
    virtual bool Data(const uint8_t* bytes, size_t length) = 0;
    virtual void UploadProgress(int64_t sent, int64_t total) = 0;
    // The last event: null on success.
    virtual void End(const char* errorText) = 0;
};

struct HttpRequest
{
    std::string url;
    bool post = false;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool hasCredentials = false;
    std::string user;
    std::string password;
};

// When a transfer gives up on a silent server: a connection not made within the connect limit,
// or fewer than lowSpeedBytesPerSecond bytes a second for lowSpeedSeconds in a row, ends the
// transfer with libcurl's text for the time-out as its error.
struct HttpTimeLimits
{
    // A request has no deadline of its own and no script can cancel a blocking read of a cached
    // request, so these bound how long a dead server holds one: half a minute to connect, and a
    // minute of (next to) nothing arriving, long enough for a slow mobile link.
    static constexpr long kDefaultConnectMilliseconds = 30000;
    static constexpr long kDefaultLowSpeedBytesPerSecond = 1;
    static constexpr long kDefaultLowSpeedSeconds = 60;

    long connectMilliseconds = kDefaultConnectMilliseconds;
    long lowSpeedBytesPerSecond = kDefaultLowSpeedBytesPerSecond;
    long lowSpeedSeconds = kDefaultLowSpeedSeconds;
};

// HTTP and HTTPS transfers over one libcurl multi handle, run by whoever calls Perform (the
// engine does so on its main thread only). Redirects are followed up to 10 times, over http and
// https only; the server's certificate and name are always verified; credentials go out only
// after a basic or digest challenge, and never to another host. A transfer ends on the time
// limits above.
class HttpTransfers
{
public:
    static constexpr long kMaxRedirects = 10;

    HttpTransfers();
    ~HttpTransfers();
    HttpTransfers(const HttpTransfers&) = delete;
    HttpTransfers& operator=(const HttpTransfers&) = delete;

    // A transfer number above 0, or 0 (logged). The events object must stay until End or Stop.
    int Start(const HttpRequest& request, HttpEvents& events);
    // No event reaches the transfer's events object after this; safe from inside an event.
    void Stop(int transfer);
    void Perform(int waitMilliseconds);

    // A file of certificate authorities to trust instead of the system's store (empty: the store).
    void SetCertificateAuthorities(const std::string& path) { m_CertificateAuthorities = path; }
    // The limits of the transfers started from now on.
    void SetTimeLimits(const HttpTimeLimits& limits) { m_TimeLimits = limits; }
    const HttpTimeLimits& GetTimeLimits() const { return m_TimeLimits; }

    // Whether the transfer has neither ended nor been stopped and removed.
    bool IsRunning(int transfer) const { return m_Transfers.count(transfer) != 0; }
    int GetTransferCount() const { return static_cast<int>(m_Transfers.size()); }

private:
    struct Transfer;

    static size_t ReceiveHeader(char* line, size_t size, size_t count, void* userData);
    static size_t ReceiveData(char* bytes, size_t size, size_t count, void* userData);
    static int ReportProgress(void* userData, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                              int64_t uploaded);
    static bool DeliverResponse(Transfer& transfer);
    void Remove(int transfer);
    void RemoveStopped();

    void* m_Multi = nullptr;
    std::map<int, Transfer*> m_Transfers;
    int m_NextTransfer = 1;
    int m_PerformDepth = 0;
    std::string m_CertificateAuthorities;
    HttpTimeLimits m_TimeLimits;
};
} // namespace Foundation
