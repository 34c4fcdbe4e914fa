/*
 * Creates web requests through the installed transfers and functions, counts their references, and
 * passes received bytes to a decompressing web stream when they begin with a stream header.
 * PerformWWWTransfers drives this from the main thread: it first destroys requests whose last
 * reference went on another thread, then lets the transfers deliver their events. CallWhenDone
 * polls IsDone through a repeating delayed call, while CompleteWebStream blocks and drives the
 * transfers itself. The setters must have run before Create or CreateCached, which otherwise log
 * an error and return null.
 */
#include "Runtime/Loading/WWW.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/iPhoneWWW.h"

#include <atomic>
#include <limits>
#include <vector>
#include <new>

namespace
{
IWebTransfers* s_Transfers = nullptr;
WWWAssetBundleFunction s_AssetBundleFunction = nullptr;
WWWCachedFunction s_CachedFunction = nullptr;

// Requests whose last reference went on another thread. Never destroyed: a finaliser may still
// queue one while the process runs its exit handlers.
Mutex& ReleaseQueueMutex()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}
std::vector<WWW*>& ReleaseQueue()
{
    static std::vector<WWW*>* queue = new std::vector<WWW*>();
    return *queue;
}
// Mirrors the queue's size and is written under the queue's mutex, so PerformWWWTransfers can skip
// the lock when there is nothing to destroy.
std::atomic<size_t> s_QueuedReleases{0};

// How long a blocking wait lets the transfers idle on each turn.
constexpr int kBlockingWaitMilliseconds = 50;

// The state of one CallWhenDone wait. The delayed call owns it and frees it through
// ReleaseDoneWait, whether the wait ended or the object went first.
struct DoneWait
{
    WWW* request;
    DelayedCallFunc callback;
    void* userData;
    CleanupUserData cleanup;
};

// Compares record addresses, so cancelling one finished wait leaves the same object's other waits
// running.
bool IsWaitRecord(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

void ReleaseDoneWait(void* userData)
{
    auto* wait = static_cast<DoneWait*>(userData);
    if (wait->request != nullptr)
        wait->request->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}

void PollDoneWait(Object* object, void* userData)
{
    auto* wait = static_cast<DoneWait*>(userData);
    // A null request falls through and calls back at the first poll.
    if (wait->request != nullptr && !wait->request->IsDone())
        return;
    wait->callback(object, wait->userData);
    // The callback may have destroyed the object, and with it the call and this record.
    if (Object::FindLoaded(object->GetInstanceID()) == object)
        GetDelayedCallManager().CancelCalls(object->GetInstanceID(), PollDoneWait, IsWaitRecord, wait);
}
} // namespace

IWebTransfers* GetWebTransfers()
{
    return s_Transfers;
}

void SetWebTransfers(IWebTransfers* transfers)
{
    s_Transfers = transfers;
}

void SetWWWAssetBundleFunction(WWWAssetBundleFunction function)
{
    s_AssetBundleFunction = function;
}

void SetWWWCachedFunction(WWWCachedFunction function)
{
    s_CachedFunction = function;
}

WWW* WWW::CreateCached(const char* url, int version, uint32_t crc)
{
    VORTA_FAIL_COND_V(url == nullptr, nullptr, "WWW: a request needs a URL.");
    VORTA_FAIL_COND_V(s_CachedFunction == nullptr, nullptr,
                      "WWW: cached downloads are not part of this player; '%s' is not requested.", url);
    return s_CachedFunction(url, version, crc);
}

Object* WWW::GetAssetBundle()
{
    return s_AssetBundleFunction != nullptr ? s_AssetBundleFunction(*this) : nullptr;
}

void PerformWWWTransfers(int waitMilliseconds)
{
    if (s_QueuedReleases.load(std::memory_order_acquire) != 0)
    {
        // The queue is swapped out under the lock and the requests are deleted after it, so other
        // threads can go on queueing while the destructors run.
        std::vector<WWW*> releases;
        {
            Mutex::AutoLock lock(ReleaseQueueMutex());
            releases.swap(ReleaseQueue());
            s_QueuedReleases.store(0, std::memory_order_release);
        }
        for (WWW* request : releases)
            delete request;
    }
    if (s_Transfers != nullptr)
        s_Transfers->Perform(waitMilliseconds);
}

