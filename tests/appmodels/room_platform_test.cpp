// The debug tools and the attendance report with the real client service and user model against
// the in-process local platform on the deployment's platform port: ada in demo-room asks for fake
// users (journaled as one FakeUser call, the fakes arrive, disabling removes them and switches the
// stream manager's duplicate downstreams), grace gets the permission record and nothing is sent,
// the refresh-token log-in is journaled with the company and the secret's length, clones fill the
// list; attendance reports of users in groups, a waiting user left out.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

#include "appmodels/attendance_report.h"
#include "appmodels/clone_users_provider.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "core/deployment.h"
#include "log_capture.h"
#include "media/stream_manager.h"
#include "platform_control.h"
#include "platform_fixture.h"
#include "qmltypes/register_all_types.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/room.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "service/service_wiring.h"
#include "spin_until.h"
#include "user_stream_server.h"

namespace {

// Points at the platform on main's stack. It is set before the tests run and cleared after them,
// so it is valid inside a test body but not in static initialisers.
testplatform::Platform* platform = nullptr;
localplatform::PlatformControl* control = nullptr;

// The text has 36 characters and its hex form 72. The log-in test expects a length of 36 in the
// journal, which shows that the tool decodes the hex before sending.
const QByteArray tokenHex = QByteArray("6f1c1c7a-3b55-4c1e-9d35-0c8f3f2b9a11").toHex();

// One signed-in participant: the facade with its models and debug tools, shut down in order.
struct Participant {
    // Members are built in the order of their declaration, not of this list. The handler must come
    // first because the user model, the stream manager and the service take its registry, and the
    // user model must precede the chats and the service that point at it.
    explicit Participant(bool withStreamManager = false)
        : handler(nullptr)
        , userModel(&handler.registry(), nullptr)
        , chat(&userModel, nullptr)
        , direct(&userModel, nullptr)
        , service(handler.registry(), PlatformApi::production(), &userModel,
              [](QObject*) -> CredentialsPersistor* { return nullptr; })
    {
        // Without a stream manager, streams.get() below passes null to the wiring, which the tests
        // that don't look at streams rely on.
        if (withStreamManager) {
            streams = std::make_unique<StreamManager>(&handler.registry(), nullptr);
        }
        wireClientService(
            &service, &userModel, &chat, &direct, &languages, &subrooms, nullptr, streams.get());
        wireDebugTools(&tool, &provider, &service, &userModel);
        // Enabled after the wiring, so the models and tools are already connected when the service
        // starts to act.
        service.setEnabled(true);
        service.setJoinAllowed(true);
    }

    ~Participant()
    {
        // The spy exists before the shutdown is asked for, so a completion signalled within the
        // call is counted too. The destructor's body runs before any member is destroyed, so the
        // shutdown still finds the service and the models alive.
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        EXPECT_TRUE(spinUntil([&] { return done.count() > 0; })) << "the shutdown completes";
    }

    // Signs in, then joins, pumping the event loop in both waits. It returns false if the log-in
    // doesn't complete in time, otherwise whether the join did. Each call adds another connection
    // for the second factor, so call it once per participant.
    bool enter(const QString& email, const QString& room, const QString& group = QString())
    {
        // grace answers her second factor.
        QObject::connect(&service, &ClientService::authenticationCodeChanged, &service,
            [this](AuthenticationService::AuthenticationCode code) {
                // The code is answered from within the change signal. The connection is made
                // before the log-in request, so a change that follows at once isn't missed.
                if (code == AuthenticationService::AuthenticationCode::MultiFactorCodeRequired) {
                    emit service.requestMultiFactorAuthentication(
                        QStringLiteral("424242"), MultiFactorCode::Totp);
                }
            });
        emit service.requestAuthentication(email, QStringLiteral("korvanta-demo"));
        if (!spinUntil([&] { return service.loggedIn() && !service.loggedInSelfUserId().isEmpty(); })) {
            return false;
        }
        service.joinRoom(room, group);
        // Being connected isn't enough for the tests: they also use the own user and the current
        // room, so all three must be there.
        return spinUntil([&] {
            return service.state() == ClientService::Connected && userModel.self()
                && service.roomModel()->currentRoom();
        });
    }

    // Counts afresh on every call, so it can be polled inside spinUntil while users come and go.
    int count(bool (*what)(const User*)) const
    {
        int n = 0;
        for (const User* user : userModel.users()) {
            n += what(user) ? 1 : 0;
        }
        return n;
    }

