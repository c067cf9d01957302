#pragma once

// One video stream to or from a vandrel media server, in one direction: over TLS (or plain TCP
// when the URL's "usetls" says so), each message a varint length and one vandrel message. Serves
// one connection and deletes itself a few seconds after it ended; its owner builds the next one.

#include "media/user_input_mouse_state.h"
#include "media/video_frame_data.h"
#include "video/video_encoder.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QSslSocket>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>

namespace vandrel {
class VandrelMsgFromClient;
class VandrelMsgFromServer;
class Ping;
} // namespace vandrel

class VandrelStream : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl streamUrl READ streamUrl CONSTANT)
    Q_PROPERTY(bool downstream READ downstream CONSTANT)
    Q_PROPERTY(QString streamId READ streamId CONSTANT)
    Q_PROPERTY(StreamStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(VideoEncoder* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qint64 incomingBitrate READ incomingBitrate NOTIFY incomingBitrateChanged)
    Q_PROPERTY(qint64 outgoingBitrate READ outgoingBitrate NOTIFY outgoingBitrateChanged)
    Q_PROPERTY(qint64 totalBytesRecv READ totalBytesRecv NOTIFY totalBytesRecvChanged)
    Q_PROPERTY(qint64 totalBytesSent READ totalBytesSent NOTIFY totalBytesSentChanged)
    Q_PROPERTY(QString vandrelVersion READ vandrelVersion NOTIFY vandrelVersionChanged)
    Q_PROPERTY(QString vandrelName READ vandrelName NOTIFY vandrelNameChanged)
    Q_PROPERTY(QString ip READ ip NOTIFY ipChanged)
    Q_PROPERTY(double quality READ quality NOTIFY qualityChanged)
    Q_PROPERTY(double latency READ latency NOTIFY latencyChanged)
public:
    enum StreamStatus { Starting = 0, Live = 1, Closed = 2, Error = 3, Disconnected = 4 };
    Q_ENUM(StreamStatus)

    // The timer intervals, which tests shorten; the defaults are the protocol's.
    struct Timing {
        std::chrono::milliseconds connectDelayMin { 10 };
        std::chrono::milliseconds connectDelayMax { 250 };
        std::chrono::milliseconds pingInterval { 300 };
        std::chrono::milliseconds watchdog { 10000 };
        std::chrono::milliseconds deleteDelayMin { 3000 };
        std::chrono::milliseconds deleteDelayMax { 5000 };
    };
    static void setTimingForTesting(const Timing& timing);
    static Timing timing();
    // Replaces the socket write (the count written, -1 when refused); null restores it.
    static void setWriteHookForTesting(std::function<qint64(VandrelStream*, const QByteArray&)> hook);
    // Replaces the wall clock of the rates (ms since the epoch); null restores it.
    static void setClockForTesting(std::function<qint64()> clock);

    VandrelStream(const QUrl& streamUrl, bool downstream, QObject* parent = nullptr);
    ~VandrelStream() override;

    QUrl streamUrl() const { return _streamUrl; }
    bool downstream() const { return _downstream; }
    QString streamId() const { return _streamId; }
    StreamStatus status() const { return _status; }
    // The encoder whose frames an upstream sends (not owned; null once it is gone). Setting it
    // moves the frame and key-frame-request connections from the previous encoder to this one.
    VideoEncoder* source() const { return _source; }
    void setSource(VideoEncoder* source);
    qint64 incomingBitrate() const { return _incomingBitrate; }
    qint64 outgoingBitrate() const { return _outgoingBitrate; }
    qint64 totalBytesRecv() const { return _totalBytesRecv; }
    qint64 totalBytesSent() const { return _totalBytesSent; }
    QString vandrelVersion() const { return _vandrelVersion; }
    QString vandrelName() const { return _vandrelName; }
    QString ip() const { return _ip; }
    double quality() const { return _quality; }
    double latency() const { return _latency; }

    // The receive path on a chunk of bytes, as readyRead runs it.
    void processSocketData(const QByteArray& data);
    // Counts bytes as the send path does (for tests of the counters).
    void countSentBytes(qint64 bytes);

signals:
    void upstreamVideoFrameData(VideoFrameData data);
    void videoDataOut(VideoFrameData data);
    void statusChanged();
    void sourceChanged();
    void incomingBitrateChanged();
    void outgoingBitrateChanged();
    void totalBytesRecvChanged();
    void totalBytesSentChanged();
    void vandrelVersionChanged();
    void vandrelNameChanged();
    void mouseStateOut(UserInputMouseState mouseState);
    void qualityChanged(double quality);
    void latencyChanged(double latency);
    void keyframeRequested();
    void errorSocketOccurred(QAbstractSocket::SocketError error);
    void ipChanged();

public slots:
    void videoDataIn(VideoFrameData data);
    void mouseStateIn(UserInputMouseState mouseState);
    void socketError(QAbstractSocket::SocketError socketError);
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketHasData();
    void socketSslErrors(const QList<QSslError>& errors);

private slots:
    void connectToVandrel();
    void sendPing();
    void checkCertificatePinning();
    void watchdogTimeout();

private:
    friend std::ostream& operator<<(std::ostream& out, const VandrelStream* stream);

    bool useTls() const;
    void checkStateAndStatus();
    void sendStreamRequest();
    void setStatus(StreamStatus status);
    void sendMsg(const vandrel::VandrelMsgFromClient& msg);
    void processIncomingMsg(const vandrel::VandrelMsgFromServer& msg);
    void processStreamStatusMsg(const vandrel::VandrelMsgFromServer& msg);
    void processPongMsg(const vandrel::Ping& pong);
    void updateRate(qint64 bytes, qint64& windowBytes, qint64& windowStart, qint64& bitrate, bool incoming);

    QUrl _streamUrl;
    bool _downstream;
    QString _streamId;
    StreamStatus _status = Disconnected;
    QPointer<VideoEncoder> _source;
    QMetaObject::Connection _sourceFrames;
    QMetaObject::Connection _sourceKeyframeRequests;
    QSslSocket _socket;
    qint64 _inRateStart;
    qint64 _outRateStart;
    qint64 _inWindowBytes = 0;
    qint64 _outWindowBytes = 0;
    qint64 _incomingBitrate = 0;
    qint64 _outgoingBitrate = 0;
    qint64 _totalBytesRecv = 0;
    qint64 _totalBytesSent = 0;
    QByteArray _writeBuffer;
    QByteArray _readBuffer;
    QTimer _pingTimer;
    QTimer _watchdogTimer;
    qint64 _lastClientTimestamp = -1;
    qint64 _lastVandrelTimestamp = -1;
    QString _vandrelVersion = QStringLiteral("unknown");
    QString _vandrelName;
    QString _ip;
    bool _havePong = false;
    bool _requestSent = false;
    bool _deleteScheduled = false;
    double _quality = 0;
    double _latency = 0;
};

std::ostream& operator<<(std::ostream& out, const VandrelStream* stream);
std::ostream& operator<<(std::ostream& out, const vandrel::VandrelMsgFromClient& msg);
std::ostream& operator<<(std::ostream& out, const vandrel::VandrelMsgFromServer& msg);
