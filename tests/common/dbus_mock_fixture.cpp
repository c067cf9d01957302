/*
 * Runs private D-Bus daemons and python-dbusmock services as child processes, so that the code
 * under test talks to a simulated login manager, network manager and screen saver. start() brings
 * up the buses, points the process environment at them, then opens a control connection to each
 * bus and starts the chosen mocks. Tests steer the mocks over the control connections, while the
 * code under test listens on Qt's default ones; syncSubscriptions() brings both into step before a
 * signal is sent. The default connections must first be used after start(), as Qt reads the
 * addresses when it opens them.
 */
#include "dbus_mock_fixture.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Set only at the end of a successful start() and cleared by the destructor of the same fixture,
// so current() never hands out one that is half started. A fixture started later takes the place
// of an earlier one.
DBusMockFixture* runningFixture = nullptr;

// Applies to each wait on its own: launching a process and then waiting for its address or bus
// name may together take up to twice this time.
constexpr int startTimeoutMs = 30000;
constexpr int callTimeoutMs = 10000;

// A fixed path, not a search of PATH as for dbus-daemon, so the dbusmock module has to be
// installed for this interpreter.
const QString python = QStringLiteral("/usr/bin/python3");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString networkManagerService = QStringLiteral("org.freedesktop.NetworkManager");
const QString networkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// A bus configuration without service folders: nothing is ever activated, everyone may talk.
QString busConfiguration(const QString& socketFolder)
{
    return QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=%1</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n")
        .arg(socketFolder);
}

// Children end with the test process even when it is killed.
void endWithParent(QProcess& process)
{
    // The modifier runs in the child between fork and exec, so it has to be set before start().
    // The kernel ties this signal to the thread that started the child, not to the whole process:
    // a fixture started from a short-lived thread would lose its children with that thread.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    // Asks with SIGTERM first and kills only after five seconds without an exit. The second wait
    // collects the killed process, so that the QProcess is not destroyed while its child still
    // runs.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QString describe(const QDBusMessage& reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

} // namespace

// Members are destroyed in reverse order, so the temporary folder, declared ahead of the
// processes, outlives them; the sockets and configurations of the daemons lie in it.
struct DBusMockFixture::Private {
    Options options;
    QString error;
    QTemporaryDir folder;
    QProcess systemDaemon;
    QProcess sessionDaemon;
    QProcess logind;
    QProcess screenSaver;
    QProcess networkManager;
    QString systemAddress;
    QString sessionAddress;
    std::unique_ptr<QDBusConnection> systemControl;
    std::unique_ptr<QDBusConnection> sessionControl;

    // Keeps the first error only, since later ones tend to follow from it. It returns false so
    // that a caller can report and leave in one statement; methods that can be called repeatedly
    // clear the text before they begin.
    bool fail(const QString& text)
    {
        if (error.isEmpty()) {
            error = text;
        }
        return false;
    }

