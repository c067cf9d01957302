/*
 * Offers a history of samples to QML as properties whose notify signals refresh the bindings. The
 * average, max, min and the statistics text are read-only and share statisticsChanged, which is
 * emitted only after a pass over the window while statistics are enabled. Two switches act
 * independently: forcedUpdateInterval decides whether the timer or setInputValue() triggers
 * update(), and updatesEnabled decides whether update() adds a sample at all.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A fixed-length sliding window of float samples with optional statistics.
class GraphData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<float> dataset READ dataset NOTIFY datasetUpdated)
    Q_PROPERTY(bool debug READ debug WRITE setDebug NOTIFY debugChanged)
    Q_PROPERTY(float inputValue READ inputValue WRITE setInputValue NOTIFY inputValueChanged)
    Q_PROPERTY(int bufferSize READ bufferSize WRITE setBufferSize NOTIFY bufferSizeChanged)
    Q_PROPERTY(int forcedUpdateInterval READ forcedUpdateInterval WRITE setForcedUpdateInterval NOTIFY
            forcedUpdateIntervalChanged)
    Q_PROPERTY(
        bool enableStatistics READ enableStatistics WRITE setEnableStatistics NOTIFY enableStatisticsChanged)
    Q_PROPERTY(float average READ average NOTIFY statisticsChanged)
    Q_PROPERTY(float max READ max NOTIFY statisticsChanged)
    Q_PROPERTY(float min READ min NOTIFY statisticsChanged)
    Q_PROPERTY(QString statistics READ statistics NOTIFY statisticsChanged)
    Q_PROPERTY(bool updatesEnabled READ updatesEnabled WRITE setUpdatesEnabled NOTIFY updatesEnabledChanged)

public:
    explicit GraphData(QObject* parent = nullptr);

    // Returns a snapshot: QList shares its data until one side changes, so a later update() leaves
    // the caller's copy as it was.
    QList<float> dataset() const { return _dataset; }
    bool debug() const { return _debug; }
    void setDebug(bool value);
    float inputValue() const { return _inputValue; }
    Q_INVOKABLE void setInputValue(float value);
    int bufferSize() const { return _bufferSize; }
    void setBufferSize(int value);
    int forcedUpdateInterval() const { return _forcedUpdateInterval; }
    void setForcedUpdateInterval(int value);
    bool enableStatistics() const { return _enableStatistics; }
    void setEnableStatistics(bool value);
    float average() const { return _average; }
    float max() const { return _max; }
    float min() const { return _min; }
    QString statistics() const;
    bool updatesEnabled() const { return _updatesEnabled; }
    void setUpdatesEnabled(bool value);

    bool isTimerRunningForTesting() const { return _timer.isActive(); }

signals:
    void datasetUpdated();
    void debugChanged();
    void inputValueChanged();
    void bufferSizeChanged();
    void forcedUpdateIntervalChanged();
    void enableStatisticsChanged();
    void statisticsChanged();
    void updatesEnabledChanged();

public slots:
    // The timer's target, which can also be called by hand. Each call that is not disabled takes
    // the stored input once more, changed or not.
    void update();
    void initDataset();

private:
    void updateStatistics();

    // Oldest sample first. Holds exactly _bufferSize entries whenever no member function is
    // running.
    QList<float> _dataset;
    bool _debug = false;
    float _inputValue = 0;
    // Never below 0: a negative size holds no samples.
    int _bufferSize = 600;
    // In milliseconds: 33 gives about 30 samples a second.
    int _forcedUpdateInterval = 33;
    bool _enableStatistics = false;
    float _average = 0;
    float _max = 0;
    float _min = 0;
    // False makes update() return early, but the timer keeps ticking, so sampling resumes at the
    // next tick once this is true again.
    bool _updatesEnabled = true;
    QTimer _timer;
};
