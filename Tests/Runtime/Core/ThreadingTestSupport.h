#pragma once

#include "Runtime/Core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <semaphore>
#include <string>

// Collects what log messages print, from every thread, in place of the console. Create it
// before the threads that log and destroy it after they have ended.
class ThreadedLogCapture
{
public:
    ThreadedLogCapture()
    {
        s_Instance = this;
        SetConsolePrintHook(Hook);
    }
    ~ThreadedLogCapture()
    {
        SetConsolePrintHook(nullptr);
        s_Instance = nullptr;
    }

    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Text;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Text.clear();
    }
    bool Contains(const std::string& text) { return Text().find(text) != std::string::npos; }

private:
    static int Hook(int, const char* format, va_list args)
    {
        char buffer[2048];
        vsnprintf(buffer, sizeof(buffer), format, args);
        std::lock_guard<std::mutex> lock(s_Instance->m_Mutex);
        s_Instance->m_Text += buffer;
        return 0;
    }

    static inline ThreadedLogCapture* s_Instance = nullptr;
    std::mutex m_Mutex;
    std::string m_Text;
};

// What an engine error with the given line prints.
inline std::string ErrorOutput(const std::string& message, int line)
{
    return message + "\n \n(Filename:  Line: " + std::to_string(line) + ")\n\n";
}

// Waits for a signal from another thread; a wait that never ends fails the test instead of
// hanging it. The limit only catches deadlocks: it is not a measure of speed.
inline bool WaitOrGiveUp(std::counting_semaphore<>& semaphore)
{
    return semaphore.try_acquire_for(std::chrono::seconds(60));
}
