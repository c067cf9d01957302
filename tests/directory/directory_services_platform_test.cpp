// The meetings, toolbox, transcription and directory services against the in-process local
// platform with its user-stream server and web listener (ephemeral ports, short intervals).

#include <memory>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "directory/meeting_service.h"
#include "directory/platform_service.h"
#include "directory/toolbox_service.h"
#include "directory/transcription_service.h"
#include "https_request.h"
#include "liveService/event.pb.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/live_events_manager.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"
#include "user_stream_server.h"
#include "web_listener.h"

namespace {

using namespace std::chrono_literals;

// The toolbox test spells this name out again in the agenda-next link it expects, so both have to
// change together.
constexpr const char* room = "demo-room";

// Each test gets its own platform and its own stream and web server in front of it. The services
// under test talk to the platform over gRPC, while the tests check the outcome from two sides: Qt
// signal spies show what a service reported, and the platform's journal shows what reached the
// server and how it was answered. Tests wait with spinUntil on one of these sides before they read
// the other.
class DirectoryServicesPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fatal assertions here keep the test body from running, so a test can take the platform
        // and both ports as up.
        ASSERT_TRUE(platform.started) << platform.startError;
        const std::string cert = testplatform::readOrFail(testcerts::serverCertificatePath);
        const std::string key = testplatform::readOrFail(testcerts::serverKeyPath);
        std::string error;
        // Port 0 lets the system choose a free port, so tests can run in parallel. The web port is
        // known only after startWeb() and is read through streams.webPort().
        ASSERT_TRUE(streams.start(0, cert, key, &error)) << error;
        ASSERT_TRUE(streams.startWeb(0, cert, key, &error)) << error;
        testplatform::trustLocalCaByDefault();
        // Clearing comes last so that records written while the servers start are not taken for a
        // test's own; the untrusted listener test searches this log by message.
        LogCapture::instance().clear();
    }

    // The token comes straight from the server's state, so no sign-in call appears in the journal.
    QByteArray tokenOf(const char* user)
    {
        return QByteArray::fromStdString(platform.server.state().issueAccessToken(user, "demo-company"));
    }

    // Reads the port at the time of the call, so it gives a usable address only once SetUp() has
    // started the web listener.
    std::string web() const { return "https://127.0.0.1:" + std::to_string(streams.webPort()); }

    // The journaled calls of one method path.
    std::vector<QJsonObject> calls(const QString& path) const
    {
        // Web requests carry a "path" as well and are left out by their "web" key. The order of
        // the journal is kept, so front() is the oldest call of the method and back() the newest.
        // The journal is read afresh each time, which lets spinUntil conditions watch the result
        // grow.
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : platform.journal()) {
            if (line.value("path").toString() == path && !line.contains("web")) {
                out.push_back(line);
            }
        }
        return out;
    }

    // The other half of the journal: entries with a "web" key, in journal order, whichever path
    // they asked for.
    std::vector<QJsonObject> webRequests() const
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : platform.journal()) {
            if (line.contains("web")) {
                out.push_back(line);
            }
        }
        return out;
    }

    // Has to be declared before streams, which is built from platform.server; in reverse order of
    // declaration, streams is also destroyed first.
    testplatform::Platform platform;
    localplatform::UserStreamServer streams { platform.server, "127.0.0.1:1" };
};

// The deadline a call carried, within gRPC's rounding.
void expectDeadline(const QJsonObject& call, double seconds)
{
    // The window reaches from 1500 ms below the nominal value to 500 ms above it. For 2 seconds
    // that is more than 500 and at most 2500 ms, for 10 seconds more than 8500 and at most 10500.
    // A call without a deadline reads as 0 here and fails the lower bound.
    const double ms = call.value("deadlineMs").toDouble();
    EXPECT_GT(ms, seconds * 1000 - 1500) << call.value("path").toString().toStdString();
    EXPECT_LE(ms, seconds * 1000 + 500) << call.value("path").toString().toStdString();
}

// Millisecond delays keep the waits in the tests short; the caller passes the result to the
// LiveEventsManager constructor.
LiveEventsTiming quickLiveEvents()
{
    LiveEventsTiming timing;
    timing.debounce = 1ms;
    timing.retryMin = 20ms;
    timing.retryMax = 40ms;
    timing.rateWindow = std::chrono::hours(1);
    return timing;
}

