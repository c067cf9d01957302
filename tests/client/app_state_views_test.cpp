// The app-state views on the real client (tests/common/test_client.h), each reached the way a
// user gets there: a held join shows the connecting view and its timeout notice, a second client
// of the same user, a withdrawn join right and an unknown room show the room error view. The view
// switcher's delays run on the wall clock (frames on this Xvfb are not paced by a display, so the
// scene graph's own clock runs ahead of real time): they are asserted here as lower bounds, each
// measured from a moment before its wait began to the change that ends it.
// A start after a crash and a start whose version check never ends find what they need on disk and
// on the update port before the client starts (PreparedStart). Each test is a fresh start of its
// own (CTest entry per filter).

#include <chrono>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QQuickItem>
#include <QTemporaryDir>

#include "analytics.h"
#include "app.h"
#include "app_core/app_core.h"
#include "app_state.h"
#include "app_state_page_views.h"
#include "core/deployment.h"
#include "crash/crash_reporter.h"
#include "prepared_start.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using namespace std::chrono_literals;

// --- What a start finds ---

using testclient::runsSuite;

// When the start was prepared (ms since the epoch): the client and its first view state come later.
qint64 startPreparedAt = 0;

class PreparedStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (runsSuite("StartAfterACrash") || runsSuite("AppStateViews")) {
            // The analytics' dry run logs what it would send.
            AppCore::setDevModeOptionForTesting(true);
            Analytics::setDryRunByDefaultForTesting(true);
        }
        if (runsSuite("StartAfterACrash")) {
            ASSERT_TRUE(preparedstart::writeCrashReport());
        }
        if (runsSuite("StartWithASilentUpdateServer")) {
            startPreparedAt = QDateTime::currentMSecsSinceEpoch();
            ASSERT_TRUE(_silent.listen(deployment::updatePort()));
            // Updates are checked for only where the updater program is.
            ASSERT_TRUE(_updaterFolder.isValid());
            ASSERT_TRUE(preparedstart::writeIdleUpdater(_updaterFolder.path()));
            App::setUpdaterFolderForTesting(_updaterFolder.path());
        }
    }
    void TearDown() override { _silent.close(); }

private:
    preparedstart::SilentPort _silent;
    QTemporaryDir _updaterFolder;
};

[[maybe_unused]] ::testing::Environment* const preparedStart
    = ::testing::AddGlobalTestEnvironment(new PreparedStart);

// The view switcher's waits: a view is created its load delay after its state is entered and
// shown the show delay after that; the stage loads later; the shared busy indicator hides a moment
// after its last holder let go; the connecting view's notice comes its timeout after the view, and
// the version check view stops a check its abort time after it was created.
constexpr qint64 viewLoadDelayMs = 500;
constexpr qint64 showDelayMs = 300;
constexpr qint64 stageLoadDelayMs = 1000;
constexpr qint64 busyHideMs = 50;
constexpr qint64 connectingTimeoutMs = 5000;
constexpr qint64 versionCheckAbortMs = 3000;

// The wall clock in the unit of ChangeClock (and of QML's Date.now()).
qint64 wallNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The moments (ms since the epoch) at which a property of a QML object last changed, with the
// value it changed to: the view switcher's delays are measured where they happen, not where the
// test's wait noticed them.
class ChangeClock : public QObject {
    Q_OBJECT
public:
    ChangeClock(QObject* target, const char* property)
        : _target(target)
        , _property(property)
    {
        const QMetaObject* meta = target->metaObject();
        const QMetaProperty p = meta->property(meta->indexOfProperty(property));
        static const int slot = staticMetaObject.indexOfSlot("changed()");
        if (p.hasNotifySignal())
            QObject::connect(target, p.notifySignal(), this, staticMetaObject.method(slot));
    }

    // When the property first took `value` after the clock started; 0 when it has not.
    qint64 firstTime(const QVariant& value) const
    {
        for (const auto& [time, seen] : _changes) {
            if (seen == value)
                return time;
        }
        return 0;
    }

    // When the property first took `value` after `since`; 0 when it has not.
    qint64 firstTimeAfter(const QVariant& value, qint64 since) const
    {
        for (const auto& [time, seen] : _changes) {
            if (time > since && seen == value)
                return time;
        }
        return 0;
    }