    // Starts one daemon on a socket in its own subfolder and learns its address from the first
    // line it prints. The address is written only on success.
    bool startDaemon(QProcess& daemon, const QString& name, QString* address)
    {
        const QString socketFolder = folder.filePath(name);
        QDir().mkpath(socketFolder);
        const QString configPath = folder.filePath(name + QStringLiteral(".conf"));
        QFile config(configPath);
        if (!config.open(QIODevice::WriteOnly) || config.write(busConfiguration(socketFolder).toUtf8()) < 0) {
            return fail(QStringLiteral("cannot write the bus configuration ") + configPath);
        }
        config.close();
        endWithParent(daemon);
        daemon.setProcessChannelMode(QProcess::SeparateChannels);
        // With --nofork the QProcess stays the daemon itself and not a parent that exits at once,
        // so its state can be watched and it can be stopped later. The separate channels keep
        // warnings on standard error out of the address line.
        daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address") });
        if (!daemon.waitForStarted(startTimeoutMs)) {
            return fail(QStringLiteral("cannot start dbus-daemon: ") + daemon.errorString());
        }
        // One deadline covers all rounds of the loop: output may arrive in pieces, and each wait
        // gets only the time that remains. A daemon that exits early ends the loop at once, with
        // its standard error as the reason.
        const QDeadlineTimer deadline(startTimeoutMs);
        while (!daemon.canReadLine()) {
            if (deadline.hasExpired() || daemon.state() == QProcess::NotRunning) {
                return fail(QStringLiteral("dbus-daemon gave no address: ")
                    + QString::fromLocal8Bit(daemon.readAllStandardError()));
            }
            daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
        *address = QString::fromLocal8Bit(daemon.readLine()).trimmed();
        return true;
    }

    // A bus address where no bus listens.
    QString deadAddress(const QString& name) const
    {
        // Used for a bus that is switched off. The environment then names a socket that does not
        // exist, so a client fails to connect and does not reach the real bus of the machine.
        return QStringLiteral("unix:path=") + folder.filePath(name + QStringLiteral("-no-bus"));
    }

    // Starts a mock and returns once its service name is owned on the bus. A running process is
    // not enough, as calls sent before the name is registered would fail.
    bool startMock(
        QProcess& mock, QDBusConnection& control, const QString& service, const QStringList& arguments)
    {
        endWithParent(mock);
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Standard output is discarded, so it can neither fill a buffer nor clutter the test log,
        // while errors such as Python tracebacks are forwarded to the test's own standard error.
        mock.setStandardOutputFile(QProcess::nullDevice());
        mock.start(python, QStringList { QStringLiteral("-m"), QStringLiteral("dbusmock") } + arguments);
        if (!mock.waitForStarted(startTimeoutMs)) {
            return fail(QStringLiteral("cannot start python3-dbusmock: ") + mock.errorString());
        }
        const QDeadlineTimer deadline(startTimeoutMs);
        while (!control.interface()->isServiceRegistered(service).value()) {
            if (deadline.hasExpired()) {
                return fail(service + QStringLiteral(" did not appear on its bus"));
            }
            // Polls the bus while watching the mock: it may end early (dbusmock missing).
            if (mock.waitForFinished(20) || mock.state() == QProcess::NotRunning) {
                // waitForFinished returns false both when its 20 ms run out and when the process
                // had already ended, so the state is checked as well. Without this a mock that
                // died would be noticed only after the full start timeout.
                return fail(
                    QStringLiteral("python3-dbusmock for ") + service + QStringLiteral(" ended early"));
            }
        }
        return true;
    }

    QDBusMessage call(QDBusConnection& connection, const QString& service, const QString& path,
        const QString& interface, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return connection.call(message, QDBus::Block, callTimeoutMs);
    }

    bool callOk(QDBusConnection& connection, const QString& service, const QString& path,
        const QString& interface, const QString& method, const QVariantList& arguments)
    {
        const QDBusMessage reply = call(connection, service, path, interface, method, arguments);
        // Only an error reply counts as failure; the reply's values are dropped. Callers that need
        // a returned path use call() and examine the message themselves.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            return fail(
                method + QStringLiteral(" on ") + path + QStringLiteral(" failed: ") + describe(reply));
        }
        return true;
    }

    bool addSession(const QString& id, bool active)
    {
        // The values are the session's id, seat, user id, user name and active flag. The user id
        // is cast because D-Bus marshals by exact type, and a quint32 travels as signature u. The
        // user is that of the test process, so a lookup by the own user finds the session.
        return callOk(*systemControl, logindService, logindPath, mockInterface, QStringLiteral("AddSession"),
            { id, QStringLiteral("seat0"), static_cast<quint32>(::getuid()), QStringLiteral("tester"),
                active });
    }

    bool startLogind()
    {
        if (!startMock(logind, *systemControl, logindService,
                { QStringLiteral("--system"), QStringLiteral("--template"), QStringLiteral("logind") })) {
            return false;
        }
        // Without a session id the manager runs with no sessions, and the options for other
        // sessions, the locked hint and the lookup by process id have no effect.
        if (options.sessionId.isEmpty()) {
            return true;
        }
        if (!addSession(options.sessionId, true)) {
            return false;
        }
        // The other sessions are added as inactive, which leaves the main one as the only active
        // session of the seat.
        for (const QString& other : options.otherSessions) {
            if (!addSession(other, false)) {
                return false;
            }
        }
        if (options.sessionLocked
            && !callOk(*systemControl, logindService, sessionPath(options.sessionId), sessionInterface,
                QStringLiteral("SetLockedHint"), { true })) {
            return false;
        }
        if (options.getSessionByPid) {
            // The mock runs this text as Python for each call. With the id "c1" it becomes ret =
            // '/org/freedesktop/login1/session/c1', so each process id passed in gets the same
            // session.
            const QString code = QStringLiteral("ret = '%1'").arg(sessionPath(options.sessionId));
            return callOk(*systemControl, logindService, logindPath, mockInterface,
                QStringLiteral("AddMethod"),
                { managerInterface, QStringLiteral("GetSessionByPID"), QStringLiteral("u"),
                    QStringLiteral("o"), code });
        }
        return true;
    }

    // The template's manager, then a wired device, its connection and the connection's activation,
    // named as the manager's primary connection; the device carries the metered state.
    bool startNetworkManager()
    {
        if (!startMock(networkManager, *systemControl, networkManagerService,
                { QStringLiteral("--system"), QStringLiteral("--template"),
                    QStringLiteral("networkmanager") })) {
            return false;
        }
        constexpr qint32 deviceActivated = 100;
        constexpr quint32 connectionActivated = 2;
        const QDBusMessage device = call(*systemControl, networkManagerService, networkManagerPath,
            mockInterface, QStringLiteral("AddEthernetDevice"),
            { QStringLiteral("mock_Ethernet1"), QStringLiteral("eth0"), deviceActivated });
        if (device.type() == QDBusMessage::ErrorMessage || device.arguments().isEmpty()) {
            return fail(QStringLiteral("AddEthernetDevice failed: ") + describe(device));
        }
        const QString devicePath = device.arguments().constFirst().toString();
        // NMMetered: 1 yes, 2 no.
        const quint32 metered = options.networkMetered ? 1 : 2;
        // The property is wrapped in a QDBusVariant so that it travels as signature v with its
        // unsigned type kept inside; the mock then serves Metered with that type.
        if (!callOk(*systemControl, networkManagerService, devicePath, mockInterface,
                QStringLiteral("AddProperty"),
                { QStringLiteral("org.freedesktop.NetworkManager.Device"), QStringLiteral("Metered"),
                    QVariant::fromValue(QDBusVariant(metered)) })) {
            return false;
        }
        QMap<QString, QVariantMap> settings;
        settings.insert(QStringLiteral("connection"),
            { { QStringLiteral("id"), QStringLiteral("Wired") },
                { QStringLiteral("uuid"), QStringLiteral("0f5c8a36-2f4b-4d0e-9d0a-1b2c3d4e5f60") },
                { QStringLiteral("type"), QStringLiteral("802-3-ethernet") } });
        // QtDBus can marshal this nested map, a{sa{sv}} on the wire, only once the type is
        // registered, so this has to come before the call that sends it.
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        const QDBusMessage connection
            = call(*systemControl, networkManagerService, networkManagerPath + QStringLiteral("/Settings"),
                QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("AddConnection"),
                { QVariant::fromValue(settings) });
        if (connection.type() == QDBusMessage::ErrorMessage || connection.arguments().isEmpty()) {
            return fail(QStringLiteral("SettingsAddConnection failed: ") + describe(connection));
        }
        // AddConnection answers with a D-Bus object path, which has to be unpacked from its own
        // type, whereas the mock's helper methods before and after it return plain strings.
        const QString connectionPath = connection.arguments().constFirst().value<QDBusObjectPath>().path();
        const QDBusMessage active = call(*systemControl, networkManagerService, networkManagerPath,
            mockInterface, QStringLiteral("AddActiveConnection"),
            { QStringList { devicePath }, connectionPath, QStringLiteral("/"), QStringLiteral("wired"),
                connectionActivated });
        if (active.type() == QDBusMessage::ErrorMessage || active.arguments().isEmpty()) {
            return fail(QStringLiteral("AddActiveConnection failed: ") + describe(active));
        }
        const QDBusObjectPath activePath(active.arguments().constFirst().toString());
        // The service name is also the name of the manager's interface, so the same constant is
        // passed as the interface here. The value is an object path inside a variant, not a
        // string, since clients read the property by that type.
        return callOk(*systemControl, networkManagerService, networkManagerPath, mockInterface,
            QStringLiteral("AddProperty"),
            { networkManagerService, QStringLiteral("PrimaryConnection"),
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(activePath))) });
    }

    bool startScreenSaver()
    {
        // No template is used, so the mock is given its bus name, object path and interface, of
        // which the first and the last are the same text. Without --system it joins the session
        // bus.
        if (!startMock(screenSaver, *sessionControl, screenSaverService,
                { screenSaverService, screenSaverPath, screenSaverService })) {
            return false;
        }
        // Each Inhibit call returns the same cookie. dbus.UInt32 makes the Python number match the
        // declared output signature u, and UnInhibit takes that type back as its only argument.
        const QString code = QStringLiteral("ret = dbus.UInt32(%1)").arg(screenSaverCookie);
        return callOk(*sessionControl, screenSaverService, screenSaverPath, mockInterface,
                   QStringLiteral("AddMethod"),
                   { QString(), QStringLiteral("Inhibit"), QStringLiteral("ss"), QStringLiteral("u"), code })
            && callOk(*sessionControl, screenSaverService, screenSaverPath, mockInterface,
                QStringLiteral("AddMethod"),
                { QString(), QStringLiteral("UnInhibit"), QStringLiteral("u"), QString(), QString() });
    }

    // A call from this process's default connection to a mock: the reply comes after every
    // signal the mock sent before, and after every match rule this connection added before.
    void roundTrip(QDBusConnection connection, const QString& service, const QString& path)
    {
        // The reply is ignored, even an error: only its arrival matters, as it shows that the
        // messages ahead of it have been handled.
        call(connection, service, path, mockInterface, QStringLiteral("GetCalls"), {});
    }

    void syncSubscriptions()
    {
        // Qt's default connections hold back incoming messages until the event loop has run
        // once after they were made; run it, so that nothing the mocks send later waits there.
        QCoreApplication::processEvents();
        // Only running mocks are asked, so no call is spent on a service that the options left
        // out. Each call uses the default connection of the bus its mock is on, because that is
        // where the code under test subscribes.
        if (logind.state() == QProcess::Running) {
            roundTrip(QDBusConnection::systemBus(), logindService, logindPath);
        }
        if (screenSaver.state() == QProcess::Running) {
            roundTrip(QDBusConnection::sessionBus(), screenSaverService, screenSaverPath);
        }
        if (networkManager.state() == QProcess::Running) {
            roundTrip(QDBusConnection::systemBus(), networkManagerService, networkManagerPath);
        }
    }

    bool sessionCall(
        const QString& id, const QString& interface, const QString& method, const QVariantList& args)
    {
        // Synchronises first, so that a listener that has just subscribed does not miss the signal
        // this call sets off. The error is cleared afterwards, so that errorString() speaks of
        // this call alone. It needs the control connection to the system bus.
        syncSubscriptions();
        error.clear();
        return callOk(
            *systemControl, logindService, DBusMockFixture::sessionPath(id), interface, method, args);
    }
};

