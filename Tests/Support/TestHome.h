#pragma once

#include "Tests/Support/BuildPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Points HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME of the test program at a home
// of its own, a new <build>/Testing/Homes/<program>.XXXXXX for each run of the program, so that
// nothing a test does (or a library it drives: the scripting runtime, the GL driver's shader
// cache) reads or writes the user's home, and runs of one program at once (the whole program, its
// cases one by one, the program under a preloaded library) never share a database or preferences
// file. The folders below it are made when something writes there; the TestHomes.Empty fixture
// empties the homes before a run's tests start.
//
// The sound library's client keeps its runtime folder there too. Left to itself, with no
// XDG_RUNTIME_DIR, it makes a new /tmp/pulse-<random> folder in every fresh home and never removes
// it; the names it tries come in the same order in every process, so each one walks every folder
// the earlier ones left before it finds a free name, and a day of test runs made every process
// start spend 0.4 s of system time in mkdir.
inline void UseTestHome(const char* programPath)
{
    std::string program = programPath != nullptr ? programPath : "tests";
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    std::error_code error;
    std::filesystem::create_directories(TestHomesFolder(), error);
    std::string pattern = std::string(TestHomesFolder()) + "/" + program + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // Should the folder not be made, the shared name still keeps the tests out of the user's home.
    std::string home = mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : pattern.substr(0, pattern.size() - 7);
    setenv("HOME", (home + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (home + "/pulse").c_str(), 1);
}
