#include "Runtime/Loading/PreloadManager.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/EngineServices.h"

#include <algorithm>

PreloadIntegrationHooks& GetPreloadIntegrationHooks()
{
    static PreloadIntegrationHooks hooks;
    return hooks;
}

void UploadQueuedTextures()
{
    if (GetPreloadIntegrationHooks().uploadQueuedTextures != nullptr)
        GetPreloadIntegrationHooks().uploadQueuedTextures();
}

PreloadManager::PreloadManager() : PreloadManager(Intervals{})
{
}

PreloadManager::PreloadManager(const Intervals& intervals) : m_Intervals(intervals)
{
    m_Thread.SetName("VortaPreload");
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    m_QueueMutex.Lock();
    operation->Retain();
    m_Queue.push_back(operation);
    m_Held.fetch_add(1, std::memory_order_release);
    m_QueueMutex.Unlock();
}

uint32_t PreloadManager::ThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->RunLoadingThread();
    return 0;
}

void PreloadManager::RunLoadingThread()
{
    EngineServices::AttachCurrentThreadToScripting(m_Domain);
    m_Domain = nullptr;

    while (!m_Quit.load(std::memory_order_acquire))
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty())
        {
            m_QueueMutex.Unlock();
            {
                EngineServices::ScriptingBlockingWait blocking;
                Thread::Sleep(m_Intervals.idlePoll);
            }
            continue;
        }
        // Highest priority first; among equals the earliest queued.
        auto best = m_Queue.begin();
        for (auto it = m_Queue.begin() + 1; it != m_Queue.end(); ++it)
        {
            if ((*it)->GetPriority() > (*best)->GetPriority())
                best = it;
        }
        PreloadManagerOperation* operation = *best;
        m_Queue.erase(best);
        m_Current = operation;
        m_QueueMutex.Unlock();

        m_IntegrationMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_WaitingForIntegration.store(operation, std::memory_order_release);
            m_IntegrationMutex.Unlock();
            {
                EngineServices::ScriptingBlockingWait blocking;
                m_IntegrationDone.WaitForSignal();
            }
            m_IntegrationMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_Finished.push_back(operation);
        m_Current = nullptr;
        m_QueueMutex.Unlock();
        m_IntegrationMutex.Unlock();
    }

    EngineServices::DetachCurrentThreadFromScripting();
}

bool PreloadManager::StartThreadIfNeeded()
{
    if (m_Thread.IsRunning() || m_Stopping || m_Held.load(std::memory_order_acquire) == 0)
        return true;
    m_QueueMutex.Lock();
    const bool hasWork = !m_Queue.empty();
    m_QueueMutex.Unlock();
    if (!hasWork)
        return true;
    m_Domain = EngineServices::GetCurrentScriptingDomain();
    m_Quit.store(false, std::memory_order_release);
    if (m_Thread.Run(&PreloadManager::ThreadEntry, this, kThreadStackSize))
        return true;
    VORTA_ERROR("The loading thread could not be started; queued operations wait");
    return false;
}

double PreloadManager::GetIntegrationBudget() const
{
    switch (m_Thread.GetPriority())
    {
    case Thread::kLowPriority:
        return 0.002;
    case Thread::kNormalPriority:
        return 0.010;
    case Thread::kHighPriority:
        return 0.050;
    default:
        return 0.004;
    }
}

