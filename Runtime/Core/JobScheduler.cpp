/*
 * Runs submitted functions on worker threads through a fixed set of reusable job groups.
 * CreateGroup claims a free group, SubmitJob publishes records by raising jobCount, and threads
 * claim them by advancing nextJob without a lock. A group's state starts at 1 for its open owner
 * and gains 1 per unfinished job, so CompleteGroup gives up the owner's share, helps with the jobs
 * and waits for the last to signal. The group lock guards the choice of groups and the worker
 * counts, while m_IdleCount and m_WakeSemaphore put workers to sleep and wake them.
 */
#include "Runtime/Core/JobScheduler.h"

#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Thread.h"

#include <algorithm>
#include <sched.h>

namespace
{
// Job arrays grow in steps of this many records.
constexpr size_t kJobArrayGranularity = 256;

// A plain pointer without synchronization: creation and destruction must not overlap with other
// threads' use of it.
JobScheduler* s_JobScheduler = nullptr;
}

// The counter holds the owner plus the waiters. If B arrives while A holds the lock, it goes from
// 1 to 2 and B waits; A's Unlock takes it back to 1 and signals, which passes the lock to B. A
// thread that locks twice would wait for itself.
void JobScheduler::CountingLock::Lock()
{
    if (counter.fetch_add(1, std::memory_order_acq_rel) + 1 != 1)
        semaphore.WaitForSignal();
}

void JobScheduler::CountingLock::Unlock()
{
    if (counter.fetch_sub(1, std::memory_order_acq_rel) - 1 != 0)
        semaphore.Signal();
}

JobScheduler::JobScheduler(int workerCount, int firstProcessor)
    : m_Groups(new JobGroup[kGroupCount]),
      m_GroupCount(kGroupCount),
      m_WorkerCount(std::clamp(workerCount, 0, kMaxWorkerCount)),
      m_Threads(nullptr)
{
    // Without workers m_Threads stays null, and SubmitJob runs the jobs itself.
    if (m_WorkerCount == 0)
        return;

    m_Threads = new Thread[m_WorkerCount];
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].SetName("VortaWorker");
        const int processor = firstProcessor >= 0 ? firstProcessor + i : -1;
        m_Threads[i].Run(WorkerLoop, this, 0, processor);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        // The flag is set before the signals so that a woken worker sees it and leaves; one signal
        // per worker is enough, as each takes at most one on its way out. Jobs not yet taken are
        // not run by the workers.
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WakeSemaphore.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].StopAndJoin(true);
        delete[] m_Threads;
    }
    delete[] m_Groups;
}

uint32_t JobScheduler::WorkerLoop(void* pointer)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(pointer);
    int workerGroup = -1;
    while (!scheduler->m_Quit.load(std::memory_order_acquire))
    {
        JobInfo job;
        if (scheduler->FetchJob(job, workerGroup))
        {
            ExecuteJob(scheduler->m_Groups[workerGroup], job);
            continue;
        }

        if (IdleHook hook = scheduler->m_IdleHook.load(std::memory_order_acquire))
            hook(*scheduler);
        // The worker does not lower this count after waking: WakeWorkers already did so when it
        // chose to signal.
        scheduler->m_IdleCount.fetch_add(1, std::memory_order_seq_cst);
        // A job submitted between the failed fetch and the count above found no idle worker
        // to wake; without this it would wait for the next submission.
        if (scheduler->HasPendingJob())
            scheduler->WakeWorkers(1);
        scheduler->m_WakeSemaphore.WaitForSignal();
    }
    return 0;
}

bool JobScheduler::TakeJob(JobGroup& group, JobInfo& job)
{
    int index = group.nextJob.load(std::memory_order_acquire);
    while (index < group.jobCount.load(std::memory_order_acquire))
    {
        // A failed exchange loads the current nextJob into index, and the loop checks it against
        // jobCount again. The thread that succeeds is the sole owner of that record.
        if (group.nextJob.compare_exchange_weak(index, index + 1, std::memory_order_acq_rel,
                                                std::memory_order_acquire))
        {
            job = group.jobs[index];
            return true;
        }
    }
    return false;
}

