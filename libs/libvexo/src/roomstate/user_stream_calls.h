#pragma once

// The platform calls and reply-status helpers of the user stream, kept apart from the participant
// records: the call wrappers and the room state each declare the permission enumeration.

#include <string>

#include <QByteArray>
#include <QString>

#include "common/room.pb.h"
#include "service/grpc_shared_channel.h"
#include "service/service_error.h"

namespace userstream {

struct RoomInfoAnswer {
    bool ok = false;
    std::string requestId;
    std::string tcpHost;
    common::Room room;
    ServiceError::Code error = ServiceError::Code::NoError; // the code to report when not ok
};

// Asks RoomInfo for the host of the user stream. Failures are logged here ("user stream service
// ReplyInfoException", "... GRPCException", "... uncaught exception") and come back as a code.
RoomInfoAnswer fetchRoomInfo(const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId);

ServiceError::Code toServiceErrorCode(int replyStatusCode);
// "1013(OTHER_CLIENT_CONNECTED)", with empty parentheses for an undeclared number.
std::string statusText(int replyStatusCode);

} // namespace userstream
