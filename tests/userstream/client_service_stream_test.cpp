// The facade's user stream against the in-process local platform on the deployment's platform
// port, its user-stream server on an ephemeral port: what the server gets from a facade that joins
// (hello, join, state, pings with fresh request ids), that no token reaches the logs, fatal
// statuses leaving the room, a room change closing the old stream before the new join, the own
// stage time carried into the next stream, the room's record fetched while no stream runs,
// signals of a stream the facade no longer holds, and a stream whose server never finishes the TLS
// handshake ended by a room change and by the shutdown.

#include <cstdio>
#include <memory>
#include <set>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/deployment.h"
#include "log_capture.h"
#include "platform_control.h"
#include "platform_fixture.h"
#include "qmltypes/register_all_types.h"
#include "roomstate/room.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "spin_until.h"
#include "stale_stream.h"
#include "user_stream_server.h"

namespace {

using Code = ServiceError::Code;

// These pointers own nothing: the objects live on main's stack, and main sets all three just
// before RUN_ALL_TESTS and clears them right after it, so helpers and tests may use them only
// while tests run. The tests share one platform and one journal. A test therefore notes the
// journal's size as a mark and looks only at entries from there on, or it would count messages of
// earlier tests.
testplatform::Platform* platform = nullptr;
localplatform::UserStreamServer* streams = nullptr;
localplatform::PlatformControl* control = nullptr;

// One message of the user stream as the server journaled it.
struct StreamEntry {
    // It counts the entries that are no stream messages too, so it fits a mark taken from
    // platform->journal().size(), and entries from two separately filtered lists can be compared
    // to see which came first.
    std::size_t index; // position in the whole journal
    QString direction;
    QString user;
    QString room;
    QJsonObject message;
};

// Works on its own copy of the journal, so entries added meanwhile are not seen; callers that wait
// call it again on every turn. A `from` at or past the end gives an empty list, and fields an
// entry lacks come out as empty strings or an empty object.
std::vector<StreamEntry> streamJournal(std::size_t from = 0)
{
    std::vector<StreamEntry> out;
    const auto all = platform->journal();
    for (std::size_t i = from; i < all.size(); ++i) {
        if (all[i].contains("stream")) {
            out.push_back({ i, all[i].value("stream").toString(), all[i].value("user").toString(),
                all[i].value("room").toString(), all[i].value("message").toObject() });
        }
    }
    return out;
}

// Picks messages by a top-level key. One message can match several parts: the join request is
// found under "userStreamRequest" and also carries "accessInfo". Journal order is kept, so element
// 0 is the earliest match.
std::vector<StreamEntry> fromClient(const char* part, std::size_t from = 0)
{
    std::vector<StreamEntry> out;
    for (const StreamEntry& e : streamJournal(from)) {
        if (e.direction == "fromClient" && e.message.contains(part)) {
            out.push_back(e);
        }
    }
    return out;
}

// A facade with its own shutdown handler and user model, shut down in order when it goes; no
// credential store.
struct Facade {
    // The handler's registry is handed to both the model and the service, so the handler has to be
    // built first. Joining is allowed from the start; a test that wants a room without a stream
    // turns it off again before logging in.
    Facade()
        : handler(nullptr)
        , userModel(&handler.registry(), nullptr)
        , service(handler.registry(), PlatformApi::production(), &userModel,
              [](QObject*) -> CredentialsPersistor* { return nullptr; })
    {
        service.setEnabled(true);
        service.setJoinAllowed(true);
    }

    // The shutdown has to run in the body, while the service and the model still exist. Every test
    // that makes a Facade thus also checks that its shutdown completes in time. Code that inspects
    // what the shutdown did must put the Facade in an inner block and look after it.
    ~Facade()
    {
        // Both spies exist before shutdown() is called, so a signal emitted from within that call
        // is counted as well.
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        QSignalSpy timedOut(&handler.registry(), &ShutdownRegistry::shutdownTimeoutOccurred);
        handler.shutdown();
        EXPECT_TRUE(spinUntil([&] { return done.count() > 0; })) << "the shutdown completes";
        EXPECT_EQ(timedOut.count(), 0);
    }

