/*
 * Gathers the raw events of one stream and offers them to QML as read-only figures. Bytes, pongs
 * and jitter-buffer ticks come in through the public slots; a timer and the byte baselines kept
 * beside the totals belong to the periodic update, and a fixed window of ticks holds loss and
 * depth. The properties have no WRITE part, so QML can bind to them through the notify signals but
 * cannot set them.
 */
#pragma once

// The numbers of one media-service stream for the interface: where it goes, smoothed bitrates,
// byte totals, the three round-trip times, the server's build, the last error and, for received
// audio, packet loss and jitter-buffer depth. A QML type; nothing in the client creates one yet.

#include "service/error_info.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

class AudioDecoder;
class NetworkStream;

class MediaStatistics : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString streamUrl READ streamUrl NOTIFY streamUrlChanged)
    Q_PROPERTY(QString streamId READ streamId NOTIFY streamIdChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(bool isUpstream READ isUpstream NOTIFY isUpstreamChanged)
    Q_PROPERTY(int serverVersion READ serverVersion NOTIFY serverVersionChanged)
    Q_PROPERTY(double bitrateSent READ bitrateSent NOTIFY bitrateSentChanged)
    Q_PROPERTY(double bitrateReceived READ bitrateReceived NOTIFY bitrateReceivedChanged)
    Q_PROPERTY(int totalBytesSent READ totalBytesSent NOTIFY totalBytesSentChanged)
    Q_PROPERTY(int totalBytesReceived READ totalBytesReceived NOTIFY totalBytesReceivedChanged)
    Q_PROPERTY(int roundTripTime READ roundTripTime NOTIFY roundTripTimeChanged)
    Q_PROPERTY(int serverRoundTripTime READ serverRoundTripTime NOTIFY serverRoundTripTimeChanged)
    Q_PROPERTY(int upstreamRoundTripTime READ upstreamRoundTripTime NOTIFY upstreamRoundTripTimeChanged)
    Q_PROPERTY(double packetLoss READ packetLoss NOTIFY packetLossChanged)
    Q_PROPERTY(double jitterBufferDepth READ jitterBufferDepth NOTIFY jitterBufferDepthChanged)
    Q_PROPERTY(qulonglong totalLostFrames READ totalLostFrames NOTIFY totalLostFramesChanged)
public:
    static constexpr int updateIntervalMs = 1000;
    // Number of ticks held in _window. It sizes the array at compile time, so valid indexes run
    // from 0 to 99.
    static constexpr int windowSize = 100;

    explicit MediaStatistics(QObject* parent = nullptr);

    void attachNetworkStream(NetworkStream* stream);
    // Follows the decoder's jitter-buffer ticks; a null decoder changes nothing.
    void attachAudioDecoder(AudioDecoder* decoder);
    // Back to the initial counters, bitrates, round trips and window, without signals; the
    // stream's URL, id, last error, server version and direction stay.
    void clear();

    QString streamUrl() const { return _streamUrl; }
    QString streamId() const { return _streamId; }
    QString lastError() const { return _lastError; }
    bool isUpstream() const { return _isUpstream; }
    int serverVersion() const { return _serverVersion; }
    // Widened from a float member, so the double has only float precision: a stored 0.1f reads as
    // about 0.100000001.
    double bitrateSent() const { return _bitrateSent; }
    double bitrateReceived() const { return _bitrateReceived; }
    // The low 32 bits of the 64-bit totals.
    int totalBytesSent() const { return static_cast<int>(static_cast<std::uint32_t>(_totalBytesSent)); }
    // Past 2,147,483,647 bytes the int turns negative: a total of 3,000,000,000 reads as
    // -1,294,967,296, and at 4,294,967,296 it is back at 0.
    int totalBytesReceived() const { return static_cast<int>(static_cast<std::uint32_t>(_totalBytesReceived)); }
    // The full totals. Arithmetic and comparisons belong on these, since the int versions wrap.
    std::uint64_t totalBytesSent64() const { return _totalBytesSent; }
    std::uint64_t totalBytesReceived64() const { return _totalBytesReceived; }
    int roundTripTime() const { return _roundTripTime; }
    int serverRoundTripTime() const { return _serverRoundTripTime; }
    int upstreamRoundTripTime() const { return _upstreamRoundTripTime; }
    double packetLoss() const { return _packetLoss; }
    double jitterBufferDepth() const { return _jitterBufferDepth; }
    qulonglong totalLostFrames() const { return _totalLostFrames; }

signals:
    void streamUrlChanged(QString streamUrl);
    void streamIdChanged(QString streamId);
    void serverVersionChanged(int version);
    void isUpstreamChanged(bool isUpstream);
    // Carries the float as stored, while the property of the same name reads it as double; the
    // number is the same.
    void bitrateSentChanged(float bitrateSent);
    void bitrateReceivedChanged(float bitrateReceived);
    void totalBytesSentChanged(int totalBytesSent);
    void totalBytesReceivedChanged(int totalBytesReceived);
    void roundTripTimeChanged(int roundTripTime);
    void serverRoundTripTimeChanged(int serverRoundTripTime);
    void upstreamRoundTripTimeChanged(int upstreamRoundTripTime);
    void packetLossChanged(float packetLoss);
    void jitterBufferDepthChanged(float jitterBufferDepth);
    void lastErrorChanged(QString lastError);
    void totalLostFramesChanged(qulonglong totalLostFrames);

public slots:
    void onBytesSent(int bytesSent);
    void onBytesReceived(int bytesReceived);
    // Takes the values in the order in which NetworkStream emits pongReceived, in milliseconds.
    // The first is a difference of wall-clock times and arrives unclamped, so it can be negative
    // after a clock step.
    void onPongReceived(int roundTripTime, int serverRoundTripTime, int upstreamRoundTripTime);
    void onJitterBufferTick(bool lost, int jitterBufferDepth);

private slots:
    void setServerVersion(int version);
    void setStreamId(QString streamId);
    void onUpdateStatistics();
    void onServiceError(const ErrorInfo& info);

private:
    // One jitter-buffer report, holding the two arguments of onJitterBufferTick.
    struct Tick {
        std::int32_t depth = 0;
        bool lost = false;
    };

    // Held by value, so it stops when the object is destroyed and no timeout can arrive
    // afterwards.
    QTimer _updateTimer;
    QString _streamUrl;
    QString _streamId;
    QString _lastError;
    std::int32_t _serverVersion = 0;
    bool _isUpstream = false;
    float _bitrateSent = 0;
    float _bitrateReceived = 0;
    float _packetLoss = 0;
    float _jitterBufferDepth = 0;
    // The three round trips start at 0, so a 0 can also mean that no pong has come in yet.
    std::int32_t _roundTripTime = 0;
    std::int32_t _serverRoundTripTime = 0;
    std::int32_t _upstreamRoundTripTime = 0;
    std::uint64_t _totalBytesSent = 0;
    // Kept apart from the running total, so the bytes of one interval can be had by subtraction
    // without resetting the total.
    std::uint64_t _bytesSentAtLastUpdate = 0;
    std::uint64_t _totalBytesReceived = 0;
    std::uint64_t _bytesReceivedAtLastUpdate = 0;
    std::uint64_t _totalLostFrames = 0;
    std::uint64_t _windowPosition = 0;
    // Starts zeroed, so an entry that no tick has filled looks like a received frame at depth 0.
    std::array<Tick, windowSize> _window {};
};
