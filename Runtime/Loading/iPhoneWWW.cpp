#include "Runtime/Loading/iPhoneWWW.h"

#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Below this the rate is not trusted: a first chunk right after the start would promise too much.
constexpr double kMinimumRateSeconds = 0.1;

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

bool IsContentLength(const std::string& name)
{
    static constexpr char kName[] = "content-length";
    if (name.size() != sizeof kName - 1)
        return false;
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i])
            return false;
    }
    return true;
}
} // namespace

URLCredentials ParseURLCredentials(const std::string& url)
{
    URLCredentials result;
    result.url = url;
    const size_t scheme = url.find("://");
    const size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    const size_t at = url.find('@', authorityStart);
    if (at == std::string::npos || (authorityEnd != std::string::npos && at > authorityEnd))
        return result;

    const std::string userInfo = url.substr(authorityStart, at - authorityStart);
    const size_t colon = userInfo.find(':');
    result.user = userInfo.substr(0, std::min<size_t>(colon, 255));
    if (colon != std::string::npos)
        result.passwd = userInfo.substr(colon + 1, 255);
    result.present = true;
    result.url = url.substr(0, authorityStart) + url.substr(at + 1);
    return result;
}

iPhoneWWW::iPhoneWWW(IWebTransfers& transfers, const char* url, const void* postData, int postLength,
                     const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc)
    : WWW(cached, cacheVersion, crc), m_Transfers(transfers)
{
    m_Delegate.data = static_cast<uint8_t*>(std::calloc(2, 1));
    m_Delegate.alloc_size = m_Delegate.data != nullptr ? 2 : 0;
    m_Delegate.eta = std::numeric_limits<double>::infinity();
    m_Delegate.startTime = HostTimeSinceStartup();

    const URLCredentials credentials = ParseURLCredentials(url);
    m_URL = credentials.url;
    snprintf(m_Delegate.user, sizeof m_Delegate.user, "%s", credentials.user.c_str());
    snprintf(m_Delegate.passwd, sizeof m_Delegate.passwd, "%s", credentials.passwd.c_str());

    WebTransferRequest request;
    request.url = m_URL.c_str();
    if (postData != nullptr && postLength >= 1)
    {
        request.hasBody = true;
        request.body = static_cast<const uint8_t*>(postData);
        request.bodyLength = static_cast<size_t>(postLength);
        for (const auto& [name, value] : headers)
        {
            // The length always describes the body; a name or value that could end the header
            // line would let a script write headers of its own choosing.
            if (IsContentLength(name))
                continue;
            if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            {
                VORTA_ERROR("WWW: the header '%s' is not sent: a header name or value cannot hold a line break or "
                            "a NUL, and a name cannot be empty or hold ':'.",
                            name.c_str());
                continue;
            }
            request.headers.emplace_back(name, value);
        }
    }
    if (credentials.present)
    {
        request.user = m_Delegate.user;
        request.password = m_Delegate.passwd;
    }

    if (m_Delegate.data == nullptr)
    {
        VORTA_ERROR("WWW: out of memory");
        Finish("WWW: out of memory");
        return;
    }
    m_Transfer = m_Transfers.Start(request, *this);
    if (m_Transfer == 0)
        Finish("WWW: the request could not be started.");
}

iPhoneWWW::~iPhoneWWW()
{
    if (m_Transfer != 0)
        m_Transfers.Stop(m_Transfer);
    m_Transfer = 0;
    std::free(m_Delegate.data);
}

void iPhoneWWW::Cancel()
{
    if (m_Delegate.finished)
        return;
    m_Delegate.aborted = true;
    Finish(nullptr);
}

float iPhoneWWW::GetProgress()
{
    if (m_Delegate.estimated_size == 0)
        return 0.0F;
    return static_cast<float>(static_cast<double>(m_Delegate.size) / static_cast<double>(m_Delegate.estimated_size));
}

float iPhoneWWW::GetUploadProgress()
{
    return m_Delegate.uploadFinished ? 1.0F : m_Delegate.uploadProgress;
}

size_t iPhoneWWW::GetEstimatedSize()
{
    if (m_Delegate.estimated_size != 0)
        return m_Delegate.estimated_size;
    return WWW::GetEstimatedSize();
}

bool iPhoneWWW::OnResponse(int status, const std::string& reason, const std::string& headerText,
                           int64_t expectedLength)
{
    m_Delegate.header = headerText;
    m_ResponseHeaders = headerText;
    if (expectedLength > 0)
        m_Delegate.estimated_size = static_cast<size_t>(expectedLength);
    m_Delegate.uploadFinished = true;
    if (status < 200 || status > 299)
    {
        char text[320];
        snprintf(text, sizeof text, "%d %s", status, reason.c_str());
        Finish(text);
        return false;
    }
    return true;
}

bool iPhoneWWW::GrowBuffer(size_t chunk)
{
    const size_t needed = m_Delegate.size + chunk;
    if (needed < m_Delegate.size)
        return false;
    if (needed <= m_Delegate.alloc_size)
        return true;
    // The announced length is the server's word: reserve ahead only up to what a stream may hold.
    const size_t expected = std::min<size_t>(m_Delegate.estimated_size, GetWebStreamMaxDataSize());
    size_t capacity = expected >= m_Delegate.alloc_size + chunk
                          ? expected
                          : m_Delegate.alloc_size + m_Delegate.alloc_size / 2 + chunk;
    capacity = std::max(capacity, needed);
    auto* grown = static_cast<uint8_t*>(std::realloc(m_Delegate.data, capacity));
    if (grown == nullptr)
        return false;
    m_Delegate.data = grown;
    m_Delegate.alloc_size = capacity;
    return true;
}

bool iPhoneWWW::OnData(const uint8_t* bytes, size_t length)
{
    if (m_Delegate.aborted)
        return false;
    if (!GrowBuffer(length))
    {
        VORTA_ERROR("WWW: out of memory");
        Finish("WWW: out of memory");
        return false;
    }
    std::memcpy(m_Delegate.data + m_Delegate.size, bytes, length);
    m_Delegate.size += length;

    const double remaining =
        std::max(0.0, static_cast<double>(m_Delegate.estimated_size) - static_cast<double>(m_Delegate.size));
    const double seconds = std::max(kMinimumRateSeconds, HostTimeSinceStartup() - m_Delegate.startTime);
    const double rate = static_cast<double>(m_Delegate.size) / seconds;
    m_Delegate.eta = rate > 0.0 ? remaining / rate : std::numeric_limits<double>::infinity();

    FeedWebStream(false);
    return true;
}

void iPhoneWWW::OnUploadProgress(int64_t sent, int64_t total)
{
    if (total > 0)
        m_Delegate.uploadProgress = static_cast<float>(static_cast<double>(sent) / static_cast<double>(total));
}

void iPhoneWWW::OnEnd(const char* errorText)
{
    // The transfer is over on its side: Finish must not stop it again.
    m_Transfer = 0;
    Finish(errorText);
}

void iPhoneWWW::Finish(const char* errorText)
{
    if (m_Delegate.finished)
        return;
    if (m_Transfer != 0)
    {
        const int transfer = m_Transfer;
        m_Transfer = 0;
        m_Transfers.Stop(transfer);
    }
    if (errorText != nullptr)
    {
        m_Delegate.error = errorText;
        m_Delegate.hasError = true;
    }
    m_Delegate.finished = true;
    FeedWebStream(true);
}
