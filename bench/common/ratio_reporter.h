#pragma once

// Prints, after the usual console report, the ratio of two benchmarks of the same run: our path
// beside the bare library or a plain baseline, each doing the same work per iteration.
//     int main(int argc, char** argv) { return runWithRatios(argc, argv, { { "ours", "bare", "goal" } }); }

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

struct BenchRatio {
    std::string ours;
    std::string baseline;
    std::string goal; // printed beside the ratio, e.g. "at most 3x"
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // CPU time is steadier than wall time on a machine shared with other work.
    enum class Clock { Real, Cpu };

    explicit RatioReporter(Clock clock = Clock::Real)
        : _clock(clock)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                _timePerIteration[run.benchmark_name()] = timeOf(run);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // With repetitions the median stands for the benchmark, under its plain name.
                _timePerIteration[run.run_name.str()] = timeOf(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration of the benchmark of that full name; 0 when it did not run.
    double time(const std::string& name) const
    {
        const auto it = _timePerIteration.find(name);
        return it == _timePerIteration.end() ? 0.0 : it->second;
    }

    // Time of ours per time of the baseline; < 0 when one of them did not run.
    double ratio(const BenchRatio& pair) const
    {
        const double ours = time(pair.ours);
        const double base = time(pair.baseline);
        if (ours <= 0 || base <= 0) {
            return -1;
        }
        return ours / base;
    }

private:
    double timeOf(const Run& run) const
    {
        return _clock == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    }

    Clock _clock;
    std::map<std::string, double> _timePerIteration;
};

inline int runWithRatios(int argc, char** argv, const std::vector<BenchRatio>& pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const BenchRatio& pair : pairs) {
        const double r = reporter.ratio(pair);
        if (r < 0) {
            std::printf("ratio %s / %s: not measured\n", pair.ours.c_str(), pair.baseline.c_str());
        } else {
            std::printf("ratio %s / %s: %.2fx time (%.2fx speed) - goal: %s\n", pair.ours.c_str(),
                pair.baseline.c_str(), r, 1.0 / r, pair.goal.c_str());
        }
    }
    benchmark::Shutdown();
    return 0;
}
