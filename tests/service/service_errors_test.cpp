// The checks that turn failed calls into exceptions, the reply-status mapping, the classifiers and
// the log writers.

#include <gtest/gtest.h>

#include "log_capture.h"
#include "service/grpc_helpers_common.h"

namespace {

using Metadata = grpc_utils::ServerMetadata;
// Shared non-OK status: the metadata tests need one, since an OK status never reaches the
// metadata. Its text "no" comes back as grpcError.
const grpc::Status failed(grpc::StatusCode::UNAUTHENTICATED, "no");

// Runs the check with the given headers and trailers and hands back a copy of the exception, so
// that tests can compare its fields outside the catch block.
ReplyException metadataFailure(const Metadata& initial, const Metadata& trailing = {})
{
    try {
        grpc_utils::checkGRPCStatusAndMetadata(
            "authService.v2.AuthService", "AuthenticateUsernamePassword", "rid", failed, std::chrono::seconds(10), "peer",
            initial, trailing);
    } catch (const ReplyException& e) {
        return e;
    }
    ADD_FAILURE() << "no ReplyException";
    return ReplyException(nullptr, "", "", failed, {}, "", -1, "");
}

TEST(ServiceErrorsTest, MetadataStatusIsReadTheWayStoiReadsIt)
{
    // Leading blanks and a plus sign are accepted and reading stops at the first non-digit, so "
    // 1049xyz" gives 1049. Text without digits and numbers too big for an int give 0 instead of an
    // escaping parse exception. Parsing alone is not enough: "9999" and "-1" are readable numbers
    // and still end as 0.
    struct Case {
        const char* value;
        int expected;
    } cases[] = { { "1002", 1002 }, { "  1049xyz", 1049 }, { "9999", 0 }, { "abc", 0 }, { "", 0 },
        { "99999999999999", 0 }, { "-1", 0 }, { "+1042", 1042 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ReplyException e = metadataFailure({ { "korvanta.status", c.value } });
        EXPECT_EQ(e.replyStatusCode, c.expected);
    }
}

// Missing metadata is no error in itself: the exception is still a ReplyException, with status 0
// and an empty message, while the gRPC code and text come from the call's own status.
TEST(ServiceErrorsTest, EmptyMetadataGivesStatusZeroAndTheGrpcFields)
{
    const ReplyException e = metadataFailure({});
    EXPECT_EQ(e.replyStatusCode, 0);
    EXPECT_EQ(e.replyStatusMessage, "");
    EXPECT_EQ(e.code, grpc::StatusCode::UNAUTHENTICATED);
    EXPECT_EQ(e.grpcError, "no");
    EXPECT_STREQ(e.what(), "grpc call exception");
}

// The lookup is made separately for each key, not once for the whole set. In the first case 1002
// from the headers hides the trailers' 1049, yet the message is absent from the headers and so
// "late" is taken from the trailers.
TEST(ServiceErrorsTest, HeadersWinOverTrailersPerKey)
{
    // Status in the headers, message only in the trailers: each key from where it is first found.
    const ReplyException a = metadataFailure(
        { { "korvanta.status", "1002" } }, { { "korvanta.status", "1049" }, { "korvanta.status_message", "late" } });
    EXPECT_EQ(a.replyStatusCode, 1002);
    EXPECT_EQ(a.replyStatusMessage, "late");
    // Only trailers.
    const ReplyException b = metadataFailure({}, { { "korvanta.status", "1049" } });
    EXPECT_EQ(b.replyStatusCode, 1049);
}

// The gRPC status decides first: with OK, even a 1002 in the headers neither throws nor leaves a
// log record.
TEST(ServiceErrorsTest, OkStatusPassesWhateverTheMetadataSays)
{
    LogCapture::instance().clear();
    EXPECT_NO_THROW(grpc_utils::checkGRPCStatusAndMetadata("s", "c", "r", grpc::Status::OK, std::chrono::seconds(10),
        "p", { { "korvanta.status", "1002" } }));
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

// Status 5 adds a warning but does not soften the failure, because the gRPC status itself is not
// OK. The same 5 inside a reply that arrived normally only warns, as the reply info test shows.
TEST(ServiceErrorsTest, PartialErrorInMetadataWarnsAndStillThrows)
{
    LogCapture::instance().clear();
    const ReplyException e = metadataFailure({ { "korvanta.status", "5" }, { "korvanta.status_message", "half" } });
    EXPECT_EQ(e.replyStatusCode, 5);
    const auto records = LogCapture::instance().withMessage("partial RPC error");
    // Fatal on purpose, since the lines below index the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::warning_level);
    EXPECT_EQ(records[0].field("code"), "PARTIAL_ERROR");
    EXPECT_EQ(records[0].field("statusMsg"), "half");
}

TEST(ServiceErrorsTest, ReplyInfoCheckByStatus)
{
    // Throwing starts at 1000: 999 passes silently and 1000 throws. Below that, 5 is the one value
    // in the table that warns; 3, 501 and -1 do neither.
    struct Case {
        int status;
        bool throws;
        bool warns;
    } cases[] = { { 0, false, false }, { 3, false, false }, { 501, false, false }, { 999, false, false },
        { -1, false, false }, { 5, false, true }, { 1000, true, false }, { 1042, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Cleared for each case, so that the warning counted below belongs to this status and not
        // to an earlier row.
        LogCapture::instance().clear();
        common::ReplyInfo info;
        info.set_statuscode(static_cast<common::ReplyStatusCode>(c.status));
        bool threw = false;
        try {
            grpc_utils::checkReplyInfo("RoomList", info);
        } catch (const ReplyInfoException& e) {
            threw = true;
            EXPECT_EQ(e.code, c.status);
            // No status message was set, so the text ends right after the colon and the space.
            EXPECT_STREQ(e.what(), "grpc reply info exception: ");
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(LogCapture::instance().withMessage("partial RPC error").size(), c.warns ? 1u : 0u);
    }
}

TEST(ServiceErrorsTest, ReplyStatusMapsToServiceErrorCode)
{
    using Code = ServiceError::Code;
    // Several statuses may share one code, as 1020, 1021 and 1025 do. Statuses without a mapping
    // of their own, such as 0, 1003 and 2016, fall back to UnknownError.
    const std::pair<int, Code> cases[] = { { 1042, Code::VersionOutdated }, { 1002, Code::AuthenticationFailed },
        { 1020, Code::InvalidRoom }, { 1021, Code::InvalidRoom }, { 1025, Code::InvalidRoom },
        { 1000, Code::InternalError }, { 1013, Code::OtherClientConnected }, { 1060, Code::QuotaExceeded },
        { 1049, Code::TokenOutdated }, { 1006, Code::InsufficientPermissions }, { 1005, Code::InvalidAction },
        { 1028, Code::MeetingEnded }, { 1027, Code::RoomDeleted }, { 0, Code::UnknownError },
        { 1003, Code::UnknownError }, { 2016, Code::UnknownError } };
    for (const auto& [status, code] : cases) {
        EXPECT_EQ(grpc_utils::toServiceErrorCode(status), code) << status;
    }
}

TEST(ServiceErrorsTest, Classifiers)
{
    // The classes are pinned by number, so reordering the enum's values breaks this test even if
    // the classifiers name the right members. Fatal are 1 to 3 and 6 to 12; the authentication
    // errors 2 and 8 both lie within those ranges. The loop also takes in -1 and 0, which belong
    // to neither class.
    for (int value = -1; value <= 14; ++value) {
        const auto code = static_cast<ServiceError::Code>(value);
        const bool fatal = (value >= 1 && value <= 3) || (value >= 6 && value <= 12);
        EXPECT_EQ(ServiceError::isFatal(code), fatal) << value;
        EXPECT_EQ(ServiceError::isAuthenticationError(code), value == 2 || value == 8) << value;
    }
}

TEST(ServiceErrorsTest, StatusCodeNames)
{
    EXPECT_EQ(grpc_utils::statusCodeName(0), "OK");
    EXPECT_EQ(grpc_utils::statusCodeName(4), "DEADLINE_EXCEEDED");
    EXPECT_EQ(grpc_utils::statusCodeName(14), "UNAVAILABLE");
    EXPECT_EQ(grpc_utils::statusCodeName(16), "UNAUTHENTICATED");
    EXPECT_EQ(grpc_utils::statusCodeName(17), "???");
    EXPECT_EQ(grpc_utils::statusCodeName(-1), "???");
}

TEST(ServiceErrorsTest, LogWritersFollowTheStaticType)
{
    LogCapture::instance().clear();
    const ReplyException reply("authService.v2.AuthService", "FinishMultiFactorAuthentication", "rid",
        grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "bad"), std::chrono::seconds(10), "ipv4:127.0.0.1:1", 1049,
        "old");
    // Same object, seen through its base type. The stream operator is chosen at compile time from
    // the reference's type, so this record loses the reply status that the next one carries. Code
    // that catches by base class logs the shorter form.
    const GRPCException& asBase = reply;
    FLOG_WARNING << "as base" << asBase;
    FLOG_WARNING << "as reply" << reply;
    common::ReplyInfo info;
    info.set_statuscode(common::ROOM_NOT_FOUND);
    info.set_statusmessage("gone");
    FLOG_WARNING << "as reply info" << ReplyInfoException("RoomList", info);

    const auto base = LogCapture::instance().withMessage("as base");
    ASSERT_EQ(base.size(), 1u);
    // Compared as a vector, so the order of the fields counts as well as their names.
    const std::vector<std::string> baseKeys
        = { "exceptionType", "callName", "peer", "code", "grpcError", "requestID", "timeout" };
    std::vector<std::string> keys;
    for (const auto& f : base[0].fields) {
        if (f.key != "func") { // the logger's own
            keys.push_back(f.key);
        }
    }
    EXPECT_EQ(keys, baseKeys);
    EXPECT_EQ(base[0].field("exceptionType"), "GRPCException");
    // The base writer prints the gRPC code as a number under "code". The reply writer puts the
    // same number under "grpcCode" and prints its reply status by name, so 1049 appears as
    // TOKEN_OUTDATED. Ten seconds are written in milliseconds.
    EXPECT_EQ(base[0].field("code"), "16");
    EXPECT_EQ(base[0].field("timeout"), "10000 ms");

    // One match, although "as reply info" was logged too: withMessage compares the whole message,
    // not its beginning.
    const auto asReply = LogCapture::instance().withMessage("as reply");
    ASSERT_EQ(asReply.size(), 1u);
    EXPECT_EQ(asReply[0].field("exceptionType"), "ReplyException");
    EXPECT_EQ(asReply[0].field("grpcCode"), "16");
    EXPECT_EQ(asReply[0].field("replyStatusCode"), "TOKEN_OUTDATED");
    EXPECT_EQ(asReply[0].field("replyStatusMessage"), "old");

    const auto asInfo = LogCapture::instance().withMessage("as reply info");
    ASSERT_EQ(asInfo.size(), 1u);
    EXPECT_EQ(asInfo[0].field("exceptionType"), "ReplyInfoException");
    EXPECT_EQ(asInfo[0].field("code"), "ROOM_NOT_FOUND");
    EXPECT_EQ(asInfo[0].field("statusMsg"), "gone");
}

// The conversion files the peer under endpointIP and leaves endpoint empty, and it turns the
// numeric code into its name, 14 becoming UNAVAILABLE.
TEST(ServiceErrorsTest, ErrorInfoFromAFailedCallAndItsPrinter)
{
    const GRPCException e("roomService.roomService", "RoomList", "rid7", 14, "refused", std::chrono::seconds(10),
        "ipv4:127.0.0.1:9");
    const ErrorInfo info = grpc_utils::toErrorInfo(e);
    EXPECT_EQ(info.service, "roomService.roomService");
    EXPECT_EQ(info.method, "RoomList");
    EXPECT_EQ(info.endpoint, "");
    EXPECT_EQ(info.endpointIP, "ipv4:127.0.0.1:9");
    EXPECT_EQ(info.status, "UNAVAILABLE");
    EXPECT_EQ(info.requestId, "rid7");
    EXPECT_EQ(info.error, "refused");

    // endpoint and requestId stay unset to show that the printer keeps the key of an empty field,
    // as in "endpoint=,", so the layout is the same for every error.
    ErrorInfo printed;
    printed.timestamp = 1700000000;
    printed.service = "errorService.ErrorService";
    printed.method = "Report";
    printed.endpointIP = "ipv4:192.0.2.1:443";
    printed.status = "UNAVAILABLE";
    printed.error = "connection refused";
    std::ostringstream out;
    out << printed;
    EXPECT_EQ(out.str(),
        "ErrorInfo{timestamp=1700000000,service=errorService.ErrorService,method=Report,endpoint=,"
        "endpointIP=ipv4:192.0.2.1:443,status=UNAVAILABLE,requestId=,error=connection refused}");
}

TEST(ServiceErrorsTest, ChannelStatePrinter)
{
    // The cast allows 5, one past the last state gRPC defines, to reach the printer, which must
    // answer "Unknown" for it.
    const std::pair<int, const char*> cases[]
        = { { 0, "Idle" }, { 1, "Connecting" }, { 2, "Ready" }, { 3, "Transient Failure" }, { 4, "Shutdown" },
              { 5, "Unknown" } };
    for (const auto& [state, text] : cases) {
        std::ostringstream out;
        out << static_cast<grpc_connectivity_state>(state);
        EXPECT_EQ(out.str(), text);
    }
}

} // namespace
