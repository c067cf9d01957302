// The screenshot walks of the starts that the demo walk skips (screenshot_walk.h), one suite per
// start (each its own CTest entry with its own options, tests/client/CMakeLists.txt):
// - a first start on fresh settings after a crash: the welcome, the crash report, the second
//   factor and its outdated session, the profile and the log-out alert over home, the error of a
//   used magic link, the quick setup of a room;
// - a start with the platform stopped: the network error, the settings window it opens on its
//   network page (the failed check, the manual editor before and after Connect) and the proxy
//   credentials window;
// - a start against a platform that wants a newer build: the version-outdated view;
// - a start with an update on the update port: the update view and its "what's new" dialog;
// - a start whose update server never answers: the version check's busy indicator.
// What a start finds on disk (the crash report, the updater) is prepared before the client starts.

#include <cmath>
#include <vector>

#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrl>

#include "app.h"
#include "app_state.h"
#include "core/deployment.h"
#include "media/proxy_manager.h"
#include "prepared_start.h"
#include "screenshot_walk.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using screenshotwalk::exposedWindow;
using screenshotwalk::loginPagesAtRest;
using screenshotwalk::pressWhenShown;
using screenshotwalk::Step;
using testclient::runsSuite;
using testclient::TestClient;
using View = AppState::ViewState;

// Readies what a client meets at start, for the suite that is about to run. GoogleTest calls SetUp
// of a global environment before the first test and TearDown after the last, so the work is done
// before a fixture exists. Each block is guarded by runsSuite, which keeps one start's preparation
// out of another: the crash report is written for the first start alone. A failed ASSERT leaves
// SetUp at once, and GoogleTest then runs no tests.
class PreparedStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The crash-report step expects View::CrashReport straight after the welcome, so the
        // report must exist before the client starts.
        if (runsSuite("ScreenshotWalkFirstStart")) {
            ASSERT_TRUE(preparedstart::writeCrashReport());
        }
        // The port is opened ahead of the client so that its version check finds a listener. The
        // update suite shares the updater below but does not open the port here, which leaves it
        // free for the server that offers the update.
        if (runsSuite("ScreenshotWalkVersionCheck"))
            ASSERT_TRUE(_silentUpdateServer.listen(deployment::updatePort()));
        if (runsSuite("ScreenshotWalkUpdate") || runsSuite("ScreenshotWalkVersionCheck")) {
            // Updates are checked for only where the updater program is; the walk never installs.
            ASSERT_TRUE(_updaterFolder.isValid());
            // The folder's validity is asserted first because this path is only usable if the
            // temporary directory could be created.
            ASSERT_TRUE(preparedstart::writeIdleUpdater(_updaterFolder.path()));
            // A static setter, so it can be called while there is no App yet. It comes after the
            // updater is written: if the write fails, the ASSERT returns and the application is
            // never pointed at an incomplete folder.
            App::setUpdaterFolderForTesting(_updaterFolder.path());
        }
    }

    // Runs for each suite of this program, including those for which SetUp never opened the port.
    void TearDown() override { _silentUpdateServer.close(); }

private:
    // A member rather than a local of SetUp, because QTemporaryDir deletes its directory when
    // destroyed, and the updater has to stay on disk while the tests run.
    QTemporaryDir _updaterFolder;
    preparedstart::SilentPort _silentUpdateServer;
};

// The initializer registers the environment during static initialization, before the tests are
// run. GoogleTest takes ownership of the object, so it must not be deleted here. The pointer is
// not read again, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const preparedStart
    = ::testing::AddGlobalTestEnvironment(new PreparedStart);

// LoginView.ViewState of the pages the walk pictures.
constexpr int totpTokenPage = 4;
// Compared as a plain integer with the view's currentViewState property, so the compiler cannot
// notice a renumbering: these two values have to be kept in step with LoginView by hand.
constexpr int sessionOutdatedPage = 6;

// Used by two steps on purpose. In home-profile it logs ada in; in magic-link-error the same, now
// spent, token has to be refused. Giving the two steps different tokens would lose the second
// case.
const QUrl magicLink(QStringLiteral("korvanta://127.0.0.1?magicToken=demo-magic-ada&vanitySubdomain=demo"));

