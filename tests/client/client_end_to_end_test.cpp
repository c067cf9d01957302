// The real client program offscreen against the real local platform on the deployment's platform
// port: the launch to the log-in, the hand-over of links to the running client, the refusals of a
// second client, the outdated version, the ends by quit link and by SIGTERM, a killed client, the
// password kept out of every output and off the disk whatever ends the client, and a room server
// that never finishes TLS holding neither a room change nor the end. The test runs on a private
// session bus with a throw-away keyring and in private XDG folders.

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/buildinfo.h"
#include "core/deployment.h"
#include "platform_control_client.h"
#include "scenario.h"
#include "scoped_env.h"

namespace {

constexpr int waitMs = 60000;

QString binary(const char* name)
{
    return QDir(qEnvironmentVariable("KORVANTA_BIN_DIR")).filePath(QString::fromLatin1(name));
}

// A child whose standard output and error are collected, colour codes removed.
class Child {
public:
    Child(const QString& program, const QStringList& arguments)
    {
        _process.setProgram(program);
        _process.setArguments(arguments);
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.start();
    }

    ~Child()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(waitMs);
        }
    }

    QString output()
    {
        read();
        return _out;
    }
    QString errors()
    {
        read();
        return _err;
    }

    // Whether `pattern` shows up in the standard output before the child ends.
    bool waitFor(const QString& pattern) { return waitForCount(pattern, 1); }

    // How often `pattern` matches the standard output so far.
    int count(const QString& pattern)
    {
        int found = 0;
        for (auto matches = QRegularExpression(pattern).globalMatch(output()); matches.hasNext();
             matches.next())
            ++found;
        return found;
    }

    // Whether `pattern` shows up at least `times` times before the child ends.
    bool waitForCount(const QString& pattern, int times)
    {
        for (;;) {
            if (count(pattern) >= times)
                return true;
            if (_process.state() == QProcess::NotRunning)
                return count(pattern) >= times;
            if (!_process.waitForReadyRead(waitMs) && _process.state() != QProcess::NotRunning)
                return false;
        }
    }

    // The exit code, or -1 when the child did not end normally.
    int waitForExit()
    {
        if (_process.state() != QProcess::NotRunning)
            _process.waitForFinished(waitMs);
        read();
        if (_process.state() != QProcess::NotRunning || _process.exitStatus() != QProcess::NormalExit)
            return -1;
        return _process.exitCode();
    }

    bool running() const { return _process.state() == QProcess::Running; }
    // SIGTERM once main watches for it (it does from its event loop on).
    void terminate()
    {
        EXPECT_TRUE(waitFor(QStringLiteral("starting main loop")));
        signal(SIGTERM);
    }
    qint64 pid() const { return _process.processId(); }
    void signal(int number) { ::kill(static_cast<pid_t>(_process.processId()), number); }

private:
    void read()
    {
        static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
        _out += QString::fromUtf8(_process.readAllStandardOutput()).remove(colour);
        _err += QString::fromUtf8(_process.readAllStandardError()).remove(colour);
    }

    QProcess _process;
    QString _out;
    QString _err;
};

const char* const loginLink = "korvanta://cmd/login?username=ada@example.com&password=a29ydmFudGEtZGVtbw==";
// The network check is switched off but where a test is about it.
const QStringList firstOptions = { QStringLiteral("--autoacceptwelcome"), QStringLiteral("--noupdate"),
    QStringLiteral("--verbose"), QStringLiteral("--nocolor"), QStringLiteral("--skipportcheck") };

class ClientEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_scenarios.isValid());
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY",
                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
            qunsetenv(name);
    }

    // Starts the platform on the deployment's port with the demo, `minimumBuild` changed when given.
    // `dnsServers`: "FIRST,FALLBACK" for the platform's DNS responder (none when empty).
    std::unique_ptr<Child> startPlatform(int minimumBuild = -1, const QString& dnsServers = QString())
    {
        QJsonObject scenario
            = QJsonDocument::fromJson(QByteArray::fromStdString(localplatform::demoScenarioJson())).object();
        if (minimumBuild >= 0)
            scenario.insert(QStringLiteral("minimumBuild"), minimumBuild);
        const QString path = _scenarios.filePath(QStringLiteral("scenario.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(scenario).toJson());
        file.close();
        const int port = deployment::platformApiPort();
        auto platform = std::make_unique<Child>(binary("korvanta-localplatform"),
            QStringList { QStringLiteral("--port"), QString::number(port), QStringLiteral("--stream-port"),
                QStringLiteral("0"), QStringLiteral("--scenario"), path, QStringLiteral("--control"),
                controlPath() }
                + (dnsServers.isEmpty() ? QStringList()
                                        : QStringList { QStringLiteral("--dns"), dnsServers }));
        // The second line (the user-stream server's) comes once the control socket is ready too.
        const bool listening = platform->waitFor(QStringLiteral("listening on 127\\.0\\.0\\.1:%1").arg(port))
            && platform->waitForCount(QStringLiteral("listening on"), 2);
        if (!listening) {
            ADD_FAILURE() << "the local platform could not listen on port " << port
                          << " (KORVANTA_PLATFORM_API_PORT): " << platform->errors().toStdString();
        }
        return platform;
    }

    static std::unique_ptr<Child> startClient(const QStringList& arguments)
    {
        return std::make_unique<Child>(binary("korvanta"), arguments);
    }

    // A start that hands `link` over (or is refused) and its exit code.
    static int runOnce(const QStringList& arguments, QString* errors = nullptr)
    {
        Child child(binary("korvanta"), arguments);
        const int code = child.waitForExit();
        allOutput() += child.output() + child.errors();
        if (errors)
            *errors = child.errors();
        return code;
    }

    static QString& allOutput()
    {
        static QString text;
        return text;
    }

    static QString viewChange(const char* view)
    {
        return QStringLiteral("viewState changed.*new=%1").arg(view);
    }

    QString controlPath() const { return _scenarios.filePath(QStringLiteral("control.sock")); }

    // One request to the running platform's control; the reply.
    QJsonObject control(const QJsonObject& request)
    {
        const QJsonObject reply = askPlatformControl(controlPath(), request);
        EXPECT_EQ(reply.value(QStringLiteral("ok")), true) << QJsonDocument(reply).toJson().toStdString();
        return reply;
    }

    // A client started with `options`, logged in as ada by a handed-over link.
    std::unique_ptr<Child> startLoggedIn(const QStringList& options = firstOptions)
    {
        auto client = startClient(options);
        EXPECT_TRUE(client->waitFor(viewChange("Login"))) << client->output().toStdString();
        EXPECT_EQ(runOnce({ QString::fromLatin1(loginLink) }), 0);
        EXPECT_TRUE(client->waitFor(viewChange("Home"))) << client->output().toStdString();
        return client;
    }

    static void writeLanguage(const QString& language)
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/korvanta/settings");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/core_settings_local.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[General]\nAcceptedWelcome=1\nLanguage=%1\n").arg(language).toUtf8());
    }

    QTemporaryDir _scenarios;
};

// The quit record set of an orderly end with exit code 0.
void expectOrderlyEnd(Child& client)
{
    EXPECT_EQ(client.waitForExit(), 0);
    const QString out = client.output();
    EXPECT_TRUE(out.contains(QStringLiteral("client shutdown initiated")));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("application exited event loop.*retVal=0")).match(out).hasMatch());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("about to leave main\\(\\).*retVal=0")).match(out).hasMatch());
    EXPECT_FALSE(out.contains(QStringLiteral("shutdown timed out")));
    EXPECT_FALSE(out.contains(QStringLiteral("unexpected shutdown")));
}

