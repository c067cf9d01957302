#pragma once

// Private D-Bus buses with python3-dbusmock services standing in for logind (on the "system" bus)
// and the screen saver service (on the session bus), for tests of code that talks to them.
//
// D-Bus connections are process-wide and Qt reads the bus addresses once, so each bus set-up is
// its own test program (or its own run of one program), and the fixture starts before anything
// reaches D-Bus. A test main looks like this:
//
//     int main(int argc, char** argv)
//     {
//         ::testing::InitGoogleTest(&argc, argv);
//         QGuiApplication app(argc, argv);
//         DBusMockFixture::Options options; // logind with session "c1", screen saver service
//         DBusMockFixture mocks(options);
//         if (!mocks.start()) {
//             std::fprintf(stderr, "%s\n", qPrintable(mocks.errorString()));
//             return 1;
//         }
//         return RUN_ALL_TESTS();
//     }
//
// Link `korvanta_test_dbusmock`. Tests reach the running fixture through DBusMockFixture::current().
// Events come through the mocks (emitPrepareForSleep, lockSession, setLockedHint, ...); each
// such call first makes sure that signal subscriptions made so far by this process are in force.
// To show that something did NOT happen, call settle() (a round trip from this process's default
// connections to every mock, then the delivery of what arrived) and check afterwards; never sleep.
// (Qt's default connections hold back what arrives until the event loop has run once after they
// were made: the event calls and settle() run it first.)
//
// The fixture sets DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS for the process (an
// address where no bus listens when a bus is switched off; an inherited session bus is kept), sets
// or clears XDG_SESSION_ID, and stops every process it started when it is destroyed; its children
// also end with the test process if that dies.

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class DBusMockFixture {
public:
    struct Options {
        // A private daemon at DBUS_SYSTEM_BUS_ADDRESS; false: the address names no bus.
        bool systemBus = true;
        // The dbusmock logind template on that bus ("org.freedesktop.login1").
        bool logind = true;
        // A private daemon at DBUS_SESSION_BUS_ADDRESS; false: the address names no bus.
        bool sessionBus = true;
        // With sessionBus: the session bus this process was started on (DBUS_SESSION_BUS_ADDRESS,
        // e.g. the keyring's bus of tools/with-session-bus.sh) in place of a private daemon.
        bool inheritSessionBus = false;
        // A mock "org.freedesktop.ScreenSaver" on the session bus whose Inhibit answers
        // screenSaverCookie().
        bool screenSaver = true;
        // The session of this process (logind's "c1" style id); empty: no session is added.
        QString sessionId = QStringLiteral("c1");
        // Whether the manager answers GetSessionByPID with that session (the template lacks the
        // method; without it the call fails as an unknown method).
        bool getSessionByPid = true;
        // The session's LockedHint at start.
        bool sessionLocked = false;
        // Further sessions of another seat user, unlocked.
        QStringList otherSessions;
        // XDG_SESSION_ID of this process; empty: removed from the environment.
        QString xdgSessionId;
        // With systemBus: the dbusmock NetworkManager template ("org.freedesktop.NetworkManager"),
        // globally connected, its primary connection active on one wired device.
        bool networkManager = false;
        // With networkManager: whether that wired device's connection is metered.
        bool networkMetered = false;
    };

    explicit DBusMockFixture(Options options);
    DBusMockFixture();
    ~DBusMockFixture();
    DBusMockFixture(const DBusMockFixture&) = delete;
    DBusMockFixture& operator=(const DBusMockFixture&) = delete;

    // Starts the buses and the mocks; needs a QCoreApplication. False with errorString() on failure.
    bool start();
    QString errorString() const;

    // The running fixture of this process (null before start() and after destruction).
    static DBusMockFixture* current();

    const Options& options() const;
    QString systemBusAddress() const;
    QString sessionBusAddress() const;
    static QString sessionPath(const QString& sessionId);

    // --- logind ---
    // Emits org.freedesktop.login1.Manager.PrepareForSleep(start).
    bool emitPrepareForSleep(bool start);
    // Calls the session's Lock / Unlock method, which emits its Lock / Unlock signal.
    bool lockSession(const QString& sessionId);
    bool unlockSession(const QString& sessionId);
    // Sets the session's LockedHint and emits PropertiesChanged for it.
    bool setLockedHint(const QString& sessionId, bool locked);
    // Sets session properties (e.g. "IdleHint") and emits one PropertiesChanged for them.
    bool updateSessionProperties(const QString& sessionId, const QVariantMap& properties);
    // Emits a signal without arguments from the session's object (interface Session).
    bool emitSessionSignal(const QString& sessionId, const QString& name);

    // --- NetworkManager ---
    // Sets the manager's global State (NMState: 70 connected globally, 60 to a site, 50 locally,
    // 20 disconnected) and emits its change.
    bool setNetworkState(quint32 state);

    // --- screen saver ---
    static constexpr quint32 screenSaverCookie = 4242;
    // The arguments of every call of `method` since the last clear, in call order (the journal).
    QList<QVariantList> screenSaverCalls(const QString& method) const;
    bool clearScreenSaverCalls();

    // A round trip from this process's default system and session bus connections to every
    // running mock, then the delivery of the posted events: afterwards every signal the mocks
    // sent before has been handled.
    void settle();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