// Looks through every recorded emission without stopping at the first match, so the newest state
// of the meeting wins. A meeting missing from later lists is still returned as it was last seen;
// the result is empty only if no recorded list had it.
std::optional<MeetingInfo> meetingIn(const QSignalSpy& spy, const QString& id)
{
    std::optional<MeetingInfo> found;
    for (const auto& emission : spy) {
        for (const MeetingInfo& info : emission[0].value<QList<MeetingInfo>>()) {
            if (info.id == id) {
                found = info;
            }
        }
    }
    return found;
}

TEST_F(DirectoryServicesPlatform, MeetingsListCreateEditAndCancel)
{
    MeetingService::MeetingServiceConfig config;
    // The list is fetched again about every 100 ms, and the later steps depend on it: the canceled
    // state and the injected failure both show up through a repeated List call, not through a
    // request of the test's own.
    config.updateInterval = 100ms;
    config.canCreateRetryInterval = 50ms;
    MeetingService ada(config);
    // The spies are attached before setEnabled(), so the very first emission is recorded and
    // updated[0] is the first list.
    QSignalSpy updated(&ada, &MeetingService::meetingsUpdated);
    QSignalSpy canCreate(&ada, &MeetingService::canCreateMeetingChanged);
    QSignalSpy createUrl(&ada, &MeetingService::createMeetingUrlReceived);
    QSignalSpy editUrl(&ada, &MeetingService::editMeetingUrlReceived);
    QSignalSpy errors(&ada, &MeetingService::serviceError);
    ada.setChannel(platform.channel());
    ada.setToken(tokenOf("user-ada"));
    ada.setEnabled(true);
    // At least one, not exactly one, since further lists may arrive while the other signal is
    // awaited.
    ASSERT_TRUE(spinUntil([&] { return updated.count() >= 1 && canCreate.count() >= 1; }));
    EXPECT_TRUE(canCreate.last()[0].toBool());
    QStringList ids;
    for (const MeetingInfo& info : updated[0][0].value<QList<MeetingInfo>>()) {
        ids.append(info.id);
    }
    // Sorted because only the set of meetings matters here, not the order in which they are
    // delivered.
    ids.sort();
    EXPECT_EQ(ids,
        QStringList({ "meeting-all-hands", "meeting-budget", "meeting-lunch", "meeting-planning",
            "meeting-retro", "meeting-review", "meeting-weekly" }));
    const auto weekly = meetingIn(updated, "meeting-weekly");
    ASSERT_TRUE(weekly);
    EXPECT_EQ(weekly->state, MeetingState::Ongoing);
    EXPECT_TRUE(weekly->callerCanJoinNow);
    EXPECT_EQ(weekly->startTime.secsTo(weekly->endTime), 3600);

    ada.requestCreateUrl();
    ada.requestEditUrl("meeting-weekly");
    ASSERT_TRUE(spinUntil([&] { return createUrl.count() == 1 && editUrl.count() == 1; }));
    EXPECT_EQ(createUrl[0][0].toString().toStdString(), web() + "/meetings/create");
    EXPECT_EQ(editUrl[0][0].toString().toStdString(), web() + "/meetings/edit?id=meeting-weekly");
    // The pages answer.
    const auto createPage = testweb::request(streams.webPort(), "GET", "/meetings/create");
    EXPECT_EQ(createPage.status, 200);
    const auto editPage = testweb::request(streams.webPort(), "GET", "/meetings/edit?id=meeting-weekly");
    EXPECT_EQ(editPage.status, 200);
    EXPECT_TRUE(editPage.body.contains("Weekly Sync")) << editPage.body.toStdString();
    // The page itself answers an unknown id with 404; the service request below never gets as far
    // as a link.
    EXPECT_EQ(testweb::request(streams.webPort(), "GET", "/meetings/edit?id=nothing").status, 404);

    // An unknown meeting has no edit page: the request answers with an empty link.
    ada.requestEditUrl("no-such-meeting");
    // Index 0 still holds the link for meeting-weekly, so the answer to this request is the second
    // emission. The same goes for the journal, where back() picks this call and not the earlier
    // one.
    ASSERT_TRUE(spinUntil([&] { return editUrl.count() == 2; }));
    EXPECT_EQ(editUrl[1][0].toString(), QString());
    EXPECT_EQ(calls("/meetingService.meeting/GetEditLink")
                  .back()
                  .value("outcome")
                  .toObject()
                  .value("replyStatus")
                  .toInt(),
        1025);

    // Drops the lists from before the cancel, so the wait below can be met only by one that
    // arrives from here on.
    updated.clear();
    ada.requestCancel("meeting-review");
    ASSERT_TRUE(spinUntil([&] {
        const auto review = meetingIn(updated, "meeting-review");
        return review && review->state == MeetingState::Canceled;
    }));

    // The fields and deadlines: List 10 s, the others 2 s; the id goes with edit and cancel.
    for (const char* method : { "List", "CanCreate", "GetCreateLink", "GetEditLink", "Cancel" }) {
        const auto made = calls(QStringLiteral("/meetingService.meeting/") + method);
        ASSERT_FALSE(made.empty()) << method;
        expectDeadline(made.front(), QString(method) == "List" ? 10 : 2);
        // A missing key at any level turns into an empty object, so value() ends up undefined and
        // the check fails instead of crashing. It asks only that a token was sent, not which one.
        EXPECT_FALSE(made.front()
                         .value("request")
                         .toObject()
                         .value("accessInfo")
                         .toObject()
                         .value("accessToken")
                         .isUndefined())
            << method;
    }
    EXPECT_EQ(
        calls("/meetingService.meeting/Cancel").front().value("request").toObject().value("id").toString(),
        "meeting-review");
    EXPECT_EQ(calls("/meetingService.meeting/GetEditLink")
                  .front()
                  .value("request")
                  .toObject()
                  .value("id")
                  .toString(),
        "meeting-weekly");

    // The platform unavailable: one service error with the status, the peer and the request id.
    localplatform::Fault unavailable;
    unavailable.method = "/meetingService.meeting/List";
    unavailable.grpcStatus = 14;
    unavailable.grpcMessage = "maintenance";
    // One List call fails and the following ones succeed again, which is what lets the test tell a
    // single error from a repeated one. Status 14 is gRPC's UNAVAILABLE, the name expected in the
    // error below.
    unavailable.times = 1;
    platform.server.addFault(unavailable);
    ASSERT_TRUE(spinUntil([&] { return errors.count() == 1; }));
    const auto info = errors[0][0].value<ErrorInfo>();
    EXPECT_EQ(info.status, "UNAVAILABLE");
    EXPECT_EQ(info.error, "maintenance");
    EXPECT_NE(info.endpointIP.find("127.0.0.1"), std::string::npos) << info.endpointIP;
    // A snapshot: its size is also the mark that the wait further down has to pass.
    const auto failed = calls("/meetingService.meeting/List");
    bool sameRequestId = false;
    for (const QJsonObject& call : failed) {
        // Only the injected failure has status 14, as a call without a "grpcStatus" reads as 0.
        // Its request id has to equal the one in the reported error, so that an error shown to a
        // user can be traced to the call on the server.
        if (call.value("outcome").toObject().value("grpcStatus").toInt() == 14) {
            sameRequestId = call.value("request")
                                .toObject()
                                .value("accessInfo")
                                .toObject()
                                .value("requestId")
                                .toString()
                                .toStdString()
                == info.requestId;
        }
    }
    EXPECT_TRUE(sameRequestId) << info.requestId;
    // Another List call has to be journaled after the failure before the count is checked;
    // otherwise a second error from the next cycle could be missed.
    ASSERT_TRUE(spinUntil([&] { return calls("/meetingService.meeting/List").size() > failed.size(); }));
    EXPECT_EQ(errors.count(), 1);
    ada.setEnabled(false);
}

