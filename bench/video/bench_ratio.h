#pragma once

// The main of the video benchmarks: repetitions interleaved and process CPU time by default, then,
// after Google Benchmark's table, one line per pair of "<case>/ours" and "<case>/bare":
//     ratio <case> <ours/bare CPU per item> goal <= <x>
// from the medians of that run ("goal reported" for pairs without a goal).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            std::string name = run.run_name.function_name;
            // Without repetitions the single run stands for the median.
            medians[name] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> medians;
};

// Goals by case name; cases not listed are reported only.
inline int run(int argc, char** argv, const std::map<std::string, double>& goals)
{
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    bool hasRepetitions = false;
    for (int i = 1; i < argc; ++i) {
        hasRepetitions = hasRepetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    }
    if (!hasRepetitions) {
        args.push_back(repetitions.data());
        args.push_back(interleave.data());
        args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failed = 0;
    for (const auto& [name, cpu] : reporter.medians) {
        const std::string suffix = "/ours";
        if (name.size() <= suffix.size()
            || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string base = name.substr(0, name.size() - suffix.size());
        const auto bare = reporter.medians.find(base + "/bare");
        if (bare == reporter.medians.end() || bare->second <= 0) {
            continue;
        }
        const double ratio = cpu / bare->second;
        const auto goal = goals.find(base);
        if (goal == goals.end()) {
            std::printf("ratio %s %.3f goal reported\n", base.c_str(), ratio);
        } else {
            std::printf("ratio %s %.3f goal <= %.2f\n", base.c_str(), ratio, goal->second);
            failed += ratio > goal->second ? 1 : 0;
        }
    }
    benchmark::Shutdown();
    return failed == 0 ? 0 : 1;
}

} // namespace benchratio
