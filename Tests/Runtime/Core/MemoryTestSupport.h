#pragma once

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// Records every logged message (from any thread) and everything printed to the console while
// alive.
class MemoryLogCapture
{
public:
    MemoryLogCapture() : m_File(tmpfile())
    {
        Messages().clear();
        SetLogCallback(Record, true);
        SetConsoleFile(m_File);
    }
    ~MemoryLogCapture()
    {
        SetLogCallback(nullptr, false);
        SetConsoleFile(nullptr);
        fclose(m_File);
    }

    std::vector<std::string> TakeMessages()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::string> messages = Messages();
        Messages().clear();
        return messages;
    }

    std::string Console()
    {
        fflush(m_File);
        long size = ftell(m_File);
        std::string text(static_cast<size_t>(size), '\0');
        rewind(m_File);
        text.resize(fread(text.data(), 1, text.size(), m_File));
        fseek(m_File, 0, SEEK_END);
        return text;
    }

private:
    static void Record(const char* message, const char*, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Messages().push_back(message);
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    FILE* m_File;
};

inline size_t CountOccurrences(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The engine makes its default allocators once, on the main thread; tests share them.
inline void EnsureDefaultAllocators()
{
    if (!GetMemoryManager().IsInitialized())
        GetMemoryManager().SetupThreadTempAllocatorDefault();
    ASSERT_TRUE(GetMemoryManager().IsActive());
}
