/*
 * Checks a scheduler that runs jobs in groups: CreateGroup opens a group with a job limit,
 * SubmitJob adds a function with its data and an optional result slot, and CompleteGroup waits for
 * the jobs and frees the group. The first fixture runs with and without workers and checks
 * results, refusals and reuse of groups. The second needs workers and checks which thread ran a
 * job and that none is left waiting. Jobs and result slots belong to the tests and must outlive
 * the group's completion.
 */
#include "Runtime/Core/JobScheduler.h"

#include "Platform/Host/HostSystem.h"
#include "Tests/Runtime/Core/ThreadingTestSupport.h"
#include "Tests/Support/ScopedAffinity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <pthread.h>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Data for one job. The counter reveals a job that ran twice or not at all, which the result alone
// could hide. An atomic member makes the struct impossible to copy or move, so vectors of it are
// created at full size.
struct CountedJob
{
    uint32_t input = 0;
    std::atomic<int> runs{0};
};

// An input of 3 gives 16. Unsigned arithmetic wraps, so large inputs still agree with Expected,
// which uses the same formula. Relaxed order is enough for a pure counter.
uint32_t SquarePlusSeven(void* data)
{
    CountedJob* job = static_cast<CountedJob*>(data);
    job->runs.fetch_add(1, std::memory_order_relaxed);
    return job->input * job->input + 7;
}

uint32_t Expected(uint32_t input) { return input * input + 7; }

// A scheduler with the test's worker count, and the log of everything it reports.
class JobSchedulerTest : public ::testing::TestWithParam<int>
{
protected:
    // Declared before the scheduler, so it is built first and destroyed last and captures what the
    // scheduler reports while starting and stopping.
    LogCapture m_Log;
    JobScheduler m_Scheduler{GetParam()};
};

// Gives test names such as Workers7 in place of a bare index.
std::string WorkerName(const ::testing::TestParamInfo<int>& info)
{
    return "Workers" + std::to_string(info.param);
}
}

TEST_P(JobSchedulerTest, TenThousandJobsCompleteWithEveryResultStored)
{
    constexpr int kJobCount = 10000;
    std::vector<CountedJob> jobs(kJobCount);
    // The largest expected result is 9999 * 9999 + 7 = 99980008, far below this fill value, so a
    // slot that was never written cannot pass.
    std::vector<uint32_t> results(kJobCount, 0xDEADBEEF);

    const int group = m_Scheduler.CreateGroup(kJobCount);
    ASSERT_NE(group, -1);
    for (int i = 0; i < kJobCount; ++i)
    {
        // Set before submission, because a worker may start the job at once.
        jobs[i].input = static_cast<uint32_t>(i);
        ASSERT_TRUE(m_Scheduler.SubmitJob(group, SquarePlusSeven, &jobs[i], &results[i]));
    }
    // Results may be read only after this returns; until then workers may still be writing them.
    ASSERT_TRUE(m_Scheduler.CompleteGroup(group));

    for (int i = 0; i < kJobCount; ++i)
    {
        ASSERT_EQ(results[i], Expected(static_cast<uint32_t>(i))) << "job " << i;
        ASSERT_EQ(jobs[i].runs.load(), 1) << "job " << i;
    }
    EXPECT_EQ(m_Log.Text(), "");
}

