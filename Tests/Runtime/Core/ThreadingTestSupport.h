#pragma once

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <semaphore>
#include <string>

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
