/*
 * Wraps Google Benchmark's reporters so that each report ends with ratios between benchmark times.
 * run puts the command line together, notes which file report is wanted and hands the library one
 * Reporter per output. While the benchmarks run, a Reporter passes every row on and stores usable
 * times in its own Times; at the end it calls the ratio function on them and writes the result in
 * the report's format. Display and file reports share no state, so each works out the ratios
 * itself. A missing time travels as 0 in Times and as -1 in a Ratio.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

#include <benchmark/benchmark.h>

// Google Benchmark marks its CSV reporter deprecated but still selects it for
// --benchmark_format=csv: the ratios follow it there.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace benchratio {

// --- times ---

double Times::seconds(const std::string& name) const
{
    // The library's own median wins. The stored runs are the fallback when no median row came in,
    // as with a single repetition.
    const auto median = _medians.find(name);
    if (median != _medians.end()) {
        return median->second;
    }
    const auto runs = _iterations.find(name);
    if (runs == _iterations.end() || runs->second.empty()) {
        return 0;
    }
    std::vector<double> sorted = runs->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // Runs of 3, 1, 2 sort to 1, 2, 3 and give sorted[1] = 2; runs of 4, 1, 2, 3 give (2 + 3) / 2
    // = 2.5.
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::vector<std::string> Times::names() const
{
    std::vector<std::string> list;
    for (const auto& entry : _iterations) {
        list.push_back(entry.first);
    }
    // A name can have a median and no iterations when only aggregates are reported. The check
    // keeps a name found in both maps from being listed twice.
    for (const auto& entry : _medians) {
        if (_iterations.count(entry.first) == 0) {
            list.push_back(entry.first);
        }
    }
    // The first map's names are in order already, but the median-only ones were appended behind
    // them.
    std::sort(list.begin(), list.end());
    return list;
}

void Times::addIteration(const std::string& name, double seconds)
{
    _iterations[name].push_back(seconds);
}

void Times::setMedian(const std::string& name, double seconds)
{
    _medians[name] = seconds;
}

// --- ratios ---

bool Ratio::met() const
{
    // With a goal, the value must be measured first: otherwise the marker -1 would pass any "at
    // most" bound. Without a goal the answer is true even for an unmeasured value, so the writers
    // check for that themselves.
    switch (goal) {
    case Goal::AtMost:
        return measured() && value <= bound;
    case Goal::AtLeast:
        return measured() && value >= bound;
    case Goal::None:
        break;
    }
    return true;
}

std::string Ratio::goalText() const
{
    if (goal == Goal::None) {
        return {};
    }
    char text[32];
    // The bound is rounded for display only: 1.5 prints as "<= 1.50", while met() compares with
    // the full value.
    std::snprintf(text, sizeof text, "%s %.2f", goal == Goal::AtMost ? "<=" : ">=", bound);
    return text;
}

namespace {

Ratio makeRatio(std::string name, double value, Ratio::Goal goal, double bound, std::string note)
{
    Ratio r;
    r.name = std::move(name);
    // Infinity and NaN become "not measured" here, so number() is not asked to print them; neither
    // is a valid JSON number.
    r.value = std::isfinite(value) ? value : -1;
    r.goal = goal;
    r.bound = bound;
    r.note = std::move(note);
    return r;
}

} // namespace

Ratio atMost(std::string name, double value, double bound, std::string note)
{
    return makeRatio(std::move(name), value, Ratio::Goal::AtMost, bound, std::move(note));
}

Ratio atLeast(std::string name, double value, double bound, std::string note)
{
    return makeRatio(std::move(name), value, Ratio::Goal::AtLeast, bound, std::move(note));
}

Ratio reported(std::string name, double value, std::string note)
{
    return makeRatio(std::move(name), value, Ratio::Goal::None, 0, std::move(note));
}

double quotient(double a, double b)
{
    // Times::seconds returns 0 for a missing benchmark, so a zero on either side means there is no
    // ratio. 0.003 over 0.002 gives 1.5; 0 over 0.002 gives -1.
    return a > 0 && b > 0 ? a / b : -1;
}

RatioFunction timeRatios(std::vector<Pair> pairs)
{
    // The lambda owns the pairs, so the returned function stays valid after the caller's list is
    // gone. A pair with a missing side still yields an entry, marked as not measured.
    return [pairs = std::move(pairs)](const Times& times) {
        std::vector<Ratio> list;
        for (const Pair& pair : pairs) {
            list.push_back(atMost(pair.ours + " / " + pair.baseline,
                quotient(times.seconds(pair.ours), times.seconds(pair.baseline)), pair.atMost, pair.note));
        }
        return list;
    };
}

// --- the reports ---

namespace {

enum class Format { Console, Json, Csv };

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string csvField(const std::string& text)
{
    // Only a comma, a quote or a line break forces quoting; inner quotes are then doubled, so
    // a,"b" becomes "a,""b""".
    if (text.find_first_of(",\"\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

void writeConsole(std::ostream& out, const std::vector<Ratio>& ratios)
{
    for (const Ratio& r : ratios) {
        out << "ratio " << r.name << ": ";
        if (!r.measured()) {
            out << "not measured";
        } else if (r.goal == Ratio::Goal::None) {
            out << number(r.value) << " (reported)";
        } else {
            out << number(r.value) << " (goal " << r.goalText() << ": " << (r.met() ? "met" : "MISSED")
                << ")";
        }
        if (!r.note.empty()) {
            out << " " << r.note;
        }
        out << "\n";
    }
}

std::string jsonArray(const std::vector<Ratio>& ratios)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const Ratio& r = ratios[i];
        // The separator goes before each entry but the first, which leaves no trailing comma; JSON
        // does not allow one.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"name\": " + jsonString(r.name);
        out += ", \"value\": " + (r.measured() ? number(r.value) : std::string("null"));
        out += ", \"goal\": "
            + (r.goal == Ratio::Goal::None ? std::string("null") : jsonString(r.goalText()));
        // An unmeasured ratio gets null rather than false, so a reader can tell a benchmark that
        // was filtered out from a missed goal.
        out += ", \"met\": "
            + (r.goal == Ratio::Goal::None || !r.measured() ? std::string("null")
                    : r.met()                               ? "true"
                                                            : "false");
        out += ", \"note\": " + jsonString(r.note) + "}";
    }
    return out + (ratios.empty() ? "]" : "\n  ]");
}

// Google Benchmark's JSON document with the ratios added as one more member of its top-level
// object.
void writeJson(std::ostream& out, const std::string& document, const std::vector<Ratio>& ratios)
{
    // The last closing brace ends the top-level object. Everything from it on is dropped and
    // written again after the ratios.
    std::size_t end = document.find_last_of('}');
    if (end == std::string::npos) {
        out << document << "{\n  \"ratios\": " << jsonArray(ratios) << "\n}\n";
        return;
    }
    // The last character that is not white space before that brace decides the separator: after
    // "{" the object is empty and a comma would be invalid, after a member such as "a": 1 the
    // comma is required.
    std::size_t last = document.find_last_not_of(" \t\r\n", end - 1);
    const bool empty = last != std::string::npos && document[last] == '{';
    out << document.substr(0, last + 1) << (empty ? "\n" : ",\n") << "  \"ratios\": " << jsonArray(ratios)
        << "\n}\n";
}

void writeCsv(std::ostream& out, const std::vector<Ratio>& ratios)
{
    out << "\nratio,value,goal,met,note\n";
    for (const Ratio& r : ratios) {
        // Missing values leave their field empty instead of dropping it, so the later columns stay
        // in place.
        out << csvField(r.name) << "," << (r.measured() ? number(r.value) : "") << "," << r.goalText() << ","
            << (r.goal == Ratio::Goal::None || !r.measured() ? ""
                       : r.met()                             ? "true"
                                                             : "false")
            << "," << csvField(r.note) << "\n";
    }
}

// Forwards everything to the reporter Google Benchmark would have used and adds the ratios at the
// end. A JSON report is held until the end so that the ratios go inside its object.
class Reporter : public benchmark::BenchmarkReporter {
public:
    Reporter(benchmark::BenchmarkReporter* inner, Clock clock, RatioFunction ratios)
        : _inner(inner)
        , _clock(clock)
        , _ratios(std::move(ratios))
    {
        // The concrete type of the inner reporter is what tells the format; one that is neither
        // JSON nor CSV is treated as console. The pointer is not owned and must outlive this
        // object.
        if (dynamic_cast<benchmark::JSONReporter*>(inner) != nullptr) {
            _format = Format::Json;
        } else if (dynamic_cast<benchmark::CSVReporter*>(inner) != nullptr) {
            _format = Format::Csv;
        }
    }

    bool ReportContext(const Context& context) override
    {
        // Google Benchmark gives a file reporter its stream after construction: pass it on here.
        _inner->SetOutputStream(_format == Format::Json ? &_json : &GetOutputStream());
        _inner->SetErrorStream(&GetErrorStream());
        return _inner->ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // A failed run adds no time, so a benchmark with nothing but failures ends up as "not
            // measured". The inner reporter still shows it, since the whole list is forwarded
            // below.
            if (run.error_occurred) {
                continue;
            }
            const double time = _clock == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
            // The adjusted time is per iteration in the run's own unit, and the multiplier is the
            // number of such units in a second: 2.5 ms becomes 2.5 / 1000 = 0.0025 s. Benchmarks
            // with different units can thus be divided by each other.
            const double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                _times.addIteration(run.benchmark_name(), seconds);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // run_name lacks the "_median" suffix that benchmark_name() would add, so the key
                // equals the one used for the iterations.
                _times.setMedian(run.run_name.str(), seconds);
            }
        }
        _inner->ReportRuns(runs);
    }

    void Finalize() override
    {
        // The inner reporter must finish first: the JSON one writes its closing brackets here, and
        // writeJson looks for them.
        _inner->Finalize();
        const std::vector<Ratio> ratios = _ratios(_times);
        std::ostream& out = GetOutputStream();
        switch (_format) {
        case Format::Console:
            writeConsole(out, ratios);
            break;
        case Format::Json:
            writeJson(out, _json.str(), ratios);
            break;
        case Format::Csv:
            writeCsv(out, ratios);
            break;
        }
        out.flush();
    }

private:
    benchmark::BenchmarkReporter* _inner;
    Clock _clock;
    RatioFunction _ratios;
    Format _format = Format::Console;
    std::ostringstream _json;
    Times _times;
};

// The value of a string flag as Google Benchmark reads it: its environment variable
// (BENCHMARK_<NAME>), then the last "--<name>=value" of the command line.
std::string stringFlag(const std::vector<char*>& args, const std::string& name, std::string value)
{
    // The name must start with "benchmark_", which is cut off before the rest is joined to the
    // upper-case prefix: "benchmark_out" gives BENCHMARK_OUT.
    std::string variable = "BENCHMARK_" + name.substr(std::strlen("benchmark_"));
    std::transform(variable.begin(), variable.end(), variable.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (const char* fromEnvironment = std::getenv(variable.c_str())) {
        value = fromEnvironment;
    }
    const std::string prefix = "--" + name + "=";
    // There is no early exit, so the last match wins. The "=" in the prefix keeps
    // "--benchmark_out" from matching "--benchmark_out_format=json".
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strncmp(args[i], prefix.c_str(), prefix.size()) == 0) {
            value = args[i] + prefix.size();
        }
    }
    return value;
}

// The reporter of --benchmark_out's file as Google Benchmark makes it; null without that flag or
// with a format it does not know (it then reports the error itself).
std::unique_ptr<benchmark::BenchmarkReporter> fileReporter(const std::vector<char*>& args)
{
    if (stringFlag(args, "benchmark_out", "").empty()) {
        return nullptr;
    }
    const std::string format = stringFlag(args, "benchmark_out_format", "json");
    if (format == "json") {
        return std::make_unique<benchmark::JSONReporter>();
    }
    if (format == "csv") {
        return std::make_unique<benchmark::CSVReporter>();
    }
    if (format == "console") {
        // OO_None turns colour off, which keeps terminal escape codes out of the file.
        return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
    }
    return nullptr;
}

} // namespace

int run(int argc, char** argv, const RatioFunction& ratios, const Options& options)
{
    // A copy, because default flags are inserted and Initialize removes the flags it recognises.
    // The caller's argv keeps its contents; argc must be at least 1.
    std::vector<char*> args(argv, argv + argc);
    const bool hasRepetitions = std::any_of(args.begin() + 1, args.end(),
        [](const char* arg) { return std::strncmp(arg, "--benchmark_repetitions", 23) == 0; });
    std::vector<std::string> defaults = options.defaultFlags;
    if (!hasRepetitions) {
        for (std::size_t i = 0; i < defaults.size(); ++i) {
            // The defaults go in order right after the program name: program, X with defaults A, B
            // becomes program, A, B, X, so a later flag of the user overrides a default. The
            // pointers lead into the strings of `defaults`, which must not change or go away while
            // args is in use.
            args.insert(args.begin() + 1 + static_cast<std::ptrdiff_t>(i), defaults[i].data());
        }
    }
    // This has to come before Initialize, which takes the output flags out of args.
    std::unique_ptr<benchmark::BenchmarkReporter> fileInner = fileReporter(args);
    // Counted before the closing null is added, as argc does not include argv's terminator.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    Reporter display(benchmark::CreateDefaultDisplayReporter(), options.clock, ratios);
    if (fileInner) {
        // Declared after fileInner and in an inner scope, so the wrapper goes away before the
        // reporter it points to.
        Reporter file(fileInner.get(), options.clock, ratios);
        benchmark::RunSpecifiedBenchmarks(&display, &file);
    } else {
        benchmark::RunSpecifiedBenchmarks(&display);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace benchratio
