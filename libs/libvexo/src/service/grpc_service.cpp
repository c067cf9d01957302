/*
 * Runs conference actions (fake users, permissions, hand state, chat, waiting room, moves to the
 * lobby) as gRPC calls over one shared channel and token. A request method checks its
 * preconditions, then builds an RPC object inside a try block; building it performs the call, so a
 * reply can be read straight afterwards and failures arrive as exceptions. A ReplyInfoException
 * ends in the log, while a GRPCException also passes through a filter that may emit serviceError.
 * The channel and token must be set before any request, and setting or clearing the channel also
 * starts or stops a periodic ping.
 */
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

// Shared tag for the log records written by the class's methods, so they can be picked out by one
// field.
flog::field obj() { return flog::field("obj", "GrpcService"); }

// QString holds UTF-16, whereas the RPC classes called with this helper take byte strings. The
// result's length therefore counts bytes, not characters: "é" becomes two bytes.
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A template because the replies are of different types; it compiles for any reply that offers
// replyinfo().statuscode().
template <typename Reply> std::string statusMsg(const Reply& reply)
{
    return grpc_utils::replyStatusName(reply.replyinfo().statuscode());
}

const char* yesNo(bool value) { return value ? "yes" : "no"; }

std::string handStateName(UserHandState::State state)
{
    // valueToKey returns null for a value the enum does not declare, and building a std::string
    // from null is undefined behaviour, hence the fallback text below.
    const char* key = QMetaEnum::fromType<UserHandState::State>().valueToKey(state);
    return key ? key : "invalid";
}

// Goes through the stream operator of UserPermissionType, so the logged name is whatever that
// operator prints.
std::string permissionName(UserPermissionType type)
{
    std::ostringstream out;
    out << type;
    return out.str();
}

clientService::HandState convertHandState(UserHandState::State state)
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added state that has no case here.
    switch (state) {
    case UserHandState::Raised:
        return clientService::RAISED;
    case UserHandState::Lowered:
        return clientService::LOWERED;
    case UserHandState::Hidden:
        return clientService::HIDDEN;
    }
    // Reached only when the value matches none of the cases, for instance an integer cast to the
    // enum. The value is logged as a number, and the caller still gets a usable state, HIDDEN, so
    // the request goes ahead.
    FLOG_ERROR << "convert encountered an unexpected hand state" << flog::field("state", static_cast<int>(state));
    return clientService::HIDDEN;
}

// Accepts the numeric range from Vip to Join, both ends included. It depends on the declaration
// order of the enum: an enumerator added before Vip or after Join is refused until these bounds
// are changed.
bool isKnownPermission(UserPermissionType type)
{
    const int value = static_cast<int>(type);
    return value >= static_cast<int>(UserPermissionType::Vip) && value <= static_cast<int>(UserPermissionType::Join);
}

} // namespace

// Connecting updatePing to the class's own channelChanged signal means setChannel never touches
// the timer directly. The timer is only configured here and stays idle until a channel arrives.
GrpcService::GrpcService()
    : _pingTimer(this)
{
    _pingTimer.setInterval(pingIntervalMs);
    connect(this, &GrpcService::channelChanged, this, &GrpcService::updatePing);
    connect(&_pingTimer, &QTimer::timeout, this, &GrpcService::ping);
}

void GrpcService::setChannel(GrpcSharedChannel channel)
{
    // Shared pointers compare by address, so setting the same channel again emits nothing, while a
    // different channel object to the same server counts as a change.
    if (channel == _channel) {
        return;
    }
    FLOG_DEBUG << obj() << "setting channel" << flog::field("channel", static_cast<const void*>(channel.get()));
    // The member must be assigned before the signal goes out, because updatePing reads _channel to
    // decide what to do with the timer. The log line above has to come before the move, which
    // empties the parameter.
    _channel = std::move(channel);
    emit channelChanged();
}

// Keeps the token as raw bytes, ready to be handed to the RPC classes, and signals only a real
// change. An empty token is accepted and acts as "no token": canCall and changeHandState then
// refuse requests, while the ping carries on because it depends on the channel alone.
void GrpcService::setToken(QByteArray token)
{
    std::string bytes = token.toStdString();
    if (bytes == _token) {
        return;
    }
    _token = std::move(bytes);
    emit tokenChanged();
}