WWW* WWW::Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
                 bool /*crossDomainChecked*/, bool cached, int cacheVersion, uint32_t crc)
{
    VORTA_FAIL_COND_V(url == nullptr, nullptr, "WWW: a request needs a URL.");
    VORTA_FAIL_COND_V(s_Transfers == nullptr, nullptr, "WWW: this host has no web transfer; '%s' is not requested.",
                      url);
    auto* request = new (std::nothrow) iPhoneWWW(*s_Transfers, url, postData, postLength, headers, cached,
                                                 cacheVersion, crc);
    if (request == nullptr)
        VORTA_ERROR("WWW: out of memory");
    return request;
}

WWW::WWW(bool cached, int cacheVersion, uint32_t crc) : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc)
{
}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = nullptr;
}

// The caller must already hold a reference: once the count has reached 0, raising it again does
// not stop the destruction.
void WWW::AddRef()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel);
}

void WWW::Release()
{
    // fetch_sub returns the count from before the call, so 1 means that this call dropped the last
    // reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The transfer and the web stream belong to the main thread.
    if (CurrentThreadIsMainThread())
    {
        delete this;
        return;
    }
    Mutex::AutoLock lock(ReleaseQueueMutex());
    // The main thread may delete the request as soon as the lock is let go, so no member may be
    // touched after that.
    ReleaseQueue().push_back(this);
    s_QueuedReleases.store(ReleaseQueue().size(), std::memory_order_release);
}

bool WWW::IsDone()
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return IsDownloadingDone();
}

void WWW::FeedWebStream(bool final)
{
    const uint8_t* data = GetPartialData();
    const size_t size = GetPartialSize();
    if (!m_HeaderChecked)
    {
        WebStreamHeader header;
        const VortaWebStream::ParseResult result =
            VortaWebStream::ParseHeader(header, data, data == nullptr ? nullptr : data + size);
        // Too few bytes leave m_HeaderChecked false, so the next call parses again from the first
        // byte; on the final call they settle that there is no stream.
        if (result == VortaWebStream::kNotAStream || (result == VortaWebStream::kHeaderNeedsMoreBytes && final))
            m_HeaderChecked = true;
        else if (result == VortaWebStream::kHeaderComplete)
        {
            m_WebStream = new VortaWebStream(m_Cached ? GetUrl() : nullptr, m_CacheVersion, m_CRC);
            if (m_WebStream == nullptr)
            {
                VORTA_ERROR("WWW: out of memory");
                m_HeaderChecked = true;
                return;
            }
            m_WebStream->Retain();
            m_WebStream->GetThread().SetPriority(m_ThreadPriority);
            m_HeaderChecked = true;
        }
    }
    if (m_WebStream == nullptr || size < m_BytesFed)
        return;
    // A final call with nothing new still tells the stream its data is complete.
    if (size > m_BytesFed || final)
        m_WebStream->FeedDownloadedData(data + m_BytesFed, size - m_BytesFed, final ? 1 : 0);
    m_BytesFed = size;
}

bool WWW::CompleteWebStream()
{
    // Without a stream this returns at once, even while the download is still running.
    if (m_WebStream == nullptr)
        return true;
    // The worker ends only once the last bytes were fed, so the transfer must get there first.
    while (!IsDownloadFinished())
        PerformWWWTransfers(kBlockingWaitMilliseconds);
    m_WebStream->WaitForDecompression();
    return !m_WebStream->HasError();
}

bool WWW::IsCached()
{
    if (m_WebStream != nullptr)
        return m_WebStream->HasCacheName();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    // Kept for a stream that is made later: FeedWebStream gives it this priority.
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->GetThread().SetPriority(priority);
}

size_t WWW::GetEstimatedSize()
{
    if (m_WebStream != nullptr && m_WebStream->IsHeaderConsumed())
        return m_WebStream->GetCompleteFileSize();
    return 0;
}

void WWW::CallWhenDone(WWW* request, DelayedCallFunc callback, Object* object, void* userData,
                       CleanupUserData cleanup)
{
    // The cleanup runs on this path too, so the caller hands over userData whatever the outcome.
    if (object == nullptr || callback == nullptr)
    {
        VORTA_ERROR("WWW: a wait for a request needs an object and a callback.");
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    // The record holds its own reference, given back by ReleaseDoneWait, so the request stays
    // alive for the polls even when the caller releases it right after this call.
    auto* wait = new DoneWait{request, callback, userData, cleanup};
    if (request != nullptr)
        request->AddRef();
    // A repeat rate too small to move the double due time keeps the poll due on every pass;
    // waiting for the next frame makes that once a frame, after Update.
    GetDelayedCallManager().ScheduleCall(PollDoneWait, object->GetInstanceID(), 0.0F, wait,
                                         std::numeric_limits<float>::denorm_min(), ReleaseDoneWait,
                                         kRunDynamicFrameRate | kWaitForNextFrame);
}
