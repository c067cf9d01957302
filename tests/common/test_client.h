#pragma once

// The real client in process, for tests of its user interface. One test program runs, in this
// order: a private Xvfb (Mesa OpenGL through GLX), python3-dbusmock's logind on a private system
// bus and its screen saver on the session bus the program was started on (tools/with-session-bus.sh
// gives it a keyring), the asked audio back end, the local platform on the deployment's platform
// port (with its user-stream server, web listener and media relay on free ports, and its control),
// then the program's own start steps and the real `App` with its `Main` window.
//
// There is one `App` per process: a fresh start is a CTest entry of its own, one per gtest filter
// (korvanta_add_client_tests in cmake/KorvantaTesting.cmake). The library brings its own main;
// the audio back end is KORVANTA_TEST_AUDIO ("null", the default, or "pulse" for a private
// PulseAudio server with the standard sinks, private_pulse.h), the platform's scenario the demo
// or the file KORVANTA_TEST_SCENARIO names. The client gets the test program's arguments (the
// CMake helper's defaults: --autoacceptwelcome --noupdate --bypasssettings --allowmultiple
// --skipportcheck --skipquicksetup).
//
// Two switches of the environment serve the network check (a client started without
// --skipportcheck): KORVANTA_TEST_DNS=1 runs the platform's name service with it, as
// korvanta-localplatform does (the check zones' SRV names on the deployment's name server and its
// fallback, port 53: root only); KORVANTA_TEST_PLATFORM_HELD=1 starts the client with no platform
// at all (API, user streams, relay and name service stopped) until the test calls startPlatform().
//
//     TEST_F(ClientTest, AdaSeesTheRoomInTheTitle)
//     {
//         ASSERT_TRUE(client.logInAsAda());
//         ASSERT_TRUE(client.join("demo-room"));
//         EXPECT_TRUE(client.waitForEval("app.title.indexOf('Demo Room') >= 0"));
//         EXPECT_TRUE(client.click("buttonLeaveRoom"));
//     }
//
// What a start finds on disk (settings files, a crash report of an earlier run) and the test seams
// of the start (AppCore::setDevModeOptionForTesting, Analytics::setDryRunByDefaultForTesting) are
// prepared by a ::testing::Environment that the test program adds at static initialisation: gtest
// sets it up before the harness starts the client (tests/client/analytics_settings_test.cpp).
// A test may end the client the way the user does (closing the main window); the harness then
// waits for that shutdown in place of its own.
//
// Every QML warning fails the test it came in (ClientTest checks after each test; the start's
// warnings count for the first), except the report that a developer document under
// "qrc:/qt/qml/Dev/" is missing: those documents are not delivered.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include "app_state.h"
#include "dbus_mock_fixture.h"
#include "log_capture.h"
#include "x11_test_support.h"

class App;

namespace localplatform {
class LocalPlatform; // local_platform.h
}

namespace testclient {

// The demo scenario's password of every user, and grace's second factor.
inline constexpr const char demoPassword[] = "korvanta-demo";
inline constexpr const char graceCode[] = "424242";

// How long a wait lasts at most: it only keeps a broken test from hanging.
inline constexpr int defaultTimeoutMs = 30000;

// Whether a QML warning fails the test: every one does except the report that a document under
// "qrc:/qt/qml/Dev/" does not exist.
bool qmlWarningFails(const QString& warning);

// A room_probe process (tests/userstream/room_probe.cpp): another user of the platform, logged in
// and in a room, driven by its command lines; every JSON line it prints is kept. Tests get theirs
// from TestClient::startProbeUser; its stderr and log go to files in `folder`.
class ProbeUser {
public:
    ProbeUser(const QString& name, const QStringList& arguments, const QString& folder);
    ~ProbeUser(); // "quit", then a kill if it does not end
    ProbeUser(const ProbeUser&) = delete;
    ProbeUser& operator=(const ProbeUser&) = delete;

