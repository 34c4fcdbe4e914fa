#include "Platform/Services/AnalyticsLog.h"

#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/LogAssert.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace AnalyticsLog
{
std::string LogFilePath()
{
    const std::string library = GetLibraryFolder();
    return library.empty() ? std::string() : library + "/Analytics.log";
}

bool Append(const std::string& name, const std::string& arguments)
{
    static std::mutex s_Mutex;
    static bool s_Reported = false;
    std::lock_guard<std::mutex> lock(s_Mutex);
    const std::string path = LogFilePath();
    if (path.empty())
        return false;
    std::string line = name;
    if (!arguments.empty())
        line += " " + arguments;
    for (char& c : line)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    line += '\n';
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // One write of the whole line to a file opened for appending: lines never interleave.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const int savedErrno = errno;
    if (fd >= 0)
        close(fd);
    if (!written && !s_Reported)
    {
        s_Reported = true;
        VORTA_WARNING("Analytics reports cannot be written to %s: %s", path.c_str(), strerror(savedErrno));
    }
    return written;
}
} // namespace AnalyticsLog