DBusMockFixture::DBusMockFixture(Options options)
    : d(std::make_unique<Private>())
{
    d->options = std::move(options);
}

DBusMockFixture::DBusMockFixture()
    : DBusMockFixture(Options {})
{
}

// The order matters: the mocks end while their buses still run, then the control connections are
// released, and the daemons stop last. This also cleans up after a start() that failed half way,
// as stopProcess skips what is not running.
DBusMockFixture::~DBusMockFixture()
{
    if (runningFixture == this) {
        runningFixture = nullptr;
    }
    stopProcess(d->screenSaver);
    stopProcess(d->networkManager);
    stopProcess(d->logind);
    // Qt keeps a named connection open until its name is removed and the last QDBusConnection copy
    // is gone, so both are needed. The names have to match those used in start().
    d->systemControl.reset();
    d->sessionControl.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("korvanta-test-system-control"));
    QDBusConnection::disconnectFromBus(QStringLiteral("korvanta-test-session-control"));
    stopProcess(d->sessionDaemon);
    stopProcess(d->systemDaemon);
}

// Needs an application object, because QtDBus and the event processing depend on one. On failure
// it returns false at once and leaves the processes started so far to the destructor.
bool DBusMockFixture::start()
{
    if (!QCoreApplication::instance()) {
        return d->fail(QStringLiteral("DBusMockFixture::start needs an application object"));
    }
    if (!d->folder.isValid()) {
        return d->fail(QStringLiteral("cannot create a temporary folder for the buses"));
    }
    const Options& o = d->options;
    if (o.systemBus) {
        if (!d->startDaemon(d->systemDaemon, QStringLiteral("system"), &d->systemAddress)) {
            return false;
        }
    } else {
        d->systemAddress = d->deadAddress(QStringLiteral("system"));
    }
    if (o.sessionBus && o.inheritSessionBus) {
        // Read before the variable is written again below. In this mode no session daemon is
        // started, and the control connection and the screen saver mock use the bus that is
        // already there.
        d->sessionAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (d->sessionAddress.isEmpty()) {
            return d->fail(QStringLiteral("no session bus to inherit: DBUS_SESSION_BUS_ADDRESS is not set"));
        }
    } else if (o.sessionBus) {
        if (!d->startDaemon(d->sessionDaemon, QStringLiteral("session"), &d->sessionAddress)) {
            return false;
        }
    } else {
        d->sessionAddress = d->deadAddress(QStringLiteral("session"));
    }
    // Has to come before the mocks start, as they inherit this environment and find their bus
    // through it, and before anything in this process opens a default bus connection.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", d->systemAddress.toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", d->sessionAddress.toLocal8Bit());
    // Removed when no id is given, so that the code under test does not pick up the login session
    // in which the tests themselves run.
    if (o.xdgSessionId.isEmpty()) {
        qunsetenv("XDG_SESSION_ID");
    } else {
        qputenv("XDG_SESSION_ID", o.xdgSessionId.toLocal8Bit());
    }

    if (o.systemBus) {
        d->systemControl = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(d->systemAddress, QStringLiteral("korvanta-test-system-control")));
        if (!d->systemControl->isConnected()) {
            return d->fail(QStringLiteral("cannot connect to the private system bus"));
        }
        if (o.logind && !d->startLogind()) {
            return false;
        }
        if (o.networkManager && !d->startNetworkManager()) {
            return false;
        }
    }
    if (o.sessionBus) {
        d->sessionControl = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            d->sessionAddress, QStringLiteral("korvanta-test-session-control")));
        if (!d->sessionControl->isConnected()) {
            return d->fail(QStringLiteral("cannot connect to the private session bus"));
        }
        if (o.screenSaver && !d->startScreenSaver()) {
            return false;
        }
    }
    runningFixture = this;
    return true;
}