TEST_F(ClientEndToEnd, LaunchLogInByLinkRefusalsQuitSignalsAndKill)
{
    auto platform = startPlatform();
    ASSERT_TRUE(platform->running());

    // The launch walks to the log-in.
    auto first = startClient(firstOptions);
    ASSERT_TRUE(first->waitFor(viewChange("Login"))) << first->output().toStdString();
    for (const char* state : { "StateNetworkCheck", "StateUpdateCheck", "StateLogin" }) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("state changed.*new=%1").arg(state))
                        .match(first->output())
                        .hasMatch())
            << state;
    }

    // A second client without a link, with an invalid one or with one too long to hand over.
    struct Refused {
        const char* name;
        QStringList arguments;
    };
    const Refused refused[] = {
        { "no link", {} },
        { "invalid link", { QStringLiteral("--url=http://[::1") } },
        { "1200-byte link",
            { QStringLiteral("korvanta://cmd/join?room=") + QString(1200 - 25, QLatin1Char('r')) } },
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.name);
        QString errors;
        EXPECT_EQ(runOnce(row.arguments, &errors), 254);
        EXPECT_TRUE(errors.contains(QStringLiteral("korvanta is already running."))) << errors.toStdString();
    }

    // The log-in link of a second start logs ada in in the first.
    EXPECT_EQ(runOnce({ QString::fromLatin1(loginLink) }), 0);
    EXPECT_TRUE(first->waitFor(viewChange("Home"))) << first->output().toStdString();
    EXPECT_TRUE(first->output().contains(QStringLiteral("authentication succeeded")));

    // The password in its other forms: unpadded and percent-encoded.
    for (const char* link : { "korvanta://cmd/login?username=ada@example.com&password=a29ydmFudGEtZGVtbw",
             "korvanta://cmd/login?username=ada%40example.com&password=a29ydmFudGEtZGVtbw%3D%3D" }) {
        EXPECT_EQ(runOnce({ QString::fromLatin1(link) }), 0) << link;
    }

    // The quit link ends it in order.
    EXPECT_EQ(runOnce({ QStringLiteral("korvanta://cmd/quit") }), 0);
    expectOrderlyEnd(*first);
    allOutput() += first->output() + first->errors();

    // SIGTERM ends a new client in order.
    auto second = startClient(firstOptions);
    ASSERT_TRUE(second->waitFor(viewChange("Login"))) << second->output().toStdString();
    second->terminate();
    expectOrderlyEnd(*second);
    EXPECT_TRUE(second->output().contains(QStringLiteral("termination signal received")));
    allOutput() += second->output() + second->errors();

    // A killed client leaves nothing that blocks the next one.
    auto killed = startClient(firstOptions);
    ASSERT_TRUE(killed->waitFor(viewChange("Login")));
    killed->signal(SIGKILL);
    EXPECT_EQ(killed->waitForExit(), -1);
    // The next one runs in German (the running client keeps its settings file in its own
    // language, so the language is set before it starts); a second start is refused in German.
    writeLanguage(QStringLiteral("de"));
    auto next = startClient(firstOptions);
    EXPECT_TRUE(next->waitFor(viewChange("Login"))) << next->output().toStdString();
    QString german;
    EXPECT_EQ(runOnce({}, &german), 254);
    EXPECT_TRUE(german.contains(QStringLiteral("korvanta läuft bereits."))) << german.toStdString();

    // With --allowmultiple a second one runs too; a quit link ends only the first.
    auto extra = startClient(firstOptions + QStringList { QStringLiteral("--allowmultiple") });
    EXPECT_TRUE(extra->waitFor(viewChange("Login"))) << extra->output().toStdString();
    EXPECT_EQ(runOnce({ QStringLiteral("korvanta://cmd/quit") }), 0);
    expectOrderlyEnd(*next);
    EXPECT_TRUE(extra->running());
    extra->terminate();
    expectOrderlyEnd(*extra);
    allOutput() += next->output() + next->errors() + extra->output() + extra->errors();
    allOutput() += killed->output() + killed->errors();

    // The password, in any of its forms, reaches no output and no log file.
    QString logs;
    QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/korvanta/logs"),
        QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            logs += QString::fromUtf8(file.readAll());
    }
    EXPECT_FALSE(logs.isEmpty());
    for (const char* secret :
        { "korvanta-demo", "a29ydmFudGEtZGVtbw", "korvanta%2Ddemo", "a29ydmFudGEtZGVtbw%3D" }) {
        EXPECT_FALSE(allOutput().contains(QLatin1String(secret))) << secret;
        EXPECT_FALSE(logs.contains(QLatin1String(secret))) << secret;
    }
}