bool JobScheduler::FetchJob(JobInfo& job, int& workerGroup)
{
    // A worker keeps to its group without locking while that group is the current one; it
    // stays counted in the group's worker count, which keeps CreateGroup from reusing it.
    if (workerGroup != -1 && workerGroup == m_CurrentGroup.load(std::memory_order_acquire) &&
        TakeJob(m_Groups[workerGroup], job))
        return true;

    m_GroupLock.Lock();
    // The worker leaves its old group even if the search below brings it back to the same one.
    if (workerGroup != -1)
        --m_Groups[workerGroup].workerCount;

    const int first = m_CurrentGroup.load(std::memory_order_acquire);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        // The search starts at the current group and wraps around: from 14 it goes 14, 15, 0, 1
        // and on to 13.
        const int candidate = (first + i) % m_GroupCount;
        if (TakeJob(m_Groups[candidate], job))
        {
            ++m_Groups[candidate].workerCount;
            // Other workers compare their group with this one, so the change draws them here at
            // their next fetch.
            m_CurrentGroup.store(candidate, std::memory_order_release);
            workerGroup = candidate;
            m_GroupLock.Unlock();
            return true;
        }
    }

    // A worker that found nothing belongs to no group, so CreateGroup does not have to wait for
    // sleeping workers.
    workerGroup = -1;
    m_GroupLock.Unlock();
    return false;
}

void JobScheduler::ExecuteJob(JobGroup& group, const JobInfo& job)
{
    const uint32_t result = job.entry(job.userData);
    if (job.result != nullptr)
    {
        std::atomic_thread_fence(std::memory_order_release);
        *job.result = result;
    }
    // The release publishes the result to whoever sees the state reach 0.
    if (group.state.fetch_sub(1, std::memory_order_acq_rel) - 1 == 0)
        group.doneSemaphore.Signal();
}

// Reads without the group lock, so the answer may be outdated at once; it serves only to decide on
// a wake-up.
bool JobScheduler::HasPendingJob() const
{
    for (int i = 0; i < m_GroupCount; ++i)
    {
        const JobGroup& group = m_Groups[i];
        if (group.nextJob.load(std::memory_order_seq_cst) <
            group.jobCount.load(std::memory_order_seq_cst))
            return true;
    }
    return false;
}

void JobScheduler::WakeWorkers(int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (m_IdleCount.load(std::memory_order_seq_cst) <= 0)
            return;
        // Two callers may both see one idle worker. The first takes the count to 0 and signals;
        // the second takes it to -1, puts it back and stops, so no signal is sent without a worker
        // to match.
        if (m_IdleCount.fetch_sub(1, std::memory_order_seq_cst) - 1 < 0)
        {
            m_IdleCount.fetch_add(1, std::memory_order_seq_cst);
            return;
        }
        m_WakeSemaphore.Signal();
    }
}

// Checks the range only; whether the group is open is for the caller to test through its state.
bool JobScheduler::IsValidGroup(int group, int line) const
{
    if (group < 0 || group >= m_GroupCount)
    {
        VORTA_ERROR_AT_LINE(line, "Invalid job group ID");
        return false;
    }
    return true;
}

int JobScheduler::CreateGroup(int maxJobs)
{
    VORTA_FAIL_COND_V(maxJobs < 0, -1, "JobScheduler: a job group cannot hold %d jobs", maxJobs);

    m_GroupLock.Lock();
    int chosen = -1;
    // Prefer a group no worker is still looking at, so that no wait is needed below.
    for (int pass = 0; pass < 2 && chosen == -1; ++pass)
    {
        for (int i = 0; i < m_GroupCount; ++i)
        {
            const JobGroup& group = m_Groups[i];
            if (group.state.load(std::memory_order_acquire) == -1 &&
                (pass == 1 || group.workerCount == 0))
            {
                chosen = i;
                break;
            }
        }
    }
    if (chosen == -1)
    {
        m_GroupLock.Unlock();
        VORTA_ERROR_AT_LINE(301, "JobScheduler: too many job groups");
        return -1;
    }

    JobGroup& group = m_Groups[chosen];
    // Claimed before the wait below, which releases the lock, so that another CreateGroup cannot
    // choose the same group meanwhile.
    group.state.store(1, std::memory_order_release);
    // A worker still counted on the group may take jobs from it without the lock; the counts
    // below may only be reset once it has left.
    while (group.workerCount != 0)
    {
        // A worker needs this lock to leave the group, so holding it while waiting would never let
        // the count fall.
        m_GroupLock.Unlock();
        sched_yield();
        m_GroupLock.Lock();
    }
    // jobCount is cleared first: with nextJob at 0 and the old count still in place, HasPendingJob
    // would take finished jobs for waiting ones.
    group.jobCount.store(0, std::memory_order_release);
    group.nextJob.store(0, std::memory_order_release);

    const size_t size = static_cast<size_t>(maxJobs);
    // Rounds up to whole steps: 300 jobs reserve 512 records. The array's size stays at 300, and
    // that is the limit SubmitJob checks.
    const size_t capacity =
        (size + kJobArrayGranularity - 1) / kJobArrayGranularity * kJobArrayGranularity;
    if (!group.jobs.reserve(capacity) || !group.jobs.resize_uninitialized(size))
    {
        group.jobs.resize_uninitialized(0);
        group.state.store(-1, std::memory_order_release);
        m_GroupLock.Unlock();
        return -1;
    }
    m_GroupLock.Unlock();
    return chosen;
}

