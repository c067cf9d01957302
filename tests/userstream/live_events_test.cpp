// Live room events: the stream object against a small live-event server (welcome, events, normal,
// cancelled and broken ends) and the manager with a fake stream factory (debounce, retries, the
// rate monitor, shutdown and an untrackable stream).

#include <atomic>
#include <memory>
#include <thread>

#include <QPointer>
#include <QSignalSpy>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "liveService/event.grpc.pb.h"
#include "log_capture.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/room_events_service.h"
#include "user_stream_test_server.h"

using namespace userstreamtest;

namespace {

// Sends a welcome and then the scripted events; ends with `endStatus`, or waits for the client's
// cancel when `holdOpen`.
class LiveServer final : public liveService::event::Service {
public:
    // Runs on a gRPC server thread, apart from the test's thread. The events go out in their
    // listed order before the hold or the end, so a client with a held stream can still receive
    // its welcome.
    grpc::Status Room(grpc::ServerContext* context, const liveService::RoomEventRequest* request,
        grpc::ServerWriter<liveService::RoomEventReply>* writer) override
    {
        lastRoom = request->roomid();
        lastToken = request->accessinfo().accesstoken();
        for (int type : events) {
            liveService::RoomEventReply reply;
            // The cast lets a test send a number the enum does not name, such as the 7 used below.
            reply.set_eventtype(static_cast<liveService::RoomEventType>(type));
            writer->Write(reply);
        }
        // Polls every 5 ms and leaves when the client cancels or when the test clears holdOpen.
        while (holdOpen && !context->IsCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return endStatus;
    }

    std::vector<int> events { liveService::ROOM_STREAM_WELCOME };
    // Atomic because the test's thread sets it while a handler may be reading it in its loop.
    std::atomic<bool> holdOpen { false };
    grpc::Status endStatus = grpc::Status::OK;
    std::string lastRoom;
    std::string lastToken;
};

// A real server on a free loopback port. Port 0 lets the system choose, and BuildAndStart fills in
// `port`, so the channel can only be created after it.
struct Server {
    Server()
    {
        grpc::ServerBuilder builder;
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
        builder.RegisterService(&service);
        server = builder.BuildAndStart();
        channel = grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials());
    }
    // The deadline cancels calls that are still open after one second; without it, a handler held
    // open could block the destructor for good.
    ~Server() { server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1)); }
    // Declared before `server` so that it is destroyed after it: the builder registers only a
    // pointer, and handlers may use the service until the server is gone.
    LiveServer service;
    int port = 0;
    std::unique_ptr<grpc::Server> server;
    GrpcSharedChannel channel;
};

struct Finish {
    bool success;
    bool cancelled;
};

} // namespace

