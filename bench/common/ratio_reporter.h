#pragma once

// The main of every benchmark that compares our path with the bare library or a plain baseline.
// Google Benchmark's own flags hold as usual (--benchmark_format, --benchmark_out,
// --benchmark_out_format, repetitions, aggregates only, filters); once the runs are done, each
// report gets the ratios in its own format:
// - console: one line per ratio after the table,
//       ratio <name>: <value> (goal <= 1.05: met) <note>
// - json: a top-level "ratios" array beside "context" and "benchmarks", so the document stays one
//   JSON object: [{"name", "value" (null when not measured), "goal" ("<= 1.05", or null),
//   "met" (true, false or null), "note"}];
// - csv: after Google Benchmark's rows, an empty line and a table "ratio,value,goal,met,note".
// A time is the median of the repetitions when there are several, whatever is reported.
//
//     int main(int argc, char** argv)
//     {
//         return benchratio::run(argc, argv, benchratio::timeRatios({ { "BM_Ours", "BM_Bare", 3.0 } }));
//     }

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

// Which of a run's times stands for a benchmark. CPU time is steadier than wall time on a machine
// shared with other work; MeasureProcessCPUTime() benchmarks report the whole process's.
enum class Clock { Real, Cpu };

// Seconds per iteration of each benchmark of the run, by its full name as the table shows it
// (without the "_median" of an aggregate).
class Times {
public:
    // 0 when that benchmark did not run (filtered out, or it stopped with an error).
    double seconds(const std::string& name) const;
    bool has(const std::string& name) const { return seconds(name) > 0; }
    // Every name with a time, in name order.
    std::vector<std::string> names() const;

    void addIteration(const std::string& name, double seconds);
    void setMedian(const std::string& name, double seconds);

private:
    std::map<std::string, std::vector<double>> _iterations;
    std::map<std::string, double> _medians;
};

struct Ratio {
    enum class Goal { None, AtMost, AtLeast };

    std::string name;
    double value = -1; // < 0: not measured
    Goal goal = Goal::None;
    double bound = 0;
    std::string note; // printed beside the value: what is compared, or what differed between the sides

    bool measured() const { return value >= 0; }
    bool met() const;
    std::string goalText() const; // "<= 1.05", ">= 0.40"; empty without a goal
};

Ratio atMost(std::string name, double value, double bound, std::string note = {});
Ratio atLeast(std::string name, double value, double bound, std::string note = {});
Ratio reported(std::string name, double value, std::string note = {});
// a / b, or "not measured" when either is missing.
double quotient(double a, double b);

using RatioFunction = std::function<std::vector<Ratio>(const Times&)>;

// Time of ours per time of the baseline, named "<ours> / <baseline>".
struct Pair {
    std::string ours;
    std::string baseline;
    double atMost;
    std::string note;
};
RatioFunction timeRatios(std::vector<Pair> pairs);

struct Options {
    Clock clock = Clock::Real;
    // Put before the command line's own flags when it sets no --benchmark_repetitions.
    std::vector<std::string> defaultFlags;
};

// Initialises Google Benchmark with the command line, runs the benchmarks it selects and reports
// them with the ratios. 1 on an unknown argument, otherwise 0 (a missed goal is reported, not an
// error).
int run(int argc, char** argv, const RatioFunction& ratios, const Options& options = {});

} // namespace benchratio