void PreloadManager::ReleaseFinished()
{
    if (m_Held.load(std::memory_order_acquire) == 0)
        return;
    m_QueueMutex.Lock();
    std::vector<PreloadManagerOperation*> finished;
    finished.swap(m_Finished);
    m_Held.fetch_sub(finished.size(), std::memory_order_relaxed);
    m_QueueMutex.Unlock();
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

void PreloadManager::IntegratePreloadedOperations(bool waitForAll)
{
    StartThreadIfNeeded();

    UploadQueuedTextures();
    const PreloadIntegrationHooks& hooks = GetPreloadIntegrationHooks();
    // A synchronous load waits for all with the same call: only stopping drops queued work.
    if (hooks.updateProcedural != nullptr && hooks.isProceduralLoadDone != nullptr && !hooks.isProceduralLoadDone())
        hooks.updateProcedural(m_Stopping);
    EngineServices::IntegrateThreadLoadedObjects(GetIntegrationBudget());

    PreloadManagerOperation* waiting = m_WaitingForIntegration.load(std::memory_order_acquire);
    if (waiting != nullptr && (waiting->GetAllowSceneActivation() || waitForAll))
    {
        m_WaitingForIntegration.store(nullptr, std::memory_order_release);
        waiting->IntegrateMainThread();
        m_IntegrationDone.Signal();
    }

    ReleaseFinished();
}

void PreloadManager::UpdatePreloading()
{
    ProcessQueuedAsyncOperationReleases();
    bool mustComplete = false;
    if (m_Held.load(std::memory_order_acquire) != 0)
    {
        m_QueueMutex.Lock();
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        if (m_Current != nullptr && m_Current->MustCompleteNextFrame())
            mustComplete = true;
        m_QueueMutex.Unlock();
    }

    if (mustComplete)
        WaitForAllOperations();
    else
        IntegratePreloadedOperations(false);
}

bool PreloadManager::IsLoading()
{
    if (m_IntegrationMutex.IsLocked())
        return true;
    m_QueueMutex.Lock();
    const bool loading = m_Current != nullptr || !m_Queue.empty();
    m_QueueMutex.Unlock();
    return loading;
}

void PreloadManager::WaitForAllOperations()
{
    while (IsLoading())
    {
        IntegratePreloadedOperations(true);
        // Without a thread nothing queued can ever finish.
        if (!m_Thread.IsRunning())
            break;
        if (!EngineServices::HasThreadLoadedObjects())
            {
                EngineServices::ScriptingBlockingWait blocking;
                Thread::Sleep(m_Intervals.waitForAll);
            }
    }
    ReleaseFinished();
}

void PreloadManager::LockIntegration()
{
    while (!m_IntegrationMutex.TryLock())
    {
        IntegratePreloadedOperations(false);
        {
            EngineServices::ScriptingBlockingWait blocking;
            Thread::Sleep(m_Intervals.lockIntegration);
        }
    }
}

void PreloadManager::UnlockIntegration()
{
    m_IntegrationMutex.Unlock();
}

void PreloadManager::Stop()
{
    m_Stopping = true;
    m_Quit.store(true, std::memory_order_release);
    while (m_Thread.IsRunning())
    {
        IntegratePreloadedOperations(true);
        {
            EngineServices::ScriptingBlockingWait blocking;
            Thread::Sleep(m_Intervals.stop);
        }
    }
    m_Thread.StopAndJoin(false);
    ReleaseFinished();

    m_QueueMutex.Lock();
    std::vector<PreloadManagerOperation*> dropped;
    dropped.swap(m_Queue);
    m_Held.fetch_sub(dropped.size(), std::memory_order_relaxed);
    m_QueueMutex.Unlock();
    for (PreloadManagerOperation* operation : dropped)
    {
        operation->DropCompletionCallback();
        operation->Release();
    }
    m_Domain = nullptr;
    m_Stopping = false;
}

size_t PreloadManager::QueuedCount()
{
    m_QueueMutex.Lock();
    const size_t count = m_Queue.size();
    m_QueueMutex.Unlock();
    return count;
}

namespace
{
PreloadManager* s_PreloadManager = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void StopPreloadThread()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void DestroyPreloadManager()
{
    PreloadManager* manager = s_PreloadManager;
    s_PreloadManager = nullptr;
    delete manager;
}

void QueuePreloadOperation(PreloadManagerOperation* operation)
{
    GetPreloadManager().AddToQueue(operation);
}