    // Sends one command line ("chat hello", "permit user-ada VOICE off", "dm user user-ada hi",
    // "admit user-ada", "hand raise", ... as room_probe.cpp lists them).
    void send(const QString& line);
    // Sends the line and waits for its reply {"command":VERB,"ok":B}: success when ok is true.
    ::testing::AssertionResult command(const QString& line);
    // The first line from index `from` on that matches; an empty object once the time is up or the
    // probe ended.
    QJsonObject waitForLine(const std::function<bool(const QJsonObject&)>& match, std::size_t from = 0,
        int timeoutMs = defaultTimeoutMs);
    // Waits for {"state":"Connected"}: the probe is in its room.
    ::testing::AssertionResult waitUntilConnected();
    const std::vector<QJsonObject>& lines() const { return _lines; }
    const QString& name() const { return _name; }

private:
    void read();

    QString _name;
    QString _folder;
    QProcess _process;
    QByteArray _buffer;
    std::vector<QJsonObject> _lines;
};

// A notification as the client raised it through App.notificationManager.
struct Notification {
    QString context; // the NotificationContext's name
    int type = 0; // NotificationType::Type
    int priority = 0; // NotificationInfo::Priority
    QString title;
    QString message;
};

class TestClient {
public:
    // The running harness (it exists while the tests run).
    static TestClient& instance();

    // --- The pieces ---
    App& app();
    // The main window (`app` in QML).
    QQuickWindow* window();
    localplatform::LocalPlatform& platform();
    DBusMockFixture& mocks();
    // The test's own X connection for real input through XTest, opened on first use.
    x11test::XClient& x();
    // The records of the process's logger (log_capture.h).
    LogCapture& logs();

    // --- Log-in and rooms ---
    // Logs in through the client service as the log-in view does, once the log-in state is
    // reached, answering a second-factor request with `code`; done when logged in and the Home
    // view shows.
    ::testing::AssertionResult logIn(const QString& email, const QString& password, const QString& code = {});
    // ada@example.com with the demo password (a company admin and moderator of every demo room).
    ::testing::AssertionResult logInAsAda();
    // grace@example.com with the demo password and her second factor 424242.
    ::testing::AssertionResult logInAsGrace();
    // Joins the room (and group) as the room list does and waits for the Stage view with the
    // connection up. The default options skip the quick setup; with it shown, confirm it and use
    // waitForViewState.
    ::testing::AssertionResult join(const QString& roomId, const QString& subroomId = {});
    // Waits until AppState shows `view` (Stage: with the connection up).
    ::testing::AssertionResult waitForViewState(AppState::ViewState view, int timeoutMs = defaultTimeoutMs);
    // Logged in as ada, and the quick setup shown from `joinLink` (a korvanta://cmd/joinRoom link)
    // as a link from the system brings it; done once its panel shows (options with quick setup).
    ::testing::AssertionResult showQuickSetupAsAda(const QString& joinLink);

    // --- Other users ---
    // Starts room_probe as `email` (demo password) in `roomId` and waits until it is connected;
    // `extraArguments` go to room_probe (--code, --send, --directory, ...). The probe ends with the
    // test (ClientTest) or the harness.
    ProbeUser& startProbeUser(
        const QString& email, const QString& roomId, const QStringList& extraArguments = {});
    void stopProbeUsers();

    // --- The platform ---
    // Starts the platform that KORVANTA_TEST_PLATFORM_HELD kept stopped; fails when it runs already
    // or cannot start. Until then platformControl answers {"ok":false,"error":...}.
    ::testing::AssertionResult startPlatform();
    // One request of the local platform's control (platform_control.h: "state", "push", "options",
    // "subroom", "fail", ...) and its reply.
    QJsonObject platformControl(const QJsonObject& request);
    // The same as one line of the control socket ({"cmd":"state"}); a malformed line gets
    // {"ok":false,"error":...}.
    QJsonObject platformControl(const QString& line);