TEST(RoomEventsService, EventsBecomeSignalsAndTheEndIsReported)
{
    Server server;
    // Six events cover each outcome: the welcome, two that count as toolbox changes, one
    // transcription change, the invalid value and an unknown number.
    server.service.events = { liveService::ROOM_STREAM_WELCOME, liveService::ROOM_CHANGE, liveService::ROOM_TOOLBOX_CHANGE,
        liveService::ROOM_TRANSCRIPTION_CHANGE, liveService::ROOM_INVALID_EVENT, 7 };
    LogCapture::instance().clear();
    QPointer<RoomEventsService> service = new RoomEventsService(server.channel, "token", "demo-room");
    QSignalSpy started(service.data(), &RoomEventsServiceBase::started);
    QSignalSpy toolbox(service.data(), &RoomEventsServiceBase::toolboxChangeEvent);
    QSignalSpy transcription(service.data(), &RoomEventsServiceBase::transcriptionChangeEvent);
    QSignalSpy finished(service.data(), &RoomEventsServiceBase::finished);
    service->start();
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    // ROOM_CHANGE is reported as a toolbox change as well, so together with ROOM_TOOLBOX_CHANGE it
    // makes two.
    EXPECT_EQ(toolbox.count(), 2);
    EXPECT_EQ(transcription.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(finished[0][1].toBool());
    // The handler's thread wrote these fields; they are read only after the call has finished.
    EXPECT_EQ(server.service.lastRoom, "demo-room");
    EXPECT_EQ(server.service.lastToken, "token");
    LogCapture& logs = LogCapture::instance();
    EXPECT_EQ(logs.withMessage("invalid event received from liveService").size(), 1u);
    // An assertion, not an expectation, because the next line dereferences the record that was
    // found.
    ASSERT_EQ(logs.withMessage("unknown eventtype value received from liveService").size(), 1u);
    EXPECT_EQ(logs.find("unknown eventtype value received from liveService")->field("eventType"), "7");
    // "token" has five characters.
    EXPECT_EQ(logs.find("RoomEventRPCHandler finished")->field("tokenSize"), "5");
    service->deleteLater();
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
}

TEST(RoomEventsService, CancelledAndBrokenEnds)
{
    Server server;
    // Keeps the call open after the welcome, so that stop() below meets a running stream and not
    // one that has already ended.
    server.service.holdOpen = true;
    {
        QPointer<RoomEventsService> service = new RoomEventsService(server.channel, "", "demo-room");
        QSignalSpy started(service.data(), &RoomEventsServiceBase::started);
        QSignalSpy finished(service.data(), &RoomEventsServiceBase::finished);
        LogCapture::instance().clear();
        service->start();
        ASSERT_TRUE(spinUntil([&] { return started.count() == 1; }));
        service->stop();
        ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
        // An end the client asked for counts as a success, with the second argument telling it
        // apart from a normal end.
        EXPECT_TRUE(finished[0][0].toBool());
        EXPECT_TRUE(finished[0][1].toBool());
        // This call was made with an empty token, and then the record leaves the field out.
        EXPECT_FALSE(LogCapture::instance().find("RoomEventRPCHandler finished")->hasField("tokenSize"));
        service->deleteLater();
        ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
    }
    server.service.holdOpen = false;
    // The default script still sends a welcome first, so this stream breaks after it has delivered
    // an event.
    server.service.endStatus = grpc::Status(grpc::StatusCode::UNAVAILABLE, "gone");
    QPointer<RoomEventsService> service = new RoomEventsService(server.channel, "token", "demo-room");
    QSignalSpy finished(service.data(), &RoomEventsServiceBase::finished);
    LogCapture::instance().clear();
    service->start();
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished[0][0].toBool());
    const auto record = LogCapture::instance().find("RoomEventRPCHandler finished");
    ASSERT_TRUE(record);
    // A broken end is logged as a warning and keeps the server's own status code and message.
    EXPECT_EQ(record->level, flog::warning_level);
    EXPECT_EQ(record->field("status"), "14");
    EXPECT_EQ(record->field("error"), "gone");
    service->deleteLater();
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
}

// --- The manager with fake streams ---

namespace {

// Opens no call: it counts how often the manager starts and stops it, and the tests emit started,
// finished and the event signals by hand.
class FakeStream : public RoomEventsServiceBase {
public:
    void start() override { ++starts; }
    void stop() override
    {
        // The base class still does its own part of the stop; the override only adds the count.
        RoomEventsServiceBase::stop();
        ++stops;
    }
    int starts = 0;
    int stops = 0;
};

// A manager whose factory hands out fake streams. `manager` is the last member on purpose: the
// factory uses `calls`, `streams` and `returnNull`, and the registry belongs to `shutdown`, so all
// of them must be built before it and outlive it.
struct ManagerFixture {
    explicit ManagerFixture(LiveEventsTiming timing = LiveEventsTiming(), int limit = 10)
        : manager(&shutdown.registry(),
            [this](GrpcSharedChannel, QByteArray token, QString roomId) -> RoomEventsServiceBase* {
                // Recorded before the null check, so a request answered with null is counted too.
                // Room "room" with token "token" gives "room/token".
                calls.push_back(roomId.toStdString() + "/" + token.toStdString());
                if (returnNull) {
                    return nullptr;
                }
                // The QPointer does not own the stream; it turns null once the stream is deleted,
                // which the shutdown test waits for.
                streams.push_back(new FakeStream);
                return streams.back();
            },
            limit, nullptr, timing)
    {
    }
    void setAll()
    {
        // The manager needs a channel as one of its inputs, but the fake streams ignore it, so
        // nothing has to listen on this port.
        manager.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
        manager.setToken("token");
        manager.setRoomId("room");
        manager.setEnabled(true);
    }
    ShutdownHandler shutdown { nullptr };
    std::vector<std::string> calls;
    std::vector<QPointer<FakeStream>> streams;
    bool returnNull = false;
    LiveEventsManager manager;
};

// Delays of 1 to 2 ms keep retries quick. The one-hour window stays open for the whole test and
// appears as 3600000ms in the rate error.
LiveEventsTiming shortTiming()
{
    LiveEventsTiming timing;
    timing.debounce = std::chrono::milliseconds(1);
    timing.retryMin = std::chrono::milliseconds(1);
    timing.retryMax = std::chrono::milliseconds(2);
    timing.rateWindow = std::chrono::hours(1);
    return timing;
}

} // namespace

