// The welcome, version-outdated and update views on the real client: the welcome on fresh
// settings and its acceptance stored, the outdated version's dead end, and the update offered by
// the platform's web listener on the update port (installed part-way through the download,
// skipped, or refused for a wrong digest), with a recording updater in place of the real one.

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include "analytics.h"
#include "app.h"
#include "app_core/app_core.h"
#include "app_core/core_settings.h"
#include "app_state_page_views.h"
#include "service/client_service.h"
#include "settings/dyn_settings.h"
#include "test_client.h"

namespace {

// Looks for the name as a plain substring of the --gtest_filter text, without expanding patterns.
// A filter of just "*" therefore matches nothing here, and a preparation runs only when its word
// stands in the filter.
bool runs(const char* name)
{
    return ::testing::GTEST_FLAG(filter).find(name) != std::string::npos;
}

// The prepared start and the entries both take the path from here, so what is removed, seeded and
// read back is one and the same settings file.
QString coreSettingsPath()
{
    return DynSettings::resolvePath(QString::fromLatin1(CoreSettings::fileName));
}

// The updater the client starts: it writes its arguments to a file and ends.
QTemporaryDir updaterFolder;
// Set by the prepared start when the filter holds "Update". The file at this path appears only
// once the updater script has run, so its existence tells the entries that an install took place.
QString updaterRecord;

// The analytics' dry run logs what it would send (the page views of every entry here).
class PreparedStart : public DryRunAnalytics {
public:
    void SetUp() override
    {
        DryRunAnalytics::SetUp();
        if (runs("Welcome")) {
            QFile::remove(coreSettingsPath());
            if (runs("WelcomeNeverAgainOnceAccepted")) {
                // The QSettings destructor writes the value to disk at the end of this scope,
                // before any entry runs. The removal above comes first, so nothing from an earlier
                // run is left beside the key.
                QSettings stored(coreSettingsPath(), QSettings::IniFormat);
                stored.setValue(QStringLiteral("AcceptedWelcome"), 1);
            }
        }
        if (runs("Update")) {
            updaterRecord = updaterFolder.filePath(QStringLiteral("arguments.txt"));
            QFile updater(updaterFolder.filePath(QStringLiteral("updater")));
            if (updater.open(QIODevice::WriteOnly)) {
                // The script prints each argument on its own line into a .part file and then
                // renames it. A rename within one folder is atomic, so an entry that sees the
                // record can read it at once without meeting a half-written list.
                updater.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                    + updaterRecord + ".part'\nmv '" + updaterRecord + ".part' '" + updaterRecord + "'\n")
                                  .toUtf8());
                updater.close();
                // The new file has no execute permission until it is added here. It is closed
                // first because Linux refuses to execute a file that is still open for writing.
                updater.setPermissions(
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            }
            App::setUpdaterFolderForTesting(updaterFolder.path());
        }
    }
};

// Global environments have to be registered before RUN_ALL_TESTS, which initialising this static
// does. GoogleTest owns the object from then on and deletes it.
[[maybe_unused]] ::testing::Environment* const preparedStart
    = ::testing::AddGlobalTestEnvironment(new PreparedStart);

const std::string wouldSend = "[Analytics] would send [dryRun] event:";

// The index of the first dry-run analytics event whose JSON holds `text`; -1 when none.
long firstEventWith(testclient::TestClient& client, const std::string& text)
{
    // Works on the same record list as firstStatusRecord, so the two results can be compared to
    // tell which record was logged first.
    const std::vector<CapturedRecord> records = client.logs().records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].message == wouldSend && records[i].field("jsonString").find(text) != std::string::npos)
            return long(i);
    }
    return -1;
}

// The index of the first record of the update status turning to `status`; -1 when none.
long firstStatusRecord(testclient::TestClient& client, const std::string& status)
{
    const std::vector<CapturedRecord> records = client.logs().records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].message == "update status changed" && records[i].field("updateStatus") == status)
            return long(i);
    }
    return -1;
}

QString itemText(testclient::TestClient& client, const QString& objectName)
{
    QQuickItem* item = client.item(objectName);
    // A missing item yields a text such as "<no welcomeTitle>", so a failed comparison names the
    // absent item and nothing dereferences null.
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
}