TEST_F(DirectoryServicesPlatform, OnlyMeetingCreatorsCancel)
{
    MeetingService::MeetingServiceConfig config;
    config.updateInterval = 100ms;
    MeetingService grace(config);
    QSignalSpy updated(&grace, &MeetingService::meetingsUpdated);
    grace.setChannel(platform.channel());
    grace.setToken(tokenOf("user-grace"));
    grace.setEnabled(true);
    ASSERT_TRUE(spinUntil(
        [&] { return updated.count() >= 1 && !calls("/meetingService.meeting/CanCreate").empty(); }));
    // Grace sees only the meetings she is asked to.
    QStringList ids;
    for (const MeetingInfo& info : updated[0][0].value<QList<MeetingInfo>>()) {
        ids.append(info.id);
    }
    ids.sort();
    EXPECT_EQ(ids, QStringList({ "meeting-review", "meeting-weekly" }));
    grace.requestCancel("meeting-review");
    // The journal is what tells that the cancel was answered, so the reply status can be read from
    // it at once.
    ASSERT_TRUE(spinUntil([&] { return !calls("/meetingService.meeting/Cancel").empty(); }));
    EXPECT_EQ(calls("/meetingService.meeting/Cancel")
                  .front()
                  .value("outcome")
                  .toObject()
                  .value("replyStatus")
                  .toInt(),
        1006);
    grace.setEnabled(false);
    const auto review = meetingIn(updated, "meeting-review");
    ASSERT_TRUE(review);
    EXPECT_EQ(review->state, MeetingState::Scheduled);
}