// Tells whether the login view shows the given page and has come to rest, so that no picture is
// taken in the middle of a page change.
bool onLoginPage(TestClient& client, int page)
{
    const QQuickItem* view = client.item(QStringLiteral("loginView"));
    // A missing view ends the test before it is dereferenced. A missing property would read as 0,
    // which matches neither page constant. The state number alone is not enough, as
    // loginPagesAtRest must hold too.
    return view && view->property("currentViewState").toInt() == page && loginPagesAtRest(client);
}

// Clicks the field and types the text into it.
::testing::AssertionResult typeInto(TestClient& client, const QString& field, const QString& text)
{
    // The press comes first because typeText takes no field: the text goes to whatever has the
    // focus.
    const ::testing::AssertionResult pressed = pressWhenShown(client, field);
    if (pressed)
        client.typeText(text);
    // Reports the press only. Whether the text arrived shows in what a caller does next, such as
    // submitting the form.
    return pressed;
}

// Home, with the company choice that a log-in of ada offers answered by her current company.
::testing::AssertionResult homeWithTheChoiceClosed(TestClient& client)
{
    // The four stages run in order, and the first that fails is returned with its own message:
    // home is reached, the choice is offered, a company is pressed, the dialog is gone.
    const ::testing::AssertionResult home = client.waitForViewState(View::Home);
    if (!home)
        return home;
    // The flag turning false is taken as the sign that the dialog has been offered.
    if (!client.waitForEval(QStringLiteral("!app.autoShowCompanySwitchDialog")))
        return ::testing::AssertionFailure() << "the company choice was not offered";
    // The button's object name carries the company's id after the underscore, here demo-company.
    const ::testing::AssertionResult chosen
        = pressWhenShown(client, QStringLiteral("buttonSelectCompany_demo-company"));
    if (!chosen)
        return chosen;
    // Waits until the dialog's item no longer exists, so that a caller's next click, for example
    // on the avatar, does not meet a dialog that is still closing.
    if (!client.waitFor([&] { return client.item(QStringLiteral("textSelectCompany")) == nullptr; }))
        return ::testing::AssertionFailure() << "the company choice did not close";
    return ::testing::AssertionSuccess();
}