    ShutdownHandler handler;
    UserModel userModel;
    ChatLanguageModel languages;
    ChatModel chat;
    ChatModel direct;
    SubroomModel subrooms;
    std::unique_ptr<StreamManager> streams;
    ClientService service;
    // The tool and the provider are declared after the service and so are destroyed before it.
    VexoStateDebugTool tool { tokenHex, QStringLiteral("demo-company") };
    CloneUsersProvider provider;
};

// Collects the journal entries from index from onwards whose path ends with the method. Callers
// take the journal's size as a mark before they act: with a mark of 10, entries 0 to 9 are
// skipped, which keeps calls of earlier tests out, as the platform serves the whole process.
std::vector<QJsonObject> calls(const char* method, std::size_t from)
{
    std::vector<QJsonObject> out;
    const auto all = platform->journal();
    for (std::size_t i = from; i < all.size(); ++i) {
        if (all[i].value("path").toString().endsWith(QLatin1String(method))) {
            out.push_back(all[i]);
        }
    }
    return out;
}

bool isFake(const User* user)
{
    return user->fake();
}
bool isClone(const User* user)
{
    return user->clone();
}

TEST(DebugToolsInARoom, FakeUsersComeAndGoThroughThePlatform)
{
    LogCapture::instance().clear();
    Participant ada(true);
    ASSERT_TRUE(ada.enter(QStringLiteral("ada@example.com"), QStringLiteral("demo-room")));
    // The rights may arrive after the join has completed, so they are waited for. Adding fakes
    // without them is refused, as the test with grace shows.
    ASSERT_TRUE(spinUntil([&] { return ada.tool.canAddFakeUsers(); })) << "ada holds roomAdmin and admin";
    // The flag is static and outlives a participant. Checking it here makes sure that the later
    // true comes from this test's own switch.
    EXPECT_FALSE(StreamManager::allowDuplicateDownstreams());

    const std::size_t mark = platform->journal().size();
    // The two arguments return in the request below as vip true and count 3. The call also turns
    // the switch on.
    ada.tool.addFakeUser(true, 3);
    EXPECT_TRUE(ada.tool.enableFakeUsers());
    EXPECT_TRUE(StreamManager::allowDuplicateDownstreams()) << "enabling switched the stream manager";
    ASSERT_TRUE(spinUntil([&] { return ada.count(isFake) == 3; }));
    // As with the departures below, the arrivals may come before the call's journal line.
    ASSERT_TRUE(spinUntil([&] { return !calls("/FakeUser", mark).empty(); }));
    const auto added = calls("/FakeUser", mark);
    // Three fakes but one call: the number travels in the count field.
    ASSERT_EQ(added.size(), 1u);
    const QJsonObject request = added[0].value("request").toObject();
    EXPECT_EQ(request.value("cloneUserId"), "user-ada");
    EXPECT_EQ(request.value("roomId"), "demo-room");
    EXPECT_EQ(request.value("count"), 3);
    EXPECT_EQ(request.value("vip"), true);

    ada.tool.setEnableFakeUsers(false);
    EXPECT_FALSE(StreamManager::allowDuplicateDownstreams());
    ASSERT_TRUE(spinUntil([&] { return ada.count(isFake) == 0; }));
    // The platform may announce a departure before the call's journal line is written.
    const auto removals = [&] {
        std::size_t n = 0;
        for (const QJsonObject& call : calls("/FakeUser", mark)) {
            // The journal from the mark holds the adding call too. It has no removeUserId, which
            // reads as an empty string and counts 0, while each removal counts 1.
            n += call.value("request").toObject().value("removeUserId").toString().isEmpty() ? 0 : 1;
        }
        return n;
    };
    // The wait accepts three or more and the next line demands exactly three, so a surplus removal
    // fails on its number instead of looking like a timeout.
    EXPECT_TRUE(spinUntil([&] { return removals() >= 3; }));
    EXPECT_EQ(removals(), 3u);

    // The refresh-token log-in: the company and the secret's length only.
    const std::size_t loginMark = platform->journal().size();
    ada.tool.triggerMagicTokenExpiredWithVanity();
    // An ordinary log-in would be journaled under the same path, so the calls are narrowed down to
    // those carrying refresh-token credentials.
    auto refreshLogins = [&] {
        std::vector<QJsonObject> out;
        for (const QJsonObject& call : calls("/authenticate", loginMark)) {
            const QJsonObject request = call.value("request").toObject();
            if (request.contains("refreshTokenCredentials")) {
                out.push_back(request.value("refreshTokenCredentials").toObject());
            }
        }
        return out;
    };
    ASSERT_TRUE(spinUntil([&] { return !refreshLogins().empty(); }));
    const QJsonObject login = refreshLogins().front();
    EXPECT_EQ(login.value("companyId"), "demo-company") << QJsonDocument(login).toJson().toStdString();
    EXPECT_EQ(login.value("refreshToken").toObject().value("length"), 36)
        << QJsonDocument(login).toJson().toStdString();
    // The capture was cleared at the start of the test, so this covers the log of the whole run:
    // the beginning of the decoded token must not show up in it.
    EXPECT_FALSE(LogCapture::instance().mentions("6f1c1c7a"));

    QSignalSpy back(&ada.tool, &VexoStateDebugTool::simulateDeviceBackButton);
    // The signal must not come within the call but from the event loop, hence empty right after it
    // and one emission once the loop has run.
    ada.tool.injectDeviceBackButton(nullptr);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(spinUntil([&] { return back.size() == 1; }));
}

TEST(DebugToolsInARoom, WithoutTheRightsNothingIsSent)
{
    LogCapture::instance().clear();
    Participant grace;
    ASSERT_TRUE(grace.enter(QStringLiteral("grace@example.com"), QStringLiteral("demo-room")));
    const std::size_t mark = platform->journal().size();
    grace.tool.addFakeUser(true, 3);
    // The refusal leaves the switch off, and the log must carry the reason exactly once.
    EXPECT_FALSE(grace.tool.enableFakeUsers());
    EXPECT_EQ(
        LogCapture::instance()
            .withMessage("cannot enable fake users due to incorrect backend or room permissions. You need "
                         "ROOM_ADMIN backend permission and ADMIN room permission")
            .size(),
        1u);
    // Gives events already posted a turn, so a request that was merely queued would get its chance
    // to go out before the journal is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls("/FakeUser", mark).empty());
}

TEST(DebugToolsInARoom, ClonesJoinTheListWhileConnected)
{
    Participant ada;
    ASSERT_TRUE(ada.enter(QStringLiteral("ada@example.com"), QStringLiteral("demo-room")));
    // The share is set before the clones are made. With 50 percent of 6, the count below must
    // still be 6, since it includes clones wherever they are placed.
    ada.provider.setPctInWaitingRoom(50);
    ada.provider.setClones(6);
    // No wait here: the clones are made locally and stand in the list when setClones returns.
    ASSERT_EQ(ada.count(isClone), 6);
    const std::size_t mark = platform->journal().size();
    ada.service.leaveRoom();
    ASSERT_TRUE(spinUntil([&] { return !ada.provider.connected(); }));
    // Read right after the provider reports the disconnection, so the clones must be gone by then,
    // without a further turn of the loop.
    EXPECT_EQ(ada.count(isClone), 0);
    EXPECT_TRUE(calls("/FakeUser", mark).empty()) << "clones never reach the platform";
}

// The report's lines without the time of report.
QStringList reportLines(const QString& report)
{
    // Only the line with the time differs from run to run. Removing it lets the rest be compared
    // as whole lines.
    QStringList lines = report.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("Time of report: ")); });
    return lines;
}

