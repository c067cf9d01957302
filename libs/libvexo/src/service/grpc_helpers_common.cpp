/*
 * Wraps the platform's gRPC methods so that constructing a wrapper object performs the call. Each
 * constructor passes RpcCall a lambda, which fills the request and runs the stub, together with a
 * deadline. The check functions turn a failed status or a bad reply code into an exception, and
 * the log operators, toServiceErrorCode and toErrorInfo translate these failures for logs, callers
 * and error reports. An exception leaves the constructor, so a wrapper object that exists stands
 * for a call that was not rejected.
 */
#include "service/grpc_helpers_common.h"

#include <cerrno>
#include <cstdlib>

#include <QDateTime>

#include "core/buildinfo.h"

namespace {

// The log-ins and the meeting, room, room status and user lists get the longer deadline; the other
// wrappers use the shorter one.
constexpr std::chrono::seconds shortDeadline { 2 };
constexpr std::chrono::seconds longDeadline { 10 };

// Converts to milliseconds for the log, so two seconds read "2000 ms".
std::string timeoutText(std::chrono::seconds timeout)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count()) + " ms";
}

// The overloads let wrappers fill string fields from either Qt type. A QString is encoded as
// UTF-8, while a QByteArray is passed on byte for byte.
std::string bytes(const QString& text) { return text.toUtf8().toStdString(); }
std::string bytes(const QByteArray& data) { return data.toStdString(); }

// The first value of `key` among the entries, if any.
const grpc::string_ref* findFirst(const grpc_utils::ServerMetadata& metadata, const char* key)
{
    // The returned pointer refers into the map, and the string_ref behind it does not own its
    // characters. Both are usable only while the metadata exists.
    const auto it = metadata.find(grpc::string_ref(key));
    return it == metadata.end() ? nullptr : &it->second;
}

// std::stoi's reading (leading blanks, sign, digits, the rest ignored); nothing for no digits or a
// number outside the 32-bit range.
std::optional<int> leadingInteger(const std::string& text)
{
    // strtol sets errno on overflow but does not reset it, so an old ERANGE would reject a good
    // number. Where long has 64 bits, "3000000000" converts without an error and is stopped by the
    // range test instead; where it has 32 bits, ERANGE catches it. "12abc" gives 12, and "abc"
    // moves no character and gives nothing.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// The seven rights every token log-in asks for.
template <typename Request> void requestPermissions(Request& request)
{
    // The field is a map, so each number becomes a key with the value true, and a repeated number
    // would change nothing.
    for (int permission : { 13, 10, 15, 2, 4, 5, 16 }) {
        (*request.mutable_permissions())[permission] = true;
    }
}

// The flags are a repeated field: a second call on the same request would append them again. Both
// room list wrappers send the same flags, so their replies leave out the same parts.
void addSkipFlags(roomService::RoomListRequest& request)
{
    request.add_skipflags(roomService::SKIP_METADATA);
    request.add_skipflags(roomService::SKIP_OTHER_PERMISSIONS);
    request.add_skipflags(roomService::SKIP_UNJOINABLE);
}

} // namespace

// The exception text is the same for each failed call; the details are in the members. The service
// name is kept as a pointer, so it has to outlive the exception, which the string literals used by
// the wrappers do.
GRPCException::GRPCException(const char* service, std::string callName, std::string requestID, int code,
    std::string grpcError, std::chrono::seconds timeout, std::string peer)
    : std::runtime_error("grpc call exception")
    , service(service)
    , callName(std::move(callName))
    , requestID(std::move(requestID))
    , peer(std::move(peer))
    , code(code)
    , grpcError(std::move(grpcError))
    , timeout(timeout)
{
}

// Carries two results: the gRPC status in the base class and the platform's own code and message
// here. A handler that needs the platform's code must catch this type before GRPCException.
ReplyException::ReplyException(const char* service, std::string callName, std::string requestID,
    const grpc::Status& status, std::chrono::seconds timeout, std::string peer, int replyStatusCode,
    std::string replyStatusMessage)
    : GRPCException(service, std::move(callName), std::move(requestID), status.error_code(), status.error_message(),
        timeout, std::move(peer))
    , replyStatusCode(replyStatusCode)
    , replyStatusMessage(std::move(replyStatusMessage))
{
}

// For a call that gRPC completed but whose reply reports a failure. It is not a GRPCException, so
// a handler for that type does not catch it, and it holds no request id, peer or timeout.
ReplyInfoException::ReplyInfoException(std::string callName, const common::ReplyInfo& replyInfo)
    : std::runtime_error("grpc reply info exception: " + replyInfo.statusmessage())
    , callName(std::move(callName))
    , code(replyInfo.statuscode())
    , statusMsg(replyInfo.statusmessage())
{
}

namespace flog {

// The overload is chosen by the static type: a ReplyException caught as GRPCException is logged
// through this one, without the platform's code and message.
record& operator<<(record& rec, const GRPCException& e)
{
    rec << field("exceptionType", "GRPCException") << field("callName", e.callName) << field("peer", e.peer)
        << field("code", e.code) << field("grpcError", e.grpcError) << field("requestID", e.requestID)
        << field("timeout", timeoutText(e.timeout));
    return rec;
}

// Logs the gRPC code as a number and the platform's code by name. A platform code outside the enum
// gives an empty name.
record& operator<<(record& rec, const ReplyException& e)
{
    rec << field("exceptionType", "ReplyException") << field("callName", e.callName) << field("peer", e.peer)
        << field("grpcCode", e.code) << field("grpcError", e.grpcError)
        << field("replyStatusCode", grpc_utils::replyStatusName(e.replyStatusCode))
        << field("replyStatusMessage", e.replyStatusMessage) << field("requestID", e.requestID)
        << field("timeout", timeoutText(e.timeout));
    return rec;
}

record& operator<<(record& rec, const ReplyInfoException& e)
{
    rec << field("exceptionType", "ReplyInfoException") << field("callName", e.callName)
        << field("code", grpc_utils::replyStatusName(e.code)) << field("statusMsg", e.statusMsg);
    return rec;
}

} // namespace flog

