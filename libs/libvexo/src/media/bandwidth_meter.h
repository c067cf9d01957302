#pragma once

// Moves the selected bitrate of one outgoing video between 500 and its target: down by a quarter
// while the upstream is saturated (latency or quality over their limits), back up in growing
// increments when it is not. Its timer runs only while there is something to do. The holds run on
// a monotonic clock, so a step of the wall clock neither freezes nor hurries the adaptation.

#include <chrono>
#include <functional>
#include <optional>

#include <QObject>
#include <QTimer>

class BandwidthMeter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool saturated READ saturated NOTIFY saturatedChanged)
    Q_PROPERTY(double streamLatency READ streamLatency WRITE setStreamLatency NOTIFY streamLatencyChanged)
    Q_PROPERTY(double streamQuality READ streamQuality WRITE setStreamQuality NOTIFY streamQualityChanged)
    Q_PROPERTY(int targetBitrate READ targetBitrate WRITE setTargetBitrate NOTIFY targetBitrateChanged)
    Q_PROPERTY(int selectedBitrate READ selectedBitrate NOTIFY selectedBitrateChanged)

public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::chrono::milliseconds()>;

    struct Config {
        std::chrono::milliseconds actionInterval { 250 };
        std::chrono::milliseconds downgradeHold { 1500 };
        std::chrono::milliseconds upgradeHold { 4000 };
        Clock clock; // empty: the steady clock
    };

    static constexpr int minBitrate = 500;
    static constexpr int initialIncrement = 100000;
    static constexpr int minIncrement = 4000;

    explicit BandwidthMeter(QObject* parent = nullptr);
    explicit BandwidthMeter(const Config& config, QObject* parent = nullptr);

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool saturated() const { return _saturated; }
    double streamLatency() const { return _streamLatency; }
    void setStreamLatency(double latency);
    double streamQuality() const { return _streamQuality; }
    void setStreamQuality(double quality);
    int targetBitrate() const { return _targetBitrate; }
    void setTargetBitrate(int bitrate);
    int selectedBitrate() const { return _selectedBitrate; }
    int bitrateIncrement() const { return _bitrateIncrement; }
    bool actionTimerActive() const { return _timer.isActive(); }

public slots:
    void reset();

signals:
    void enabledChanged(bool value);
    void saturatedChanged(bool value);
    void streamLatencyChanged(double value);
    void streamQualityChanged(double value);
    void targetBitrateChanged(int bitrate);
    void selectedBitrateChanged(int bitrate);

private slots:
    void determineAction();
    void updateSaturation();

private:
    using TimePoint = std::chrono::milliseconds;

    TimePoint now() const;
    static bool reached(const std::optional<TimePoint>& hold, TimePoint now) { return !hold || now >= *hold; }
    int clamp(long long bitrate) const;
    void setSelectedBitrate(int bitrate);
    void scheduleAction();
    void performDowngrade();
    void performUpgrade();

    Config _config;
    QTimer _timer;
    bool _enabled = true;
    bool _saturated = false;
    double _streamLatency = 0;
    double _streamQuality = 0;
    int _targetBitrate = 0;
    int _selectedBitrate = 0;
    int _bitrateIncrement = initialIncrement;
    std::optional<TimePoint> _nextDowngradeAllowed;
    std::optional<TimePoint> _nextUpgradeAllowed;
};
