/*
 * Checks how many processors the host lets the program count on: those in the process's affinity
 * mask, capped by a control group quota when there is one. The first test narrows the affinity of
 * the running process and reads the machine's real quota, so it works out its expectation as it
 * runs. The second writes literal cgroup, mountinfo and quota texts below a temporary root and
 * hands that root to the quota reader, so its numbers do not depend on the machine. In both, a
 * limit of 0 means that no quota applies.
 */
#include "Platform/Host/HostSystem.h"
#include "Tests/Support/ScopedAffinity.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
void WriteFile(const std::string& path, const std::string& text)
{
    // An ofstream does not create missing folders; without this step the file would silently not
    // be written and the case would run as if it had no quota.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}
} // namespace

// What taskset and a container's cpuset do: the count is of the processors the process may run
// on, not of the machine's.
TEST(HostSystemTest, TheProcessorCountIsOfTheAffinityMask)
{
    // The tests may themselves run under a quota, which then caps the expected count: a mask of 2
    // with a quota of 1 gives 1. A quota of 0 is kept out of the min, as it would make the
    // expectation 0.
    const int quota = GetControlGroupProcessorLimit("/");
    for (const int wanted : {1, 2})
    {
        ScopedAffinity affinity(wanted);
        ASSERT_TRUE(affinity.Applied());
        const int expected = quota > 0 ? std::min(affinity.Count(), quota) : affinity.Count();
        EXPECT_EQ(GetProcessorCount(), expected) << "restricted to " << affinity.Count();
    }
}

// A copy of the files a control group shows: proc/self/cgroup, proc/self/mountinfo and the
// groups' quota files, under a folder of the test's own.
TEST(HostSystemTest, ControlGroupQuotasLimitTheProcessorsRoundedUp)
{
    // The fourth field is the mount's root inside its hierarchy, the fifth the mount point, and
    // the file system type follows the lone dash.
    const std::string v2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
    // The memory line is a decoy: the quota must come from the hierarchy that lists cpu.
    const std::string v1Mount =
        "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
        "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
    struct File
    {
        const char* path;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::string cgroup;
        std::string mountinfo;
        std::vector<File> files;
        // Quota over period, rounded up: 250000 / 100000 gives 3. 0 is no limit.
        int limit;
    };
    const Case cases[] = {
        {"v2 two processors", "0::/game.slice\n", v2Mount, {{"sys/fs/cgroup/game.slice/cpu.max", "200000 100000\n"}}, 2},
        {"v2 no quota", "0::/game.slice\n", v2Mount, {{"sys/fs/cgroup/game.slice/cpu.max", "max 100000\n"}}, 0},
        {"v2 a part is rounded up", "0::/a\n", v2Mount, {{"sys/fs/cgroup/a/cpu.max", "150000 100000\n"}}, 2},
        {"v2 half a processor is one", "0::/a\n", v2Mount, {{"sys/fs/cgroup/a/cpu.max", "50000 100000\n"}}, 1},
        {"v2 a parent's lower quota holds",
         "0::/a/b\n",
         v2Mount,
         {{"sys/fs/cgroup/a/cpu.max", "300000 100000\n"}, {"sys/fs/cgroup/a/b/cpu.max", "max 100000\n"}},
         3},
        {"v1 quota over period", "4:memory:/x\n2:cpu,cpuacct:/docker/abc\n", v1Mount,
         {{"sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "400000\n"},
          {"sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}},
         4},
        {"v1 no quota", "2:cpu,cpuacct:/\n", v1Mount,
         {{"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"}, {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         0},
        // Inside a container the mount's root is the container's own group.
        {"v1 the container's group at the mount point", "2:cpu,cpuacct:/docker/abc\n",
         "33 32 0:30 /docker/abc /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n",
         {{"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "250000\n"}, {"sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         3},
        {"both hierarchies: the smaller", "0::/a\n2:cpu,cpuacct:/b\n", v2Mount + v1Mount,
         {{"sys/fs/cgroup/a/cpu.max", "600000 100000\n"},
          {"sys/fs/cgroup/cpu,cpuacct/b/cpu.cfs_quota_us", "200000\n"},
          {"sys/fs/cgroup/cpu,cpuacct/b/cpu.cfs_period_us", "100000\n"}},
         2},
        {"a damaged quota file is no quota", "0::/a\n", v2Mount, {{"sys/fs/cgroup/a/cpu.max", "lots\n"}}, 0},
        {"no cgroup mounted", "0::/a\n", "", {{"sys/fs/cgroup/a/cpu.max", "100000 100000\n"}}, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh root for each case, since several cases use the same paths and a leftover quota
        // file would change the next result.
        TemporaryFolder root;
        ASSERT_FALSE(root.Path().empty());
        WriteFile(root / "proc/self/cgroup", c.cgroup);
        WriteFile(root / "proc/self/mountinfo", c.mountinfo);
        for (const File& file : c.files)
            WriteFile(root / file.path, file.text);
        EXPECT_EQ(GetControlGroupProcessorLimit(root.Path()), c.limit) << c.name;
        EXPECT_EQ(GetControlGroupProcessorLimit(root.Path() + "/"), c.limit) << c.name << " (root with a '/')";
    }
    TemporaryFolder empty;
    EXPECT_EQ(GetControlGroupProcessorLimit(empty.Path()), 0) << "no files at all";
}