TEST(LiveEventsManager, BurstOfInputsCreatesOneStream)
{
    ManagerFixture f(shortTiming());
    QSignalSpy enabled(&f.manager, &LiveEventsManager::enabledChanged);
    f.setAll();
    // Repeating values that are already set must neither emit enabledChanged again nor lead to a
    // second stream.
    f.manager.setEnabled(true);
    f.manager.setRoomId("room");
    EXPECT_EQ(enabled.count(), 1);
    ASSERT_TRUE(spinUntil([&] { return f.calls.size() == 1; }));
    // One more pass of the event loop gives a surplus creation the chance to show before the calls
    // are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.calls, (std::vector<std::string> { "room/token" }));
    ASSERT_EQ(f.streams.size(), 1u);
    EXPECT_EQ(f.streams[0]->starts, 1);

    QSignalSpy connected(&f.manager, &LiveEventsManager::serviceConnectedChanged);
    QSignalSpy toolbox(&f.manager, &LiveEventsManager::toolboxChanged);
    emit f.streams[0]->started();
    emit f.streams[0]->toolboxChangeEvent();
    // Checked without spinning, because the fake lives on the manager's thread and its signals are
    // delivered during the emit.
    ASSERT_EQ(connected.count(), 1);
    EXPECT_TRUE(connected[0][0].toBool());
    EXPECT_EQ(toolbox.count(), 1);

    // A room change cancels the stream; its end opens the next one for the new room.
    f.manager.setRoomId("other");
    // The pointer is tested first, since the stream could already be deleted while the loop spins.
    ASSERT_TRUE(spinUntil([&] { return f.streams[0] && f.streams[0]->stops == 1; }));
    // The fake does not end by itself after stop(), so the test reports the cancelled end.
    emit f.streams[0]->finished(true, true, "peer");
    ASSERT_TRUE(spinUntil([&] { return f.calls.size() == 2; }));
    EXPECT_EQ(f.calls[1], "other/token");
    // The second stream has not emitted started, so the last change is still the false from the
    // first one's end.
    EXPECT_FALSE(connected.last()[0].toBool());
}

TEST(LiveEventsManager, MissingInputsCreateNothing)
{
    ManagerFixture f(shortTiming());
    // The token is left out here; the other three inputs must not be enough to ask the factory for
    // a stream.
    f.manager.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    f.manager.setRoomId("room");
    f.manager.setEnabled(true);
    // A timer longer than the debounce fires after the manager's update has run.
    QTimer later;
    later.setSingleShot(true);
    later.start(20);
    ASSERT_TRUE(spinUntil([&] { return !later.isActive(); }));
    EXPECT_TRUE(f.calls.empty());
    // A null stream is logged and the manager stays idle.
    f.returnNull = true;
    LogCapture::instance().clear();
    // The missing input arrives and completes the set, so the factory is asked once, and this time
    // it answers with null.
    f.manager.setToken("token");
    ASSERT_TRUE(spinUntil([&] { return f.calls.size() == 1; }));
    EXPECT_EQ(LogCapture::instance().withMessage("create service callback returned a null object").size(), 1u);
    EXPECT_FALSE(f.manager.hasService());
}

