// The real client program offscreen posting its analytics events to the real local platform's web
// listener on the deployment's ports, with NetworkManager mocked on a private system bus: the
// events arrive at /api/event with a User-Agent and the JSON type, the Info event with the network
// keys as NetworkManager reports them; with ShareTechnicalAnalytics off nothing arrives.

#include <csignal>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "core/deployment.h"
#include "dbus_mock_fixture.h"
#include "platform_control_client.h"
#include "scenario.h"

namespace {

constexpr int waitMs = 60000;

QString binary(const char* name)
{
    return QDir(qEnvironmentVariable("KORVANTA_BIN_DIR")).filePath(QString::fromLatin1(name));
}

// A child program whose standard output is collected; killed when still running at the end.
class Program {
public:
    Program(const QString& program, const QStringList& arguments)
    {
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(program, arguments);
    }
    ~Program()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(waitMs);
        }
    }

    // Whether `pattern` shows up in the output before the child ends or a minute passes.
    bool waitFor(const QString& pattern)
    {
        const QRegularExpression expression(pattern);
        const QDeadlineTimer deadline(waitMs);
        for (;;) {
            _output += QString::fromUtf8(_process.readAll());
            if (expression.match(_output).hasMatch()) {
                return true;
            }
            if (_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
                return false;
            }
            _process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
    }

    // SIGTERM and the exit code of the orderly end (-1 when it did not end normally).
    int terminate()
    {
        ::kill(static_cast<pid_t>(_process.processId()), SIGTERM);
        _process.waitForFinished(waitMs);
        _output += QString::fromUtf8(_process.readAll());
        return _process.state() == QProcess::NotRunning && _process.exitStatus() == QProcess::NormalExit
            ? _process.exitCode()
            : -1;
    }

    const QString& output() const { return _output; }

private:
    QProcess _process;
    QString _output;
};

class AnalyticsReceiver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        for (const char* name : { "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy",
                 "ALL_PROXY", "no_proxy", "NO_PROXY" })
            qunsetenv(name);
        const int port = deployment::platformApiPort();
        const QString scenario = _folder.filePath(QStringLiteral("scenario.json"));
        QFile file(scenario);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(localplatform::demoScenarioJson()));
        file.close();
        // The web listener takes the deployment's port, where a local build posts its events.
        _platform = std::make_unique<Program>(binary("korvanta-localplatform"),
            QStringList { QStringLiteral("--port"), QString::number(port), QStringLiteral("--stream-port"),
                QStringLiteral("0"), QStringLiteral("--scenario"), scenario, QStringLiteral("--control"),
                controlPath() });
        ASSERT_TRUE(_platform->waitFor(QStringLiteral("web listening on https://127\\.0\\.0\\.1:\\d+")))
            << _platform->output().toStdString();
    }

    QString controlPath() const { return _folder.filePath(QStringLiteral("control.sock")); }

    // The platform journal's lines so far whose "path" is `path`.
    std::vector<QJsonObject> journalLines(const QString& path)
    {
        const QJsonObject journal = askPlatformControl(
            controlPath(), QJsonObject { { QStringLiteral("cmd"), QStringLiteral("journal") } });
        EXPECT_EQ(journal.value(QStringLiteral("ok")), true);
        std::vector<QJsonObject> found;
        for (const QJsonValue& line : journal.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject entry = line.toObject();
            if (entry.value(QStringLiteral("path")).toString() == path) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // The web journal's lines for /api/event so far.
    std::vector<QJsonObject> events() { return journalLines(QStringLiteral("/api/event")); }

    // The first journal line `accept` takes among those of `path`, waiting for it up to a minute;
    // empty when none came.
    template <typename Accept> QJsonObject waitForLine(const QString& path, Accept accept)
    {
        const QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            for (const QJsonObject& line : journalLines(path)) {
                if (accept(line)) {
                    return line;
                }
            }
            // The platform is another process: its journal is asked again shortly.
            QThread::msleep(50);
        }
        return {};
    }

    // The first journaled event of that name.
    QJsonObject waitForEvent(const QString& name)
    {
        return waitForLine(QStringLiteral("/api/event"), [&](const QJsonObject& line) {
            return line.value(QStringLiteral("event")).toObject().value(QStringLiteral("name")).toString()
                == name;
        });
    }

    static void writeAppSettings(const QByteArray& ini)
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/korvanta/settings");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/app_settings_local.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
    }

    static std::unique_ptr<Program> startClient()
    {
        return std::make_unique<Program>(binary("korvanta"),
            QStringList { QStringLiteral("--autoacceptwelcome"), QStringLiteral("--noupdate"),
                QStringLiteral("--verbose"), QStringLiteral("--nocolor"),
                QStringLiteral("--skipportcheck") });
    }

    QTemporaryDir _folder;
    std::unique_ptr<Program> _platform;
};

