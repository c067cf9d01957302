// The status the platform puts into the metadata of a failed log-in ("korvanta.status" and
// "korvanta.status_message", from the headers or the trailers): any bytes end in a ReplyException
// whose status is 0 or a declared reply status.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/grpc_helpers_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Layout: one byte choosing headers or trailers, then status and message split at the first NUL.
    if (size == 0) {
        return 0;
    }
    const bool trailing = data[0] & 1;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto nul = rest.find('\0');
    const std::string status = rest.substr(0, nul);
    const std::string message = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    grpc_utils::ServerMetadata metadata { { "korvanta.status", status }, { "korvanta.status_message", message } };
    try {
        grpc_utils::checkGRPCStatusAndMetadata("authService.v2.AuthService", "AuthenticateUsernamePassword", "id",
            grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "x"), std::chrono::seconds(10), "peer",
            trailing ? grpc_utils::ServerMetadata() : metadata, trailing ? metadata : grpc_utils::ServerMetadata());
    } catch (const ReplyException& e) {
        if (e.replyStatusCode != 0 && !common::ReplyStatusCode_IsValid(e.replyStatusCode)) {
            __builtin_trap();
        }
        if (e.replyStatusMessage != message) {
            __builtin_trap();
        }
        return 0;
    }
    __builtin_trap(); // a failed status always throws
}
