#pragma once

#include <cstdint>

// Device facts the engine asks of the host.
int GetProcessorCount();

// Seconds since the first call, from the monotonic clock; the first call returns about 0.
double GetTimeSinceStartup();
