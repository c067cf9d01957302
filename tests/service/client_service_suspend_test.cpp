// The facade across a suspend, with python3-dbusmock's logind on a private system bus: the suspend
// notice closes the platform channel and ends the user stream, the resume notice opens a new
// platform channel, refreshes the log-in token on it and starts a new user stream. The room
// channel stays open throughout.

#include <cstdio>

#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <gtest/gtest.h>

#include "core/deployment.h"
#include "dbus_mock_fixture.h"
#include "platform_fixture.h"
#include "qmltypes/register_all_types.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "spin_until.h"
#include "user_stream_server.h"

namespace {

// Set by main around the test run and null outside it. The helpers below use it unchecked, so they
// may be called from within tests only. It does not own the platform.
testplatform::Platform* platform = nullptr;

// The user stream's joins and closes that the server got since `index`, in order, as "join:<room>"
// and "close:<reason>".
std::vector<std::string> streamStepsAfter(std::size_t index)
{
    // The result lists steps in journal order, for example "close:3" followed by "join:demo-room".
    // An index at or past the journal's end gives an empty list.
    std::vector<std::string> steps;
    const auto calls = platform->journal();
    for (std::size_t i = index; i < calls.size(); ++i) {
        const QJsonObject message = calls[i].value("message").toObject();
        // Calls that are not stream messages, and messages the server sent, are passed over. Of
        // the client's messages, those that are neither a join nor a close add nothing either.
        if (calls[i].value("stream") != "fromClient") {
            continue;
        }
        if (message.contains("userStreamRequest")) {
            steps.push_back("join:" + message.value("userStreamRequest").toObject().value("roomId").toString().toStdString());
        } else if (message.contains("userStreamClose")) {
            steps.push_back(
                "close:" + std::to_string(message.value("userStreamClose").toObject().value("reason").toInt()));
        }
    }
    return steps;
}

// The authenticate path serves other log-ins besides the refresh, so the path alone is not enough:
// the request must also contain refresh token credentials.
std::size_t refreshCallsAfter(std::size_t index)
{
    const auto calls = platform->journal();
    std::size_t count = 0;
    for (std::size_t i = index; i < calls.size(); ++i) {
        if (calls[i].value("path") == "/authentication.AuthenticationService/authenticate"
            && calls[i].value("request").toObject().contains("refreshTokenCredentials")) {
            ++count;
        }
    }
    return count;
}

TEST(ClientServiceSuspendTest, SuspendClosesThePlatformChannelAndResumeReopensItAndRefreshes)
{
    // The handler and the user model are declared outside the inner block, so they outlive the
    // service that uses the registry and the model.
    ShutdownHandler handler(nullptr);
    UserModel userModel(&handler.registry(), nullptr);
    {
        // No credential store: this run needs no session bus.
        ClientService service(handler.registry(), PlatformApi::production(), &userModel,
            [](QObject*) -> CredentialsPersistor* { return nullptr; });
        service.setEnabled(true);
        emit service.requestAuthentication(QStringLiteral("ada@example.com"), QStringLiteral("korvanta-demo"));
        ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
        service.joinRoom(QStringLiteral("demo-room"));
        // Both channels are kept for comparison: the room channel must be the same one after the
        // resume, the platform channel a different one.
        const GrpcSharedChannel room = service.grpcChannel();
        const GrpcSharedChannel before = service.platformChannel();
        ASSERT_TRUE(room);
        ASSERT_TRUE(before);

        // True announces the coming sleep, false the wake-up. The notice arrives over D-Bus, so
        // its effect has to be waited for.
        ASSERT_TRUE(DBusMockFixture::current()->emitPrepareForSleep(true));
        ASSERT_TRUE(spinUntil([&] { return service.systemSuspended(); }));
        EXPECT_FALSE(service.platformChannel());
        EXPECT_EQ(service.grpcChannel(), room);

        // Taken while suspended, so a refresh counted from here on was made by the resume and not
        // by the log-in.
        const std::size_t journalBefore = platform->journal().size();
        ASSERT_TRUE(DBusMockFixture::current()->emitPrepareForSleep(false));
        ASSERT_TRUE(spinUntil([&] { return !service.systemSuspended(); }));
        ASSERT_TRUE(service.platformChannel());
        EXPECT_NE(service.platformChannel(), before);
        EXPECT_EQ(service.grpcChannel(), room);
        EXPECT_TRUE(spinUntil([&] { return refreshCallsAfter(journalBefore) > 0; }));
        EXPECT_TRUE(service.loggedIn());

        // The shutdown is awaited while the service still exists, since its parts report their end
        // asynchronously. Leaving the block earlier would destroy it with those reports
        // outstanding.
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        EXPECT_TRUE(spinUntil([&] { return done.count() > 0; }));
    }
}

TEST(ClientServiceSuspendTest, SuspendEndsTheUserStreamAndResumeStartsANewOne)
{
    ShutdownHandler handler(nullptr);
    UserModel userModel(&handler.registry(), nullptr);
    {
        ClientService service(handler.registry(), PlatformApi::production(), &userModel,
            [](QObject*) -> CredentialsPersistor* { return nullptr; });
        service.setEnabled(true);
        // Without this call, which the first test leaves out, the test could not count on the join
        // that leads to Connected.
        service.setJoinAllowed(true);
        emit service.requestAuthentication(QStringLiteral("ada@example.com"), QStringLiteral("korvanta-demo"));
        ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
        service.joinRoom(QStringLiteral("demo-room"));
        ASSERT_TRUE(spinUntil([&] { return service.state() == ClientService::Connected; }));
        const GrpcSharedChannel room = service.grpcChannel();
        // Taken once the state is Connected, so the first join lies before the mark and the steps
        // after it belong to the suspend and the resume.
        const std::size_t mark = platform->journal().size();

        ASSERT_TRUE(DBusMockFixture::current()->emitPrepareForSleep(true));
        ASSERT_TRUE(spinUntil([&] { return service.state() == ClientService::Disconnected; }));
        EXPECT_TRUE(service.systemSuspended());
        // The room id survives the suspend; the resume joins this room again without another
        // joinRoom call.
        EXPECT_EQ(service.roomId(), QStringLiteral("demo-room"));
        ASSERT_TRUE(spinUntil([&] { return !service.userServiceHandler().isReady(); })) << "the stream's thread ended";
        // The client's state can change before the server has journalled the close, so the test
        // waits for the first entry and then compares the whole list.
        EXPECT_TRUE(spinUntil([&] { return !streamStepsAfter(mark).empty(); }));
        EXPECT_EQ(streamStepsAfter(mark), (std::vector<std::string> { "close:3" }));
        EXPECT_EQ(service.grpcChannel(), room);
        EXPECT_FALSE(service.platformChannel());

        ASSERT_TRUE(DBusMockFixture::current()->emitPrepareForSleep(false));
        ASSERT_TRUE(spinUntil([&] { return service.state() == ClientService::Connected; }));
        EXPECT_EQ(service.grpcChannel(), room);
        // The list is cumulative since the mark, so it also proves that the resume sent no second
        // close and no second join.
        EXPECT_EQ(streamStepsAfter(mark), (std::vector<std::string> { "close:3", "join:demo-room" }));

        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        EXPECT_TRUE(spinUntil([&] { return done.count() > 0; }));
    }
}

} // namespace