TEST_P(JobSchedulerTest, GroupsSubmittedFromSeveralThreadsAllComplete)
{
    constexpr int kSubmitters = 4;
    constexpr int kRounds = 40;
    constexpr int kJobsPerRound = 300;
    // Counted from several threads at once, hence atomic, and checked on the test's thread after
    // the joins.
    std::atomic<int> wrongResults{0};
    std::atomic<int> failedCalls{0};

    std::vector<std::thread> submitters;
    for (int s = 0; s < kSubmitters; ++s)
    {
        // s is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before those locals go away.
        submitters.emplace_back([&, s] {
            std::vector<CountedJob> jobs(kJobsPerRound);
            std::vector<uint32_t> results(kJobsPerRound);
            for (int round = 0; round < kRounds; ++round)
            {
                // Each submitter completes its group before opening another, so at most four are
                // open at a time.
                const int group = m_Scheduler.CreateGroup(kJobsPerRound);
                if (group == -1)
                {
                    ++failedCalls;
                    continue;
                }
                for (int i = 0; i < kJobsPerRound; ++i)
                {
                    // The three parts cannot overlap, so each job has its own input: submitter 2,
                    // round 5, job 17 gives 205017.
                    jobs[i].input = static_cast<uint32_t>(s * 100000 + round * 1000 + i);
                    // Cleared so that the previous round's result cannot stand in for a missing
                    // one.
                    results[i] = 0;
                    if (!m_Scheduler.SubmitJob(group, SquarePlusSeven, &jobs[i], &results[i]))
                        ++failedCalls;
                }
                if (!m_Scheduler.CompleteGroup(group))
                    ++failedCalls;
                for (int i = 0; i < kJobsPerRound; ++i)
                {
                    // The jobs are reused and their counters never reset, so the count must be 1
                    // after round 0 and 40 after round 39.
                    if (results[i] != Expected(jobs[i].input) ||
                        jobs[i].runs.load() != round + 1)
                        ++wrongResults;
                }
            }
        });
    }
    for (std::thread& submitter : submitters)
        submitter.join();

    EXPECT_EQ(failedCalls.load(), 0);
    EXPECT_EQ(wrongResults.load(), 0);
    EXPECT_EQ(m_Log.Text(), "");
}

TEST_P(JobSchedulerTest, SeventeenthGroupIsRefusedWhileSixteenAreOpen)
{
    std::vector<int> groups;
    for (int i = 0; i < JobScheduler::kGroupCount; ++i)
    {
        groups.push_back(m_Scheduler.CreateGroup(4));
        ASSERT_NE(groups.back(), -1);
    }
    // std::unique finds only neighbouring duplicates, so the IDs must be sorted. A copy is used to
    // keep the order of groups for later.
    std::vector<int> sorted = groups;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a group was given twice";
    EXPECT_EQ(m_Log.Text(), "");

    EXPECT_EQ(m_Scheduler.CreateGroup(4), -1);
    EXPECT_EQ(m_Log.Text(), ErrorOutput("JobScheduler: too many job groups", 301));

    // A completed group is free for the next caller.
    ASSERT_TRUE(m_Scheduler.CompleteGroup(groups[5]));
    // The other fifteen are still open, so the freed ID is the only one available. Getting it back
    // also keeps the list right for the loop below.
    EXPECT_EQ(m_Scheduler.CreateGroup(4), groups[5]);
    for (int group : groups)
        EXPECT_TRUE(m_Scheduler.CompleteGroup(group));
}

TEST_P(JobSchedulerTest, InvalidGroupIdsAreRefused)
{
    // The values just outside each end of the valid range, and one far above it. -1 is also what
    // CreateGroup returns when it fails.
    for (int group : {-1, JobScheduler::kGroupCount, 1000})
    {
        SCOPED_TRACE(group);
        CountedJob job;
        uint32_t result = 0;
        // The whole log text is compared below, so earlier messages must go first.
        m_Log.Clear();
        EXPECT_FALSE(m_Scheduler.SubmitJob(group, SquarePlusSeven, &job, &result));
        EXPECT_EQ(m_Log.Text(), ErrorOutput("Invalid job group ID", 272));
        EXPECT_EQ(job.runs.load(), 0);

        m_Log.Clear();
        EXPECT_FALSE(m_Scheduler.CompleteGroup(group));
        EXPECT_EQ(m_Log.Text(), ErrorOutput("Invalid job group ID", 351));
    }
}

