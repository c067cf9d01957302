/*
 * Gathers traffic, round-trip, jitter and loss figures from a network stream and an audio decoder
 * and republishes them as change signals. Byte counts are just added up as they arrive, and a
 * timer turns their growth since its last run into smoothed bitrates. Jitter and loss are
 * recomputed on each decoder tick over a fixed window of recent ticks. The timer starts with the
 * first attached stream, so bitrates are not updated before then.
 */
#include "media/media_statistics.h"

#include "audio/audio_decoder.h"
#include "media/network_stream.h"

#include <QTime>

MediaStatistics::MediaStatistics(QObject* parent)
    : QObject(parent)
{
    _updateTimer.setInterval(updateIntervalMs);
    connect(&_updateTimer, &QTimer::timeout, this, &MediaStatistics::onUpdateStatistics);
}

void MediaStatistics::attachAudioDecoder(AudioDecoder* decoder)
{
    if (decoder) {
        connect(decoder, &AudioDecoder::jitterBufferTick, this, &MediaStatistics::onJitterBufferTick);
    }
}

// Attach a given stream once: a second call would connect its signals again and count its bytes
// twice.
void MediaStatistics::attachNetworkStream(NetworkStream* stream)
{
    if (!stream) {
        return;
    }
    connect(stream, &NetworkStream::bytesSent, this, &MediaStatistics::onBytesSent);
    connect(stream, &NetworkStream::bytesReceived, this, &MediaStatistics::onBytesReceived);
    connect(stream, &NetworkStream::pongReceived, this, &MediaStatistics::onPongReceived);
    connect(stream, &NetworkStream::streamIdChanged, this, &MediaStatistics::setStreamId);
    connect(stream, &NetworkStream::serverVersionReceived, this, &MediaStatistics::setServerVersion);
    connect(stream, &NetworkStream::serviceError, this, &MediaStatistics::onServiceError);
    _streamUrl = stream->info().url.toString();
    emit streamUrlChanged(_streamUrl);
    _isUpstream = stream->isUpstream();
    emit isUpstreamChanged(_isUpstream);
    // Fetches the id the stream already has, since streamIdChanged reports just the changes after
    // connecting.
    setStreamId(stream->streamId());
    // A running timer is left alone, as starting it again would restart the current interval and
    // stretch the period behind the next bitrate.
    if (!_updateTimer.isActive()) {
        _updateTimer.start();
    }
}

// Resets the figures without emitting signals, so listeners keep their old values until the next
// update. Stream id, URL, server version and last error stay. Totals and their last-update marks
// are reset together; a mark left above its total would make the unsigned difference wrap to a
// huge bitrate.
void MediaStatistics::clear()
{
    _bitrateSent = 0;
    _bitrateReceived = 0;
    _packetLoss = 0;
    _jitterBufferDepth = 0;
    _roundTripTime = 0;
    _serverRoundTripTime = 0;
    _upstreamRoundTripTime = 0;
    _totalBytesSent = 0;
    _bytesSentAtLastUpdate = 0;
    _totalBytesReceived = 0;
    _bytesReceivedAtLastUpdate = 0;
    _totalLostFrames = 0;
    _windowPosition = 0;
    _window.fill(Tick());
}

void MediaStatistics::onBytesSent(int bytesSent)
{
    // A refused write reports -1: it sent nothing.
    if (bytesSent > 0) {
        _totalBytesSent += static_cast<std::uint64_t>(bytesSent);
    }
}

void MediaStatistics::onBytesReceived(int bytesReceived)
{
    if (bytesReceived > 0) {
        _totalBytesReceived += static_cast<std::uint64_t>(bytesReceived);
    }
}

