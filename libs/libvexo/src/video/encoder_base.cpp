/*
 * Takes frames in through queueFrame and sends compressed data out with outVideoFrameData, one
 * frame per event. queueFrame posts processMore when the queue was empty, and processMore posts
 * itself again while frames remain. Before calling the subclass's encodeFrame it picks the frame
 * kind: isKeyframeDue answers for requests recorded by setKeyframeRequested, and with on-demand
 * off the time since the last key frame decides. The QDateTime members serve as validity flags;
 * elapsed times come from the monotonic values beside them.
 */
#include "video/encoder_base.h"

#include <chrono>

#include "base/utils_base.h"
#include "core/flog.h"
#include "settings/feature_manager.h"
#include "video/video_clock.h"

EncoderBase::EncoderBase(int maxQueueSize, QObject* parent)
    : QObject(parent)
    , _maxQueueSize(maxQueueSize)
    , _watchdogTimer(this)
{
    connect(this, &EncoderBase::processNextFrame, this, &EncoderBase::processMore, Qt::QueuedConnection);
    connect(&_watchdogTimer, &QTimer::timeout, this, &EncoderBase::onWatchdogTimeout);
    FeatureManager* features = FeatureManager::instance();
    connect(features, &FeatureManager::keyframeOnDemandSettingsChanged, this,
        &EncoderBase::onKeyframeOnDemandSettingsChanged);
    _keyframeOnDemandSettings = features->keyframeOnDemandSettings();
    // Started here so that a source that never delivers a frame is reported too; as a child, the
    // timer moves along when this object changes thread.
    _watchdogTimer.start(watchdogIntervalMs);
}

void EncoderBase::queueFrame(QVideoFrame frame)
{
    // Restarted before the validity check: an invalid frame also counts as a sign of life.
    _watchdogTimer.start(watchdogIntervalMs);
    if (!frame.isValid()) {
        return;
    }
    const bool wasEmpty = _frameQueue.isEmpty();
    _frameQueue.append(frame);
    // With a limit of 3, a fourth frame pushes out the oldest; 0 or less means no limit. The
    // newest frame stays, so the event already posted finds work.
    while (_maxQueueSize > 0 && _frameQueue.size() > _maxQueueSize) {
        _frameQueue.removeFirst();
    }
    if (wasEmpty) {
        emit processNextFrame();
    }
}

void EncoderBase::processMore()
{
    if (_frameQueue.isEmpty()) {
        return;
    }
    const QVideoFrame frame = _frameQueue.takeFirst();
    const bool onDemand = _keyframeOnDemandSettings.keyframeOnDemand;
    const bool due = isKeyframeDue();
    // Without a first key frame the following frames could not be decoded, so frames are discarded
    // unencoded until one is due.
    if (onDemand && !_lastKeyframeTime.isValid() && !due) {
        if (!_frameQueue.isEmpty()) {
            emit processNextFrame();
        }
        return;
    }
    bool keyframe = false;
    if (due) {
        keyframe = true;
    } else if (onDemand) {
        keyframe = false;
    } else if (!_lastKeyframeTime.isValid()) {
        keyframe = true;
    } else {
        keyframe
            = videoclock::monotonicMs() - _lastKeyframeMs > _keyframeOnDemandSettings.minKeyframeInterval;
    }
    if (onDemand && keyframe) {
        FLOG_DEBUG << "requesting keyframe from encoder" << flog::objField(this);
    }
    const VideoFrameData result = encodeFrame(frame, keyframe);
    if (!result.bytes.isEmpty()) {
        if (result.keyframe) {
            if (onDemand) {
                FLOG_DEBUG << "generated keyframe" << flog::objField(this);
            }
            _lastKeyframeTime = videoclock::now();
            _lastKeyframeMs = videoclock::monotonicMs();
            // Clears the request for a key frame the encoder made by itself as well. An empty
            // result or an ordinary frame leaves it open, so the next frame asks again.
            setKeyframeRequested(false);
            emit keyframeGenerated(_lastKeyframeTime);
        } else if (keyframe) {
            FLOG_WARNING << "requested keyframe from encoder but received an intraframe"
                         << flog::objField(this);
        }
        emit outVideoFrameData(result);
    }
    if (!_frameQueue.isEmpty()) {
        emit processNextFrame();
    }
}

bool EncoderBase::isKeyframeDue() const
{
    if (!_keyframeOnDemandSettings.keyframeOnDemand || !_keyframeRequestTime.isValid()) {
        return false;
    }
    const qint64 now = videoclock::monotonicMs();
    // Early requests wait rather than lapse: with an interval of 1000 ms and the last key frame
    // 400 ms ago, the answer stays false for 600 ms more.
    if (_lastKeyframeTime.isValid()
        && now - _lastKeyframeMs < _keyframeOnDemandSettings.minKeyframeInterval) {
        return false;
    }
    return now - _keyframeRequestMs >= _keyframeSendDelay;
}

void EncoderBase::requestKeyframe()
{
    setKeyframeRequested(true);
}

void EncoderBase::setKeyframeRequested(bool requested)
{
    // A repeated request does not restart the delay; frequent requests could otherwise put the key
    // frame off forever.
    if (requested == _keyframeRequested) {
        if (requested) {
            FLOG_DEBUG << "ignoring new keyframe request since waiting on keyframe" << flog::objField(this)
                       << flog::field(
                              "lastRequest", _keyframeRequestTime.toString(QStringLiteral("hh:mm:ss.z")));
        }
        return;
    }
    _keyframeRequested = requested;
    if (requested) {
        const KeyframeOnDemandSettings& s = _keyframeOnDemandSettings;
        // The fixed delay applies only before the first key frame; later the interval check in
        // isKeyframeDue does the spacing. A fixed 100 ms plus a random 20 to 50 gives a wait of
        // 120 to 150 ms.
        qint64 delay = _lastKeyframeTime.isValid() ? 0 : s.minKeyframeSendDelay;
        if (s.enableRandomAdditionalDelay && s.maxRandomAdditionalDelay >= s.minRandomAdditionalDelay) {
            delay += utils::randomBetween(std::chrono::milliseconds(s.minRandomAdditionalDelay),
                std::chrono::milliseconds(s.maxRandomAdditionalDelay))
                         .count();
        }
        _keyframeSendDelay = delay;
        FLOG_DEBUG << "received keyframe request" << flog::objField(this)
                   << flog::field("ksd", std::to_string(delay) + " ms");
        _keyframeRequestTime = videoclock::now();
        _keyframeRequestMs = videoclock::monotonicMs();
    } else {
        _keyframeRequestTime = QDateTime();
        FLOG_DEBUG << "keyframe request time invalidated" << flog::objField(this);
    }
}

void EncoderBase::onKeyframeOnDemandSettingsChanged(KeyframeOnDemandSettings settings)
{
    _keyframeOnDemandSettings = settings;
    if (!settings.keyframeOnDemand) {
        setKeyframeRequested(false);
    }
}

void EncoderBase::onWatchdogTimeout()
{
    FLOG_ERROR << "encoder has not been processing any frames for a long time" << flog::objField(this)
               << flog::field("timeout", std::to_string(watchdogIntervalMs) + " ms");
}
