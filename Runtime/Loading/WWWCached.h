#pragma once

#include "Runtime/Loading/WWW.h"

#include <cstddef>
#include <cstdint>
#include <string>

class AssetBundle;
class AsyncCachedVortaWebStream;

// A cached download of one asset bundle: served from the download cache when the entry of the
// URL and version is there, else downloaded (into the cache when it is ready) and read back from
// it. Every IsDone poll moves it along; everything runs on the main thread, the cache reads on
// the loading thread.
//
// When the download was not stored in the cache (caching was off, or the cache had no room) the
// bundle is made from that download's own stream: nothing is read back. A download whose stream
// reports its own error, and a bundle that was stored but cannot be read back, each start one
// more download without caching; a second failure of the same kind ends the request with its
// error.
class WWWCached : public WWW
{
public:
    // Starts the cache read, or the download when caching is off.
    WWWCached(const char* url, int version, uint32_t crc);

    // The raw data is not offered: each of these logs that only the bundle is.
    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    // Cancels the download; a bundle read from the cache and never handed out is unloaded with
    // its objects. The request is done afterwards.
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0F; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    bool IsDownloadFinished() override { return IsDone(); }
    // Blocks until the request is done, driving the transfers and the loading thread's
    // integration; false when it ended with an error (logged).
    bool CompleteWebStream() override;
    int GetType() override { return kCachedRequest; }
    void SetThreadPriority(int priority) override;
    bool IsDownloadingDone() override { return Advance(); }

    // Waits until done; the bundle, or null when there is none (the error says why).
    Object* GetCachedAssetBundle();

protected:
    ~WWWCached() override;

private:
    // One step of the state machine; true once finished.
    bool Advance();
    void StartDownload(bool caching);
    // A download without caching, unless one was already made for the cause (then the error
    // ends the request): true when it started.
    bool RetryWithoutCaching(unsigned cause, const char* error);
    void StartCacheRead();
    void ReleaseDownload();
    void ReleaseCacheRead();
    void Fail(const std::string& error);
    // Waits for the cache read and integrates it on this thread.
    void WaitForCacheRead();
    // Polls until done, moving the download's transfer and the cache read along.
    void WaitUntilDone();
    AssetBundle* CacheReadBundle() const;

    enum RetryCause : unsigned
    {
        kRetryBadStream = 1,
        kRetryNotReadBack = 2,
    };

    std::string m_URL;
    bool m_FromCache = false;
    bool m_Done = false;
    WWW* m_Download = nullptr;
    bool m_DownloadCaching = false;
    std::string m_Error;
    AsyncCachedVortaWebStream* m_CacheRead = nullptr;
    bool m_BundleHandedOut = false;
    unsigned m_Retries = 0;
};

// The bundle module's maker of cached downloads (WWW::CreateCached).
WWW* CreateWWWCached(const char* url, int version, uint32_t crc);
