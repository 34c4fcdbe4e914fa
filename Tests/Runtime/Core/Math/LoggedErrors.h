/*
 * Captures log output for one scope: the constructor empties a static list and installs a callback
 * that appends to it, and the destructor removes the callback.
 */
#pragma once

#include "Runtime/Core/Log.h"

#include <cstdio>
#include <string>
#include <vector>

// Records the messages logged while it lives and keeps them off the console.
class LoggedErrors
{
public:
    LoggedErrors() : m_Console(tmpfile())
    {
        Messages().clear();
        SetConsoleFile(m_Console);
        SetLogCallback(&Record, true);
    }
    ~LoggedErrors()
    {
        SetLogCallback(nullptr, false);
        // Detached before fclose, so no later log line is written to a closed file.
        SetConsoleFile(nullptr);
        fclose(m_Console);
    }
    const std::vector<std::string>& Get() const { return Messages(); }

private:
    // Static because the callback is a plain function without an object; instances therefore share
    // one list.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    static void Record(const char* message, const char*, int) { Messages().push_back(message); }

    FILE* m_Console;
};
