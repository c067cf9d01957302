// The application object as ada in demo-room of the in-process local platform (on the deployment's
// platform port), grace in group B through a facade of her own: each attendance report kind lands
// on the clipboard.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include "app.h"
#include "app_state.h"
#include "client_test_support.h"
#include "core/deployment.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "user_stream_server.h"

namespace {

// grace, signed in on her own facade with her second factor.
struct Grace {
    Grace()
        : handler(nullptr)
        , userModel(&handler.registry(), nullptr)
        , service(handler.registry(), PlatformApi::production(), &userModel,
              [](QObject*) -> CredentialsPersistor* { return nullptr; })
    {
        QObject::connect(&service, &ClientService::authenticationCodeChanged, &service,
            [this](AuthenticationService::AuthenticationCode code) {
                if (code == AuthenticationService::AuthenticationCode::MultiFactorCodeRequired) {
                    emit service.requestMultiFactorAuthentication(
                        QStringLiteral("424242"), MultiFactorCode::Totp);
                }
            });
        service.setEnabled(true);
        service.setJoinAllowed(true);
    }
    ~Grace()
    {
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        EXPECT_TRUE(spinUntil([&] { return done.count() > 0; }));
    }

    ShutdownHandler handler;
    UserModel userModel;
    ClientService service;
};

TEST(AppAttendance, EachReportKindLandsOnTheClipboard)
{
    testplatform::trustLocalCaByDefault();
    testplatform::Platform platform(localplatform::demoScenario(), deployment::platformApiPort());
    ASSERT_TRUE(testplatform::startedOnFixedPort(
        platform, deployment::platformApiPort(), "KORVANTA_PLATFORM_API_PORT"));
    localplatform::UserStreamServer streams(
        platform.server, "127.0.0.1:50445", localplatform::UserStreamTiming());
    std::string error;
    ASSERT_TRUE(streams.start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
        testplatform::readOrFail(testcerts::serverKeyPath), &error))
        << error;

    auto app = std::make_unique<App>(testApplication());
    ClientService* service = app->clientService();
    ASSERT_NE(service, nullptr);
    // The state machine enables the service for the log-in and allows the join once in the room's
    // states (no quick setup: the test runs with --skipquicksetup).
    ASSERT_TRUE(spinUntil([&] { return app->appState()->state() == AppState::StateLogin; }));
    emit service->requestAuthentication(QStringLiteral("ada@example.com"), QStringLiteral("korvanta-demo"));
    ASSERT_TRUE(spinUntil([&] { return service->loggedIn() && !service->loggedInSelfUserId().isEmpty(); }));
    service->joinRoom(QStringLiteral("demo-room"));
    ASSERT_TRUE(spinUntil([&] {
        return service->state() == ClientService::Connected && app->userModel()->self();
    })) << "state "
        << int(service->state()) << " room " << service->roomId().toStdString() << " users "
        << app->userModel()->rowCount() << " error " << int(service->errorCode());

    {
        Grace grace;
        emit grace.service.requestAuthentication(
            QStringLiteral("grace@example.com"), QStringLiteral("korvanta-demo"));
        ASSERT_TRUE(spinUntil(
            [&] { return grace.service.loggedIn() && !grace.service.loggedInSelfUserId().isEmpty(); }));
        grace.service.joinRoom(QStringLiteral("demo-room"), QStringLiteral("group-b"));
        ASSERT_TRUE(spinUntil([&] {
            const User* g = app->userModel()->getUserById(QStringLiteral("user-grace"));
            return g && g->subroomId() == "group-b"
                && app->subroomModel()->getSubroom(QStringLiteral("group-b"));
        }));

        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        ASSERT_TRUE(app->copyAttendanceListToClipboard(nullptr));
        const QString whole = clipboard->text();
        EXPECT_TRUE(whole.contains("Demo Company")) << whole.toStdString();
        EXPECT_TRUE(whole.contains("Demo Room")) << whole.toStdString();
        EXPECT_TRUE(whole.contains("\tGrace (Arlington)\t")) << whole.toStdString();
        EXPECT_TRUE(whole.contains("\tAda (London)\t")) << whole.toStdString();

        ASSERT_TRUE(
            app->copyAttendanceListToClipboard(app->subroomModel()->getSubroom(QStringLiteral("group-b"))));
        const QString group = clipboard->text();
        EXPECT_TRUE(group.contains("Group B")) << group.toStdString();
        EXPECT_TRUE(group.contains("Grace (Arlington)")) << group.toStdString();
        EXPECT_FALSE(group.contains("Ada (London)")) << group.toStdString();
    }

    LogCapture::instance().clear();
    app->shutdown();
    EXPECT_TRUE(waitForServiceWorkersGone());
    app.reset();
    streams.stop();
}

} // namespace
