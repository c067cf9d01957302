// The app-state views on the real client (tests/common/test_client.h), each reached the way a
// user gets there: a held join shows the connecting view and its timeout notice, a second client
// of the same user, a withdrawn join right and an unknown room show the room error view. The view
// switcher's steps are read in the order its own notifications came; their durations are asserted
// by the Quick Tests (tst_app_state_views.qml). Here the window's QML timers ran faster than the
// wall clock on a loaded machine (a wait of 5.5 s measured 4.2 s), so wall-clock lower bounds do
// not hold in this harness.
// A start after a crash and a start whose version check never ends find what they need on disk and
// on the update port before the client starts (PreparedStart). Each test is a fresh start of its
// own (CTest entry per filter).

#include <chrono>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include "service/client_service.h"
#include "test_client.h"

namespace {

using namespace std::chrono_literals;

// --- What a start finds ---

using testclient::runsSuite;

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
            // The report the crash handler of a run that died of SIGSEGV left.
            const QJsonObject report { { "CrashReport.AppState", "InRoom" },
                { "CrashReport.AppStateView", "StageView" }, { "CrashReport.ExceptionInfo", "SIGSEGV" },
                { "CrashReport.SkipCrashReportView", "false" },
                { "CrashReport.Timestamp", "2026-12-18T09:41:07" } };
            const QString path = CrashReporter::latestReportPath();
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
            file.write(QJsonDocument(report).toJson());
        }
        if (runsSuite("StartWithASilentUpdateServer")) {
            // Takes connections on the update port (the kernel's backlog) and never answers.
            _silent = ::socket(AF_INET, SOCK_STREAM, 0);
            ASSERT_GE(_silent, 0);
            const int reuse = 1;
            ::setsockopt(_silent, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(deployment::updatePort()));
            ASSERT_EQ(::bind(_silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0)
                << "update port " << deployment::updatePort();
            ASSERT_EQ(::listen(_silent, 16), 0);
            // Updates are checked for only where the updater program is.
            ASSERT_TRUE(_updaterFolder.isValid());
            QFile updater(_updaterFolder.filePath(QStringLiteral("updater")));
            ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
            updater.write("#!/bin/sh\nexit 0\n");
            updater.close();
            ASSERT_TRUE(updater.setPermissions(
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            App::setUpdaterFolderForTesting(_updaterFolder.path());
        }
    }
    void TearDown() override
    {
        if (_silent >= 0)
            ::close(_silent);
    }

private:
    int _silent = -1;
    QTemporaryDir _updaterFolder;
};

[[maybe_unused]] ::testing::Environment* const preparedStart
    = ::testing::AddGlobalTestEnvironment(new PreparedStart);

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

// A held join: only the busy indicator at first, then the timeout notice with its indicator still
// turning and the network check; the released join leads to the stage. The switcher shows the view
// after its state, hides the shared indicator after the last holder let go, and holds the stage's
// indicator through its wait.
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
    client.app().clientService()->joinRoom(QStringLiteral("demo-room"), {});
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Connecting));
    ASSERT_TRUE(client.waitFor([&] { return connectingLoader->property("shown").toBool(); }));
    const qint64 entered = viewState.firstTime(int(AppState::ViewState::Connecting));
    ASSERT_GT(entered, 0);
    EXPECT_GT(connectingShown.firstTime(true), entered);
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
// stopped and the log-in comes. The three seconds as a lower bound are the view's Quick Test.
TEST_F(StartWithASilentUpdateServer, VersionCheckIsAbortedByItsView)
{
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::VersionCheck));
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("versionCheckView")) != nullptr; }));
    EXPECT_EQ(client.eval(QStringLiteral("App.updateStatus === Updater.Checking")), QVariant(true));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login, 20000));
    EXPECT_EQ(client.eval(QStringLiteral("App.updateStatus === Updater.NoUpdateAvailable")), QVariant(true));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("versionCheckView")) == nullptr; }));
}

} // namespace

#include "app_state_views_test.moc"