namespace grpc_utils {

// Throws for a status other than OK and otherwise has no effect. The reply's content is not looked
// at here; checkReplyInfo does that.
void checkGRPCStatus(const char* service, const std::string& callName, const std::string& requestId,
    const grpc::Status& status, std::chrono::seconds timeout, const std::string& peer)
{
    if (status.ok()) {
        return;
    }
    throw GRPCException(service, callName, requestId, status.error_code(), status.error_message(), timeout, peer);
}

// Returns only for an OK status. Otherwise it looks for the platform's code and message in the
// metadata and throws them along with the gRPC status. The two keys are looked up separately, so
// the code may come from the headers and the message from the trailers. Without a usable code the
// exception carries 0, and without a message an empty text.
void checkGRPCStatusAndMetadata(const char* service, const std::string& callName, const std::string& requestId,
    const grpc::Status& status, std::chrono::seconds timeout, const std::string& peer,
    const ServerMetadata& initialMetadata, const ServerMetadata& trailingMetadata)
{
    if (status.ok()) {
        return;
    }
    // The platform puts the status into the headers; some of its replies carry it only in the
    // trailers. The headers win where both have a key.
    int replyStatus = 0;
    std::string replyMessage;
    const grpc::string_ref* statusValue = findFirst(initialMetadata, "korvanta.status");
    if (!statusValue) {
        statusValue = findFirst(trailingMetadata, "korvanta.status");
    }
    if (statusValue) {
        // A string_ref need not end in a null character, so it is copied with its length before
        // strtol reads it. Text that is no number, or a number the enum does not have, leaves the
        // status at 0.
        const auto number = leadingInteger(std::string(statusValue->data(), statusValue->size()));
        if (number && common::ReplyStatusCode_IsValid(*number)) {
            replyStatus = *number;
        }
    }
    const grpc::string_ref* messageValue = findFirst(initialMetadata, "korvanta.status_message");
    if (!messageValue) {
        messageValue = findFirst(trailingMetadata, "korvanta.status_message");
    }
    if (messageValue) {
        replyMessage.assign(messageValue->data(), messageValue->size());
    }
    // The warning does not replace the exception: gRPC itself reported a failure, so a partial
    // error still throws here. In checkReplyInfo, where the call went through, the same code lets
    // the caller continue.
    if (replyStatus == common::PARTIAL_ERROR) {
        FLOG_WARNING << "partial RPC error" << flog::field("callName", callName)
                     << flog::field("code", replyStatusName(replyStatus)) << flog::field("statusMsg", replyMessage);
    }
    throw ReplyException(service, callName, requestId, status, timeout, peer, replyStatus, replyMessage);
}

// Judges the status inside a reply that arrived. A partial error is tested first, so it is logged
// and accepted whatever its number. Of the remaining codes, those below 1000 pass and the others
// throw: 999 returns, 1000 raises ReplyInfoException.
void checkReplyInfo(const std::string& callName, const common::ReplyInfo& replyInfo)
{
    const int status = replyInfo.statuscode();
    if (status == common::PARTIAL_ERROR) {
        FLOG_WARNING << "partial RPC error" << flog::field("callName", callName)
                     << flog::field("code", replyStatusName(status))
                     << flog::field("statusMsg", replyInfo.statusmessage());
        return;
    }
    if (status >= 1000) {
        throw ReplyInfoException(callName, replyInfo);
    }
}

// The code is the index into the table, so the order of the names must stay that of gRPC's numbers
// 0 to 16: 14 gives "UNAVAILABLE". The range test keeps -1 or 17 from reading outside the array.
std::string statusCodeName(int code)
{
    static const char* const names[] = { "OK", "CANCELLED", "UNKNOWN", "INVALID_ARGUMENT", "DEADLINE_EXCEEDED",
        "NOT_FOUND", "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION", "ABORTED",
        "OUT_OF_RANGE", "UNIMPLEMENTED", "INTERNAL", "UNAVAILABLE", "DATA_LOSS", "UNAUTHENTICATED" };
    if (code < 0 || code > 16) {
        return "???";
    }
    return names[code];
}

// Folds the platform's codes into the smaller set the client tells apart; the three codes about an
// unusable room all become InvalidRoom. A code without a case, such as one added to the platform
// later, ends as UnknownError.
ServiceError::Code toServiceErrorCode(int replyStatusCode)
{
    using Code = ServiceError::Code;
    switch (replyStatusCode) {
    case common::VERSION_OUTDATED:
        return Code::VersionOutdated;
    case common::AUTHENTICATION_ERROR:
        return Code::AuthenticationFailed;
    case common::ROOM_ID_INVALID:
    case common::ROOM_INVALID:
    case common::ROOM_NOT_FOUND:
        return Code::InvalidRoom;
    case common::INTERNAL_ERROR:
        return Code::InternalError;
    case common::OTHER_CLIENT_CONNECTED:
        return Code::OtherClientConnected;
    case common::QUOTA_EXCEEDED:
        return Code::QuotaExceeded;
    case common::TOKEN_OUTDATED:
        return Code::TokenOutdated;
    case common::INSUFFICIENT_PERMISSIONS:
        return Code::InsufficientPermissions;
    case common::ACTION_INVALID:
        return Code::InvalidAction;
    case common::MEETING_ENDED:
        return Code::MeetingEnded;
    case common::ROOM_DELETED:
        return Code::RoomDeleted;
    default:
        return Code::UnknownError;
    }
}

// Takes a plain int because the number may not belong to the enum. The validity test comes before
// the cast, and an unknown number gives an empty text.
std::string replyStatusName(int replyStatusCode)
{
    if (!common::ReplyStatusCode_IsValid(replyStatusCode)) {
        return {};
    }
    return common::ReplyStatusCode_Name(static_cast<common::ReplyStatusCode>(replyStatusCode));
}

// Makes the record that ErrorService collects. The gRPC error text becomes the record's error,
// which together with the service decides whether two failures count as the same. The endpoint
// stays empty; the peer goes into endpointIP.
ErrorInfo toErrorInfo(const GRPCException& e)
{
    ErrorInfo info;
    info.timestamp = QDateTime::currentSecsSinceEpoch();
    // Building a std::string from a null pointer is undefined, so a missing name becomes an empty
    // text.
    info.service = e.service ? e.service : "";
    info.method = e.callName;
    info.endpointIP = e.peer;
    info.status = statusCodeName(e.code);
    info.requestId = e.requestID;
    info.error = e.grpcError;
    return info;
}

} // namespace grpc_utils

