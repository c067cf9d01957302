#include "service/grpc_service.h"

#include <set>

#include <QDateTime>
#include <QMetaEnum>

#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace {

// The transport failures worth a report: the platform or the network failed, not the request.
const std::set<int> reportedCodes = { grpc::StatusCode::CANCELLED, grpc::StatusCode::UNKNOWN,
    grpc::StatusCode::DEADLINE_EXCEEDED, grpc::StatusCode::RESOURCE_EXHAUSTED, grpc::StatusCode::ABORTED,
    grpc::StatusCode::UNIMPLEMENTED, grpc::StatusCode::INTERNAL, grpc::StatusCode::UNAVAILABLE,
    grpc::StatusCode::DATA_LOSS };

flog::field obj() { return flog::field("obj", "GrpcService"); }

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

template <typename Reply> std::string statusMsg(const Reply& reply)
{
    return grpc_utils::replyStatusName(reply.replyinfo().statuscode());
}

const char* yesNo(bool value) { return value ? "yes" : "no"; }

std::string handStateName(UserHandState::State state)
{
    const char* key = QMetaEnum::fromType<UserHandState::State>().valueToKey(state);
    return key ? key : "invalid";
}

std::string permissionName(UserPermissionType type)
{
    std::ostringstream out;
    out << type;
    return out.str();
}

clientService::HandState convertHandState(UserHandState::State state)
{
    switch (state) {
    case UserHandState::Raised:
        return clientService::RAISED;
    case UserHandState::Lowered:
        return clientService::LOWERED;
    case UserHandState::Hidden:
        return clientService::HIDDEN;
    }
    FLOG_ERROR << "convert encountered an unexpected hand state" << flog::field("state", static_cast<int>(state));
    return clientService::HIDDEN;
}

common::RoomFeatureId toFeatureId(RoomFeature feature)
{
    switch (feature) {
    case RoomFeature::HideCameraOffOption:
        return common::DISALLOW_MINIMUM_BANDWIDTH_MODE;
    case RoomFeature::SixteenByNineVideos:
        return common::SIXTEEN_BY_NINE_VIDEOS;
    case RoomFeature::CenteredVideoGrid:
        return common::CENTERED_VIDEO_GRID;
    case RoomFeature::AllowCopyRoomInfo:
        return common::ALLOW_COPY_ROOM_INFO;
    case RoomFeature::AllowWebviewer:
        return common::ALLOW_WEBVIEWER;
    case RoomFeature::SortVideoGridAlphabetically:
        return common::SORT_VIDEO_GRID_ALPHABETICALLY;
    case RoomFeature::RaiseHands:
        return common::RAISE_HANDS;
    case RoomFeature::HideRaisedHands:
        return common::HIDE_RAISED_HANDS;
    case RoomFeature::UseMediaServerVideo:
        return common::USE_MEDIA_SERVER_VIDEO;
    case RoomFeature::DisableMiniWindow:
        return common::DISABLE_MINI_WINDOW;
    case RoomFeature::DisableJoinAndLeaveNotifications:
        return common::DISABLE_JOIN_AND_LEAVE_NOTIFICATIONS;
    case RoomFeature::EnforceLegacyBlur:
        return common::ENFORCE_LEGACY_BLUR;
    }
    return common::UNDEFINED_FEATURE;
}

bool isKnownPermission(UserPermissionType type)
{
    const int value = static_cast<int>(type);
    return value >= static_cast<int>(UserPermissionType::Vip) && value <= static_cast<int>(UserPermissionType::Join);
}

} // namespace

GrpcService::GrpcService()
    : _pingTimer(this)
{
    _pingTimer.setInterval(pingIntervalMs);
    connect(this, &GrpcService::channelChanged, this, &GrpcService::updatePing);
    connect(&_pingTimer, &QTimer::timeout, this, &GrpcService::ping);
}

void GrpcService::setChannel(GrpcSharedChannel channel)
{
    if (channel == _channel) {
        return;
    }
    FLOG_DEBUG << obj() << "setting channel" << flog::field("channel", static_cast<const void*>(channel.get()));
    _channel = std::move(channel);
    emit channelChanged();
}

void GrpcService::setToken(QByteArray token)
{
    std::string bytes = token.toStdString();
    if (bytes == _token) {
        return;
    }
    _token = std::move(bytes);
    emit tokenChanged();
}

void GrpcService::updatePing()
{
    if (_channel && !_pingTimer.isActive()) {
        FLOG_DEBUG << obj() << "GrpcService starting ping timer";
        _pingTimer.start();
    } else if (!_channel && _pingTimer.isActive()) {
        FLOG_DEBUG << obj() << "GrpcService stopping ping timer";
        _pingTimer.stop();
    }
}

