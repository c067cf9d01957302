/*
 * Polls the room service with a single-shot timer and a future watcher that take turns. A changed
 * input arms the timer through updateFetchTimer(), its timeout starts a fetch in
 * requestRoomInfo(), and the end of the fetch reports the result and arms the timer again with the
 * normal interval. Since the interval counts from the end of a fetch, a slow service stretches the
 * cycle instead of piling up requests. The members are used on the object's own thread; the pool
 * thread works on the arguments passed to it.
 */
#include "roomstate/room_info_fetcher.h"

#include <QtConcurrent/QtConcurrentRun>

#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace {

flog::field objField() { return flog::field("obj", "RoomInfoFetcher"); }

} // namespace

RoomInfoFetcher::RoomInfoFetcher(FetchFunction fetchFunction, std::chrono::milliseconds changeDelay)
    : _fetchFunction(fetchFunction ? std::move(fetchFunction) : FetchFunction(&RoomInfoFetcher::getRoomInfo))
{
    // Repetition comes from finished(), not from the timer itself.
    _fetchTimer.setSingleShot(true);
    // Each change restarts the timer with the short delay, so changes made in a row are gathered:
    // with the default 10 ms, setting room id, token and channel back to back leads to one fetch,
    // 10 ms after the last of them.
    const auto armForChange = [this, changeDelay] { updateFetchTimer(changeDelay); };
    connect(this, &RoomInfoFetcher::tokenChanged, this, armForChange);
    connect(this, &RoomInfoFetcher::channelChanged, this, armForChange);
    connect(this, &RoomInfoFetcher::roomIdChanged, this, armForChange);
    connect(this, &RoomInfoFetcher::enabledChanged, this, armForChange);
    connect(&_fetchTimer, &QTimer::timeout, this, &RoomInfoFetcher::requestRoomInfo);
    connect(&_watcher, &QFutureWatcher<Result>::finished, this, &RoomInfoFetcher::finished);
}

// A fetch still running keeps its own copies of its arguments; its result is dropped.
RoomInfoFetcher::~RoomInfoFetcher() { disconnect(&_watcher, nullptr, this, nullptr); }

void RoomInfoFetcher::setRoomId(QString id)
{
    if (id == _roomId) {
        return;
    }
    _roomId = std::move(id);
    emit roomIdChanged();
}

void RoomInfoFetcher::setToken(QByteArray token)
{
    if (token == _token) {
        return;
    }
    _token = std::move(token);
    emit tokenChanged();
}

void RoomInfoFetcher::setChannel(GrpcSharedChannel channel)
{
    if (channel == _channel) {
        return;
    }
    _channel = std::move(channel);
    emit channelChanged();
}

// No timer is touched here: one already running keeps its old time, and the new interval applies
// when finished() arms it next.
void RoomInfoFetcher::setInterval(std::chrono::milliseconds interval)
{
    if (interval == _interval) {
        return;
    }
    _interval = interval;
    emit intervalChanged();
}

void RoomInfoFetcher::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    emit enabledChanged();
}

// Needs all four inputs to arm the timer; if one is missing, a pending timeout is cancelled.
// Clearing the token or disabling the fetcher therefore stops the polling, though a fetch already
// running still reports its result.
void RoomInfoFetcher::updateFetchTimer(std::chrono::milliseconds interval)
{
    if (_channel && _enabled && !_token.isEmpty() && !_roomId.isEmpty()) {
        FLOG_DEBUG << "refreshing room info refresh timer" << objField()
                   << flog::field("nextInterval", std::to_string(interval.count()) + " ms");
        _fetchTimer.start(interval);
        return;
    }
    if (_fetchTimer.isActive()) {
        FLOG_DEBUG << "stopping room info refresh timer" << objField();
        _fetchTimer.stop();
    }
}

void RoomInfoFetcher::requestRoomInfo()
{
    // A watcher follows one future at a time, so a second fetch would replace the running one and
    // its result would be lost. Dropping this timeout does not end the polling, because finished()
    // arms the timer again.
    if (_watcher.isRunning()) {
        FLOG_ERROR << "another room info request is already running" << objField();
        return;
    }
    _watcher.setFuture(QtConcurrent::run(_fetchFunction, _token, _channel, _roomId));
}

void RoomInfoFetcher::report()
{
    // result() throws again here whatever the fetch threw on the pool thread, so this call has to
    // stay inside the try block of finished().
    const Result result = _watcher.result();
    FLOG_DEBUG << "room info request finished " << objField() << flog::field("serviceCode", result.first)
               << flog::field("roomInfo", result.second);
    if (result.first != ServiceError::Code::NoError) {
        emit roomInfoError(result.first);
    } else {
        emit roomInfoFetched(result.second);
    }
}

void RoomInfoFetcher::finished()
{
    // Nothing thrown by a receiver of the report, or by the fetch itself, may leave this slot: it
    // is logged and the fetcher re-arms as after any other fetch.
    try {
        report();
    } catch (const flog::exception& e) {
        FLOG_ERROR << "exception while reporting room info" << objField() << e;
    } catch (const std::exception& e) {
        FLOG_ERROR << "exception while reporting room info" << objField() << flog::field("exception", e.what());
    } catch (...) {
        FLOG_ERROR << "exception while reporting room info" << objField();
    }
    // Reached after success, error code and exception alike. The inputs are checked again, so a
    // fetcher disabled during the fetch stays idle.
    updateFetchTimer(_interval);
}

RoomInfoFetcher::Result RoomInfoFetcher::getRoomInfo(
    const QByteArray& token, const GrpcSharedChannel& channel, const QString& roomId)
{
    // updateFetchTimer() already requires these three inputs, but this function is public and
    // static and can be called without it.
    if (token.isEmpty()) {
        FLOG_ERROR << "getRoomInfo called without a token" << flog::field("roomId", roomId);
        return { ServiceError::Code::UnknownError, RoomInfo() };
    }
    if (!channel) {
        FLOG_ERROR << "getRoomInfo called without a channel" << flog::field("roomId", roomId);
        return { ServiceError::Code::UnknownError, RoomInfo() };
    }
    if (roomId.isEmpty()) {
        FLOG_ERROR << "getRoomInfo called without a roomId";
        return { ServiceError::Code::UnknownError, RoomInfo() };
    }
    try {
        roomService::RoomListRPC call(channel, token.toStdString(), roomId);
        const auto& rooms = call.reply.rooms();
        const auto found = rooms.find(roomId.toStdString());
        // The call itself succeeded, so a room missing from the reply is reported as one the token
        // gives no access to.
        if (found == rooms.end()) {
            return { ServiceError::Code::InsufficientPermissions, RoomInfo() };
        }
        return { ServiceError::Code::NoError, roomHelpers::createRoomInfo(roomId, found->second) };
    } catch (const ReplyInfoException& e) {
        // An error code in the service's reply is translated for the receiver, while a
        // GRPCException becomes UnknownError and leaves its details in the log. Other exceptions
        // travel through the future to report().
        FLOG_WARNING << "exception on getRoomInfo" << flog::field("roomId", roomId) << e;
        return { grpc_utils::toServiceErrorCode(e.code), RoomInfo() };
    } catch (const GRPCException& e) {
        FLOG_WARNING << "exception on getRoomInfo" << flog::field("roomId", roomId) << e;
        return { ServiceError::Code::UnknownError, RoomInfo() };
    }
}
