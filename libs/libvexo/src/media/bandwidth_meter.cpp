/*
 * Adapts a selected bitrate to reported latency and quality values. The setters store a value and
 * emit its signal; those signals drive updateSaturation, which derives one flag and wakes the
 * timer when the flag flips. On each tick determineAction lowers the bitrate, raises it or stops
 * the timer, and two hold times limit how often either step may happen.
 */
#include "media/bandwidth_meter.h"

#include <algorithm>
#include <cmath>

#include <QtGlobal>

#include "core/flog.h"

BandwidthMeter::BandwidthMeter(QObject* parent)
    : BandwidthMeter(Config(), parent)
{
}

BandwidthMeter::BandwidthMeter(const Config& config, QObject* parent)
    : QObject(parent)
    , _config(config)
    , _timer(this)
{
    // A QTimer with interval 0 would fire on every pass of the event loop, so anything below one
    // millisecond is refused.
    if (_config.actionInterval.count() < 1) {
        throw FLOG_EXCEPTION("invalid actionInterval value")
            << flog::field("interval", static_cast<int>(_config.actionInterval.count()));
    }
    _timer.setInterval(_config.actionInterval);
    connect(&_timer, &QTimer::timeout, this, &BandwidthMeter::determineAction);
    connect(this, &BandwidthMeter::streamLatencyChanged, this, &BandwidthMeter::updateSaturation);
    connect(this, &BandwidthMeter::streamQualityChanged, this, &BandwidthMeter::updateSaturation);
    connect(this, &BandwidthMeter::enabledChanged, this, &BandwidthMeter::updateSaturation);
    const TimePoint start = now();
    // A new meter has to wait out both holds, by default 1500 ms before it lowers and 4000 ms
    // before it raises; reset() clears them instead.
    _nextDowngradeAllowed = start + _config.downgradeHold;
    _nextUpgradeAllowed = start + _config.upgradeHold;
}

BandwidthMeter::TimePoint BandwidthMeter::now() const
{
    if (_config.clock) {
        return _config.clock();
    }
    return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now().time_since_epoch());
}

// Keeps the result between 500 and the target; a target below 500, such as 0, still gives 500. The
// wide parameter lets callers add an increment without overflowing int.
int BandwidthMeter::clamp(long long bitrate) const
{
    const long long cap = _targetBitrate > minBitrate ? _targetBitrate : minBitrate;
    return static_cast<int>(std::max<long long>(minBitrate, std::min(bitrate, cap)));
}

void BandwidthMeter::setSelectedBitrate(int bitrate)
{
    if (bitrate == _selectedBitrate) {
        return;
    }
    _selectedBitrate = bitrate;
    emit selectedBitrateChanged(bitrate);
}

void BandwidthMeter::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    // Must run while _enabled is still true, because the latency and quality setters ignore values
    // once the meter is disabled.
    if (!enabled) {
        reset();
    }
    _enabled = enabled;
    emit enabledChanged(enabled);
    if (!_enabled) {
        _timer.stop();
        setSelectedBitrate(clamp(_targetBitrate));
    }
}

void BandwidthMeter::setStreamLatency(double latency)
{
    // qFuzzyCompare is unreliable when one side is 0, so both sides are shifted by 1.
    if (!_enabled || qFuzzyCompare(latency + 1.0, _streamLatency + 1.0)) {
        return;
    }
    _streamLatency = latency;
    emit streamLatencyChanged(latency);
}

void BandwidthMeter::setStreamQuality(double quality)
{
    if (!_enabled || qFuzzyCompare(quality + 1.0, _streamQuality + 1.0)) {
        return;
    }
    _streamQuality = quality;
    emit streamQualityChanged(quality);
}

void BandwidthMeter::setTargetBitrate(int bitrate)
{
    if (bitrate == _targetBitrate) {
        return;
    }
    _targetBitrate = bitrate;
    emit targetBitrateChanged(bitrate);
    // A higher target does not lift the selected bitrate at once. With 500000 selected, a target
    // of 2000000 is approached through upgrades, while a target of 300000 applies immediately, as
    // does the first target.
    if (_enabled && _selectedBitrate != 0 && bitrate >= _selectedBitrate) {
        if (bitrate != _selectedBitrate) {
            scheduleAction();
        }
        return;
    }
    setSelectedBitrate(clamp(bitrate));
}