// A toolbox service on the demo room for `user`, refreshing only on request.
struct Toolbox {
    // The member initializers attach the spies before the body enables the service, so no early
    // emission is lost. Enabling comes last, once channel, token, locale and room are set. The two
    // hour-long intervals keep periodic refreshes out of a test, which is why tests can wait for
    // exact counts such as cards.count() == 1.
    Toolbox(const GrpcSharedChannel& channel, const QByteArray& token)
        : service(nullptr, ToolboxIntervals { 1ms, std::chrono::hours(1), std::chrono::hours(1) })
        , cards(&service, &ToolboxService::cardsUpdated)
        , cardsGone(&service, &ToolboxService::cardsRemoved)
        , controls(&service, &ToolboxService::controlsUpdated)
        , controlsGone(&service, &ToolboxService::controlsRemoved)
    {
        service.setChannel(channel);
        service.setToken(token);
        service.setLocale("en-US");
        service.setRoomId(room);
        service.setEnabled(true);
    }

    // The option as the newest card update shows it.
    std::optional<ToolboxOptionInfo> option(const QString& id) const
    {
        // Goes from the newest update back to the oldest and returns the first hit. An update
        // without the option is passed over, and cardsRemoved is not looked at, so an option that
        // was seen once is still found after its card is gone.
        for (int i = cards.count() - 1; i >= 0; --i) {
            for (const ToolboxCardInfo& card : cards[i][0].value<QList<ToolboxCardInfo>>()) {
                if (card.options.contains(id)) {
                    return card.options.value(id);
                }
            }
        }
        return std::nullopt;
    }

    // Must stay the first member: members are initialized in order of declaration, and each spy
    // below connects to this service.
    ToolboxService service;
    QSignalSpy cards;
    QSignalSpy cardsGone;
    QSignalSpy controls;
    QSignalSpy controlsGone;
};