void MediaStatistics::onUpdateStatistics()
{
    // Weights the newest interval with 0.9 and the previous value with 0.1. From 0, 1000 bytes in
    // an interval give 7200, the same again gives 7920, and an idle interval then drops it to 792.
    // The interval length is not divided out, so the result is bits per second just when
    // updateIntervalMs is 1000.
    _bitrateSent = static_cast<float>(_totalBytesSent - _bytesSentAtLastUpdate) * 8.0f * 0.9f + _bitrateSent * 0.1f;
    _bitrateReceived
        = static_cast<float>(_totalBytesReceived - _bytesReceivedAtLastUpdate) * 8.0f * 0.9f + _bitrateReceived * 0.1f;
    emit bitrateSentChanged(_bitrateSent);
    emit bitrateReceivedChanged(_bitrateReceived);
    emit totalBytesSentChanged(totalBytesSent());
    emit totalBytesReceivedChanged(totalBytesReceived());
    // Moves the marks up to the totals after the rates are computed, so the next run measures new
    // bytes.
    _bytesSentAtLastUpdate = _totalBytesSent;
    _bytesReceivedAtLastUpdate = _totalBytesReceived;
}

void MediaStatistics::onPongReceived(int roundTripTime, int serverRoundTripTime, int upstreamRoundTripTime)
{
    if (roundTripTime != _roundTripTime) {
        _roundTripTime = roundTripTime;
        emit roundTripTimeChanged(_roundTripTime);
    }
    if (serverRoundTripTime != _serverRoundTripTime) {
        _serverRoundTripTime = serverRoundTripTime;
        emit serverRoundTripTimeChanged(_serverRoundTripTime);
    }
    if (upstreamRoundTripTime != _upstreamRoundTripTime) {
        _upstreamRoundTripTime = upstreamRoundTripTime;
        emit upstreamRoundTripTimeChanged(_upstreamRoundTripTime);
    }
}

void MediaStatistics::onJitterBufferTick(bool lost, int jitterBufferDepth)
{
    // Overwrites the oldest entry of the ring, and the position then wraps to 0 after the last
    // slot.
    _window[_windowPosition] = Tick { jitterBufferDepth, lost };
    _windowPosition = (_windowPosition + 1) % windowSize;
    std::int64_t sum = 0;
    int lostCount = 0;
    for (const Tick& tick : _window) {
        sum += tick.depth;
        lostCount += tick.lost ? 1 : 0;
    }
    // Divides by the full window size even before that many ticks have arrived, so untouched slots
    // count as well. The cast to float keeps the fraction that integer division would drop.
    _jitterBufferDepth = static_cast<float>(sum) / windowSize;
    emit jitterBufferDepthChanged(_jitterBufferDepth);
    // A percentage of the window: one lost tick adds 100 / windowSize and stops counting once its
    // slot is overwritten.
    _packetLoss = static_cast<float>(lostCount * 100) / windowSize;
    emit packetLossChanged(_packetLoss);
    // Each lost tick counts once, when it happens (not the window's count on every tick).
    if (lost) {
        ++_totalLostFrames;
    }
    emit totalLostFramesChanged(_totalLostFrames);
}

void MediaStatistics::setServerVersion(int version)
{
    if (version == _serverVersion) {
        return;
    }
    _serverVersion = version;
    emit serverVersionChanged(version);
}

void MediaStatistics::setStreamId(QString streamId)
{
    if (streamId == _streamId) {
        return;
    }
    _streamId = std::move(streamId);
    // Emits the member, because the parameter has been moved from.
    emit streamIdChanged(_streamId);
}

void MediaStatistics::onServiceError(const ErrorInfo& info)
{
    // Builds one line from the local time without a date, the status, the IP and the endpoint. A
    // new error replaces the previous one.
    _lastError = QTime::currentTime().toString(Qt::TextDate) + QStringLiteral(": ") + QString::fromStdString(info.status)
        + QStringLiteral(" ip:") + QString::fromStdString(info.endpointIP) + QStringLiteral(" url:")
        + QString::fromStdString(info.endpoint);
    emit lastErrorChanged(_lastError);
}