    // Being logged in is not enough: the company id and the own user id must be there too before
    // this returns true. False means the wait ran out.
    bool logIn(const QString& user)
    {
        emit service.requestAuthentication(user, QStringLiteral("korvanta-demo"));
        return spinUntil([&] {
            return service.loggedIn() && !service.companyId().isEmpty()
                && !service.loggedInSelfUserId().isEmpty();
        });
    }

    // The room id is checked along with the state, so a Connected state does not pass for a room
    // other than the one asked for.
    bool joinAndConnect(const QString& room)
    {
        service.joinRoom(room);
        return spinUntil(
            [&] { return service.state() == ClientService::Connected && service.roomId() == room; });
    }

    // The declaration order matters: members are destroyed in reverse, so the service goes first,
    // then the model, and the handler whose registry they were given goes last.
    ShutdownHandler handler;
    UserModel userModel;
    ClientService service;
};

// Finds only the exact bytes it is given, so a caller has to ask separately for each encoding in
// which a secret could be written.
bool logsMention(const QByteArray& secret)
{
    return LogCapture::instance().mentions(secret.toStdString());
}

TEST(ClientServiceStream, JoiningSendsHelloJoinStateAndPingsWithoutLoggingTheToken)
{
    // Drops what earlier tests logged, so the searches at the end of this test concern this facade
    // only.
    LogCapture::instance().clear();
    const std::size_t mark = platform->journal().size();
    Facade ada;
    ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
    QSignalSpy connected(&ada.service, &ClientService::serviceConnected);
    ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("demo-room")));
    EXPECT_EQ(connected.count(), 1);
    EXPECT_FALSE(ada.service.roomInfoFetcher().enabled()) << "no room-info calls while the stream runs";
    // Waiting for a ping makes sure the journal holds one before the request ids are collected
    // below.
    ASSERT_TRUE(spinUntil([&] { return !fromClient("pingRequest", mark).empty(); }));
    ASSERT_TRUE(spinUntil([&] { return ada.userModel.rowCount() >= 1; }));

    const auto hellos = fromClient("hello", mark);
    ASSERT_EQ(hellos.size(), 1u);
    const QJsonObject hello = hellos[0].message.value("hello").toObject();
    EXPECT_EQ(hello.value("osType"), "linux");
    EXPECT_EQ(hello.value("deployChannel"), "production-stable");
    const auto joins = fromClient("userStreamRequest", mark);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].message.value("userStreamRequest").toObject().value("roomId"), "demo-room");
    // The join must come after the hello; the size checks above keep the [0] accesses valid.
    EXPECT_GT(joins[0].index, hellos[0].index);
    // The join token reached the server, by its size in the journal.
    EXPECT_EQ(joins[0].message.value("accessInfo").toObject().value("accessToken").toObject().value("length"),
        ada.service.joinToken().size());
    // The state may be sent more than once, so only a minimum is asked for. The earliest one is
    // compared, which puts all of them after the join.
    const auto states = fromClient("userStateUpdate", mark);
    ASSERT_GE(states.size(), 1u);
    EXPECT_GT(states[0].index, joins[0].index);

    // Every message carries a request id of its own.
    std::set<QString> ids;
    std::size_t withAccessInfo = 0;
    for (const StreamEntry& e : streamJournal(mark)) {
        if (e.direction == "fromClient" && e.message.contains("accessInfo")) {
            ++withAccessInfo;
            const QString id = e.message.value("accessInfo").toObject().value("requestId").toString();
            // Checked by itself because a single empty id would still count as one distinct value
            // in the set.
            EXPECT_FALSE(id.isEmpty());
            ids.insert(id);
        }
    }
    EXPECT_GE(withAccessInfo, 4u);
    // The set drops repeated ids: five messages of which two share an id give a set of four, and 4
    // == 5 fails.
    EXPECT_EQ(ids.size(), withAccessInfo);

    const QByteArray token = ada.service.loginToken();
    // With an empty token the searches below would say nothing about the logs.
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(ada.service.joinToken(), token);
    EXPECT_FALSE(logsMention(token));
    EXPECT_FALSE(logsMention(token.toBase64()));
    // Percent-encoding changes the +, / and = that base64 can contain, so a token written into a
    // URL may look different from the plain base64 form searched for above.
    EXPECT_FALSE(logsMention(QUrl::toPercentEncoding(QString::fromLatin1(token.toBase64()))));
    const auto created = LogCapture::instance().find("creating new user stream service");
    ASSERT_TRUE(created);
    // rfind with position 0 can match only at the very start, so this is a starts-with test: 0
    // when the prefix is there, npos otherwise.
    EXPECT_EQ(created->field("userService").rfind("UserStreamService{", 0), 0u);
}

