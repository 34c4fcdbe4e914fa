#pragma once

// How far a load has come. The loading operation that owns the record reads the progress
// value; the persistent manager steps it once per instance ID it has processed.
struct LoadProgress
{
    float* progress = nullptr; // receives done x scale / total (1 while the total is 0); may be null
    float scale = 1.0f;
    float totalItems = 0.0f;
    float doneItems = 0.0f;

    void Step(float count = 1.0f);
    void AddTotal(float count) { totalItems += count; }
};
