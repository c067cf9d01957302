/*
 * Gives callers one-shot objects for gRPC requests. A wrapper hands its request function to
 * RpcCall, which prepares a fresh request and context, adds a request id and a deadline, runs the
 * function and passes the outcome to the checks in grpc_utils. Those checks throw, so code after a
 * wrapper's construction can read `reply` without testing a status. The exceptions carry what the
 * wrapper knew, since it no longer exists once its constructor has thrown. From there they can be
 * written to a log record, and GRPCException can also become an ErrorInfo, the type ReportRPC
 * sends in lists.
 */
#pragma once

// Every unary platform call: the checks that turn a failed call into one of three exceptions, the
// mapping of reply statuses to ServiceError codes, and one small wrapper class per kind of call.
// Constructing a wrapper makes the call on the calling thread (never the UI thread): when the
// constructor returns, the call succeeded and `reply` holds the answer; otherwise it threw.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <grpcpp/grpcpp.h>

#include "authService/authenticationService.grpc.pb.h"
#include "authServiceV2/authService.grpc.pb.h"
#include "clientService/clientService.grpc.pb.h"
#include "common/replyInfo.pb.h"
#include "common/room.pb.h"
#include "companyService/companyService.grpc.pb.h"
#include "companyService/settingsService.grpc.pb.h"
#include "core/flog.h"
#include "core/utils.h"
#include "errorService/errorService.grpc.pb.h"
#include "meetingService/meeting.grpc.pb.h"
#include "roomService/roomService.grpc.pb.h"
#include "roomStateService/roomStateService.grpc.pb.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"
#include "service/multi_factor_code.h"
#include "service/service_error.h"
#include "roomstate/user_enums.h"
#include "toolboxService/internal.grpc.pb.h"
#include "transcriptionService/transcriptionService.grpc.pb.h"
#include "userService/userService.grpc.pb.h"

// --- Exceptions of a failed call ---

// The call's gRPC status was not OK.
class GRPCException : public std::runtime_error {
public:
    // `code` is a gRPC status number, such as 4 for DEADLINE_EXCEEDED or 14 for UNAVAILABLE. It
    // belongs to another numbering than the reply statuses, so it must not be passed to
    // toServiceErrorCode.
    GRPCException(const char* service, std::string callName, std::string requestID, int code, std::string grpcError,
        std::chrono::seconds timeout, std::string peer);

    const char* service; // not owned: the wrapper's static service name
    std::string callName;
    std::string requestID;
    std::string peer;
    int code;
    std::string grpcError;
    // The limit the call was given, not the time it took: a call refused at once still shows the
    // full value.
    std::chrono::seconds timeout;
};

// A failed log-in call whose status the server also gave in its metadata.
class ReplyException : public GRPCException {
public:
    // Derives from GRPCException, so a handler for the base also catches it. Put the
    // ReplyException handler first, or the reply status is never looked at.
    ReplyException(const char* service, std::string callName, std::string requestID, const grpc::Status& status,
        std::chrono::seconds timeout, std::string peer, int replyStatusCode, std::string replyStatusMessage);

    int replyStatusCode; // 0 when absent or not a declared status
    std::string replyStatusMessage;
};

// The reply arrived with an error status (1000 or above) in its ReplyInfo.
class ReplyInfoException : public std::runtime_error {
public:
    // Not a GRPCException, because the transport worked, so it needs its own handler.
    // RpcCall::call passes a temporary ReplyInfo, which is gone when the handler runs; the members
    // therefore hold values, not references.
    ReplyInfoException(std::string callName, const common::ReplyInfo& replyInfo);

    std::string callName;
    // A reply status, the kind of number toServiceErrorCode and replyStatusName take, unlike
    // GRPCException::code.
    int code;
    std::string statusMsg;
};

namespace flog {
// Log writers: `record << exception` appends the exception's fields.
record& operator<<(record& rec, const GRPCException& e);
// Overloads are chosen by static type. A ReplyException caught as `const GRPCException&` goes to
// the base writer, without its reply status.
record& operator<<(record& rec, const ReplyException& e);
record& operator<<(record& rec, const ReplyInfoException& e);
// These three accept a temporary record. Inside, `rec` has a name and is thus an lvalue, so `rec
// << e` picks the overload above instead of calling itself. The returned reference is valid only
// until the end of the full expression that created the temporary.
inline record& operator<<(record&& rec, const GRPCException& e) { return rec << e; }
inline record& operator<<(record&& rec, const ReplyException& e) { return rec << e; }
inline record& operator<<(record&& rec, const ReplyInfoException& e) { return rec << e; }
} // namespace flog

