/*
 * Runs one server-streaming gRPC call and turns its messages into Qt signals. start() puts the
 * object on a new thread, where handleRPC() blocks in the read loop and hands each message to
 * processRoomEventReply(). stop() is meant to be called from outside that thread: it cancels
 * through the shared client context, which ends the loop and leads to finished().
 */
#include "roomstate/room_events_service.h"

#include <grpcpp/grpcpp.h>

#include "base/utils_base.h"
#include "core/flog.h"
#include "core/utils.h"
#include "liveService/event.grpc.pb.h"

RoomEventsServiceBase::RoomEventsServiceBase()
{
    connect(this, &RoomEventsServiceBase::started, this, [this] { _cancelled = false; });
}

void RoomEventsServiceBase::stop() { _cancelled = true; }

RoomEventsService::RoomEventsService(GrpcSharedChannel channel, QByteArray token, QString roomId)
    : _channel(std::move(channel))
    , _context(std::make_unique<grpc::ClientContext>())
    , _token(std::move(token))
    , _roomId(std::move(roomId))
{
    connect(this, &RoomEventsService::startRPC, this, &RoomEventsService::handleRPC);
}

RoomEventsService::~RoomEventsService() = default;

void RoomEventsService::start()
{
    // The object has to be on its new thread before the signal is emitted: the connection made in
    // the constructor then queues handleRPC() there, and start() returns without waiting for the
    // stream.
    utils::runOnNewThread(this, QStringLiteral("RoomEventsThread"), QThread::InheritPriority);
    emit startRPC();
}

void RoomEventsService::stop()
{
    // The flag is set before the cancel, because the cancel lets the read loop end and handleRPC()
    // then reads the flag for finished().
    RoomEventsServiceBase::stop();
    _context->TryCancel();
}

void RoomEventsService::handleRPC()
{
    liveService::RoomEventRequest request;
    const std::string requestId = utils::nextRequestId();
    request.mutable_accessinfo()->set_accesstoken(_token.toStdString());
    request.mutable_accessinfo()->set_requestid(requestId);
    request.set_roomid(_roomId.toStdString());

    auto stub = liveService::event::NewStub(_channel);
    std::unique_ptr<grpc::ClientReader<liveService::RoomEventReply>> reader = stub->Room(_context.get(), request);
    liveService::RoomEventReply reply;
    // Read() blocks until a message arrives and returns false once the stream is over for whatever
    // reason; Finish() then gives the reason.
    while (reader->Read(&reply)) {
        processRoomEventReply(reply);
        reply.Clear();
    }
    const grpc::Status status = reader->Finish();
    // CANCELLED is the normal end after stop(), so it counts as success; a status such as
    // UNAVAILABLE gives success false and a warning.
    const bool success = status.error_code() == grpc::StatusCode::OK || status.error_code() == grpc::StatusCode::CANCELLED;
    const std::string peer = _context->peer();
    {
        auto record = success ? FLOG_INFO : FLOG_WARNING;
        record << "RoomEventRPCHandler finished" << flog::objField(this)
               << flog::field("status", static_cast<int>(status.error_code()))
               << flog::field("error", status.error_message()) << flog::field("peer", peer)
               << flog::field("reqID", requestId);
        if (!_token.isEmpty()) {
            record << flog::field("tokenSize", static_cast<int>(_token.size()));
        }
    }
    emit finished(success, _cancelled.load(), QString::fromStdString(peer));
}

void RoomEventsService::processRoomEventReply(const liveService::RoomEventReply& reply)
{
    const int type = reply.eventtype();
    // A number the enum does not define has no name, so its digits are logged instead.
    const std::string name = liveService::RoomEventType_IsValid(type)
        ? liveService::RoomEventType_Name(static_cast<liveService::RoomEventType>(type))
        : std::to_string(type);
    FLOG_DEBUG << "RoomEventsService event received" << flog::objField(this) << flog::field("event", name);
    switch (type) {
    case liveService::ROOM_INVALID_EVENT:
        FLOG_WARNING << "invalid event received from liveService";
        break;
    case liveService::ROOM_CHANGE:
    case liveService::ROOM_TOOLBOX_CHANGE:
        emit toolboxChangeEvent();
        break;
    case liveService::ROOM_TRANSCRIPTION_CHANGE:
        emit transcriptionChangeEvent();
        break;
    case liveService::ROOM_STREAM_WELCOME:
        FLOG_DEBUG << "received welcome from room stream";
        emit started();
        break;
    default:
        FLOG_WARNING << "unknown eventtype value received from liveService" << flog::field("eventType", type);
        break;
    }
}
