/*
 * Manages the life of a VpxEnc encoder from property changes and hands it the frames that may be
 * encoded. Enabling, disabling and codec changes start or stop the encoder through this object's
 * own signals, while bitrate, frame rate and VPX settings reach a running one directly. Source
 * frames are passed on as videoFrameIn once the initial delay is over, and encoded data comes back
 * as outVideoFrameData. No pointer to the encoder is kept: signal connections are the only link to
 * it, and requestEncoderDeletion ends its life.
 */
#include "video/video_encoder.h"

#include <algorithm>
#include <sstream>

#include <QDebug>

#include "core/flog.h"
#include "video/video_thread_manager.h"
#include "video/vpx_enc.h"

namespace {

constexpr int maxQueueSize = 3;

} // namespace

VideoEncoder::VideoEncoder(QObject* parent)
    : VideoFrameSink(parent)
    , _vpxConfig(this)
{
    // The codec is handed over in the VpxEnc constructor, so a change replaces the encoder; while
    // disabled, only the stop runs.
    connect(this, &VideoEncoder::codecChanged, this, [this] {
        stopEncoder();
        if (_enabled && codecUsable()) {
            startEncoder();
        }
    });
    connect(this, &VideoEncoder::enabledChanged, this, &VideoEncoder::updateEncoder);
    // Counts the request itself, so requests made while no encoder exists are included.
    connect(this, &VideoEncoder::keyframeRequested, this, [this] {
        ++_keyframeRequestCount;
        emit keyframeRequestCountChanged();
    });
}

VideoEncoder::~VideoEncoder()
{
    // The encoder has no parent, so this deletion request is what frees it.
    stopEncoder();
}

std::string VideoEncoder::describe() const
{
    std::ostringstream text;
    text << "VideoEncoder{enabled=" << (_enabled ? "true" : "false") << ",bitrate=" << _bitrate
         << ",codec=" << VideoCodec::name(_codec) << '}';
    return text.str();
}

void VideoEncoder::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    emit enabledChanged(enabled);
}

void VideoEncoder::setCodec(VideoCodec::Type codec)
{
    if (codec == _codec) {
        return;
    }
    FLOG_DEBUG << "changing codec" << flog::field(std::string("obj"), describe())
               << flog::field("old", VideoCodec::name(_codec)) << flog::field("new", VideoCodec::name(codec));
    _codec = codec;
    emit codecChanged();
}

void VideoEncoder::setBitrate(int bitrate)
{
    // Clamped before the comparison: 200 becomes 500, and writing 200 again then emits nothing.
    bitrate = std::clamp(bitrate, 500, 100000000);
    if (bitrate == _bitrate) {
        return;
    }
    _bitrate = bitrate;
    emit bitrateChanged(bitrate);
}

void VideoEncoder::setFps(int fps)
{
    fps = std::clamp(fps, 1, 60);
    if (fps == _fps) {
        return;
    }
    _fps = fps;
    emit fpsChanged(fps);
}

void VideoEncoder::setInitialDelay(int milliseconds)
{
    if (milliseconds == _initialDelay) {
        return;
    }
    _initialDelay = milliseconds;
    emit initialDelayChanged(milliseconds);
}

void VideoEncoder::onVideoFrameReceived(QVideoFrame videoFrame)
{
    // With a delay of 500, a frame at 499 ms is dropped and one at 500 ms passes. Stopping does
    // not reset the timer, hence the separate check of _enabled.
    if (_initialDelayTimer.isValid() && _initialDelayTimer.elapsed() >= _initialDelay && _enabled) {
        emit videoFrameIn(videoFrame);
    }
}

void VideoEncoder::startEncoder()
{
    // Must come before the new encoder is connected to this signal, or it would be deleted as
    // well. With an unsupported codec the old encoder is therefore already given up when the
    // method returns.
    emit requestEncoderDeletion();
    if (_codec != VideoCodec::VP8 && _codec != VideoCodec::VP9) {
        FLOG_ERROR << "unsupported video codec" << flog::field(std::string("obj"), describe())
                   << flog::field("codec", VideoCodec::name(_codec));
        return;
    }
    // Created without a parent because Qt cannot move an object that has one to another thread.
    auto* encoder = new VpxEnc(_codec, _bitrate, maxQueueSize, nullptr);
    encoder->setConfig(_vpxConfig.config());
    connect(&_vpxConfig, &VpxConfig::configChanged, encoder, &VpxEnc::setConfig);
    QString printed;
    QDebug(&printed).nospace() << encoder;
    FLOG_DEBUG << "created encoder" << flog::field(std::string("obj"), describe())
               << flog::field("encoder", printed);
    encoder->setFps(_fps);
    encoder->setBitratePerSecond(_bitrate);

    // The default connection type is resolved at each emit, so these calls become queued once the
    // encoder lives on another thread. Qt drops the connections when the encoder is destroyed.
    connect(this, &VideoEncoder::videoFrameIn, encoder, &EncoderBase::queueFrame);
    connect(this, &VideoEncoder::bitrateChanged, encoder, &EncoderBase::setBitratePerSecond);
    connect(this, &VideoEncoder::keyframeRequested, encoder, &EncoderBase::requestKeyframe);
    connect(this, &VideoEncoder::fpsChanged, encoder, &EncoderBase::setFps);
    connect(this, &VideoEncoder::requestEncoderDeletion, encoder, &QObject::deleteLater);
    connect(encoder, &EncoderBase::outVideoFrameData, this, &VideoEncoder::outVideoFrameData);
    // With this object as context, the counter changes on its thread and not on the encoder's.
    connect(encoder, &EncoderBase::keyframeGenerated, this, [this] {
        ++_keyframeCount;
        emit keyframeGenerated();
    });

    if (VideoThreadManager* manager = VideoThreadManager::instance()) {
        manager->assignEncoderToThread(encoder);
    } else {
        FLOG_ERROR << "no video thread manager instance found" << flog::field(std::string("obj"), describe());
    }
    // Restarted with each encoder, so the initial delay applies again after a codec change.
    _initialDelayTimer.start();
}

void VideoEncoder::stopEncoder()
{
    _keyframeCount = 0;
    _keyframeRequestCount = 0;
    FLOG_DEBUG << "stopping encoder" << flog::field(std::string("obj"), describe());
    emit requestEncoderDeletion();
}

void VideoEncoder::updateEncoder()
{
    if (_enabled && codecUsable()) {
        startEncoder();
    } else {
        stopEncoder();
    }
}