// The switch has no default, which lets a compiler warn about an enumerator without a case. A
// number outside the enum reaches the last line and prints "Unknown".
std::ostream& operator<<(std::ostream& out, grpc_connectivity_state state)
{
    switch (state) {
    case GRPC_CHANNEL_IDLE:
        return out << "Idle";
    case GRPC_CHANNEL_CONNECTING:
        return out << "Connecting";
    case GRPC_CHANNEL_READY:
        return out << "Ready";
    case GRPC_CHANNEL_TRANSIENT_FAILURE:
        return out << "Transient Failure";
    case GRPC_CHANNEL_SHUTDOWN:
        return out << "Shutdown";
    }
    return out << "Unknown";
}

// An unknown type throws instead of mapping to some permission, so a wrong value cannot grant or
// deny a different right. SetPermissionRPC calls this while filling its request, so in that case
// the exception comes before the stub is run.
common::RoomPermission toRoomPermission(UserPermissionType type)
{
    switch (type) {
    case UserPermissionType::Vip:
        return common::VIP;
    case UserPermissionType::Screenshare:
        return common::SCREEN;
    case UserPermissionType::Audio:
        return common::VOICE;
    case UserPermissionType::Video:
        return common::VIDEO;
    case UserPermissionType::Chat:
        return common::CHAT;
    case UserPermissionType::Join:
        return common::JOIN;
    }
    throw FLOG_EXCEPTION("toRoomPermission was given an unknown UserPermissionType")
        << flog::field("permType", static_cast<int>(type));
}

// --- The wrappers ---

namespace authenticationService {

using authentication::AuthenticationReply;
using authentication::AuthenticationRequest;
using authentication::AuthenticationService;

// Logs in with a magic token. The lambda holds the constructor's arguments by reference, as in the
// wrappers below, so it may run only while the constructor does and must not be kept for later.
AuthenticateRPC::AuthenticateRPC(const GrpcSharedChannel& channel, const std::string& magicToken)
    : RpcCall("authentication.AuthenticationService", "authenticate")
{
    call(
        [&](grpc::ClientContext* context, AuthenticationRequest& request, AuthenticationReply* reply) {
            request.mutable_magictokencredentials()->set_magictoken(magicToken);
            requestPermissions(request);
            // The stub is a temporary that lives until the end of the full expression, which
            // covers the whole blocking call. The other wrappers create theirs in the same way.
            return AuthenticationService::NewStub(channel)->authenticate(context, request, reply);
        },
        longDeadline);
}

// Uses the same platform method as the magic token log-in and differs only in the credentials
// message. It needs the refresh token together with its company, the pair that CredentialsManager
// stores and announces.
RefreshAuthenticationRPC::RefreshAuthenticationRPC(
    const GrpcSharedChannel& channel, const std::string& refreshToken, const std::string& companyId)
    : RpcCall("authentication.AuthenticationService", "authenticate")
{
    call(
        [&](grpc::ClientContext* context, AuthenticationRequest& request, AuthenticationReply* reply) {
            request.mutable_refreshtokencredentials()->set_refreshtoken(refreshToken);
            request.mutable_refreshtokencredentials()->set_companyid(companyId);
            requestPermissions(request);
            return AuthenticationService::NewStub(channel)->authenticate(context, request, reply);
        },
        longDeadline);
}

// Goes to the same method with a third kind of credentials: both current tokens and the company to
// switch to. The permissions are requested anew, as for a log-in.
SwitchCompanyRPC::SwitchCompanyRPC(const GrpcSharedChannel& channel, const std::string& accessToken,
    const std::string& refreshToken, const std::string& companyId)
    : RpcCall("authentication.AuthenticationService", "authenticate")
{
    call(
        [&](grpc::ClientContext* context, AuthenticationRequest& request, AuthenticationReply* reply) {
            auto* credentials = request.mutable_companyswitchcredentials();
            credentials->set_accesstoken(accessToken);
            credentials->set_refreshtoken(refreshToken);
            credentials->set_companyid(companyId);
            requestPermissions(request);
            return AuthenticationService::NewStub(channel)->authenticate(context, request, reply);
        },
        longDeadline);
}

namespace v2 {

using namespace authService::v2;

// The v2 log-ins go through callWithMetadata instead of call, and their requests ask for no
// permissions.
AuthenticateRPC::AuthenticateRPC(
    const GrpcSharedChannel& channel, const std::string& username, const std::string& password)
    : RpcCall("authService.v2.AuthService", "AuthenticateUsernamePassword")
{
    callWithMetadata(
        [&](grpc::ClientContext* context, AuthenticateUsernamePasswordRequest& request,
            AuthenticateUsernamePasswordReply* reply) {
            request.set_username(username);
            request.set_password(password);
            return AuthService::NewStub(channel)->AuthenticateUsernamePassword(context, request, reply);
        },
        longDeadline);
}

// Completes a log-in that asked for a second factor. The session token ties the code to that
// log-in.
FinishMultiFactorAuthentication::FinishMultiFactorAuthentication(const GrpcSharedChannel& channel,
    const std::string& mfaLoginSessionToken, const std::string& code, MultiFactorCode::Type type)
    : RpcCall("authService.v2.AuthService", "FinishMultiFactorAuthentication")
{
    callWithMetadata(
        [&](grpc::ClientContext* context, FinishMultiFactorAuthenticationRequest& request,
            FinishMultiFactorAuthenticationReply* reply) {
            request.set_mfaloginsessiontoken(mfaLoginSessionToken);
            // The platform has a separate field for each kind of code. With a type other than
            // these two, neither field is set and the request goes out without a code.
            if (type == MultiFactorCode::Totp) {
                request.set_totpcode(code);
            } else if (type == MultiFactorCode::Recovery) {
                request.set_recoverycode(code);
            }
            return AuthService::NewStub(channel)->FinishMultiFactorAuthentication(context, request, reply);
        },
        longDeadline);
}

} // namespace v2
} // namespace authenticationService

