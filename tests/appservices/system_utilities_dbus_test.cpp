// SystemUtilities and session lock detection against python3-dbusmock's logind (on a private
// "system" bus) and a mock screen saver service (on a private session bus). One run per bus set-up,
// chosen by the first argument: "full", "locked" or "no-services".

#include <cstdio>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include "appservices/system_lock_listener.h"
#include "appservices/system_session_registration_helper.h"
#include "appservices/system_utilities.h"
#include "core/utils.h"
#include "dbus_mock_fixture.h"
#include "log_capture.h"

namespace {

// The session that the tests treat as this process's own. In "locked" mode main also hands it to
// the fixture as the XDG session id.
const QString ownSession = QStringLiteral("c1");
const QString otherSession = QStringLiteral("c2");

// What the creation of the process-wide object logged (main creates it before the tests).
std::vector<CapturedRecord> creationRecords;

// Valid only while main's fixture is alive, which covers the whole of RUN_ALL_TESTS.
DBusMockFixture& mocks()
{
    return *DBusMockFixture::current();
}

// Spies on both lock signals of the one SystemUtilities.
struct LockSpies {
    // Signals sent before construction are not recorded. The tests therefore create the spies
    // after the helper has its window, so that only the lock events that follow are counted.
    LockSpies()
        : listener(SystemUtilities::instance()->lockListener(), &SystemLockListener::lockEventChanged)
        , utilities(SystemUtilities::instance(), &SystemUtilities::systemLockedChanged)
    {
    }

    // The arguments of the signals so far, as "listener: ...; utilities: ..." (e.g. "1 0; 1 0").
    std::string seen() const
    {
        // Listener values are followed by a space and utilities values are preceded by one. A
        // single lock reads "1 ; 1", a lock and an unlock "1 0 ; 1 0", and silence is just ";".
        std::string text;
        for (const auto& args : listener) {
            text += args.at(0).toBool() ? "1 " : "0 ";
        }
        text += ";";
        for (const auto& args : utilities) {
            text += args.at(0).toBool() ? " 1" : " 0";
        }
        return text;
    }

    void clear()
    {
        listener.clear();
        utilities.clear();
    }

    QSignalSpy listener;
    QSignalSpy utilities;
};

// Puts the own session back to unlocked without anybody following it.
void resetToUnlocked()
{
    // Catches a helper that an earlier test left registered, before the state of the mock is
    // touched.
    ASSERT_EQ(SystemLockListener::registrationCount(), 0);
    ASSERT_TRUE(mocks().setLockedHint(ownSession, false)) << mocks().errorString().toStdString();
    // The hint travels over the bus, so systemLocked is read only after the mocks have settled.
    mocks().settle();
    ASSERT_FALSE(SystemUtilities::instance()->systemLocked());
}

} // namespace

// --- full: logind with the own session "c1" and another one, the screen saver service ---

TEST(DBusFull, SuspendAndResumeFromLogind)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    QSignalSpy suspended(utilities, &SystemUtilities::aboutToBeSuspended);
    QSignalSpy resumed(utilities, &SystemUtilities::unsuspended);
    LogCapture::instance().clear();

    // PrepareForSleep carries the direction in its argument: true must lead to aboutToBeSuspended,
    // false to unsuspended. The counts are taken after both steps to show that neither signal is
    // sent for the other direction.
    ASSERT_TRUE(mocks().emitPrepareForSleep(true)) << mocks().errorString().toStdString();
    mocks().settle();
    EXPECT_EQ(suspended.size(), 1);
    EXPECT_EQ(resumed.size(), 0);
    const auto suspending = LogCapture::instance().withMessage("system is suspending operation");
    ASSERT_EQ(suspending.size(), 1u);
    EXPECT_EQ(suspending[0].level, flog::info_level);

    ASSERT_TRUE(mocks().emitPrepareForSleep(false));
    mocks().settle();
    EXPECT_EQ(suspended.size(), 1);
    EXPECT_EQ(resumed.size(), 1);
    EXPECT_EQ(LogCapture::instance().withMessage("system is resuming from suspend operation").size(), 1u);

    // The application-suspended flag was left alone: a later state change is no resume.
    ASSERT_TRUE(QMetaObject::invokeMethod(utilities, "onApplicationStateChanged", Qt::DirectConnection,
        Q_ARG(Qt::ApplicationState, Qt::ApplicationActive)));
    // Still 1 from the logind resume. Had logind's sleep also set the application's flag, the
    // switch to active would have counted as a second resume.
    EXPECT_EQ(resumed.size(), 1);
}