    // When the property last took `value`; 0 when it has not.
    qint64 lastTime(const QVariant& value) const
    {
        for (auto it = _changes.rbegin(); it != _changes.rend(); ++it) {
            if (it->second == value)
                return it->first;
        }
        return 0;
    }

public slots:
    void changed()
    {
        _changes.push_back({ QDateTime::currentMSecsSinceEpoch(), _target->property(_property) });
    }

private:
    QObject* _target;
    const char* _property;
    std::vector<std::pair<qint64, QVariant>> _changes;
};

class AppStateViews : public ClientTest {
protected:
    QQuickItem* views() { return client.item(QStringLiteral("appStateViews")); }

    // The item named `name` inside the view named `view`, null while there is none.
    QQuickItem* inView(const QString& view, const QString& name)
    {
        QQuickItem* root = client.item(view);
        return root ? root->findChild<QQuickItem*>(name) : nullptr;
    }

    QString textInView(const QString& view, const QString& name)
    {
        QQuickItem* item = inView(view, name);
        return item ? item->property("text").toString() : QString();
    }

    ::testing::AssertionResult shows(const QString& view, const QString& name, const QString& text)
    {
        if (client.waitFor([&] { return textInView(view, name) == text; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << view.toStdString() << " " << name.toStdString() << ": \""
            << textInView(view, name).toStdString() << "\", not \"" << text.toStdString() << "\"";
    }

    ::testing::AssertionResult waitForView(const QString& view)
    {
        if (client.waitFor([&] {
                QQuickItem* item = client.item(view);
                return item && item->isVisible() && item->opacity() > 0;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << view.toStdString() << " does not show";
    }
};

// A held join: only the busy indicator at first, for the view's delays and then its five seconds,
// then the timeout notice with its indicator still turning and the network check; the released
// join leads to the stage. The switcher shows the view after its state, hides the shared indicator
// after the last holder let go, and holds the stage's indicator through its wait.
TEST_F(AppStateViews, HeldJoinShowsTheConnectingViewThenTheStage)
{
    ASSERT_TRUE(client.logInAsAda());
    QQuickItem* switcher = views();
    ASSERT_NE(switcher, nullptr);
    QQuickItem* connectingLoader = switcher->findChild<QQuickItem*>(QStringLiteral("viewLoaderConnecting"));
    QQuickItem* stageLoader = switcher->findChild<QQuickItem*>(QStringLiteral("viewLoaderStage"));
    ASSERT_NE(connectingLoader, nullptr);
    ASSERT_NE(stageLoader, nullptr);
    ChangeClock viewState(switcher, "viewState");
    ChangeClock connectingShown(connectingLoader, "shown");
    ChangeClock busyCount(switcher, "busyIndicatorCount");
    ChangeClock busyShown(switcher, "busyIndicatorShown");
    ChangeClock stageWaiting(stageLoader->findChild<QObject*>(QStringLiteral("loadDelayTimer")), "running");
    const qsizetype pageViewsAtHome = appStatePageViewsAfter(QStringLiteral("HomeView"));

    ASSERT_TRUE(client.platformControl(QJsonObject { { "cmd", "delayJoin" }, { "user", "user-ada" } })
                    .value("ok")
                    .toBool());
    // Before the join: the connecting state, and with it every wait below, comes after this.
    const qint64 joining = wallNow();
    client.app().clientService()->joinRoom(QStringLiteral("demo-room"), {});
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Connecting));
    ASSERT_TRUE(client.waitFor([&] { return connectingLoader->property("shown").toBool(); }));
    const qint64 entered = viewState.firstTime(int(AppState::ViewState::Connecting));
    ASSERT_GT(entered, 0);
    EXPECT_GT(connectingShown.firstTime(true), entered);
    EXPECT_GE(connectingShown.firstTime(true) - joining, viewLoadDelayMs + showDelayMs);
    EXPECT_TRUE(appStatePageViewsFrom(pageViewsAtHome, { QStringLiteral("ConnectingView") }));

    // The first five seconds: the shared indicator alone, no notice and no way out.
    QQuickItem* connecting = client.item(QStringLiteral("connectingView"));
    ASSERT_NE(connecting, nullptr);
    EXPECT_TRUE(switcher->property("busyIndicatorShown").toBool());
    EXPECT_FALSE(connecting->property("timedOut").toBool());
    EXPECT_EQ(inView(QStringLiteral("connectingView"), QStringLiteral("appStateErrorTitle")), nullptr);

    ChangeClock timedOut(connecting, "timedOut");
    ASSERT_TRUE(client.waitFor([&] { return connecting->property("timedOut").toBool(); }));
    EXPECT_GT(timedOut.firstTime(true), connectingShown.firstTime(true));
    // The view's five seconds start when it is created, its load delay after the state came.
    EXPECT_GE(timedOut.firstTime(true) - joining, viewLoadDelayMs + connectingTimeoutMs);
    // The indicator held from the view's appearance up to the notice.
    const qint64 hiddenEarly = busyShown.firstTimeAfter(false, connectingShown.firstTime(true));
    EXPECT_TRUE(hiddenEarly == 0 || hiddenEarly >= timedOut.firstTime(true))
        << "the busy indicator went " << timedOut.firstTime(true) - hiddenEarly << " ms before the notice";
    EXPECT_TRUE(shows(QStringLiteral("connectingView"), QStringLiteral("appStateErrorTitle"),
        QStringLiteral("This is taking longer\nthan expected")));
    EXPECT_TRUE(shows(QStringLiteral("connectingView"), QStringLiteral("appStateErrorPrimaryButton"),
        QStringLiteral("Run network check")));
    EXPECT_TRUE(shows(QStringLiteral("connectingView"), QStringLiteral("appStateErrorSecondaryButton"),
        QStringLiteral("Back to room list")));
    QQuickItem* noticeBusy
        = inView(QStringLiteral("connectingView"), QStringLiteral("appStateErrorBusyIndicator"));
    ASSERT_NE(noticeBusy, nullptr);
    EXPECT_TRUE(noticeBusy->isVisible());
    // The view let its hold of the shared indicator go, which hides 50 ms later at the earliest.
    ASSERT_TRUE(client.waitFor([&] { return !switcher->property("busyIndicatorShown").toBool(); }));
    const qint64 released = busyCount.firstTime(0);
    ASSERT_GT(released, 0);
    EXPECT_GE(busyShown.firstTime(false), released);

    // The release: the stage state, whose loader holds the indicator for a second.
    // (A client that gave the held stream up and joined again on a new one, under load, finds
    // nothing held: the release then has nothing to do.)
    client.platformControl(QJsonObject { { "cmd", "releaseJoin" } });
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Stage));
    // The stage's wait is the one the view state stays in: the last start of the timer and its end
    // (a stage state that the room connection interrupts starts it anew).
    ASSERT_TRUE(client.waitFor([&] {
        return stageWaiting.lastTime(false) > stageWaiting.lastTime(true) && stageWaiting.lastTime(true) > 0;
    }));
    EXPECT_GT(stageWaiting.lastTime(false), stageWaiting.lastTime(true));
    // The connecting view fades out and is gone; its notice was no second appearance.
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("connectingView")) == nullptr; }));
    EXPECT_TRUE(appStatePageViewsFrom(pageViewsAtHome, { QStringLiteral("ConnectingView") }));
}