// The files under the runtime folder, the cache folder (where the runtime folder falls back to
// without XDG_RUNTIME_DIR) and the home that hold the password in a form a link carries it.
std::string filesHoldingThePassword()
{
    QStringList holding;
    for (const char* variable : { "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME" }) {
        QDirIterator files(
            qEnvironmentVariable(variable), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            for (const char* secret : { "a29ydmFudGEtZGVtbw", "korvanta-demo" }) {
                if (content.contains(secret))
                    holding << file.fileName();
            }
        }
    }
    return holding.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ClientEndToEnd, AHandedOverPasswordIsOffTheDiskAtOnceAndAfterEveryEnd)
{
    auto platform = startPlatform();
    ASSERT_TRUE(platform->running());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    enum class End { QuitLink, Sigterm, Sigint };
    // Each way of ending with the runtime folder; without it the channel's block lives in the
    // cache folder, which outlives a reboot.
    const struct {
        const char* name;
        End end;
        bool withRuntimeFolder;
    } rows[] = {
        { "quit link", End::QuitLink, true },
        { "SIGTERM", End::Sigterm, true },
        { "SIGINT", End::Sigint, true },
        { "SIGINT, cache folder", End::Sigint, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedEnv runtimeEnv(
            "XDG_RUNTIME_DIR", row.withRuntimeFolder ? std::optional<QByteArray>(runtime) : std::nullopt);
        auto client = startLoggedIn();
        EXPECT_EQ(filesHoldingThePassword(), "") << "after the hand-over";
        switch (row.end) {
        case End::QuitLink:
            EXPECT_EQ(runOnce({ QStringLiteral("korvanta://cmd/quit") }), 0);
            break;
        case End::Sigterm:
            client->terminate();
            break;
        case End::Sigint:
            ASSERT_TRUE(client->waitFor(QStringLiteral("starting main loop")));
            client->signal(SIGINT);
            break;
        }
        expectOrderlyEnd(*client);
        EXPECT_EQ(filesHoldingThePassword(), "") << "after the end";
    }
}

// A room server that accepts TCP and never finishes TLS (the platform's plain listener): a room
// change still makes the next room's stream, and the client ends in order while its stream hangs
// in the handshake, by quit link and by SIGTERM.
TEST_F(ClientEndToEnd, AStreamStuckInTheTlsHandshakeHoldsNeitherARoomChangeNorTheEnd)
{
    auto platform = startPlatform();
    ASSERT_TRUE(platform->running());
    control({ { "cmd", "tcpHost" }, { "room", "demo-room" }, { "listener", "plain" } });
    const QString stuckRoom
        = QStringLiteral("korvanta://cmd/joinRoom?companyId=demo-company&roomId=demo-room");
    const QString otherRoom
        = QStringLiteral("korvanta://cmd/joinRoom?companyId=demo-company&roomId=waiting-room");
    // TCP is up and the TLS handshake runs: the client's watchdog would end it only after 10 s.
    const QString handshake = QStringLiteral("user stream socket state.*state=ConnectedState");
    const auto adaJoinedIn = [&](const char* room) {
        for (const QJsonValue& stream :
            control({ { "cmd", "state" } }).value("state").toObject().value("streams").toArray()) {
            const QJsonObject entry = stream.toObject();
            if (entry.value("user") == "user-ada" && entry.value("room") == room
                && entry.value("joined").toBool())
                return true;
        }
        return false;
    };

    for (const bool bySignal : { false, true }) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "quit link");
        auto client = startLoggedIn(firstOptions + QStringList { QStringLiteral("--skipquicksetup") });
        EXPECT_EQ(runOnce({ stuckRoom }), 0);
        ASSERT_TRUE(client->waitFor(handshake)) << client->output().toStdString();
        EXPECT_TRUE(client->waitFor(viewChange("Connecting")));

        // The room change ends the stuck stream and makes the next room's.
        EXPECT_EQ(runOnce({ otherRoom }), 0);
        ASSERT_TRUE(client->waitFor(viewChange("Stage"))) << client->output().toStdString();
        EXPECT_TRUE(adaJoinedIn("waiting-room"));

        // Back into the stuck room, and the end comes while the handshake hangs.
        const int handshakes = client->count(handshake);
        EXPECT_EQ(runOnce({ stuckRoom }), 0);
        ASSERT_TRUE(client->waitForCount(handshake, handshakes + 1)) << client->output().toStdString();
        if (bySignal)
            client->terminate();
        else
            EXPECT_EQ(runOnce({ QStringLiteral("korvanta://cmd/quit") }), 0);
        expectOrderlyEnd(*client);
        const QString out = client->output();
        EXPECT_FALSE(out.contains(QStringLiteral("timeout waiting for monitors to shut down")));
        const QRegularExpression stuckShutdown(
            QStringLiteral("user service shutdown initiated.*state=ConnectedState.*reason=Quitting"));
        EXPECT_TRUE(stuckShutdown.match(out).hasMatch()) << "the end came while the handshake hung";
        allOutput() += out + client->errors();
    }
}

