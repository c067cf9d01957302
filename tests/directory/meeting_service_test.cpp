/*
 * Tests the meeting service and its manager against a fake platform whose calls are injected as
 * functions. The service tests run on the test's own thread, where a request or an invoked slot
 * has finished when it returns; refreshes started by a timer need spinUntil. The manager test uses
 * a worker thread, so its results are waited for. A service needs a channel, a token and the
 * enabled flag before it makes calls, hence the same three setters at the start of most tests.
 */
#include <QSignalSpy>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "directory/meeting_manager.h"
#include "log_capture.h"
#include "roomstate/room_model.h"
#include "service/grpc_helpers_common.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace {

// Status code 14 is gRPC's UNAVAILABLE. The request id and peer are fixed so that a test can find
// them again in the reported ErrorInfo.
GRPCException unavailable(const char* call)
{
    return GRPCException("meetingService.meeting", call, "req-7", 14, "connection refused",
        std::chrono::seconds(2), "ipv4:127.0.0.1:1");
}

// The platform behind the injected calls; each call's failure is a function that throws.
struct FakeMeetings {
    // The counters are atomic because calls can come from the manager's worker thread. The other
    // members have no lock, so the manager test fills them before it builds the manager.
    std::atomic<int> listCalls { 0 };
    std::atomic<int> canCreateCalls { 0 };
    std::function<void()> failList, failCanCreate, failLink, failCancel;
    QList<MeetingInfo> next;
    std::vector<QString> cancelled;

    // The functions capture this, so the fake must outlive the service that gets the config; the
    // tests declare it first.
    MeetingService::MeetingServiceConfig config()
    {
        MeetingService::MeetingServiceConfig config;
        config.list = [this](const GrpcSharedChannel&, const QByteArray&, QMap<QString, MeetingInfo>& cache) {
            ++listCalls;
            // An empty function means success. It has to be tested first, since calling an empty
            // std::function throws std::bad_function_call.
            if (failList) {
                failList();
            }
            QList<MeetingInfo> changed;
            for (const MeetingInfo& info : next) {
                // Only ids the cache lacks count as changed, so a second poll with the same
                // records returns an empty list. Removals are never reported.
                if (!cache.contains(info.id)) {
                    cache.insert(info.id, info);
                    changed.append(info);
                }
            }
            return std::make_pair(changed, QList<QString>());
        };
        config.canCreate = [this](const GrpcSharedChannel&, const QByteArray&) {
            ++canCreateCalls;
            if (failCanCreate) {
                failCanCreate();
            }
            return true;
        };
        config.getCreateLink = [this](const GrpcSharedChannel&, const QByteArray&) {
            if (failLink) {
                failLink();
            }
            return QStringLiteral("https://127.0.0.1/create");
        };
        config.getEditLink = [this](const GrpcSharedChannel&, const QByteArray&, const QString& id) {
            if (failLink) {
                failLink();
            }
            return QStringLiteral("https://127.0.0.1/edit/") + id;
        };
        config.cancel = [this](const GrpcSharedChannel&, const QByteArray&, const QString& id) {
            // The failure is thrown before the id is recorded, so the cancelled list holds just
            // the cancels that went through.
            if (failCancel) {
                failCancel();
            }
            cancelled.push_back(id);
        };
        return config;
    }
};

// gRPC creates a channel without connecting, so nothing has to listen on this port. The fake
// ignores the channel; the service merely needs one to count as ready.
GrpcSharedChannel idleChannel()
{
    return grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
}

// The direct connection runs the slot inside this call, so the caller can check its effects on the
// next line. Calling by name also spares the test from waiting for the timers.
void invoke(QObject* object, const char* slot)
{
    QMetaObject::invokeMethod(object, slot, Qt::DirectConnection);
}