// Each wait of the switcher on the way to a room, from a moment before it began: Home after the
// log-in request, the indicator's hold over Home's load delay and its hide, a holder let go in the
// steady room list, the stage's longer load delay after the join. (The stage's show delay needs a
// stage view in its loader; the switcher's Quick Test times it with a view of its own.)
TEST_F(AppStateViews, ViewsComeNoSoonerThanTheirDelays)
{
    QQuickItem* switcher = views();
    ASSERT_NE(switcher, nullptr);
    QQuickItem* loginLoader = switcher->findChild<QQuickItem*>(QStringLiteral("viewLoaderLogin"));
    QQuickItem* homeLoader = switcher->findChild<QQuickItem*>(QStringLiteral("viewLoaderHome"));
    QQuickItem* stageLoader = switcher->findChild<QQuickItem*>(QStringLiteral("viewLoaderStage"));
    ASSERT_NE(loginLoader, nullptr);
    ASSERT_NE(homeLoader, nullptr);
    ASSERT_NE(stageLoader, nullptr);
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_TRUE(client.waitFor([&] { return loginLoader->property("shown").toBool(); }));
    ChangeClock viewState(switcher, "viewState");
    ChangeClock homeShown(homeLoader, "shown");
    ChangeClock busyShown(switcher, "busyIndicatorShown");
    ChangeClock stageActive(stageLoader, "active");

    // Home: created its load delay after the state came, shown the show delay after that.
    const qint64 loggingIn = wallNow();
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.waitFor([&] { return homeLoader->property("shown").toBool(); }));
    EXPECT_GE(homeShown.firstTime(true) - loggingIn, viewLoadDelayMs + showDelayMs);
    // Home's loader held the indicator through its load delay; it went 50 ms after that.
    const qint64 home = viewState.firstTime(int(AppState::ViewState::Home));
    ASSERT_GT(home, 0);
    ASSERT_TRUE(client.waitFor([&] { return busyShown.firstTimeAfter(false, home) > 0; }));
    EXPECT_GE(busyShown.firstTimeAfter(false, home) - loggingIn, viewLoadDelayMs + busyHideMs);

    // The hide on its own: a holder made the way any document makes one, let go in the room list.
    QObject* holder = qvariant_cast<QObject*>(client.eval(QStringLiteral(
        "Qt.createQmlObject('import Korvanta.Util; AppStateBusyIndicatorEnabler {}', app.appStateViews)")));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(switcher->property("busyIndicatorCount").toInt(), 1);
    ASSERT_TRUE(switcher->property("busyIndicatorShown").toBool());
    const qint64 letGo = wallNow();
    holder->setProperty("active", false);
    EXPECT_EQ(switcher->property("busyIndicatorCount").toInt(), 0);
    ASSERT_TRUE(client.waitFor([&] { return busyShown.firstTimeAfter(false, letGo) > 0; }));
    EXPECT_GE(busyShown.firstTimeAfter(false, letGo) - letGo, busyHideMs);
    holder->deleteLater();

    // The stage loads no sooner than its second after the join asked for it.
    const qint64 joining = wallNow();
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitFor([&] { return stageActive.firstTimeAfter(true, joining) > 0; }));
    EXPECT_GE(stageActive.firstTimeAfter(true, joining) - joining, stageLoadDelayMs);
}