namespace clientService {

namespace {
// A literal has static storage, so the pointer stays valid for exceptions that carry it.
const char* const kServiceName = "clientService.clientService";

// Fills what the direct chat wrappers have in common: token, type, text and the sender with all
// three ids. The receiver is left unset and must be added by the caller. The same request comes
// back by reference, so the caller can continue on it in one expression.
common::ChatSendRequest& directChat(common::ChatSendRequest& request, const std::string& token,
    const std::string& senderUserId, const std::string& senderSubroomId, const std::string& senderRoomId,
    const std::string& text)
{
    request.mutable_accessinfo()->set_accesstoken(token);
    auto* message = request.mutable_chatmessage();
    message->set_type(common::DIRECT);
    message->set_text(text);
    message->mutable_sender()->set_userid(senderUserId);
    message->mutable_sender()->set_subroomid(senderSubroomId);
    message->mutable_sender()->set_roomid(senderRoomId);
    return request;
}
} // namespace

// Sends no token, so it can be used before a log-in.
CheckVersionRPC::CheckVersionRPC(const GrpcSharedChannel& channel, int clientVersion)
    : RpcCall(kServiceName, "CheckVersion")
{
    call(
        [&](grpc::ClientContext* context, CheckVersionRequest& request, CheckVersionReply* reply) {
            request.set_clientversion(clientVersion);
            return clientService::NewStub(channel)->CheckVersion(context, request, reply);
        },
        shortDeadline);
}

// Names the user explicitly, so the request can concern a user other than the token's owner;
// whether that is allowed is up to the platform.
ChangeHandRPC::ChangeHandRPC(const GrpcSharedChannel& channel, const std::string& token, const QString& userId,
    const QString& roomId, HandState handState)
    : RpcCall(kServiceName, "ChangeHand")
{
    call(
        [&](grpc::ClientContext* context, ChangeHandRequest& request, ChangeHandReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_userid(bytes(userId));
            request.set_roomid(bytes(roomId));
            request.set_handstate(handState);
            return clientService::NewStub(channel)->ChangeHand(context, request, reply);
        },
        shortDeadline);
}

// Addresses a room and subroom instead of a person. Unlike the direct messages, the sender is
// given by user id alone, and the subroom belongs to the receiver.
ChatSendRPC::ChatSendRPC(const GrpcSharedChannel& channel, const std::string& token, const std::string& roomId,
    const std::string& senderUserId, const std::string& subroomId, const std::string& text)
    : RpcCall(kServiceName, "ChatSend")
{
    call(
        [&](grpc::ClientContext* context, common::ChatSendRequest& request, common::ChatSendReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            auto* message = request.mutable_chatmessage();
            message->set_type(common::ROOM_CHAT);
            message->set_text(text);
            message->mutable_sender()->set_userid(senderUserId);
            message->mutable_receiver()->set_roomid(roomId);
            message->mutable_receiver()->set_subroomid(subroomId);
            return clientService::NewStub(channel)->ChatSend(context, request, reply);
        },
        shortDeadline);
}

// The direct chat wrappers all run the platform's ChatSend method. Their call names differ from
// it, so that logs and error records show which variant failed. Here the receiver has only a room
// id, which addresses the room as a whole.
SendDirectChatToRoomRPC::SendDirectChatToRoomRPC(const GrpcSharedChannel& channel, const std::string& token,
    const std::string& senderUserId, const std::string& senderSubroomId, const std::string& senderRoomId,
    const std::string& targetRoomId, const std::string& text)
    : RpcCall(kServiceName, "SendDirectChatToRoomRPC")
{
    call(
        [&](grpc::ClientContext* context, common::ChatSendRequest& request, common::ChatSendReply* reply) {
            directChat(request, token, senderUserId, senderSubroomId, senderRoomId, text)
                .mutable_chatmessage()
                ->mutable_receiver()
                ->set_roomid(targetRoomId);
            return clientService::NewStub(channel)->ChatSend(context, request, reply);
        },
        shortDeadline);
}

// Sets the subroom and also its room on the receiver; the sender's own room and subroom are
// separate values and may differ from them.
SendDirectChatToSubroomRPC::SendDirectChatToSubroomRPC(const GrpcSharedChannel& channel, const std::string& token,
    const std::string& senderUserId, const std::string& senderSubroomId, const std::string& senderRoomId,
    const std::string& targetSubroomId, const std::string& targetRoomId, const std::string& text)
    : RpcCall(kServiceName, "SendDirectChatToSubroomRPC")
{
    call(
        [&](grpc::ClientContext* context, common::ChatSendRequest& request, common::ChatSendReply* reply) {
            auto* receiver = directChat(request, token, senderUserId, senderSubroomId, senderRoomId, text)
                                 .mutable_chatmessage()
                                 ->mutable_receiver();
            receiver->set_subroomid(targetSubroomId);
            receiver->set_roomid(targetRoomId);
            return clientService::NewStub(channel)->ChatSend(context, request, reply);
        },
        shortDeadline);
}

// The receiver is a user within a room. No subroom is set for it, so the caller does not have to
// know where in the room the user is.
SendDirectChatToUserRPC::SendDirectChatToUserRPC(const GrpcSharedChannel& channel, const std::string& token,
    const std::string& senderUserId, const std::string& senderSubroomId, const std::string& senderRoomId,
    const std::string& targetUserId, const std::string& targetRoomId, const std::string& text)
    : RpcCall(kServiceName, "SendDirectChatToUserRPC")
{
    call(
        [&](grpc::ClientContext* context, common::ChatSendRequest& request, common::ChatSendReply* reply) {
            auto* receiver = directChat(request, token, senderUserId, senderSubroomId, senderRoomId, text)
                                 .mutable_chatmessage()
                                 ->mutable_receiver();
            receiver->set_userid(targetUserId);
            receiver->set_roomid(targetRoomId);
            return clientService::NewStub(channel)->ChatSend(context, request, reply);
        },
        shortDeadline);
}

// Asks for count fake users modelled on cloneUserId. The fixed timeout of 3600 seconds is one
// hour.
FakeUserRPC::FakeUserRPC(const GrpcSharedChannel& channel, const std::string& token, const std::string& roomId,
    const std::string& cloneUserId, bool vip, unsigned int count)
    : RpcCall(kServiceName, "FakeUser")
{
    call(
        [&](grpc::ClientContext* context, FakeUserRequest& request, FakeUserReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(roomId);
            request.set_cloneuserid(cloneUserId);
            request.set_vip(vip);
            request.set_count(count);
            request.set_timeoutsecond(3600);
            return clientService::NewStub(channel)->FakeUser(context, request, reply);
        },
        shortDeadline);
}

// Removal runs the same FakeUser method as creation. Setting removeuserid is what makes it a
// removal; the clone id, count and timeout keep their defaults.
FakeUserRemoveRPC::FakeUserRemoveRPC(
    const GrpcSharedChannel& channel, const std::string& token, const std::string& roomId, const std::string& removeUserId)
    : RpcCall(kServiceName, "FakeUserRemove")
{
    call(
        [&](grpc::ClientContext* context, FakeUserRequest& request, FakeUserReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(roomId);
            request.set_removeuserid(removeUserId);
            return clientService::NewStub(channel)->FakeUser(context, request, reply);
        },
        shortDeadline);
}

// The ids are appended in list order, duplicates included. An empty list still sends a request,
// with no user in it.
MoveUserRPC::MoveUserRPC(
    const GrpcSharedChannel& channel, const std::string& token, const QString& roomId, const QList<QString>& userIds)
    : RpcCall(kServiceName, "MoveUser")
{
    call(
        [&](grpc::ClientContext* context, MoveUserRequest& request, MoveUserReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(bytes(roomId));
            for (const QString& id : userIds) {
                request.add_userids(bytes(id));
            }
            return clientService::NewStub(channel)->MoveUser(context, request, reply);
        },
        shortDeadline);
}

// Sends an empty request without a token; the point is whether an answer arrives within the short
// deadline.
PingRPC::PingRPC(const GrpcSharedChannel& channel)
    : RpcCall(kServiceName, "Ping")
{
    call(
        [&](grpc::ClientContext* context, PingRequest& request, PingReply* reply) {
            return clientService::NewStub(channel)->Ping(context, request, reply);
        },
        shortDeadline);
}

// Sends the client's version along with the room id, so the platform can take it into account in
// its answer.
RoomInfoRPC::RoomInfoRPC(
    const GrpcSharedChannel& channel, const std::string& token, const std::string& roomId, int clientVersion)
    : RpcCall(kServiceName, "RoomInfo")
{
    call(
        [&](grpc::ClientContext* context, RoomInfoRequest& request, RoomInfoReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(roomId);
            request.set_clientversion(clientVersion);
            return clientService::NewStub(channel)->RoomInfo(context, request, reply);
        },
        shortDeadline);
}

// Changes one right of one user. The platform's name for this is Promote, also when the right is
// taken away: the action field carries the direction, ALLOW for true and DENY for false.
SetPermissionRPC::SetPermissionRPC(const GrpcSharedChannel& channel, const std::string& token,
    const std::string& roomId, const std::string& userId, UserPermissionType permission, bool allow)
    : RpcCall(kServiceName, "Promote")
{
    call(
        [&](grpc::ClientContext* context, PromoteRequest& request, PromoteReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(roomId);
            request.add_userids(userId);
            request.set_permission(toRoomPermission(permission));
            request.set_action(allow ? ALLOW : DENY);
            return clientService::NewStub(channel)->Promote(context, request, reply);
        },
        shortDeadline);
}

} // namespace clientService