bool JobScheduler::SubmitJob(int group, JobFunction entry, void* userData, uint32_t* result)
{
    if (!IsValidGroup(group, 272))
        return false;

    JobGroup& target = m_Groups[group];
    if (target.state.load(std::memory_order_acquire) < 1)
    {
        VORTA_ERROR("JobScheduler: job group %d is not open", group);
        return false;
    }
    // Only the submitting thread raises the job count, so it cannot change under us.
    const int index = target.jobCount.load(std::memory_order_relaxed);
    if (static_cast<size_t>(index) >= target.jobs.size())
    {
        VORTA_ERROR("JobScheduler: job group %d is full (it was made for %zu jobs)", group,
                    target.jobs.size());
        return false;
    }

    if (m_WorkerCount == 0)
    {
        const uint32_t value = entry(userData);
        if (result != nullptr)
            *result = value;
        // Both counters advance together, so the job counts towards the group's limit but never
        // looks pending. State stays at 1, and CompleteGroup then has nothing to wait for.
        target.nextJob.store(index + 1, std::memory_order_relaxed);
        target.jobCount.store(index + 1, std::memory_order_relaxed);
        return true;
    }

    // Raised before the job is visible; otherwise a fast worker could finish it first, bring state
    // to 0 and signal a group that is still open.
    target.state.fetch_add(1, std::memory_order_acq_rel);
    target.jobs[index] = JobInfo{entry, userData, result};
    // The record is complete before the count makes it visible to workers.
    target.jobCount.store(index + 1, std::memory_order_seq_cst);
    // The count is stored before m_IdleCount is read, while a worker raises m_IdleCount before
    // reading the counts. With sequentially consistent order at least one side sees the other, so
    // the job is not left behind.
    WakeWorkers(index + 1 - target.nextJob.load(std::memory_order_seq_cst));
    return true;
}

bool JobScheduler::CompleteGroup(int group)
{
    if (!IsValidGroup(group, 351))
        return false;

    JobGroup& target = m_Groups[group];
    if (target.state.load(std::memory_order_acquire) < 1)
    {
        VORTA_ERROR("JobScheduler: job group %d is not open", group);
        return false;
    }

    // With 3 jobs submitted and 1 finished, state is 3 and drops to 2 here; the two remaining jobs
    // bring it to 0 and the last one signals. If it drops to 0 at once, all jobs are done and no
    // signal will come, so waiting would hang.
    if (target.state.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
    {
        m_CurrentGroup.store(group, std::memory_order_release);
        JobInfo job;
        while (TakeJob(target, job))
            ExecuteJob(target, job);
        // Needed even when this thread ran the last job: it takes the signal ExecuteJob sent,
        // which would otherwise end the wait of the group's next user too early.
        target.doneSemaphore.WaitForSignal();
    }
    // Moves state from 0 to -1, after which CreateGroup may hand the group out again.
    target.state.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

void CreateJobScheduler()
{
    // On a host with one processor this gives 0 workers.
    CreateJobScheduler(HostProcessorCount() - 1);
}

void CreateJobScheduler(int workerCount)
{
    // A second call keeps the existing scheduler and ignores the new worker count.
    if (s_JobScheduler != nullptr)
        return;
    s_JobScheduler = new JobScheduler(std::clamp(workerCount, 0, JobScheduler::kMaxWorkerCount), -1);
}

void DestroyJobScheduler()
{
    // The destructor joins the workers, so this returns only after the jobs they are running have
    // ended.
    delete s_JobScheduler;
    s_JobScheduler = nullptr;
}

JobScheduler& GetJobScheduler() { return *s_JobScheduler; }

JobScheduler* GetJobSchedulerPtr() { return s_JobScheduler; }