// The mock bus, the platform and the stream server have to be up before the first test builds a
// service. A failed start returns 1 without running any test.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    libvexo::registerAllTypes();
    DBusMockFixture::Options options;
    // The tests pass a null credential store, so the system bus with logind is all they need.
    options.sessionBus = false;
    options.screenSaver = false;
    DBusMockFixture mocks(options);
    if (!mocks.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(mocks.errorString()));
        return 1;
    }
    testplatform::trustLocalCaByDefault();

    // ClientService takes its platform port from the deployment settings and not from the test, so
    // the server has to listen on exactly that port.
    testplatform::Platform server(localplatform::demoScenario(), deployment::platformApiPort());
    if (!testplatform::startedOnFixedPort(server, deployment::platformApiPort(), "KORVANTA_PLATFORM_API_PORT")) {
        return 1;
    }
    localplatform::UserStreamTiming timing;
    // 3600000 ms is one hour, far longer than the run, so no grace period ends in the middle of a
    // test.
    timing.grace = std::chrono::milliseconds(3600000);
    localplatform::UserStreamServer streams(server.server, "127.0.0.1:50445", timing);
    std::string error;
    if (!streams.start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
            testplatform::readOrFail(testcerts::serverKeyPath), &error)) {
        std::fprintf(stderr, "cannot start the user-stream server: %s\n", error.c_str());
        return 1;
    }
    // Published after both servers have started and reset before the stream server stops, so no
    // helper reaches a platform that is half up or going down.
    platform = &server;
    const int result = RUN_ALL_TESTS();
    platform = nullptr;
    streams.stop();
    return result;
}