TEST_F(ClientEndToEnd, AVersionBelowThePlatformsMinimumShowsVersionOutdated)
{
    auto platform = startPlatform(buildinfo::buildNumber() + 1);
    ASSERT_TRUE(platform->running());
    auto client = startClient(firstOptions);
    ASSERT_TRUE(client->waitFor(viewChange("VersionOutdated"))) << client->output().toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("viewState changed.*new=VersionOutdated state=StateUpdateCheck"))
            .match(client->output())
            .hasMatch());
    client->terminate();
    expectOrderlyEnd(*client);
}

// The real network check against the platform's DNS responder on the deployment's name servers:
// it passes on the way to the log-in; a realtime name the name servers do not know stops the
// client at the network error view.
TEST_F(ClientEndToEnd, TheNetworkCheckPassesAndANameNotFoundShowsNetworkError)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the platform's DNS responder needs port 53, which only root may bind";
    auto platform = startPlatform(
        -1, deployment::checkNameServer() + QLatin1Char(',') + deployment::fallbackNameServer());
    ASSERT_TRUE(platform->running());
    ASSERT_TRUE(platform->output().contains(QStringLiteral("dns answering on")));
    QStringList options = firstOptions;
    options.removeAll(QStringLiteral("--skipportcheck"));

    auto client = startClient(options);
    ASSERT_TRUE(client->waitFor(viewChange("Login"))) << client->output().toStdString();
    EXPECT_EQ(client->count(QStringLiteral("all tasks finished.*failed=\\[\\]")), 2)
        << client->output().toStdString();
    EXPECT_FALSE(client->output().contains(QStringLiteral("new=NetworkError")));
    client->terminate();
    expectOrderlyEnd(*client);

    const QString realtime = QStringLiteral("_vexocheck-ssl._tcp.") + deployment::checkZone();
    control(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("dns") },
        { QStringLiteral("name"), realtime }, { QStringLiteral("type"), QStringLiteral("SRV") },
        { QStringLiteral("fault"), QStringLiteral("nxdomain") } });
    auto failing = startClient(options);
    ASSERT_TRUE(failing->waitFor(viewChange("NetworkError"))) << failing->output().toStdString();
    EXPECT_TRUE(
        failing->errors().contains(QStringLiteral("resolving srv name with fallback resolver failed")))
        << failing->errors().toStdString();
    failing->terminate();
    expectOrderlyEnd(*failing);

    // Both name servers were asked for the realtime name, and answered NXDOMAIN.
    const QJsonObject journal = control(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("journal") } });
    QSet<int> servers;
    for (const QJsonValue& line : journal.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject entry = line.toObject();
        if (entry.value(QStringLiteral("dns")).toString() == realtime
            && entry.value(QStringLiteral("outcome")).toString() == QLatin1String("nxdomain"))
            servers.insert(entry.value(QStringLiteral("server")).toInt());
    }
    EXPECT_EQ(servers, (QSet<int> { 0, 1 }));
}

} // namespace

namespace {

// A client ended by SIGSEGV (no core file) leaves its crash report; the next start moves it aside
// and shows the crash report view first.
TEST_F(ClientEndToEnd, ACrashLeavesAReportThatTheNextStartShows)
{
    struct rlimit noCore {
        0, 0
    };
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    const QDir crashes(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/korvanta/crashes"));

    auto crashing = startClient(firstOptions);
    ASSERT_TRUE(crashing->waitFor(QStringLiteral("state changed.*new=StateNetworkCheck")))
        << crashing->output().toStdString();
    crashing->signal(SIGSEGV);
    EXPECT_EQ(crashing->waitForExit(), -1);
    EXPECT_TRUE(crashes.exists(QStringLiteral("latest_crash.json")));

    auto next = startClient(firstOptions);
    ASSERT_TRUE(next->waitFor(viewChange("CrashReport"))) << next->output().toStdString();
    EXPECT_FALSE(crashes.exists(QStringLiteral("latest_crash.json")));
    EXPECT_EQ(crashes.entryList({ QStringLiteral("crash_*.json") }, QDir::Files).size(), 1);
    next->terminate();
    expectOrderlyEnd(*next);
}

} // namespace
