// Start-up of the client program offscreen, from process start to "loading main qml completed",
// beside a bare Qt application that loads the same main window document. Each iteration starts a
// fresh process; the client runs in private XDG folders and is killed once the window is loaded.
//
//   build/ci/bin/client_startup_bench

#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "BM_ClientStartToMainLoaded/iterations:5/real_time",
            "BM_BareQtLoadsMain/iterations:5/real_time", 4.0,
            "(the core, its services and settings and the single-instance check before the window)" } }));
}