// One facade goes through both cases, so the second round also shows that a room can be joined
// again after a fatal status.
TEST(ClientServiceStream, FatalStatusesLeaveTheRoomWithoutAReconnect)
{
    const struct {
        int status;
        Code code;
    } cases[] = { { 1013, Code::OtherClientConnected }, { 1027, Code::RoomDeleted } };
    Facade ada;
    ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Removes the code the previous round ended with, so the wait below is for this round's
        // status.
        ada.service.clearErrorCode();
        ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("demo-room")));
        // Taken once the stream is connected: this round's own hello and join lie before the mark,
        // and any found after it would come from a reconnect.
        const std::size_t mark = platform->journal().size();
        QSignalSpy disconnected(&ada.service, &ClientService::serviceDisconnected);
        clientService::TCPServerEvent event;
        event.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(c.status));
        ASSERT_EQ(streams->pushToRoom("demo-room", event), 1);

        ASSERT_TRUE(spinUntil([&] { return ada.service.errorCode() == c.code; }));
        EXPECT_TRUE(ada.service.roomId().isEmpty());
        EXPECT_TRUE(ada.service.serviceUrl().isEmpty());
        ASSERT_TRUE(spinUntil([&] { return ada.service.state() == ClientService::Disconnected; }));
        EXPECT_EQ(disconnected.count(), 1);
        // The stream went with the room: the handler let it go and its thread ended, so nothing
        // is left to reconnect; the server saw the connection drop and no join after it.
        ASSERT_TRUE(spinUntil([&] {
            return !ada.service.userServiceHandler().isValid() && !ada.service.userServiceHandler().isReady();
        }));
        // Exactly one member must be listed, and only the beginning of its text is compared; what
        // follows the second colon is left open.
        ASSERT_TRUE(spinUntil([&] {
            const auto members = streams->members("demo-room");
            return members.size() == 1 && members[0].rfind("user-ada:1:", 0) == 0;
        })) << "TIMED_OUT";
        // Looked at only after the server has shown the drop. A reconnect would have to send a
        // hello and a join request, so both are ruled out.
        EXPECT_TRUE(fromClient("userStreamRequest", mark).empty());
        EXPECT_TRUE(fromClient("hello", mark).empty());
    }
}

TEST(ClientServiceStream, ARoomChangeClosesTheOldStreamBeforeTheNewJoin)
{
    Facade ada;
    ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
    ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("demo-room")));
    // Lies between the two joins, so the first room's request is not counted and exactly one close
    // and one request are left to compare.
    const std::size_t mark = platform->journal().size();
    ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("waiting-room")));

    const auto closes = fromClient("userStreamClose", mark);
    const auto joins = fromClient("userStreamRequest", mark);
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(closes[0].room, "demo-room");
    EXPECT_EQ(closes[0].message.value("userStreamClose").toObject().value("reason"), 2) << "LEAVING_ROOM";
    EXPECT_EQ(joins[0].message.value("userStreamRequest").toObject().value("roomId"), "waiting-room");
    EXPECT_LT(closes[0].index, joins[0].index);
    EXPECT_EQ(ada.service.shutdownReason(), ShutdownReason::None)
        << "the reason was used up by the old stream";
}

// The connections and bytes the never-speaking listener has taken so far.
std::pair<int, int> plainListenerCounts()
{
    // A key missing at any level reads as an empty object and in the end as 0, so the counts are
    // usable before anything has connected.
    const QJsonObject plain = control->state().value("listeners").toObject().value("plain").toObject();
    return { plain.value("connections").toInt(), plain.value("bytes").toInt() };
}

// Waits until a new connection reached the plain listener and brought the client's TLS hello: the
// client's stream is then connected with its handshake open.
bool newHandshakeAtPlainListener(std::pair<int, int> before)
{
    // Both totals only matter against the earlier snapshot. From {1, 500}, a reading of {2, 500}
    // means connected but nothing sent yet, and the wait goes on; {2, 900} ends it. The snapshot
    // must therefore be taken before the join that causes the connection.
    return spinUntil([&] {
        const auto now = plainListenerCounts();
        return now.first > before.first && now.second > before.second;
    });
}

