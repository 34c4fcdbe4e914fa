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

// Clears the base folder around a test that sets it.
class BaseFolderScope
{
public:
    explicit BaseFolderScope(const std::string& folder) { SetBaseFolder(folder); }
    ~BaseFolderScope() { ClearBaseFolder(); }
};
