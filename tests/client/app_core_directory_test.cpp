// AppCore's directory managers: created in order, published as properties, and wired to the client
// facade, the live events and the user model.

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QSignalSpy>

#include "app_core/app_core.h"
#include "log_capture.h"
#include "roomstate/live_events_manager.h"
#include "spin_until.h"

namespace {

// Builds one AppCore and checks its wiring from the outside: the test emits a signal by hand on
// one object, and a QSignalSpy on another shows whether it was passed on. No server is started and
// nobody logs in, so the ids and tokens are plain test values. All steps share the one core, so
// later ones run on the state earlier ones left behind, and the shutdown has to come last.
// TestCore overrides openUrlExternally so that no link is opened.
class TestCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

TEST(AppCoreDirectory, ManagersInOrderAndTheirRowsFire)
{
    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);
    // The lookup is by name at run time: an unknown property and a null manager both give a null
    // QObject*, so a renamed property shows up here and not at compile time.
    for (const char* name :
        { "transcriptionManager", "toolboxManager", "meetingManager", "platformManager" }) {
        EXPECT_TRUE(core->property(name).value<QObject*>()) << name;
    }
    // Creation order: transcription, toolbox, interpreter, live events, directory, meetings, facade.
    QList<QObject*> order;
    // QObject appends a child when it gets its parent, so filtering children() keeps the creation
    // order. Other children are skipped and may be added freely, but a manager that is not a
    // direct child of the core would be missing from the list.
    for (QObject* child : core->children()) {
        if (child == core->transcriptionManager() || child == core->toolboxManager()
            || child == core->interpreterManager() || child == core->liveEventsManager()
            || child == core->platformManager() || child == core->meetingManager()
            || child == core->clientService()) {
            order.append(child);
        }
    }
    EXPECT_EQ(order,
        QList<QObject*>({ core->transcriptionManager(), core->toolboxManager(), core->interpreterManager(),
            core->liveEventsManager(), core->platformManager(), core->meetingManager(),
            core->clientService() }));

    ClientService* service = core->clientService();
    TranscriptionManager* transcription = core->transcriptionManager();
    ToolboxManager* toolbox = core->toolboxManager();
    PlatformManager* platform = core->platformManager();
    MeetingManager* meetings = core->meetingManager();

    // A spy counts only from its construction on, so all of them must exist before the first emit.
    QSignalSpy transcriptionRoom(transcription, &TranscriptionManager::roomIdChanged);
    QSignalSpy transcriptionEnabled(transcription, &TranscriptionManager::enabledChanged);
    QSignalSpy toolboxRoom(toolbox, &ToolboxManager::roomIdChanged);
    QSignalSpy toolboxToken(toolbox, &ToolboxManager::tokenChanged);
    QSignalSpy platformToken(platform, &PlatformManager::tokenChanged);
    QSignalSpy meetingToken(meetings, &MeetingManager::tokenChanged);
    QSignalSpy clearCache(platform, &PlatformManager::requestClearCache);
    QSignalSpy meetingCompany(meetings, &MeetingManager::companyIdChanged);
    emit service->roomIdChanged(QStringLiteral("room-1"));
    emit service->connectedChanged(true);
    emit service->joinTokenChanged("join");
    emit service->loginTokenChanged("login");
    emit service->companyIdChanged(QStringLiteral("company-2"));
    emit service->loggedInSelfUserIdChanged(QStringLiteral("ada"));
    // The counts are read without running the event loop, so a queued connection would still show
    // 0 here, and a connection made twice would show 2.
    EXPECT_EQ(transcriptionRoom.count(), 1);
    EXPECT_EQ(transcriptionEnabled.count(), 1);
    EXPECT_EQ(toolboxRoom.count(), 1);
    EXPECT_EQ(toolboxToken.count(), 1);
    EXPECT_EQ(platformToken.count(), 1);
    EXPECT_EQ(meetingToken.count(), 1);
    EXPECT_EQ(clearCache.count(), 1);
    EXPECT_EQ(meetingCompany.count(), 1);
    // A count only proves that something fired; this checks that the room id itself arrived in the
    // directory's room model.
    EXPECT_EQ(platform->roomModel()->currentRoomId(), "room-1");

    QSignalSpy tokenError(service, &ClientService::tokenError);
    QSignalSpy serviceError(service, &ClientService::onServiceError);
    // Now the other direction: errors raised by the managers have to come out of the client
    // facade. Only the counts are checked, so a default ErrorInfo will do.
    emit platform->authenticationError(ServiceError::Code::TokenOutdated);
    emit meetings->serviceError(ErrorInfo());
    EXPECT_EQ(tokenError.count(), 1);
    EXPECT_EQ(serviceError.count(), 1);

    QSignalSpy toolboxRefresh(toolbox, &ToolboxManager::requestRefresh);
    QSignalSpy transcriptionRefresh(transcription, &TranscriptionManager::requestRefresh);
    QSignalSpy toolboxLive(toolbox, &ToolboxManager::liveServiceConnectedChanged);
    QSignalSpy transcriptionLive(transcription, &TranscriptionManager::liveServiceConnectedChanged);
    emit core->liveEventsManager()->toolboxChanged();
    emit core->liveEventsManager()->transcriptionSettingsChanged();
    emit core->liveEventsManager()->serviceConnectedChanged(true);
    // Each refresh is requested once over all three emits together, so a further request on the
    // connection change would fail here.
    EXPECT_EQ(toolboxRefresh.count(), 1);
    EXPECT_EQ(transcriptionRefresh.count(), 1);
    EXPECT_EQ(toolboxLive.count(), 1);
    EXPECT_EQ(transcriptionLive.count(), 1);

    QSignalSpy locale(toolbox, &ToolboxManager::localeChanged);
    emit core->languageChanged();
    EXPECT_EQ(locale.count(), 1);

    // The shutdown ends the four service threads.
    LogCapture::instance().clear();
    // The spy is set up before shutdown() so that a completion signalled during the call itself is
    // counted too.
    QSignalSpy completed(&core->shutdownHandler(), &ShutdownHandler::shutdownCompleted);
    core->shutdownHandler().shutdown();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    EXPECT_TRUE(LogCapture::instance().withMessage("unexpected shutdown").empty());
}

} // namespace