// A panel view on a small window fills it, without shadow or radius, and hides its header and
// footer; the log-in view counts only a very low window as small, so a moderately low one keeps it
// floating, where the room error view fills it.
TEST_F(AppStateViews, PanelViewsFillSmallWindows)
{
    struct Row {
        int width;
        int height;
        bool fills;
    };
    const auto check = [&](const QString& name, const Row& row) {
        const std::string where
            = name.toStdString() + " at " + std::to_string(row.width) + "x" + std::to_string(row.height);
        client.window()->resize(row.width, row.height);
        QQuickItem* view = client.item(name);
        ASSERT_NE(view, nullptr) << where;
        ASSERT_TRUE(client.waitFor([&] {
            return view->width() == row.width && view->height() == row.height;
        })) << where
            << ": " << view->width() << "x" << view->height();
        auto* panel = qvariant_cast<QQuickItem*>(view->property("panel"));
        auto* background = qvariant_cast<QQuickItem*>(view->property("backgroundItems"));
        ASSERT_NE(panel, nullptr) << where;
        ASSERT_NE(background, nullptr) << where;
        EXPECT_EQ(view->property("screenBreakpointIsSmallScreen").toBool(), row.fills) << where;
        EXPECT_EQ(panel->property("enableDropShadow").toBool(), !row.fills) << where;
        EXPECT_EQ(background->isVisible(), !row.fills) << where;
        if (row.fills) {
            EXPECT_TRUE(client.waitFor([&] {
                return panel->width() == view->width() && panel->height() == view->height();
            })) << where
                << ": panel " << panel->width() << "x" << panel->height();
            EXPECT_EQ(panel->property("radius").toReal(), 0.0) << where;
        } else {
            EXPECT_LT(panel->width(), view->width()) << where;
            EXPECT_LT(panel->height(), view->height()) << where;
        }
    };
    // Below the small height breakpoint, above the window's least height.
    const int low = client.eval(QStringLiteral("ScreenBreakpoints.breakpointSM - 20")).toInt();
    ASSERT_GE(low, client.window()->minimumHeight());

    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    ASSERT_TRUE(waitForView(QStringLiteral("loginView")));
    for (const Row& row : { Row { 1280, 800, false }, Row { 360, 768, true }, Row { 1280, low, false } })
        check(QStringLiteral("loginView"), row);

    client.window()->resize(1280, 800);
    ASSERT_TRUE(client.logInAsAda());
    client.app().clientService()->joinRoom(QStringLiteral("no-such-room"), {});
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::RoomError));
    ASSERT_TRUE(waitForView(QStringLiteral("roomErrorView")));
    for (const Row& row : { Row { 1280, 800, false }, Row { 1280, low, true }, Row { 360, 768, true } })
        check(QStringLiteral("roomErrorView"), row);
}