TEST_F(DirectoryServicesPlatform, ToolboxCardsControlsAndActions)
{
    Toolbox ada(platform.channel(), tokenOf("user-ada"));
    Toolbox grace(platform.channel(), tokenOf("user-grace"));
    ASSERT_TRUE(spinUntil(
        [&] { return ada.cards.count() == 1 && ada.controls.count() == 1 && grace.cards.count() == 1; }));
    // The room-wide controls reach the room's admin only.
    EXPECT_EQ(ada.controls[0][0].value<QList<ToolboxOptionInfo>>().size(), 1);
    EXPECT_EQ(grace.controls.count(), 0);
    for (const auto& call : calls("/toolboxService.internal/ListTools")) {
        expectDeadline(call, 2);
        EXPECT_EQ(call.value("request").toObject().value("roomId").toString(), room);
        EXPECT_EQ(call.value("request").toObject().value("locale").toString(), "en-US");
    }
    const auto next = ada.option("agenda-next");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->url.toStdString(), web() + "/toolbox/post?room=demo-room&option=agenda-next");
    EXPECT_FALSE(next->checked);
    EXPECT_EQ(ada.option("agenda-handbook")->url, "https://example.com/handbook") << "other links stay";

    // Without the live stream the done action refreshes at once.
    ada.service.processInternalAction("agenda-next", next->url, next->text);
    // Dereferencing without a check holds because the option was found above and option() keeps
    // finding it in the older updates.
    ASSERT_TRUE(spinUntil([&] { return ada.option("agenda-next")->checked; }));
    const auto posts = webRequests();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].value("web").toString(), "POST");
    EXPECT_EQ(posts[0].value("path").toString(), "/toolbox/post");
    EXPECT_EQ(posts[0].value("contentType").toString(), "application/x-www-form-urlencoded");
    // Room and option travel in the query of the link, so the form body is empty.
    EXPECT_EQ(posts[0].value("bodyLength").toInt(), 0);
    EXPECT_EQ(posts[0].value("status").toInt(), 200);

    // With the live stream the change comes as ROOM_TOOLBOX_CHANGE, and grace sees it too.
    ShutdownHandler shutdown { nullptr };
    // Nothing but this test deletes the manager, at its end and only after the shutdown.
    auto* live = new LiveEventsManager(
        &shutdown.registry(), LiveEventsManager::Factory(), 10, nullptr, quickLiveEvents());
    // One stream under ada's token serves both services: the manager's signal asks each for a
    // refresh. Grace's service therefore follows the change without a stream of its own. The
    // connections are made before setEnabled() so that no event or state change slips by.
    QObject::connect(live, &LiveEventsManager::toolboxChanged, &ada.service, &ToolboxService::requestRefresh);
    QObject::connect(
        live, &LiveEventsManager::toolboxChanged, &grace.service, &ToolboxService::requestRefresh);
    QObject::connect(live, &LiveEventsManager::serviceConnectedChanged, &ada.service,
        &ToolboxService::setLiveServiceConnected);
    live->setChannel(platform.channel());
    live->setToken(tokenOf("user-ada"));
    live->setRoomId(room);
    live->setEnabled(true);
    // The action below must not run before the server counts the stream, or the change could
    // happen while there is nobody to send the event to.
    ASSERT_TRUE(spinUntil([&] { return platform.server.liveStreamCount(room) == 1; }));
    const auto remind = ada.option("agenda-remind");
    ASSERT_TRUE(remind);
    ada.service.processInternalAction("agenda-remind", remind->url, remind->text);
    ASSERT_TRUE(spinUntil([&] {
        // Unlike ada's, grace's option has not been asserted before, so its presence is checked
        // before it is dereferenced.
        return ada.option("agenda-remind")->checked && grace.option("agenda-remind")
            && grace.option("agenda-remind")->checked;
    }));

    // A reply marked partial and empty removes nothing.
    localplatform::Fault partial;
    partial.method = "/toolboxService.internal/ListTools";
    partial.replyStatus = 5;
    partial.times = 1;
    platform.server.addFault(partial);
    // Taken before the refresh is asked for, so the wait needs a new call and is not met by the
    // many earlier ones.
    const std::size_t before = calls("/toolboxService.internal/ListTools").size();
    emit ada.service.requestRefresh();
    ASSERT_TRUE(spinUntil([&] { return calls("/toolboxService.internal/ListTools").size() > before; }));
    // The journal only shows that the server saw the call; another turn of the event loop lets
    // pending deliveries run before the removal counts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(ada.cardsGone.count(), 0);
    EXPECT_EQ(ada.controlsGone.count(), 0);

    // A room change empties the toolbox (the waiting room has none).
    ada.service.setRoomId("waiting-room");
    // Both counts were 0 just above, so a count of 1 means that the room change itself caused the
    // removal, in a single emission.
    ASSERT_TRUE(spinUntil([&] { return ada.cardsGone.count() == 1 && ada.controlsGone.count() == 1; }));
    EXPECT_TRUE(ada.cardsGone[0][0].value<QSet<QString>>().contains("card-agenda"));

    shutdown.shutdown();
    // The order matters: shut down, wait until the server has no stream left for the room, and
    // only then delete the manager.
    ASSERT_TRUE(spinUntil([&] { return platform.server.liveStreamCount(room) == 0; }));
    delete live;
}

