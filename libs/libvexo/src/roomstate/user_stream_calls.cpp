/*
 * Wraps the RoomInfo call and the reply-status helpers for the user stream. fetchRoomInfo turns
 * the outcome into a plain struct, so its caller checks ok and error instead of handling gRPC
 * exceptions. The fields besides error are filled on success.
 */
#include "roomstate/user_stream_calls.h"

#include "core/buildinfo.h"
#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace userstream {

RoomInfoAnswer fetchRoomInfo(const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId)
{
    RoomInfoAnswer answer;
    try {
        clientService::RoomInfoRPC call(channel, token.toStdString(), roomId.toStdString(), buildinfo::buildNumber());
        answer.ok = true;
        answer.requestId = call.requestId();
        answer.tcpHost = call.reply.tcphost();
        answer.room = call.reply.room();
    } catch (const ReplyInfoException& e) {
        // Adds a line of its own with the build number; the general warning below is logged as
        // well.
        if (e.code == common::VERSION_OUTDATED) {
            FLOG_WARNING << "client version is outdated" << flog::field("clientBuildNumber", buildinfo::buildNumber());
        }
        FLOG_WARNING << "user stream service ReplyInfoException" << e;
        answer.error = grpc_utils::toServiceErrorCode(e.code);
    } catch (const GRPCException& e) {
        FLOG_WARNING << "user stream service GRPCException" << flog::field("callName", e.callName)
                     << flog::field("peer", e.peer) << flog::field("code", e.code)
                     << flog::field("grpcError", e.grpcError);
        // A transport failure has no reply code to convert, so it gets a fixed one.
        answer.error = ServiceError::Code::InternalError;
    } catch (const std::exception& e) {
        FLOG_ERROR << "user stream service uncaught exception" << flog::field("exception", e);
        answer.error = ServiceError::Code::InternalClientError;
    }
    return answer;
}

ServiceError::Code toServiceErrorCode(int replyStatusCode) { return grpc_utils::toServiceErrorCode(replyStatusCode); }

std::string statusText(int replyStatusCode)
{
    return std::to_string(replyStatusCode) + "(" + grpc_utils::replyStatusName(replyStatusCode) + ")";
}

} // namespace userstream