// The demo room's address is pointed at a listener that takes connections but never answers, so a
// join there stays in its handshake. The facade is first freed from that by changing rooms, then
// brought back into it and shut down by its destructor.
TEST(ClientServiceStream, AStreamStuckInItsTlsHandshakeEndsOnARoomChangeAndOnTheShutdown)
{
    std::string error;
    ASSERT_FALSE(
        control->useListener("demo-room", localplatform::SpareListeners::Kind::Plain, &error).empty())
        << error;
    // Resets the room's host even when an assertion returns early; without it, later tests joining
    // demo-room on the shared server would get stuck too. Being declared outside the inner block,
    // it runs after the facade is gone.
    struct RestoreHost {
        ~RestoreHost() { control->setTcpHost("demo-room", std::string()); }
    } restore;
    LogCapture::instance().clear();
    {
        Facade ada; // its end checks that the shutdown completes without a timeout
        ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
        auto before = plainListenerCounts();
        ada.service.joinRoom(QStringLiteral("demo-room"));
        ASSERT_TRUE(newHandshakeAtPlainListener(before));
        // The facade still says Connecting although the stream below it already has its
        // connection; the log fields checked at the end name that lower state ConnectedState.
        EXPECT_EQ(ada.service.state(), ClientService::Connecting);

        // The room change ends the stuck stream, so the next room's stream is made and joins.
        ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("waiting-room")));

        // Stuck again when the shutdown comes.
        before = plainListenerCounts();
        ada.service.joinRoom(QStringLiteral("demo-room"));
        ASSERT_TRUE(newHandshakeAtPlainListener(before));
    }
    // Read after the inner block, because the third entry is written by the facade's destructor.
    const auto initiated = LogCapture::instance().withMessage("user service shutdown initiated");
    // Three streams ended: the stuck one in demo-room, the working one in waiting-room when the
    // facade went back, and the second stuck one at the shutdown. The checks below look at the two
    // stuck ones, entries 0 and 2.
    ASSERT_EQ(initiated.size(), 3u);
    EXPECT_EQ(initiated[0].field("state"), "ConnectedState");
    EXPECT_EQ(initiated[0].field("reason"), "ChangingRoom");
    EXPECT_EQ(initiated[2].field("state"), "ConnectedState");
    EXPECT_EQ(initiated[2].field("reason"), "Quitting");
}

// The shutdown itself happens in the Facade's destructor at the end of the inner block; the close
// message is looked up after that.
TEST(ClientServiceStream, TheShutdownSendsItsReasonAndCompletes)
{
    const struct {
        bool forUpdate;
        int reason;
    } cases[] = { { false, 3 /* QUITTING */ }, { true, 6 /* CLIENT_UPDATING */ } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Declared outside the inner block because it is read once the facade is gone.
        std::size_t mark = 0;
        {
            Facade ada;
            ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
            ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("demo-room")));
            if (c.forUpdate) {
                ada.service.shutdownForUpdate();
            }
            // Taken as the last step before the destructor, so the one close found after it
            // belongs to the shutdown, and in the update case comes after shutdownForUpdate() was
            // called.
            mark = platform->journal().size();
        }
        const auto closes = fromClient("userStreamClose", mark);
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].message.value("userStreamClose").toObject().value("reason"), c.reason);
    }
}