class WelcomeUpdate : public ClientTest {
protected:
    // The item shown (its view faded in far enough to be visible).
    bool waitForShown(const QString& objectName)
    {
        return client.waitFor([&] {
            QQuickItem* item = client.item(objectName);
            return item && item->isVisible();
        });
    }

    // The update view shown while its download runs, at `progress` or further.
    ::testing::AssertionResult updateViewAt(double progress)
    {
        if (!client.waitForViewState(AppState::UpdateAvailable))
            return ::testing::AssertionFailure() << "no UpdateAvailable view state";
        if (!waitForShown(QStringLiteral("buttonInstallUpdate")))
            return ::testing::AssertionFailure() << "the update view did not appear";
        QQuickItem* view = client.item(QStringLiteral("updateAvailableView"));
        if (!client.waitFor([&] { return view->property("downloadProgress").toDouble() >= progress; }))
            return ::testing::AssertionFailure() << "the download did not reach " << progress;
        // Checked last because a finished download also satisfies the progress wait: with 0.4
        // asked for, 1.0 passes it. This tells the entry that there is still a download running to
        // act upon.
        if (client.app().updateStatus() != Updater::Status::Downloading)
            return ::testing::AssertionFailure() << "the download is not running any more";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(WelcomeUpdate, WelcomeOnFreshSettingsUntilContinue)
{
    ASSERT_TRUE(client.waitForViewState(AppState::Welcome));
    ASSERT_TRUE(waitForShown(QStringLiteral("buttonWelcomeContinue")));
    EXPECT_EQ(itemText(client, QStringLiteral("welcomeTitle")), "Welcome to korvanta");
    EXPECT_EQ(itemText(client, QStringLiteral("welcomeDescription")),
        "Personalize your experience before you begin.");
    EXPECT_FALSE(client.app().welcomeAccepted());

    ASSERT_TRUE(client.click(QStringLiteral("buttonWelcomeContinue")));
    EXPECT_TRUE(client.app().welcomeAccepted());
    EXPECT_TRUE(client.waitForViewState(AppState::Login));
    // Stored for the next start.
    EXPECT_TRUE(client.waitFor([] {
        // Each poll reads through a new QSettings object. An absent key converts to 0, so the wait
        // goes on until 1 has been stored.
        return QSettings(coreSettingsPath(), QSettings::IniFormat)
                   .value(QStringLiteral("AcceptedWelcome"))
                   .toInt()
            == 1;
    }));
    EXPECT_TRUE(appStatePageViewsFrom(0, { QStringLiteral("WelcomeView"), QStringLiteral("LoginView") }));
}

TEST_F(WelcomeUpdate, WelcomeInteractionKeyContinues)
{
    ASSERT_TRUE(client.waitForViewState(AppState::Welcome));
    ASSERT_TRUE(waitForShown(QStringLiteral("buttonWelcomeContinue")));
    // The view hands out its key handling as an object property. invokeMethod looks the method up
    // by name at run time and returns false when there is none, so a renamed method fails the
    // assertion below.
    auto* keyboard
        = client.item(QStringLiteral("welcomeView"))->property("keyboardControl").value<QObject*>();
    ASSERT_NE(keyboard, nullptr);
    // The screen reader's action: the interaction key without a key event.
    ASSERT_TRUE(QMetaObject::invokeMethod(keyboard, "a11yInteraction"));
    EXPECT_TRUE(client.app().welcomeAccepted());
    EXPECT_TRUE(client.waitForViewState(AppState::Login));
}

TEST_F(WelcomeUpdate, WelcomeNeverAgainOnceAccepted)
{
    // The welcome holds its state until accepted: reaching the log-in means it never showed.
    EXPECT_TRUE(client.app().welcomeAccepted());
    ASSERT_TRUE(client.waitForViewState(AppState::Login));
    EXPECT_EQ(client.item(QStringLiteral("welcomeView")), nullptr);
    EXPECT_TRUE(appStatePageViewsFrom(0, { QStringLiteral("LoginView") }));
}

TEST_F(WelcomeUpdate, VersionOutdatedHasNoWayOn)
{
    ASSERT_TRUE(client.waitForViewState(AppState::VersionOutdated));
    ASSERT_TRUE(waitForShown(QStringLiteral("appStateErrorPrimaryButton")));
    EXPECT_EQ(itemText(client, QStringLiteral("appStateErrorTitle")), "korvanta update required");
    EXPECT_FALSE(client.item(QStringLiteral("versionOutdatedView"))->property("allowGoBackAction").toBool());

    // The view state must not move on this click. Waiting for the opened URL first gives the click
    // time to take effect, so that the unchanged state below means something.
    ASSERT_TRUE(client.click(QStringLiteral("appStateErrorPrimaryButton")));
    ASSERT_TRUE(client.waitFor([&] { return !client.openedUrls().isEmpty(); }));
    EXPECT_TRUE(client.openedUrls().last().path().endsWith(QStringLiteral("/download/")))
        << client.openedUrls().last().toString().toStdString();
    EXPECT_EQ(client.app().appState()->viewState(), AppState::VersionOutdated);
    EXPECT_TRUE(appStatePageViewsFrom(0, { QStringLiteral("VersionOutdatedView") }));
}

TEST_F(WelcomeUpdate, UpdateInstalledPartWayThroughTheDownloadStartsWhenReady)
{
    ASSERT_TRUE(updateViewAt(0.4));
    EXPECT_TRUE(appStatePageViewsFrom(0, { QStringLiteral("UpdateAvailableView") }));
    EXPECT_EQ(itemText(client, QStringLiteral("updateAvailableTitle")), "A new update is available");
    ASSERT_TRUE(client.click(QStringLiteral("buttonInstallUpdate")));
    EXPECT_EQ(itemText(client, QStringLiteral("updateAvailableTitle")), "Downloading new version");
    EXPECT_TRUE(client.item(QStringLiteral("buttonInstallUpdate"))->property("busy").toBool());
    // The download may have ended by now, and then a record may rightly exist. Its absence is
    // therefore checked only while the status still says Downloading.
    const bool stillDownloading = client.app().updateStatus() == Updater::Status::Downloading;
    if (stillDownloading) {
        EXPECT_FALSE(QFile::exists(updaterRecord));
    }

    // No further click: the ready download installs.
    ASSERT_TRUE(client.waitFor([] { return QFile::exists(updaterRecord); }));
    QFile arguments(updaterRecord);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arguments.readAll().startsWith("--setup="));
    // The script's file and the "Started" log record come about separately, so seeing the file
    // does not mean that the record is there yet.
    ASSERT_TRUE(client.waitFor([&] { return firstStatusRecord(client, "Started") >= 0; }));
    const long exitPage = firstEventWith(client, "AppExitUpdate");
    // A missing event gives -1, which would pass the order check below, so its presence is
    // asserted first. An exit page at index 40 and "Started" at 43 pass both checks.
    EXPECT_GE(exitPage, 0);
    EXPECT_LT(exitPage, firstStatusRecord(client, "Started"));
}

TEST_F(WelcomeUpdate, UpdateSkippedDuringTheDownloadNeverInstalls)
{
    ASSERT_TRUE(updateViewAt(0.2));
    ASSERT_TRUE(client.click(QStringLiteral("buttonInstallUpdate")));
    // Shows that the install request was pending, so that the skip that follows really has
    // something to cancel.
    ASSERT_TRUE(client.item(QStringLiteral("updateAvailableView"))->property("updateWhenReady").toBool());
    ASSERT_TRUE(client.click(QStringLiteral("buttonSkipUpdate")));
    ASSERT_TRUE(client.waitForViewState(AppState::Login));
    // The download still ends; nothing installs.
    ASSERT_TRUE(client.waitFor([&] { return firstStatusRecord(client, "UpdateReady") >= 0; }));
    // Tells something only after the wait for UpdateReady: before that, an install still waiting
    // for the download would leave no record either.
    EXPECT_FALSE(QFile::exists(updaterRecord));
    EXPECT_LT(firstEventWith(client, "AppExitUpdate"), 0);
    EXPECT_EQ(client.app().appState()->viewState(), AppState::Login);
    EXPECT_TRUE(
        appStatePageViewsFrom(0, { QStringLiteral("UpdateAvailableView"), QStringLiteral("LoginView") }));
}

// No click is made: the client has to reach the log-in by itself. The log message shows that the
// digest check refused the file, rather than no update having been offered.
TEST_F(WelcomeUpdate, UpdateWithAWrongDigestGivesWayToTheLogIn)
{
    ASSERT_TRUE(client.waitForViewState(AppState::Login));
    EXPECT_FALSE(client.logs().withMessage("sha256 signature of downloaded file is invalid").empty());
    EXPECT_FALSE(QFile::exists(updaterRecord));
    EXPECT_LT(firstEventWith(client, "AppExitUpdate"), 0);
}

TEST_F(WelcomeUpdate, QuickSetupShowsTheRoomAndJoinConnects)
{
    ASSERT_TRUE(client.logInAsAda());
    // Keeps the position after the HomeView page view, so that the later check starts there and
    // leaves out the page views of the log-in.
    const qsizetype pageViewsAtHome = appStatePageViewsAfter(QStringLiteral("HomeView"));
    client.app().clientService()->joinRoom(QStringLiteral("demo-room"), QString());
    ASSERT_TRUE(client.waitForViewState(AppState::QuickSetup));
    ASSERT_TRUE(waitForShown(QStringLiteral("buttonQuickSetupJoin")));
    EXPECT_TRUE(appStatePageViewsFrom(pageViewsAtHome, { QStringLiteral("QuickSetupView") }));
    EXPECT_EQ(itemText(client, QStringLiteral("quickSetupRoomName")), "Demo Room");
    EXPECT_EQ(itemText(client, QStringLiteral("quickSetupHeadline")), "You're about to join");
    EXPECT_EQ(itemText(client, QStringLiteral("buttonQuickSetupJoin")), "Join room");
    // No face video ratio known here: the preview keeps 4:3 (and the narrower panel).
    QQuickItem* view = client.item(QStringLiteral("quickSetupView"));
    EXPECT_EQ(view->property("preferredWidth").toDouble(), 776.0);
    QQuickItem* preview = client.item(QStringLiteral("quickSetupCameraPreview"));
    ASSERT_NE(preview, nullptr);
    // At 4:3 the height is 0.75 of the width: a width of 400 needs a height of 300, give or take
    // one pixel for rounding.
    EXPECT_NEAR(preview->height(), preview->width() * 0.75, 1.0);

    // Connecting may pass between two polls of a wait, so the states are collected from the change
    // signal instead.
    std::vector<AppState::ViewState> seen;
    QObject recording;
    // The `recording` object is the connection's context. Declared after `seen`, it is destroyed
    // first, which ends the connection before the vector captured by reference goes away.
    QObject::connect(client.app().appState(), &AppState::viewStateChanged, &recording,
        [&](AppState::ViewState state) { seen.push_back(state); });
    ASSERT_TRUE(client.click(QStringLiteral("buttonQuickSetupJoin")));
    ASSERT_TRUE(client.waitForViewState(AppState::Stage));
    EXPECT_NE(std::find(seen.begin(), seen.end(), AppState::Connecting), seen.end());
}

TEST_F(WelcomeUpdate, QuickSetupBackLeavesTheRoom)
{
    ASSERT_TRUE(client.logInAsAda());
    const qsizetype pageViewsAtHome = appStatePageViewsAfter(QStringLiteral("HomeView"));
    client.app().clientService()->joinRoom(QStringLiteral("demo-room"), QString());
    ASSERT_TRUE(client.waitForViewState(AppState::QuickSetup));
    ASSERT_TRUE(waitForShown(QStringLiteral("appStateViewBackButton")));
    ASSERT_TRUE(client.click(QStringLiteral("appStateViewBackButton")));
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    // The Home view alone shows only that the page changed; the empty room id and the closed
    // connection show that the service has left the room too.
    EXPECT_TRUE(client.app().clientService()->roomId().isEmpty());
    EXPECT_FALSE(client.app().clientService()->connected());
    EXPECT_TRUE(appStatePageViewsFrom(
        pageViewsAtHome, { QStringLiteral("QuickSetupView"), QStringLiteral("HomeView") }));
}

} // namespace