void GrpcService::ping()
{
    if (!_channel) {
        FLOG_ERROR << obj() << "method called without a channel";
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on GrpcService Ping", [&] { clientService::PingRPC call(_channel); },
        [](flog::record&) {}, [] {});
}

bool GrpcService::canCall(const QString* roomId)
{
    if (_token.empty()) {
        auto rec = FLOG_ERROR;
        rec << obj() << "method called without a token";
        if (roomId) {
            rec << flog::field("roomId", *roomId);
        }
        return false;
    }
    if (!_channel) {
        auto rec = FLOG_ERROR;
        rec << obj() << "method called without a channel";
        if (roomId) {
            rec << flog::field("roomId", *roomId);
        }
        return false;
    }
    return true;
}

bool GrpcService::checkSender(const QString& senderId, const QString& senderRoomId, const QString& senderSubroomId)
{
    if (senderId.isEmpty() || senderRoomId.isEmpty() || senderSubroomId.isEmpty()) {
        FLOG_ERROR << obj() << "method called without a sender info" << flog::field("senderId", senderId)
                   << flog::field("senderRoomId", senderRoomId) << flog::field("senderSubroomId", senderSubroomId);
        return false;
    }
    return true;
}

void GrpcService::reportServiceError(const GRPCException& e)
{
    if (!reportedCodes.count(e.code)) {
        return;
    }
    emit serviceError(grpc_utils::toErrorInfo(e));
}

template <typename Call, typename Fields, typename Failed>
void GrpcService::guardedCall(const char* function, flog::level level, const char* failure, const Call& call,
    const Fields& fields, const Failed& failed)
{
    try {
        call();
    } catch (const ReplyInfoException& e) {
        auto rec = flog::global_logger.log(level, __FILE__, __LINE__, function);
        rec << obj() << failure << e;
        fields(rec);
        failed();
    } catch (const GRPCException& e) {
        {
            auto rec = flog::global_logger.log(level, __FILE__, __LINE__, function);
            rec << obj() << failure << e;
            fields(rec);
        }
        failed();
        reportServiceError(e);
    } catch (const std::exception& e) {
        // Nothing else may leave a slot either: logged like a failed call, the failure signal sent.
        {
            auto rec = flog::global_logger.error(__FILE__, __LINE__, function);
            rec << obj() << failure << flog::field("exception", e);
            fields(rec);
        }
        failed();
    }
}

void GrpcService::addFakeUser(QString roomId, QString userId, bool vip, int count)
{
    if (!canCall(&roomId)) {
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on addFakeUser",
        [&] {
            clientService::FakeUserRPC call(
                _channel, _token, utf8(roomId), utf8(userId), vip, static_cast<unsigned>(count));
            FLOG_INFO << obj() << "addFakeUser call succeeded" << flog::field("statusMsg", statusMsg(call.reply));
        },
        [&](flog::record& rec) {
            rec << flog::field("userId", userId) << flog::field("roomId", roomId) << flog::field("vip", yesNo(vip))
                << flog::field("count", count);
        },
        [] {});
}

void GrpcService::removeFakeUser(QString roomId, QString userId)
{
    if (!canCall(&roomId)) {
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on removeFakeUser",
        [&] {
            clientService::FakeUserRemoveRPC call(_channel, _token, utf8(roomId), utf8(userId));
            FLOG_DEBUG << obj() << "removeFakeUser call succeeded" << flog::field("userId", userId)
                       << flog::field("statusMsg", statusMsg(call.reply));
        },
        [&](flog::record& rec) { rec << flog::field("userId", userId) << flog::field("roomId", roomId); }, [] {});
}

void GrpcService::setUserPermissionFlag(QString roomId, QString userId, UserPermissionType permType, bool permValue)
{
    if (!canCall(&roomId)) {
        return;
    }
    if (!isKnownPermission(permType)) {
        // Refused like a request the platform would refuse: nothing is sent.
        FLOG_ERROR << obj() << "exception on setPermissionFlag"
                   << flog::field("permission", static_cast<int>(permType)) << flog::field("value", yesNo(permValue))
                   << flog::field("userId", userId) << flog::field("roomId", roomId);
        return;
    }
    const std::string permission = permissionName(permType);
    guardedCall(FLOG_FUNCTION,
        flog::error_level, "exception on setPermissionFlag",
        [&] {
            clientService::SetPermissionRPC call(_channel, _token, utf8(roomId), utf8(userId), permType, permValue);
            FLOG_DEBUG << obj() << "setPermissionFlag call succeeded" << flog::field("roomId", roomId)
                       << flog::field("userId", userId) << flog::field("statusMsg", statusMsg(call.reply))
                       << flog::field("permission", permission) << flog::field("value", yesNo(permValue));
        },
        [&](flog::record& rec) {
            rec << flog::field("permission", permission) << flog::field("value", yesNo(permValue))
                << flog::field("userId", userId) << flog::field("roomId", roomId);
        },
        [] {});
}

