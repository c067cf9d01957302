// The error report: one record per service and error text, ascending order, kept until the platform
// accepted them. Report passes are run directly, never by waiting for the 30-second timer.

#include <QMetaObject>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform_fixture.h"
#include "service/error_service.h"
#include "service/grpc_helpers_common.h"

namespace {

// Feeds records to an ErrorService, runs report passes by hand, and judges them by three things:
// the records still pending, the captured log, and the journal of calls the local platform
// received. A record leaves the pending list when a report is accepted, even with a partial error,
// and stays for the next pass when the report fails or no channel is set. The log capture is
// shared by the tests, so it is cleared just before the step whose messages are counted.
ErrorInfo record(const std::string& service, const std::string& method, const std::string& error, std::int64_t at = 1)
{
    ErrorInfo info;
    info.timestamp = at;
    info.service = service;
    info.method = method;
    info.error = error;
    return info;
}

// Calls the slot by name through the meta-object. The direct connection runs it in the calling
// thread before returning, so callers can check results at once. The name is resolved at run time,
// so renaming the slot means changing this text as well.
void runPass(ErrorService& service) { QMetaObject::invokeMethod(&service, "reportErrors", Qt::DirectConnection); }

// Picks the report calls out of the platform's journal by path and returns their request bodies in
// journal order.
std::vector<QJsonObject> reports(const testplatform::Platform& platform)
{
    std::vector<QJsonObject> out;
    for (const auto& call : platform.journal()) {
        if (call.value("path") == "/errorService.ErrorService/Report") {
            out.push_back(call.value("request").toObject());
        }
    }
    return out;
}

// The method is not part of a record's identity: RoomUpdate repeats the service and error of
// RoomList, so the earlier record with timestamp 100 stays. Four calls thus leave three records,
// sorted by service and then by error, "alpha" before "down".
TEST(ErrorServiceTest, KeepsTheFirstRecordPerServiceAndErrorInOrder)
{
    ErrorService service;
    service.onError(record("roomService.roomService", "RoomList", "down", 100));
    service.onError(record("roomService.roomService", "RoomUpdate", "down", 110));
    service.onError(record("clientService.clientService", "ChatSend", "down", 120));
    service.onError(record("clientService.clientService", "ChatSend", "alpha", 130));
    const QList<ErrorInfo> pending = service.pendingErrors();
    ASSERT_EQ(pending.size(), 3);
    EXPECT_EQ(pending[0].service, "clientService.clientService");
    EXPECT_EQ(pending[0].error, "alpha");
    EXPECT_EQ(pending[1].error, "down");
    EXPECT_EQ(pending[2].method, "RoomList");
    EXPECT_EQ(pending[2].timestamp, 100);
}

// A channel is set here, so it is the empty list alone that keeps the pass from logging or
// calling.
TEST(ErrorServiceTest, NothingToReportLogsNothing)
{
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started);
    ErrorService service;
    service.setChannel(platform.channel());
    LogCapture::instance().clear();
    runPass(service);
    EXPECT_TRUE(LogCapture::instance().records().empty());
    EXPECT_TRUE(platform.journal().empty());
}

TEST(ErrorServiceTest, WithoutChannelTheRecordsStayAndTheTimerRests)
{
    ErrorService service;
    EXPECT_FALSE(service.isReportTimerActive());
    service.onError(record("s", "m", "e"));
    LogCapture::instance().clear();
    runPass(service);
    const auto logged = LogCapture::instance().withMessage("aborting error report call due to channel is nullptr");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, flog::error_level);
    // The aborted pass must not lose the record, which waits for a channel.
    EXPECT_EQ(service.pendingErrors().size(), 1);
}

TEST(ErrorServiceTest, ChannelAndTokenChangesOnlyWhenDifferent)
{
    testplatform::Platform platform;
    ErrorService service;
    int channelChanges = 0;
    int tokenChanges = 0;
    QObject::connect(&service, &ErrorService::channelChanged, [&] { ++channelChanges; });
    QObject::connect(&service, &ErrorService::tokenChanged, [&] { ++tokenChanges; });
    // Kept in a variable so that both setChannel() calls pass the same channel and the second
    // counts as no change.
    const auto channel = platform.channel();
    service.setChannel(channel);
    service.setChannel(channel);
    EXPECT_EQ(channelChanges, 1);
    EXPECT_TRUE(service.isReportTimerActive());
    service.setToken("abc");
    // A separate array with equal bytes, so the comparison has to be by content.
    service.setToken(QByteArray("abc"));
    EXPECT_EQ(tokenChanges, 1);
    service.onError(record("s", "m", "e"));
    // Dropping the channel stops the timer but keeps the records.
    service.setChannel(nullptr);
    EXPECT_FALSE(service.isReportTimerActive());
    EXPECT_EQ(service.pendingErrors().size(), 1);
}

