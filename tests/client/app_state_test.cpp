/*
 * Drives the AppState machine against a double of its inputs, without a client, a network or a
 * window. A test sets members of InputsDouble, announces them with changed() or enters a state
 * directly with from(), and lets the queued evaluations run out in settle(). It then reads the
 * result from four places: the state and view getters, the values and calls the double received,
 * the signals, and the "reason" field of the log records. The two table tests build a machine per
 * row instead of using the fixture's. What outlives a machine is the static mark of a finished
 * update check and the shared log capture, so both are reset before each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>

#include "app_state.h"
#include "app_state_inputs.h"
#include "log_capture.h"
#include "shutdown/shutdown_handler.h"

namespace {

using Code = ServiceError::Code;
using Status = Updater::Status;

// The inputs as plain members; `calls` records every call in order.
class InputsDouble : public AppStateInputs {
public:
    // With these defaults a start passes the launch and then waits in StateNetworkCheck, since the
    // welcome is accepted and netFinished is false. Tests set just what differs, so changing a
    // default changes the starting point of all of them.
    bool welcome = true;
    bool crashReport = false;
    bool quickSetupOff = false;
    Status update = Status::Checking;
    bool netFinished = false;
    bool netOk = true;
    Code error = Code::NoError;
    bool isLoggedIn = false;
    bool isValidService = false;
    bool isConnected = false;
    bool isMagicLogin = false;
    bool isMagicJoin = false;
    bool pendingJoin = false;
    bool currentRoom = false;

    // Holds the update check and the three proxy calls. The setters below overwrite a member
    // instead, so a test can compare this list exactly, however often the machine repeats a
    // setter.
    QStringList calls;
    bool serviceEnabled = false;
    bool joinAllowed = false;
    QString crashState;
    QString crashView;
    bool skipCrashView = false;

    bool welcomeAccepted() const override { return welcome; }
    bool showCrashReportView() const override { return crashReport; }
    bool quickSetupDisabled() const override { return quickSetupOff; }
    Updater::Status updateStatus() const override { return update; }
    bool networkCheckFinished() const override { return netFinished; }
    bool networkCheckSucceeded() const override { return netOk; }
    ServiceError::Code serviceError() const override { return error; }
    bool loggedIn() const override { return isLoggedIn; }
    bool validService() const override { return isValidService; }
    bool connected() const override { return isConnected; }
    bool magicLogin() const override { return isMagicLogin; }
    bool magicJoin() const override { return isMagicJoin; }
    bool pendingDirectJoin() const override { return pendingJoin; }
    bool hasCurrentRoom() const override { return currentRoom; }

    void checkUpdates() override { calls << QStringLiteral("checkUpdates"); }
    void revertProxy() override { calls << QStringLiteral("revert"); }
    // The bool is formatted as a number, so the expected text is "reapply(0)" for false, not
    // "reapply(false)".
    void reapplyProxy(bool testOnly) override { calls << QStringLiteral("reapply(%1)").arg(testOnly); }
    void cancelProxy() override { calls << QStringLiteral("cancel"); }
    void setServiceEnabled(bool enabled) override { serviceEnabled = enabled; }
    void setJoinAllowed(bool allowed) override { joinAllowed = allowed; }
    void setSkipCrashReportView(bool skip) override { skipCrashView = skip; }
    void setCrashAppState(const QString& state) override { crashState = state; }
    void setCrashAppStateView(const QString& view) override { crashView = view; }
};

// GoogleTest builds a new fixture per test, so the machine begins in StateLaunch with no view, and
// nothing set on the double carries over.
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mark is static and survives the machine. Without the reset, a test that runs after
        // one which got past the update check would skip the check, and its expected
        // "checkUpdates" call would be missing.
        AppState::resetUpdateCheckFinishedForTesting();
        // SetUp runs after the members are constructed, so this also drops whatever was logged
        // while the machine was being made.
        LogCapture::instance().clear();
    }

    // Runs queued evaluations until the machine settles.
    void settle()
    {
        // One evaluation may change the state and thereby queue the next, so a single pass need
        // not be enough. The passes handle pending events and do not wait for time to go by: work
        // that depends on a longer timer would not be finished here.
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }

    // Starts the machine as App does, then lets it run.
    void start()
    {
        appState.update();
        settle();
    }

    // Sets the state directly and lets the machine run from there.
    void from(AppState::State state)
    {
        // No update() is needed as in start(): stateChanged is connected to AppState::update, so
        // entering a different state brings on its evaluation. Setting the state the machine is
        // already in emits nothing and would evaluate nothing.
        appState.setState(state, "test");
        settle();
    }

    // The double's members are plain values that announce nothing when assigned. Set all that
    // belong to one change first, then call this once, so that the machine sees them together.
    void changed()
    {
        emit inputs.changed();
        settle();
    }

    std::string lastReason(const char* message) const
    {
        const auto records = LogCapture::instance().withMessage(message);
        return records.empty() ? std::string("<none>") : records.back().field("reason");
    }

    // The order of these three matters: the machine takes the registry and the inputs in its
    // constructor, so they are declared first, and as members are destroyed in reverse, the
    // machine goes before them.
    ShutdownHandler handler { nullptr };
    InputsDouble inputs;
    AppState appState { inputs, handler.registry(), nullptr };
};

// The network and update results are set before the start, so one settle() carries the machine
// through the launch and both checks to StateLogin. From there each step changes one input and
// checks where it leads.
TEST_F(AppStateTest, MainPathFromLaunchToStage)
{
    inputs.netFinished = true;
    inputs.update = Status::NoUpdateAvailable;
    start();
    EXPECT_EQ(appState.state(), AppState::StateLogin);
    EXPECT_EQ(appState.viewState(), AppState::Login);
    EXPECT_TRUE(inputs.serviceEnabled);
    EXPECT_FALSE(inputs.joinAllowed);
    // The first two calls belong to the network check, the last two to its successful end and the
    // update check after it. The list is compared whole, so an extra or reordered call fails too.
    EXPECT_EQ(inputs.calls, QStringList({ "revert", "reapply(0)", "cancel", "checkUpdates" }));

    inputs.isLoggedIn = true;
    changed();
    EXPECT_EQ(appState.state(), AppState::StatePostLogin);
    EXPECT_EQ(appState.viewState(), AppState::Home);

    inputs.isValidService = true;
    changed();
    EXPECT_EQ(appState.state(), AppState::StateRoomEnter);
    EXPECT_EQ(appState.viewState(), AppState::Connecting);
    // StateRoomEnter has two views: Connecting while there is no current room, QuickSetup once
    // there is one. The state itself waits for enterRoom(), because quick setup is not disabled
    // here.
    inputs.currentRoom = true;
    changed();
    EXPECT_EQ(appState.viewState(), AppState::QuickSetup);

    appState.enterRoom();
    settle();
    EXPECT_EQ(appState.state(), AppState::StateConnectingRoom);
    EXPECT_TRUE(inputs.joinAllowed);
    inputs.isConnected = true;
    changed();
    EXPECT_EQ(appState.state(), AppState::StateInRoom);
    EXPECT_EQ(appState.viewState(), AppState::Stage);
    EXPECT_TRUE(inputs.joinAllowed);
    EXPECT_EQ(inputs.crashState, "StateInRoom");
    EXPECT_EQ(inputs.crashView, "Stage");
    EXPECT_FALSE(inputs.skipCrashView);
}

TEST_F(AppStateTest, ChangesAreLoggedWithTheirFields)
{
    // Holding the launch at the welcome leaves exactly one view change to log, from None to
    // Welcome, which lets the test insist on a single record.
    inputs.welcome = false;
    start();
    const auto views = LogCapture::instance().withMessage("viewState changed");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].field("previous"), "None");
    EXPECT_EQ(views[0].field("new"), "Welcome");
    EXPECT_EQ(views[0].field("state"), "StateLaunch");
    EXPECT_EQ(views[0].field("reason"), "welcome not accepted");
    EXPECT_TRUE(views[0].hasField("obj"));

    inputs.welcome = true;
    changed();
    const auto states = LogCapture::instance().withMessage("state changed");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0].field("previous"), "StateLaunch");
    EXPECT_EQ(states[0].field("new"), "StateNetworkCheck");
    EXPECT_EQ(states[0].field("reason"), "launch state is done");
    EXPECT_TRUE(states[0].hasField("obj"));
}

TEST_F(AppStateTest, WelcomeHoldsTheLaunchUntilAccepted)
{
    inputs.welcome = false;
    start();
    EXPECT_EQ(appState.state(), AppState::StateLaunch);
    EXPECT_EQ(appState.viewState(), AppState::Welcome);
    EXPECT_FALSE(inputs.serviceEnabled);

    inputs.welcome = true;
    // Both inputs change in one step: accepting the welcome must lead to the crash report view and
    // not straight on to the network check.
    inputs.crashReport = true;
    changed();
    EXPECT_EQ(appState.viewState(), AppState::CrashReport);
    EXPECT_EQ(lastReason("viewState changed"), "showCrashReportView is true");

    inputs.crashReport = false;
    changed();
    EXPECT_EQ(appState.state(), AppState::StateNetworkCheck);
    EXPECT_EQ(appState.viewState(), AppState::NetworkCheck);
}

TEST_F(AppStateTest, NetworkErrorStaysWhileANewTestRuns)
{
    start();
    EXPECT_EQ(appState.viewState(), AppState::NetworkCheck);
    EXPECT_EQ(inputs.calls, QStringList({ "revert", "reapply(0)" }));

    inputs.netFinished = true;
    inputs.netOk = false;
    changed();
    EXPECT_EQ(appState.viewState(), AppState::NetworkError);
    EXPECT_EQ(lastReason("viewState changed"), "proxy manager did not finish successfully (error or cancel)");

    // Cleared so that the empty result below speaks for the repeated test alone, not for the
    // earlier change to NetworkError.
    LogCapture::instance().clear();
    // A new test is running while netOk still holds the old failure. On the start an unfinished
    // check gave the NetworkCheck view; here the error view has to stay, without even a logged
    // change.
    inputs.netFinished = false;
    changed();
    EXPECT_EQ(appState.viewState(), AppState::NetworkError);
    EXPECT_TRUE(LogCapture::instance().withMessage("viewState changed").empty());

    inputs.netFinished = true;
    inputs.netOk = true;
    changed();
    EXPECT_EQ(appState.state(), AppState::StateUpdateCheck);
    // Skips the two calls already compared above. What remains shows that the repeated test caused
    // no second revert or reapply from the machine.
    EXPECT_EQ(inputs.calls.mid(2), QStringList({ "cancel", "checkUpdates" }));
}

TEST_F(AppStateTest, UpdateStatusesTable)
{
    struct Row {
        Status status;
        AppState::State state;
        AppState::ViewState view;
        const char* reason;
    };
    // Statuses that offer or carry out an update hold the machine in StateUpdateCheck; skipped,
    // none found and failed let it go on. A failed check therefore does not keep the user from
    // logging in.
    const Row rows[] = {
        { Status::Checking, AppState::StateUpdateCheck, AppState::VersionCheck, "updater still running" },
        { Status::UpdateAvailable, AppState::StateUpdateCheck, AppState::UpdateAvailable,
            "update available" },
        { Status::Downloading, AppState::StateUpdateCheck, AppState::UpdateAvailable, "update available" },
        { Status::UpdateReady, AppState::StateUpdateCheck, AppState::UpdateAvailable, "update available" },
        { Status::Started, AppState::StateUpdateCheck, AppState::UpdateAvailable, "update available" },
        { Status::UpdateSkipped, AppState::StateLogin, AppState::Login, "update check finished" },
        { Status::NoUpdateAvailable, AppState::StateLogin, AppState::Login, "update check finished" },
        { Status::Failed, AppState::StateLogin, AppState::Login, "update check finished" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status));
        // SetUp runs once for the whole table, so the mark is reset per row. Otherwise the rows
        // after UpdateSkipped, the first to finish the check, would pass as already finished and
        // fail on their reason and call count.
        AppState::resetUpdateCheckFinishedForTesting();
        InputsDouble fresh;
        fresh.update = row.status;
        ShutdownHandler ownHandler(nullptr);
        AppState machine(fresh, ownHandler.registry(), nullptr);
        LogCapture::instance().clear();
        machine.setState(AppState::StateUpdateCheck, "test");
        settle();
        EXPECT_EQ(machine.state(), row.state);
        EXPECT_EQ(machine.viewState(), row.view);
        const char* message = row.state == AppState::StateLogin ? "state changed" : "viewState changed";
        const auto records = LogCapture::instance().withMessage(message);
        ASSERT_FALSE(records.empty());
        // The first letter tells "state changed" from "viewState changed". For a row that ends in
        // StateLogin the log begins with the "test" record of setState above, so the last one is
        // read: for Failed, "test" comes first and "update check finished" last. For a row that
        // stays, the first view change is read.
        EXPECT_EQ(records[message[0] == 's' ? records.size() - 1 : 0].field("reason"), row.reason);
        EXPECT_EQ(fresh.calls.count("checkUpdates"), 1);
        EXPECT_EQ(AppState::updateCheckFinished(), row.state == AppState::StateLogin);
    }
}

TEST_F(AppStateTest, SecondVisitToTheUpdateCheckGoesStraightOn)
{
    inputs.update = Status::Failed;
    from(AppState::StateUpdateCheck);
    EXPECT_EQ(appState.state(), AppState::StateLogin);
    EXPECT_EQ(lastReason("state changed"), "update check finished");

    // Checking would hold a first visit in the VersionCheck view, so reaching StateLogin shows
    // that the mark decided and not the status.
    inputs.update = Status::Checking; // a second visit neither checks nor waits again
    from(AppState::StateUpdateCheck);
    EXPECT_EQ(appState.state(), AppState::StateLogin);
    EXPECT_EQ(lastReason("state changed"), "update check was already finished");
    EXPECT_EQ(inputs.calls.count("checkUpdates"), 1);

    // An outdated version outweighs the finished mark: the machine stays in the update check,
    // where otherwise it would go straight on to StateLogin.
    inputs.error = Code::VersionOutdated;
    from(AppState::StateUpdateCheck);
    EXPECT_EQ(appState.state(), AppState::StateUpdateCheck);
    EXPECT_EQ(appState.viewState(), AppState::VersionOutdated);
    EXPECT_EQ(lastReason("viewState changed"), "version outdated, but no update found");
}

TEST_F(AppStateTest, VersionOutdatedInTheRoomLeadsToTheUpdateCheck)
{
    // All three are needed to rest in StateInRoom; as the table below shows, a missing service or
    // connection alone leads out of it.
    inputs.isLoggedIn = inputs.isValidService = inputs.isConnected = true;
    from(AppState::StateInRoom);
    EXPECT_EQ(appState.viewState(), AppState::Stage);
    inputs.error = Code::VersionOutdated;
    changed();
    EXPECT_EQ(appState.state(), AppState::StateUpdateCheck);
    // The double's update status is still Checking, yet the view is VersionOutdated and not
    // VersionCheck: the service error takes precedence over the running check.
    EXPECT_EQ(appState.viewState(), AppState::VersionOutdated);
    EXPECT_FALSE(inputs.joinAllowed);
    EXPECT_FALSE(inputs.serviceEnabled);
}

TEST_F(AppStateTest, DecisionsByStateTable)
{
    struct Row {
        const char* name;
        AppState::State from;
        // A plain function pointer, so the rows' lambdas cannot capture. Each gets a new double
        // and sets what differs from its defaults.
        void (*prepare)(InputsDouble&);
        // Chooses both the log message and the getter the row is checked with: true for a change
        // of state, false for a change of view within the state.
        bool isState;
        // An int because it holds a State or a ViewState value, depending on isState. The same
        // number means different things in the two enums, so the flag and this value have to be
        // changed together.
        int expected;
        const char* reason;
    };
    const Row rows[] = {
        { "magic token outdated", AppState::StateLogin,
            [](InputsDouble& d) {
                // Being logged in would normally lead on to StatePostLogin; with a magic login the
                // outdated token has to hold the machine here.
                d.isMagicLogin = true;
                d.isLoggedIn = true;
                d.error = Code::TokenOutdated;
            },
            false, AppState::MagicLoginToken, "magic login but token was found to be outdated" },
        { "login with valid service", AppState::StateLogin, [](InputsDouble& d) { d.isValidService = true; },
            true, AppState::StateRoomEnter, "service url is valid" },
        { "magic login waiting", AppState::StateLogin, [](InputsDouble& d) { d.isMagicLogin = true; }, false,
            AppState::MagicLoginToken, "in magic token login and waiting for authentication status" },
        { "post-login not logged in", AppState::StatePostLogin, [](InputsDouble&) {}, true,
            AppState::StateLogin, "no valid service url and not logged in" },
        { "pending direct join", AppState::StatePostLogin,
            [](InputsDouble& d) {
                // Without the pending join a logged-in user would get the Home view in this state.
                d.isLoggedIn = true;
                d.pendingJoin = true;
            },
            false, AppState::Busy, "logged-in but pending direct join" },
        { "room enter fatal", AppState::StateRoomEnter,
            [](InputsDouble& d) {
                d.isValidService = true;
                d.error = Code::RoomDeleted;
            },
            true, AppState::StateRoomError, "error while trying to enter room" },
        { "room enter no service", AppState::StateRoomEnter, [](InputsDouble& d) { d.isLoggedIn = true; },
            true, AppState::StatePostLogin, "no valid service url" },
        { "quick setup disabled", AppState::StateRoomEnter,
            [](InputsDouble& d) {
                // No room is current and nobody calls enterRoom(): with quick setup disabled the
                // machine moves on by itself.
                d.isValidService = true;
                d.quickSetupOff = true;
            },
            true, AppState::StateConnectingRoom, "quick setup is disabled" },
        { "connecting fatal", AppState::StateConnectingRoom,
            [](InputsDouble& d) {
                d.isValidService = true;
                d.error = Code::InvalidRoom;
            },
            true, AppState::StateRoomError, "clientService has a fatal error" },
        { "connecting no service", AppState::StateConnectingRoom,
            [](InputsDouble& d) { d.isLoggedIn = true; }, true, AppState::StatePostLogin,
            "no valid service url" },
        { "connecting", AppState::StateConnectingRoom, [](InputsDouble& d) { d.isValidService = true; },
            false, AppState::Connecting, "client service is connecting" },
        { "in room fatal", AppState::StateInRoom,
            [](InputsDouble& d) {
                // Service and connection are both fine, so the error alone must lead out of the
                // room.
                d.isValidService = d.isConnected = true;
                d.error = Code::MeetingEnded;
            },
            true, AppState::StateRoomError, "clientService has a fatal error" },
        { "in room service lost", AppState::StateInRoom,
            [](InputsDouble& d) {
                // The connection still stands, so this row separates a lost service from the lost
                // connection two rows on, which leads to StateConnectingRoom instead.
                d.isLoggedIn = true;
                d.isConnected = true;
            },
            true, AppState::StatePostLogin, "service url is not valid" },
        { "connection lost", AppState::StateInRoom, [](InputsDouble& d) { d.isValidService = true; }, true,
            AppState::StateConnectingRoom, "connection lost" },
        { "room error cleared", AppState::StateRoomError, [](InputsDouble& d) { d.isLoggedIn = true; }, true,
            AppState::StatePostLogin, "room error cleared" },
        { "magic join outdated", AppState::StateRoomError,
            [](InputsDouble& d) {
                // Compare the next row: an error without a magic join token stays in
                // StateRoomError and shows its view, while this one goes back to the log-in.
                d.isMagicJoin = true;
                d.error = Code::TokenOutdated;
            },
            true, AppState::StateLogin, "room error occured and using magic join token" },
        { "room error shown", AppState::StateRoomError,
            [](InputsDouble& d) { d.error = Code::QuotaExceeded; }, false, AppState::RoomError,
            "room error is set" },
        { "internal error is not fatal", AppState::StateConnectingRoom,
            [](InputsDouble& d) {
                // The counterpart of "connecting fatal": the same state and service, but this code
                // must not lead to StateRoomError.
                d.isValidService = true;
                d.error = Code::InternalError;
            },
            false, AppState::Connecting, "client service is connecting" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputsDouble fresh;
        row.prepare(fresh);
        ShutdownHandler ownHandler(nullptr);
        AppState machine(fresh, ownHandler.registry(), nullptr);
        // Only the first decision after entering the state is checked.
        const QSignalBlocker quiet(&fresh);
        machine.setState(row.from, "test");
        // With the connection cut and no events processed in this loop, the explicit update()
        // below is the one evaluation that counts. Otherwise the machine could run on through
        // further states, and the row would check where it settles instead of its first decision.
        QObject::disconnect(&machine, &AppState::stateChanged, &machine, &AppState::update);
        // Drops the record of setState above. It carries the reason "test" under the same message
        // as the state rows and would make two records where one is expected.
        LogCapture::instance().clear();
        machine.update();
        const auto records
            = LogCapture::instance().withMessage(row.isState ? "state changed" : "viewState changed");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("reason"), row.reason);
        if (row.isState)
            EXPECT_EQ(machine.state(), row.expected);
        else
            EXPECT_EQ(machine.viewState(), row.expected);
    }
}

TEST_F(AppStateTest, ShutdownMovesEveryStateToQuitting)
{
    inputs.netFinished = true;
    inputs.update = Status::NoUpdateAvailable;
    start();
    // The view from before the shutdown is kept for comparison, because quitting this way must
    // leave it standing.
    const AppState::ViewState viewBefore = appState.viewState();
    handler.shutdown();
    settle();
    EXPECT_EQ(appState.state(), AppState::StateQuitting);
    EXPECT_EQ(lastReason("state changed"), "app is quitting");
    EXPECT_TRUE(inputs.skipCrashView);
    EXPECT_EQ(inputs.crashState, "StateQuitting");

    // A request that normally restarts the network check must not bring a quitting machine back.
    appState.gotoNetworkCheck();
    settle();
    EXPECT_EQ(appState.state(), AppState::StateQuitting);
    EXPECT_EQ(appState.viewState(), viewBefore);
}

TEST_F(AppStateTest, QuittingStateShowsNoView)
{
    inputs.welcome = false;
    start();
    // The state is set by hand and the shutdown handler is not involved, so update() comes to the
    // decision for StateQuitting itself, which clears the view. After a real shutdown the last
    // view stays, as the test above expects.
    appState.setState(AppState::StateQuitting, "test");
    QObject::disconnect(&appState, &AppState::stateChanged, &appState, &AppState::update);
    appState.update();
    EXPECT_EQ(appState.viewState(), AppState::None);
    EXPECT_EQ(lastReason("viewState changed"), "quitting");
    EXPECT_EQ(inputs.crashView, "None");
}

TEST_F(AppStateTest, EnterRoomOutsideRoomEnterChangesNothing)
{
    inputs.welcome = false;
    start();
    // Created after the start, so it counts changes made by enterRoom() alone.
    QSignalSpy spy(&appState, &AppState::stateChanged);
    appState.enterRoom();
    EXPECT_EQ(spy.count(), 0);
    const auto records
        = LogCapture::instance().withMessage("enterRoom was called but app is in an unexpected state");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::error_level);
    EXPECT_EQ(records[0].field("state"), "StateLaunch");
}

TEST_F(AppStateTest, RepeatedValuesLogAndEmitNothing)
{
    QSignalSpy states(&appState, &AppState::stateChanged);
    QSignalSpy views(&appState, &AppState::viewStateChanged);
    // The values a new machine already has: the test does not start it, so it is still in
    // StateLaunch with the view None. Setting them again must not emit, since stateChanged would
    // bring on another evaluation.
    appState.setState(AppState::StateLaunch, "same");
    appState.setViewState(AppState::None, "same");
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(views.count(), 0);
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

TEST_F(AppStateTest, GotoNetworkCheckAndDebugSetState)
{
    inputs.netFinished = true;
    inputs.update = Status::NoUpdateAvailable;
    start();
    appState.debugSetState(AppState::StateInRoom);
    EXPECT_EQ(appState.state(), AppState::StateLogin);
    // Keeps the machine in StateNetworkCheck long enough to be seen. With the check still finished
    // it would run on to StateLogin within settle(), as it did on the start.
    inputs.netFinished = false;
    appState.gotoNetworkCheck();
    settle();
    EXPECT_EQ(appState.state(), AppState::StateNetworkCheck);
    // Once from the start and once from gotoNetworkCheck(): a new visit to the network check
    // reverts the proxy again, unlike the update check, which runs once.
    EXPECT_EQ(inputs.calls.count("revert"), 2);
    EXPECT_FALSE(inputs.serviceEnabled);
}

// A state without a key is reported by the decision; the event loop only sees a logged error.
TEST_F(AppStateTest, OutOfRangeStateIsLoggedAndChangesNothing)
{
    // No enumerator has this value. setState takes it as it is, and the state is still 42 after
    // the failed decision, so the machine does not fall back to a known state.
    appState.setState(static_cast<AppState::State>(42), "test");
    LogCapture::instance().clear();
    QSignalSpy views(&appState, &AppState::viewStateChanged);
    EXPECT_NO_THROW(appState.update());
    EXPECT_EQ(views.count(), 0);
    EXPECT_EQ(static_cast<int>(appState.state()), 42);
    const auto records
        = LogCapture::instance().withMessage("train reached the end of the line in processState");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::error_level);
    EXPECT_EQ(records[0].field("state"), "invalid");
    EXPECT_TRUE(records[0].hasField("obj"));
    // Both name functions answer "invalid" instead of failing, for a value past the end as well as
    // for a negative one, so they can be used in the error record itself.
    EXPECT_EQ(AppState::stateName(static_cast<AppState::State>(42)), "invalid");
    EXPECT_EQ(AppState::viewStateName(static_cast<AppState::ViewState>(-1)), "invalid");
}

TEST_F(AppStateTest, EnumsAreRegisteredUnderTheirShortNames)
{
    // An unregistered name gives an invalid QMetaType, which differs from the enum's own type, so
    // the comparison fails if the short alias is missing even when the qualified name is known.
    EXPECT_EQ(QMetaType::fromName("State"), QMetaType::fromType<AppState::State>());
    EXPECT_EQ(QMetaType::fromName("ViewState"), QMetaType::fromType<AppState::ViewState>());
}

} // namespace