void GrpcService::changeHandState(QString userId, QString roomId, UserHandState::State handState)
{
    const std::string stateName = handStateName(handState);
    if (_token.empty()) {
        FLOG_ERROR << obj() << "method called without a token" << flog::field("userId", userId)
                   << flog::field("roomId", roomId) << flog::field("handState", stateName);
        return;
    }
    if (userId.isEmpty() || roomId.isEmpty() || !_channel) {
        FLOG_ERROR << obj() << "method called with invalid parameter" << flog::field("channelIsNull", yesNo(!_channel))
                   << flog::field("userId", userId) << flog::field("roomId", roomId)
                   << flog::field("handState", stateName);
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::error_level, "exception on changeHandState",
        [&] {
            clientService::ChangeHandRPC call(_channel, _token, userId, roomId, convertHandState(handState));
            FLOG_DEBUG << obj() << "changeHandState call succeeded" << flog::field("userId", userId)
                       << flog::field("roomId", roomId) << flog::field("statusMsg", statusMsg(call.reply))
                       << flog::field("handState", stateName);
        },
        [&](flog::record& rec) {
            rec << flog::field("userId", userId) << flog::field("roomId", roomId)
                << flog::field("handState", stateName);
        },
        [] {});
}

void GrpcService::sendChat(QString senderId, QString subroomId, QString roomId, QString text)
{
    if (!canCall(&roomId)) {
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on sendChat",
        [&] {
            clientService::ChatSendRPC call(
                _channel, _token, utf8(roomId), utf8(senderId), utf8(subroomId), utf8(text));
            FLOG_DEBUG << obj() << "sendChat call succeeded" << flog::field("roomId", roomId)
                       << flog::field("statusMsg", statusMsg(call.reply));
            emit sendChatStatus(true);
        },
        [&](flog::record& rec) {
            rec << flog::field("senderId", senderId) << flog::field("roomId", roomId)
                << flog::field("subroomId", subroomId);
        },
        [&] { emit sendChatStatus(false); });
}

void GrpcService::sendDirectMsgToUser(QString senderId, QString senderRoomId, QString senderSubroomId,
    QString receiverId, QString receiverRoomId, QString text)
{
    if (!canCall(nullptr) || !checkSender(senderId, senderRoomId, senderSubroomId)) {
        return;
    }
    if (receiverId.isEmpty() || receiverRoomId.isEmpty()) {
        FLOG_ERROR << obj() << "method called without enough receiver info" << flog::field("receiverId", receiverId)
                   << flog::field("receiverRoomId", receiverRoomId);
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on SendDirectChatToUserRPC",
        [&] {
            clientService::SendDirectChatToUserRPC(_channel, _token, utf8(senderId), utf8(senderSubroomId),
                utf8(senderRoomId), utf8(receiverId), utf8(receiverRoomId), utf8(text));
            FLOG_INFO << obj() << "direct message was sent to user";
        },
        [&](flog::record& rec) {
            rec << flog::field("senderId", senderId) << flog::field("receiverRoomId", receiverRoomId)
                << flog::field("receiverId", receiverId) << flog::field("senderRoomId", senderRoomId)
                << flog::field("senderSubroomId", senderSubroomId);
        },
        [&] { emit sendChatStatus(false); });
}

void GrpcService::sendDirectMsgToSubroom(QString senderId, QString senderRoomId, QString senderSubroomId,
    QString receiverSubroomId, QString receiverRoomId, QString text)
{
    if (!canCall(nullptr) || !checkSender(senderId, senderRoomId, senderSubroomId)) {
        return;
    }
    if (receiverSubroomId.isEmpty() || receiverRoomId.isEmpty()) {
        FLOG_ERROR << obj() << "method called without enough receiver info"
                   << flog::field("receiverSubroomId", receiverSubroomId)
                   << flog::field("receiverRoomId", receiverRoomId);
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on SendDirectChatToSubroomRPC",
        [&] {
            clientService::SendDirectChatToSubroomRPC(_channel, _token, utf8(senderId), utf8(senderSubroomId),
                utf8(senderRoomId), utf8(receiverSubroomId), utf8(receiverRoomId), utf8(text));
            FLOG_INFO << obj() << "direct message was sent to subroom";
        },
        [&](flog::record& rec) {
            rec << flog::field("senderId", senderId) << flog::field("receiverRoomId", receiverRoomId)
                << flog::field("receiverSubroomId", receiverSubroomId) << flog::field("senderRoomId", senderRoomId)
                << flog::field("senderSubroomId", senderSubroomId);
        },
        [&] { emit sendChatStatus(false); });
}