// Brings the timer in line with the presence of a channel. Swapping one channel for another
// matches neither branch, so the running interval is not restarted and the next ping simply uses
// the new channel. After a start, the first ping comes one full interval later, not at once.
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

// Sends one ping without a token, so it works before login data is set. The reply is not read;
// only failures matter, and a transport failure can reach serviceError from here even when the
// user is doing nothing.
void GrpcService::ping()
{
    if (!_channel) {
        FLOG_ERROR << obj() << "method called without a channel";
        return;
    }
    try {
        clientService::PingRPC call(_channel);
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << obj() << "exception on GrpcService Ping" << e;
    } catch (const GRPCException& e) {
        FLOG_WARNING << obj() << "exception on GrpcService Ping" << e;
        reportServiceError(e);
    }
}

// Common gate for requests that need both token and channel. The token is tested first, so when
// both are missing only the token is logged. roomId serves the log alone and may be null: the
// direct message methods pass nullptr, since they deal with a sender room and a receiver room.
bool GrpcService::canCall(const QString* roomId)
{
    if (_token.empty()) {
        // The record is held in a variable so that the room field can be added conditionally
        // before the record is finished.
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

// All three sender fields are required. One record shows them together, so the log tells which one
// was empty.
bool GrpcService::checkSender(const QString& senderId, const QString& senderRoomId, const QString& senderSubroomId)
{
    if (senderId.isEmpty() || senderRoomId.isEmpty() || senderSubroomId.isEmpty()) {
        FLOG_ERROR << obj() << "method called without a sender info" << flog::field("senderId", senderId)
                   << flog::field("senderRoomId", senderRoomId) << flog::field("senderSubroomId", senderSubroomId);
        return false;
    }
    return true;
}

// Passes on only the codes listed in reportedCodes. For example, UNAVAILABLE is in the set and
// emits serviceError, whereas NOT_FOUND or UNAUTHENTICATED is not, so it leaves no trace beyond
// the log line the caller has already written.
void GrpcService::reportServiceError(const GRPCException& e)
{
    if (!reportedCodes.count(e.code)) {
        return;
    }
    emit serviceError(grpc_utils::toErrorInfo(e));
}

void GrpcService::addFakeUser(QString roomId, QString userId, bool vip, int count)
{
    if (!canCall(&roomId)) {
        return;
    }
    // Adds the request's parameters to a failure record for both handlers. It captures by
    // reference, which is fine as it is only used within this call, and it takes auto& to accept
    // whatever type the stream expression yields.
    auto failed = [&](auto& rec) {
        rec << flog::field("userId", userId) << flog::field("roomId", roomId) << flog::field("vip", yesNo(vip))
            << flog::field("count", count);
    };
    try {
        clientService::FakeUserRPC call(_channel, _token, utf8(roomId), utf8(userId), vip, static_cast<unsigned>(count));
        FLOG_INFO << obj() << "addFakeUser call succeeded" << flog::field("statusMsg", statusMsg(call.reply));
    } catch (const ReplyInfoException& e) {
        auto rec = FLOG_WARNING;
        failed(rec << obj() << "exception on addFakeUser" << e);
    } catch (const GRPCException& e) {
        {
            // The inner braces end the record's lifetime before reportServiceError runs, so slots
            // attached to serviceError do not execute while this record is still open.
            auto rec = FLOG_WARNING;
            failed(rec << obj() << "exception on addFakeUser" << e);
        }
        reportServiceError(e);
    }
}

// Success and refusal are visible only in the log; the one signal that can follow is serviceError
// for a reported transport code.
void GrpcService::removeFakeUser(QString roomId, QString userId)
{
    if (!canCall(&roomId)) {
        return;
    }
    try {
        clientService::FakeUserRemoveRPC call(_channel, _token, utf8(roomId), utf8(userId));
        FLOG_DEBUG << obj() << "removeFakeUser call succeeded" << flog::field("userId", userId)
                   << flog::field("statusMsg", statusMsg(call.reply));
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << obj() << "exception on removeFakeUser" << e << flog::field("userId", userId)
                     << flog::field("roomId", roomId);
    } catch (const GRPCException& e) {
        FLOG_WARNING << obj() << "exception on removeFakeUser" << e << flog::field("userId", userId)
                     << flog::field("roomId", roomId);
        reportServiceError(e);
    }
}

void GrpcService::setUserPermissionFlag(QString roomId, QString userId, UserPermissionType permType, bool permValue)
{
    if (!canCall(&roomId)) {
        return;
    }
    // Checked before the name is built and before anything is sent, so the log shows the plain
    // number, which stays meaningful for a value outside the enum.
    if (!isKnownPermission(permType)) {
        // Refused like a request the platform would refuse: nothing is sent.
        FLOG_ERROR << obj() << "exception on setPermissionFlag"
                   << flog::field("permission", static_cast<int>(permType)) << flog::field("value", yesNo(permValue))
                   << flog::field("userId", userId) << flog::field("roomId", roomId);
        return;
    }
    // Built once, outside the try block, because the success record and both handlers need it.
    const std::string permission = permissionName(permType);
    try {
        clientService::SetPermissionRPC call(_channel, _token, utf8(roomId), utf8(userId), permType, permValue);
        FLOG_DEBUG << obj() << "setPermissionFlag call succeeded" << flog::field("roomId", roomId)
                   << flog::field("userId", userId) << flog::field("statusMsg", statusMsg(call.reply))
                   << flog::field("permission", permission) << flog::field("value", yesNo(permValue));
    } catch (const ReplyInfoException& e) {
        FLOG_ERROR << obj() << "exception on setPermissionFlag" << e << flog::field("permission", permission)
                   << flog::field("value", yesNo(permValue)) << flog::field("userId", userId)
                   << flog::field("roomId", roomId);
    } catch (const GRPCException& e) {
        FLOG_ERROR << obj() << "exception on setPermissionFlag" << e << flog::field("permission", permission)
                   << flog::field("value", yesNo(permValue)) << flog::field("userId", userId)
                   << flog::field("roomId", roomId);
        reportServiceError(e);
    }
}

// Takes userId before roomId, the reverse of the permission and fake user methods. Both are
// QString, so swapped arguments would compile without complaint.
void GrpcService::changeHandState(QString userId, QString roomId, UserHandState::State handState)
{
    // Computed ahead of the checks because their log records include it. For an undeclared state
    // the log says "invalid" while the request carries HIDDEN from convertHandState.
    const std::string stateName = handStateName(handState);
    if (_token.empty()) {
        FLOG_ERROR << obj() << "method called without a token" << flog::field("userId", userId)
                   << flog::field("roomId", roomId) << flog::field("handState", stateName);
        return;
    }
    // Replaces canCall here because the ids must be non-empty as well. One message covers three
    // causes, and channelIsNull together with the logged ids tells them apart.
    if (userId.isEmpty() || roomId.isEmpty() || !_channel) {
        FLOG_ERROR << obj() << "method called with invalid parameter" << flog::field("channelIsNull", yesNo(!_channel))
                   << flog::field("userId", userId) << flog::field("roomId", roomId)
                   << flog::field("handState", stateName);
        return;
    }
    try {
        clientService::ChangeHandRPC call(_channel, _token, userId, roomId, convertHandState(handState));
        FLOG_DEBUG << obj() << "changeHandState call succeeded" << flog::field("userId", userId)
                   << flog::field("roomId", roomId) << flog::field("statusMsg", statusMsg(call.reply))
                   << flog::field("handState", stateName);
    } catch (const ReplyInfoException& e) {
        FLOG_ERROR << obj() << "exception on changeHandState" << e << flog::field("userId", userId)
                   << flog::field("roomId", roomId) << flog::field("handState", stateName);
    } catch (const GRPCException& e) {
        FLOG_ERROR << obj() << "exception on changeHandState" << e << flog::field("userId", userId)
                   << flog::field("roomId", roomId) << flog::field("handState", stateName);
        reportServiceError(e);
    }
}

// Reports the outcome through sendChatStatus once the RPC has been attempted; a refusal by canCall
// returns before any status is emitted.
void GrpcService::sendChat(QString senderId, QString subroomId, QString roomId, QString text)
{
    if (!canCall(&roomId)) {
        return;
    }
    try {
        // The RPC wants room, sender, subroom, text, while this method receives sender, subroom,
        // room, text. All are strings, so the compiler cannot catch a mix-up.
        clientService::ChatSendRPC call(_channel, _token, utf8(roomId), utf8(senderId), utf8(subroomId), utf8(text));
        FLOG_DEBUG << obj() << "sendChat call succeeded" << flog::field("roomId", roomId)
                   << flog::field("statusMsg", statusMsg(call.reply));
        emit sendChatStatus(true);
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << obj() << "exception on sendChat" << e << flog::field("senderId", senderId)
                     << flog::field("roomId", roomId) << flog::field("subroomId", subroomId);
        emit sendChatStatus(false);
    } catch (const GRPCException& e) {
        FLOG_WARNING << obj() << "exception on sendChat" << e << flog::field("senderId", senderId)
                     << flog::field("roomId", roomId) << flog::field("subroomId", subroomId);
        // The chat status goes out before the possible serviceError, so listeners on both signals
        // learn first that the message failed and then why.
        emit sendChatStatus(false);
        reportServiceError(e);
    }
}

// Sends a private message to one user, who may be in another room. The checks run from connection
// to sender to receiver and stop at the first failure. Once the RPC is attempted,
// sendChatStatus(false) marks a failure, and success is only logged.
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
    // Both handlers log the same addressing fields through this lambda. The message text is left
    // out of them.
    auto fields = [&](flog::record& rec) {
        rec << flog::field("senderId", senderId) << flog::field("receiverRoomId", receiverRoomId)
            << flog::field("receiverId", receiverId) << flog::field("senderRoomId", senderRoomId)
            << flog::field("senderSubroomId", senderSubroomId);
    };
    try {
        // An unnamed temporary is enough, as the reply is not read; it is destroyed at the end of
        // the statement. The sender's subroom goes before the sender's room here, opposite to this
        // method's own parameter order.
        clientService::SendDirectChatToUserRPC(_channel, _token, utf8(senderId), utf8(senderSubroomId),
            utf8(senderRoomId), utf8(receiverId), utf8(receiverRoomId), utf8(text));
        FLOG_INFO << obj() << "direct message was sent to user";
    } catch (const ReplyInfoException& e) {
        fields(FLOG_WARNING << obj() << "exception on SendDirectChatToUserRPC" << e);
        emit sendChatStatus(false);
    } catch (const GRPCException& e) {
        fields(FLOG_WARNING << obj() << "exception on SendDirectChatToUserRPC" << e);
        emit sendChatStatus(false);
        reportServiceError(e);
    }
}

// Same flow as sendDirectMsgToUser, but the target is a whole subroom, so a subroom id takes the
// place of the user id and must not be empty.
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
    auto fields = [&](flog::record& rec) {
        rec << flog::field("senderId", senderId) << flog::field("receiverRoomId", receiverRoomId)
            << flog::field("receiverSubroomId", receiverSubroomId) << flog::field("senderRoomId", senderRoomId)
            << flog::field("senderSubroomId", senderSubroomId);
    };
    try {
        clientService::SendDirectChatToSubroomRPC(_channel, _token, utf8(senderId), utf8(senderSubroomId),
            utf8(senderRoomId), utf8(receiverSubroomId), utf8(receiverRoomId), utf8(text));
        FLOG_INFO << obj() << "direct message was sent to subroom";
    } catch (const ReplyInfoException& e) {
        fields(FLOG_WARNING << obj() << "exception on SendDirectChatToSubroomRPC" << e);
        emit sendChatStatus(false);
    } catch (const GRPCException& e) {
        fields(FLOG_WARNING << obj() << "exception on SendDirectChatToSubroomRPC" << e);
        emit sendChatStatus(false);
        reportServiceError(e);
    }
}

