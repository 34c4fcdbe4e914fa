#pragma once

#include <atomic>

// How far a load has come. The loading operation that owns the record reads the progress
// value; the persistent manager steps it once per instance ID it has processed.
struct LoadProgress
{
    // Receives done x scale / total (1 while the total is 0); may be null. Another thread (the
    // operation's watcher) may read it while the load steps it.
    std::atomic<float>* progress = nullptr;
    float scale = 1.0f;
    float totalItems = 0.0f;
    float doneItems = 0.0f;

    void Step(float count = 1.0f);
    void AddTotal(float count) { totalItems += count; }
};
