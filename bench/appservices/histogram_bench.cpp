// One histogram sample point (values written, statistics computed, the point emitted) beside the
// bare work: sorting and summing a vector of the same values.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "appservices/gauge_histogram_metrics.h"
#include "ratio_reporter.h"

namespace {

// The seed is fixed, so two calls with the same n return the same values in the same order. Both
// benchmarks of one size therefore work on identical data.
std::vector<double> randomValues(std::size_t n)
{
    std::mt19937 generator(42);
    std::uniform_real_distribution<double> distribution(0, 1000);
    std::vector<double> values(n);
    for (double& value : values) {
        value = distribution(generator);
    }
    return values;
}

// The histogram lives across iterations. Each one writes all values again and then takes one
// point, so the time covers the per-value writes as well as the statistics.
void BM_histogramSamplePoint(benchmark::State& state)
{
    const std::vector<double> values = randomValues(std::size_t(state.range(0)));
    metrics::HistogramMetrics histogram;
    histogram.setMeasurement(QStringLiteral("bench"));
    double last = 0;
    // Connected without a context object, the lambda runs directly while the signal is emitted,
    // not from an event loop.
    QObject::connect(&histogram, &metrics::EventMetrics::samplePoint,
        [&](const QString&, const metrics::TagMap&, const metrics::FieldMap& fields) {
            last = fields.value(QStringLiteral("mean")).toDouble();
        });
    for (auto _ : state) {
        for (double value : values) {
            histogram.setValue(value);
        }
        histogram.createSamplePoint();
        benchmark::DoNotOptimize(last);
    }
}

void BM_sortAndSum(benchmark::State& state)
{
    const std::vector<double> values = randomValues(std::size_t(state.range(0)));
    std::vector<double> samples;
    for (auto _ : state) {
        // clear() keeps the capacity, so only the first iteration pays for growing the vector.
        samples.clear();
        for (double value : values) {
            samples.push_back(value);
        }
        std::sort(samples.begin(), samples.end());
        const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
        double squares = 0;
        for (double sample : samples) {
            squares += (sample - mean) * (sample - mean);
        }
        // This is the deviation over the whole set, dividing by n: for 2 and 4 the mean is 3, the
        // squares sum to 2 and the result is 1.
        benchmark::DoNotOptimize(std::sqrt(squares / double(samples.size())));
    }
}

// The argument becomes part of the run's name, as in BM_sortAndSum/1000. main() looks the runs up
// by these names, so a size changed here must be changed there too.
BENCHMARK(BM_histogramSamplePoint)->Arg(1000)->Arg(100000);
BENCHMARK(BM_sortAndSum)->Arg(1000)->Arg(100000);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchratio::run(argc, argv,
        benchratio::timeRatios({
            { "BM_histogramSamplePoint/1000", "BM_sortAndSum/1000", 1.5, "1 000 values" },
            { "BM_histogramSamplePoint/100000", "BM_sortAndSum/100000", 1.5, "100 000 values" },
        }));
}
