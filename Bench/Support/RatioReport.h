#pragma once

// Ratios of benchmark rows against their references, from repeated and interleaved runs.
//
// RunBenchmarksWithRatios runs the program's benchmarks with ten repetitions in random
// interleaving unless the command line says otherwise, shows the usual console table, and then
// prints for every pair whose rows both ran: the median time of each side with its range, their
// ratio, the range of the ratios of the repetitions taken in order, and the goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench
{
struct RatioPair
{
    const char* row;
    const char* reference;
    double goal; // the ratio the row must stay at or under; 0 prints no goal
    // Compares the benchmark thread's CPU times (the CPU column) instead of the real times: for
    // work whose driver runs on threads of its own.
    bool threadCpu = false;
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<RatioPair> pairs) : m_Pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            {
                m_Times[run.benchmark_name()].push_back(run.GetAdjustedRealTime() *
                                                         UnitToNanoseconds(run.time_unit));
                m_CpuTimes[run.benchmark_name()].push_back(run.GetAdjustedCPUTime() *
                                                            UnitToNanoseconds(run.time_unit));
            }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        for (const RatioPair& pair : m_Pairs)
            PrintPair(pair);
    }

private:
    static double UnitToNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit)
        {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    static std::string Time(double nanoseconds)
    {
        char text[32];
        if (nanoseconds >= 1e6)
            std::snprintf(text, sizeof(text), "%.3f ms", nanoseconds / 1e6);
        else if (nanoseconds >= 1e3)
            std::snprintf(text, sizeof(text), "%.3f us", nanoseconds / 1e3);
        else
            std::snprintf(text, sizeof(text), "%.2f ns", nanoseconds);
        return text;
    }

    static std::string Side(const std::vector<double>& times)
    {
        const auto [low, high] = std::minmax_element(times.begin(), times.end());
        return Time(Median(times)) + " [" + Time(*low) + " - " + Time(*high) + "]";
    }

    void PrintPair(const RatioPair& pair) const
    {
        const std::map<std::string, std::vector<double>>& times = pair.threadCpu ? m_CpuTimes : m_Times;
        auto row = times.find(pair.row);
        auto reference = times.find(pair.reference);
        if (row == times.end() || reference == times.end())
            return;
        const std::vector<double>& a = row->second;
        const std::vector<double>& b = reference->second;
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (b[i] > 0)
                ratios.push_back(a[i] / b[i]);
        const double ratio = Median(a) / Median(b);
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%s against %s%s: %s against %s, ratio %.3f (repetitions %.3f - %.3f, %zu runs)", pair.row,
                    pair.reference, pair.threadCpu ? " (thread CPU)" : "", Side(a).c_str(), Side(b).c_str(), ratio, ratios.empty() ? 0.0 : *low,
                    ratios.empty() ? 0.0 : *high, ratios.size());
        if (pair.goal > 0)
            std::printf(", goal %.2f: %s", pair.goal, ratio <= pair.goal ? "met" : "not met");
        std::printf("\n");
    }

    std::vector<RatioPair> m_Pairs;
    std::map<std::string, std::vector<double>> m_Times;
    std::map<std::string, std::vector<double>> m_CpuTimes;
};

// Initialises the library with the defaults above placed before the program's own arguments
// (which override them), runs the benchmarks and prints the ratios. Gives the program's exit code.
inline int RunBenchmarksWithRatios(int argc, char** argv, std::vector<RatioPair> pairs)
{
    std::vector<char*> arguments(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + std::min(argc, 1), {repetitions, interleaving});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
} // namespace bench
