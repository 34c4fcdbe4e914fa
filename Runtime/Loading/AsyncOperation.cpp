#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Object.h"

#include <algorithm>
#include <vector>

namespace
{
// Made on first use and never destroyed: the collector's finaliser thread may still hand over
// references while the process runs its exit handlers, after a static queue would be gone.
struct QueuedReleaseList
{
    Mutex mutex;
    std::vector<AsyncOperation*> releases;
};

QueuedReleaseList& QueuedReleaseState()
{
    static QueuedReleaseList* s_State = new QueuedReleaseList();
    return *s_State;
}

Mutex& QueuedReleasesMutex()
{
    return QueuedReleaseState().mutex;
}

std::vector<AsyncOperation*>& QueuedReleases()
{
    return QueuedReleaseState().releases;
}

std::atomic<size_t> s_QueuedReleaseCount{0};
} // namespace

void ReleaseOnMainThread(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    if (CurrentThreadIsMainThread())
    {
        ProcessQueuedAsyncOperationReleases();
        operation->Release();
        return;
    }
    QueuedReleasesMutex().Lock();
    QueuedReleases().push_back(operation);
    s_QueuedReleaseCount.store(QueuedReleases().size(), std::memory_order_release);
    QueuedReleasesMutex().Unlock();
}

void ProcessQueuedAsyncOperationReleases()
{
    if (s_QueuedReleaseCount.load(std::memory_order_acquire) == 0)
        return;
    std::vector<AsyncOperation*> releases;
    QueuedReleasesMutex().Lock();
    releases.swap(QueuedReleases());
    s_QueuedReleaseCount.store(0, std::memory_order_release);
    QueuedReleasesMutex().Unlock();
    for (AsyncOperation* operation : releases)
        operation->Release();
}

bool IsAsyncOperationReleaseQueued(const AsyncOperation* operation)
{
    QueuedReleasesMutex().Lock();
    const std::vector<AsyncOperation*>& releases = QueuedReleases();
    const bool queued = std::find(releases.begin(), releases.end(), operation) != releases.end();
    QueuedReleasesMutex().Unlock();
    return queued;
}

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, int objectInstanceID,
                                           void* userData, CleanupCallback cleanup)
{
    m_CompletionCallback = callback;
    m_BoundObject = objectInstanceID;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    CompletionCallback callback = m_CompletionCallback;
    CleanupCallback cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    Object* object = Object::FindLoaded(m_BoundObject);
    if (object == nullptr)
        object = LoadObjectByInstanceID(m_BoundObject);
    if (object != nullptr)
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::DropCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    CleanupCallback cleanup = m_CleanupCallback;
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    if (cleanup != nullptr)
        cleanup(m_UserData);
}

void AsyncOperation::ClearCompletionCallback()
{
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    m_BoundObject = 0;
}

void PreloadManagerOperation::SetPriority(int priority)
{
    if (priority < 0)
    {
        VORTA_ERROR("Priority can't be set to negative value");
        priority = 0;
    }
    m_Priority.store(priority, std::memory_order_relaxed);
}
