#pragma once

#include "Tests/Support/BuildPaths.h"

#include <cstdlib>
#include <string>

// Points HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME of the test program at a home
// of its own, <build>/Testing/Homes/<program>, so that nothing a test does (or a library it
// drives: the scripting runtime, the GL driver's shader cache) reads or writes the user's home.
// The folders are made when something writes there; the TestHomes.Empty fixture empties them
// before a run's tests start.
inline void UseTestHome(const char* programPath)
{
    std::string program = programPath != nullptr ? programPath : "tests";
    const size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    std::string home = TestHomesFolder();
    home += '/';
    home += program;
    setenv("HOME", (home + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
}