QString DBusMockFixture::errorString() const
{
    return d->error;
}

DBusMockFixture* DBusMockFixture::current()
{
    return runningFixture;
}

const DBusMockFixture::Options& DBusMockFixture::options() const
{
    return d->options;
}

QString DBusMockFixture::systemBusAddress() const
{
    return d->systemAddress;
}

QString DBusMockFixture::sessionBusAddress() const
{
    return d->sessionAddress;
}

// For the id "c1" this gives /org/freedesktop/login1/session/c1, the object to which the session
// calls here are addressed.
QString DBusMockFixture::sessionPath(const QString& sessionId)
{
    return QStringLiteral("/org/freedesktop/login1/session/") + sessionId;
}

// True announces the coming sleep and false the return from it, as with the real login manager.
// The arguments of the signal go in a list of their own, matching the signature "b".
bool DBusMockFixture::emitPrepareForSleep(bool start)
{
    d->syncSubscriptions();
    d->error.clear();
    return d->callOk(*d->systemControl, logindService, logindPath, mockInterface,
        QStringLiteral("EmitSignal"),
        { managerInterface, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QVariantList { start } });
}

bool DBusMockFixture::lockSession(const QString& sessionId)
{
    return d->sessionCall(sessionId, sessionInterface, QStringLiteral("Lock"), {});
}