TEST_F(DirectoryServicesPlatform, ActionsToAnUntrustedListenerAreRefused)
{
    // Declared before the listener, so it outlives it.
    QObject parent;
    // Built on the fixture's server, so a request it served would turn up in the journal that
    // webRequests() reads.
    localplatform::WebListener untrusted(platform.server);
    std::string error;
    // The certificate is self-signed and not issued by the local CA that SetUp() made trusted, so
    // the TLS handshake fails before any HTTP is sent.
    ASSERT_TRUE(untrusted.start(&parent, 0, testplatform::readOrFail(testcerts::selfSignedCertificatePath),
        testplatform::readOrFail(testcerts::selfSignedKeyPath), &error))
        << error;
    localplatform::WebRoute route;
    route.method = "POST";
    untrusted.addRoute("/toolbox/post", route);
    // No channel, token or room is set: the action needs only the link it is given.
    ToolboxService service(nullptr);
    service.processInternalAction(
        "x", QString("https://127.0.0.1:%1/toolbox/post").arg(untrusted.port()), "text.x");
    ASSERT_TRUE(spinUntil([&] { return !LogCapture::instance().withMessage("network error").empty(); }));
    // A copy, so the indices found below stay valid even if more is logged.
    const auto records = LogCapture::instance().records();
    // -1 stands for not found, and the loop keeps the first index of each message. With the SSL
    // record at 3 and the general one at 4 the test passes; a missing SSL record stops at the
    // ASSERT_GE, and a missing general one fails because 3 is not below -1.
    int ssl = -1;
    int network = -1;
    for (int i = 0; i < int(records.size()); ++i) {
        if (records[std::size_t(i)].message == "SSL network error" && ssl < 0) {
            ssl = i;
        }
        if (records[std::size_t(i)].message == "network error" && network < 0) {
            network = i;
        }
    }
    ASSERT_GE(ssl, 0);
    EXPECT_LT(ssl, network);
    EXPECT_TRUE(webRequests().empty()) << "nothing reached the listener";
    untrusted.stop();
}

// A transcription service on the demo room for `user`, refreshing only on request.
struct Transcription {
    // Built like Toolbox: spies first, then the settings, with enabling last. The token and the
    // user id are separate arguments and have to belong to the same user.
    Transcription(const GrpcSharedChannel& channel, const QByteArray& token, const QString& user)
        : service(nullptr, TranscriptionIntervals { 1ms, std::chrono::hours(1), std::chrono::hours(1) })
        , active(&service, &TranscriptionService::activeChanged)
        , available(&service, &TranscriptionService::availableChanged)
        , translations(&service, &TranscriptionService::translationLanguagesChanged)
        , all(&service, &TranscriptionService::allTranslationLanguagesChanged)
        , spoken(&service, &TranscriptionService::userSpokenLanguageChanged)
    {
        service.setChannel(channel);
        service.setToken(token);
        service.setSelfUserId(user);
        service.setRoomId(room);
        service.setEnabled(true);
    }

    // Declared ahead of the spies because they connect to it while being initialized.
    TranscriptionService service;
    QSignalSpy active;
    QSignalSpy available;
    QSignalSpy translations;
    QSignalSpy all;
    QSignalSpy spoken;
};

// Comparing sets keeps the checks independent of the order in which languages are delivered.
QSet<QString> setOf(std::initializer_list<const char*> codes)
{
    QSet<QString> out;
    for (const char* code : codes) {
        out.insert(code);
    }
    return out;
}