// The widest direct message: the receiver is given by room alone, so that is the only receiver
// field checked.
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
    auto fields = [&](flog::record& rec) {
        rec << flog::field("senderId", senderId) << flog::field("receiverRoomId", receiverRoomId)
            << flog::field("senderRoomId", senderRoomId) << flog::field("senderSubroomId", senderSubroomId);
    };
    try {
        clientService::SendDirectChatToRoomRPC(_channel, _token, utf8(senderId), utf8(senderSubroomId),
            utf8(senderRoomId), utf8(receiverRoomId), utf8(text));
        FLOG_INFO << obj() << "direct message was sent to room";
    } catch (const ReplyInfoException& e) {
        fields(FLOG_WARNING << obj() << "exception on SendDirectChatToRoomRPC" << e);
        emit sendChatStatus(false);
    } catch (const GRPCException& e) {
        fields(FLOG_WARNING << obj() << "exception on SendDirectChatToRoomRPC" << e);
        emit sendChatStatus(false);
        reportServiceError(e);
    }
}

// Emits no signal on success, so a caller cannot learn from this class that the option was
// changed.
void GrpcService::requestWaitingRoomEnabledChange(QString roomId, bool enableWaitingRoom)
{
    if (!canCall(&roomId)) {
        return;
    }
    try {
        roomStateService::UpdateOptionRPC call(_channel, _token, roomId, enableWaitingRoom);
        FLOG_DEBUG << obj() << "updateOption call succeeded" << flog::field("roomId", roomId)
                   << flog::field("waitingRoomEnabled", enableWaitingRoom)
                   << flog::field("statusMsg", statusMsg(call.reply));
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << obj() << "exception on updateOption" << e << flog::field("roomId", roomId)
                     << flog::field("waitingRoomEnabled", enableWaitingRoom);
    } catch (const GRPCException& e) {
        FLOG_WARNING << obj() << "exception on updateOption" << e << flog::field("roomId", roomId)
                     << flog::field("waitingRoomEnabled", enableWaitingRoom);
        reportServiceError(e);
    }
}

