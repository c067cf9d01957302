// Start-up of the client program offscreen, from process start to "loading main qml completed",
// beside a bare Qt application that loads the same main window document. Each iteration starts a
// fresh process; the client runs in private XDG folders and is killed once the window is loaded.
//
// The home case: the client logs in by a magic link of its own (one per iteration) against the
// local platform, which the benchmark starts once on the deployment's fixed ports, and is timed
// to the first frame of the home view's header ("home header shown"), less the waits the view
// loader keeps on purpose; beside it a bare Qt application creates the same main window and home
// view documents and ends at their first frame.
//
//   build/ci/bin/client_startup_bench
//   unshare -n sh -c 'ip link set lo up && build/ci/bin/client_startup_bench'   (ports free)

#include <csignal>
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include "scenario.h"

namespace {

QString binary(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

QProcessEnvironment environmentIn(const QTemporaryDir& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : { "home", "data", "cache", "config", "runtime" })
        QDir().mkpath(root.filePath(QString::fromLatin1(folder)));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTVEXO_NO_UPDATE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

// One fresh process per iteration, in private folders.
void startIn(QProcess& process, const QProcessEnvironment& environment, const char* program,
    const QStringList& arguments = {})
{
    process.setProcessEnvironment(environment);
    process.start(binary(program), arguments);
}

void BM_ClientStartToMainLoaded(benchmark::State& state)
{
    QTemporaryDir root;
    const QProcessEnvironment environment = environmentIn(root);
    for (auto _ : state) {
        QProcess client;
        startIn(client, environment, "korvanta",
            { QStringLiteral("--autoacceptwelcome"), QStringLiteral("--verbose"),
                QStringLiteral("--nocolor") });
        QByteArray out;
        while (!out.contains("loading main qml completed") && client.waitForReadyRead(60000))
            out += client.readAllStandardOutput();
        if (!out.contains("loading main qml completed")) {
            state.SkipWithError("the client did not load its main window");
            break;
        }
        client.kill();
        client.waitForFinished(60000);
    }
}
BENCHMARK(BM_ClientStartToMainLoaded)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareQtLoadsMain(benchmark::State& state)
{
    QTemporaryDir root;
    const QProcessEnvironment environment = environmentIn(root);
    for (auto _ : state) {
        QProcess bare;
        startIn(bare, environment, "client_bare_main_loader");
        if (!bare.waitForFinished(60000) || bare.exitCode() != 0) {
            state.SkipWithError("the bare loader failed");
            break;
        }
    }
}
BENCHMARK(BM_BareQtLoadsMain)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The local platform for the home case: the demo scenario with one magic token of ada's per
// client start (a token logs in once), on the deployment's fixed ports. Started at the first use,
// stopped at exit.
class LocalPlatform {
public:
    static constexpr int tokens = 64;

    ~LocalPlatform()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.terminate();
            if (!_process.waitForFinished(10000))
                _process.kill();
            _process.waitForFinished(10000);
        }
    }

    // Empty when it runs, else why not.
    QString start()
    {
        if (_process.state() == QProcess::Running)
            return {};
        const struct {
            int port;
            const char* what;
        } ports[] = { { KORVANTA_PLATFORM_API_PORT, "platform API" },
            { KORVANTA_USER_STREAM_PORT, "user stream" }, { KORVANTA_MEDIA_PORT, "media" },
            { KORVANTA_VANDREL_PORT, "vandrel" }, { KORVANTA_WEB_PORT, "web" } };
        for (const auto& p : ports) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, quint16(p.port)))
                return QStringLiteral("port %1 (the local platform's %2 port) is taken: run the benchmark "
                                      "where it is free, e.g. under unshare -n")
                    .arg(p.port)
                    .arg(QLatin1String(p.what));
        }
        QJsonObject scenario
            = QJsonDocument::fromJson(QByteArray::fromStdString(localplatform::demoScenarioJson())).object();
        QJsonArray magic;
        for (int i = 0; i < tokens; ++i)
            magic.append(QJsonObject { { QStringLiteral("token"), QStringLiteral("bench-magic-%1").arg(i) },
                { QStringLiteral("user"), QStringLiteral("user-ada") },
                { QStringLiteral("company"), QStringLiteral("demo-company") } });
        scenario.insert(QStringLiteral("magicTokens"), magic);
        const QString file = _folder.filePath(QStringLiteral("scenario.json"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(scenario).toJson()) < 0)
            return QStringLiteral("cannot write the scenario to ") + file;
        out.close();

        // Its log goes to a file: nobody reads a pipe while the clients run, and a full one would
        // stop the platform.
        const QString log = _folder.filePath(QStringLiteral("platform.log"));
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.setStandardOutputFile(log);
        _process.start(binary("korvanta-localplatform"), { QStringLiteral("--scenario"), file });
        // Its last line is the web listener's: everything else is up by then. Checked every
        // 100 ms while it runs, 30 s at most.
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (!output.contains("web listening on") && _process.state() != QProcess::NotRunning
            && !_process.waitForFinished(100) && waited.elapsed() < 30000) {
            QFile read(log);
            if (read.open(QIODevice::ReadOnly))
                output = read.readAll();
        }
        if (!output.contains("web listening on")) {
            QFile read(log);
            if (read.open(QIODevice::ReadOnly))
                output = read.readAll();
            return QStringLiteral("the local platform did not start: ")
                + QString::fromLocal8Bit(output.right(2000));
        }
        return {};
    }

    // A link that logs ada in, each one once; empty when all are used.
    QString nextMagicLink()
    {
        if (_next >= tokens)
            return {};
        return QStringLiteral("korvanta://127.0.0.1?magicToken=bench-magic-%1&vanitySubdomain=demo")
            .arg(_next++);
    }