namespace companyService {

// Takes the token as a QByteArray, unlike the wrappers that expect a std::string; bytes() passes
// it on unchanged. With no ids the request carries no company at all.
CompanyListRPC::CompanyListRPC(
    const GrpcSharedChannel& channel, const QByteArray& token, const QList<QString>& companyIds)
    : RpcCall("companyService.CompanyService", "CompanyList")
{
    call(
        [&](grpc::ClientContext* context, CompanyListRequest& request, CompanyListReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(bytes(token));
            for (const QString& id : companyIds) {
                request.add_companyidlist(bytes(id));
            }
            return CompanyService::NewStub(channel)->companyList(context, request, reply);
        },
        shortDeadline);
}

// Belongs to the settings service, not the company service of the wrapper above, and sends only
// the company id, without a token.
GetVanityDomainRPC::GetVanityDomainRPC(const GrpcSharedChannel& channel, const QString& companyId)
    : RpcCall("companyService.SettingsService", "GetVanityDomain")
{
    call(
        [&](grpc::ClientContext* context, GetVanityDomainRequest& request, GetVanityDomainReply* reply) {
            request.set_companyid(bytes(companyId));
            return SettingsService::NewStub(channel)->getVanityDomain(context, request, reply);
        },
        shortDeadline);
}

} // namespace companyService

