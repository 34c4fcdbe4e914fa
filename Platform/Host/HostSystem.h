#pragma once

#include <cstdint>
#include <string>

// Device facts the engine asks of the host.

// The processors this process may run on: those of its CPU affinity mask (taskset, a
// container's cpuset), fewer when its control group's CPU quota allows less. At least 1.
int GetProcessorCount();

// The CPU quota of the process's control groups (cgroup v2 "cpu.max", v1 "cpu.cfs_quota_us"
// over "cpu.cfs_period_us", the group's own and its parents' up to the mount), in processors
// rounded up; 0 when no quota is set or none can be read. The system's files are read below
// root: "/" for this system, a folder holding proc/self/{cgroup,mountinfo} and the cgroup
// folders for a copy of them.
int GetControlGroupProcessorLimit(const std::string& root);

// Seconds since the first call, from the monotonic clock; the first call returns about 0.
double GetTimeSinceStartup();
