#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"

#include <cstdint>
#include <string>

// Stands between the device and GL while it lives: every entry of the process-wide table is
// replaced by a wrapper that counts the call and then makes it. Restores the table it found
// when destroyed. One at a time; the table must be filled (a device created) first.
class GLESCallCounter
{
public:
    GLESCallCounter();
    ~GLESCallCounter();
    GLESCallCounter(const GLESCallCounter&) = delete;
    GLESCallCounter& operator=(const GLESCallCounter&) = delete;

    // Calls of one entry point by its full name ("glEnable"); 0 for an unknown name.
    uint64_t Count(const char* name) const;
    // Calls of every entry point.
    uint64_t Total() const;
    void Reset();
    // "glEnable 2, glBindTexture 1" for the entry points called, to explain a failure.
    std::string Describe() const;

private:
    GLESFunctions m_Saved;
    bool m_Active = false;
};
