/*
 * Runs the real client inside the test process against a local platform, a private X server and
 * mocked D-Bus services, and gives tests the means to drive and watch it. runClientTests()
 * prepares environment variables, logging and servers in a fixed order, because the application
 * object and App read them when they are built. It then runs the tests, with App started once
 * before the first and shut down after the last. Everything happens on the main thread: a wait
 * spins the event loop until its condition holds, which lets the client, the platform and the
 * probe processes make progress meanwhile. Shared state sits in one Impl, which
 * TestClient::instance() reaches through a global pointer. QML warnings are gathered from before
 * App's construction until after its shutdown, and each is charged to the test during which it is
 * collected.
 */
#include "test_client.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>

#include "app.h"
#include "appmodels/notification_context.h"
#include "appmodels/notification_info.h"
#include "appmodels/notification_manager.h"
#include "base/certificates.h"
#include "client_test_support.h"
#include "core/deployment.h"
#include "core/flog.h"
#include "core/utils.h"
#include "dbus_mock_fixture.h"
#include "local_platform.h"
#include "log_capture.h"
#include "main_steps.h"
#include "platform_control.h"
#include "platform_dns.h"
#include "platform_media.h"
#include "private_pulse.h"
#include "scenario.h"
#include "service/client_service.h"
#include "termination_signals.h"
#include "test_certificates.h"
#include "test_client_urls.h"
#include "user_stream_server.h"
#include "x11_test_support.h"
#include "xvfb_server.h"

