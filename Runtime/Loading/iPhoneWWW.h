#pragma once

#include "Runtime/Loading/WWW.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Credentials a URL carries in its authority ("scheme://user:password@host/...").
struct URLCredentials
{
    std::string user;
    std::string passwd;
    // The URL without "user:password@"; equal to the URL when it carries none.
    std::string url;
    bool present = false;
};

// Reads "user:password@" from the authority only: the at sign must come before the first "/",
// "?" or "#" after "://" (or after the start when there is no "://"), so an at sign in a path or
// a query is left alone. Each part keeps at most 255 bytes, as the stored texts do.
URLCredentials ParseURLCredentials(const std::string& url);

// The request's transfer state: the receive buffer, the flags and the progress the managed
// request reads. Owned by its request.
struct ConnectionDelegate
{
    // alloc_size bytes, size of them received; starts as 2 zeroed bytes.
    uint8_t* data = nullptr;
    size_t alloc_size = 0;
    size_t size = 0;
    // The expected length; 0 while unknown.
    size_t estimated_size = 0;
    std::string error;
    bool hasError = false;
    bool finished = false;
    bool uploadFinished = false;
    bool aborted = false;
    // Seconds left; infinite until data arrives.
    double eta = 0.0;
    // Seconds since start-up when the request was made.
    double startTime = 0.0;
    float uploadProgress = 0.0F;
    char user[256] = {};
    char passwd[256] = {};
    std::string header;
};

// A plain web request, run by the host's web transfers on the main thread: the transfer's
// events fill the delegate and feed the web stream.
class iPhoneWWW : public WWW, private IWebTransferListener
{
public:
    // Starts the transfer; when it cannot start, the request is finished with the reason as its
    // error.
    iPhoneWWW(IWebTransfers& transfers, const char* url, const void* postData, int postLength,
              const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc);

    const uint8_t* GetData() override { return m_Delegate.data; }
    const uint8_t* GetPartialData() override { return m_Delegate.data; }
    size_t GetSize() override { return m_Delegate.size; }
    size_t GetPartialSize() override { return m_Delegate.size; }
    double GetETA() override { return m_Delegate.finished ? 0.0 : m_Delegate.eta; }
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override { return m_Delegate.hasError ? m_Delegate.error.c_str() : nullptr; }
    const char* GetUrl() override { return m_URL.c_str(); }
    std::string GetResponseHeaders() override { return m_Delegate.header; }
    bool IsDownloadFinished() override { return m_Delegate.finished; }
    bool IsDownloadingDone() override { return m_Delegate.finished; }
    size_t GetEstimatedSize() override;

    // The bytes reserved for the data so far (at least the bytes received).
    size_t GetCapacity() const { return m_Delegate.alloc_size; }

protected:
    ~iPhoneWWW() override;

private:
    bool OnResponse(int status, const std::string& reason, const std::string& headerText,
                    int64_t expectedLength) override;
    bool OnData(const uint8_t* bytes, size_t length) override;
    void OnUploadProgress(int64_t sent, int64_t total) override;
    void OnEnd(const char* errorText) override;

    bool GrowBuffer(size_t chunk);
    // Sets finished (with the error when one is given), forgets the transfer and feeds the web
    // stream its last call.
    void Finish(const char* errorText);

    IWebTransfers& m_Transfers;
    int m_Transfer = 0;
    std::string m_URL;
    ConnectionDelegate m_Delegate;
};
