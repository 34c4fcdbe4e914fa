#include "Platform/Host/HostSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{
// The processors of the calling thread's affinity mask; 0 when it cannot be read.
int AffinityProcessorCount()
{
    // The mask grows until the kernel's fits (machines with more than 1024 processors).
    for (int processors = 1024; processors <= (1 << 20); processors *= 2)
    {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (set == nullptr)
            return 0;
        const size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        const int result = sched_getaffinity(0, size, set);
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        const int error = errno;
        CPU_FREE(set);
        if (result == 0)
            return count;
        if (error != EINVAL)
            return 0;
    }
    return 0;
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::string();
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Mount points in mountinfo write a space, tab, newline and backslash as \ and three octal digits.
std::string UnescapeMountPath(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
            text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7')
        {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        }
        else
            out += text[i];
    }
    return out;
}

bool HasListItem(std::string_view list, std::string_view item)
{
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (list.substr(start, end - start) == item)
            return true;
        start = end + 1;
    }
    return false;
}

struct CgroupMount
{
    std::string root;       // the group the mount shows at its mount point
    std::string mountPoint; // where it is, below the root given
};

// The mount of the v2 hierarchy (v1 false) or of the v1 hierarchy holding the cpu controller.
bool FindCgroupMount(const std::string& mountinfo, bool v1, CgroupMount& mount)
{
    std::istringstream lines(mountinfo);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t separator = line.find(" - ");
        if (separator == std::string::npos)
            continue;
        std::istringstream before(line.substr(0, separator));
        std::string id, parent, device, root, mountPoint;
        if (!(before >> id >> parent >> device >> root >> mountPoint))
            continue;
        std::istringstream after(line.substr(separator + 3));
        std::string type, source, options;
        if (!(after >> type >> source >> options))
            continue;
        if (v1 ? (type == "cgroup" && HasListItem(options, "cpu")) : type == "cgroup2")
        {
            mount.root = UnescapeMountPath(root);
            mount.mountPoint = UnescapeMountPath(mountPoint);
            return true;
        }
    }
    return false;
}

// The processors one group's quota allows, rounded up; 0 without a quota.
int QuotaProcessors(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    const long long processors = (quota + period - 1) / period;
    return static_cast<int>(std::min<long long>(processors, INT_MAX));
}

bool ParseLongLong(const std::string& word, long long& value)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = strtoll(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

int GroupLimit(const std::string& folder, bool v1)
{
    long long quota = 0;
    long long period = 0;
    if (v1)
    {
        std::istringstream quotaText(ReadSmallFile(folder + "/cpu.cfs_quota_us"));
        std::istringstream periodText(ReadSmallFile(folder + "/cpu.cfs_period_us"));
        std::string quotaWord, periodWord;
        if (!(quotaText >> quotaWord) || !(periodText >> periodWord) || !ParseLongLong(quotaWord, quota) ||
            !ParseLongLong(periodWord, period))
            return 0;
    }
    else
    {
        // "max 100000" is no quota; "200000 100000" is two processors' worth.
        std::istringstream text(ReadSmallFile(folder + "/cpu.max"));
        std::string quotaWord, periodWord;
        if (!(text >> quotaWord >> periodWord) || quotaWord == "max" || !ParseLongLong(quotaWord, quota) ||
            !ParseLongLong(periodWord, period))
            return 0;
    }
    return QuotaProcessors(quota, period);
}

// The smallest quota of the process's group in one hierarchy and of its parents below the mount;
// base is the root without its trailing '/'.
int HierarchyLimit(const std::string& base, const std::string& cgroupFile, const std::string& mountinfo, bool v1)
{
    std::string groupPath;
    bool found = false;
    std::istringstream lines(cgroupFile);
    for (std::string line; std::getline(lines, line) && !found;)
    {
        // "hierarchy-ID:controller-list:path"; v2's line is "0::path".
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? std::string::npos : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
        if (v1 ? HasListItem(controllers, "cpu") : (line.compare(0, first, "0") == 0 && controllers.empty()))
        {
            groupPath = line.substr(second + 1);
            found = true;
        }
    }
    CgroupMount mount;
    if (!found || !FindCgroupMount(mountinfo, v1, mount))
        return 0;
    // Inside a container the mount shows the container's own group at its mount point; the path
    // the process reports is then below that group, or the group itself.
    std::string relative = groupPath;
    if (mount.root != "/" && relative.compare(0, mount.root.size(), mount.root) == 0 &&
        (relative.size() == mount.root.size() || relative[mount.root.size()] == '/'))
        relative.erase(0, mount.root.size());
    else if (mount.root != "/")
        relative.clear();
    const std::string top = base + mount.mountPoint;
    std::string folder = top + relative;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    int limit = 0;
    while (true)
    {
        const int group = GroupLimit(folder, v1);
        if (group > 0)
            limit = limit == 0 ? group : std::min(limit, group);
        if (folder.size() <= top.size())
            break;
        folder.erase(folder.rfind('/'));
        if (folder.size() < top.size())
            break;
    }
    return limit;
}
} // namespace

int GetControlGroupProcessorLimit(const std::string& root)
{
    std::string base = root;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const std::string cgroupFile = ReadSmallFile(base + "/proc/self/cgroup");
    const std::string mountinfo = ReadSmallFile(base + "/proc/self/mountinfo");
    if (cgroupFile.empty() || mountinfo.empty())
        return 0;
    const int v2 = HierarchyLimit(base, cgroupFile, mountinfo, false);
    const int v1 = HierarchyLimit(base, cgroupFile, mountinfo, true);
    if (v1 == 0 || v2 == 0)
        return std::max(v1, v2);
    return std::min(v1, v2);
}

int GetProcessorCount()
{
    int count = AffinityProcessorCount();
    if (count < 1)
    {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online < 1 ? 1 : static_cast<int>(std::min<long>(online, INT_MAX));
    }
    const int quota = GetControlGroupProcessorLimit("/");
    if (quota > 0)
        count = std::min(count, quota);
    return std::max(count, 1);
}

double GetTimeSinceStartup()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point s_Start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - s_Start).count();
}