namespace meetingService {

namespace {
const char* const kServiceName = "meetingService.meeting";
}

// The token is the whole question: the platform answers for the user it belongs to.
CanCreateRPC::CanCreateRPC(const GrpcSharedChannel& channel, const std::string& token)
    : RpcCall(kServiceName, "CanCreate")
{
    call(
        [&](grpc::ClientContext* context, CanCreateRequest& request, CanCreateReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            return meeting::NewStub(channel)->CanCreate(context, request, reply);
        },
        shortDeadline);
}

// Needs no meeting id, in contrast to GetEditLinkRPC, because the meeting does not exist yet.
GetCreateLinkRPC::GetCreateLinkRPC(const GrpcSharedChannel& channel, const std::string& token)
    : RpcCall(kServiceName, "GetCreateLink")
{
    call(
        [&](grpc::ClientContext* context, GetCreateLinkRequest& request, GetCreateLinkReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            return meeting::NewStub(channel)->GetCreateLink(context, request, reply);
        },
        shortDeadline);
}

// The meeting is chosen by the request's id field, the same field that CancelRPC uses.
GetEditLinkRPC::GetEditLinkRPC(const GrpcSharedChannel& channel, const std::string& token, const std::string& meetingId)
    : RpcCall(kServiceName, "GetEditLink")
{
    call(
        [&](grpc::ClientContext* context, GetEditLinkRequest& request, GetEditLinkReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_id(meetingId);
            return meeting::NewStub(channel)->GetEditLink(context, request, reply);
        },
        shortDeadline);
}

// Sends no filter or page limits, so the size of the reply is up to the platform; it is the one
// meeting call with the long deadline.
ListRPC::ListRPC(const GrpcSharedChannel& channel, const std::string& token)
    : RpcCall(kServiceName, "List")
{
    call(
        [&](grpc::ClientContext* context, ListRequest& request, ListReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            return meeting::NewStub(channel)->List(context, request, reply);
        },
        longDeadline);
}

// Returning normally is the confirmation; a rejected cancellation arrives as an exception.
CancelRPC::CancelRPC(const GrpcSharedChannel& channel, const std::string& token, const std::string& meetingId)
    : RpcCall(kServiceName, "Cancel")
{
    call(
        [&](grpc::ClientContext* context, CancelRequest& request, CancelReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_id(meetingId);
            return meeting::NewStub(channel)->Cancel(context, request, reply);
        },
        shortDeadline);
}

} // namespace meetingService