// A second client of ada's in the room: the other device took the seat. Dismissing goes back to
// the room list, the texts staying while the view fades.
TEST_F(AppStateViews, SecondClientOfTheSameUserShowsTheRoomError)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    const qsizetype pageViewsInRoom = appStatePageViews().size();
    client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("demo-room"));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::RoomError));
    ASSERT_TRUE(waitForView(QStringLiteral("roomErrorView")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorTitle"),
        QStringLiteral("Joined from another device")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorDescription"),
        QStringLiteral("You were disconnected because you joined the room from another device.")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorPrimaryButton"),
        QStringLiteral("Back to room list")));

    QQuickItem* button
        = inView(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorPrimaryButton"));
    ASSERT_NE(button, nullptr);
    client.click(button);
    ASSERT_TRUE(client.waitFor(
        [&] { return client.app().clientService()->errorCode() == ServiceError::Code::NoError; }));
    // Fading out, the view still shows the error it was made for.
    if (client.item(QStringLiteral("roomErrorView")) != nullptr) {
        EXPECT_EQ(textInView(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorTitle")),
            QStringLiteral("Joined from another device"));
    }
    EXPECT_TRUE(client.waitForViewState(AppState::ViewState::Home));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("roomErrorView")) == nullptr; }));
    EXPECT_TRUE(appStatePageViewsFrom(
        pageViewsInRoom, { QStringLiteral("RoomErrorView"), QStringLiteral("HomeView") }));
}

// A moderator withdraws grace's right to join: she is put out with the permission error.
TEST_F(AppStateViews, WithdrawnJoinRightShowsInsufficientPermissions)
{
    ASSERT_TRUE(client.logInAsGrace());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    const qsizetype pageViewsInRoom = appStatePageViews().size();
    testclient::ProbeUser& moderator
        = client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("demo-room"));
    // The moderator's client refuses the change until it has seen grace in the room.
    ASSERT_TRUE(client.waitFor(
        [&] { return bool(moderator.command(QStringLiteral("permit user-grace JOIN off"))); }));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::RoomError));
    ASSERT_TRUE(waitForView(QStringLiteral("roomErrorView")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorTitle"),
        QStringLiteral("Insufficient permissions")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorDescription"),
        QStringLiteral("You are not permitted to enter this room. Please contact the owner of this room.")));
    EXPECT_TRUE(appStatePageViewsFrom(pageViewsInRoom, { QStringLiteral("RoomErrorView") }));
}

// A room the platform does not know: the unexpected error with the code's number.
TEST_F(AppStateViews, UnknownRoomShowsTheUnexpectedErrorWithItsCode)
{
    ASSERT_TRUE(client.logInAsAda());
    const qsizetype pageViewsAtHome = appStatePageViewsAfter(QStringLiteral("HomeView"));
    client.app().clientService()->joinRoom(QStringLiteral("no-such-room"), {});
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::RoomError));
    EXPECT_EQ(client.app().clientService()->errorCode(), ServiceError::Code::InvalidRoom);
    ASSERT_TRUE(waitForView(QStringLiteral("roomErrorView")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorTitle"),
        QStringLiteral("Unexpected error occurred")));
    EXPECT_TRUE(shows(QStringLiteral("roomErrorView"), QStringLiteral("appStateErrorDescription"),
        QStringLiteral(
            "Please try to restart korvanta or contact the\nkorvanta support team. Error code: 3")));
    EXPECT_TRUE(appStatePageViewsFrom(pageViewsAtHome, { QStringLiteral("RoomErrorView") }));
}

// --- Starts prepared on disk and on the update port ---

