#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/DerivedCache.h"

#include "Runtime/Core/Log.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Later pieces finish first: each sleeps longer the earlier it stands.
void SleepByPlace(size_t i, size_t count)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * (count - i)));
}
} // namespace

// With several jobs, a loop's result and console output are those of the plain loop, however the
// pieces' ends fall: the first failure in order, what the pieces before it and it printed, in
// order, and nothing of the pieces after it.
TEST(BuildJobsTest, ForEachGivesThePlainLoopsFailureAndOutputWhateverFinishesFirst)
{
    struct Case
    {
        const char* name;
        std::set<size_t> failing;
        size_t expected;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {"none fails", {}, 8, "0 1 2 3 4 5 6 7 "},
        {"a late piece fails first", {2, 6}, 2, "0 1 2 "},
        {"the first piece fails", {0, 7}, 0, "0 "},
        {"the last piece fails", {7}, 7, "0 1 2 3 4 5 6 7 "},
    };
    for (int jobCount : {1, 4})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(jobCount) + " jobs");
            LogCapture console;
            const BuildJobs jobs(jobCount);
            const size_t count = 8;
            const size_t failed = jobs.ForEach(count, [&](size_t i) {
                SleepByPlace(i, count);
                PrintConsole("%zu ", i);
                return c.failing.count(i) == 0;
            });
            EXPECT_EQ(c.expected, failed);
            EXPECT_EQ(c.printed, console.Text());
        }
}

// Held output: each piece's text is kept for the caller, the output of the loops a piece runs
// with it in their order, and nothing reaches the console until the caller prints it.
TEST(BuildJobsTest, ForEachHeldKeepsEachPiecesOutputWithItsNestedLoopsInOrder)
{
    for (int jobCount : {1, 3, 8})
    {
        SCOPED_TRACE(std::to_string(jobCount) + " jobs");
        LogCapture console;
        const BuildJobs jobs(jobCount);
        std::vector<std::string> output;
        std::vector<size_t> nestedFailures(4);
        jobs.ForEachHeld(
            4,
            [&](size_t piece) {
                PrintConsole("piece %zu:", piece);
                nestedFailures[piece] = jobs.ForEach(5, [&](size_t i) {
                    SleepByPlace(i, 5);
                    PrintConsole(" %zu", i);
                    return !(piece == 1 && i == 3);
                });
                PrintConsole(".");
            },
            output);
        EXPECT_EQ("", console.Text());
        EXPECT_EQ((std::vector<std::string>{"piece 0: 0 1 2 3 4.", "piece 1: 0 1 2 3.", "piece 2: 0 1 2 3 4.",
                                            "piece 3: 0 1 2 3 4."}),
                  output);
        EXPECT_EQ((std::vector<size_t>{5, 3, 5, 5}), nestedFailures);
    }
}

// Nested loops beyond the scheduler's groups still run every piece (on the thread that asked).
TEST(BuildJobsTest, DeeplyNestedLoopsRunEveryPiece)
{
    const BuildJobs jobs(6);
    std::atomic<int> leaves{0};
    jobs.ForEach(6, [&](size_t) {
        jobs.ForEach(6, [&](size_t) {
            jobs.ForEach(6, [&](size_t) {
                leaves.fetch_add(1);
                return true;
            });
            return true;
        });
        return true;
    });
    EXPECT_EQ(6 * 6 * 6, leaves.load());
}

// Jobs after one artefact: one makes it, the rest wait and take what it kept, so the counts are
// those of one job; a job that fails to make it lets the next one make it.
TEST(DerivedCacheTest, JobsAfterOneArtefactMakeItOnceAndTakeItThen)
{
    TemporaryFolder folder;
    DerivedCache cache;
    cache.SetFolder(folder.Path());
    const BuildJobs jobs(8);
    std::atomic<int> made{0}, attempts{0};
    std::vector<std::vector<uint8_t>> got(16);
    jobs.ForEach(got.size(), [&](size_t i) {
        const DerivedCache::Making making(&cache, "piece", 7);
        if (cache.Load("piece", 7, [&](const std::vector<uint8_t>& bytes) {
                got[i] = bytes;
                return true;
            }))
            return true;
        // The first attempt fails without keeping anything; the next maker succeeds.
        if (attempts.fetch_add(1) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        made.fetch_add(1);
        got[i] = std::vector<uint8_t>(1000, uint8_t(42));
        cache.Store("piece", 7, got[i]);
        return true;
    });
    EXPECT_EQ(1, made.load());
    EXPECT_EQ(2U, cache.GetMisses());
    EXPECT_EQ(14U, cache.GetHits());
    size_t withBytes = 0;
    for (const std::vector<uint8_t>& bytes : got)
        if (!bytes.empty())
        {
            ++withBytes;
            EXPECT_EQ(std::vector<uint8_t>(1000, uint8_t(42)), bytes);
        }
    EXPECT_EQ(15U, withBytes);
}

// Writers storing one key at once (two builders sharing a cache, or jobs without a claim) never
// leave a mixed or half-written artefact, nor a temporary file.
TEST(DerivedCacheTest, ConcurrentStoresOfOneKeyLeaveOneWholeArtefact)
{
    TemporaryFolder folder;
    DerivedCache cache;
    cache.SetFolder(folder.Path());
    const BuildJobs jobs(8);
    std::atomic<int> damaged{0};
    jobs.ForEach(64, [&](size_t i) {
        // Every writer's bytes are whole in themselves: all one value, and its own.
        cache.Store("piece", 9, std::vector<uint8_t>(size_t(1) << 21, uint8_t(i)));
        cache.Load(
            "piece", 9,
            [&](const std::vector<uint8_t>& bytes) {
                const bool whole = bytes.size() == size_t(1) << 21 &&
                                   std::count(bytes.begin(), bytes.end(), bytes[0]) == ptrdiff_t(bytes.size());
                if (!whole)
                    damaged.fetch_add(1);
                return true;
            },
            false);
        return true;
    });
    EXPECT_EQ(0, damaged.load());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{std::filesystem::path(cache.ArtefactPath("piece", 9)).filename().string()}, names);
}