namespace testclient {

namespace {

// Spins the event loop (deferred deletions included, as QTest::qWait does) until `done` holds.
bool spin(const std::function<bool()>& done, int timeoutMs)
{
    // The condition is asked before the deadline on each round, so one that holds already succeeds
    // even with a timeout of 0, and one that became true in the last round still counts.
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() leaves objects given to deleteLater() at this loop level waiting, so
        // they are deleted here explicitly; otherwise they would pile up for the length of the
        // wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// Loopback calls never go through a proxy of the environment.
constexpr const char* proxyVariables[]
    = { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy", "ALL_PROXY" };

// --- QML warnings of the start ---
// App reports its engine's warnings through App::qmlWarning, but the first ones come while its
// constructor loads Main, before anyone can connect. Until then they are read from Qt's message
// stream, where the engine writes each one with its document as the message's file.
std::mutex startWarningsMutex;
// Guarded by startWarningsMutex, since Qt calls a message handler on whichever thread logs.
QStringList startWarnings;
// True while App is being constructed. Outside that time messages are passed on without being
// kept.
bool recordingStartWarnings = false;
// The handler that was in place before recordStartWarnings(); each message goes on to it, recorded
// or not.
QtMessageHandler passOn = nullptr;

bool isQmlEngineMessage(const QMessageLogContext& context)
{
    // Warnings from C++ code carry a source path or no file at all, and console.warn() in QML
    // comes under the category "qml", so neither is taken for the engine's own.
    if (!context.file || qstrcmp(context.category, "default") != 0)
        return false;
    const QLatin1String file(context.file);
    return file.startsWith(QLatin1String("qrc:")) || file.startsWith(QLatin1String("file:"));
}

void recordStartWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && isQmlEngineMessage(context)) {
        std::lock_guard<std::mutex> lock(startWarningsMutex);
        if (recordingStartWarnings)
            startWarnings.append(message);
    }
    // Called after the lock is released, so the next handler may log again without blocking on it.
    if (passOn)
        passOn(type, context, message);
}

// Screen-reader announcements, from the accessibility manager's record of each.
class AnnouncementHook : public flog::output_hook {
public:
    // Keeps the "message" field of records with exactly this text. Each write and each read of the
    // list takes the mutex, as a record may come from another thread.
    void write(const flog::record& rec) override
    {
        if (rec.messageText() != "accessibility announcement")
            return;
        for (const flog::field& f : rec.fields) {
            if (f.key == "message") {
                std::lock_guard<std::mutex> lock(mutex);
                messages.append(QString::fromStdString(f.value));
            }
        }
    }
    mutable std::mutex mutex;
    QStringList messages;
};
// The logger owns the hook for as long as the process lives; this pointer lets announcements()
// read it.
AnnouncementHook* announcementHook = nullptr;

QProcessEnvironment probeEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : proxyVariables)
        env.remove(QString::fromLatin1(name));
    // Headless, without buses.
    env.insert(
        QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/korvanta-no-bus"));
    // An address that leads nowhere, not an unset variable: without one a D-Bus library may look
    // for a session bus or start one itself.
    env.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/korvanta-no-bus"));
    env.insert(QStringLiteral("DISPLAY"), QString());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Depth first over the visual children, the root included. When several items share a name, the
// first in that order is returned.
QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

bool qmlWarningFails(const QString& warning)
{
    // The engine names a missing document either way: "URL: No such file or directory", or a
    // loader's "...: Cannot open: URL".
    static const QRegularExpression missing(
        QStringLiteral("^(\\S+): No such file or directory$|Cannot open: (\\S+)$"));
    // "qrc:/qt/qml/Dev/Panel.qml: No such file or directory" matches by its first group and does
    // not fail a test. The same text for a document outside that Dev folder fails, and so does a
    // warning that is not about a missing document.
    const QRegularExpressionMatch match = missing.match(warning.trimmed());
    if (!match.hasMatch())
        return true;
    // One of the two groups is filled, depending on which form matched.
    const QString document = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return !document.startsWith(QLatin1String("qrc:/qt/qml/Dev/"));
}

// --- The probe users ---

ProbeUser::ProbeUser(const QString& name, const QStringList& arguments, const QString& folder)
    : _name(name)
    , _folder(folder)
{
    // The environment and error file have to be set before start(). Nothing is waited for here: a
    // probe that cannot start shows later as a process that is not running.
    _process.setProcessEnvironment(probeEnvironment());
    _process.setStandardErrorFile(folder + QLatin1Char('/') + name + QStringLiteral(".err"));
    QObject::connect(&_process, &QProcess::readyReadStandardOutput, [this] { read(); });
    _process.start(QStringLiteral(KORVANTA_ROOM_PROBE),
        arguments
            + QStringList {
                QStringLiteral("--log"), folder + QLatin1Char('/') + name + QStringLiteral(".log") });
}

ProbeUser::~ProbeUser()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    // Asks first, so the probe can leave its room in order; a kill follows after 15 seconds.
    send(QStringLiteral("quit"));
    if (!_process.waitForFinished(15000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

void ProbeUser::send(const QString& line)
{
    _process.write(line.toUtf8() + '\n');
}

::testing::AssertionResult ProbeUser::command(const QString& line)
{
    // Taken before the command is sent, so an older reply to the same verb is not mistaken for
    // this one.
    const std::size_t from = _lines.size();
    send(line);
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    // Replies are told apart by the first word of the line alone, so commands with the same verb
    // have to be sent one after the other, as this method does by waiting.
    const QJsonObject reply
        = waitForLine([&](const QJsonObject& l) { return l.value("command") == verb; }, from);
    // An empty object stands for both a timeout and a probe that ended.
    if (reply.isEmpty())
        return ::testing::AssertionFailure() << _name.toStdString() << ": no reply to '" << text(line) << "'";
    if (!reply.value("ok").toBool())
        return ::testing::AssertionFailure() << _name.toStdString() << " refused '" << text(line) << "'";
    return ::testing::AssertionSuccess();
}

QJsonObject ProbeUser::waitForLine(
    const std::function<bool(const QJsonObject&)>& match, std::size_t from, int timeoutMs)
{
    QJsonObject found;
    spin(
        [&] {
            // Each pass goes over the lines from `from` again; read() adds to them while the event
            // loop runs. Lines are looked at before the process state, so the last words of a
            // probe that ended are still found.
            for (std::size_t i = from; i < _lines.size(); ++i) {
                if (match(_lines[i])) {
                    found = _lines[i];
                    return true;
                }
            }
            return _process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

::testing::AssertionResult ProbeUser::waitUntilConnected()
{
    // Searches from the first line, so a connection made before this call counts.
    const QJsonObject line
        = waitForLine([](const QJsonObject& l) { return l.value("state") == "Connected"; });
    if (line.isEmpty()) {
        QFile err(_folder + QLatin1Char('/') + _name + QStringLiteral(".err"));
        err.open(QIODevice::ReadOnly);
        return ::testing::AssertionFailure()
            << _name.toStdString() << " did not connect; stderr: " << err.readAll().toStdString();
    }
    return ::testing::AssertionSuccess();
}

void ProbeUser::read()
{
    // Output arrives in pieces of any length. After a piece with one full line and the start of
    // another, one object is added and the rest stays in the buffer until its newline comes.
    _buffer.append(_process.readAllStandardOutput());
    qsizetype end = 0;
    while ((end = _buffer.indexOf('\n')) >= 0) {
        const QByteArray line = _buffer.left(end);
        _buffer.remove(0, end + 1);
        // A line that is not a JSON object is stored as an empty one, so it matches no key but
        // still takes an index.
        _lines.push_back(QJsonDocument::fromJson(line).object());
    }
}

// --- The harness ---

namespace {

// The local platform as korvanta-localplatform runs it: the API on the deployment's port, the
// user-stream server, web listener and media relay on free ports, and the control.
struct Platform {
    // The media relay and the stream server hold on to what is built before them, so the order of
    // the members is also the order they depend on each other.
    explicit Platform(localplatform::Scenario scenario)
        : server(std::move(scenario))
        , streams(server, "127.0.0.1:1") // the relay's address once it runs
        , media(server, streams)
    {
    }

    bool start(std::string* error)
    {
        // Takes the variables out of the whole test process, so the client and programs started
        // later do not see them either.
        for (const char* name : proxyVariables)
            qunsetenv(name);
        std::string cert;
        std::string key;
        std::string secondCert;
        std::string secondKey;
        if (!localplatform::readFile(testcerts::serverCertificatePath, &cert)
            || !localplatform::readFile(testcerts::serverKeyPath, &key)
            || !localplatform::readFile(testcerts::secondCertificatePath, &secondCert)
            || !localplatform::readFile(testcerts::secondKeyPath, &secondKey)) {
            *error = "cannot read the test keys";
            return false;
        }
        const int port = deployment::platformApiPort();
        if (!server.start(port, cert, key, error)) {
            *error = "the local platform cannot listen on port " + std::to_string(port)
                + " (KORVANTA_PLATFORM_API_PORT): " + *error;
            return false;
        }
        // Set as soon as the first server listens, so that stop() also closes what came up before
        // a later step failed.
        started = true;
        // KORVANTA_TEST_WEB_PORT: the web listener on a fixed port (the update port, for the
        // update views), else a free one.
        const int webPort = qEnvironmentVariableIntValue("KORVANTA_TEST_WEB_PORT");
        // Port 0 lets the system choose. The chain stops at the first server that fails, whose
        // reason is then in *error.
        if (!streams.start(0, cert, key, error) || !streams.startWeb(webPort, cert, key, error)
            || !media.start(0, 0, cert, key, error))
            return false;
        // Made once the servers listen. Until then its absence is what platformControl() takes as
        // "not running".
        control = std::make_unique<localplatform::PlatformControl>(server, streams, secondCert, secondKey);
        control->setMedia(&media);
        if (qEnvironmentVariableIntValue("KORVANTA_TEST_DNS") != 0 && !startDns(error))
            return false;
        return applyStartControlLines(error);
    }

    // The network check's name service as korvanta-localplatform runs it: the check zones' SRV
    // names at the user-stream server (realtime) and the media relay (video), on the deployment's
    // name server and its fallback.
    bool startDns(std::string* error)
    {
        // Has to follow the starts of the stream server and the relay, whose ports it puts into
        // its answers.
        dns = std::make_unique<localplatform::PlatformDns>(server,
            QStringList { deployment::checkZone(), deployment::checkStagingZone() }, streams.port(),
            media.mediaPort());
        const std::string servers
            = (deployment::checkNameServer() + QLatin1Char(',') + deployment::fallbackNameServer())
                  .toStdString();
        if (!dns->start(servers, error)) {
            *error = "the name service cannot listen on " + servers + " port 53 (root only): " + *error;
            return false;
        }
        control->setDns(dns.get());
        return true;
    }

    // KORVANTA_TEST_CONTROL_LINES: a file of control lines applied before the client starts (for
    // faults the client meets at once, such as on its update check).
    bool applyStartControlLines(std::string* error)
    {
        const QString path = qEnvironmentVariable("KORVANTA_TEST_CONTROL_LINES");
        if (path.isEmpty())
            return true;
        std::string text;
        if (!localplatform::readFile(path.toStdString(), &text)) {
            *error = "cannot read the control lines " + path.toStdString();
            return false;
        }
        for (const QByteArray& line : QByteArray::fromStdString(text).split('\n')) {
            // Blank lines, such as the one after a final newline, are skipped.
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject reply
                = QJsonDocument::fromJson(QByteArray::fromStdString(control->handleLine(line.toStdString())))
                      .object();
            // A reply without "ok" counts as accepted; an explicit false stops the start with the
            // line named.
            if (!reply.value(QStringLiteral("ok")).toBool(true)) {
                *error = "control line refused: " + line.toStdString();
                return false;
            }
        }
        return true;
    }

    void stop()
    {
        // A platform that was held back or is stopped already is left alone, so a second call does
        // nothing.
        if (!started)
            return;
        // Closes in the reverse order of the start: the name service and relay that lean on the
        // servers go before them.
        if (dns)
            dns->stop();
        media.stop();
        streams.stop();
        server.stop();
        started = false;
    }

    localplatform::LocalPlatform server;
    localplatform::UserStreamServer streams;
    localplatform::PlatformMedia media;
    std::unique_ptr<localplatform::PlatformControl> control;
    std::unique_ptr<localplatform::PlatformDns> dns;
    bool started = false;
};

// The caller has to look at *error before using the result, because a file that cannot be read or
// parsed also returns the demo scenario.
localplatform::Scenario scenarioOfTheRun(std::string* error)
{
    const QString path = qEnvironmentVariable("KORVANTA_TEST_SCENARIO");
    if (path.isEmpty())
        return localplatform::demoScenario();
    std::string json;
    if (!localplatform::readFile(path.toStdString(), &json)) {
        *error = "cannot read the scenario " + path.toStdString();
        return localplatform::demoScenario();
    }
    std::optional<localplatform::Scenario> scenario = localplatform::parseScenario(json, error);
    return scenario ? std::move(*scenario) : localplatform::demoScenario();
}

} // namespace

// Members are destroyed from the last to the first, so the App goes before the platform, the sound
// server and the D-Bus mocks it talks to.
struct TestClient::Impl {
    std::unique_ptr<DBusMockFixture> mocks;
    std::unique_ptr<PrivatePulse> pulse;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<App> app;
    std::unique_ptr<TerminationSignals> termination;
    std::unique_ptr<x11test::XClient> x;
    // Belongs to the App's QML engine; stop() clears it before the App is destroyed.
    QQuickWindow* window = nullptr;
    UrlRecorder urls;
    QStringList warnings;
    // How many entries at the front of `warnings` have been handed out by
    // takeFailingQmlWarnings(). It works as an index because the list is only appended to.
    qsizetype warningsTaken = 0;
    QList<Notification> notifications;
    // Held by pointer, so a ProbeUser& from startProbeUser() stays valid when the list grows.
    std::vector<std::unique_ptr<ProbeUser>> probes;
    // Holds the probes' logs and error output and is removed with the Impl.
    QTemporaryDir folder;
    // A test may end with the user's own quit: the shutdown it started counts.
    bool shutdownCompleted = false;

    // The platform, then App as main builds it; a failure says what failed.
    ::testing::AssertionResult start();
    void stop();
};

namespace {
// Set for as long as the TestClient in runClientTests() exists; instance() aborts outside that
// time.
TestClient* running = nullptr;
// Why the program skips its tests (skipProgram); empty while it runs them.
std::string skipReason;
}

TestClient::TestClient(Impl* impl)
    : _impl(impl)
{
}

TestClient& TestClient::instance()
{
    if (!running) {
        std::fprintf(stderr, "the client harness is not running (link korvanta_test_client for its main)\n");
        std::abort();
    }
    return *running;
}

::testing::AssertionResult TestClient::Impl::start()
{
    // Platform first, then App, then the main window: the client may call the platform as soon as
    // it is built.
    std::string error;
    localplatform::Scenario scenario = scenarioOfTheRun(&error);
    if (!error.empty())
        return ::testing::AssertionFailure() << error;
    platform = std::make_unique<Platform>(std::move(scenario));
    // With the variable set to a number other than 0 the platform is built but does not listen,
    // until a test calls startPlatform().
    if (qEnvironmentVariableIntValue("KORVANTA_TEST_PLATFORM_HELD") == 0 && !platform->start(&error))
        return ::testing::AssertionFailure() << error;

    {
        std::lock_guard<std::mutex> lock(startWarningsMutex);
        // Switched on right before the constructor, so messages of the earlier setup are not
        // counted as the client's QML warnings.
        recordingStartWarnings = true;
    }
    try {
        app = std::make_unique<App>(qobject_cast<QApplication*>(QCoreApplication::instance()));
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "App did not start: " << e.what();
    }
    {
        std::lock_guard<std::mutex> lock(startWarningsMutex);
        // Switched off before the signal below is connected, so one warning is not entered by both
        // ways.
        recordingStartWarnings = false;
        warnings = startWarnings;
    }
    // The App is also the context object here and below, so these connections end with it and do
    // not call into an Impl whose App is gone.
    QObject::connect(
        app.get(), &App::qmlWarning, app.get(), [this](const QString& warning) { warnings.append(warning); });
    // Connected from the start, since a test may quit the client itself long before stop() asks
    // whether the shutdown completed.
    QObject::connect(&app->shutdownHandler(), &ShutdownHandler::shutdownCompleted, app.get(),
        [this] { shutdownCompleted = true; });
    termination = std::make_unique<TerminationSignals>();
    QObject::connect(
        termination.get(), &TerminationSignals::terminationRequested, app.get(), &AppCore::shutdown);
    QObject::connect(app->notificationManager(), &NotificationManager::notificationReceived, app.get(),
        [this](NotificationInfo* info) {
            // Copies the values out, so tests can read a notification after the client has dropped
            // it. A notification without a context gets an empty name.
            notifications.append(Notification { info->context() ? info->context()->name() : QString(),
                static_cast<int>(info->type()), static_cast<int>(info->priority()), info->title(),
                info->message() });
        });

    const QList<QObject*> roots = app->engine().rootObjects();
    window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window)
        return ::testing::AssertionFailure() << "Main is not a window";
    // Clicks and grabs need a window that is really on the screen, so no test starts before it is
    // exposed.
    if (!QTest::qWaitForWindowExposed(window, defaultTimeoutMs))
        return ::testing::AssertionFailure() << "the main window was not shown";
    return ::testing::AssertionSuccess();
}

void TestClient::Impl::stop()
{
    // The probes leave while platform and client still run; the App then shuts down with the
    // platform still answering, and the platform stops last.
    probes.clear();
    x.reset();
    if (app) {
        // The records of a shutdown that the test itself started are kept for the check below.
        if (!app->shutdownHandler().registry().monitor().isShuttingDown())
            LogCapture::instance().clear();
        app->shutdown();
        // When the test's own quit has completed already, the flag is set and this returns at
        // once.
        EXPECT_TRUE(spin([&] { return shutdownCompleted; }, defaultTimeoutMs))
            << "the shutdown did not complete";
        // The App must not be destroyed while workers of its service still run, so their end is
        // awaited first.
        EXPECT_TRUE(waitForServiceWorkersGone());
        termination.reset();
        window = nullptr;
        app.reset();
    }
    // Reached also when start() failed before an App existed, so the servers are closed in that
    // case too.
    if (platform)
        platform->stop();
}

App& TestClient::app()
{
    return *_impl->app;
}

QQuickWindow* TestClient::window()
{
    return _impl->window;
}

localplatform::LocalPlatform& TestClient::platform()
{
    return _impl->platform->server;
}

DBusMockFixture& TestClient::mocks()
{
    return *_impl->mocks;
}

x11test::XClient& TestClient::x()
{
    // The test's own connection to the display, opened on first use and closed by stop() before
    // the App shuts down.
    if (!_impl->x)
        _impl->x = std::make_unique<x11test::XClient>();
    return *_impl->x;
}

LogCapture& TestClient::logs()
{
    return LogCapture::instance();
}

::testing::AssertionResult TestClient::logIn(
    const QString& email, const QString& password, const QString& code)
{
    AppState* state = app().appState();
    ClientService* service = app().clientService();
    // The client starts asynchronously, so the request waits until it is ready to take one.
    if (!waitFor([&] { return state->state() == AppState::StateLogin; }))
        return ::testing::AssertionFailure()
            << "the log-in state was not reached (state " << int(state->state()) << ", view "
            << int(state->viewState()) << ")";
    // Connected before the request goes out, so the question for the second factor cannot come too
    // early. With an empty code it stays unanswered, and the log-in fails when the wait runs out.
    const QMetaObject::Connection secondFactor = QObject::connect(service,
        &ClientService::authenticationCodeChanged, service,
        [service, code](AuthenticationService::AuthenticationCode c) {
            if (c == AuthenticationService::AuthenticationCode::MultiFactorCodeRequired && !code.isEmpty())
                emit service->requestMultiFactorAuthentication(code, MultiFactorCode::Totp);
        });
    emit service->requestAuthentication(email, password);
    // Both are needed: the service may be logged in before the Home view is up, and tests go on
    // from Home.
    const bool done
        = waitFor([&] { return service->loggedIn() && state->viewState() == AppState::ViewState::Home; });
    // The connection holds this call's code; left in place it would answer the next log-in as
    // well.
    QObject::disconnect(secondFactor);
    if (!done)
        return ::testing::AssertionFailure()
            << text(email) << " is not logged in (view " << int(state->viewState()) << ", error "
            << int(service->errorCode()) << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestClient::logInAsAda()
{
    return logIn(QStringLiteral("ada@example.com"), QString::fromLatin1(demoPassword));
}

::testing::AssertionResult TestClient::logInAsGrace()
{
    return logIn(QStringLiteral("grace@example.com"), QString::fromLatin1(demoPassword),
        QString::fromLatin1(graceCode));
}

::testing::AssertionResult TestClient::showQuickSetupAsAda(const QString& joinLink)
{
    const ::testing::AssertionResult loggedIn = logInAsAda();
    if (!loggedIn)
        return loggedIn;
    // Feeds the link in where the client gets links from the desktop, so the same handling runs as
    // for a user's click.
    emit app().launchUrl().urlChanged(QUrl(joinLink));
    if (!waitForViewState(AppState::QuickSetup))
        return ::testing::AssertionFailure() << "no quick setup";
    // The view state changes before the panel's items are there, so the button is waited for
    // separately.
    if (!visibleItem(QStringLiteral("buttonQuickSetupJoin")))
        return ::testing::AssertionFailure() << "the quick setup's panel did not appear";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestClient::join(const QString& roomId, const QString& subroomId)
{
    // Returns before the room is joined; the wait below covers the joining and the connection.
    app().clientService()->joinRoom(roomId, subroomId);
    return waitForViewState(AppState::ViewState::Stage);
}

::testing::AssertionResult TestClient::waitForViewState(AppState::ViewState view, int timeoutMs)
{
    ClientService* service = app().clientService();
    AppState* state = app().appState();
    // The Stage view can show before the room is connected, so for that view the connection is
    // awaited too; other views do not need one.
    const bool needsConnection = view == AppState::ViewState::Stage;
    if (waitFor([&] { return state->viewState() == view && (!needsConnection || service->connected()); },
            timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "view " << int(view) << " not reached: view " << int(state->viewState()) << ", state "
        << int(state->state()) << ", room " << text(service->roomId()) << ", error "
        << int(service->errorCode());
}

ProbeUser& TestClient::startProbeUser(
    const QString& email, const QString& roomId, const QStringList& extraArguments)
{
    // The running number keeps the files of two probes of one user apart: the first probe of ada
    // is "probe0-ada", a second one "probe1-ada". It starts at 0 again after stopProbeUsers().
    const QString name = QStringLiteral("probe%1-%2").arg(_impl->probes.size()).arg(email.section('@', 0, 0));
    const QStringList arguments = QStringList { QStringLiteral("--user"), email, QStringLiteral("--password"),
        QString::fromLatin1(demoPassword), QStringLiteral("--room"), roomId }
        + extraArguments;
    _impl->probes.push_back(std::make_unique<ProbeUser>(name, arguments, _impl->folder.path()));
    ProbeUser& probe = *_impl->probes.back();
    // A probe that does not connect fails the test but is returned all the same, since the caller
    // gets a reference.
    EXPECT_TRUE(probe.waitUntilConnected());
    return probe;
}

void TestClient::stopProbeUsers()
{
    // Each probe is asked to quit in its destructor, so the call may block for some seconds per
    // probe.
    _impl->probes.clear();
}

::testing::AssertionResult TestClient::startPlatform()
{
    // Meant for a platform held back at the start; a running one is refused, as its ports are
    // taken.
    if (_impl->platform->started)
        return ::testing::AssertionFailure() << "the platform is running already";
    std::string error;
    if (!_impl->platform->start(&error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

namespace {
// Has the form of a refused control request, so callers that check "ok" need no special case.
QJsonObject notRunning()
{
    return QJsonObject { { QStringLiteral("ok"), false },
        { QStringLiteral("error"), QStringLiteral("the platform is not running") } };
}
} // namespace

QJsonObject TestClient::platformControl(const QJsonObject& request)
{
    if (!_impl->platform->control)
        return notRunning();
    return _impl->platform->control->handle(request);
}

QJsonObject TestClient::platformControl(const QString& line)
{
    if (!_impl->platform->control)
        return notRunning();
    // Goes through the text form of the protocol; a reply that is not a JSON object comes back
    // empty.
    const std::string reply = _impl->platform->control->handleLine(line.toStdString());
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object();
}

QVariant TestClient::eval(const QString& expression)
{
    // Evaluated in the context of Main with the window as scope object, so the window's properties
    // and the ids of its document can be named directly.
    QQmlExpression script(qmlContext(window()), window(), expression);
    const QVariant value = script.evaluate();
    if (script.hasError()) {
        ADD_FAILURE() << "eval '" << text(expression) << "': " << text(script.error().toString());
        // The failure is recorded without ending the test, so the caller goes on with an invalid
        // value.
        return QVariant();
    }
    return value;
}

QQuickItem* TestClient::item(const QString& objectName) const
{
    // The main window has precedence: an item of the same name in a dialog or popup window is
    // found when the main window has none.
    if (QQuickItem* found = findItem(_impl->window ? _impl->window->contentItem() : nullptr, objectName))
        return found;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* other : windows) {
        auto* quick = qobject_cast<QQuickWindow*>(other);
        if (quick && quick != _impl->window) {
            if (QQuickItem* found = findItem(quick->contentItem(), objectName))
                return found;
        }
    }
    return nullptr;
}

::testing::AssertionResult TestClient::click(const QString& objectName, Qt::MouseButton button)
{
    // Does not wait: an item that is missing or hidden at this moment fails. clickWhenShown() and
    // clickWhenStill() are the waiting forms.
    QQuickItem* target = item(objectName);
    if (!target)
        return ::testing::AssertionFailure() << "no item '" << text(objectName) << "'";
    if (!target->isVisible() || !target->window())
        return ::testing::AssertionFailure() << "item '" << text(objectName) << "' is not visible";
    click(target, button);
    return ::testing::AssertionSuccess();
}

QQuickItem* TestClient::visibleItem(const QString& objectName, int timeoutMs)
{
    QQuickItem* found = nullptr;
    const bool shown = waitFor(
        [&] {
            // Looked up anew in each round, since a loader may create, drop or replace the item
            // while events run. Opacity is not considered here, unlike in shown().
            found = item(objectName);
            return found && found->isVisible() && found->window() && found->width() > 0 && found->height() > 0;
        },
        timeoutMs);
    // A timeout gives null even when the item exists, so a caller cannot go on with a hidden one.
    return shown ? found : nullptr;
}

bool TestClient::shown(const QQuickItem* target)
{
    if (!target || !target->isVisible() || target->width() <= 0 || target->height() <= 0)
        return false;
    if (!target->window() || !target->window()->isVisible())
        return false;
    // isVisible() already takes the parents into account, but opacity does not: an item of opacity
    // 1 inside a parent of opacity 0 is invisible, so the whole chain is walked.
    for (const QQuickItem* i = target; i; i = i->parentItem()) {
        if (i->opacity() <= 0)
            return false;
    }
    return true;
}

bool TestClient::shown(const QString& objectName) const
{
    return shown(item(objectName));
}

// Unlike findItem(), the root itself is not a candidate, which matters when parent and child share
// a name.
QQuickItem* TestClient::descendant(QQuickItem* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

::testing::AssertionResult TestClient::clickWhenShown(const QString& objectName, int timeoutMs)
{
    if (!visibleItem(objectName, timeoutMs))
        return ::testing::AssertionFailure() << "item '" << text(objectName) << "' never showed";
    return click(objectName);
}

void TestClient::click(QQuickItem* target, Qt::MouseButton button)
{
    // The centre in window coordinates, with scaling and the parents' positions included: an
    // unscaled 40x20 item at (100, 50) is clicked at (120, 60).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(target->window(), button, Qt::NoModifier, centre.toPoint());
}

::testing::AssertionResult TestClient::clickWhenStill(QQuickItem* target, const QString& what, Qt::MouseButton button)
{
    // An item sliding in would be gone from the computed point by the time of the click, so it has
    // to show, then rest, before it is clicked. A null target counts as never shown.
    if (!target || !waitFor([&] { return target->isVisible() && target->width() > 0 && target->height() > 0; }))
        return ::testing::AssertionFailure() << text(what) << " never showed";
    if (!waitUntilStill(target))
        return ::testing::AssertionFailure() << text(what) << " kept moving";
    click(target, button);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TestClient::clickWhenStill(const QString& objectName, Qt::MouseButton button)
{
    return clickWhenStill(visibleItem(objectName), objectName, button);
}

bool TestClient::waitUntilStill(QQuickItem* target, int timeoutMs)
{
    // The item may be deleted while events run; the guarded pointer then turns null and the wait
    // runs out instead of touching freed memory.
    QPointer<QQuickItem> watched(target);
    // Far outside any window, so the first round counts as a move and starts the clock with the
    // real position.
    QPointF last(-1e9, -1e9);
    QElapsedTimer unchanged;
    unchanged.start();
    return waitFor(
        [&] {
            if (!watched)
                return false;
            // The position in the scene, so a moving parent counts as movement too. A change of
            // size that leaves the top left corner in place does not.
            const QPointF at = watched->mapToScene(QPointF(0, 0));
            if (at != last) {
                last = at;
                unchanged.restart();
            }
            // An item whose last move is seen at 300 ms is reported still at about 550 ms.
            return unchanged.elapsed() >= 250;
        },
        timeoutMs);
}

void TestClient::keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Popups and dialogs may be windows of their own, so the key goes to the window with the
    // focus, and to the main window when none has it.
    QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : window();
    QTest::keyClick(target, key, modifiers);
}

void TestClient::typeText(const QString& characters)
{
    QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : window();
    // Each character travels as the event's text with no key code, so letters that are on no
    // keyboard layout work too. Handlers that look at the key code see an unknown key.
    for (const QChar c : characters)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool TestClient::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return spin(condition, timeoutMs);
}

bool TestClient::waitForEval(const QString& expression, int timeoutMs)
{
    // Built once and evaluated again in each round, so it must be free of side effects that may
    // not be repeated.
    QQmlExpression script(qmlContext(window()), window(), expression);
    // An error counts as not yet: what the expression reads may still be on its way (a user the
    // model does not have yet reads as null). It fails the wait when it is still there at the end.
    bool failed = false;
    const bool done = spin(
        [&] {
            // An error stays with the expression until it is cleared, so one from an earlier round
            // would otherwise outlast a good result.
            script.clearError();
            const QVariant value = script.evaluate();
            failed = script.hasError();
            // undefined and null count as false, as does what QVariant turns into false, such as 0
            // or an empty string.
            return !failed && value.isValid() && !value.isNull() && value.toBool();
        },
        timeoutMs);
    // An expression that merely stayed false returns false without recording a failure, so the
    // caller decides what that means.
    if (!done && failed) {
        ADD_FAILURE() << "eval '" << text(expression) << "': " << text(script.error().toString());
        return false;
    }
    return done;
}

QStringList TestClient::announcements() const
{
    // Copies the list under the lock that the logging side takes for each entry.
    std::lock_guard<std::mutex> lock(announcementHook->mutex);
    return announcementHook->messages;
}

QList<Notification> TestClient::notifications() const
{
    return _impl->notifications;
}

QList<QUrl> TestClient::openedUrls() const
{
    return _impl->urls.urls;
}

QStringList TestClient::qmlWarnings() const
{
    return _impl->warnings;
}

QStringList TestClient::failingQmlWarnings() const
{
    // Covers the whole run and leaves the mark of takeFailingQmlWarnings() where it is.
    QStringList failing;
    for (const QString& warning : _impl->warnings) {
        if (qmlWarningFails(warning))
            failing.append(warning);
    }
    return failing;
}

QStringList TestClient::takeFailingQmlWarnings()
{
    QStringList failing;
    // With five warnings of which three were taken, entries 3 and 4 are looked at and the mark
    // moves to 5, so a warning fails one test and not each one after it.
    for (qsizetype i = _impl->warningsTaken; i < _impl->warnings.size(); ++i) {
        if (qmlWarningFails(_impl->warnings[i]))
            failing.append(_impl->warnings[i]);
    }
    _impl->warningsTaken = _impl->warnings.size();
    return failing;
}

QString TestClient::grab(const QString& name)
{
    const QImage image = window() ? window()->grabWindow() : QImage();
    // An empty path tells the caller that there is no picture; a file that could not be saved
    // gives the same.
    if (image.isNull())
        return QString();
    const QString base = qEnvironmentVariableIsEmpty("KORVANTA_BUILD_DIR")
        ? QDir::currentPath()
        : qEnvironmentVariable("KORVANTA_BUILD_DIR");
    const QString folder = base + QStringLiteral("/tests/grabs");
    QDir().mkpath(folder);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test information, and the bare name is used.
    QString file = test
        ? QStringLiteral("%1.%2-%3")
              .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()), name)
        : name;
    // Parameterised tests have slashes in their names, which would be read as folders:
    // "A/Login.Shows/0-end" becomes "A_Login.Shows_0-end".
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path = folder + QLatin1Char('/') + file + QStringLiteral(".png");
    return image.save(path, "PNG") ? path : QString();
}

// --- The environment and main ---

namespace {

class ClientEnvironment : public ::testing::Environment {
public:
    explicit ClientEnvironment(TestClient::Impl* impl)
        : _impl(impl)
    {
    }
    // A fatal failure here makes GoogleTest run none of the tests, so they do not meet a client
    // that is half built.
    void SetUp() override { ASSERT_TRUE(_impl->start()); }
    // The warnings of the shutdown count too.
    void TearDown() override
    {
        _impl->stop();
        const QStringList failing = running->takeFailingQmlWarnings();
        EXPECT_TRUE(failing.isEmpty()) << "QML warnings:\n" << text(failing.join(QLatin1Char('\n')));
    }

private:
    // Not owned: runClientTests() deletes it after the tests, while GoogleTest deletes the
    // environment.
    TestClient::Impl* _impl;
};

// The X screens of the test's server: one 1280x1024 screen, or those that KORVANTA_TEST_SCREENS
// lists ("1280x1024,1024x768"), in screen-number order.
QList<QSize> testScreens()
{
    QList<QSize> screens;
    const QStringList listed
        = qEnvironmentVariable("KORVANTA_TEST_SCREENS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& entry : listed) {
        const QStringList sides = entry.trimmed().split(QLatin1Char('x'));
        bool wide = false;
        bool high = false;
        // An entry needs exactly two numbers: "1280x1024x24" and "wide" are reported and left out,
        // and the valid entries around them still count.
        const int width = sides.size() == 2 ? sides[0].toInt(&wide) : 0;
        const int height = sides.size() == 2 ? sides[1].toInt(&high) : 0;
        if (!wide || !high || width <= 0 || height <= 0) {
            std::fprintf(
                stderr, "KORVANTA_TEST_SCREENS: '%s' is no WIDTHxHEIGHT, ignored\n", qPrintable(entry));
            continue;
        }
        screens.append(QSize(width, height));
    }
    // Also reached when each listed entry was turned down, so callers can rely on at least one
    // screen.
    if (screens.isEmpty())
        screens.append(QSize(1280, 1024));
    return screens;
}

} // namespace

namespace {

// After a failed test: the last warnings and errors of the client's log, for a report that is read
// without the file.
class LogTailOnFailure : public ::testing::EmptyTestEventListener {
public:
    explicit LogTailOnFailure(QString path)
        : _path(std::move(path))
    {
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (!info.result()->Failed())
            return;
        // Reads the file from its beginning at each failure, so lines of earlier tests can be
        // among those printed.
        QFile file(_path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QStringList lines;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1String("WARN")) || line.startsWith(QLatin1String("ERRO"))
                || line.startsWith(QLatin1String("CRIT")))
                lines << line.left(400);
        }
        // Of 100 matching lines those from index 70 on are printed; with fewer than 30, all of
        // them.
        const qsizetype shown = std::min<qsizetype>(lines.size(), 30);
        std::fprintf(stderr, "the last %d warnings and errors of %s:\n", int(shown), qPrintable(_path));
        for (qsizetype i = lines.size() - shown; i < lines.size(); ++i)
            std::fprintf(stderr, "  %s\n", qPrintable(lines.at(i)));
    }

private:
    QString _path;
};

} // namespace

// Returns GoogleTest's result, 77 when the program is to count as skipped, and 1 when the setup
// failed or the filter left no test.
int runClientTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // The X server outlives the application object: Qt ends the process when its display goes.
    XvfbServer xvfb;
    const QList<QSize> screens = testScreens();
    // KORVANTA_TEST_SIDE_BY_SIDE=1: the listed screen size twice, side by side on one desktop
    // (two monitors of one X screen), as a user with two monitors has them.
    if (qEnvironmentVariableIntValue("KORVANTA_TEST_SIDE_BY_SIDE") == 1)
        xvfb.setSideBySideScreens(screens.first(), 2);
    else
        xvfb.setScreens(screens);
    if (!xvfb.start()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    // KORVANTA_TEST_COMPOSITOR=1: xcompmgr composites the screen, so translucent windows show
    // what lies below them.
    if (qEnvironmentVariableIntValue("KORVANTA_TEST_COMPOSITOR") == 1 && !xvfb.startCompositor()) {
        std::fprintf(stderr, "cannot start the compositor: %s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    // Has to come before the QApplication below, which connects to the display when it is built.
    xvfb.useForQt();
    qunsetenv("QT_QUICK_BACKEND"); // the scene graph on OpenGL, Mesa's under Xvfb

    const QString audio = qEnvironmentVariable("KORVANTA_TEST_AUDIO", QStringLiteral("null"));
    if (audio != QLatin1String("null") && audio != QLatin1String("pulse")) {
        std::fprintf(stderr, "KORVANTA_TEST_AUDIO is null or pulse, not '%s'\n", qPrintable(audio));
        return 1;
    }
    // The client reads its audio back end from the environment, so it is set before anything of
    // the client is created.
    qputenv("KORVANTA_AUDIO_BACKEND", audio.toLatin1());

    // The program's own start steps (apps/korvanta/src/main.cpp) up to the application object.
    mainSteps::prepareProcess();
    flog::installQtMessageHandler();
    // Installed on top of the logger's handler, which becomes passOn. In the other order the
    // logger's handler would take the place of the recording one.
    passOn = qInstallMessageHandler(recordStartWarnings);
    const QStringList args = utils::argumentsToStringList(argc, argv);
    const mainSteps::StartupSwitches switches = mainSteps::readSwitches(args);
    // KORVANTA_TEST_LOG_FILE=<path>: the client's log goes to that file instead of the console, so
    // what a failing test reports stands on its own; its warnings and errors follow a failure.
    const QString logFile = qEnvironmentVariable("KORVANTA_TEST_LOG_FILE");
    if (!logFile.isEmpty()) {
        QDir().mkpath(QFileInfo(logFile).path());
        // A log left by an earlier run is removed, so what LogTailOnFailure prints belongs to this
        // run.
        QFile::remove(logFile);
        try {
            flog::global_logger.add_hook(std::make_unique<flog::file_hook>(logFile.toStdString()));
        } catch (const flog::exception& e) {
            std::fprintf(stderr, "cannot write the client's log to %s: %s\n", qPrintable(logFile), e.what());
            return 1;
        }
        ::testing::UnitTest::GetInstance()->listeners().Append(new LogTailOnFailure(logFile));
        std::fprintf(stderr, "the client's log: %s\n", qPrintable(logFile));
    } else if (!switches.nostdout) {
        flog::global_logger.add_stdout_hook();
    }
    flog::global_logger.set_color(false);
    utils::createAndAddFileOutputHook(flog::global_logger, QString());
    LogCapture::instance();
    announcementHook = new AnnouncementHook; // the logger keeps its hooks for the process
    flog::global_logger.add_hook(std::unique_ptr<flog::output_hook>(announcementHook));
    mainSteps::setApplicationDefaults();

    // Each setup step that fails only clears `ready`; the result then stays at 1 unless the step
    // chose 77.
    int result = 1;
    {
        QApplication application(argc, argv);
        // Lives inside this block and is deleted by hand at its end, while the application object
        // still exists.
        auto* impl = new TestClient::Impl;
        TestClient client(impl);
        running = &client;

        DBusMockFixture::Options busOptions;
        busOptions.inheritSessionBus = true; // the keyring's bus of tools/with-session-bus.sh
        impl->mocks = std::make_unique<DBusMockFixture>(busOptions);
        bool ready = impl->mocks->start();
        if (!ready)
            std::fprintf(
                stderr, "cannot start the D-Bus mocks: %s\n", qPrintable(impl->mocks->errorString()));
        // Without PulseAudio installed a test of the Pulse back end cannot run: skipped (77).
        if (ready && audio == QLatin1String("pulse")
            && QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
            std::fprintf(stderr, "pulseaudio is not installed: the test is skipped\n");
            ready = false;
            result = 77;
        }
        if (ready && audio == QLatin1String("pulse")) {
            // The sound server has to run before the App starts, which happens later, in
            // ClientEnvironment::SetUp().
            impl->pulse = std::make_unique<PrivatePulse>();
            ready = impl->pulse->start(PrivatePulse::standardScript());
            if (!ready)
                std::fprintf(stderr, "cannot start the private PulseAudio server\n");
        }
        if (ready) {
            try {
                certificates::initialize();
            } catch (const flog::exception& e) {
                std::fprintf(stderr, "the trust store does not load: %s\n", e.what());
                ready = false;
            }
        }
        if (ready) {
            // Links the client opens land in the recorder instead of a browser. The handlers are
            // taken back below, because the recorder is part of the Impl and is deleted with it.
            for (const QString& scheme : UrlRecorder::schemes())
                QDesktopServices::setUrlHandler(scheme, &impl->urls, "open");
            ::testing::AddGlobalTestEnvironment(new ClientEnvironment(impl));
            result = RUN_ALL_TESTS();
            // A failed test outranks the skip: 77 is returned only when the tests that ran have
            // passed.
            if (result == 0 && !skipReason.empty()) {
                std::fprintf(stderr, "%s: the test is skipped\n", skipReason.c_str());
                result = 77;
            }
            // A CTest entry whose filter names no test must not pass.
            if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
                std::fprintf(stderr, "no test matches the filter\n");
                result = 1;
            }
            for (const QString& scheme : UrlRecorder::schemes())
                QDesktopServices::unsetUrlHandler(scheme);
        }
        // Cleared before the Impl is deleted, so a late call of instance() aborts with a message
        // instead of reaching freed memory.
        running = nullptr;
        delete impl;
    }
    return result;
}

QString pactl(const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // Blocks for up to ten seconds without running the client's event loop. It returns false as
    // well when pactl cannot be started, so *ok covers that case.
    const bool finished = process.waitForFinished(10000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // What was printed is returned after a failure too; callers that care pass `ok`.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void skipProgram(const std::string& reason)
{
    // Ends nothing by itself: the tests go on, and the reason is looked at after the run.
    skipReason = reason;
}

bool runsSuite(const char* suite)
{
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* candidate = unit->GetTestSuite(i);
        // Counts the tests left by the filter, which RUN_ALL_TESTS() applies, so the answer is
        // meaningful from the tests or their environment. The name has to match in full, with the
        // prefix of a parameterised suite.
        if (std::string(candidate->name()) == suite && candidate->test_to_run_count() > 0)
            return true;
    }
    return false;
}

} // namespace testclient

::testing::AssertionResult ClientTest::becomes(const QString& expression)
{
    // Runs the event loop while it waits; an expression that still has an error at the end also
    // records that error.
    if (client.waitForEval(expression))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
}

void ClientTest::TearDown()
{
    // Taking the warnings at the end of each test charges them to that test; those of the client's
    // start go to the first one.
    const QStringList failing = client.takeFailingQmlWarnings();
    EXPECT_TRUE(failing.isEmpty()) << "QML warnings:\n" << failing.join(QLatin1Char('\n')).toStdString();
    // The check above does not end the method when it fails, so no probe is carried over into the
    // next test.
    client.stopProbeUsers();
}