TEST(MeetingServiceTest, UrlRequestsAnswerExactlyOnce)
{
    FakeMeetings platform;
    MeetingService service(platform.config());
    QSignalSpy created(&service, &MeetingService::createMeetingUrlReceived);
    QSignalSpy edited(&service, &MeetingService::editMeetingUrlReceived);
    QSignalSpy errors(&service, &MeetingService::serviceError);
    LogCapture::instance().clear();

    // Nothing is set yet, so no call can be made. The requester still gets its one answer, an
    // empty URL, and the log names what was lacking.
    service.requestCreateUrl();
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created[0][0].toString(), "");
    const auto notReady = LogCapture::instance().withMessage("cannot perform RPC");
    ASSERT_EQ(notReady.size(), 1u);
    EXPECT_EQ(notReady[0].field("enabled"), "no");
    EXPECT_EQ(notReady[0].field("tokenEmpty"), "yes");

    service.setChannel(idleChannel());
    service.setToken("login");
    service.setEnabled(true);
    service.requestEditUrl("m1");
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toString(), "https://127.0.0.1/edit/m1");

    struct Case {
        const char* what;
        std::function<void()> fail;
        // The number of serviceError signals expected: only the transport failure emits one, while
        // each case still answers with an empty URL.
        int errors;
    };
    common::ReplyInfo denied;
    denied.set_statuscode(common::INSUFFICIENT_PERMISSIONS);
    const std::vector<Case> cases {
        { "transport", [] { throw unavailable("GetCreateLink"); }, 1 },
        { "reply status", [denied] { throw ReplyInfoException("GetCreateLink", denied); }, 0 },
        { "out of memory", [] { throw std::bad_alloc(); }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The spies collect over the whole test, so without clearing them the second case would
        // count the signals of the first.
        created.clear();
        errors.clear();
        platform.failLink = c.fail;
        service.requestCreateUrl();
        ASSERT_EQ(created.count(), 1);
        EXPECT_EQ(created[0][0].toString(), "");
        EXPECT_EQ(errors.count(), c.errors);
    }
}

TEST(MeetingServiceTest, TransportFailuresAreReportedWithStatusPeerAndRequestId)
{
    FakeMeetings platform;
    MeetingService service(platform.config());
    service.setChannel(idleChannel());
    service.setToken("login");
    service.setEnabled(true);
    QSignalSpy errors(&service, &MeetingService::serviceError);
    // The List failure carries all details from unavailable(), and the test follows them field by
    // field into the signal's ErrorInfo.
    platform.failList = [] { throw unavailable("List"); };
    invoke(&service, "update");
    ASSERT_EQ(errors.count(), 1);
    const auto info = errors[0][0].value<ErrorInfo>();
    EXPECT_EQ(info.status, "UNAVAILABLE");
    EXPECT_EQ(info.endpointIP, "ipv4:127.0.0.1:1");
    EXPECT_EQ(info.requestId, "req-7");
    EXPECT_EQ(info.method, "List");
    EXPECT_TRUE(service.isUpdateTimerActive()) << "the next poll is scheduled after a failure too";
}

TEST(MeetingServiceTest, CanCreateRetriesBackOffToAMinute)
{
    FakeMeetings platform;
    MeetingService service(platform.config());
    service.setChannel(idleChannel());
    service.setToken("login");
    service.setEnabled(true);
    platform.failCanCreate = [] { throw unavailable("CanCreate"); };
    std::vector<int> intervals;
    // Six attempts show the doubling from 5 s and then the limit: 5, 10, 20, 40 s, and 60 s in
    // place of 80. The sixth proves that the interval stays there.
    for (int attempt = 0; attempt < 6; ++attempt) {
        invoke(&service, "updateCanCreateMeeting");
        intervals.push_back(service.canCreateTimerInterval());
    }
    EXPECT_EQ(intervals, (std::vector<int> { 5000, 10000, 20000, 40000, 60000, 60000 }));

    QSignalSpy canCreate(&service, &MeetingService::canCreateMeetingChanged);
    // The failure has to be gone before the service is enabled again, or the refresh would fail
    // and start another round of retries.
    platform.failCanCreate = nullptr;
    service.setEnabled(false);
    service.setEnabled(true); // a refresh resets the interval and asks again 10 ms later
    ASSERT_TRUE(spinUntil([&] { return canCreate.count() == 1; }));
    EXPECT_FALSE(service.isCanCreateTimerActive()) << "no more polling after an answer";
}