// The steps form one chain on a single client, and each action starts from the screen the step
// before it left: login-totp, for instance, begins by pressing Continue on the crash report.
// Reordering or removing a step therefore breaks those after it. The path runs from the welcome
// through grace's interrupted log-in, ada's log-in by link, her log-out and the refused link to
// her second log-in and the room.
std::vector<Step> firstStartSteps()
{
    return {
        { QStringLiteral("welcome"), [](TestClient&) { return ::testing::AssertionSuccess(); }, View::Welcome,
            { { QStringLiteral("welcomeView"), {} },
                { QStringLiteral("welcomeTitle"), QStringLiteral("Welcome to korvanta") },
                { QStringLiteral("buttonWelcomeContinue"), {} } },
            QStringLiteral("fresh settings"),
            [](TestClient& client) { return !client.app().welcomeAccepted(); } },
        { QStringLiteral("crash-report"),
            [](TestClient& client) {
                return pressWhenShown(client, QStringLiteral("buttonWelcomeContinue"));
            },
            View::CrashReport,
            { { QStringLiteral("crashReportView"), {} },
                { QStringLiteral("appStateErrorTitle"), QStringLiteral("korvanta Quit Unexpectedly") },
                { QStringLiteral("appStateErrorSecondaryButton"), QStringLiteral("Continue") } },
            {}, {} },
        // grace through the form: her second factor is asked for.
        { QStringLiteral("login-totp"),
            [](TestClient& client) {
                ::testing::AssertionResult done
                    = pressWhenShown(client, QStringLiteral("appStateErrorSecondaryButton"));
                // The result is threaded through the whole action: once a part fails, the later
                // ones are skipped and that first failure is returned. If the login view never
                // came, nothing would be typed and the message would speak of the view.
                if (done)
                    done = client.waitForViewState(View::Login);
                // The e-mail and password fields are reached through this button on the join
                // options.
                if (done)
                    done = pressWhenShown(client, QStringLiteral("joinOptionsSignIn"));
                if (done)
                    done = typeInto(
                        client, QStringLiteral("loginFormEmail"), QStringLiteral("grace@example.com"));
                if (done)
                    done = typeInto(client, QStringLiteral("loginFormPassword"),
                        QString::fromLatin1(testclient::demoPassword));
                return done ? pressWhenShown(client, QStringLiteral("loginFormSignIn")) : done;
            },
            View::Login, { { QStringLiteral("totpTokenFormInput"), {} } },
            QStringLiteral("the code page at rest"),
            [](TestClient& client) { return onLoginPage(client, totpTokenPage); } },
        { QStringLiteral("login-session-outdated"),
            [](TestClient& client) {
                // The fault is set before the code is submitted, since it has to meet that very
                // call. It names the one method that finishes the second factor, with gRPC status
                // 16 (UNAUTHENTICATED) and the status metadata alongside. The count of 1 keeps it
                // from lasting into the log-ins of later steps.
                const QJsonObject reply = client.platformControl(QJsonObject { { "cmd", "fail" },
                    { "method",
                        QStringLiteral("/authService.v2.AuthService/FinishMultiFactorAuthentication") },
                    { "grpcStatus", 16 },
                    { "statusMetadata",
                        QJsonObject { { "status", "1049" }, { "message", "session outdated" } } },
                    { "times", 1 } });
                // A reply without "ok" also reads as false and stops the step here, where the
                // cause is plain, instead of later as a page that never appears.
                if (!reply.value(QStringLiteral("ok")).toBool())
                    return ::testing::AssertionFailure() << "the platform refused the fault";
                ::testing::AssertionResult done = typeInto(
                    client, QStringLiteral("totpTokenFormInput"), QString::fromLatin1(testclient::graceCode));
                // Pressing the button sends the code and so meets the prepared fault; the step
                // then expects the outdated-session page instead of home.
                return done ? pressWhenShown(client, QStringLiteral("totpTokenFormPrimaryButton")) : done;
            },
            View::Login, { { QStringLiteral("tokenOutdatedViewPrimaryButton"), {} } },
            QStringLiteral("the outdated-session page at rest"),
            [](TestClient& client) { return onLoginPage(client, sessionOutdatedPage); } },
        // ada by the magic link, her profile open over home.
        { QStringLiteral("home-profile"),
            [](TestClient& client) {
                ::testing::AssertionResult done
                    = pressWhenShown(client, QStringLiteral("tokenOutdatedViewPrimaryButton"));
                // Leaves before the link is delivered, so that a failed press is reported as such
                // and not hidden by a log-in that follows.
                if (!done)
                    return done;
                // Raises the signal directly, which takes the place of the system handing the
                // program a link.
                emit client.app().launchUrl().urlChanged(magicLink);
                // The company choice has to be gone before the avatar can be clicked.
                done = homeWithTheChoiceClosed(client);
                return done ? pressWhenShown(client, QStringLiteral("homeViewAvatar")) : done;
            },
            View::Home,
            { { QStringLiteral("textProfileDetails"), QStringLiteral("London \u2022 ada@example.com") },
                { QStringLiteral("buttonProfileLogout"), {} } },
            {}, {} },
        { QStringLiteral("home-logout-alert"),
            [](TestClient& client) { return pressWhenShown(client, QStringLiteral("buttonProfileLogout")); },
            View::Home,
            { { QStringLiteral("buttonLogoutAlertConfirm"), {} },
                { QStringLiteral("buttonLogoutAlertCancel"), {} } },
            QStringLiteral("the profile closed"),
            [](TestClient& client) { return client.item(QStringLiteral("textProfileDetails")) == nullptr; } },
        // The same magic link again: the platform refuses it.
        { QStringLiteral("magic-link-error"),
            [](TestClient& client) {
                ::testing::AssertionResult done
                    = pressWhenShown(client, QStringLiteral("buttonLogoutAlertConfirm"));
                // The log-out must have led back to the login view before the link is sent again;
                // otherwise it would reach a client that is still logged in.
                if (done)
                    done = client.waitForViewState(View::Login);
                if (done)
                    emit client.app().launchUrl().urlChanged(magicLink);
                // Success here means only that the link was delivered. The refusal itself is
                // established by the step's expected view and its condition below.
                return done;
            },
            View::MagicLoginToken,
            { { QStringLiteral("magicLoginTokenView"), {} },
                { QStringLiteral("appStateErrorTitle"), QStringLiteral("Something went wrong...") } },
            QStringLiteral("the log-in failed"),
            [](TestClient& client) {
                // The view being present does not yet prove a refusal, so its "failed" property is
                // read as well.
                const QQuickItem* view = client.item(QStringLiteral("magicLoginTokenView"));
                return view && view->property("failed").toBool();
            } },
        { QStringLiteral("quick-setup"),
            [](TestClient& client) {
                ::testing::AssertionResult done
                    = pressWhenShown(client, QStringLiteral("appStateErrorSecondaryButton"));
                // The button pressed above has the same object name as the one on the crash
                // report; here it leaves the failed link's view. Ada then logs in afresh, which
                // brings the company choice up once more.
                if (done)
                    done = client.logInAsAda();
                if (done)
                    done = homeWithTheChoiceClosed(client);
                // The join is asked of the service directly rather than through the home view, and
                // nothing is returned from it here. That it worked shows in View::QuickSetup and
                // the room's name.
                if (done)
                    client.app().clientService()->joinRoom(QStringLiteral("demo-room"), QString());
                return done;
            },
            View::QuickSetup,
            { { QStringLiteral("quickSetupView"), {} }, { QStringLiteral("buttonQuickSetupJoin"), {} } },
            // The title above the panel is not shown on a small screen; the room's name is the
            // view's either way.
            QStringLiteral("the room's name Demo Room, the grid inside the panel"),
            [](TestClient& client) {
                const QQuickItem* view = client.item(QStringLiteral("quickSetupView"));
                // Null if the view is missing or has no such property, so one check of the panel
                // below also covers the view.
                const QQuickItem* panel = view ? view->property("panel").value<QQuickItem*>() : nullptr;
                const QQuickItem* grid = client.item(QStringLiteral("quickSetupGrid"));
                // Past this check view, panel and grid are all non-null. The header text has to
                // end with a line break and the room's name, so whatever line stands before the
                // name is left open.
                if (!panel || !grid
                    || !view->property("smallScreenHeaderItemText")
                            .toString()
                            .endsWith(QStringLiteral("\nDemo Room")))
                    return false;
                // The grid's own rectangle is brought into the panel's coordinates, because the
                // two need not share a parent.
                const QRectF inPanel
                    = grid->mapRectToItem(panel, QRectF(0, 0, grid->width(), grid->height()));
                // Half a pixel of overhang is allowed on each side for fractional layout. In a
                // panel 400 wide, a grid from -0.4 to 400.3 passes, while one starting at -0.6
                // fails.
                return QRectF(0, 0, panel->width(), panel->height())
                    .adjusted(-0.5, -0.5, 0.5, 0.5)
                    .contains(inPanel);
            } },
    };
}