    // --- QML ---
    // Evaluates a JavaScript expression in the main window's context (`app`, `App` and the window's
    // ids resolve). A script error fails the test and gives an invalid value.
    QVariant eval(const QString& expression);
    // The first item whose objectName (= its id) is `objectName`, in the main window (its popups
    // included), then in the other windows; null when there is none.
    QQuickItem* item(const QString& objectName) const;
    // The item of that objectName once it shows with a size (a panel opening, a popup placing
    // itself); null when it never does within the timeout.
    QQuickItem* visibleItem(const QString& objectName, int timeoutMs = defaultTimeoutMs);
    // Whether the item shows now: visible in a shown window, with a size, and neither it nor an
    // item around it faded out to opacity 0. False for null.
    static bool shown(const QQuickItem* item);
    // The same for item(objectName).
    bool shown(const QString& objectName) const;
    // The first item below `root` (depth first, `root` itself not included) whose objectName is
    // `objectName`; null when there is none or `root` is null. Tells apart items of one name in
    // two places (a page of the settings overlay and the same page in the sidebar).
    static QQuickItem* descendant(QQuickItem* root, const QString& objectName);

    // --- Input (QTest events to the item's window) ---
    // A click at the item's centre. Fails when the item is missing or not visible.
    ::testing::AssertionResult click(const QString& objectName, Qt::MouseButton button = Qt::LeftButton);
    // A click once the item exists, shows and has a size: for items that come with a layout
    // change (a chip moving into a menu, a panel opening).
    ::testing::AssertionResult clickWhenShown(const QString& objectName, int timeoutMs = defaultTimeoutMs);
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    // A click once the item shows and has stood in the same place for a quarter of a second of
    // frames: popups place themselves after opening, lists and rows lay out and slide their
    // entries in on the frame clock, and a click before that lands elsewhere. `what` names the
    // item in the failure.
    ::testing::AssertionResult clickWhenStill(
        QQuickItem* item, const QString& what, Qt::MouseButton button = Qt::LeftButton);
    ::testing::AssertionResult clickWhenStill(const QString& objectName, Qt::MouseButton button = Qt::LeftButton);
    void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Each character as a key click to the focus item.
    void typeText(const QString& text);

    // --- Waits (the event loop runs; never a timing assertion) ---
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = defaultTimeoutMs);
    // Until the expression (see eval) is truthy. An error while waiting counts as not yet; it fails
    // the wait only when it lasts to the end.
    bool waitForEval(const QString& expression, int timeoutMs = defaultTimeoutMs);
    // Until the item has stood in the same place of its scene for a quarter of a second.
    bool waitUntilStill(QQuickItem* item, int timeoutMs = defaultTimeoutMs);

    // --- What the client put out, since the start ---
    // Screen-reader announcements (the messages App.accessibilityManager announced).
    QStringList announcements() const;
    QList<Notification> notifications() const;
    // URLs the client asked the desktop to open (http, https, mailto, file, tel, ftp and the
    // client's own "korvanta" links): recorded, never opened.
    QList<QUrl> openedUrls() const;
    // Every QML warning, and those that fail the test (qmlWarningFails).
    QStringList qmlWarnings() const;
    QStringList failingQmlWarnings() const;
    // The failing warnings that came since the last call (ClientTest's check after each test).
    QStringList takeFailingQmlWarnings();

    // --- Pictures ---
    // A PNG of the main window in the build tree (tests/grabs/<Suite>.<Test>-<name>.png); its path,
    // empty when the window could not be grabbed.
    QString grab(const QString& name);

    struct Impl;
    explicit TestClient(Impl* impl);

private:
    Impl* _impl;
};

// The library's main: the harness around RUN_ALL_TESTS.
int runClientTests(int argc, char** argv);

// Whether the program runs a test of `suite` (a start prepared by a ::testing::Environment
// prepares only what the filter's suites need).
bool runsSuite(const char* suite);

// Skips the whole program for something its tests need that is not installed here: call it with
// GTEST_SKIP in a ::testing::Environment's SetUp. A run that did not fail then ends with 77 (the
// CTest entries' SKIP_RETURN_CODE) instead of passing.
void skipProgram(const std::string& reason);

// pactl against the harness's sound server: the harness points PULSE_SERVER at it, so the host's
// own sound server is never asked. `ok` tells whether it ended normally with status 0.
QString pactl(const QStringList& arguments, bool* ok = nullptr);

} // namespace testclient

// The fixture of client tests: `client` is the harness; after each test the QML warnings are
// checked and the probes that the test started end.
class ClientTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Until the expression (TestClient::eval) is truthy; the failure names it.
    ::testing::AssertionResult becomes(const QString& expression);
    testclient::TestClient& client = testclient::TestClient::instance();
};