TEST_F(DirectoryServicesPlatform, TranscriptionWritesAndTheLiveEvent)
{
    Transcription ada(platform.channel(), tokenOf("user-ada"), "user-ada");
    Transcription grace(platform.channel(), tokenOf("user-grace"), "user-grace");
    // The last() calls below need a recorded emission, so availability and translations must have
    // been reported by the time the full language list is.
    ASSERT_TRUE(spinUntil([&] { return ada.all.count() == 1 && grace.all.count() == 1; }));
    EXPECT_TRUE(ada.available.last()[0].toBool());
    EXPECT_EQ(ada.active.count(), 0) << "inactive at first";
    EXPECT_EQ(ada.translations.last()[0].value<QSet<QString>>(), setOf({ "de-DE", "fr-FR", "es-ES" }));
    // Five languages are offered and three are chosen; it-IT is offered but not chosen, which
    // makes it fit to be added further down.
    EXPECT_EQ(
        ada.all.last()[0].value<QSet<QString>>(), setOf({ "de-DE", "fr-FR", "es-ES", "it-IT", "nl-NL" }));
    for (const char* method : { "GetSettings", "Languages" }) {
        const auto made = calls(QStringLiteral("/transcriptionService.TranscriptionService/") + method);
        ASSERT_FALSE(made.empty()) << method;
        expectDeadline(made.front(), 2);
        EXPECT_EQ(made.front().value("request").toObject().value("roomId").toString(), room);
    }

    ShutdownHandler shutdown { nullptr };
    auto* live = new LiveEventsManager(
        &shutdown.registry(), LiveEventsManager::Factory(), 10, nullptr, quickLiveEvents());
    QSignalSpy settingsEvents(live, &LiveEventsManager::transcriptionSettingsChanged);
    // Only grace's service is connected. Ada's results come from her own calls, so whatever
    // grace's spies record after this point arrived by way of the event or her own writes.
    QObject::connect(live, &LiveEventsManager::transcriptionSettingsChanged, &grace.service,
        &TranscriptionService::requestRefresh);
    live->setChannel(platform.channel());
    live->setToken(tokenOf("user-grace"));
    live->setRoomId(room);
    live->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return platform.server.liveStreamCount(room) == 1; }));

    // Grace may not start the room's transcription: nothing is stored.
    grace.service.setActive(true);
    // Read without a wait, so the test depends on setActive() having made its call and got the
    // reply before it returns. The other writes below are checked in the same way.
    EXPECT_EQ(grace.active.count(), 0);
    EXPECT_EQ(calls("/transcriptionService.TranscriptionService/UpdateSettings")
                  .back()
                  .value("outcome")
                  .toObject()
                  .value("replyStatus")
                  .toInt(),
        1006);

    // Ada starts it and adds a translation; grace follows through the live event.
    ada.service.setActive(true);
    ASSERT_EQ(ada.active.count(), 1);
    EXPECT_TRUE(ada.active[0][0].toBool());
    ada.service.addTranslationLanguage("it-IT");
    // The signal carries the whole new set, not just the added language.
    EXPECT_EQ(
        ada.translations.last()[0].value<QSet<QString>>(), setOf({ "de-DE", "fr-FR", "es-ES", "it-IT" }));
    ASSERT_TRUE(spinUntil([&] {
        // One translation update came with the first load, so the second is the change. Active was
        // never reported at first, so its first emission is the start.
        return grace.active.count() == 1 && grace.translations.count() == 2
            && grace.translations.last()[0].value<QSet<QString>>().contains("it-IT");
    }));
    EXPECT_TRUE(grace.active[0][0].toBool());
    // Grace's first refresh may already carry both changes; the second event still comes.
    EXPECT_TRUE(spinUntil([&] { return settingsEvents.count() >= 2; })) << settingsEvents.count();

    // Her own spoken language grace may set.
    grace.service.setUserSpokenLanguage("de-DE");
    EXPECT_EQ(calls("/transcriptionService.TranscriptionService/UpdateUserSettings")
                  .back()
                  .value("outcome")
                  .toObject()
                  .value("replyStatus")
                  .toInt(),
        0);
    ASSERT_TRUE(
        spinUntil([&] { return !grace.spoken.empty() && grace.spoken.last()[0].toString() == "de-DE"; }));

    // Starting while unavailable is refused and not stored.
    ada.service.setActive(false);
    ada.service.setAvailable(false);
    // Stopping may have been recorded as a change, so the spy is emptied after it; the count of 0
    // below then speaks for the refused start alone.
    ada.active.clear();
    ada.service.setActive(true);
    EXPECT_EQ(ada.active.count(), 0);
    EXPECT_EQ(calls("/transcriptionService.TranscriptionService/UpdateSettings")
                  .back()
                  .value("outcome")
                  .toObject()
                  .value("replyStatus")
                  .toInt(),
        1005);

    shutdown.shutdown();
    ASSERT_TRUE(spinUntil([&] { return platform.server.liveStreamCount(room) == 0; }));
    delete live;
}

