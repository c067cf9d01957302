#pragma once

// One open live room-event stream (liveService.event/Room) on a thread of its own: every event
// becomes a parameterless signal, and the end of the call is reported once by `finished`. One
// object makes one call; its owner deletes it and creates the next one.

#include <atomic>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "liveService/event.pb.h"
#include "service/grpc_shared_channel.h"

namespace grpc {
class ClientContext;
}

// What the live-events manager works with; tests replace it through the manager's factory.
class RoomEventsServiceBase : public QObject {
    Q_OBJECT

public:
    RoomEventsServiceBase();

    bool cancelled() const { return _cancelled.load(); }

public slots:
    virtual void start() = 0;
    virtual void stop();

signals:
    void started();
    void transcriptionChangeEvent();
    void toolboxChangeEvent();
    void finished(bool success, bool cancelled, QString peer);

protected:
    std::atomic<bool> _cancelled { false };
};

class RoomEventsService : public RoomEventsServiceBase {
    Q_OBJECT

public:
    RoomEventsService(GrpcSharedChannel channel, QByteArray token, QString roomId);
    ~RoomEventsService() override;

    void start() override;
    void stop() override;

    // Turns one received event into its signal (runs inside the read loop).
    void processRoomEventReply(const liveService::RoomEventReply& reply);

signals:
    void startRPC();

private slots:
    void handleRPC();

private:
    GrpcSharedChannel _channel;
    std::unique_ptr<grpc::ClientContext> _context;
    QByteArray _token;
    QString _roomId;
};

Q_DECLARE_METATYPE(liveService::RoomEventReply)
