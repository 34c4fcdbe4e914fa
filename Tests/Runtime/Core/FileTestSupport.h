#pragma once

#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathNameUtility.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it afterwards
// (by the standard library, so that the engine's own delete is not trusted to clean up).
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "VortaFileTest.XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

struct LoggedMessage
{
    std::string text;
    int line;
    int mode;
};

// Records every message the log sink receives and keeps the console quiet meanwhile.
class LogRecorder
{
public:
    LogRecorder()
    {
        Messages().clear();
        SetLogPreprocessHook(Record);
        SetConsolePrintHook(Quiet);
    }
    ~LogRecorder()
    {
        SetLogPreprocessHook(nullptr);
        SetConsolePrintHook(nullptr);
    }
    const std::vector<LoggedMessage>& Logged() const { return Messages(); }
    void Clear() { Messages().clear(); }

private:
    static std::vector<LoggedMessage>& Messages()
    {
        static std::vector<LoggedMessage> s_Messages;
        return s_Messages;
    }
    static void Record(const char* message, std::string&, std::string&, int, std::string&,
                       int& line, int mode, int)
    {
        Messages().push_back({message, line, mode});
    }
    static int Quiet(int, const char*, va_list) { return 0; }
};

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

// Clears the base folder around a test that sets it.
class BaseFolderScope
{
public:
    explicit BaseFolderScope(const std::string& folder) { SetBaseFolder(folder); }
    ~BaseFolderScope() { ClearBaseFolder(); }
};