namespace roomService {

namespace {
const char* const kServiceName = "roomService.roomService";
}

// Looks up a single room through the list method: one filter id and a limit of 1. The offset keeps
// its default of 0, so the match is not skipped.
RoomListRPC::RoomListRPC(const GrpcSharedChannel& channel, const std::string& token, const QString& roomId)
    : RpcCall(kServiceName, "RoomList")
{
    call(
        [&](grpc::ClientContext* context, RoomListRequest& request, RoomListReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_limit(1);
            addSkipFlags(request);
            request.add_filterroomids(bytes(roomId));
            return roomService::NewStub(channel)->List(context, request, reply);
        },
        longDeadline);
}

// Fetches one page of the list: offset 50 with limit 25 asks for the entries 50 to 74, counted
// from zero. The ids narrow the list; with an empty roomIds no filter is sent.
RoomListRPC::RoomListRPC(const GrpcSharedChannel& channel, const std::string& token, unsigned int offset,
    unsigned int limit, const QList<QString>& roomIds)
    : RpcCall(kServiceName, "RoomList")
{
    call(
        [&](grpc::ClientContext* context, RoomListRequest& request, RoomListReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_offset(offset);
            request.set_limit(limit);
            addSkipFlags(request);
            for (const QString& id : roomIds) {
                request.add_filterroomids(bytes(id));
            }
            return roomService::NewStub(channel)->List(context, request, reply);
        },
        longDeadline);
}

// Copies the caller's whole room message into the request, so fields the caller left unset go out
// unset. The id of the room to change is sent separately and is not taken from the message.
RoomUpdateRPC::RoomUpdateRPC(
    const GrpcSharedChannel& channel, const std::string& token, const std::string& roomId, const common::Room& room)
    : RpcCall(kServiceName, "RoomUpdate")
{
    call(
        [&](grpc::ClientContext* context, RoomUpdateRequest& request, RoomUpdateReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(roomId);
            *request.mutable_room() = room;
            return roomService::NewStub(channel)->Update(context, request, reply);
        },
        shortDeadline);
}

} // namespace roomService

namespace roomStateService {

namespace {
const char* const kServiceName = "roomStateService.roomStateService";
}

// The ids come from a QSet, so each is sent once but in no fixed order. Match the reply by id, not
// by position.
RoomStatusRPC::RoomStatusRPC(const GrpcSharedChannel& channel, const std::string& token, const QSet<QString>& roomIds)
    : RpcCall(kServiceName, "RoomStatus")
{
    call(
        [&](grpc::ClientContext* context, RoomStatusRequest& request, RoomStatusReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            for (const QString& id : roomIds) {
                request.add_roomids(bytes(id));
            }
            request.set_groupbysubroom(true);
            return roomStateService::NewStub(channel)->Status(context, request, reply);
        },
        longDeadline);
}

// Sends only the welcome note; the enabled field stays unset in this request. Pass the note as a
// QString: a plain string literal converts to bool more readily and would select the overload
// below.
UpdateOptionRPC::UpdateOptionRPC(
    const GrpcSharedChannel& channel, const std::string& token, const QString& roomId, const QString& welcomeNote)
    : RpcCall(kServiceName, "UpdateOptionRequest")
{
    call(
        [&](grpc::ClientContext* context, UpdateOptionRequest& request, UpdateOptionReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(bytes(roomId));
            request.mutable_waitingroomoptionsupdate()->set_welcomenote(bytes(welcomeNote));
            return roomStateService::NewStub(channel)->UpdateOption(context, request, reply);
        },
        shortDeadline);
}

// The counterpart that carries only the enabled field and leaves the note unset. Both overloads
// share one call name, so a log entry does not tell them apart.
UpdateOptionRPC::UpdateOptionRPC(
    const GrpcSharedChannel& channel, const std::string& token, const QString& roomId, bool enabled)
    : RpcCall(kServiceName, "UpdateOptionRequest")
{
    call(
        [&](grpc::ClientContext* context, UpdateOptionRequest& request, UpdateOptionReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_roomid(bytes(roomId));
            request.mutable_waitingroomoptionsupdate()->set_enabled(enabled);
            return roomStateService::NewStub(channel)->UpdateOption(context, request, reply);
        },
        shortDeadline);
}

} // namespace roomStateService