TEST(LiveEventsManager, FailureRetriesAndTheRateMonitorReports)
{
    // A limit of 2 lets the third normal end in the window be the first to exceed it.
    ManagerFixture f(shortTiming(), 2);
    QSignalSpy refresh(&f.manager, &LiveEventsManager::refreshService);
    QSignalSpy errors(&f.manager, &LiveEventsManager::serviceError);
    f.setAll();
    ASSERT_TRUE(spinUntil([&] { return f.calls.size() == 1; }));

    // A failure causes no refresh; the retry comes after the drawn delay.
    LogCapture::instance().clear();
    emit f.streams[0]->finished(false, false, "peer");
    EXPECT_EQ(refresh.count(), 0);
    // The delay is logged while finished is being handled, so the record is there before the retry
    // runs.
    EXPECT_EQ(LogCapture::instance().withMessage("scheduling update service").size(), 1u);
    ASSERT_TRUE(spinUntil([&] { return f.calls.size() == 2; }));

    // Normal ends reopen at once; the third within the window passes the limit of 2.
    for (int i = 1; i <= 3; ++i) {
        emit f.streams[i]->finished(true, false, "10.0.0.1");
        ASSERT_TRUE(spinUntil([&] { return f.calls.size() == std::size_t(i + 2); }));
    }
    // Each of the three normal ends asks for a refresh, while the failure before them added none.
    EXPECT_EQ(refresh.count(), 3);
    // Counts 1 and 2 stay within the limit and only 3 is above it, so there is exactly one error.
    ASSERT_EQ(errors.count(), 1);
    const ErrorInfo info = errors[0][0].value<ErrorInfo>();
    EXPECT_EQ(info.service, "live");
    EXPECT_EQ(info.method, "room");
    EXPECT_EQ(info.status, "finished");
    // This is the peer passed to finished by the end that crossed the limit.
    EXPECT_EQ(info.endpointIP, "10.0.0.1");
    EXPECT_EQ(info.error, "service recreate call rate is above the limit of 2 within 3600000ms");
}

TEST(LiveEventsManager, ShutdownCancelsAndCreatesNoMore)
{
    ManagerFixture f(shortTiming());
    f.setAll();
    ASSERT_TRUE(spinUntil([&] { return f.calls.size() == 1; }));
    f.shutdown.shutdown();
    ASSERT_TRUE(spinUntil([&] { return f.streams[0]->stops == 1; }));
    // The same cancelled end opens a new stream after a room change; after a shutdown it must not.
    emit f.streams[0]->finished(true, true, "peer");
    // The result is not checked here. The wait lets the ended stream be deleted and gives a late
    // creation time to show before the calls are counted.
    spinUntil([&] { return f.streams[0].isNull(); });
    EXPECT_EQ(f.calls.size(), 1u);
    EXPECT_FALSE(f.manager.hasService());
}

TEST(LiveEventsManager, RateMonitorWindowResets)
{
    liveEventsManagerHelpers::RateMonitor monitor(1, nullptr, std::chrono::milliseconds(1));
    QSignalSpy reset(&monitor, &liveEventsManagerHelpers::RateMonitor::didReset);
    // With a limit of 1, the first count gives 1 and is not above it, while the second gives 2 and
    // is.
    EXPECT_FALSE(monitor.count());
    EXPECT_TRUE(monitor.count());
    ASSERT_TRUE(spinUntil([&] { return reset.count() == 1; }));
    // The reset clears the count and closes the window until something is counted again.
    EXPECT_EQ(monitor.current(), 0);
    EXPECT_FALSE(monitor.windowOpen());
}

TEST(LiveEventsManager, UntrackableStreamIsDeletedAndNotStarted)
{
    // Never started: it only serves as a foreign thread for the stream to belong to.
    QThread elsewhere;
    ShutdownHandler shutdown(nullptr);
    QPointer<FakeStream> made;
    LiveEventsManager manager(
        &shutdown.registry(),
        [&](GrpcSharedChannel, QByteArray, QString) -> RoomEventsServiceBase* {
            auto* stream = new FakeStream;
            stream->moveToThread(&elsewhere); // the shutdown monitor refuses objects of another thread
            made = stream;
            return stream;
        },
        10, nullptr, shortTiming());
    LogCapture::instance().clear();
    manager.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    manager.setToken("token");
    manager.setRoomId("room");
    manager.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !LogCapture::instance().withMessage("cannot track the RoomEventsService for shutdown").empty(); }));
    // The stream is already gone when the message is seen. A deleteLater could not have done this,
    // as the stream's thread runs no event loop.
    EXPECT_TRUE(made.isNull());
    EXPECT_FALSE(manager.hasService());
}