TEST(ErrorServiceTest, OutcomeOfAReportDecidesWhetherRecordsStay)
{
    struct Case {
        const char* label;
        // Makes the call itself fail, whereas replyStatus lets the call succeed and puts the error
        // in the reply. Reply status 5 still drops the records with a warning; 1000 keeps them
        // just as a failed call does.
        std::optional<int> grpcStatus;
        std::optional<int> replyStatus;
        bool kept;
        const char* warning;
    } cases[] = {
        { "accepted", std::nullopt, std::nullopt, false, nullptr },
        { "partial error", std::nullopt, 5, false, "partial RPC error" },
        { "unavailable", 14, std::nullopt, true, "exception on error report" },
        { "reply error", std::nullopt, 1000, true, "exception on error report" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testplatform::Platform platform;
        ASSERT_TRUE(platform.started);
        localplatform::Fault fault;
        fault.method = "/errorService.ErrorService/Report";
        fault.grpcStatus = c.grpcStatus;
        fault.replyStatus = c.replyStatus;
        // The fault strikes once, so the second pass at the end of the loop can succeed.
        fault.times = 1;
        if (c.grpcStatus || c.replyStatus) {
            platform.server.addFault(fault);
        }
        ErrorService service;
        service.setChannel(platform.channel());
        service.setToken("join-token");
        // Added in reverse order, so finding "a-service" first in the request shows that the
        // report is sorted.
        service.onError(record("b-service", "m", "e1", 7));
        service.onError(record("a-service", "m", "e1", 8));
        LogCapture::instance().clear();
        runPass(service);
        EXPECT_EQ(service.pendingErrors().size(), c.kept ? 2 : 0);
        if (c.warning) {
            EXPECT_EQ(LogCapture::instance().withMessage(c.warning).size(), 1u);
        }
        EXPECT_EQ(LogCapture::instance().withMessage("reporting service errors").size(), 1u);
        EXPECT_TRUE(service.isReportTimerActive());
        const auto sent = reports(platform);
        // A failed report is in the journal too, so the request can be checked in every case.
        ASSERT_EQ(sent.size(), 1u);
        const QJsonArray list = sent[0].value("reports").toArray();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].toObject().value("service"), "a-service");
        EXPECT_EQ(list[1].toObject().value("service"), "b-service");
        // The journal shows the token by its length, 10 for "join-token".
        EXPECT_EQ(sent[0].value("accessInfo").toObject().value("accessToken").toObject().value("length"), 10);
        if (c.kept) {
            // The next pass sends them again, and this time they go.
            runPass(service);
            EXPECT_EQ(service.pendingErrors().size(), 0);
            // The first, failed report and the repeated one.
            EXPECT_EQ(reports(platform).size(), 2u);
        }
    }
}

TEST(ErrorServiceTest, StoreIsBoundedAndCountsWhatItDrops)
{
    ErrorService service;
    // The services cycle through s0 to s6, but each error text is unique, so no two records merge.
    // Exactly 25 more are offered than the store holds.
    for (int i = 0; i < ErrorService::maxRecords + 25; ++i) {
        service.onError(record("s" + std::to_string(i % 7), "m", "error " + std::to_string(i)));
    }
    EXPECT_EQ(service.pendingErrors().size(), ErrorService::maxRecords);
    // A record already held is not a new one.
    service.onError(record("s0", "m", "error 0"));
    LogCapture::instance().clear();
    runPass(service); // no channel: the warning still counts the dropped records once
    const auto warnings = LogCapture::instance().withMessage("error records dropped, the store is full");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("dropped"), "25");
    // The count was used up by the first warning, so a second pass with no new drops adds none.
    runPass(service);
    EXPECT_EQ(LogCapture::instance().withMessage("error records dropped, the store is full").size(), 1u);
}

TEST(ErrorServiceTest, DeletingWithPendingRecordsSendsNothing)
{
    testplatform::Platform platform;
    {
        // The inner scope destroys the service while the platform still lives, so the journal can
        // show that destruction sent no last report.
        ErrorService service;
        service.setChannel(platform.channel());
        service.onError(record("s", "m", "e"));
        LogCapture::instance().clear();
    }
    EXPECT_EQ(LogCapture::instance().withMessage("error service destroyed").size(), 1u);
    EXPECT_TRUE(platform.journal().empty());
}

} // namespace
