// Frame pacing of the host's display link: 600 paced frames, each a clear of the headless
// display and its present, at target 60 (one tick a refresh) and target 30 (every second
// refresh). Reports the intervals between presents: median and 99th percentile in
// milliseconds, and each as a ratio to the display link's nominal interval.

#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HeadlessGLSurface.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int kFrames = 600;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
    return values[index];
}

void PacedPresents(benchmark::State& state)
{
    const int targetFrameRate = static_cast<int>(state.range(0));
    std::string error;
    TuneHeapForSoftwareGL();
    std::unique_ptr<HeadlessGLSurface> surface = HeadlessGLSurface::Create(480, 320, &error);
    if (surface == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const int interval = FrameClock::FrameIntervalForRate(targetFrameRate);
    const double nominal = interval / FrameClock::kDisplayRefreshRate;
    std::vector<double> intervals;
    for (auto _ : state)
    {
        intervals.clear();
        FrameClock clock;
        clock.SetPaced(true);
        clock.Start(interval);
        double last = -1.0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            clock.WaitForNextTick();
            glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
            glClearColor(frame % 2 == 0 ? 1.0F : 0.0F, 0.5F, 0.0F, 1.0F);
            glClear(GL_COLOR_BUFFER_BIT);
            surface->Present();
            const double now = Now();
            if (last >= 0.0)
                intervals.push_back(now - last);
            last = now;
        }
    }
    const double median = Quantile(intervals, 0.5);
    const double p99 = Quantile(intervals, 0.99);
    state.counters["median_ms"] = median * 1000.0;
    state.counters["p99_ms"] = p99 * 1000.0;
    state.counters["median_ratio"] = median / nominal;
    state.counters["p99_ratio"] = p99 / nominal;
    state.counters["max_ms"] = *std::max_element(intervals.begin(), intervals.end()) * 1000.0;
}
} // namespace

BENCHMARK(PacedPresents)->Arg(60)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