TEST(MeetingServiceTest, CancelRefreshesOnlyWhenItWentThroughAndCompanyChangesClearFlags)
{
    FakeMeetings platform;
    MeetingService::MeetingServiceConfig config = platform.config();
    // The long interval keeps regular polls from disturbing the call counts below, and the zero
    // threshold makes data stale as soon as the last good list is any time old.
    config.updateInterval = std::chrono::milliseconds(10000);
    config.staleDataThreshold = std::chrono::milliseconds(0);
    MeetingService service(config);
    QSignalSpy initial(&service, &MeetingService::initialFetchCompletedChanged);
    QSignalSpy stale(&service, &MeetingService::hasStaleDataChanged);
    service.setChannel(idleChannel());
    service.setToken("login");
    service.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return platform.listCalls == 1; }));
    EXPECT_EQ(initial.count(), 1);

    // A failing list after the threshold reports stale data.
    platform.failList = [] { throw unavailable("List"); };
    // Repeated, because a failure in the same millisecond as the good list is not yet older than a
    // threshold of zero.
    ASSERT_TRUE(spinUntil([&] {
        invoke(&service, "update");
        return stale.count() == 1;
    })) << "stale once the last good list is older than the threshold";
    EXPECT_TRUE(stale[0][0].toBool());
    // The list must work again before the cancel, whose refresh is a list call.
    platform.failList = nullptr;

    platform.failCancel = [] { throw unavailable("Cancel"); };
    const int calls = platform.listCalls;
    service.requestCancel("m1");
    // Gives a refresh posted to the event loop the chance to run, so that the unchanged count
    // means none was requested.
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.listCalls, calls);
    platform.failCancel = nullptr;
    service.requestCancel("m1");
    ASSERT_TRUE(spinUntil([&] { return platform.listCalls == calls + 1; })) << "a refresh follows the cancel";
    EXPECT_EQ(platform.cancelled, std::vector<QString>({ "m1" }));

    // A company change while stale clears both flags at once.
    platform.failList = [] { throw unavailable("List"); };
    // The good list after the cancel can have cleared the flag, so the list is failed until the
    // latest signal says true. Reading last() is allowed because the wait above already recorded a
    // signal.
    ASSERT_TRUE(spinUntil([&] {
        invoke(&service, "update");
        return stale.last()[0].toBool();
    }));
    // From here on the spies hold just what the company change emits.
    initial.clear();
    stale.clear();
    service.onCompanyIdChanged();
    ASSERT_EQ(initial.count(), 1);
    EXPECT_FALSE(initial[0][0].toBool());
    ASSERT_EQ(stale.count(), 1);
    EXPECT_FALSE(stale[0][0].toBool());
}

TEST(MeetingManagerTest, WiresTheServiceOnItsThread)
{
    ShutdownHandler handler(nullptr);
    RoomModel rooms;
    FakeMeetings platform;
    MeetingInfo info;
    info.id = "m1";
    info.name = "Plan";
    info.state = MeetingState::Scheduled;
    info.startTime = QDateTime::currentDateTime().addSecs(3600);
    platform.next = { info };
    platform.failLink = [] { throw unavailable("GetCreateLink"); };
    MeetingManager manager(&handler.registry(), &rooms, platform.config(), nullptr);
    ASSERT_NE(manager.workerThread(), nullptr);
    EXPECT_EQ(manager.workerThread()->objectName(), "MeetingServiceThread");

    QSignalSpy refChanged(&manager, &MeetingManager::refCounterChanged);
    QSignalSpy created(&manager, &MeetingManager::createMeetingUrlReceived);
    QSignalSpy errors(&manager, &MeetingManager::serviceError);
    manager.channelChanged(idleChannel());
    manager.tokenChanged("login");
    manager.setRefCounter(2);
    manager.setRefCounter(1);
    manager.setRefCounter(-1);
    manager.setRefCounter(2);
    // Each value differs from the one before it, and every step has to signal, the one to -1
    // included.
    EXPECT_EQ(refChanged.count(), 4);
    // The list and the permission are separate calls on the worker's side, so the wait covers both
    // results.
    ASSERT_TRUE(
        spinUntil([&] { return manager.meetingModel()->rowCount() == 1 && manager.canCreateMeeting(); }));
    EXPECT_TRUE(manager.initialFetchCompleted());

    manager.requestCreateMeetingUrl();
    ASSERT_TRUE(spinUntil([&] { return created.count() == 1; }));
    EXPECT_EQ(created[0][0].toString(), "");
    // The empty URL and the error are waited for one after the other, so the test assumes no order
    // between the two signals.
    ASSERT_TRUE(spinUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors[0][0].value<ErrorInfo>().method, "GetCreateLink");

    manager.companyIdChanged();
    QSignalSpy completed(&handler, &ShutdownHandler::shutdownCompleted);
    // Shutdown finishes later, through the event loop. The worker thread is gone only once
    // completion is signalled, so the null check has to follow the wait.
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(manager.workerThread(), nullptr);
}

} // namespace
