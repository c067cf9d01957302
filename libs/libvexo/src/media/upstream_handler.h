#pragma once

// Keeps one media-service upstream of one content kind alive: opens a NetworkStream to the best
// media server whenever it is enabled and knows the join token, room and subroom, asks it to go
// when any of these changes, and opens the next one once the old stream object is gone. It holds
// no pointer to its stream; connections made at creation are its only way to reach it.

#include <functional>
#include <ostream>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "media/media_statistics.h"
#include "media/stream_enums.h"
#include "shutdown/shutdown_handler.h"
#include "video/video_encoder.h"

class MediaServerListHandler;
class NetworkStream;

class UpstreamHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool hasConnectionError READ hasConnectionError NOTIFY hasConnectionErrorChanged)
    Q_PROPERTY(StreamState::Type state READ state NOTIFY stateChanged)
    Q_PROPERTY(MediaStatistics* statistics READ statistics CONSTANT)

public:
    // Called once with every new stream, still on the creating thread.
    using Handoff = std::function<void(NetworkStream*)>;

    UpstreamHandler(ShutdownRegistry* registry, StreamContent::Type contentType,
        MediaServerListHandler* serverList, Handoff handoff, QObject* parent);

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool hasConnectionError() const { return _hasConnectionError; }
    StreamState::Type state() const { return _state; }
    MediaStatistics* statistics() const { return nullptr; }
    StreamContent::Type contentType() const { return _contentType; }
    VideoEncoder* videoEncoder() const { return _videoEncoder; }

    Q_INVOKABLE void setVideoEncoder(VideoEncoder* videoEncoder);

    void setJoinToken(QByteArray token);
    void setRoomId(QString roomId);
    void setSubroomId(QString subroomId);

signals:
    void stateChanged(StreamState::Type state);
    void enabledChanged();
    void hasConnectionErrorChanged(bool hasError);
    void requestAccessKeyChange(QByteArray opaqueData);
    void joinTokenChanged(QByteArray token);
    void roomIdChanged();
    void subroomIdChanged();
    void upstreamIdVerified(QString streamId);
    void requestDestruction();

private:
    friend std::ostream& operator<<(std::ostream& out, const UpstreamHandler* handler);

    void updateUpstream();
    void dropStream();
    void setState(StreamState::Type state);
    void onStreamServiceError();

    ShutdownMonitor _monitor;
    StreamContent::Type _contentType;
    MediaServerListHandler* _serverList;
    Handoff _handoff;
    QByteArray _joinToken;
    QString _roomId;
    QString _subroomId;
    QPointer<VideoEncoder> _videoEncoder;
    StreamState::Type _state = StreamState::NoStream;
    bool _enabled = false;
    bool _hasConnectionError = false;
};

// "UpstreamHandler{contentType=..,state=..,enabled=..}"
std::ostream& operator<<(std::ostream& out, const UpstreamHandler* handler);