void GrpcService::requestWaitingRoomWelcomeNoteChange(QString roomId, QString waitingRoomWelcomeNote)
{
    if (!canCall(&roomId)) {
        return;
    }
    try {
        // Uses the same RPC class as requestWaitingRoomEnabledChange; the type of the last
        // argument, QString here and bool there, is all that tells the two requests apart. Keep
        // the argument's type exact when editing. An empty note is sent like any other.
        roomStateService::UpdateOptionRPC call(_channel, _token, roomId, waitingRoomWelcomeNote);
        FLOG_DEBUG << obj() << "updateOption call succeeded" << flog::field("roomId", roomId)
                   << flog::field("waitingRoomWelcomeNote", waitingRoomWelcomeNote)
                   << flog::field("statusMsg", statusMsg(call.reply));
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << obj() << "exception on updateOption" << e << flog::field("roomId", roomId)
                     << flog::field("waitingRoomWelcomeNote", waitingRoomWelcomeNote);
    } catch (const GRPCException& e) {
        FLOG_WARNING << obj() << "exception on updateOption" << e << flog::field("roomId", roomId)
                     << flog::field("waitingRoomWelcomeNote", waitingRoomWelcomeNote);
        reportServiceError(e);
    }
}

// Moves the whole list with a single RPC, so usersMoved carries one result for all users, not one
// per user. The list is not checked for being empty.
void GrpcService::moveUsersToLobby(QString roomId, QStringList userIds)
{
    if (!canCall(&roomId)) {
        return;
    }
    try {
        clientService::MoveUserRPC call(_channel, _token, roomId, userIds);
        FLOG_DEBUG << obj() << "moveUser call succeeded" << flog::field("roomId", roomId)
                   << flog::field("statusMsg", statusMsg(call.reply));
        emit usersMoved(true);
    } catch (const ReplyInfoException& e) {
        // Failure records give the number of users instead of their ids, which keeps the line
        // short for long lists.
        FLOG_WARNING << obj() << "exception on moveUser" << e << flog::field("roomId", roomId)
                     << flog::field("users", int(userIds.size()));
        emit usersMoved(false);
    } catch (const GRPCException& e) {
        FLOG_WARNING << obj() << "exception on moveUser" << e << flog::field("roomId", roomId)
                     << flog::field("users", int(userIds.size()));
        // As in sendChat, the result of the action is emitted before the transport error is
        // considered for reporting.
        emit usersMoved(false);
        reportServiceError(e);
    }
}
