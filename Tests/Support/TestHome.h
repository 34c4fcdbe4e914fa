#pragma once

#include "Tests/Support/BuildPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Points HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME of the test program at a home
// of its own, a new <build>/Testing/Homes/<program>.XXXXXX for each run of the program, so that
// nothing a test does (or a library it drives: the scripting runtime, the GL driver's shader
// cache) reads or writes the user's home, and runs of one program at once (the whole program, its
// cases one by one, the program under a preloaded library) never share a database or preferences
// file. The folders below it are made when something writes there.
//
// The home is the process's while it holds the write lock on <home>/lock, and the process removes
// it when it ends (LeaveTestHome). The TestHomes.Empty fixture of a run (Tests/ClearTestHomes.cmake)
// removes only homes whose lock it can take, so a second ctest in the same build folder leaves the
// first one's homes alone, and clears what a crashed program left.
//
// The sound library's client keeps its runtime folder there too. Left to itself, with no
// XDG_RUNTIME_DIR, it makes a new /tmp/pulse-<random> folder in every fresh home and never removes
// it; the names it tries come in the same order in every process, so each one walks every folder
// the earlier ones left before it finds a free name, and a day of test runs made every process
// start spend 0.4 s of system time in mkdir.

namespace TestHomeDetail
{
// Plain storage: it is read after the statics' destructors have run.
struct Owned
{
    char folder[4096] = {};
    pid_t owner = 0;
};
inline Owned s_Home;

// A new folder from `pattern` whose lock this process holds, or "" when none could be made. A
// cleaner may take a new folder's lock first or remove the folder under us: then the next name.
inline std::string MakeLockedFolder(const std::string& pattern)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            return std::string();
        const std::string folder(buffer.data());
        const std::string lockPath = folder + "/lock";
        // Kept open for the life of the process: closing any descriptor of the file drops the lock.
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        struct stat held = {}, named = {};
        if (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 && fstat(fd, &held) == 0 && stat(lockPath.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return folder;
        if (fd >= 0)
            close(fd);
    }
    return std::string();
}
} // namespace TestHomeDetail

// Removes the home UseTestHome made, in the process that made it only (a forked death-test child
// exits through here too). Safe to call more than once.
inline void LeaveTestHome()
{
    TestHomeDetail::Owned& home = TestHomeDetail::s_Home;
    if (home.folder[0] == '\0' || home.owner != getpid())
        return;
    std::error_code error;
    std::filesystem::remove_all(home.folder, error);
    home.folder[0] = '\0';
}

// Run by the loader's finalization, after the statics' destructors and the atexit functions, which
// may still write into the home (a database flushed at exit, the sound library's client).
[[gnu::destructor]] static void LeaveTestHomeAtExit()
{
    LeaveTestHome();
}

inline void UseTestHome(const char* programPath)
{
    std::string program = programPath != nullptr ? programPath : "tests";
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    std::error_code error;
    std::filesystem::create_directories(TestHomesFolder(), error);
    const std::string pattern = std::string(TestHomesFolder()) + "/" + program + ".XXXXXX";
    std::string home = TestHomeDetail::MakeLockedFolder(pattern);
    if (!home.empty() && home.size() < sizeof(TestHomeDetail::s_Home.folder))
    {
        home.copy(TestHomeDetail::s_Home.folder, home.size());
        TestHomeDetail::s_Home.folder[home.size()] = '\0';
        TestHomeDetail::s_Home.owner = getpid();
    }
    // Should the folder not be made, the shared name still keeps the tests out of the user's home.
    if (home.empty())
        home = pattern.substr(0, pattern.size() - 7);
    setenv("HOME", (home + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (home + "/pulse").c_str(), 1);
}
