#pragma once

// A whole-number option of a benchmark program's own (--name=N), read before Google Benchmark
// sees the command line: the programs' profiled modes (a fixed number of steps of one side,
// for callgrind to count) are chosen this way.

#include <cstdlib>
#include <cstring>

namespace bench
{
// The value of --name=N among the arguments, or -1 when it is not given.
inline int IntOption(int argc, char** argv, const char* name)
{
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return std::atoi(argv[i] + length + 1);
    return -1;
}
} // namespace bench