TEST_P(JobSchedulerTest, SubmissionBeyondTheGroupsJobCountIsRefused)
{
    for (int maxJobs : {0, 3, 256, 300})
    {
        SCOPED_TRACE(maxJobs);
        m_Log.Clear();
        // One element more than the limit, for the job that is to be refused.
        std::vector<CountedJob> jobs(maxJobs + 1);
        std::vector<uint32_t> results(maxJobs + 1, 0);
        const int group = m_Scheduler.CreateGroup(maxJobs);
        ASSERT_NE(group, -1);
        for (int i = 0; i < maxJobs; ++i)
        {
            jobs[i].input = static_cast<uint32_t>(i);
            ASSERT_TRUE(m_Scheduler.SubmitJob(group, SquarePlusSeven, &jobs[i], &results[i]));
        }
        // With a limit of 0 this is already the first submission.
        EXPECT_FALSE(m_Scheduler.SubmitJob(group, SquarePlusSeven, &jobs[maxJobs], &results[maxJobs]));
        EXPECT_TRUE(m_Log.Contains("JobScheduler: job group " + std::to_string(group) +
                                   " is full (it was made for " + std::to_string(maxJobs) +
                                   " jobs)"));
        // The refused job must not count towards the group, or this would wait for a job that
        // never runs.
        ASSERT_TRUE(m_Scheduler.CompleteGroup(group));

        for (int i = 0; i < maxJobs; ++i)
            ASSERT_EQ(results[i], Expected(static_cast<uint32_t>(i)));
        EXPECT_EQ(jobs[maxJobs].runs.load(), 0);
        EXPECT_EQ(results[maxJobs], 0u);
    }
}

TEST_P(JobSchedulerTest, ClosedGroupsTakeNoJobsAndCannotBeCompletedTwice)
{
    const int group = m_Scheduler.CreateGroup(8);
    ASSERT_NE(group, -1);
    ASSERT_TRUE(m_Scheduler.CompleteGroup(group));

    CountedJob job;
    uint32_t result = 0;
    EXPECT_FALSE(m_Scheduler.SubmitJob(group, SquarePlusSeven, &job, &result));
    EXPECT_FALSE(m_Scheduler.CompleteGroup(group));
    const std::string notOpen = "JobScheduler: job group " + std::to_string(group) + " is not open";
    const size_t first = m_Log.Text().find(notOpen);
    ASSERT_NE(first, std::string::npos);
    // Searching on from just past the first match finds a second one, so both refused calls were
    // logged.
    EXPECT_NE(m_Log.Text().find(notOpen, first + 1), std::string::npos) << m_Log.Text();
    EXPECT_EQ(job.runs.load(), 0);

    // The refused calls left the group free.
    const int again = m_Scheduler.CreateGroup(8);
    EXPECT_NE(again, -1);
    EXPECT_TRUE(m_Scheduler.CompleteGroup(again));
}

TEST_P(JobSchedulerTest, CompletingAnEmptyGroupReturnsAtOnceAndFreesIt)
{
    for (int round = 0; round < 3; ++round)
    {
        // Each pass opens and completes as many groups as the scheduler can hold. If completing an
        // empty group failed to free it, the second round would get -1.
        for (int i = 0; i < JobScheduler::kGroupCount; ++i)
        {
            const int group = m_Scheduler.CreateGroup(10);
            ASSERT_NE(group, -1);
            ASSERT_TRUE(m_Scheduler.CompleteGroup(group));
        }
    }
    // Every one of them is free again: all sixteen can be open at once.
    std::vector<int> groups;
    for (int i = 0; i < JobScheduler::kGroupCount; ++i)
        groups.push_back(m_Scheduler.CreateGroup(1));
    EXPECT_EQ(std::count(groups.begin(), groups.end(), -1), 0);
    for (int group : groups)
        m_Scheduler.CompleteGroup(group);
    EXPECT_EQ(m_Log.Text(), "");
}

// Zero workers makes submission run the jobs on the calling thread; 1 and 7 cover a single worker
// and several competing ones.
INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobSchedulerTest, ::testing::Values(0, 1, 7), WorkerName);

namespace
{
// A job that reports, to a waiting test, which thread ran it and under what name.
struct ReportingJob
{
    std::counting_semaphore<>* ran = nullptr;
    // Linux limits a thread name to 16 bytes with its terminator, so the name always fits.
    char name[16] = {};
    pthread_t thread{};
};

// The release comes last, so a test that has acquired the semaphore can read the thread and name
// without a race. The return value is stored later still, so a result slot needs CompleteGroup
// before it is read.
uint32_t ReportThread(void* data)
{
    ReportingJob* job = static_cast<ReportingJob*>(data);
    job->thread = pthread_self();
    pthread_getname_np(pthread_self(), job->name, sizeof(job->name));
    job->ran->release();
    return 1;
}

// A separate type lets these tests be instantiated without the zero-worker case, in which jobs run
// on the caller and the checks on the worker's name would fail.
class JobSchedulerWorkerTest : public JobSchedulerTest
{
};
}