class StartAfterACrash : public AppStateViews {
protected:
    // The page views the analytics would have sent, by their url.
    QStringList pageViews()
    {
        QStringList urls;
        for (const CapturedRecord& record : client.logs().records()) {
            if (record.message != "[Analytics] would send [dryRun] event:")
                continue;
            const QJsonObject event
                = QJsonDocument::fromJson(QByteArray::fromStdString(record.field("jsonString"))).object();
            if (event.value("name").toString() == QLatin1String("pageview"))
                urls.append(event.value("url").toString());
        }
        return urls;
    }
};

// The crash report view comes first; contacting support opens the contact form and makes
// "Continue" the prominent button, which goes on with the start.
TEST_F(StartAfterACrash, CrashReportViewLeadsOnToTheLogIn)
{
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::CrashReport));
    ASSERT_TRUE(waitForView(QStringLiteral("crashReportView")));
    EXPECT_TRUE(shows(QStringLiteral("crashReportView"), QStringLiteral("appStateErrorTitle"),
        QStringLiteral("korvanta Quit Unexpectedly")));
    QQuickItem* contact
        = inView(QStringLiteral("crashReportView"), QStringLiteral("appStateErrorPrimaryButton"));
    QQuickItem* next
        = inView(QStringLiteral("crashReportView"), QStringLiteral("appStateErrorSecondaryButton"));
    ASSERT_NE(contact, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(contact->property("text").toString(), QStringLiteral("Contact support"));
    EXPECT_EQ(next->property("text").toString(), QStringLiteral("Continue"));
    EXPECT_TRUE(contact->property("boldLabel").toBool());
    EXPECT_FALSE(next->property("boldLabel").toBool());

    // Laid out and faded in before the pointer goes there.
    ASSERT_TRUE(client.waitFor([&] { return contact->y() > 0 && next->y() > contact->y(); }));
    QQuickItem* loader = client.item(QStringLiteral("viewLoaderCrashReport"));
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return loader->opacity() == 1.0; }));
    client.click(contact);
    ASSERT_TRUE(client.waitFor([&] { return !client.openedUrls().isEmpty(); }));
    EXPECT_TRUE(client.openedUrls().first().path().endsWith(QStringLiteral("/support/")))
        << client.openedUrls().first().toString().toStdString();
    EXPECT_FALSE(contact->property("boldLabel").toBool());
    EXPECT_TRUE(next->property("boldLabel").toBool());
    EXPECT_TRUE(client.app().appState()->viewState() == AppState::ViewState::CrashReport);

    // The view reported its page view once.
    EXPECT_TRUE(client.waitFor([&] {
        return pageViews().contains(QStringLiteral("/AppState/CrashReportView"));
    })) << pageViews().join(' ').toStdString();

    client.click(next);
    EXPECT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    EXPECT_FALSE(QFile::exists(CrashReporter::latestReportPath()));
    EXPECT_EQ(pageViews().count(QStringLiteral("/AppState/CrashReportView")), 1)
        << pageViews().join(' ').toStdString();
}

class StartWithASilentUpdateServer : public AppStateViews { };

// An update server that never answers holds the start in the version check only for the view's
// three seconds (the updater itself would wait 30 s for a stalled transfer): then the check is
// stopped and the log-in comes: no sooner than the view's load delay and its three seconds after
// the start was prepared.
TEST_F(StartWithASilentUpdateServer, VersionCheckIsAbortedByItsView)
{
    ASSERT_GT(startPreparedAt, 0);
    QQuickItem* switcher = views();
    ASSERT_NE(switcher, nullptr);
    ChangeClock viewState(switcher, "viewState");
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::VersionCheck));
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("versionCheckView")) != nullptr; }));
    EXPECT_EQ(client.eval(QStringLiteral("App.updateStatus === Updater.Checking")), QVariant(true));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login, 20000));
    EXPECT_EQ(client.eval(QStringLiteral("App.updateStatus === Updater.NoUpdateAvailable")), QVariant(true));
    const qint64 login = viewState.firstTime(int(AppState::ViewState::Login));
    ASSERT_GT(login, 0);
    EXPECT_GE(login - startPreparedAt, viewLoadDelayMs + versionCheckAbortMs);
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("versionCheckView")) == nullptr; }));
}

} // namespace

#include "app_state_views_test.moc"
