#pragma once

#include "Runtime/Core/PathNameUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

// Sets the base folder for a test and then puts back the one the process had (a test program
// may set one for all its tests, as the script runtime's does).
class BaseFolderScope
{
public:
    explicit BaseFolderScope(const std::string& folder) : m_Previous(GetBaseFolder()) { SetBaseFolder(folder); }
    ~BaseFolderScope() { SetBaseFolder(m_Previous); }
    BaseFolderScope(const BaseFolderScope&) = delete;
    BaseFolderScope& operator=(const BaseFolderScope&) = delete;

private:
    std::string m_Previous;
};
