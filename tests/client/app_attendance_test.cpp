// The application object as ada in demo-room of the in-process local platform (on the deployment's
// platform port), grace in group B through a facade of her own and a seated user in group A whose
// name would be a spreadsheet formula: each attendance report kind lands on the clipboard, safe
// for one cell per column; in the waiting room grace waits and is left out.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "app.h"
#include "app_state.h"
#include "client_test_support.h"
#include "core/deployment.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "qt_print.h"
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

// The demo with eve seated in group A of demo-room: her name starts with "=" and holds a line break.
localplatform::Scenario scenarioWithAFormulaName()
{
    QJsonObject root
        = QJsonDocument::fromJson(QByteArray::fromStdString(localplatform::demoScenarioJson())).object();
    QJsonArray users = root.value("users").toArray();
    users.append(
        QJsonObject { { "id", "user-eve" }, { "email", "eve@example.com" }, { "password", "korvanta-demo" },
            { "name", "=Eve\nStone" }, { "city", "Oslo" }, { "companies", QJsonArray { "demo-company" } } });
    root.insert("users", users);
    QJsonArray companies = root.value("companies").toArray();
    QJsonObject company = companies.at(0).toObject();
    QJsonArray rooms = company.value("rooms").toArray();
    for (int i = 0; i < rooms.size(); ++i) {
        QJsonObject room = rooms.at(i).toObject();
        if (room.value("id") == "demo-room") {
            room.insert(
                "present", QJsonArray { QJsonObject { { "user", "user-eve" }, { "subroom", "group-a" } } });
            rooms.replace(i, room);
        }
    }
    company.insert("rooms", rooms);
    companies.replace(0, company);
    root.insert("companies", companies);
    std::string error;
    auto scenario = localplatform::parseScenario(QJsonDocument(root).toJson().toStdString(), &error);
    EXPECT_TRUE(scenario) << error;
    return scenario.value_or(localplatform::demoScenario());
}

// The clipboard's lines without the time of report, which changes from run to run.
QStringList clipboardLines()
{
    QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Time of report: ")); });
    return lines;
}

TEST(AppAttendance, EachReportKindLandsOnTheClipboard)
{
    testplatform::trustLocalCaByDefault();
    testplatform::Platform platform(scenarioWithAFormulaName(), deployment::platformApiPort());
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

        ASSERT_TRUE(spinUntil([&] {
            const User* eve = app->userModel()->getUserById(QStringLiteral("user-eve"));
            return eve && eve->subroomId() == "group-a";
        }));

        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        ASSERT_TRUE(app->copyAttendanceListToClipboard(nullptr));
        // The formula name gets its apostrophe and its line break becomes a space: one cell each.
        EXPECT_EQ(clipboardLines(),
            QStringList({ "korvanta meeting attendance list", "", "Company: Demo Company",
                "Meeting room: Demo Room", "Number of attendees: 3", "", "Demo Room",
                "\tAda (London)\tAdministrator\tVIP", "Group A", "\t'=Eve Stone (Oslo)\tParticipant",
                "Group B", "\tGrace (Arlington)\tParticipant" }))
            << clipboard->text().toStdString();

        ASSERT_TRUE(
            app->copyAttendanceListToClipboard(app->subroomModel()->getSubroom(QStringLiteral("group-b"))));
        EXPECT_EQ(clipboardLines(),
            QStringList(
                { "korvanta meeting attendance list", "", "Company: Demo Company", "Meeting room: Demo Room",
                    "Group: Group B", "Number of attendees: 1", "", "Grace (Arlington)\tParticipant" }))
            << clipboard->text().toStdString();

        // In the waiting room grace waits: ada, its admin, sees her; the report leaves her out.
        service->joinRoom(QStringLiteral("waiting-room"));
        grace.service.joinRoom(QStringLiteral("waiting-room"));
        ASSERT_TRUE(spinUntil([&] {
            const User* g = app->userModel()->getUserById(QStringLiteral("user-grace"));
            return g && g->inWaitingRoom();
        }));
        ASSERT_TRUE(app->copyAttendanceListToClipboard(nullptr));
        EXPECT_EQ(clipboardLines(),
            QStringList({ "korvanta meeting attendance list", "", "Company: Demo Company",
                "Meeting room: Waiting Room", "Number of attendees: 1", "", "Waiting Room",
                "\tAda (London)\tAdministrator\tVIP" }))
            << clipboard->text().toStdString();
    }

    LogCapture::instance().clear();
    app->shutdown();
    EXPECT_TRUE(waitForServiceWorkersGone());
    app.reset();
    streams.stop();
}

} // namespace
