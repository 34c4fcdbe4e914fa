#pragma once

#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"

#include <atomic>
#include <vector>

class PreloadManagerOperation;
struct LoadProgress;

// One background thread, "VortaPreload", performs the queued operations one at a time, highest
// priority first; the main thread integrates their results during the player loop within a
// time budget chosen by the thread's priority.
//
// Lock order: the loading thread takes the integration mutex before the queue mutex.
class PreloadManager
{
public:
    // Waits in seconds. Tests shorten them; the engine uses the defaults.
    struct Intervals
    {
        double idlePoll = 0.1;      // the loading thread, while the queue is empty
        double waitForAll = 0.02;   // the main thread, between attempts while it waits for all
        double stop = 0.01;         // the main thread, while the thread finishes on Stop
        double lockIntegration = 0.004;
    };

    static constexpr size_t kThreadStackSize = 512 * 1024;

    PreloadManager();
    explicit PreloadManager(const Intervals& intervals);
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Adds the queue's reference. The thread starts at the next integration pass.
    void AddToQueue(PreloadManagerOperation* operation);

    // Once per frame from the player loop.
    void UpdatePreloading();
    void IntegratePreloadedOperations(bool waitForAll);
    // Completes everything queued now.
    void WaitForAllOperations();
    bool IsLoading();

    // Excludes Perform: integrates finished work until the loading thread is between operations.
    void LockIntegration();
    void UnlockIntegration();

    // Stops and joins the thread; operations still queued lose their queue reference and get
    // only their clean-up callback. Starts no thread; the next integration pass after it may.
    void Stop();

    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    // Seconds per frame for integrating thread-loaded objects.
    double GetIntegrationBudget() const;
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    size_t QueuedCount();

private:
    static uint32_t ThreadEntry(void* userData);
    void RunLoadingThread();
    bool StartThreadIfNeeded();
    void ReleaseFinished();

    Intervals m_Intervals;
    Thread m_Thread;
    Semaphore m_IntegrationDone;
    Mutex m_QueueMutex;
    Mutex m_IntegrationMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Current = nullptr;
    // Operations queued, running or finished and not yet released: changed under the queue lock,
    // read without it by the main thread's passes, which skip the queue while it reads 0.
    std::atomic<size_t> m_Held{0};
    std::atomic<PreloadManagerOperation*> m_WaitingForIntegration{nullptr};
    std::atomic<bool> m_Quit{false};
    // Set for the whole of Stop: no integration pass, not even one that completion code makes
    // meanwhile, may start a thread then.
    bool m_Stopping = false;
    void* m_Domain = nullptr;
};

// Main-thread steps of subsystems above the loading library that each integration pass runs
// first (and a level load's main-thread integration too); an empty entry is skipped.
struct PreloadIntegrationHooks
{
    // Uploads the textures the loading thread queued for upload.
    void (*uploadQueuedTextures)() = nullptr;
    // The procedural-material system's part, while it exists: a level load starts one more load
    // generation; the loading thread waits for the generation's materials after reading the
    // level (adding them to the load's progress); the main thread integrates their finished work
    // while the generation is not done, and drops what is queued when the loader stops.
    void (*beginProceduralLoad)() = nullptr;
    void (*waitForProceduralLoad)(LoadProgress* progress) = nullptr;
    bool (*isProceduralLoadDone)() = nullptr;
    void (*updateProcedural)(bool dropQueued) = nullptr;
};

PreloadIntegrationHooks& GetPreloadIntegrationHooks();
// Runs the hook when it is installed.
void UploadQueuedTextures();

// Created on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// Stops the manager and deletes it; nothing when none exists.
void DestroyPreloadManager();
// Stops and joins the loading thread (PreloadManager::Stop) when the manager exists; the next
// queued operation starts it again.
void StopPreloadThread();
void QueuePreloadOperation(PreloadManagerOperation* operation);