TEST(AttendanceInARoom, ReportsListTheGroupsAndLeaveWaitingUsersOut)
{
    QTranslator english;
    // The expected lines are the translated English texts, so the translator must be installed
    // before a report is generated.
    ASSERT_TRUE(english.load(QStringLiteral(":/korvanta-en.qm")));
    QCoreApplication::installTranslator(&english);

    Participant ada;
    Participant grace;
    ASSERT_TRUE(ada.enter(QStringLiteral("ada@example.com"), QStringLiteral("demo-room")));
    ASSERT_TRUE(grace.enter(
        QStringLiteral("grace@example.com"), QStringLiteral("demo-room"), QStringLiteral("group-b")));
    // The change of grace's group and the group itself may reach ada separately. The report needs
    // both, so the wait covers both.
    ASSERT_TRUE(spinUntil([&] {
        const User* g = ada.userModel.getUserById(QStringLiteral("user-grace"));
        return g && g->subroomId() == "group-b" && ada.subrooms.getSubroom(QStringLiteral("group-b"));
    }));
    Room* room = ada.service.roomModel()->currentRoom();
    const QString company = ada.service.company() ? ada.service.company()->displayName() : QString();
    EXPECT_EQ(company, "Demo Company");
    const QStringList whole
        = reportLines(attendance::generateRoomAttendanceReport(company, room, &ada.subrooms, &ada.userModel));
    EXPECT_TRUE(whole.contains("Company: Demo Company")) << whole.join('|').toStdString();
    EXPECT_TRUE(whole.contains("Meeting room: Demo Room")) << whole.join('|').toStdString();
    // Grace is counted in the room although she sits in a group: ada and grace make 2. Her line is
    // indented by a tab under the group here, and is not indented in the group's own report.
    EXPECT_TRUE(whole.contains("Number of attendees: 2")) << whole.join('|').toStdString();
    EXPECT_TRUE(whole.contains("Group B")) << whole.join('|').toStdString();
    EXPECT_TRUE(whole.contains("\tGrace (Arlington)\tParticipant")) << whole.join('|').toStdString();
    const QStringList group = reportLines(attendance::generateSubroomAttendanceReport(
        company, room, ada.subrooms.getSubroom(QStringLiteral("group-b")), &ada.userModel));
    EXPECT_TRUE(group.contains("Group: Group B")) << group.join('|').toStdString();
    EXPECT_TRUE(group.contains("Number of attendees: 1")) << group.join('|').toStdString();
    // This also shows that the report doesn't end in a newline, since the split would then leave
    // an empty last element.
    EXPECT_EQ(group.last(), "Grace (Arlington)\tParticipant");

    // In the waiting room grace waits: the report leaves her out.
    ada.service.joinRoom(QStringLiteral("waiting-room"));
    // Both move, because ada's report covers her current room. The wait checks ada's own room as
    // well as the state of grace in ada's model.
    grace.service.joinRoom(QStringLiteral("waiting-room"));
    ASSERT_TRUE(spinUntil([&] {
        const User* g = ada.userModel.getUserById(QStringLiteral("user-grace"));
        return ada.service.roomId() == "waiting-room" && g && g->inWaitingRoom();
    }));
    const QStringList waiting = reportLines(attendance::generateRoomAttendanceReport(
        company, ada.service.roomModel()->currentRoom(), &ada.subrooms, &ada.userModel));
    EXPECT_TRUE(waiting.contains("Meeting room: Waiting Room")) << waiting.join('|').toStdString();
    EXPECT_TRUE(waiting.contains("Number of attendees: 1")) << waiting.join('|').toStdString();
    // The lines are joined first because contains() on a list compares whole lines, while on a
    // string it finds the name anywhere.
    EXPECT_FALSE(waiting.join('\n').contains("Grace")) << waiting.join('|').toStdString();
    // The translator is a local of this test, and the application keeps a bare pointer to it while
    // it is installed.
    QCoreApplication::removeTranslator(&english);
}

} // namespace

