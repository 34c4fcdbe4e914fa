#pragma once

#include "Runtime/Core/DelayedCallManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;
class VortaWebStream;

// Request headers by name, in name order; sent only with a body.
using WWWHeaders = std::map<std::string, std::string>;

// A web request: a download (GET) or a form post (POST) whose bytes, headers, progress and error
// scripts read, and which a coroutine can wait on. When the received bytes begin with a web
// stream's signature they are also fed to a web stream, which decompresses them on its own worker.
//
// Reference counted: a new request holds one reference, owned by its creator; Release of the last
// reference destroys it. Everything but the count runs on the main thread.
class WWW
{
public:
    enum Type
    {
        kPlainRequest = 1,
        kCachedRequest = 2,
    };

    static constexpr int kDefaultThreadPriority = 2;

    // A started request (one reference, owned by the caller), or null with an error logged when
    // this host has no web transfer. A body of length 1 or more makes it a POST with a
    // "Content-Length" header and the header map; without one it is a GET with no added headers.
    // The URL may carry "user:password@" in its authority: it is stripped from the request and
    // offered only when the server asks.
    static WWW* Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
                       bool crossDomainChecked, bool cached, int cacheVersion, uint32_t crc);

    // A cached download of an asset bundle (one reference, owned by the caller), as the bundle
    // module makes it; null with an error logged when this player has none.
    static WWW* CreateCached(const char* url, int version, uint32_t crc);

    void AddRef();
    // The last reference destroys the request; from a thread other than the main thread (a
    // finaliser's) the destruction waits for the main thread's next PerformWWWTransfers.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    // With a web stream, whether it has finished or failed; otherwise IsDownloadingDone.
    bool IsDone();

    // Called after new bytes (final false) and when the transfer ends (final true).
    void FeedWebStream(bool final);

    // Takes a reference on the request and polls it once a frame (after Update) through a
    // repeating delayed call of the object; once the request is done, or when there is none, calls
    // callback(object, userData) and removes the poll, which releases the reference and runs the
    // cleanup with the user data. The cleanup also runs when the object goes first.
    static void CallWhenDone(WWW* request, DelayedCallFunc callback, Object* object, void* userData,
                             CleanupUserData cleanup);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // 0 once finished, else the estimated seconds left.
    virtual double GetETA() = 0;
    virtual void LockPartialData() {}
    virtual void UnlockPartialData() {}
    // Stops the transfer, keeping what was received; a finished request is left as it is.
    virtual void Cancel() = 0;
    // Received over expected bytes; 0 while the expected size is unknown.
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null when there is none.
    virtual const char* GetError() = 0;
    // The URL without credentials.
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders() { return m_ResponseHeaders; }
    virtual bool IsDownloadFinished() = 0;
    // Blocks until the attached web stream's worker has completed its pending work and answers
    // whether the stream came through without error; true without a stream.
    virtual bool CompleteWebStream();
    virtual bool HasCrossDomainPolicy() { return true; }
    virtual int GetType() { return kPlainRequest; }
    // Owned by the request (it holds one reference); null until a stream header arrived.
    virtual VortaWebStream* GetWebStream() { return m_WebStream; }
    virtual bool IsCached();
    virtual void SetThreadPriority(int priority);
    virtual bool IsDownloadingDone() = 0;
    // The expected length from the response when known, else the complete size from a parsed web
    // stream header, else 0.
    virtual size_t GetEstimatedSize();

    // The request's asset bundle, as the bundle module makes it (null until the download is done,
    // and when no bundle module is there): a cached request's own bundle, else the bundle made
    // from the request's web stream on the first call.
    Object* GetAssetBundle();

    int GetThreadPriority() const { return m_ThreadPriority; }
    int GetCacheVersion() const { return m_CacheVersion; }
    uint32_t GetCRC() const { return m_CRC; }

protected:
    WWW(bool cached, int cacheVersion, uint32_t crc);
    // Releases the web stream.
    virtual ~WWW();

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    VortaWebStream* m_WebStream = nullptr;
    bool m_HeaderChecked = false;
    size_t m_BytesFed = 0;
    bool m_Cached = false;
    int m_CacheVersion = 0;
    uint32_t m_CRC = 0;
    int m_ThreadPriority = kDefaultThreadPriority;
    std::string m_ResponseHeaders;

private:
    // Destroys the requests released on other threads.
    friend void PerformWWWTransfers(int waitMilliseconds);

    std::atomic<int32_t> m_ReferenceCount{1};
};

// One transfer's events, delivered on the main thread from inside IWebTransfers::Perform.
class IWebTransferListener
{
public:
    virtual ~IWebTransferListener() = default;
    // The headers of the final response are in (not those of a redirect or of a challenge the
    // transfer answers itself): "Name: value\n" lines, and the length, -1 when none was given.
    // False ends the transfer at once, with no further event.
    virtual bool OnResponse(int status, const std::string& reason, const std::string& headerText,
                            int64_t expectedLength) = 0;
    // False ends the transfer at once, with no further event.
    virtual bool OnData(const uint8_t* bytes, size_t length) = 0;
    virtual void OnUploadProgress(int64_t sent, int64_t total) = 0;
    // The last event: null on success, else what failed.
    virtual void OnEnd(const char* errorText) = 0;
};

// One HTTP or HTTPS transfer as the engine asks for it. The pointers need to live only through
// the Start call.
struct WebTransferRequest
{
    const char* url = nullptr;
    // POST with this body when hasBody; GET otherwise.
    bool hasBody = false;
    const uint8_t* body = nullptr;
    size_t bodyLength = 0;
    // Sent in this order; never "Content-Length", which comes from the body.
    std::vector<std::pair<std::string, std::string>> headers;
    // Offered only when the server asks, and never to another host after a redirect.
    const char* user = nullptr;
    const char* password = nullptr;
};

// What the host gives for running transfers. Every call comes from the main thread.
class IWebTransfers
{
public:
    virtual ~IWebTransfers() = default;
    // A transfer number above 0, or 0 when it could not start (the reason is logged). The
    // listener must stay until OnEnd or Stop.
    virtual int Start(const WebTransferRequest& request, IWebTransferListener& listener) = 0;
    // Ends the transfer at once; no further event reaches its listener.
    virtual void Stop(int transfer) = 0;
    // Waits at most waitMilliseconds for activity (0: not at all), then moves every transfer
    // along and delivers the events that are due.
    virtual void Perform(int waitMilliseconds) = 0;
};

// Filled by the bundle module at its registration; null without one.
using WWWAssetBundleFunction = Object* (*)(WWW& request);
void SetWWWAssetBundleFunction(WWWAssetBundleFunction function);
using WWWCachedFunction = WWW* (*)(const char* url, int version, uint32_t crc);
void SetWWWCachedFunction(WWWCachedFunction function);

// Null until the host fills it at start-up (and in tools and tests without web access).
IWebTransfers* GetWebTransfers();
void SetWebTransfers(IWebTransfers* transfers);

// Moves every transfer along once. The player loop calls it each frame without waiting; a loop
// that blocks the main thread until a request is done calls it with a short wait on each turn, or
// the request never finishes.
void PerformWWWTransfers(int waitMilliseconds = 0);
