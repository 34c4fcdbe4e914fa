/*
 * Runs numbered pieces of work on a scheduler while keeping results and console text in index
 * order. RunOnScheduler opens a group whose runners draw indices from one shared counter; a
 * thread-local pointer and a process-wide console hook send what a piece prints into a string of
 * its own. ForEach then emits these strings in order up to the first failure, while ForEachHeld
 * hands them to the caller. Work that gets no group falls back to a loop on the calling thread.
 */
#include "Tools/DataBuilder/BuildJobs.h"

#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
// Where the console output of the piece this thread runs goes (null: to the console).
thread_local std::string* t_HeldOutput = nullptr;

// Several BuildJobs may exist at once: the first installs the hook and the last puts the earlier
// one back, both under this lock. A second install would save HoldConsoleOutput as its own earlier
// hook, which would then call itself.
std::mutex s_HookLock;
int s_HookUsers = 0;
ConsolePrintHook s_EarlierHook = nullptr;

int HoldConsoleOutput(int type, const char* format, va_list args)
{
    if (t_HeldOutput == nullptr)
        return s_EarlierHook != nullptr ? s_EarlierHook(type, format, args) : 1;
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length > 0)
    {
        const size_t at = t_HeldOutput->size();
        // vsnprintf also writes a closing zero, so one more byte is made and then cut off: "abc"
        // after 10 held characters grows the string to 14, then back to 13.
        t_HeldOutput->resize(at + size_t(length) + 1);
        std::vsnprintf(t_HeldOutput->data() + at, size_t(length) + 1, format, args);
        t_HeldOutput->resize(at + size_t(length));
    }
    return 0;
}

// Sets where this thread's console output goes while a piece runs, and puts it back after.
class HoldOutput
{
public:
    // Keeping the earlier pointer lets pieces nest: when an inner piece ends, the outer one's
    // prints go to its own string again.
    explicit HoldOutput(std::string* output) : m_Earlier(t_HeldOutput) { t_HeldOutput = output; }
    ~HoldOutput() { t_HeldOutput = m_Earlier; }
    HoldOutput(const HoldOutput&) = delete;
    HoldOutput& operator=(const HoldOutput&) = delete;

private:
    std::string* m_Earlier;
};

struct Runner
{
    const std::function<bool(size_t)>* work;
    std::vector<std::string>* output;
    size_t count;
    std::atomic<size_t> next{0};
    // The lowest index that failed; pieces past it need not run.
    std::atomic<size_t>* firstFailure;
};

// Each runner takes the next piece until none is left, so a slow piece holds up one thread only.
uint32_t RunPieces(void* pointer)
{
    Runner& runner = *static_cast<Runner*>(pointer);
    for (size_t i = runner.next.fetch_add(1, std::memory_order_relaxed); i < runner.count;
         i = runner.next.fetch_add(1, std::memory_order_relaxed))
    {
        // Pieces below the lowest known failure still run, since one of them may fail too and
        // become the first.
        if (runner.firstFailure != nullptr && i > runner.firstFailure->load(std::memory_order_acquire))
            continue;
        bool done = false;
        {
            const HoldOutput hold(&(*runner.output)[i]);
            done = (*runner.work)(i);
        }
        if (!done && runner.firstFailure != nullptr)
        {
            size_t first = runner.firstFailure->load(std::memory_order_acquire);
            // Lowers the mark and never raises it: if piece 5 fails and then 3, it goes from count
            // to 5 to 3; a late 5 finds 3 and stops. A failed exchange reloads first, so the test
            // is made again.
            while (i < first && !runner.firstFailure->compare_exchange_weak(first, i, std::memory_order_acq_rel))
            {
            }
        }
    }
    return 0;
}
} // namespace

void EmitBuildOutput(const std::string& text)
{
    if (text.empty())
        return;
    if (t_HeldOutput != nullptr)
        t_HeldOutput->append(text);
    else
        PrintConsole("%s", text.c_str());
}

BuildJobs::BuildJobs(int jobCount) : m_JobCount(std::clamp(jobCount, 1, kMaxJobCount))
{
    if (m_JobCount > 1)
        m_Scheduler = new JobScheduler(m_JobCount - 1);
    // Output a piece does not hold goes on as before, so the hook changes nothing with one job.
    const std::lock_guard<std::mutex> lock(s_HookLock);
    if (s_HookUsers++ == 0)
    {
        s_EarlierHook = GetConsolePrintHook();
        SetConsolePrintHook(HoldConsoleOutput);
    }
}

