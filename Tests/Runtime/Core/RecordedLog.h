#pragma once

#include "Runtime/Core/Log.h"

#include <cstdio>
#include <string>

// Routes console output to a temporary file for the object's lifetime, so a test can read what
// the engine logged (message and position line) and the test output stays clean.
class RecordedLog
{
public:
    RecordedLog() : m_File(tmpfile()) { SetConsoleFile(m_File); }
    ~RecordedLog()
    {
        SetConsoleFile(nullptr);
        fclose(m_File);
    }
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    std::string Text()
    {
        fflush(m_File);
        long size = ftell(m_File);
        std::string text(static_cast<size_t>(size), '\0');
        rewind(m_File);
        text.resize(fread(text.data(), 1, text.size(), m_File));
        fseek(m_File, 0, SEEK_END);
        return text;
    }
    bool Contains(const std::string& piece) { return Text().find(piece) != std::string::npos; }

private:
    FILE* m_File;
};
