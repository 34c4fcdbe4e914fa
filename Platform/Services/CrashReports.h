#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The crash reports the crash-report collector leaves in a folder (the user's caches folder
// and "CrashReports" on this host), one file each. A report file is the line
// "Vorta crash report 1", header lines "Name: value" up to an empty line ("Timestamp" is the
// crash's time in whole seconds since 1970), then the report's text. Scripts address a report
// by its file name: a name that is empty, holds a path separator or is "." or ".." names no
// report and is refused, so no read or removal reaches outside the folder.
class CrashReports
{
public:
    explicit CrashReports(std::string folder) : m_Folder(std::move(folder)) {}

    static constexpr const char* kMagic = "Vorta crash report 1";

    const std::string& GetFolder() const { return m_Folder; }
    // The entries of the folder in the order the file system lists them; empty when the
    // folder is missing.
    std::vector<std::string> List() const;
    // The report as crash-log text and its time (0 when it has none). A file that is not a
    // report prints "CrashReporter: failed to init crash report" and leaves both outputs
    // untouched; a refused name is logged.
    bool Read(const std::string& name, int64_t& time, std::string& text) const;
    bool Remove(const std::string& name) const;
    // The collector's side: writes a report file (the folder made when missing).
    bool Write(const std::string& name, int64_t time, const std::string& text) const;

    static bool IsAcceptableName(const std::string& name);

private:
    std::string m_Folder;
};