BuildJobs::~BuildJobs()
{
    delete m_Scheduler;
    const std::lock_guard<std::mutex> lock(s_HookLock);
    if (--s_HookUsers == 0)
        SetConsolePrintHook(s_EarlierHook);
}

bool BuildJobs::RunOnScheduler(size_t count, const std::function<bool(size_t)>& work, std::vector<std::string>& output,
                               std::atomic<size_t>* firstFailure) const
{
    const int runners = int(std::min<size_t>(count, size_t(m_JobCount)));
    if (m_Scheduler == nullptr || runners < 2)
        return false;
    // The scheduler has a fixed number of groups; nested work past them runs on the thread that
    // asked for it, which only makes it slower.
    int group = -1;
    // The count is raised before it is tested, so two threads cannot both take the last place; a
    // caller that gets no group takes its own count back.
    if (m_OpenGroups.fetch_add(1, std::memory_order_acq_rel) < JobScheduler::kGroupCount - 1)
        group = m_Scheduler->CreateGroup(runners);
    if (group < 0)
    {
        m_OpenGroups.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    // The strings exist before a runner starts, so none of them moves while another thread prints
    // into it.
    output.assign(count, std::string());
    // The jobs hold a pointer to this local, so the function must not return before CompleteGroup.
    Runner runner;
    runner.work = &work;
    runner.output = &output;
    runner.count = count;
    runner.firstFailure = firstFailure;
    for (int i = 0; i < runners; ++i)
        m_Scheduler->SubmitJob(group, RunPieces, &runner, nullptr);
    m_Scheduler->CompleteGroup(group);
    m_OpenGroups.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

size_t BuildJobs::ForEach(size_t count, const std::function<bool(size_t)>& work) const
{
    std::vector<std::string> output;
    std::atomic<size_t> firstFailure{count};
    // Passing null gives the plain loop; passing this would come straight back here.
    if (!RunOnScheduler(count, work, output, &firstFailure))
        return ForEachBuildPiece(nullptr, count, work);
    const size_t failed = firstFailure.load(std::memory_order_acquire);
    // The failing piece's text is included; with no failure, failed equals count and the first
    // test ends the loop.
    for (size_t i = 0; i < count && i <= failed; ++i)
        EmitBuildOutput(output[i]);
    return failed;
}

void BuildJobs::ForEachHeld(size_t count, const std::function<void(size_t)>& work,
                            std::vector<std::string>& output) const
{
    const std::function<bool(size_t)> piece = [&work](size_t i) {
        work(i);
        return true;
    };
    if (RunOnScheduler(count, piece, output, nullptr))
        return;
    output.assign(count, std::string());
    for (size_t i = 0; i < count; ++i)
    {
        const HoldOutput hold(&output[i]);
        work(i);
    }
}

size_t ForEachBuildPiece(const BuildJobs* jobs, size_t count, const std::function<bool(size_t)>& work)
{
    if (jobs != nullptr)
        return jobs->ForEach(count, work);
    for (size_t i = 0; i < count; ++i)
        if (!work(i))
            return i;
    return count;
}

bool ForEachBuildPieceOrError(const BuildJobs* jobs, size_t count,
                              const std::function<bool(size_t, std::string&)>& work, std::string& error)
{
    std::vector<std::string> failures(count);
    const size_t failed = ForEachBuildPiece(jobs, count, [&](size_t i) { return work(i, failures[i]); });
    if (failed >= count)
        return true;
    error = std::move(failures[failed]);
    return false;
}

int DefaultBuildJobCount()
{
    return std::clamp(HostProcessorCount(), 1, BuildJobs::kMaxJobCount);
}

bool ParseBuildJobCount(const char* text, int& count)
{
    char* end = nullptr;
    // strtol reports a value outside long's range only through errno, which it does not clear
    // itself. "4x" stops at the x and an empty text moves nowhere; both are refused.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > BuildJobs::kMaxJobCount)
        return false;
    count = int(value);
    return true;
}