void GrpcService::sendDirectMsgToRoom(
    QString senderId, QString senderRoomId, QString senderSubroomId, QString receiverRoomId, QString text)
{
    if (!canCall(nullptr) || !checkSender(senderId, senderRoomId, senderSubroomId)) {
        return;
    }
    if (receiverRoomId.isEmpty()) {
        FLOG_ERROR << obj() << "method called without enough receiver info"
                   << flog::field("receiverRoomId", receiverRoomId);
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on SendDirectChatToRoomRPC",
        [&] {
            clientService::SendDirectChatToRoomRPC(_channel, _token, utf8(senderId), utf8(senderSubroomId),
                utf8(senderRoomId), utf8(receiverRoomId), utf8(text));
            FLOG_INFO << obj() << "direct message was sent to room";
        },
        [&](flog::record& rec) {
            rec << flog::field("senderId", senderId) << flog::field("receiverRoomId", receiverRoomId)
                << flog::field("senderRoomId", senderRoomId) << flog::field("senderSubroomId", senderSubroomId);
        },
        [&] { emit sendChatStatus(false); });
}

void GrpcService::requestRoomFeatureChange(QString roomId, RoomFeature feature, bool newValue)
{
    if (!canCall(&roomId)) {
        return;
    }
    if (roomId.isEmpty()) {
        FLOG_ERROR << obj() << "method called without a roomId";
        return;
    }
    const common::RoomFeatureId featureId = toFeatureId(feature);
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on setRoomFeature",
        [&] {
            // Only the one feature: the platform merges it into the room's set.
            common::Room room;
            auto* change = room.add_features();
            change->set_id(featureId);
            change->set_state(newValue ? common::ENABLED : common::DISABLED);
            roomService::RoomUpdateRPC call(_channel, _token, utf8(roomId), room);
            if (call.reply.replyinfo().statuscode() == common::OK) {
                emit roomsUpdated({ roomHelpers::createRoomInfo(roomId, call.reply.room()) });
            }
        },
        [&](flog::record& rec) {
            rec << flog::field("roomId", roomId) << flog::field("featureId", static_cast<int>(featureId))
                << flog::field("newValue", yesNo(newValue));
        },
        [] {});
}

void GrpcService::requestWaitingRoomEnabledChange(QString roomId, bool enableWaitingRoom)
{
    if (!canCall(&roomId)) {
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on updateOption",
        [&] {
            roomStateService::UpdateOptionRPC call(_channel, _token, roomId, enableWaitingRoom);
            FLOG_DEBUG << obj() << "updateOption call succeeded" << flog::field("roomId", roomId)
                       << flog::field("waitingRoomEnabled", enableWaitingRoom)
                       << flog::field("statusMsg", statusMsg(call.reply));
        },
        [&](flog::record& rec) {
            rec << flog::field("roomId", roomId) << flog::field("waitingRoomEnabled", enableWaitingRoom);
        },
        [] {});
}

void GrpcService::requestWaitingRoomWelcomeNoteChange(QString roomId, QString waitingRoomWelcomeNote)
{
    if (!canCall(&roomId)) {
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on updateOption",
        [&] {
            roomStateService::UpdateOptionRPC call(_channel, _token, roomId, waitingRoomWelcomeNote);
            FLOG_DEBUG << obj() << "updateOption call succeeded" << flog::field("roomId", roomId)
                       << flog::field("waitingRoomWelcomeNote", waitingRoomWelcomeNote)
                       << flog::field("statusMsg", statusMsg(call.reply));
        },
        [&](flog::record& rec) {
            rec << flog::field("roomId", roomId) << flog::field("waitingRoomWelcomeNote", waitingRoomWelcomeNote);
        },
        [] {});
}

void GrpcService::moveUsersToLobby(QString roomId, QStringList userIds)
{
    if (!canCall(&roomId)) {
        return;
    }
    guardedCall(FLOG_FUNCTION,
        flog::warning_level, "exception on moveUser",
        [&] {
            clientService::MoveUserRPC call(_channel, _token, roomId, userIds);
            FLOG_DEBUG << obj() << "moveUser call succeeded" << flog::field("roomId", roomId)
                       << flog::field("statusMsg", statusMsg(call.reply));
            emit usersMoved(true);
        },
        [&](flog::record& rec) { rec << flog::field("roomId", roomId) << flog::field("users", int(userIds.size())); },
        [&] { emit usersMoved(false); });
}
