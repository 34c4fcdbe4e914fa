#pragma once

#include "Runtime/Core/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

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
