/*
 * Turns the traffic of one TLS socket into Qt signals and slots. Media to send enters through
 * audioDataIn and videoDataIn; received media leaves as audioDataOut and videoDataOut, which carry
 * their data by value. Incoming bytes enter at receiveBytes, which is public so that it can be fed
 * without a socket. Receive buffers, timers and status belong to the object, so a new stream
 * begins with fresh ones.
 */
#pragma once

// One media stream to or from a media server of the media service: its own TLS connection, a
// varint wire version each way, then control frames (mediaService messages) and payload frames
// (audio and video). Connects by itself shortly after it is built, serves one connection and
// deletes itself a few seconds after its socket closed; its owner builds the next one.

#include "media/media_payload.h"
#include "media/media_stream_info.h"
#include "media/stream_enums.h"
#include "media/video_frame_data.h"
#include "service/error_info.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>

// Only a pointer to the socket is held, so a declaration is enough; a source file that calls into
// it must include the Qt header itself.
class QSslSocket;

namespace mediaService {
// Used here only as reference parameters, which an incomplete type allows, so the message headers
// stay out of files that include this one.
class ControlMsgFromClient;
class ControlMsgFromServer;
class StreamRequestReply;
class UpdateCodecList;
} // namespace mediaService

// The object deletes itself, so a plain pointer kept elsewhere dangles afterwards, whereas a
// QPointer turns null.
class NetworkStream : public QObject {
    Q_OBJECT
public:
    enum class StreamStatus { Disconnected = 0, Starting = 1, Live = 2, Closing = 3, Error = 4 };
    Q_ENUM(StreamStatus)

    // The timer intervals, which tests shorten; the defaults are the protocol's.
    struct Timing {
        std::chrono::milliseconds connectDelayMin { 10 };
        std::chrono::milliseconds connectDelayMax { 250 };
        std::chrono::milliseconds pingInterval { 1000 };
        // With the defaults, ten ping intervals fit into one watchdog period (10000 / 1000);
        // shortened values need to keep the watchdog clearly longer than the ping interval.
        std::chrono::milliseconds watchdog { 10000 };
        std::chrono::milliseconds deleteDelayMin { 1000 };
        std::chrono::milliseconds deleteDelayMax { 3000 };
        std::chrono::milliseconds upstreamVerification { 10000 };
    };
    // Static and without a stream argument, so the change is not confined to one stream and a test
    // has to put the defaults back.
    static void setTimingForTesting(const Timing& timing);
    static Timing timing();
    // Replaces the socket write (returns the count written, -1 when refused); null restores it.
    static void setWriteHookForTesting(std::function<qint64(NetworkStream*, const QByteArray&)> hook);

    NetworkStream(MediaStreamInfo info, QByteArray token, QString roomId, QString subroomId, QObject* parent = nullptr);
    ~NetworkStream() override;