private:
    QTemporaryDir _folder;
    QProcess _process;
    int _next = 0;
};

LocalPlatform& localPlatform()
{
    static LocalPlatform platform;
    return platform;
}

// The waits between entering the home state and the home view's first frame that the client
// keeps on purpose: the home loader's load delay (ViewLoader's default 500 ms, which
// AppStateViews keeps for Home) and its show delay (ViewLoader's 300 ms show-delay timer), read
// from the compiled documents by the bare loader, so that a change of either follows here.
// Nothing else on the way is a fixed wait: the shared busy indicator's 50 ms hide delay only
// hides the indicator, and the magic-token view's own loader delay does not hold the log-in.
// 0 and an error text when they cannot be read.
int homeLoaderDelaysMs(QString* error)
{
    QTemporaryDir root;
    QProcess bare;
    startIn(bare, environmentIn(root), "client_bare_main_loader", { QStringLiteral("--home-delays") });
    if (!bare.waitForFinished(60000) || bare.exitCode() != 0) {
        *error = QStringLiteral("the bare loader did not read the home loader's delays: ")
            + QString::fromLocal8Bit(bare.readAllStandardError());
        return 0;
    }
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("home delays (\\d+) (\\d+)"))
                                              .match(QString::fromLatin1(bare.readAllStandardOutput()));
    if (!match.hasMatch()) {
        *error = QStringLiteral("the bare loader printed no home delays");
        return 0;
    }
    return match.captured(1).toInt() + match.captured(2).toInt();
}

void BM_ClientStartToHomeHeader(benchmark::State& state)
{
    QString error = localPlatform().start();
    const int delaysMs = error.isEmpty() ? homeLoaderDelaysMs(&error) : 0;
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    state.counters["fixed_delays_ms"] = delaysMs;
    for (auto _ : state) {
        const QString link = localPlatform().nextMagicLink();
        if (link.isEmpty()) {
            state.SkipWithError("no magic token left for another client start");
            break;
        }
        // Fresh folders per start: no stored log-in, no crash record of the last killed client.
        QTemporaryDir root;
        const QProcessEnvironment environment = environmentIn(root);
        QProcess client;
        client.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        startIn(client, environment, "korvanta",
            { QStringLiteral("--autoacceptwelcome"), QStringLiteral("--verbose"), QStringLiteral("--nocolor"),
                QStringLiteral("--skipportcheck"), QStringLiteral("--url"), link });
        QByteArray out;
        while (!out.contains("home header shown") && client.waitForReadyRead(60000))
            out += client.readAll();
        const qint64 elapsedNs = clock.nsecsElapsed();
        client.kill();
        client.waitForFinished(60000);
        if (!out.contains("home header shown")) {
            std::fprintf(stderr, "%s\n", out.right(4000).constData());
            state.SkipWithError("the client did not show the home header");
            break;
        }
        state.SetIterationTime(double(elapsedNs - qint64(delaysMs) * 1000000) / 1e9);
    }
}
BENCHMARK(BM_ClientStartToHomeHeader)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareQtCompilesHomeViews(benchmark::State& state)
{
    QTemporaryDir root;
    const QProcessEnvironment environment = environmentIn(root);
    for (auto _ : state) {
        QProcess bare;
        startIn(bare, environment, "client_bare_main_loader", { QStringLiteral("--home") });
        if (!bare.waitForFinished(60000) || bare.exitCode() != 0) {
            std::fprintf(stderr, "%s\n", bare.readAllStandardError().right(4000).constData());
            state.SkipWithError("the bare loader did not show the home header");
            break;
        }
    }
}
BENCHMARK(BM_BareQtCompilesHomeViews)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "BM_ClientStartToMainLoaded/iterations:5/real_time",
                                     "BM_BareQtLoadsMain/iterations:5/real_time", 4.0,
                                     "(the core, its services and settings and the single-instance check "
                                     "before the window)" },
            { "BM_ClientStartToHomeHeader/iterations:5/manual_time",
                "BM_BareQtCompilesHomeViews/iterations:5/real_time", 4.0,
                "(the client also starts its core, logs in by magic link and fetches the directory before "
                "the header; the loader's fixed waits are left out)" } }));
}
