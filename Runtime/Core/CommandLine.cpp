/*
 * Answers questions about the program's arguments by scanning the kept vector from the start on
 * each query, so the first match wins when a flag is repeated. The batch mode and automated flags
 * are looked up once, during setup, and IsInteractiveRun reads the stored results.
 */
#include "Runtime/Core/CommandLine.h"

#include "Runtime/Core/StringUtility.h"

namespace
{
int s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
bool s_BatchMode = false;
bool s_Automated = false;

bool IsFlag(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' &&
           CompareIgnoringAsciiCase(argument + 1, name) == 0;
}

int FindFlag(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        if (IsFlag(s_Arguments[i], name))
            return i;
    }
    return -1;
}
}

void SetupCommandLine(int argc, const char* const* argv)
{
    // A null vector or a negative count becomes zero arguments, so the scans never touch the
    // pointer.
    s_ArgumentCount = argv != nullptr && argc > 0 ? argc : 0;
    s_Arguments = argv;
    // These lookups read the count and vector, so they come after both are stored.
    s_BatchMode = HasCommandLineFlag("batchmode");
    s_Automated = HasCommandLineFlag("automated");
}

bool HasCommandLineFlag(const char* name) { return FindFlag(name) >= 0; }

std::vector<std::string> GetCommandLineValues(const char* name)
{
    std::vector<std::string> values;
    const int flag = FindFlag(name);
    if (flag < 0)
        return values;
    for (int i = flag + 1; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        // A value such as "-5" also ends the list.
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetFirstCommandLineValue(const char* name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values.front();
}

bool IsInteractiveRun() { return !s_BatchMode && !s_Automated; }
