// A 10,000-sample trace of upstream latency with saturation episodes, one sample per action tick
// on an injected clock, through the bandwidth meter and both settings selectors as the interface
// chains them (target step -> meter -> step for the selected bitrate). Baseline: the same samples
// written into a bare QObject double property whose one slot tests the threshold.
// Goal: at most 3x the baseline.

#include <chrono>
#include <vector>

#include <QCoreApplication>
#include <QObject>

#include <benchmark/benchmark.h>

#include "media/bandwidth_manager.h"
#include "media/bandwidth_meter.h"
#include "media/bandwidth_settings_selector.h"
#include "ratio_reporter.h"

namespace {

using namespace std::chrono_literals;

constexpr int sampleCount = 10000;

// Calm stretches with jitter, broken by saturated episodes of a few seconds.
const std::vector<double>& trace()
{
    static const std::vector<double> samples = [] {
        std::vector<double> s;
        s.reserve(sampleCount);
        for (int i = 0; i < sampleCount; ++i) {
            const bool episode = (i / 200) % 5 == 4;
            s.push_back(episode ? 650.0 + (i % 37) * 10.0 : 40.0 + (i % 23) * 7.5);
        }
        return s;
    }();
    return samples;
}

class ThresholdProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
public:
    ThresholdProbe() { connect(this, &ThresholdProbe::valueChanged, this, &ThresholdProbe::check); }
    double value() const { return _value; }
    void setValue(double value)
    {
        if (qFuzzyCompare(value + 1.0, _value + 1.0)) {
            return;
        }
        _value = value;
        emit valueChanged(value);
    }
    bool over() const { return _over; }

signals:
    void valueChanged(double value);

private slots:
    void check() { _over = _value > 600; }

private:
    double _value = 0;
    bool _over = false;
};

void BM_meterAndSelectors(benchmark::State& state)
{
    BandwidthManager manager;
    std::chrono::milliseconds now { 0 };
    BandwidthMeter::Config config;
    config.clock = [&now] { return now; };
    BandwidthMeter meter(config);
    BandwidthSettingsSelector target;
    EncoderSettingsSelector fitted;
    QObject::connect(&target, &BandwidthSettingsSelector::encoderSettingsChanged, &meter,
        [&](EncoderSettings* step) { meter.setTargetBitrate(step->bitrate()); });
    QObject::connect(&target, &BandwidthSettingsSelector::encoderSettingsChanged, &fitted,
        &EncoderSettingsSelector::setTargetEncoderSettings);
    QObject::connect(
        &meter, &BandwidthMeter::selectedBitrateChanged, &fitted, &EncoderSettingsSelector::setMaxBitrate);
    target.setManager(&manager);
    fitted.setManager(&manager);
    target.setProfile(QStringLiteral("default.webcam"));
    target.setParticipantCount(3);
    target.setQuality(QStringLiteral("normal"));
    const std::vector<double>& samples = trace();
    for (auto _ : state) {
        for (const double latency : samples) {
            now += 250ms;
            meter.setStreamLatency(latency);
            if (meter.actionTimerActive()) {
                QMetaObject::invokeMethod(&meter, "determineAction", Qt::DirectConnection);
            }
        }
        benchmark::DoNotOptimize(fitted.encoderSettings());
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}

void BM_bareThresholdProperty(benchmark::State& state)
{
    ThresholdProbe probe;
    const std::vector<double>& samples = trace();
    for (auto _ : state) {
        for (const double latency : samples) {
            probe.setValue(latency);
        }
        benchmark::DoNotOptimize(probe.over());
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
}

BENCHMARK(BM_meterAndSelectors);
BENCHMARK(BM_bareThresholdProperty);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the meter's action timer needs the main thread's dispatcher
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "BM_meterAndSelectors", "BM_bareThresholdProperty", 3.0,
            "10,000 latency samples, clock injected" } }));
}

#include "bandwidth_meter_bench.moc"
