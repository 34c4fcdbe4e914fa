#include "Platform/Host/MemoryPressure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace
{
bool WaitForWarning(const MemoryPressureWatcher& watcher)
{
    for (int i = 0; i < 500 && !watcher.HasWarning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return watcher.HasWarning();
}
} // namespace

// A pipe stands in for the kernel's source, which cannot be made to report pressure on demand:
// each event it gives becomes one warning that the main thread takes once.
TEST(MemoryPressureTest, EventsOfTheSourceBecomeWarningsTakenOnce)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    MemoryPressureWatcher watcher;
    ASSERT_TRUE(watcher.StartOnDescriptor(fds[0], POLLIN));
    EXPECT_FALSE(watcher.StartOnDescriptor(fds[0], POLLIN)) << "one source at a time";
    EXPECT_FALSE(watcher.TakeWarning());
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    ASSERT_TRUE(WaitForWarning(watcher));
    EXPECT_TRUE(watcher.TakeWarning());
    EXPECT_FALSE(watcher.TakeWarning()) << "taken once";
    ASSERT_EQ(write(fds[1], "yz", 2), 2);
    ASSERT_TRUE(WaitForWarning(watcher));
    EXPECT_TRUE(watcher.TakeWarning());
    watcher.Stop();
    EXPECT_FALSE(watcher.IsWatching());
    ASSERT_EQ(write(fds[1], "w", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(watcher.TakeWarning()) << "stopped: nothing more";
    close(fds[0]);
    close(fds[1]);
}

TEST(MemoryPressureTest, ASourceThatClosesEndsTheWatchWithoutAWarning)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    MemoryPressureWatcher watcher;
    ASSERT_TRUE(watcher.StartOnDescriptor(fds[0], POLLPRI));
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(watcher.TakeWarning());
    watcher.Stop();
    close(fds[0]);
}

// The kernel's trigger is armed where the system keeps memory pressure information.
TEST(MemoryPressureTest, TheKernelTriggerArmsWhereTheSystemHasOne)
{
    if (access(MemoryPressureWatcher::kPressureFile, F_OK) != 0)
        GTEST_SKIP() << "no " << MemoryPressureWatcher::kPressureFile << " here";
    MemoryPressureWatcher watcher;
    std::string error;
    ASSERT_TRUE(watcher.Start(&error)) << error;
    EXPECT_TRUE(watcher.IsWatching());
    watcher.Stop();
    EXPECT_FALSE(watcher.IsWatching());
}
