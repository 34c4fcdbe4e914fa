#include "Runtime/Loading/WWWCached.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AssetBundleLoading.h"
#include "Runtime/Loading/AsyncCachedVortaWebStream.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebCache.h"

#include <new>

namespace
{
constexpr const char* kCachedDataError = "WWWCached data can only be accessed using the assetBundle property!";
// How long a blocking wait sleeps or lets the transfers idle on each turn.
constexpr int kWaitMilliseconds = 50;
} // namespace

WWWCached::WWWCached(const char* url, int version, uint32_t crc) : WWW(false, version, crc), m_URL(url)
{
    if (GetWebCacheManager().IsEnabled())
        StartCacheRead();
    if (m_CacheRead == nullptr)
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheRead();
    ReleaseDownload();
}

const uint8_t* WWWCached::GetData()
{
    VORTA_ERROR("%s", kCachedDataError);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    VORTA_ERROR("%s", kCachedDataError);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    VORTA_ERROR("%s", kCachedDataError);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    VORTA_ERROR("%s", kCachedDataError);
    return 0;
}

double WWWCached::GetETA()
{
    if (m_FromCache || CacheReadBundle() != nullptr)
        return 0.0;
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

float WWWCached::GetProgress()
{
    if (m_FromCache || CacheReadBundle() != nullptr)
        return 1.0F;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0F;
}

const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download != nullptr ? m_Download->GetError() : nullptr;
}

void WWWCached::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
}

void WWWCached::StartDownload(bool caching)
{
    ReleaseDownload();
    PrintConsole("starting www download: %s\n", m_URL.c_str());
    m_Download = WWW::Create(m_URL.c_str(), nullptr, -1, WWWHeaders(), false, caching, m_CacheVersion, m_CRC);
    m_DownloadCaching = caching;
    if (m_Download == nullptr)
    {
        Fail("The download of " + m_URL + " could not start.");
        return;
    }
    m_Download->SetThreadPriority(m_ThreadPriority);
}

bool WWWCached::RetryWithoutCaching(unsigned cause, const char* error)
{
    if ((m_Retries & cause) != 0)
    {
        Fail(error != nullptr ? error : "");
        return false;
    }
    m_Retries |= cause;
    StartDownload(false);
    return !m_Done;
}

void WWWCached::StartCacheRead()
{
    ReleaseCacheRead();
    m_CacheRead = LoadCachedAssetBundleAsync(m_URL, m_CacheVersion, m_CRC);
}

void WWWCached::ReleaseDownload()
{
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = nullptr;
}

void WWWCached::ReleaseCacheRead()
{
    if (m_CacheRead != nullptr)
        m_CacheRead->Release();
    m_CacheRead = nullptr;
}

void WWWCached::Fail(const std::string& error)
{
    m_Error = error;
    m_Done = true;
    ReleaseDownload();
    ReleaseCacheRead();
}

AssetBundle* WWWCached::CacheReadBundle() const
{
    if (m_CacheRead == nullptr || !m_CacheRead->IsDone() || m_CacheRead->GetAssetBundleInstanceID() == 0)
        return nullptr;
    return ObjectCast<AssetBundle>(PPtr<Object>(m_CacheRead->GetAssetBundleInstanceID()).Deref());
}

bool WWWCached::Advance()
{
    if (m_Done)
        return true;
    if (m_Download != nullptr)
    {
        if (!m_Download->IsDone())
            return false;
        if (const char* error = m_Download->GetError())
        {
            Fail(error);
            return true;
        }
        VortaWebStream* stream = m_Download->GetWebStream();
        if (stream != nullptr && stream->HasError())
        {
            // The downloaded stream itself was bad: once more, straight into memory.
            const std::string error = stream->GetErrorMessage();
            return !RetryWithoutCaching(kRetryBadStream, error.c_str());
        }
        if (stream != nullptr && m_DownloadCaching && stream->HasCacheName())
        {
            // Stored in the cache: the bundle is read back from there.
            m_FromCache = true;
            PrintConsole("loading from cache: %s\n", m_URL.c_str());
            ReleaseDownload();
            StartCacheRead();
            return false;
        }
        // Kept in memory (no caching, or no room in the cache): the bundle is made from this
        // download's own stream when it is asked for.
        m_Done = true;
        return true;
    }
    if (m_CacheRead != nullptr)
    {
        if (!m_CacheRead->IsDone())
            return false;
        if (m_CacheRead->GetAssetBundleInstanceID() != 0)
        {
            AssetBundle* bundle = CacheReadBundle();
            if (bundle != nullptr)
            {
                std::string error;
                if (!CheckAssetBundleCompatibility(*bundle, m_URL, error))
                {
                    // Never handed out: its files are closed again.
                    UnloadAssetBundle(*bundle, true);
                    Fail(error);
                    return true;
                }
            }
            m_Done = true;
            return true;
        }
        if (m_CacheRead->IsDuplicateFile())
        {
            // Another bundle holds a file of the same name: a download would not help.
            Fail(m_CacheRead->GetError());
            return true;
        }
        if (m_FromCache)
        {
            // Downloaded into the cache but not readable from it.
            const std::string error = m_CacheRead->GetError();
            ReleaseCacheRead();
            m_FromCache = false;
            return !RetryWithoutCaching(kRetryNotReadBack, error.c_str());
        }
        // Not in the cache: downloaded, into the cache once its scan has finished.
        ReleaseCacheRead();
        StartDownload(GetWebCacheManager().GetActiveCache().IsReady());
        return m_Done;
    }
    return false;
}

void WWWCached::WaitForCacheRead()
{
    while (m_CacheRead != nullptr && !m_CacheRead->IsDone())
    {
        GetPreloadManager().UpdatePreloading();
        if (!m_CacheRead->IsDone())
            Thread::Sleep(kWaitMilliseconds / 1000.0);
    }
}

void WWWCached::WaitUntilDone()
{
    while (!IsDone())
    {
        if (m_Download != nullptr)
        {
            if (!m_Download->IsDownloadFinished())
                PerformWWWTransfers(kWaitMilliseconds);
            else
                m_Download->CompleteWebStream();
        }
        else if (m_CacheRead != nullptr)
            WaitForCacheRead();
        else
            break;
    }
}

bool WWWCached::CompleteWebStream()
{
    WaitUntilDone();
    if (const char* error = GetError())
    {
        VORTA_ERROR("You are trying to load data from a www stream which had the following error when "
                    "downloading.\n%s",
                    error);
        return false;
    }
    return true;
}

Object* WWWCached::GetCachedAssetBundle()
{
    WaitUntilDone();
    if (m_Download != nullptr)
        return m_Download->GetAssetBundle();
    if (m_CacheRead != nullptr)
    {
        m_BundleHandedOut = true;
        return CacheReadBundle();
    }
    return nullptr;
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
    if (m_CacheRead != nullptr && !m_BundleHandedOut)
    {
        WaitForCacheRead();
        if (AssetBundle* bundle = CacheReadBundle())
            UnloadAssetBundle(*bundle, true);
    }
    m_Done = true;
}

WWW* CreateWWWCached(const char* url, int version, uint32_t crc)
{
    auto* request = new (std::nothrow) WWWCached(url, version, crc);
    if (request == nullptr)
        VORTA_ERROR("WWW: out of memory");
    return request;
}
