#pragma once

// Keeps the record of the room to be joined fresh while no user stream runs: with a room id, a
// join token and a channel, and while enabled, asks the room service for that one room every
// interval on Qt's thread pool and reports the record (or the error code) on the main thread.

#include <chrono>
#include <functional>
#include <utility>

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include "roomstate/room_info.h"
#include "service/grpc_shared_channel.h"
#include "service/service_error.h"

class RoomInfoFetcher : public QObject {
    Q_OBJECT

public:
    using Result = std::pair<ServiceError::Code, RoomInfo>;
    using FetchFunction = std::function<Result(const QByteArray& token, const GrpcSharedChannel& channel,
        const QString& roomId)>;

    // An empty fetch function means the room service's room list (getRoomInfo).
    explicit RoomInfoFetcher(FetchFunction fetchFunction = FetchFunction(),
        std::chrono::milliseconds changeDelay = std::chrono::milliseconds(10));
    ~RoomInfoFetcher() override;

    bool enabled() const { return _enabled; }
    std::chrono::milliseconds interval() const { return _interval; }
    bool timerActive() const { return _fetchTimer.isActive(); }
    int timerInterval() const { return _fetchTimer.interval(); }
    bool fetchRunning() const { return _watcher.isRunning(); }

    // The default fetch: the room service's list filtered by the one room id. Runs on a pool thread.
    static Result getRoomInfo(const QByteArray& token, const GrpcSharedChannel& channel, const QString& roomId);

public slots:
    void setRoomId(QString id);
    void setToken(QByteArray token);
    void setChannel(GrpcSharedChannel channel);
    void setInterval(std::chrono::milliseconds interval);
    void setEnabled(bool enabled);

signals:
    void roomInfoFetched(RoomInfo info);
    void roomInfoError(ServiceError::Code code);
    void roomIdChanged();
    void tokenChanged();
    void channelChanged();
    void intervalChanged();
    void enabledChanged();

private slots:
    void updateFetchTimer(std::chrono::milliseconds interval);
    void updateFetchTimer() { updateFetchTimer(std::chrono::milliseconds(0)); }
    void finished();
    void requestRoomInfo();

private:
    void report();

    bool _enabled = true;
    QFutureWatcher<Result> _watcher;
    QTimer _fetchTimer;
    std::chrono::milliseconds _interval { 10000 };
    QString _roomId;
    QByteArray _token;
    GrpcSharedChannel _channel;
    FetchFunction _fetchFunction;
};