bool DBusMockFixture::unlockSession(const QString& sessionId)
{
    return d->sessionCall(sessionId, sessionInterface, QStringLiteral("Unlock"), {});
}

bool DBusMockFixture::setLockedHint(const QString& sessionId, bool locked)
{
    return d->sessionCall(sessionId, sessionInterface, QStringLiteral("SetLockedHint"), { locked });
}

// Goes to the mock's own interface, which changes all the given properties together and announces
// them in a PropertiesChanged signal for the session interface.
bool DBusMockFixture::updateSessionProperties(const QString& sessionId, const QVariantMap& properties)
{
    return d->sessionCall(
        sessionId, mockInterface, QStringLiteral("UpdateProperties"), { sessionInterface, properties });
}

bool DBusMockFixture::emitSessionSignal(const QString& sessionId, const QString& name)
{
    return d->sessionCall(sessionId, mockInterface, QStringLiteral("EmitSignal"),
        { sessionInterface, name, QString(), QVariantList {} });
}

// Without a system bus this returns false while errorString() stays empty, because the error has
// just been cleared and no call is made.
bool DBusMockFixture::setNetworkState(quint32 state)
{
    d->syncSubscriptions();
    d->error.clear();
    return d->systemControl
        && d->callOk(*d->systemControl, networkManagerService, networkManagerPath, mockInterface,
            QStringLiteral("SetGlobalConnectionState"), { state });
}

