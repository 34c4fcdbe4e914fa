#include "Platform/Services/CrashReports.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
std::string FormatTime(int64_t time)
{
    const time_t seconds = static_cast<time_t>(time);
    tm date{};
    gmtime_r(&seconds, &date);
    char text[64];
    strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &date);
    return text;
}
} // namespace

bool CrashReports::IsAcceptableName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::vector<std::string> CrashReports::List() const
{
    std::vector<std::string> names;
    DIR* folder = opendir(m_Folder.c_str());
    if (folder == nullptr)
        return names;
    while (dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(folder);
    return names;
}

bool CrashReports::Read(const std::string& name, int64_t& time, std::string& text) const
{
    if (!IsAcceptableName(name))
    {
        VORTA_ERROR("The crash report name \"%s\" is refused: report names hold no path separator and are not \".\" or \"..\"",
                    name.c_str());
        return false;
    }
    std::ifstream file(m_Folder + "/" + name, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line) || line != kMagic)
    {
        PrintConsole("CrashReporter: failed to init crash report\n");
        return false;
    }
    int64_t timestamp = 0;
    std::string process;
    bool headersEnded = false;
    while (std::getline(file, line))
    {
        if (line.empty())
        {
            headersEnded = true;
            break;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            PrintConsole("CrashReporter: failed to init crash report\n");
            return false;
        }
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 1 + (colon + 1 < line.size() && line[colon + 1] == ' ' ? 1 : 0));
        if (key == "Timestamp")
        {
            char* end = nullptr;
            errno = 0;
            const long long parsed = strtoll(value.c_str(), &end, 10);
            if (value.empty() || errno != 0 || *end != '\0' || parsed < 0)
            {
                PrintConsole("CrashReporter: failed to init crash report\n");
                return false;
            }
            timestamp = parsed;
        }
        else if (key == "Process")
            process = value;
    }
    if (!headersEnded)
    {
        PrintConsole("CrashReporter: failed to init crash report\n");
        return false;
    }
    std::ostringstream body;
    body << file.rdbuf();
    std::string log;
    if (!process.empty())
        log += "Process:         " + process + "\n";
    if (timestamp != 0)
        log += "Date/Time:       " + FormatTime(timestamp) + "\n";
    if (!log.empty())
        log += "\n";
    log += body.str();
    time = timestamp;
    text = log;
    return true;
}

bool CrashReports::Remove(const std::string& name) const
{
    if (!IsAcceptableName(name))
    {
        VORTA_ERROR("The crash report name \"%s\" is refused: report names hold no path separator and are not \".\" or \"..\"",
                    name.c_str());
        return false;
    }
    return unlink((m_Folder + "/" + name).c_str()) == 0;
}

bool CrashReports::Write(const std::string& name, int64_t time, const std::string& text) const
{
    if (!IsAcceptableName(name))
        return false;
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    std::ofstream file(m_Folder + "/" + name, std::ios::binary | std::ios::trunc);
    file << kMagic << "\n";
    if (time != 0)
        file << "Timestamp: " << time << "\n";
    file << "\n" << text;
    return static_cast<bool>(file.flush());
}
