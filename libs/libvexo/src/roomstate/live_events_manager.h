#pragma once

// Keeps one live room-event stream open for the client's room while the client is connected, and
// turns its events into the room features' signals. Creates streams through a replaceable
// factory, cancels the running one when an input changes, reopens at once after a normal or
// cancelled end and after a random one to three seconds after a failure; a rate monitor reports
// (never holds back) streams recreated too often. Main thread.

#include <chrono>
#include <functional>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "roomstate/room_events_service.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"
#include "shutdown/shutdown_handler.h"

namespace liveEventsManagerHelpers {

// Counts stream recreations within a window that opens with the first one.
class RateMonitor : public QObject {
    Q_OBJECT

public:
    explicit RateMonitor(int limit = 10, QObject* parent = nullptr,
        std::chrono::milliseconds interval = std::chrono::milliseconds(1000));

    // Opens a window when none is open and counts one recreation; true when the count is above the limit.
    bool count();
    int current() const { return _count; }
    int limit() const { return _limit; }
    std::chrono::milliseconds interval() const { return _interval; }
    bool windowOpen() const { return _timer.isActive(); }

signals:
    void didReset();

private:
    std::chrono::milliseconds _interval;
    int _count = 0;
    int _limit;
    QTimer _timer;
};

} // namespace liveEventsManagerHelpers

struct LiveEventsTiming {
    std::chrono::milliseconds debounce { 100 }; // after an input change
    std::chrono::milliseconds retryMin { 1000 }; // after a failed stream, from ..
    std::chrono::milliseconds retryMax { 3000 }; // .. up to, not including, this
    std::chrono::milliseconds rateWindow { 1000 };
};

class LiveEventsManager : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<RoomEventsServiceBase*(GrpcSharedChannel, QByteArray, QString)>;

    LiveEventsManager(ShutdownRegistry* registry, QObject* parent);
    LiveEventsManager(ShutdownRegistry* registry, Factory factory, int rateLimit, QObject* parent,
        LiveEventsTiming timing = LiveEventsTiming());

    bool hasService() const { return _service != nullptr; }
    const liveEventsManagerHelpers::RateMonitor& rateMonitor() const { return *_rateMonitor; }

public slots:
    void setEnabled(bool enabled);
    void setChannel(GrpcSharedChannel channel);
    void setToken(QByteArray token);
    void setRoomId(QString roomId);

signals:
    void enabledChanged();
    void channelChanged();
    void tokenChanged();
    void roomIdChanged();
    void refreshService();
    void serviceConnectedChanged(bool connected);
    void transcriptionSettingsChanged();
    void toolboxChanged();
    void serviceError(ErrorInfo info);

private slots:
    void forceUpdateService();
    void delayUpdateService();
    void updateService();

private:
    void serviceFinished(bool success, bool cancelled, const QString& peer);
    void onShutdownRequested();

    ShutdownMonitor _shutdownMonitor;
    Factory _factory;
    liveEventsManagerHelpers::RateMonitor* _rateMonitor;
    QTimer _updateTimer;
    GrpcSharedChannel _channel;
    QByteArray _token;
    QString _roomId;
    RoomEventsServiceBase* _service = nullptr;
    bool _enabled = false;
    LiveEventsTiming _timing;
};
