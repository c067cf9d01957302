#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// One run of the real updater program in folders of its own: its data folder (where the logs go)
// and the folder where the fake setup program and fake client record what they were given.
class UpdaterProcess {
public:
    UpdaterProcess();

    // Starts the updater with `arguments` (its program path is added); the fake setup exits with
    // `setupExit` (a number, or "kill").
    void start(const QStringList& arguments, const QString& setupExit = QStringLiteral("0"));
    // Waits (bounded) for the updater to end; false when it did not.
    bool waitForExit();

    int exitCode() const { return _process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return _process.exitStatus(); }
    qint64 elapsedMs() const { return _elapsedMs; }

    QString rootPath() const { return _root.path(); }
    QString logsPath() const;
    // A link to `target` under ".../home/updateuser/", to see user folders masked in the log.
    QString linkInUserFolder(const QString& target, const QString& name) const;

    // Names of the files in the logs folder that start with `prefix`.
    QStringList logFileNames(const QString& prefix) const;
    // The launch id in a log file name "<prefix>-yyyyMMdd-HHmm-<id>.log"; empty if it does not fit.
    static QString launchIdOfLogFile(const QString& fileName, const QString& prefix);
    // The text of the one updater log file; empty when there is none (or more than one).
    QString updaterLog() const;
    QString updaterLogPrefix() const;

    // What the fake program of `role` ("setup" or "client") recorded; nullopt when it never ran.
    std::optional<QStringList> recordedArguments(const QString& role) const;
    QString recordedWorkingDirectory(const QString& role) const;
    // Polls (bounded) until the fake program of `role` has recorded its arguments.
    bool waitForRecord(const QString& role, int timeoutMs) const;

    QString output() const { return _output; }

private:
    QTemporaryDir _root;
    QProcess _process;
    QElapsedTimer _clock;
    qint64 _elapsedMs = -1;
    QString _output;
};

QString updaterProgram();
QString fakeSetupProgram();
QString fakeClientProgram();

// The log lines whose message is exactly `message`.
QStringList linesWithMessage(const QString& log, const QString& message);