TEST(DBusFull, LockEventsWhileAHelperHoldsAWindow)
{
    resetToUnlocked();
    SystemUtilities* utilities = SystemUtilities::instance();
    QWindow window;
    SystemSessionRegistrationHelper helper;
    // Giving the helper a window is what makes the listener follow the session. The window is
    // declared before the helper and so outlives it.
    helper.setWindow(&window);
    ASSERT_TRUE(utilities->lockListener()->isFollowing());
    LockSpies spies;

    // Lock, then LockedHint: one lock.
    LogCapture::instance().clear();
    // logind reports one lock twice, as a signal and as a property change. The second report finds
    // the state already locked and must add nothing, hence one value on each side of "1 ; 1" and a
    // single log record.
    ASSERT_TRUE(mocks().lockSession(ownSession));
    ASSERT_TRUE(mocks().setLockedHint(ownSession, true));
    mocks().settle();
    EXPECT_EQ(spies.seen(), "1 ; 1");
    EXPECT_TRUE(utilities->systemLocked());
    const auto records = LogCapture::instance().withMessage("lock screen");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::debug_level);
    EXPECT_EQ(records[0].field("systemLocked"), "yes");

    spies.clear();
    ASSERT_TRUE(mocks().unlockSession(ownSession));
    ASSERT_TRUE(mocks().setLockedHint(ownSession, false));
    mocks().settle();
    EXPECT_EQ(spies.seen(), "0 ; 0");
    EXPECT_FALSE(utilities->systemLocked());

    // LockedHint alone counts too.
    spies.clear();
    // Settling between the two changes lets the lock be handled before the unlock is sent, so both
    // transitions are seen.
    ASSERT_TRUE(mocks().setLockedHint(ownSession, true));
    mocks().settle();
    ASSERT_TRUE(mocks().setLockedHint(ownSession, false));
    mocks().settle();
    EXPECT_EQ(spies.seen(), "1 0 ; 1 0");

    // Other properties and other sessions change nothing.
    spies.clear();
    ASSERT_TRUE(mocks().updateSessionProperties(ownSession, { { QStringLiteral("IdleHint"), true } }));
    ASSERT_TRUE(mocks().lockSession(otherSession));
    ASSERT_TRUE(mocks().setLockedHint(otherSession, true));
    ASSERT_TRUE(mocks().emitSessionSignal(ownSession, QStringLiteral("SomethingElse")));
    mocks().settle();
    EXPECT_EQ(spies.seen(), ";");
    // The mock is shared by the tests of this run, so the changes to the other session and to
    // IdleHint are undone.
    ASSERT_TRUE(mocks().setLockedHint(otherSession, false));
    ASSERT_TRUE(mocks().updateSessionProperties(ownSession, { { QStringLiteral("IdleHint"), false } }));

    // Lets go of the registration explicitly, to show that following ends with the last window.
    // The next test's resetToUnlocked relies on a count of zero.
    helper.setWindow(nullptr);
    EXPECT_FALSE(utilities->lockListener()->isFollowing());
}

TEST(DBusFull, NoLockEventsWithoutARegisteredWindow)
{
    resetToUnlocked();
    SystemUtilities* utilities = SystemUtilities::instance();
    QWindow window;
    // Each case leaves no registration behind; the session is locked and unlocked afterwards.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Keeps the helper alive after arrange returns. The count of zero must then come from the
    // window being taken away or destroyed, not from the helper's own destruction.
    std::unique_ptr<SystemSessionRegistrationHelper> kept;
    const std::vector<Case> cases {
        { "no helper", [] {} },
        { "helper set to null",
            [&] {
                kept = std::make_unique<SystemSessionRegistrationHelper>();
                kept->setWindow(&window);
                kept->setWindow(nullptr);
            } },
        { "destroyed window",
            [&] {
                kept = std::make_unique<SystemSessionRegistrationHelper>();
                QSignalSpy changed(kept.get(), &SystemSessionRegistrationHelper::windowChanged);
                auto shortLived = std::make_unique<QWindow>();
                kept->setWindow(shortLived.get());
                shortLived.reset();
                EXPECT_EQ(kept->window(), nullptr);
                // One change for setting the window and one for its destruction, which must reset
                // the property to null without a call to setWindow.
                EXPECT_EQ(changed.size(), 2);
            } },
        { "destroyed helper",
            [&] {
                // The opposite case: the window lives on and the helper goes, so its destructor
                // has to give the registration back.
                auto helper = std::make_unique<SystemSessionRegistrationHelper>();
                helper->setWindow(&window);
                helper.reset();
            } },
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(SystemLockListener::registrationCount(), 0) << c.name;
        EXPECT_FALSE(utilities->lockListener()->isFollowing()) << c.name;
        LockSpies spies;
        ASSERT_TRUE(mocks().lockSession(ownSession));
        ASSERT_TRUE(mocks().setLockedHint(ownSession, true));
        mocks().settle();
        // The direct query still sees the lock. This proves that the mock's state really changed,
        // so the silent spies below mean that nobody was following, not that nothing happened.
        EXPECT_TRUE(SystemLockListener::isSessionLocked()) << c.name;
        ASSERT_TRUE(mocks().unlockSession(ownSession));
        ASSERT_TRUE(mocks().setLockedHint(ownSession, false));
        mocks().settle();
        EXPECT_FALSE(SystemLockListener::isSessionLocked()) << c.name;
        EXPECT_EQ(spies.seen(), ";") << c.name;
        // Drops this case's helper before the next case counts registrations.
        kept.reset();
    }
}

