/*
 * Samples a single float input into a fixed-length history and derives statistics from it. While
 * the timer runs, setInputValue() only stores the value and each tick calls update(), which
 * samples whatever is stored; with the timer stopped, setInputValue() calls update() itself.
 * update() appends, trims and then recomputes the statistics if they are enabled. Changing the
 * buffer size goes through initDataset(), which discards the history.
 */
#include "graph_data.h"

#include <algorithm>

GraphData::GraphData(QObject* parent)
    : QObject(parent)
{
    connect(&_timer, &QTimer::timeout, this, &GraphData::update);
    _timer.setSingleShot(false);
    _timer.start(_forcedUpdateInterval);
    initDataset();
}

// Fills the window with zeros instead of emptying it, so it has its full length from the start and
// update() has at most one sample to drop per call.
void GraphData::initDataset()
{
    _dataset = QList<float>(_bufferSize, 0.0f);
    _average = _max = _min = 0;
    emit datasetUpdated();
}

void GraphData::setDebug(bool value)
{
    _debug = value;
    emit debugChanged();
}

// There is no equality check: with the timer stopped, a repeated value must still add a sample.
void GraphData::setInputValue(float value)
{
    _inputValue = value;
    emit inputValueChanged();
    if (!_timer.isActive() && _updatesEnabled) {
        update();
    }
}

void GraphData::setBufferSize(int value)
{
    // A size below 0 acts as 0.
    value = std::max(0, value);
    if (value == _bufferSize) {
        return;
    }
    _bufferSize = value;
    emit bufferSizeChanged();
    initDataset();
}

void GraphData::setForcedUpdateInterval(int value)
{
    if (value == _forcedUpdateInterval) {
        return;
    }
    _forcedUpdateInterval = value;
    // An interval below 1 stops the timer, since a QTimer with interval 0 would fire on every pass
    // of the event loop.
    if (value < 1) {
        _timer.stop();
    } else {
        _timer.setInterval(value);
        if (!_timer.isActive()) {
            _timer.start();
        }
    }
    emit forcedUpdateIntervalChanged();
}

void GraphData::setEnableStatistics(bool value)
{
    if (value != _enableStatistics) {
        _enableStatistics = value;
        emit enableStatisticsChanged();
    }
}

void GraphData::setUpdatesEnabled(bool value)
{
    if (value != _updatesEnabled) {
        _updatesEnabled = value;
        emit updatesEnabledChanged();
    }
}

void GraphData::update()
{
    if (!_updatesEnabled) {
        return;
    }
    if (_dataset.isEmpty()) {
        initDataset();
    }
    _dataset.append(_inputValue);
    // With size 3, appending 5 to [0, 0, 0] gives [0, 0, 5]. With size 0 the new sample is removed
    // at once and the list stays empty.
    if (_dataset.size() > _bufferSize) {
        _dataset.removeFirst();
    }
    emit datasetUpdated();
    if (_enableStatistics) {
        updateStatistics();
    }
}

void GraphData::updateStatistics()
{
    QList<float> samples;
    samples.reserve(_dataset.size());
    for (float v : _dataset) {
        // Zeros are left out because they also fill the slots that have no sample yet: [0, 0, 2,
        // 4] gives average 3, max 4 and min 2. A measured 0 is skipped as well.
        if (v != 0.0f) {
            samples.append(v);
        }
    }
    if (samples.isEmpty()) {
        _average = _max = _min = 0;
    } else {
        float sum = 0;
        // Starting from a sample instead of 0 keeps the maximum right for negative values: [-3,
        // -1] gives -1.
        float largest = samples.first();
        float smallest = samples.first();
        for (float v : samples) {
            sum += v;
            if (v > largest) {
                largest = v;
            }
            if (v < smallest) {
                smallest = v;
            }
        }
        _average = sum / static_cast<float>(samples.size());
        _max = largest;
        _min = smallest;
    }
    emit statisticsChanged();
}

QString GraphData::statistics() const
{
    return QStringLiteral("VAL: %1, AVG: %2, MAX: %3, MIN: %4")
        .arg(QString::number(_inputValue, 'f', 2), QString::number(_average, 'f', 2),
            QString::number(_max, 'f', 2), QString::number(_min, 'f', 2));
}
