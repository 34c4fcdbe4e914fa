#pragma once

#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/dynamic_array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Thread;

// Runs short jobs on a pool of worker threads named "VortaWorker". Jobs are submitted in
// groups: a caller creates a group for up to n jobs, submits them, and completes the group,
// which runs jobs of that group on the calling thread until all of them have finished. The
// jobs of one group are submitted from one thread.
class JobScheduler
{
public:
    using JobFunction = uint32_t (*)(void* userData);

    static constexpr int kGroupCount = 16;
    static constexpr int kMaxWorkerCount = 128;

    // With 0 workers every job runs at once on the submitting thread. Worker i is given
    // processor firstProcessor + i when firstProcessor is 0 or more.
    explicit JobScheduler(int workerCount, int firstProcessor = -1);
    ~JobScheduler();

    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A group index for up to maxJobs jobs, or -1 (logged) when all groups are in use.
    int CreateGroup(int maxJobs);
    // Queues entry(userData); its result is stored in *result when result is not null.
    // Refused (false, logged) for an invalid or closed group and beyond the group's job count.
    bool SubmitJob(int group, JobFunction entry, void* userData, uint32_t* result);
    // Returns when every job of the group has finished, with every result stored, and frees
    // the group.
    bool CompleteGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }

    // Called on a worker that has found no job, just before it counts itself idle and
    // sleeps: lets a test act in that moment. Null (the default) calls nothing.
    using IdleHook = void (*)(JobScheduler& scheduler);
    void SetIdleHook(IdleHook hook) { m_IdleHook.store(hook, std::memory_order_release); }

private:
    struct JobInfo
    {
        JobFunction entry;
        void* userData;
        uint32_t* result;
    };

    // Counters written by different threads sit on cache lines of their own, so that taking,
    // finishing and submitting jobs do not slow one another down.
    static constexpr size_t kCacheLineSize = 64;

    struct JobGroup
    {
        // -1 free; otherwise 1 + the jobs submitted and not yet finished.
        alignas(kCacheLineSize) std::atomic<int> state{-1};
        // Workers that have this group as their own; guarded by the group lock.
        int workerCount = 0;
        alignas(kCacheLineSize) std::atomic<int> nextJob{0};
        alignas(kCacheLineSize) std::atomic<int> jobCount{0};
        // Sized to the job count the group was made for.
        dynamic_array<JobInfo> jobs{kMemDynamicArray};
        Semaphore doneSemaphore;
    };

    // Takes the semaphore only when another thread holds the lock.
    struct CountingLock
    {
        std::atomic<int> counter{0};
        Semaphore semaphore;
        void Lock();
        void Unlock();
    };

    static uint32_t WorkerLoop(void* scheduler);
    bool FetchJob(JobInfo& job, int& workerGroup);
    static bool TakeJob(JobGroup& group, JobInfo& job);
    static void ExecuteJob(JobGroup& group, const JobInfo& job);
    bool HasPendingJob() const;
    void WakeWorkers(int count);
    bool IsValidGroup(int group, int line) const;

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Threads;
    std::atomic<bool> m_Quit{false};
    CountingLock m_GroupLock;
    Semaphore m_WakeSemaphore;
    alignas(kCacheLineSize) std::atomic<int> m_IdleCount{0};
    alignas(kCacheLineSize) std::atomic<int> m_CurrentGroup{0};
    std::atomic<IdleHook> m_IdleHook{nullptr};
};

// The process's scheduler, with min(processors - 1, 128) workers. GetJobScheduler is valid
// between CreateJobScheduler and DestroyJobScheduler; the scheduler is owned by this module.
void CreateJobScheduler();
// The same with the given number of workers (0 runs every job on its submitting thread).
void CreateJobScheduler(int workerCount);
void DestroyJobScheduler();
JobScheduler& GetJobScheduler();
// Null outside CreateJobScheduler .. DestroyJobScheduler.
JobScheduler* GetJobSchedulerPtr();