TEST(DBusFull, EveryHelperCountsOnceAndChangesSignalOnce)
{
    resetToUnlocked();
    SystemUtilities* utilities = SystemUtilities::instance();
    QWindow first;
    QWindow second;
    SystemSessionRegistrationHelper a;
    SystemSessionRegistrationHelper b;
    a.setWindow(&first);
    a.setWindow(&first); // the same window again: registered anew, still once
    b.setWindow(&second);
    // One for each helper: the repeated call on the first one replaces its registration, so the
    // count is 2 and not 3.
    EXPECT_EQ(SystemLockListener::registrationCount(), 2);
    LockSpies spies;

    ASSERT_TRUE(mocks().lockSession(ownSession));
    ASSERT_TRUE(mocks().setLockedHint(ownSession, true));
    mocks().settle();
    EXPECT_EQ(spies.seen(), "1 ; 1");

    // One helper letting go leaves the other following.
    a.setWindow(nullptr);
    EXPECT_TRUE(utilities->lockListener()->isFollowing());
    ASSERT_TRUE(mocks().unlockSession(ownSession));
    ASSERT_TRUE(mocks().setLockedHint(ownSession, false));
    mocks().settle();
    // The spies were not cleared after the lock, so the text holds the whole course: one lock and
    // one unlock, although two helpers were registered at the lock.
    EXPECT_EQ(spies.seen(), "1 0 ; 1 0");
    b.setWindow(nullptr);
    EXPECT_FALSE(utilities->lockListener()->isFollowing());
}

TEST(DBusFull, ScreenSaverInhibitedWhileSuppressed)
{
    // The mock's call list is not cleared in this test, and later checks count from its start. The
    // test therefore depends on no earlier one having suppressed the screen saver.
    SystemUtilities* utilities = SystemUtilities::instance();
    // Nothing was called when the object was made.
    EXPECT_TRUE(mocks().screenSaverCalls(QStringLiteral("Inhibit")).isEmpty());
    EXPECT_TRUE(mocks().screenSaverCalls(QStringLiteral("UnInhibit")).isEmpty());

    LogCapture::instance().clear();
    QSignalSpy changed(utilities, &SystemUtilities::screensaverSuppressionChanged);
    utilities->setScreensaverSuppressed(true);
    const auto inhibits = mocks().screenSaverCalls(QStringLiteral("Inhibit"));
    ASSERT_EQ(inhibits.size(), 1);
    // The service gets the application's name and the reason, in that order.
    EXPECT_EQ(
        inhibits[0], (QVariantList { utils::applicationName(), QStringLiteral("connected to a room") }));
    EXPECT_EQ(changed.size(), 1);
    const auto record = LogCapture::instance().find("suppressing screen saver");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->field("screensaverSuppressed"), "yes");

    // The same value again: no call, no record.
    LogCapture::instance().clear();
    utilities->setScreensaverSuppressed(true);
    EXPECT_EQ(mocks().screenSaverCalls(QStringLiteral("Inhibit")).size(), 1);
    EXPECT_TRUE(LogCapture::instance().records().empty());
    EXPECT_EQ(changed.size(), 1);

    utilities->setScreensaverSuppressed(false);
    const auto uninhibits = mocks().screenSaverCalls(QStringLiteral("UnInhibit"));
    ASSERT_EQ(uninhibits.size(), 1);
    // UnInhibit has to hand back the cookie that the mock issued for Inhibit; that is how the
    // service knows which request ends.
    EXPECT_EQ(uninhibits[0], (QVariantList { DBusMockFixture::screenSaverCookie }));
    utilities->setScreensaverSuppressed(false);
    EXPECT_EQ(mocks().screenSaverCalls(QStringLiteral("UnInhibit")).size(), 1);
    // Four calls to the setter, but only two changes: on and off. The repeated values neither
    // signal nor reach the service.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(LogCapture::instance().problems().empty()) << LogCapture::instance().dump();
}