TEST_F(AnalyticsReceiver, EventsArriveWithSenderTypeAndNetworkKeys)
{
    auto client = startClient();
    ASSERT_TRUE(client->waitFor(QStringLiteral("viewState changed.*new=Login")))
        << client->output().toStdString();

    const QJsonObject info = waitForEvent(QStringLiteral("Info"));
    ASSERT_FALSE(info.isEmpty()) << client->output().toStdString();
    EXPECT_EQ(info.value(QStringLiteral("status")).toInt(), 202);
    const QJsonObject props
        = info.value(QStringLiteral("event")).toObject().value(QStringLiteral("props")).toObject();
    // NetworkManager's state on the mocked system bus: online over a metered wired connection.
    EXPECT_EQ(props.value(QStringLiteral("NetworkInformation.Reachability")).toString(), "Online");
    EXPECT_EQ(props.value(QStringLiteral("NetworkInformation.TransportMedium")).toString(), "Ethernet");
    EXPECT_EQ(props.value(QStringLiteral("NetworkInformation.isMetered")), true);
    EXPECT_EQ(props.value(QStringLiteral("NetworkInformation.isBehindCaptivePortal")), false);
    EXPECT_EQ(
        info.value(QStringLiteral("event")).toObject().value(QStringLiteral("url")).toString(), "/Event");

    // Every event so far came with the client's user agent and as JSON.
    const auto all = events();
    ASSERT_FALSE(all.empty());
    for (const QJsonObject& line : all) {
        SCOPED_TRACE(QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(line.value(QStringLiteral("web")).toString(), "POST");
        EXPECT_EQ(line.value(QStringLiteral("status")).toInt(), 202);
        EXPECT_TRUE(line.value(QStringLiteral("contentType"))
                        .toString()
                        .startsWith(QLatin1String("application/json")));
        const QString userAgent = line.value(QStringLiteral("userAgent")).toString();
        EXPECT_TRUE(userAgent.startsWith(QLatin1String("korvanta/"))
            && userAgent.contains(QLatin1String("(Desktop; ")))
            << userAgent.toStdString();
    }
    EXPECT_EQ(client->terminate(), 0);
}

TEST_F(AnalyticsReceiver, NothingArrivesWithoutConsent)
{
    writeAppSettings("[General]\nShareTechnicalAnalytics=false\n");
    auto client = startClient();
    ASSERT_TRUE(client->waitFor(QStringLiteral("viewState changed.*new=Login")))
        << client->output().toStdString();
    // The start's events are posted while the interface loads, before the login view starts its
    // version check; the run lasts until the platform has journaled that call, so that events
    // posted against the user's choice have had the time to arrive, not only the time to Login.
    const QJsonObject versionCheck = waitForLine(
        QStringLiteral("/clientService.clientService/CheckVersion"), [](const QJsonObject&) { return true; });
    EXPECT_FALSE(versionCheck.isEmpty()) << client->output().toStdString();
    // The whole run, start to orderly end, sends nothing.
    EXPECT_EQ(client->terminate(), 0);
    EXPECT_TRUE(events().empty());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // NetworkManager on a private system bus, which the client inherits; the session bus of the
    // test's wrapper stays (the client keeps its credentials there).
    DBusMockFixture::Options options;
    options.logind = false;
    options.screenSaver = false;
    options.sessionId.clear();
    options.inheritSessionBus = true;
    options.networkManager = true;
    options.networkMetered = true;
    DBusMockFixture fixture(options);
    if (!fixture.start()) {
        std::fprintf(stderr, "D-Bus fixture: %s\n", qPrintable(fixture.errorString()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
