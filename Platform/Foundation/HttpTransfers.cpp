/*
 * Runs HTTP requests through a libcurl multi handle on the thread that calls Perform. Start wraps
 * each request in a Transfer and registers it under a number, and Perform then moves the data.
 * Meanwhile libcurl calls the static callbacks, which parse header lines, hold back responses
 * libcurl answers itself, and pass the rest to the request's HttpEvents. A transfer ends by being
 * marked stopped and losing its events pointer; its memory is freed by Remove, which for transfers
 * stopped during Perform waits until libcurl's work there is over.
 */
#include "Platform/Foundation/HttpTransfers.h"

#include "Runtime/Core/LogAssert.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Foundation
{
namespace
{
// The prefix must be lower case, since only the text is lowered: "HTTP/1.1" matches "http/". The
// length is passed because libcurl's header lines are not null-terminated.
bool StartsWithNoCase(const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (size_t i = 0; i < prefixLength; ++i)
    {
        // The cast matters: tolower is undefined for negative values, which bytes above 127 can be
        // as plain char.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// A whole decimal number below 2^62, or -1.
int64_t ParseLength(const std::string& text)
{
    // Eighteen digits give at most 999999999999999999, so the sum below cannot overflow. Empty
    // text, a sign or any other character gives -1.
    if (text.empty() || text.size() > 18)
        return -1;
    int64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Strips blanks and line ends from both sides, then cleans the inside: " a\rb \r\n" becomes "a b".
// Text made only of blanks gives an empty string.
std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    std::string text(begin, end);
    // A carriage return or NUL inside a line would let a server's field split the text scripts
    // read into lines of its own making: each becomes a space, as HTTP asks of a recipient.
    for (char& c : text)
        if (c == '\r' || c == '\0')
            c = ' ';
    return text;
}
} // namespace

// Takes one raw line and returns true only for the blank line that ends the headers, which
// ReceiveHeader uses as its signal to judge the response.
bool ResponseHeaderParser::AddLine(const char* line, size_t length)
{
    const char* end = line + length;
    while (end > line && (end[-1] == '\r' || end[-1] == '\n'))
        --end;
    if (end == line)
        return true;

    if (StartsWithNoCase(line, static_cast<size_t>(end - line), "http/"))
    {
        // One transfer can see several responses, such as a redirect and its target. Starting over
        // keeps the fields of an earlier one out of the final header text.
        header.clear();
        reason.clear();
        status = 0;
        contentLength = -1;
        hasLocation = false;
        const char* space = static_cast<const char*>(std::memchr(line, ' ', static_cast<size_t>(end - line)));
        // Without a space there is no code to read, so status stays 0 and the reason stays empty.
        if (space == nullptr)
            return false;
        const char* code = space + 1;
        int value = 0;
        int digits = 0;
        // "HTTP/1.1 404 Not Found" builds 4, 40, 404 and leaves code at the space before "Not
        // Found", which Trimmed removes.
        while (code < end && digits < 3 && *code >= '0' && *code <= '9')
        {
            value = value * 10 + (*code - '0');
            ++code;
            ++digits;
        }
        // Three digits from 100 up; "012" is no status.
        if (digits == 3 && value >= 100)
            status = value;
        reason = Trimmed(code, end);
        return false;
    }

    if (*line == ' ' || *line == '\t')
    {
        // A folded line continues the previous field's value.
        if (!header.empty() && header.back() == '\n')
        {
            // The line break gives way to a space, so "A: b\n" followed by " c" becomes "A: b
            // c\n".
            header.pop_back();
            header += ' ';
            header += Trimmed(line, end);
            header += '\n';
        }
        return false;
    }

    const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(end - line)));
    // A line without a colon, or one that starts with it, has no field name.
    if (colon == nullptr || colon == line)
        return false;
    const std::string name = Trimmed(line, colon);
    const std::string value = Trimmed(colon + 1, end);
    if (name.empty())
        return false;
    // The size test turns the prefix match into an exact one, so "Content-Length-X" does not
    // count. An unreadable value leaves -1, meaning unknown, and a repeated field replaces the
    // earlier value.
    if (StartsWithNoCase(name.c_str(), name.size(), "content-length") && name.size() == 14)
        contentLength = ParseLength(value);
    // ReceiveHeader treats a redirect status as followed only when this is set, so an empty
    // Location leaves the response to the request.
    if (StartsWithNoCase(name.c_str(), name.size(), "location") && name.size() == 8)
        hasLocation = !value.empty();
    header += name;
    header += ": ";
    header += value;
    header += '\n';
    return false;
}

// The state of one request. libcurl holds its address as callback data, so it lives on the heap
// and must not move or go away before its handle is cleaned up.
struct HttpTransfers::Transfer
{
    HttpTransfers* owner = nullptr;
    int number = 0;
    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    // Not owned. Null once the transfer has ended or been stopped, after which nothing more may be
    // reported.
    HttpEvents* events = nullptr;
    // libcurl reads the POST body straight from here without copying it, so it must stay unchanged
    // until the handle is gone.
    std::vector<uint8_t> body;
    ResponseHeaderParser parser;
    bool hasCredentials = false;
    int challengesAnswered = 0;
    // The headers of a response that libcurl answers itself (a redirect it follows, a challenge
    // it retries) ended; its body is not the request's.
    bool intermediate = false;
    // Set when the final response is handed over, so that Response is raised at most once.
    bool delivered = false;
    // Makes the next callback abort the transfer and tells RemoveStopped to free it.
    bool stopped = false;
    // Starts empty, so Perform can tell whether libcurl wrote a detailed message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

HttpTransfers::HttpTransfers()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_Multi = curl_multi_init();
    if (m_Multi == nullptr)
        VORTA_ERROR("WWW: the web transfers could not be set up; every request will fail.");
}

HttpTransfers::~HttpTransfers()
{
    // Easy handles must leave the multi handle before it is cleaned up. Remove erases its entry,
    // so begin() reaches the next one each time.
    while (!m_Transfers.empty())
        Remove(m_Transfers.begin()->first);
    if (m_Multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
    curl_global_cleanup();
}

int HttpTransfers::Start(const HttpRequest& request, HttpEvents& events)
{
    VORTA_FAIL_COND_V(m_Multi == nullptr, 0, "WWW: the web transfers are not set up; '%s' is not requested.",
                      request.url.c_str());
    auto* transfer = new (std::nothrow) Transfer;
    CURL* handle = curl_easy_init();
    if (transfer == nullptr || handle == nullptr)
    {
        // Either allocation may have failed; deleting a null pointer does nothing.
        delete transfer;
        if (handle != nullptr)
            curl_easy_cleanup(handle);
        VORTA_ERROR("WWW: out of memory");
        return 0;
    }
    transfer->owner = this;
    // Numbers start at 1, which leaves 0 free to mean failure.
    transfer->number = m_NextTransfer++;
    transfer->handle = handle;
    transfer->events = &events;
    transfer->hasCredentials = request.hasCredentials;

    // libcurl copies string options such as this one, so the request itself need not outlive
    // Start.
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    // Lets Perform get from a finished easy handle back to its Transfer.
    curl_easy_setopt(handle, CURLOPT_PRIVATE, transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    // Keeps libcurl from using signals for time-outs, which do not mix with a multithreaded
    // program.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_CertificateAuthorities.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_CertificateAuthorities.c_str());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, ReceiveData);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, transfer);
    // Progress calls are off by default; without this ReportProgress would not run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_TimeLimits.connectMilliseconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, m_TimeLimits.lowSpeedBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_TimeLimits.lowSpeedSeconds);

    if (request.hasCredentials)
    {
        // With two methods libcurl sends nothing until the server names the one it wants; a
        // redirect to another host gets no credentials (CURLOPT_UNRESTRICTED_AUTH stays off).
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        curl_easy_setopt(handle, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, request.password.c_str());
        curl_easy_setopt(handle, CURLOPT_UNRESTRICTED_AUTH, 0L);
    }

    if (request.post)
    {
        transfer->body = request.body;
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // The explicit size lets a body with zero bytes go out whole instead of being measured as
        // a string.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, transfer->body.data());
        for (const auto& [name, value] : request.headers)
        {
            // "Name;" is libcurl's form for a header with an empty value ("Name:" would drop it).
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            // The list copies the text, so the temporary line may go. The first call, given null,
            // creates the list.
            transfer->headers = curl_slist_append(transfer->headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip before the body.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        // libcurl keeps only the pointer, so the list is freed in Remove after the handle.
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer->headers);
    }

    // Registered before it is added, so that on failure Remove can release everything. libcurl
    // refuses additions from inside its own callbacks, so a Start made from Response or Data fails
    // here, while one made from End can succeed.
    m_Transfers[transfer->number] = transfer;
    const CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(m_Multi), handle);
    if (added != CURLM_OK)
    {
        VORTA_ERROR("WWW: '%s' could not be started: %s", request.url.c_str(), curl_multi_strerror(added));
        Remove(transfer->number);
        return 0;
    }
    return transfer->number;
}

// The order matters: the handle leaves the multi handle and is cleaned up before the header list
// and body it points to are freed. An unknown number is ignored.
void HttpTransfers::Remove(int number)
{
    auto found = m_Transfers.find(number);
    if (found == m_Transfers.end())
        return;
    Transfer* transfer = found->second;
    m_Transfers.erase(found);
    curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), transfer->handle);
    curl_easy_cleanup(transfer->handle);
    curl_slist_free_all(transfer->headers);
    delete transfer;
}

void HttpTransfers::Stop(int number)
{
    auto found = m_Transfers.find(number);
    if (found == m_Transfers.end())
        return;
    found->second->stopped = true;
    // Cleared at once, so the caller may destroy its events object as soon as Stop returns, even
    // if the transfer is freed later.
    found->second->events = nullptr;
    // libcurl refuses to remove a handle from inside its own callbacks; Perform removes it after.
    if (m_PerformDepth == 0)
        Remove(number);
}

void HttpTransfers::RemoveStopped()
{
    for (auto it = m_Transfers.begin(); it != m_Transfers.end();)
    {
        const int number = it->first;
        const bool stopped = it->second->stopped;
        // Advanced before Remove erases the entry; erasing from a map leaves iterators to other
        // entries valid.
        ++it;
        if (stopped)
            Remove(number);
    }
}

bool HttpTransfers::DeliverResponse(Transfer& transfer)
{
    transfer.delivered = true;
    curl_off_t length = -1;
    // libcurl reports -1 for an unknown length. The parsed field is then used, and it may be -1
    // too.
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0)
        length = transfer.parser.contentLength;
    if (transfer.events == nullptr ||
        !transfer.events->Response(transfer.parser.status, transfer.parser.reason, transfer.parser.header, length))
    {
        // The receiver declined the response. With the transfer marked stopped, Perform does not
        // follow up with End.
        transfer.stopped = true;
        transfer.events = nullptr;
        return false;
    }
    return true;
}