// The test waits for each job before completing the group, so no job runs on the test's
// thread: a worker must have been woken for it.
TEST_P(JobSchedulerWorkerTest, JobsRunOnWorkerThreadsNamedVortaWorker)
{
    constexpr int kJobCount = 32;
    std::counting_semaphore<> ran(0);
    std::vector<ReportingJob> jobs(kJobCount);
    const int group = m_Scheduler.CreateGroup(kJobCount);
    ASSERT_NE(group, -1);
    for (ReportingJob& job : jobs)
    {
        job.ran = &ran;
        ASSERT_TRUE(m_Scheduler.SubmitJob(group, ReportThread, &job, nullptr));
    }
    // One wait for each job. A false return ends the test with the number of jobs that did run,
    // instead of blocking for good.
    for (int i = 0; i < kJobCount; ++i)
        ASSERT_TRUE(WaitOrGiveUp(ran)) << "only " << i << " jobs ran";
    ASSERT_TRUE(m_Scheduler.CompleteGroup(group));

    for (const ReportingJob& job : jobs)
    {
        EXPECT_STREQ(job.name, "VortaWorker");
        EXPECT_FALSE(pthread_equal(job.thread, pthread_self()));
    }
}

// Back-to-back groups of one job: each is created as the worker of the last one leaves it.
TEST_P(JobSchedulerWorkerTest, BackToBackSingleJobGroupsEachRunOnAWorker)
{
    constexpr int kRounds = 2000;
    std::counting_semaphore<> ran(0);
    ReportingJob job;
    job.ran = &ran;
    for (int round = 0; round < kRounds; ++round)
    {
        const int group = m_Scheduler.CreateGroup(1);
        ASSERT_NE(group, -1);
        ASSERT_TRUE(m_Scheduler.SubmitJob(group, ReportThread, &job, nullptr));
        // Waiting here first keeps CompleteGroup from running the job on this thread. It also
        // means the shared job object is free again for the next round.
        ASSERT_TRUE(WaitOrGiveUp(ran)) << "the job of round " << round << " never ran";
        ASSERT_TRUE(m_Scheduler.CompleteGroup(group));
    }
}

namespace
{
// What the idle hook submits, and where, the one time it runs.
struct LateSubmission
{
    int group = -1;
    ReportingJob job;
    std::atomic<bool> claimed{false};
    std::atomic<bool> submitted{false};
    std::counting_semaphore<> hookDone{0};
};
// The hook receives nothing but the scheduler, so its data has to reach it through a global.
LateSubmission* s_LateSubmission = nullptr;

void SubmitOnceAsTheWorkerGoesIdle(JobScheduler& scheduler)
{
    scheduler.SetIdleHook(nullptr);
    // With several workers more than one may have picked the hook up.
    if (s_LateSubmission->claimed.exchange(true))
        return;
    s_LateSubmission->submitted =
        scheduler.SubmitJob(s_LateSubmission->group, ReportThread, &s_LateSubmission->job, nullptr);
    // Signals that the hook has stored the outcome, which can be later than the job itself
    // finishing.
    s_LateSubmission->hookDone.release();
}
}

