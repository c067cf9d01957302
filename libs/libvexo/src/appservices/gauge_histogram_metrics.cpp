/*
 * Samples metrics on a timer and, for histograms, condenses the values gathered since the last
 * sample point into statistics. Enabling a gauge starts its timer, and each timeout calls
 * createSamplePoint. The histogram's override first computes the statistics that extraFields()
 * returns, then runs the base step. Computing them empties the sample buffer, so each sample point
 * covers only the values written since the one before.
 */
#include "appservices/gauge_histogram_metrics.h"
#include <QMetaMethod>

#include <algorithm>
#include <cmath>

#include "core/flog.h"

namespace metrics {
namespace {

const QList<double>& defaultPercentiles()
{
    static const QList<double> percentiles { 0.75, 0.9, 0.95 };
    return percentiles;
}

} // namespace

GaugeMetrics::GaugeMetrics(QObject* parent)
    : EventMetrics(parent)
{
    _timer.setInterval(_interval);
    connect(this, &GaugeMetrics::enabledChanged, this, &GaugeMetrics::updateTimer);
    // createSamplePoint is virtual, so the timeout reaches the histogram's override although the
    // base method is named here.
    connect(&_timer, &QTimer::timeout, this, &EventMetrics::createSamplePoint);
}

GaugeMetrics::~GaugeMetrics() = default;

void GaugeMetrics::setEnabled(bool enabled)
{
    if (enabled != _enabled) {
        _enabled = enabled;
        emit enabledChanged();
    }
}

void GaugeMetrics::setInterval(int interval)
{
    // At least 1 ms, because a QTimer with interval 0 fires on every pass of the event loop.
    interval = std::max(interval, 1);
    if (interval == _interval) {
        return;
    }
    _interval = interval;
    _timer.setInterval(_interval);
    emit intervalChanged();
}

void GaugeMetrics::updateTimer()
{
    if (_enabled && !_timer.isActive()) {
        _timer.start();
    } else if (!_enabled && _timer.isActive()) {
        _timer.stop();
    }
}

HistogramMetrics::HistogramMetrics(QObject* parent)
    : GaugeMetrics(parent)
    , _percentiles(defaultPercentiles())
    , _percentilePrefix(QStringLiteral("p"))
{
    updatePercentileKeys();
}

HistogramMetrics::~HistogramMetrics() = default;

void HistogramMetrics::overwriteOldest(double value)
{
    // Called only when the buffer is full. The first overflow replaces index 0, and after index
    // 99999 _next wraps to 0, so the oldest value is the one replaced.
    _samples[_next] = value;
    _next = (_next + 1) % maxSamples;
    ++_dropped;
}

void HistogramMetrics::connectNotify(const QMetaMethod& signal)
{
    // An invalid method stands for connections made without a signal: counted as listening.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&HistogramMetrics::valueChanged)) {
        // Qt may call this on whichever thread makes the connection, hence the atomic flag.
        _valueWatched.store(true, std::memory_order_relaxed);
    }
    GaugeMetrics::connectNotify(signal);
}

void HistogramMetrics::setPercentiles(const QList<double>& percentiles)
{
    if (percentiles == _percentiles) {
        return;
    }
    _percentiles = percentiles;
    updatePercentileKeys();
    emit percentilesChanged();
}

void HistogramMetrics::setPercentilePrefix(const QString& prefix)
{
    if (prefix != _percentilePrefix) {
        _percentilePrefix = prefix;
        updatePercentileKeys();
        emit percentilePrefixChanged();
    }
}

void HistogramMetrics::updatePercentileKeys()
{
    _percentileKeys.clear();
    for (double fraction : std::as_const(_percentiles)) {
        // The limit to 0..1 keeps the later index inside the samples: 1.5 becomes 1 with key
        // "p100". Keys are rounded to whole percents but the fraction is not, so 0.999 is also
        // named "p100".
        const double g = std::clamp(fraction, 0.0, 1.0);
        _percentileKeys.append({ _percentilePrefix + QString::number(g * 100, 'f', 0), g });
    }
}

void HistogramMetrics::createSamplePoint()
{
    computeStatistics();
    EventMetrics::createSamplePoint();
}

void HistogramMetrics::computeStatistics()
{
    if (_dropped > 0) {
        FLOG_WARNING << "histogram samples dropped" << flog::field("obj", this)
                     << flog::field("dropped", _dropped);
    }
    // Minimum, maximum, median and percentiles are read by position and need this order. Losing
    // the ring order is harmless, as the buffer is cleared below.
    std::sort(_samples.begin(), _samples.end());
    const std::size_t n = _samples.size();
    double mean = 0;
    double variance = 0;
    if (n > 0) {
        double sum = 0;
        for (double sample : _samples) {
            sum += sample;
        }
        mean = sum / double(n);
        double squares = 0;
        for (double sample : _samples) {
            squares += (sample - mean) * (sample - mean);
        }
        // Divides by n, not n - 1: the samples 1, 2, 3, 4 have mean 2.5 and variance 5 / 4 = 1.25.
        variance = squares / double(n);
    }
    double median = 0;
    if (n == 1) {
        median = _samples[0];
    } else if (n > 1) {
        median = n % 2 ? _samples[n / 2] : (_samples[n / 2 - 1] + _samples[n / 2]) / 2;
    }
    _statistics.insert(QStringLiteral("min"), n ? _samples.front() : 0.0);
    _statistics.insert(QStringLiteral("max"), n ? _samples.back() : 0.0);
    _statistics.insert(QStringLiteral("median"), median);
    _statistics.insert(QStringLiteral("count"), qint64(n));
    _statistics.insert(QStringLiteral("mean"), mean);
    _statistics.insert(QStringLiteral("variance"), variance);
    _statistics.insert(QStringLiteral("stddev"), variance > 0 ? std::sqrt(variance) : 0.0);
    for (const auto& [key, g] : std::as_const(_percentileKeys)) {
        // The index is cut down, not interpolated: with 1, 2, 3, 4 and 0.75, 3 * 0.75 = 2.25
        // selects index 2, the value 3. An interval without samples reports 0, told apart by its
        // count of 0.
        _statistics.insert(key, n ? _samples[std::size_t(double(n - 1) * g)] : 0.0);
    }
    // clear() keeps the vector's capacity, so the next interval can refill it without
    // reallocating.
    _samples.clear();
    _next = 0;
    _dropped = 0;
}

} // namespace metrics
