// Mouth-to-ear delay of a call between two programs: a private PulseAudio server, the local
// platform program and two room_probe --audio processes (noise reduction off, no voice-activity
// modes). Tone bursts are written at real-time pace into ada's pipe source; grace's sink monitor
// is recorded, each burst is found there by cross-correlation, and both ends are stamped on the
// same steady clock. Each iteration is one burst; its manual time is that burst's delay.
//
// The baseline is the sum of the configured buffers on the way: the capture fragment (20 ms), one
// Opus frame (20), one jitter-buffer step (20), the mixer granule (20), the playback length (60)
// and the bench's own monitor fragment (20).
//
//   build/ci/bin/audio_latency_bench

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "audio_call_rig.h"
#include "ratio_reporter.h"

namespace {

using namespace audiocall;

constexpr int monitorFragmentMs = 20;
constexpr double baselineMs = 20 + 20 + 20 + 20 + 60 + monitorFragmentMs;
constexpr int burstMs = 60;
constexpr double gapSeconds = 0.5;

std::vector<double> g_delaysMs;

std::vector<float> burst()
{
    const int n = rate * burstMs / 1000;
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
        s[static_cast<std::size_t>(i)]
            = static_cast<float>(0.5 * window * std::sin(2.0 * M_PI * 1000.0 * i / rate));
    }
    return s;
}

// The position in `heard` where `sound` fits best, by the samples' cross-correlation.
std::size_t bestLag(const std::vector<float>& heard, const std::vector<float>& sound)
{
    std::size_t best = 0;
    double bestDot = -1e300;
    for (std::size_t lag = 0; lag + sound.size() <= heard.size(); ++lag) {
        double dot = 0.0;
        for (std::size_t i = 0; i < sound.size(); i += 2) {
            dot += static_cast<double>(heard[lag + i]) * sound[i];
        }
        if (dot > bestDot) {
            bestDot = dot;
            best = lag;
        }
    }
    return best;
}

struct Call {
    Rig rig;
    std::unique_ptr<MonitorRecorder> monitor;
    std::unique_ptr<PipeFeeder> feeder;
    std::unique_ptr<Probe> ada;
    std::unique_ptr<Probe> grace;
    QString problem;

    bool start()
    {
        if (!rig.startPulse()) {
            problem = "the private PulseAudio server did not start";
            return false;
        }
        if (!rig.startPlatform(QStringLiteral(KORVANTA_LOCALPLATFORM), &problem)) {
            return false;
        }
        monitor = std::make_unique<MonitorRecorder>("korvanta_b.monitor", monitorFragmentMs);
        feeder = std::make_unique<PipeFeeder>(rig.pulse.pipePath());
        const QStringList chain { "--vad-modes", "0", "--noise-reduction", "off", "--aec", "off" };
        grace = rig.startProbe(QStringLiteral(ROOM_PROBE), "grace",
            QStringList { "--audio", "korvanta_quiet,korvanta_b" } + chain);
        ada = rig.startProbe(
            QStringLiteral(ROOM_PROBE), "ada", QStringList { "--audio", "korvanta_pipe,korvanta_a" } + chain);
        if (!rig.waitForSound(*grace, QStringLiteral("user-ada"))) {
            problem = "grace never played ada's stream";
            return false;
        }
        // A burst to settle the jitter buffer, not counted.
        measure();
        return true;
    }

    // One burst's delay in milliseconds, < 0 when it was not found.
    double measure()
    {
        static const std::vector<float> tone = burst();
        const int index = feeder->queue(tone);
        waitUntil([&] { return feeder->writtenAt(index) > 0; });
        const double written = feeder->writtenAt(index);
        const std::size_t from
            = monitor->frames() > static_cast<std::size_t>(rate) ? monitor->frames() - rate : 0;
        // The burst and a second for its way; then the gap before the next one.
        waitUntil(
            [&] { return now() >= written + 1.0 && monitor->timeOf(monitor->frames()) >= written + 1.0; });
        const std::vector<float> heard = monitor->samples(from, monitor->frames() - from);
        waitUntil([&] { return now() >= written + 1.0 + gapSeconds; });
        double peak = 0.0;
        for (float v : heard) {
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
        }
        if (peak < 0.05) {
            return -1.0;
        }
        const std::size_t lag = bestLag(heard, tone);
        return (monitor->timeOf(from + lag) - written) * 1000.0;
    }
};

void BM_ToneBurstAdaToGrace(benchmark::State& state)
{
    Call call;
    if (!call.start()) {
        state.SkipWithError(call.problem.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        const double ms = call.measure();
        if (ms < 0) {
            state.SkipWithError("a burst was not heard");
            break;
        }
        g_delaysMs.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    call.ada->quit();
    call.grace->quit();
}
BENCHMARK(BM_ToneBurstAdaToGrace)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(
        values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[at];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchratio::run(argc, argv, [](const benchratio::Times&) {
        const double median = percentile(g_delaysMs, 0.5);
        const double p95 = percentile(g_delaysMs, 0.95);
        char note[160];
        std::snprintf(note, sizeof note,
            "median %.1f ms, p95 %.1f ms over %zu bursts; baseline %.0f ms of buffers", median, p95,
            g_delaysMs.size(), baselineMs);
        std::printf("tone bursts ada to grace: %s\n", note);
        return std::vector<benchratio::Ratio> {
            benchratio::atMost(
                "median delay / configured buffers", median < 0 ? -1.0 : median / baselineMs, 1.5, note),
            benchratio::reported("p95 delay / configured buffers", p95 < 0 ? -1.0 : p95 / baselineMs, note),
        };
    });
}