// libcurl calls this for each header line; returning anything other than the line's length aborts
// the transfer.
size_t HttpTransfers::ReceiveHeader(char* line, size_t size, size_t count, void* userData)
{
    auto& transfer = *static_cast<Transfer*>(userData);
    const size_t length = size * count;
    if (transfer.stopped)
        return 0;
    // A new status line means the previous response is over, so its body no longer has to be
    // discarded.
    if (StartsWithNoCase(line, length, "http/"))
        transfer.intermediate = false;
    if (!transfer.parser.AddLine(line, length))
        return length;

    const int status = transfer.parser.status;
    // The redirect kinds libcurl follows; the protocol and count limits end the transfer itself.
    const bool followed = (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
                          transfer.parser.hasLocation;
    // The first challenge is libcurl's to answer with the credentials; a second means they were
    // refused, and that response ends the request.
    const bool challenged = status == 401 && transfer.hasCredentials && transfer.challengesAnswered == 0;
    // With credentials, a first 401 is held back while libcurl retries, and a second 401 goes to
    // the request. Without credentials the first one does.
    if (challenged)
        ++transfer.challengesAnswered;
    // A 1xx response only precedes the real one, so it is held back like a followed redirect.
    if ((status >= 100 && status <= 199) || followed || challenged)
    {
        transfer.intermediate = true;
        return length;
    }
    return DeliverResponse(transfer) ? length : 0;
}

size_t HttpTransfers::ReceiveData(char* bytes, size_t size, size_t count, void* userData)
{
    auto& transfer = *static_cast<Transfer*>(userData);
    const size_t length = size * count;
    if (transfer.stopped)
        return 0;
    if (!transfer.delivered)
    {
        // The body of a redirect or challenge is dropped, but its length is returned so that
        // libcurl carries on.
        if (transfer.intermediate)
            return length;
        if (!DeliverResponse(transfer))
            return 0;
    }
    if (transfer.events == nullptr || !transfer.events->Data(reinterpret_cast<const uint8_t*>(bytes), length))
    {
        transfer.stopped = true;
        transfer.events = nullptr;
        return 0;
    }
    return length;
}

// A nonzero result aborts the transfer. As libcurl also calls this while no data arrives, a
// stopped transfer can end on a silent connection.
int HttpTransfers::ReportProgress(void* userData, int64_t, int64_t, int64_t uploadTotal, int64_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(userData);
    if (transfer.stopped)
        return 1;
    // The total is 0 when nothing is uploaded, so a plain GET reports no progress.
    if (transfer.events != nullptr && uploadTotal > 0 && !transfer.delivered)
        transfer.events->UploadProgress(uploaded, uploadTotal);
    return 0;
}

void HttpTransfers::Perform(int waitMilliseconds)
{
    auto* multi = static_cast<CURLM*>(m_Multi);
    // A call from inside an event does nothing, since libcurl does not allow its multi handle to
    // be driven recursively.
    if (multi == nullptr || m_PerformDepth > 0)
        return;
    // Stays raised through the message loop as well, so a Stop made from End only marks the
    // transfer and the handles behind queued messages remain valid.
    ++m_PerformDepth;
    // Returns early when a connection becomes active; with 0 the call does not wait at all.
    if (waitMilliseconds > 0)
        curl_multi_poll(multi, nullptr, 0, waitMilliseconds, nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        auto* transfer = reinterpret_cast<Transfer*>(owner);
        // An abort from a callback comes back here as a libcurl error, which must not reach a
        // request that was stopped or declined its data.
        if (transfer == nullptr || transfer->stopped)
            continue;
        // A response libcurl would have answered itself but did not (a challenge it could not meet)
        // is the final one after all.
        if (result == CURLE_OK && !transfer->delivered && !DeliverResponse(*transfer))
            continue;
        // Kept in a local while the transfer is marked finished, so a Stop made from inside End
        // finds nothing left to report.
        HttpEvents* events = transfer->events;
        transfer->stopped = true;
        transfer->events = nullptr;
        // The error buffer often names the host or cause; the general text for the code is used
        // when libcurl left it empty.
        if (result == CURLE_OK)
            events->End(nullptr);
        else
            events->End(transfer->errorBuffer[0] != '\0' ? transfer->errorBuffer : curl_easy_strerror(result));
    }
    // Lowered once no libcurl call is running, so the marked transfers can now be freed.
    --m_PerformDepth;
    RemoveStopped();
}
} // namespace Foundation