TEST(ClientServiceStream, TheOwnStageTimeGoesIntoTheNextStream)
{
    Facade ada;
    ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
    // Set before the first join, so index 0 below is the original request and index 1 the one sent
    // after the refresh.
    const std::size_t mark = platform->journal().size();
    ASSERT_TRUE(ada.joinAndConnect(QStringLiteral("demo-room")));
    // self() is null until the own user has reached the model, so the next line depends on this
    // wait.
    ASSERT_TRUE(spinUntil([&] { return ada.userModel.self() != nullptr; }));
    const qint64 stageTime = ada.userModel.self()->stageAppearanceTime();
    EXPECT_GT(stageTime, 0) << "the server stamps a join without a stage time";

    // A fresh connection (as after a proxy change) starts a new stream with the kept time.
    ada.service.forceRefreshConnection();
    ASSERT_TRUE(spinUntil([&] { return fromClient("userStreamRequest", mark).size() == 2; }));
    const auto joins = fromClient("userStreamRequest", mark);
    EXPECT_FALSE(joins[0].message.value("userStreamRequest").toObject().contains("stageAppearanceTime"));
    // JSON numbers are read as doubles, so the kept time is converted as well; whole numbers up to
    // 2^53 survive that exactly.
    EXPECT_EQ(joins[1].message.value("userStreamRequest").toObject().value("stageAppearanceTime").toDouble(),
        double(stageTime));
    // Lets the second stream finish connecting before the facade is shut down.
    ASSERT_TRUE(spinUntil([&] { return ada.service.state() == ClientService::Connected; }));
}

TEST(ClientServiceStream, TheRoomsRecordIsFetchedWhileNoStreamRuns)
{
    Facade ada;
    // Turned off before the login, so that joinRoom below sets the room without a stream being
    // started for it.
    ada.service.setJoinAllowed(false);
    ASSERT_TRUE(ada.logIn(QStringLiteral("ada@example.com")));
    ada.service.joinRoom(QStringLiteral("demo-room"));
    ASSERT_TRUE(
        spinUntil([&] { return ada.service.roomModel()->getRoom(QStringLiteral("demo-room")) != nullptr; }));
    EXPECT_EQ(ada.service.state(), ClientService::Disconnected);
    // The counterpart of the first test, where the fetcher is off while a stream is connected.
    EXPECT_TRUE(ada.service.roomInfoFetcher().enabled());
    EXPECT_FALSE(ada.service.userServiceHandler().isValid());

    // A room the platform does not know: its error code, which leaves the room.
    ada.service.joinRoom(QStringLiteral("no-such-room"));
    ASSERT_TRUE(spinUntil([&] { return ada.service.errorCode() == Code::InvalidRoom; }));
    EXPECT_TRUE(ada.service.roomId().isEmpty());
}