// Exists to give the suite its own name. PreparedStart compares that name as a string, so renaming
// the class without changing the string there would silently drop the crash report.
class ScreenshotWalkFirstStart : public ClientTest { };

TEST_F(ScreenshotWalkFirstStart, EveryStepInEveryTheme)
{
    // The fixture's client has already been started when the steps are handed over, so the first
    // step needs no action of its own.
    screenshotwalk::walkThrough(client, QStringLiteral("first-start"), firstStartSteps());
}

// PreparedStart has no block for this suite: nothing is put on disk or on the update port for it.
class ScreenshotWalkNetwork : public ClientTest { };

TEST_F(ScreenshotWalkNetwork, EveryStepInEveryTheme)
{
    // One chain again: the error view opens the settings window, whose manual card is picked and
    // then submitted empty. The application's own view stays NetworkError throughout, since the
    // later steps take place in separate windows.
    screenshotwalk::walkThrough(client, QStringLiteral("network"),
        { { QStringLiteral("network-error"), [](TestClient&) { return ::testing::AssertionSuccess(); },
            View::NetworkError,
            { { QStringLiteral("networkErrorView"), {} },
                { QStringLiteral("appStateErrorTitle"), QStringLiteral("Network problems detected") },
                { QStringLiteral("networkErrorPortCheckerResults"), {} } },
            QStringLiteral("the platform stopped, the results centred in the panel"),
            [](TestClient& client) {
                const QQuickItem* view = client.item(QStringLiteral("networkErrorView"));
                const QQuickItem* panel = view ? view->property("panel").value<QQuickItem*>() : nullptr;
                const QQuickItem* results = client.item(QStringLiteral("networkErrorPortCheckerResults"));
                // Compares the middle of the results with the middle of the panel, allowing less
                // than one pixel. Results 300 wide at x 100 in a panel of 500 have their middle at
                // 250, the panel's is 250 too, and the step passes; at x 102 the difference is 2
                // and it does not. The width must be above 0 so that results not yet laid out are
                // not accepted.
                return panel && results && results->width() > 0
                    && std::abs(results->mapToItem(panel, QPointF(results->width() / 2, 0)).x()
                           - panel->width() / 2)
                    < 1;
            } },
            // "Open network settings": the settings window on its network page, the failed
            // check shown by the automatic card and the inline error.
            { QStringLiteral("settings-network-error"),
                [](TestClient& client) { return client.click(QStringLiteral("appStateErrorSecondaryButton")); },
                View::NetworkError,
                { { QStringLiteral("settingsNetwork"), {} }, { QStringLiteral("networkInlineError"), {} },
                    { QStringLiteral("networkApplyAnyway"), QStringLiteral("Apply anyway") } },
                QStringLiteral("the automatic card in error"),
                [](TestClient& client) {
                    // The card is read through its cardState number: 3 is the error state here,
                    // and 2 is the editing state in the next step. The callable after this
                    // condition returns the settings window, where this step's items are.
                    const QQuickItem* card = client.item(QStringLiteral("networkCardAutomatic"));
                    return card && card->property("cardState").toInt() == 3;
                },
                [](TestClient&) { return exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
            { QStringLiteral("settings-network-manual"),
                [](TestClient& client) { return client.click(QStringLiteral("networkCardManual")); },
                View::NetworkError,
                { { QStringLiteral("networkManualEditor"), {} }, { QStringLiteral("networkConnect"), QStringLiteral("Connect") } },
                QStringLiteral("the manual card editing, nothing stored, no field marked"),
                [](TestClient& client) {
                    const QQuickItem* card = client.item(QStringLiteral("networkCardManual"));
                    const QQuickItem* host = client.item(QStringLiteral("networkManualHost"));
                    // The host must not be marked yet. This is the counterpart of the next step,
                    // where pressing Connect is what brings the marks.
                    return card && card->property("cardState").toInt() == 2 && host
                        && !host->property("displayError").toBool();
                },
                [](TestClient&) { return exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
            { QStringLiteral("settings-network-manual-invalid"),
                [](TestClient& client) { return client.click(QStringLiteral("networkConnect")); },
                View::NetworkError, { { QStringLiteral("networkManualEditor"), {} } },
                QStringLiteral("Connect with empty fields marks host and port"),
                [](TestClient& client) {
                    const QQuickItem* host = client.item(QStringLiteral("networkManualHost"));
                    const QQuickItem* port = client.item(QStringLiteral("networkManualPort"));
                    // Both fields have to be marked: a form that stopped at the first empty field
                    // would not pass.
                    return host && port && host->property("displayError").toBool()
                        && port->property("displayError").toBool();
                },
                [](TestClient&) { return exposedWindow(QStringLiteral("windowAdvancedSettings")); } },
            // The proxy's request for credentials, as the proxy manager makes it.
            { QStringLiteral("proxy-credentials"),
                [](TestClient& client) {
                    // Emitting the manager's signal opens the window without a real proxy. The
                    // action does not wait for it; the condition below holds once the popup's
                    // window is exposed.
                    emit client.app().proxyManager()->askProxyCredentials(QStringLiteral("proxy.example"), 3128);
                    return ::testing::AssertionSuccess();
                },
                View::NetworkError,
                { { QStringLiteral("proxyCredentialsUsername"), {} },
                    { QStringLiteral("proxyCredentialsSubmit"), QStringLiteral("Submit") } },
                QStringLiteral("the credentials window for proxy.example:3128, shown"),
                [](TestClient&) { return exposedWindow(QStringLiteral("proxyCredentialsPopup")) != nullptr; },
                [](TestClient&) { return exposedWindow(QStringLiteral("proxyCredentialsPopup")); } } });
}

// A single step with an empty action: the start alone has to bring the client to this view.
class ScreenshotWalkOutdated : public ClientTest { };

TEST_F(ScreenshotWalkOutdated, EveryStepInEveryTheme)
{
    screenshotwalk::walkThrough(client, QStringLiteral("outdated"),
        { { QStringLiteral("version-outdated"), [](TestClient&) { return ::testing::AssertionSuccess(); },
            View::VersionOutdated,
            { { QStringLiteral("versionOutdatedView"), {} },
                { QStringLiteral("appStateErrorTitle"), QStringLiteral("korvanta update required") } },
            QStringLiteral("the platform wants a newer build"), {} } });
}

// Depends on the updater folder from PreparedStart, without which the client would not look for an
// update.
class ScreenshotWalkUpdate : public ClientTest { };

TEST_F(ScreenshotWalkUpdate, EveryStepInEveryTheme)
{
    screenshotwalk::walkThrough(client, QStringLiteral("update"),
        { { QStringLiteral("update-available"), [](TestClient&) { return ::testing::AssertionSuccess(); },
              View::UpdateAvailable,
              { { QStringLiteral("updateAvailableView"), {} },
                  { QStringLiteral("updateAvailableTitle"), QStringLiteral("A new update is available") },
                  { QStringLiteral("buttonInstallUpdate"), {} } },
              QStringLiteral("the update offered on the update port"), {} },
            { QStringLiteral("update-whats-new"),
                [](TestClient& client) {
                    // The dialog opens over the update view, so the expected view state is the
                    // same as in the step before.
                    return pressWhenShown(client, QStringLiteral("buttonDiscoverWhatsNew"));
                },
                View::UpdateAvailable,
                { { QStringLiteral("whatsNewTitle"), {} }, { QStringLiteral("buttonWhatsNewGotIt"), {} } },
                {}, {} } });
}

// Needs both preparations of PreparedStart: the updater folder, so that a check is made, and the
// silent port, so that it does not finish.
class ScreenshotWalkVersionCheck : public ClientTest { };

TEST_F(ScreenshotWalkVersionCheck, EveryStepInEveryTheme)
{
    screenshotwalk::walkThrough(client, QStringLiteral("version-check"),
        { { QStringLiteral("version-check"),
            [](TestClient& client) {
                // The view gives the silent server three seconds; the walk needs longer.
                QQuickItem* view = nullptr;
                // The lambda stores what it finds in the outer variable, so once waitFor succeeds
                // the pointer is set and can be used below.
                if (!client.waitFor([&] { return (view = client.item(QStringLiteral("versionCheckView"))); }))
                    return ::testing::AssertionFailure() << "no version check view";
                // Has to happen before the three seconds are over, which is why it is done as soon
                // as the view is found and not after the step's other conditions.
                view->setProperty("abortInterval", 600000);
                return ::testing::AssertionSuccess();
            },
            View::VersionCheck, { { QStringLiteral("appStateBusyIndicatorSpinner"), {} } },
            QStringLiteral("the update server silent, the check running"),
            [](TestClient& client) {
                // Confirms that the check is still in progress, as a spinner on the screen would
                // not by itself show that.
                return client.eval(QStringLiteral("App.updateStatus === Updater.Checking")).toBool();
            } } });
}

} // namespace
