#pragma once

// The main of the video benchmarks: repetitions interleaved at random and process CPU time by
// default, then one ratio per case of "<case>/ours" beside "<case>/bare": CPU time of ours per
// CPU time of the bare library, from the medians of the run. Cases with a goal are always listed
// ("not measured" when filtered out); the others only when they ran.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ratio_reporter.h"

namespace videobench {

// The full name of the benchmark of that case and side, as the table shows it (Google Benchmark
// appends the iteration count and the clock); empty when it did not run.
inline std::string fullName(const benchratio::Times& times, const std::string& prefix)
{
    for (const std::string& name : times.names()) {
        if (name == prefix || name.rfind(prefix + "/", 0) == 0) {
            return name;
        }
    }
    return {};
}

// Goals (at most, by case name) and notes printed beside a case's ratio.
inline int run(int argc, char** argv, const std::map<std::string, double>& goals,
    const std::map<std::string, std::string>& notes = {})
{
    benchratio::Options options;
    options.clock = benchratio::Clock::Cpu;
    options.defaultFlags = { "--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
        "--benchmark_report_aggregates_only=true" };
    return benchratio::run(
        argc, argv,
        [goals, notes](const benchratio::Times& times) {
            std::set<std::string> cases;
            for (const auto& goal : goals) {
                cases.insert(goal.first);
            }
            const std::string ours = "/ours";
            for (const std::string& name : times.names()) {
                const std::size_t at = name.find(ours);
                if (at != std::string::npos) {
                    cases.insert(name.substr(0, at));
                }
            }
            std::vector<benchratio::Ratio> ratios;
            for (const std::string& c : cases) {
                const std::string oursName = fullName(times, c + "/ours");
                const std::string bareName = fullName(times, c + "/bare");
                const double value = oursName.empty() || bareName.empty()
                    ? -1
                    : benchratio::quotient(times.seconds(oursName), times.seconds(bareName));
                const auto note = notes.find(c);
                const std::string noteText = note == notes.end() ? std::string() : note->second;
                const auto goal = goals.find(c);
                ratios.push_back(goal == goals.end()
                        ? benchratio::reported(c + " ours / bare", value, noteText)
                        : benchratio::atMost(c + " ours / bare", value, goal->second, noteText));
            }
            return ratios;
        },
        options);
}

} // namespace videobench