namespace grpc_utils {

using ServerMetadata = std::multimap<grpc::string_ref, grpc::string_ref>;

// `timeout` and `peer` play no part in whether the call failed; they are details for the
// exception.
void checkGRPCStatus(const char* service, const std::string& callName, const std::string& requestId,
    const grpc::Status& status, std::chrono::seconds timeout, const std::string& peer);
// `initialMetadata` is read first and `trailingMetadata` after it: the first entry of a key wins.
void checkGRPCStatusAndMetadata(const char* service, const std::string& callName, const std::string& requestId,
    const grpc::Status& status, std::chrono::seconds timeout, const std::string& peer,
    const ServerMetadata& initialMetadata, const ServerMetadata& trailingMetadata = {});
// Receives no request id or service name, so a ReplyInfoException identifies its call by
// `callName` alone.
void checkReplyInfo(const std::string& callName, const common::ReplyInfo& replyInfo);

std::string statusCodeName(int code);
// Meant for ReplyInfoException::code and ReplyException::replyStatusCode. The latter can be 0, so
// 0 is a possible input here.
ServiceError::Code toServiceErrorCode(int replyStatusCode);
// The name of a declared reply status, empty for any other number.
std::string replyStatusName(int replyStatusCode);

// The report record of a failed call.
ErrorInfo toErrorInfo(const GRPCException& e);

} // namespace grpc_utils

// Declared in the global namespace, where gRPC's C enum lives, so argument-dependent lookup finds
// it from any namespace. Without it the unscoped enum would convert to an integer and print as a
// bare number.
std::ostream& operator<<(std::ostream& out, grpc_connectivity_state state);

// Translates between two separately defined enums. Their numbers need not agree, so use this
// instead of a cast.
common::RoomPermission toRoomPermission(UserPermissionType type);

// --- The call ---

template <typename Request, typename Reply> class RpcCall {
public:
    using RequestFunction = std::function<grpc::Status(grpc::ClientContext*, Request&, Reply*)>;

    // After a failure there is no wrapper left to ask; take the request id from the GRPCException
    // instead.
    const std::string& requestId() const { return _requestId; }
    const std::string& callName() const { return _callName; }
    const char* serviceName() const { return _serviceName; }

protected:
    // `serviceName` is kept as a bare pointer and handed on to exceptions that outlive the
    // wrapper, so it must be a string literal or have static storage. The request id is drawn once
    // per object, which lets the request and a GRPCException show the same one.
    RpcCall(const char* serviceName, std::string callName)
        : _serviceName(serviceName)
        , _callName(std::move(callName))
        , _requestId(utils::nextRequestId())
    {
    }

    // The standard form: AccessInfo with the request id, the gRPC status, then the ReplyInfo.
    void call(const RequestFunction& requestFunction, std::chrono::seconds timeout)
    {
        Request request;
        // A ClientContext serves a single call and can't be reused, so it is local, as is the
        // request. Nothing carries over from one call to the next.
        grpc::ClientContext context;
        // Runs before `requestFunction`, which may add fields to the same AccessInfo but must not
        // replace or clear it, or the request id is lost.
        setAccessInfoRequestId(request);
        // The deadline is a point in time, not a duration: with a timeout of 10 s, a call prepared
        // at 12:00:00 must be done by 12:00:10. Time `requestFunction` spends filling the request
        // counts too.
        context.set_deadline(std::chrono::system_clock::now() + timeout);
        const grpc::Status status = requestFunction(&context, request, &reply);
        // Must come before the ReplyInfo check: after a failed status the reply can be empty, and
        // an empty ReplyInfo would not show the error. The peer is read after the call, once the
        // context has had a connection.
        grpc_utils::checkGRPCStatus(_serviceName, _callName, _requestId, status, timeout, context.peer());
        grpc_utils::checkReplyInfo(_callName, replyInfoOf(reply));
    }

    // The form of the two log-in calls of the second version: the request id as metadata, the
    // status read back from the server's metadata.
    void callWithMetadata(const RequestFunction& requestFunction, std::chrono::seconds timeout)
    {
        Request request;
        grpc::ClientContext context;
        // Has to precede the call, since metadata is sent with its start. gRPC requires lower-case
        // keys. The request message stays untouched here, so its type needs no AccessInfo.
        context.AddMetadata("korvanta.request_id", _requestId);
        context.set_deadline(std::chrono::system_clock::now() + timeout);
        const grpc::Status status = requestFunction(&context, request, &reply);
        // The metadata maps hold string_refs into memory owned by `context`. They are valid during
        // this check, but whatever an exception keeps must be copied. No ReplyInfo check follows,
        // so an error status inside the reply itself would not throw.
        grpc_utils::checkGRPCStatusAndMetadata(_serviceName, _callName, _requestId, status, timeout, context.peer(),
            context.GetServerInitialMetadata(), context.GetServerTrailingMetadata());
    }

    const char* _serviceName;
    std::string _callName;
    std::string _requestId;

public:
    // A plain value owned by the wrapper; references into it end with the wrapper, so copy what
    // must live longer.
    Reply reply;

private:
    // Compiled only for request types that use `call`, because members of a class template are
    // instantiated on use. Types without an AccessInfo can still use `callWithMetadata`.
    void setAccessInfoRequestId(Request& request) { request.mutable_accessinfo()->set_requestid(_requestId); }

    // Takes part in overload resolution only if the reply type has `replyinfo()`; otherwise the
    // decltype fails and this overload silently drops out. The comma expression makes the return
    // type a ReplyInfo by value.
    template <typename R> static auto replyInfoImpl(const R& r, int) -> decltype(r.replyinfo(), common::ReplyInfo())
    {
        return r.has_replyinfo() ? r.replyinfo() : common::ReplyInfo();
    }
    // The fallback for replies without a ReplyInfo field. The argument 0 is an int, so the
    // overload above wins whenever it exists, and the conversion to long is used only when it
    // doesn't.
    template <typename R> static common::ReplyInfo replyInfoImpl(const R&, long) { return common::ReplyInfo(); }
    static common::ReplyInfo replyInfoOf(const Reply& r) { return replyInfoImpl(r, 0); }
};

