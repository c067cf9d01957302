#pragma once

// Metrics that sample on their own: a gauge at a fixed interval while enabled, and a histogram that
// also collects the values written between two sample points and adds their statistics. The
// histogram keeps the newest 100 000 values; older ones are dropped and counted in one warning
// per sample point.

#include <QList>
#include <QTimer>
#include <atomic>

#include <vector>

#include "appservices/metrics_elements.h"

namespace metrics {

class GaugeMetrics : public EventMetrics {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
public:
    explicit GaugeMetrics(QObject* parent = nullptr);
    ~GaugeMetrics() override;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    int interval() const { return _interval; }
    void setInterval(int interval);
    bool timerRunning() const { return _timer.isActive(); }

signals:
    void enabledChanged();
    void intervalChanged();

private slots:
    void updateTimer();

private:
    bool _enabled = false;
    int _interval = 10000;
    QTimer _timer;
};

class HistogramMetrics : public GaugeMetrics {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QList<double> percentiles READ percentiles WRITE setPercentiles NOTIFY percentilesChanged)
    Q_PROPERTY(QString percentilePrefix READ percentilePrefix WRITE setPercentilePrefix NOTIFY
            percentilePrefixChanged)
public:
    static constexpr std::size_t maxSamples = 100000;

    explicit HistogramMetrics(QObject* parent = nullptr);
    ~HistogramMetrics() override;

    double value() const { return _value; }
    // Called for every value of a busy source: the common path stays inline and announces the
    // change only while something listens (a connection or a QML binding; once watched, always).
    void setValue(double value)
    {
        if (_samples.size() < maxSamples) [[likely]] {
            _samples.push_back(value);
        } else {
            overwriteOldest(value);
        }
        if (qFuzzyCompare(1 + value, 1 + _value)) {
            return;
        }
        _value = value;
        if (_valueWatched.load(std::memory_order_relaxed)) {
            emit valueChanged();
        }
    }
    QList<double> percentiles() const { return _percentiles; }
    void setPercentiles(const QList<double>& percentiles);
    QString percentilePrefix() const { return _percentilePrefix; }
    void setPercentilePrefix(const QString& prefix);

    FieldMap extraFields() const override { return _statistics; }

public slots:
    void createSamplePoint() override;

signals:
    void valueChanged();
    void percentilesChanged();
    void percentilePrefixChanged();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void computeStatistics();
    void updatePercentileKeys();
    void overwriteOldest(double value);

    double _value = 0;
    std::atomic<bool> _valueWatched { false };
    QList<double> _percentiles;
    QString _percentilePrefix;
    // The newest values, a ring once full: _next is the oldest then.
    std::vector<double> _samples;
    std::size_t _next = 0;
    qint64 _dropped = 0;
    FieldMap _statistics;
    // Each percentile's key and fraction (limited to 0..1), made when they change.
    QList<QPair<QString, double>> _percentileKeys;
};

} // namespace metrics
