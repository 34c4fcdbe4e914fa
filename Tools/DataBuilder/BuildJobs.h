#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class JobScheduler;

// Runs the builder's independent pieces of work (an atlas packed, a font baked, a sound encoded,
// an atlas's images read and decoded) on a number of threads. Each piece writes only results of
// its own, which the caller then takes in its own order, so what a build writes and prints never
// depends on the job count or on which piece finished first. With one job every piece runs on
// the calling thread, in order, and no thread is started.
//
// What a piece prints on the console while jobs run (a decoder's complaint, a logged warning) is
// held back and printed in the pieces' order, as a loop over them would have printed it.
class BuildJobs
{
public:
    // Clamped to 1 .. kMaxJobCount.
    explicit BuildJobs(int jobCount);
    ~BuildJobs();
    BuildJobs(const BuildJobs&) = delete;
    BuildJobs& operator=(const BuildJobs&) = delete;

    static constexpr int kMaxJobCount = 128;

    int GetJobCount() const { return m_JobCount; }
    // What a loop calling work(0), work(1) ... until one returns false does, returning the index
    // of that one (count when none did). With several jobs the calls run side by side; those
    // past the first failure may run or not, and what they print is dropped. A piece of work may
    // call ForEach itself.
    size_t ForEach(size_t count, const std::function<bool(size_t)>& work) const;
    // Calls work(i) for every i, what each prints kept in output[i] (resized to count) for the
    // caller to print where a build without jobs would have done the work.
    void ForEachHeld(size_t count, const std::function<void(size_t)>& work, std::vector<std::string>& output) const;

private:
    // Runs work(i) for i below count on the scheduler (the caller taking part), each with what
    // it prints kept in output[i]; false when it could not (no group free): nothing ran then.
    bool RunOnScheduler(size_t count, const std::function<bool(size_t)>& work, std::vector<std::string>& output,
                        std::atomic<size_t>* firstFailure) const;

    int m_JobCount;
    JobScheduler* m_Scheduler = nullptr; // owned; null with one job
    // Groups in use, nested ones included: past the scheduler's groups, work runs where it is.
    mutable std::atomic<int> m_OpenGroups{0};
};

// BuildJobs::ForEach, or the plain loop without jobs.
size_t ForEachBuildPiece(const BuildJobs* jobs, size_t count, const std::function<bool(size_t)>& work);
// ForEachBuildPiece over pieces that say why they fail: true when every piece succeeded, else
// false with the error of the first piece that failed in order, as the plain loop would give it.
bool ForEachBuildPieceOrError(const BuildJobs* jobs, size_t count,
                              const std::function<bool(size_t, std::string&)>& work, std::string& error);

// Gives text to where this thread's output goes: the piece it runs, or the console.
void EmitBuildOutput(const std::string& text);

// The builder's default job count: the processors this process may run on.
int DefaultBuildJobCount();

// A job count as given on a command line ("--jobs 4"): a whole number from 1 to
// BuildJobs::kMaxJobCount. False, with count untouched, for anything else.
bool ParseBuildJobCount(const char* text, int& count);