    StreamStatus status() const { return _status; }
    QString streamId() const { return _info.id; }
    const MediaStreamInfo& info() const { return _info; }
    // Reads 0 on a new stream, so a 0 does not prove that a measurement was made.
    std::int32_t roundTripTime() const { return _roundTripTime; }
    bool isUpstream() const { return _info.dir == StreamDir::Upstream; }
    // The receive loop on a chunk of bytes, as the socket's readyRead runs it.
    void receiveBytes(const QByteArray& data);

signals:
    void streamConnected();
    void streamIdChanged(QString streamId);
    void statusChanged(NetworkStream::StreamStatus status);
    void audioDataOut(QByteArray data);
    void videoDataOut(VideoFrameData data);
    void serviceError(ErrorInfo info);
    void bytesSent(int bytesSent);
    void bytesReceived(int bytesReceived);
    void pongReceived(int roundTripTime, int serverRoundTripTime, int upstreamRoundTripTime);
    void serverVersionReceived(int version);
    void codecListChanged(MediaCodecs codecs);
    void hasDownstreamersChanged(bool hasDownstreamers);

public slots:
    void shutdownAndDestroy();
    void setToken(QByteArray token);
    void audioDataIn(QByteArray data);
    void videoDataIn(VideoFrameData data);
    void requestMuteChange(bool mute);
    void watchdogTimeout();
    void updateStreamAccessKey(QByteArray sak);
    void requestStreamAccessKeyChange(QByteArray opaqueData);
    void setVerifiedUpstreamId(QString verifiedStreamId);
    void setEnableTranscription(bool enabled);
    void setTalkingStatus(bool isTalking);
    void setRequestedQuality(StreamQuality::Type quality);

private slots:
    void connectToServer();
    void sendPingMsg();
    void socketConnected();
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketError(QAbstractSocket::SocketError socketError);
    // QSslSocket gives up the handshake after reporting errors unless ignoreSslErrors() is called,
    // so a slot that merely logs them leaves the connection refused.
    void socketSslErrors(const QList<QSslError>& errors);
    void socketHasData();
    void startUpstreamVerifyTimer();
    void checkUpstreamVerified();

private:
    // Overloaded for the pointer: without it, streaming a NetworkStream* would print its address
    // through the standard void pointer overload.
    friend std::ostream& operator<<(std::ostream& out, const NetworkStream* stream);

    void setStatus(StreamStatus status);
    void sendControlMsg(const mediaService::ControlMsgFromClient& message);
    void sendPayload(const char* data, std::size_t size, SubstreamBitset bitset);
    void writeToSocket(const QByteArray& bytes);
    std::size_t parseWireVersion(const char* data, std::size_t size);
    std::size_t parseFrame(const char* data, std::size_t size, std::size_t offset);
    void receivePayload(const char* data, std::size_t size, SubstreamBitset bitset);
    void processControlMsg(const mediaService::ControlMsgFromServer& message);
    void processStreamRequestReply(const mediaService::StreamRequestReply& reply);
    void processUpdateCodecListMsg(const mediaService::UpdateCodecList& list);
    void onStreamConnected();
    void sendClientHelloMsg();
    void sendRequestUpstreamMsg();
    void sendRequestDownstreamMsg();
    void sendUpdateTokenMsg();
    void sendUpdateStreamAccessKeyMsg();
    void sendRegenerateUpstreamAccessKeyMsg(const QByteArray& opaqueData);
    void sendUpdateTranscriptionSettingMsg();
    void sendTalkingStatusMsg();
    void reportServiceError(const QString& method, const QString& status, const QString& error);
    bool isUpstreamVerifiedByEngine() const;

    MediaStreamInfo _info;
    MediaCodecs _codecs;
    QByteArray _token;
    QString _roomId;
    QString _subroomId;
    QString _verifiedStreamId;
    QSslSocket* _socket;
    // TCP keeps no message boundaries: one read may end inside a frame or hold several. Even a
    // varint can be split, as 300 takes two bytes, so unfinished input has to outlive a single
    // receiveBytes call.
    QByteArray _receiveBuffer;
    QByteArray _payloadBuffer;
    QByteArray _videoPayloadBuffer;
    QTimer _connectTimer;
    QTimer _pingTimer;
    QTimer _watchdogTimer;
    StreamStatus _status = StreamStatus::Disconnected;
    std::int32_t _roundTripTime = 0;
    // Needs no reset between connections, because a stream serves only one.
    bool _wireVersionReceived = false;
    bool _muted = false;
    bool _transcriptionEnabled = false;
    bool _talking = false;
    bool _lastVideoPayloadValid = true;
    StreamQuality::Type _requestedQuality = StreamQuality::LowQuality;
};

// The macro has to stand at global scope, after the complete class; it lets a status be stored in
// a QVariant.
Q_DECLARE_METATYPE(NetworkStream::StreamStatus)

std::ostream& operator<<(std::ostream& out, const NetworkStream* stream);
