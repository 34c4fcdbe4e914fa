#pragma once

#include <cstdio>
#include <string>

// How every tool answers its command line: a line it cannot run (an unknown flag, a missing
// argument) gets the usage on standard error and exit status 2; -h or --help anywhere gets the
// same usage on standard output and status 0, and the tool does nothing else.
inline bool IsToolHelpFlag(const std::string& argument)
{
    return argument == "-h" || argument == "--help";
}

inline bool AsksForToolHelp(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (IsToolHelpFlag(argv[i]))
            return true;
    }
    return false;
}

// A flag ("-x", "--x") that the tool did not take as one of its own; "-" alone is an argument.
inline bool IsToolFlag(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

// Prints the usage where the answer goes and returns the tool's exit status.
inline int AnswerWithToolUsage(const std::string& usage, bool asked)
{
    std::fputs(usage.c_str(), asked ? stdout : stderr);
    return asked ? 0 : 2;
}