// The job arrives after the worker's last look for work but before it counts itself idle, so
// the submission finds no idle worker to wake. The worker must still find it before sleeping.
TEST_P(JobSchedulerWorkerTest, AJobSubmittedAsAWorkerGoesIdleIsNotLeftWaiting)
{
    std::counting_semaphore<> ran(0);
    LateSubmission late;
    late.job.ran = &ran;
    late.group = m_Scheduler.CreateGroup(1);
    ASSERT_NE(late.group, -1);
    // Set before the hook is installed, since a worker may call the hook at once and reads this
    // pointer.
    s_LateSubmission = &late;
    m_Scheduler.SetIdleHook(SubmitOnceAsTheWorkerGoesIdle);

    // Wakes a worker, which then goes idle through the hook.
    ReportingJob trigger;
    trigger.ran = &ran;
    const int triggerGroup = m_Scheduler.CreateGroup(1);
    ASSERT_NE(triggerGroup, -1);
    ASSERT_TRUE(m_Scheduler.SubmitJob(triggerGroup, ReportThread, &trigger, nullptr));

    ASSERT_TRUE(WaitOrGiveUp(ran));
    // The trigger and the late job release the same semaphore, so two waits cover both in
    // whichever order they run.
    ASSERT_TRUE(WaitOrGiveUp(ran)) << "the late job was left waiting";
    // Another worker may finish the late job before SubmitJob returns to the hook, so submitted
    // can be read only after this wait.
    ASSERT_TRUE(WaitOrGiveUp(late.hookDone));
    EXPECT_TRUE(late.submitted.load());
    EXPECT_STREQ(late.job.name, "VortaWorker");
    EXPECT_TRUE(m_Scheduler.CompleteGroup(triggerGroup));
    EXPECT_TRUE(m_Scheduler.CompleteGroup(late.group));
    s_LateSubmission = nullptr;
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobSchedulerWorkerTest, ::testing::Values(1, 7), WorkerName);

TEST(JobSchedulerWithoutWorkers, SubmitRunsTheJobOnTheCallerAndStoresTheResultBeforeReturning)
{
    JobScheduler scheduler(0);
    std::counting_semaphore<> ran(0);
    ReportingJob job;
    job.ran = &ran;
    uint32_t result = 0;
    const int group = scheduler.CreateGroup(1);
    ASSERT_NE(group, -1);
    ASSERT_TRUE(scheduler.SubmitJob(group, ReportThread, &job, &result));
    // Checked before CompleteGroup on purpose: without workers the result must be there as soon as
    // SubmitJob returns.
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(pthread_equal(job.thread, pthread_self()));
    EXPECT_TRUE(scheduler.CompleteGroup(group));
}

// Requests are clamped to the range, so 1000 becomes 128 and -4 becomes 0.
TEST(JobSchedulerWorkerCount, IsNeverMoreThan128NorLessThanZero)
{
    JobScheduler many(1000);
    EXPECT_EQ(many.GetWorkerCount(), 128);
    JobScheduler none(-4);
    EXPECT_EQ(none.GetWorkerCount(), 0);
}

TEST(JobSchedulerGlobal, HasOneWorkerFewerThanTheProcessorsAndRunsJobs)
{
    CreateJobScheduler();
    JobScheduler& scheduler = GetJobScheduler();
    // Eight processors give 7 workers. A single processor gives 0, and the jobs below then run
    // inside SubmitJob.
    EXPECT_EQ(scheduler.GetWorkerCount(), std::min(GetProcessorCount() - 1, 128));

    std::vector<CountedJob> jobs(100);
    std::vector<uint32_t> results(100);
    const int group = scheduler.CreateGroup(100);
    ASSERT_NE(group, -1);
    for (int i = 0; i < 100; ++i)
    {
        jobs[i].input = static_cast<uint32_t>(i);
        ASSERT_TRUE(scheduler.SubmitJob(group, SquarePlusSeven, &jobs[i], &results[i]));
    }
    ASSERT_TRUE(scheduler.CompleteGroup(group));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(results[i], Expected(static_cast<uint32_t>(i)));
    DestroyJobScheduler();
}

// Under taskset or a container's cpuset the workers are as many as the processors the process
// may run on, one fewer.
TEST(JobSchedulerGlobal, HasOneWorkerFewerThanTheProcessorsTheProcessMayUse)
{
    DestroyJobScheduler();
    // Must be in place before the scheduler is created below, because the expected worker count is
    // based on this restricted set.
    ScopedAffinity affinity(3);
    ASSERT_TRUE(affinity.Applied());
    const int quota = GetControlGroupProcessorLimit("/");
    // A quota of zero or less counts as no limit; otherwise the smaller number decides. Three
    // processors with a quota of 2 leave 2 usable and so 1 worker.
    const int usable = quota > 0 ? std::min(affinity.Count(), quota) : affinity.Count();
    CreateJobScheduler();
    EXPECT_EQ(GetJobScheduler().GetWorkerCount(), usable - 1);
    DestroyJobScheduler();
}