// --- locked: the session is locked at start and found through XDG_SESSION_ID ---

TEST(DBusLocked, LockedAtStart)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    // The session was locked before the object existed, so no signal could have told it. The value
    // must come from asking logind for the present state.
    EXPECT_TRUE(utilities->systemLocked());

    QWindow window;
    SystemSessionRegistrationHelper helper;
    helper.setWindow(&window);
    ASSERT_TRUE(utilities->lockListener()->isFollowing());
    LockSpies spies;
    ASSERT_TRUE(mocks().unlockSession(ownSession));
    ASSERT_TRUE(mocks().setLockedHint(ownSession, false));
    mocks().settle();
    // The unlock counts as a change only because the listener started out from "locked"; had it
    // assumed "unlocked", both sides would be empty.
    EXPECT_EQ(spies.seen(), "0 ; 0");
    EXPECT_FALSE(utilities->systemLocked());
}

// --- no-services: both buses run, but neither logind nor the screen saver service ---

TEST(DBusNoServices, UnlockedWithAWarning)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    EXPECT_FALSE(utilities->systemLocked());
    bool warned = false;
    // The object was created in main, so the warning is looked for in the records saved there and
    // not in the current log, which other tests clear.
    for (const CapturedRecord& record : creationRecords) {
        warned = warned
            || (record.level == flog::warning_level && record.field("service") == "org.freedesktop.login1");
    }
    EXPECT_TRUE(warned);

    QSignalSpy suspended(utilities, &SystemUtilities::aboutToBeSuspended);
    QWindow window;
    SystemSessionRegistrationHelper helper;
    helper.setWindow(&window);
    // The window is registered, yet there is no logind session to follow. The listener has to
    // accept this and keep answering "unlocked".
    EXPECT_FALSE(utilities->lockListener()->isFollowing());
    EXPECT_FALSE(SystemLockListener::isSessionLocked());
    mocks().settle();
    EXPECT_EQ(suspended.size(), 0);
    helper.setWindow(nullptr);
}

TEST(DBusNoServices, ScreenSaverAbsentPropertyStillChanges)
{
    SystemUtilities* utilities = SystemUtilities::instance();
    LogCapture::instance().clear();
    utilities->setScreensaverSuppressed(true);
    EXPECT_TRUE(utilities->screensaverSuppressed());
    utilities->setScreensaverSuppressed(false);
    utilities->setScreensaverSuppressed(true);
    EXPECT_TRUE(utilities->screensaverSuppressed());
    // The property changes three times, on, off and on again, but the absent service is reported
    // once only. The second attempt must stay quiet.
    EXPECT_EQ(LogCapture::instance().problems().size(), 1u) << LogCapture::instance().dump();
    // Leaves the process-wide object unsuppressed.
    utilities->setScreensaverSuppressed(false);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* mode = argc > 1 ? argv[1] : "full";
    DBusMockFixture::Options options;
    if (std::strcmp(mode, "full") == 0) {
        options.otherSessions = { otherSession };
        ::testing::GTEST_FLAG(filter) = "DBusFull.*";
    } else if (std::strcmp(mode, "locked") == 0) {
        // With the look-up by process id switched off in the mock, XDG_SESSION_ID is the remaining
        // way to the session. This mode therefore tests that second way together with a lock that
        // predates the object.
        options.sessionLocked = true;
        options.getSessionByPid = false;
        options.xdgSessionId = ownSession;
        ::testing::GTEST_FLAG(filter) = "DBusLocked.*";
    } else if (std::strcmp(mode, "no-services") == 0) {
        options.logind = false;
        options.screenSaver = false;
        ::testing::GTEST_FLAG(filter) = "DBusNoServices.*";
    } else {
        std::fprintf(stderr, "unknown mode %s (full, locked, no-services)\n", mode);
        // Exit code 2 marks a wrong argument, 1 a fixture that did not start.
        return 2;
    }

    QGuiApplication app(argc, argv);
    // The fixture must be running before SystemUtilities is created, since that object looks for
    // its services on the buses and reads the lock state at creation.
    DBusMockFixture fixture(options);
    if (!fixture.start()) {
        std::fprintf(stderr, "D-Bus fixture: %s\n", qPrintable(fixture.errorString()));
        return 1;
    }
    LogCapture::instance().clear();
    SystemUtilities::instance();
    // A copy, because the tests clear the log. Clearing just before the creation keeps the
    // fixture's own records out of it.
    creationRecords = LogCapture::instance().records();
    return RUN_ALL_TESTS();
}