TEST(ClientServiceStream, SignalsOfAStreamTheHandlerDoesNotHoldChangeNothing)
{
    LogCapture::instance().clear();
    Facade ada;
    StaleStream stale;
    // These connections match signals and slots by their text at run time. When a signature
    // changes on either side, the string must change with it, as the compiler does not notice a
    // mismatch.
    QObject::connect(&stale, SIGNAL(statusChanged(bool)), &ada.service, SLOT(userServiceStatusChanged(bool)));
    QObject::connect(&stale, SIGNAL(serviceError(ServiceError::Code)), &ada.service,
        SLOT(userServiceError(ServiceError::Code)));
    QObject::connect(&stale, SIGNAL(userUpdate(UserInfo, QList<MediaStreamInfo>)), &ada.service,
        SLOT(handleUserUpdate(UserInfo, QList<MediaStreamInfo>)));
    QObject::connect(&stale, SIGNAL(userLeft(QString)), &ada.service, SLOT(handleUserLeft(QString)));
    QObject::connect(
        &stale, SIGNAL(newChatMsg(ChatMsgInfo)), &ada.service, SLOT(handleNewChatMsg(ChatMsgInfo)));
    QObject::connect(
        &stale, SIGNAL(subroomUpdate(SubroomInfo)), &ada.service, SLOT(handleSubroomUpdate(SubroomInfo)));
    QObject::connect(
        &stale, SIGNAL(subroomDelete(QString)), &ada.service, SLOT(handleSubroomDelete(QString)));
    // The spies watch what the facade passes on to its own listeners; none of it may be emitted
    // for a stream it does not hold.
    QSignalSpy users(&ada.service, &ClientService::userUpdate);
    QSignalSpy left(&ada.service, &ClientService::userLeft);
    QSignalSpy chats(&ada.service, &ClientService::newChatMsg);
    QSignalSpy directs(&ada.service, &ClientService::newDirectMsg);
    QSignalSpy subrooms(&ada.service, &ClientService::subroomUpdate);
    QSignalSpy subroomDeletes(&ada.service, &ClientService::subroomDelete);

    // Marked as the own user and given a stage time, since that is the value a facade keeps for
    // its next stream.
    UserInfo self;
    self.id = QStringLiteral("user-ada");
    self.self = true;
    self.stageAppearanceTime = 1234;
    ChatMsgInfo direct;
    direct.msgId = QStringLiteral("m1");
    // A direct message, so the spies for both chat signals have something to catch if it were
    // passed on.
    direct.type = ChatMsgType::Direct;
    // Sender and receiver are in the same thread, so each slot runs inside its emit and the
    // results can be checked below without running the event loop.
    emit stale.statusChanged(true);
    emit stale.serviceError(Code::RoomDeleted);
    emit stale.userUpdate(self, {});
    emit stale.userLeft(QStringLiteral("user-grace"));
    emit stale.newChatMsg(direct);
    emit stale.subroomUpdate(SubroomInfo { QStringLiteral("group-a"), QStringLiteral("A"), 1 });
    emit stale.subroomDelete(QStringLiteral("group-a"));

    // The facade never joined a room, so these are its starting values; the status and the
    // RoomDeleted error sent above would show here if they had been accepted.
    EXPECT_EQ(ada.service.state(), ClientService::Disconnected);
    EXPECT_EQ(ada.service.errorCode(), Code::NoError);
    EXPECT_EQ(users.count() + left.count() + chats.count() + directs.count() + subrooms.count()
            + subroomDeletes.count(),
        0);
    // Only the status report is logged.
    const auto logged = LogCapture::instance().withMessage("received signal from invalid user service");
    // Seven signals were sent, and just one of them leaves an entry.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].field("slot"), "userServiceStatusChanged");
    EXPECT_EQ(logged[0].field("userService").rfind("ServiceHandler{userService,valid=false", 0), 0u);

    // A stream can be gone before its queued report arrives: the report is still only logged.
    auto* gone = new StaleStream;
    QObject::connect(gone, SIGNAL(statusChanged(bool)), &ada.service, SLOT(userServiceStatusChanged(bool)),
        Qt::QueuedConnection);
    emit gone->statusChanged(true);
    delete gone;
    // The log was not cleared in between, so the entry from above plus this one makes two.
    ASSERT_TRUE(spinUntil([] {
        return LogCapture::instance().withMessage("received signal from invalid user service").size() == 2;
    }));
    EXPECT_EQ(ada.service.state(), ClientService::Disconnected);
}

} // namespace

// The test program needs a main of its own because the servers must run across all tests. The
// application object comes first, as the event loop and sockets need it; then types, certificates
// and log capture are prepared before any server or facade exists. Each server is started before
// the one that takes a reference to it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    libvexo::registerAllTypes();
    testplatform::trustLocalCaByDefault();
    LogCapture::instance();

    // The port is fixed because the facades use the production platform settings and are not told
    // about a port chosen at run time.
    testplatform::Platform server(localplatform::demoScenario(), deployment::platformApiPort());
    if (!testplatform::startedOnFixedPort(
            server, deployment::platformApiPort(), "KORVANTA_PLATFORM_API_PORT")) {
        return 1;
    }
    localplatform::UserStreamTiming timing;
    // One hour, far longer than the tests take, so this period does not run out in the middle of
    // one.
    timing.grace = std::chrono::milliseconds(3600000);
    localplatform::UserStreamServer userStreams(server.server, "127.0.0.1:50445", timing);
    std::string error;
    if (!userStreams.start(0, testplatform::readOrFail(testcerts::serverCertificatePath),
            testplatform::readOrFail(testcerts::serverKeyPath), &error)) {
        std::fprintf(stderr, "cannot start the user-stream server: %s\n", error.c_str());
        return 1;
    }
    localplatform::PlatformControl platformControl(server.server, userStreams,
        testplatform::readOrFail(testcerts::secondCertificatePath),
        testplatform::readOrFail(testcerts::secondKeyPath));
    // Set only when everything has started; the early returns above leave without running a test.
    platform = &server;
    streams = &userStreams;
    control = &platformControl;
    const int result = RUN_ALL_TESTS();
    control = nullptr;
    streams = nullptr;
    platform = nullptr;
    // Stopped while the platform it refers to is still alive; the local objects are destroyed only
    // after the return, the last declared first.
    userStreams.stop();
    return result;
}