// Brings up everything the tests share before the first one runs: the application object, the
// registered types, trust in the local CA, the platform and the user-stream server. The clients
// use the production configuration, so the platform has to listen on exactly the deployment's
// port, and a run that can't get it ends with 1 instead of testing against something else.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    libvexo::registerAllTypes();
    testplatform::trustLocalCaByDefault();
    LogCapture::instance();

    testplatform::Platform server(localplatform::demoScenario(), deployment::platformApiPort());
    if (!testplatform::startedOnFixedPort(
            server, deployment::platformApiPort(), "KORVANTA_PLATFORM_API_PORT")) {
        return 1;
    }
    // Built on the platform's inner server, so it is declared after it and destroyed before it.
    localplatform::UserStreamServer userStreams(
        server.server, "127.0.0.1:50445", localplatform::UserStreamTiming());
    std::string error;
    if (!userStreams.start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
            testplatform::readOrFail(testcerts::serverKeyPath), &error)) {
        std::fprintf(stderr, "cannot start the user-stream server: %s\n", error.c_str());
        return 1;
    }
    localplatform::PlatformControl platformControl(server.server, userStreams, std::string(), std::string());
    platform = &server;
    control = &platformControl;
    // The result is kept so that the pointers can be cleared and the streams stopped before the
    // process returns it.
    const int result = RUN_ALL_TESTS();
    control = nullptr;
    platform = nullptr;
    userStreams.stop();
    return result;
}