TEST_F(DirectoryServicesPlatform, DirectoryShowsSeatsAndAnOutdatedTokenEachCycle)
{
    PlatformService::PlatformServiceConfig config = PlatformService::defaultConfig();
    // Short cycles let the six failures needed further down go by quickly.
    config.refreshInterval = 20ms;
    PlatformService service(config, nullptr);
    QSignalSpy users(&service, &PlatformService::usersUpdated);
    QSignalSpy authentication(&service, &PlatformService::authenticationError);
    QSignalSpy stale(&service, &PlatformService::hasStaleDataChanged);
    // Stays -1 until the data first turns stale; the handler then keeps the number of
    // authentication errors reported up to that moment, and later changes don't overwrite it.
    int errorsWhenStale = -1;
    QObject::connect(&service, &PlatformService::hasStaleDataChanged, [&](bool isStale) {
        if (isStale && errorsWhenStale < 0) {
            errorsWhenStale = authentication.count();
        }
    });
    service.setSelfUserId("user-ada");
    service.setGrpcChannel(platform.channel());
    service.setToken(tokenOf("user-ada"));
    service.setEnabled(true);
    // The seated people with their rooms, groups, break and guest marks, then their details.
    std::map<QString, PlatformUserInfo> seen;
    // Goes over all recorded updates on each call and overwrites by id, so the newest details win.
    // Names and rooms come before details such as the city, hence the wait for the interpreter's
    // city. count() is asked first because operator[] on the map would insert an empty person.
    const auto collect = [&] {
        for (const auto& emission : users) {
            for (const PlatformUserInfo& user : emission[0].value<QList<PlatformUserInfo>>()) {
                seen[user.id] = user;
            }
        }
        return seen.count("user-interpreter") && !seen["user-interpreter"].city.isEmpty();
    };
    ASSERT_TRUE(spinUntil(collect));
    ASSERT_TRUE(seen.count("user-katherine"));
    // A room that is missing yields a default entry, so the comparison fails cleanly.
    EXPECT_EQ(seen["user-katherine"].rooms.value("engineering-lounge").subroomId, "lounge-pairing");
    ASSERT_TRUE(seen.count("user-margaret"));
    EXPECT_TRUE(seen["user-margaret"].rooms.value("platform-room").isOnBreak);
    ASSERT_TRUE(seen.count("user-visitor"));
    EXPECT_TRUE(seen["user-visitor"].isGuest);
    ASSERT_TRUE(seen.count("user-linus"));
    EXPECT_EQ(seen["user-linus"].rooms.size(), 2);
    EXPECT_EQ(seen["user-interpreter"].city, "INTERPRETER");
    for (const char* path : { "/roomService.roomService/List", "/roomStateService.roomStateService/Status",
             "/user.UserService/userList" }) {
        ASSERT_FALSE(calls(path).empty()) << path;
        expectDeadline(calls(path).front(), 10);
    }

    // An outdated token: an authentication error every cycle, the data stale from the fifth.
    localplatform::Fault outdated;
    // No number of times is set, unlike in the other tests, as the failure has to repeat with each
    // further List call.
    outdated.method = "/roomService.roomService/List";
    outdated.replyStatus = 1049;
    platform.server.addFault(outdated);
    // Six errors put the fifth failure, where staleness is expected, surely in the past.
    ASSERT_TRUE(spinUntil([&] { return authentication.count() >= 6; }));
    ASSERT_GE(stale.count(), 1);
    EXPECT_TRUE(stale.last()[0].toBool());
    // Traced: failures one to four each add an error, making 4. On the fifth the stale signal
    // comes first, so the handler reads 4; had the error been sent first, it would read 5.
    EXPECT_EQ(errorsWhenStale, 4) << "stale with the fifth failure, just before its error";
    service.setEnabled(false);
    // The spy has been recording since before the service was enabled, so an error of another kind
    // from the healthy phase would fail here too.
    for (const auto& emission : authentication) {
        EXPECT_EQ(emission[0].value<ServiceError::Code>(), ServiceError::Code::TokenOutdated);
    }
}

} // namespace