void BandwidthMeter::reset()
{
    _bitrateIncrement = initialIncrement;
    _nextUpgradeAllowed.reset();
    _nextDowngradeAllowed.reset();
    setSelectedBitrate(clamp(_targetBitrate));
    if (_enabled) {
        setStreamLatency(0);
    }
    if (_enabled) {
        setStreamQuality(0);
    }
    FLOG_DEBUG << "bandwidth meter has been reset";
}

void BandwidthMeter::updateSaturation()
{
    // Either value alone is enough, and the limits themselves do not count: quality 50 with
    // latency 600 is not saturated.
    const bool saturated = _enabled && (_streamQuality > 50 || _streamLatency > 600);
    if (saturated == _saturated) {
        return;
    }
    if (saturated) {
        _nextUpgradeAllowed = now() + _config.upgradeHold;
    }
    _saturated = saturated;
    FLOG_DEBUG << "bandwidth saturated flag changing" << flog::field("saturated", saturated)
               << flog::field("streamQuality", _streamQuality)
               << flog::field("streamLatency", _streamLatency);
    emit saturatedChanged(saturated);
    scheduleAction();
}

void BandwidthMeter::scheduleAction()
{
    if (_timer.isActive()) {
        return;
    }
    // The timer has to be active before determineAction runs: that method calls back here, and
    // only the check above ends the recursion.
    _timer.start();
    determineAction();
}

void BandwidthMeter::determineAction()
{
    const TimePoint current = now();
    // Saturation is tested first, so the bitrate never rises while the flag is set. The timer
    // keeps running during a hold, which is therefore noticed at the first tick after it ends.
    if (_enabled && _saturated) {
        if (reached(_nextDowngradeAllowed, current)) {
            performDowngrade();
        }
        scheduleAction();
        return;
    }
    if (_enabled && _selectedBitrate < _targetBitrate) {
        if (reached(_nextUpgradeAllowed, current)) {
            performUpgrade();
        }
        scheduleAction();
        return;
    }
    _timer.stop();
}

void BandwidthMeter::performDowngrade()
{
    const TimePoint current = now();
    _nextDowngradeAllowed = current + _config.downgradeHold;
    _nextUpgradeAllowed = current + _config.upgradeHold;
    const int old = _selectedBitrate;
    // 1000000 becomes 750000; 600 would become 450 and is lifted to 500. The increment then drops
    // to its minimum, so the climb back starts in small steps.
    setSelectedBitrate(clamp(static_cast<long long>(std::trunc(static_cast<double>(old) * 0.75))));
    _bitrateIncrement = minIncrement;
    FLOG_DEBUG << "downgrade" << flog::field("selectedBitrate", _selectedBitrate)
               << flog::field("delta", _selectedBitrate - old)
               << flog::field("bitrateIncrement", _bitrateIncrement);
}

void BandwidthMeter::performUpgrade()
{
    // With the downgrade hold cleared, saturation that follows a raise can be answered without
    // waiting.
    _nextDowngradeAllowed.reset();
    _nextUpgradeAllowed = now() + _config.upgradeHold;
    const int old = _selectedBitrate;
    setSelectedBitrate(clamp(static_cast<long long>(old) + _bitrateIncrement));
    if (_selectedBitrate == old) {
        return;
    }
    // After a downgrade the first raise adds 4000 and the next 5600. Growth ends at 100000, which
    // is also the starting value, so a meter that has never downgraded keeps adding 100000.
    const auto grown = static_cast<long long>(std::trunc(static_cast<double>(_bitrateIncrement) * 1.4));
    _bitrateIncrement = static_cast<int>(std::clamp<long long>(grown, minIncrement, initialIncrement));
    FLOG_DEBUG << "upgrade" << flog::field("selectedBitrate", _selectedBitrate)
               << flog::field("delta", _selectedBitrate - old)
               << flog::field("bitrateChangeModifier", _bitrateIncrement);
}