// --- The wrappers (inputs after the channel as the calls need them) ---

#define KORVANTA_RPC_WRAPPER(Name, Request, Reply, ...)                                                       \
    class Name : public RpcCall<Request, Reply> {                                                            \
    public:                                                                                                  \
        Name(const GrpcSharedChannel& channel, ##__VA_ARGS__);                                               \
    }

namespace authenticationService {
// The macro declares a class with a single constructor, the channel first and then the listed
// inputs. The three calls here share one request and one reply type and differ in the credentials
// they take.
KORVANTA_RPC_WRAPPER(AuthenticateRPC, authentication::AuthenticationRequest, authentication::AuthenticationReply,
    const std::string& magicToken);
KORVANTA_RPC_WRAPPER(RefreshAuthenticationRPC, authentication::AuthenticationRequest,
    authentication::AuthenticationReply, const std::string& refreshToken, const std::string& companyId);
KORVANTA_RPC_WRAPPER(SwitchCompanyRPC, authentication::AuthenticationRequest, authentication::AuthenticationReply,
    const std::string& accessToken, const std::string& refreshToken, const std::string& companyId);
namespace v2 {
// Same class name as in the enclosing namespace, but with other inputs and another reply type:
// inside v2 the unqualified name means this one. A refused log-in can arrive here as a
// ReplyException, which a handler for ReplyInfoException won't catch.
KORVANTA_RPC_WRAPPER(AuthenticateRPC, authService::v2::AuthenticateUsernamePasswordRequest,
    authService::v2::AuthenticateUsernamePasswordReply, const std::string& username, const std::string& password);
KORVANTA_RPC_WRAPPER(FinishMultiFactorAuthentication, authService::v2::FinishMultiFactorAuthenticationRequest,
    authService::v2::FinishMultiFactorAuthenticationReply, const std::string& mfaLoginSessionToken,
    const std::string& code, MultiFactorCode::Type type);
} // namespace v2
} // namespace authenticationService

namespace clientService {
KORVANTA_RPC_WRAPPER(CheckVersionRPC, CheckVersionRequest, CheckVersionReply, int clientVersion);
KORVANTA_RPC_WRAPPER(ChangeHandRPC, ChangeHandRequest, ChangeHandReply, const std::string& token,
    const QString& userId, const QString& roomId, HandState handState);
// The chat inputs are all std::string, so the compiler can't notice swapped ids. Here the room
// comes before the sender; in the three direct forms below the sender's user, subroom and room
// come first, then the target.
KORVANTA_RPC_WRAPPER(ChatSendRPC, common::ChatSendRequest, common::ChatSendReply, const std::string& token,
    const std::string& roomId, const std::string& senderUserId, const std::string& subroomId,
    const std::string& text);
KORVANTA_RPC_WRAPPER(SendDirectChatToRoomRPC, common::ChatSendRequest, common::ChatSendReply,
    const std::string& token, const std::string& senderUserId, const std::string& senderSubroomId,
    const std::string& senderRoomId, const std::string& targetRoomId, const std::string& text);
// The narrower target comes first, subroom before room, as with the user in
// SendDirectChatToUserRPC.
KORVANTA_RPC_WRAPPER(SendDirectChatToSubroomRPC, common::ChatSendRequest, common::ChatSendReply,
    const std::string& token, const std::string& senderUserId, const std::string& senderSubroomId,
    const std::string& senderRoomId, const std::string& targetSubroomId, const std::string& targetRoomId,
    const std::string& text);
KORVANTA_RPC_WRAPPER(SendDirectChatToUserRPC, common::ChatSendRequest, common::ChatSendReply,
    const std::string& token, const std::string& senderUserId, const std::string& senderSubroomId,
    const std::string& senderRoomId, const std::string& targetUserId, const std::string& targetRoomId,
    const std::string& text);
KORVANTA_RPC_WRAPPER(FakeUserRPC, FakeUserRequest, FakeUserReply, const std::string& token,
    const std::string& roomId, const std::string& cloneUserId, bool vip, unsigned int count);
// Shares its request type with FakeUserRPC, so the two differ only in the fields they fill.
KORVANTA_RPC_WRAPPER(FakeUserRemoveRPC, FakeUserRequest, FakeUserReply, const std::string& token,
    const std::string& roomId, const std::string& removeUserId);
KORVANTA_RPC_WRAPPER(MoveUserRPC, MoveUserRequest, MoveUserReply, const std::string& token, const QString& roomId,
    const QList<QString>& userIds);
// Written out because its constructor takes only the channel: `explicit` stops a channel from
// turning into a ping, and so a network call, by implicit conversion. The macro doesn't add that
// keyword.
class PingRPC : public RpcCall<PingRequest, PingReply> {
public:
    explicit PingRPC(const GrpcSharedChannel& channel);
};
KORVANTA_RPC_WRAPPER(RoomInfoRPC, RoomInfoRequest, RoomInfoReply, const std::string& token,
    const std::string& roomId, int clientVersion);
KORVANTA_RPC_WRAPPER(SetPermissionRPC, PromoteRequest, PromoteReply, const std::string& token,
    const std::string& roomId, const std::string& userId, UserPermissionType permission, bool allow);
} // namespace clientService

namespace companyService {
// The token is a QByteArray here and in the transcription and toolbox calls, but a std::string
// elsewhere. Neither converts implicitly to the other, so callers must convert.
KORVANTA_RPC_WRAPPER(CompanyListRPC, CompanyListRequest, CompanyListReply, const QByteArray& token,
    const QList<QString>& companyIds);
KORVANTA_RPC_WRAPPER(GetVanityDomainRPC, GetVanityDomainRequest, GetVanityDomainReply, const QString& companyId);
} // namespace companyService

namespace meetingService {
KORVANTA_RPC_WRAPPER(CanCreateRPC, CanCreateRequest, CanCreateReply, const std::string& token);
KORVANTA_RPC_WRAPPER(GetCreateLinkRPC, GetCreateLinkRequest, GetCreateLinkReply, const std::string& token);
KORVANTA_RPC_WRAPPER(GetEditLinkRPC, GetEditLinkRequest, GetEditLinkReply, const std::string& token,
    const std::string& meetingId);
KORVANTA_RPC_WRAPPER(ListRPC, ListRequest, ListReply, const std::string& token);
KORVANTA_RPC_WRAPPER(CancelRPC, CancelRequest, CancelReply, const std::string& token, const std::string& meetingId);
} // namespace meetingService

namespace roomService {
// Written out because the macro can declare only one constructor. Both forms give the same
// RoomListReply, so a single room is also read from a list reply.
class RoomListRPC : public RpcCall<RoomListRequest, RoomListReply> {
public:
    // One room: limit 1, the one id as filter.
    RoomListRPC(const GrpcSharedChannel& channel, const std::string& token, const QString& roomId);
    // A page of the company's rooms, optionally filtered.
    RoomListRPC(const GrpcSharedChannel& channel, const std::string& token, unsigned int offset, unsigned int limit,
        const QList<QString>& roomIds);
};
KORVANTA_RPC_WRAPPER(RoomUpdateRPC, RoomUpdateRequest, RoomUpdateReply, const std::string& token,
    const std::string& roomId, const common::Room& room);
} // namespace roomService

namespace roomStateService {
// A QSet drops duplicate ids and has no defined order, so match statuses to rooms by id, not by
// position.
KORVANTA_RPC_WRAPPER(RoomStatusRPC, RoomStatusRequest, RoomStatusReply, const std::string& token,
    const QSet<QString>& roomIds);
class UpdateOptionRPC : public RpcCall<UpdateOptionRequest, UpdateOptionReply> {
public:
    // Pass the note as a QString. A string literal would select the bool overload below, because
    // pointer to bool is a standard conversion and ranks ahead of the constructor call that makes
    // a QString.
    UpdateOptionRPC(
        const GrpcSharedChannel& channel, const std::string& token, const QString& roomId, const QString& welcomeNote);
    UpdateOptionRPC(const GrpcSharedChannel& channel, const std::string& token, const QString& roomId, bool enabled);
};
} // namespace roomStateService

namespace transcriptionService {
KORVANTA_RPC_WRAPPER(GetSettingsRPC, GetSettingsRequest, GetSettingsReply, const QByteArray& token,
    const QString& roomId);
KORVANTA_RPC_WRAPPER(LanguagesRPC, LanguagesRequest, LanguagesReply, const QByteArray& token, const QString& roomId);
// This and the next three calls share UpdateSettingsRequest, each taking only its own setting.
// SetActiveRPC and SetStatusRPC have identical parameter types, so using one for the other
// compiles without complaint.
KORVANTA_RPC_WRAPPER(SetActiveRPC, UpdateSettingsRequest, UpdateSettingsReply, const QByteArray& token,
    const QString& roomId, bool active);
KORVANTA_RPC_WRAPPER(SetStatusRPC, UpdateSettingsRequest, UpdateSettingsReply, const QByteArray& token,
    const QString& roomId, bool enabled);
KORVANTA_RPC_WRAPPER(SetTranslationRPC, UpdateSettingsRequest, UpdateSettingsReply, const QByteArray& token,
    const QString& roomId, const QSet<QString>& languages);
KORVANTA_RPC_WRAPPER(SetRoomSpokenLanguageRPC, UpdateSettingsRequest, UpdateSettingsReply, const QByteArray& token,
    const QString& roomId, bool allowUserOverride, const QString& language);
// Uses a request type of its own and names a user as well as the room, unlike
// SetRoomSpokenLanguageRPC. User and room are both QString, room first.
KORVANTA_RPC_WRAPPER(SetUserSpokenLanguageRPC, UpdateUserSettingsRequest, UpdateUserSettingsReply,
    const QByteArray& token, const QString& roomId, const QString& userId, const QString& language);
} // namespace transcriptionService

namespace toolboxService {
KORVANTA_RPC_WRAPPER(ListToolsRPC, ListToolsRequest, ListToolsReply, const QByteArray& token, const QString& roomId,
    const QString& locale);
} // namespace toolboxService

namespace errorService {
// A failed report throws like any other call. A handler that reports every exception must leave
// this one out, or an unreachable server makes each failure cause the next report.
KORVANTA_RPC_WRAPPER(ReportRPC, ReportRequest, ReportReply, const std::string& token,
    const std::string& buildEnvironment, const QList<ErrorInfo>& errors);
} // namespace errorService

namespace user {
KORVANTA_RPC_WRAPPER(UserListRPC, UserListRequest, UserListReply, const std::string& token,
    const QList<QString>& userIds);
} // namespace user

#undef KORVANTA_RPC_WRAPPER
