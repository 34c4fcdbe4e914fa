#pragma once

// Times the update phase of script frames: one frame of the player loop per benchmark
// iteration, of which only the part from the marker before the behaviours' Update to the one
// before LateUpdate counts (the Update pass, the coroutines resumed after it and the hooks
// between). The frame driver's observer is taken for the loop and cleared after it.

#include "Tests/Support/ScriptFrameDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench
{
inline void TimeUpdatePhases(benchmark::State& state, ScriptFrameDriver& frames)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point begun;
    double seconds = 0;
    frames.observer = [&](ScriptFrameDriver::Pass pass) {
        if (pass == ScriptFrameDriver::kPassUpdate)
            begun = Clock::now();
        else if (pass == ScriptFrameDriver::kPassLateUpdate)
            seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    };
    for (auto _ : state)
    {
        frames.RunFrame();
        state.SetIterationTime(seconds);
    }
    frames.observer = nullptr;
}
} // namespace bench