// An empty list can mean that the method was not called, that there is no session bus or that the
// query failed; the error text is not touched in these cases.
QList<QVariantList> DBusMockFixture::screenSaverCalls(const QString& method) const
{
    QList<QVariantList> calls;
    if (!d->sessionControl) {
        return calls;
    }
    const QDBusMessage reply = d->call(*d->sessionControl, screenSaverService, screenSaverPath, mockInterface,
        QStringLiteral("GetMethodCalls"), { method });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return calls;
    }
    // a(tav): (timestamp, arguments) per call.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    // Follows the signature level by level, and each begin needs its matching end. The argument is
    // const so that the reading overloads are chosen. One Inhibit call with an application name
    // and a reason gives one entry with two strings; the timestamp is read only to step past it.
    list.beginArray();
    while (!list.atEnd()) {
        quint64 timestamp = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> timestamp;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant value;
            list >> value;
            arguments.append(value.variant());
        }
        list.endArray();
        list.endStructure();
        calls.append(arguments);
    }
    list.endArray();
    return calls;
}

bool DBusMockFixture::clearScreenSaverCalls()
{
    // Nothing is synchronised here, so calls that the code under test has not yet sent can still
    // be recorded after the clearing; run settle() first where that matters.
    d->error.clear();
    return d->sessionControl
        && d->callOk(*d->sessionControl, screenSaverService, screenSaverPath, mockInterface,
            QStringLiteral("ClearCalls"), {});
}

void DBusMockFixture::settle()
{
    d->syncSubscriptions();
    // Handling one event may post the next, as with queued signal connections, so a single pass
    // could stop half way along such a chain. Three rounds follow it a few steps; they do not wait
    // for timers or for further replies.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
