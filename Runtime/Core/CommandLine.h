#pragma once

#include <string>
#include <vector>

// The command line as the program received it. Argument names match without regard to ASCII
// letter case: the flag "batchmode" is given as "-batchmode" or "-BatchMode".

// Keeps the vector itself (not a copy): it must outlive every query. Called once at start, on the
// main thread, before any query.
void SetupCommandLine(int argc, const char* const* argv);

// True when some argument is "-" followed by name.
bool HasCommandLineFlag(const char* name);
// The arguments after the first "-name", up to the next argument starting with '-' or the end.
std::vector<std::string> GetCommandLineValues(const char* name);
// The first of those values, or an empty string.
std::string GetFirstCommandLineValue(const char* name);

// False when the program runs in batch mode ("-batchmode") or automated ("-automated").
bool IsInteractiveRun();