namespace transcriptionService {

namespace {
const char* const kServiceName = "transcriptionService.TranscriptionService";

// Sets the token and room that the transcription requests have in common. It is a template because
// the generated request types share no base class with these setters. It returns the same request,
// so a caller can go straight on to its own fields.
template <typename Request> Request& withRoom(Request& request, const QByteArray& token, const QString& roomId)
{
    request.mutable_accessinfo()->set_accesstoken(bytes(token));
    request.set_roomid(bytes(roomId));
    return request;
}
} // namespace

GetSettingsRPC::GetSettingsRPC(const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId)
    : RpcCall(kServiceName, "GetSettings")
{
    call(
        [&](grpc::ClientContext* context, GetSettingsRequest& request, GetSettingsReply* reply) {
            // The request is filled while the arguments are evaluated, which happens before the
            // stub's method is entered.
            return TranscriptionService::NewStub(channel)->GetSettings(
                context, withRoom(request, token, roomId), reply);
        },
        shortDeadline);
}

// Asks for the languages in the context of a room, so the answer may depend on the room.
LanguagesRPC::LanguagesRPC(const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId)
    : RpcCall(kServiceName, "Languages")
{
    call(
        [&](grpc::ClientContext* context, LanguagesRequest& request, LanguagesReply* reply) {
            return TranscriptionService::NewStub(channel)->Languages(context, withRoom(request, token, roomId), reply);
        },
        shortDeadline);
}

// The UpdateSettings wrappers each touch one group of settings and leave the others unset. Calling
// mutable_active marks the group as present even for false, so switching off is sent and differs
// from not mentioning it.
SetActiveRPC::SetActiveRPC(const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId, bool active)
    : RpcCall(kServiceName, "UpdateSettings")
{
    call(
        [&](grpc::ClientContext* context, UpdateSettingsRequest& request, UpdateSettingsReply* reply) {
            withRoom(request, token, roomId).mutable_active()->set_active(active);
            return TranscriptionService::NewStub(channel)->UpdateSettings(context, request, reply);
        },
        shortDeadline);
}

// Sets the status group, which is separate from the active group of SetActiveRPC; changing both
// takes two calls. The two wrappers use the same call name in logs.
SetStatusRPC::SetStatusRPC(const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId, bool enabled)
    : RpcCall(kServiceName, "UpdateSettings")
{
    call(
        [&](grpc::ClientContext* context, UpdateSettingsRequest& request, UpdateSettingsReply* reply) {
            withRoom(request, token, roomId).mutable_status()->set_enabled(enabled);
            return TranscriptionService::NewStub(channel)->UpdateSettings(context, request, reply);
        },
        shortDeadline);
}

// Sends the full set of languages, not a difference to the current one.
SetTranslationRPC::SetTranslationRPC(
    const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId, const QSet<QString>& languages)
    : RpcCall(kServiceName, "UpdateSettings")
{
    call(
        [&](grpc::ClientContext* context, UpdateSettingsRequest& request, UpdateSettingsReply* reply) {
            // Creating the group before the loop keeps it present when the set is empty, so the
            // request then carries a translations group without languages.
            auto* translations = withRoom(request, token, roomId).mutable_translations();
            for (const QString& language : languages) {
                translations->add_languages(bytes(language));
            }
            return TranscriptionService::NewStub(channel)->UpdateSettings(context, request, reply);
        },
        shortDeadline);
}

// Sets the room's language and whether users may choose their own, in one request. Both values go
// out together, so a caller that changes one must supply the other as well.
SetRoomSpokenLanguageRPC::SetRoomSpokenLanguageRPC(const GrpcSharedChannel& channel, const QByteArray& token,
    const QString& roomId, bool allowUserOverride, const QString& language)
    : RpcCall(kServiceName, "UpdateSettings")
{
    call(
        [&](grpc::ClientContext* context, UpdateSettingsRequest& request, UpdateSettingsReply* reply) {
            auto* spoken = withRoom(request, token, roomId).mutable_spokenlanguage();
            // The generated setter ends in an underscore because default is a C++ keyword.
            spoken->set_default_(bytes(language));
            spoken->set_allowuseroverride(allowUserOverride);
            return TranscriptionService::NewStub(channel)->UpdateSettings(context, request, reply);
        },
        shortDeadline);
}

// Uses UpdateUserSettings, since the language belongs to one user and not to the room. withRoom
// returns the request itself, so the user id and the settings below end up in the same message.
SetUserSpokenLanguageRPC::SetUserSpokenLanguageRPC(const GrpcSharedChannel& channel, const QByteArray& token,
    const QString& roomId, const QString& userId, const QString& language)
    : RpcCall(kServiceName, "UpdateUserSettings")
{
    call(
        [&](grpc::ClientContext* context, UpdateUserSettingsRequest& request, UpdateUserSettingsReply* reply) {
            withRoom(request, token, roomId).set_userid(bytes(userId));
            request.mutable_settings()->set_spokenlanguage(bytes(language));
            return TranscriptionService::NewStub(channel)->UpdateUserSettings(context, request, reply);
        },
        shortDeadline);
}

} // namespace transcriptionService

namespace toolboxService {

// Sends the locale along with the room, so the platform can choose texts in the client's language.
ListToolsRPC::ListToolsRPC(
    const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId, const QString& locale)
    : RpcCall("toolboxService.internal", "ListTools")
{
    call(
        [&](grpc::ClientContext* context, ListToolsRequest& request, ListToolsReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(bytes(token));
            request.set_roomid(bytes(roomId));
            request.set_locale(bytes(locale));
            return internal::NewStub(channel)->ListTools(context, request, reply);
        },
        shortDeadline);
}

} // namespace toolboxService

namespace errorService {

// Sends a batch of records for ErrorService::reportErrors, which keeps its records if this throws.
// Build number, version and build environment are set once for the whole batch, since they
// describe the client and not a single failure.
ReportRPC::ReportRPC(const GrpcSharedChannel& channel, const std::string& token, const std::string& buildEnvironment,
    const QList<ErrorInfo>& errors)
    : RpcCall("errorService.ErrorService", "Report")
{
    call(
        [&](grpc::ClientContext* context, ReportRequest& request, ReportReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            request.set_clientversion(buildinfo::buildNumber());
            request.set_clientsemanticversion(bytes(buildinfo::version()));
            request.set_clientbuildenv(buildEnvironment);
            for (const ErrorInfo& info : errors) {
                // The new entry belongs to the request, so the pointer must not be deleted or used
                // after the call.
                auto* report = request.add_reports();
                report->set_timestamp(info.timestamp);
                report->set_service(info.service);
                report->set_method(info.method);
                report->set_endpoint(info.endpoint);
                report->set_endpointip(info.endpointIP);
                report->set_status(info.status);
                report->set_requestid(info.requestId);
                report->set_error(info.error);
            }
            return ErrorService::NewStub(channel)->Report(context, request, reply);
        },
        shortDeadline);
}

} // namespace errorService

namespace user {

// Fetches users by id, in list order and with duplicates kept. An empty list sends a request
// without ids.
UserListRPC::UserListRPC(const GrpcSharedChannel& channel, const std::string& token, const QList<QString>& userIds)
    : RpcCall("user.UserService", "UserList")
{
    call(
        [&](grpc::ClientContext* context, UserListRequest& request, UserListReply* reply) {
            request.mutable_accessinfo()->set_accesstoken(token);
            for (const QString& id : userIds) {
                request.add_useridlist(bytes(id));
            }
            return UserService::NewStub(channel)->userList(context, request, reply);
        },
        longDeadline);
}

} // namespace user
