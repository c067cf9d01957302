#include "updater_process.h"

#include "core/buildinfo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

namespace {

constexpr int exitTimeoutMs = 30000;

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString updaterProgram()
{
    return qEnvironmentVariable("KORVANTA_BIN_DIR") + QStringLiteral("/updater");
}

QString fakeSetupProgram()
{
    return QStringLiteral(UPDATER_FAKE_SETUP);
}

QString fakeClientProgram()
{
    return QStringLiteral(UPDATER_FAKE_CLIENT);
}

UpdaterProcess::UpdaterProcess()
{
    QDir(_root.path()).mkpath(QStringLiteral("data"));
    QDir(_root.path()).mkpath(QStringLiteral("records"));
}

void UpdaterProcess::start(const QStringList& arguments, const QString& setupExit)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), _root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("KORVANTA_UPDATER_RECORD_DIR"), _root.filePath(QStringLiteral("records")));
    env.insert(QStringLiteral("KORVANTA_FAKE_SETUP_EXIT"), setupExit);
    _process.setProcessEnvironment(env);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.setProgram(updaterProgram());
    _process.setArguments(arguments);
    _clock.start();
    _process.start();
}

bool UpdaterProcess::waitForExit()
{
    const bool finished = _process.waitForFinished(exitTimeoutMs);
    _elapsedMs = _clock.elapsed();
    _output = QString::fromUtf8(_process.readAll());
    if (!finished) {
        _process.kill();
        _process.waitForFinished(exitTimeoutMs);
    }
    return finished;
}

QString UpdaterProcess::logsPath() const
{
    return _root.filePath(QStringLiteral("data/%1/logs").arg(buildinfo::productName()));
}

QString UpdaterProcess::linkInUserFolder(const QString& target, const QString& name) const
{
    const QString folder = _root.filePath(QStringLiteral("home/updateuser"));
    QDir().mkpath(folder);
    const QString link = folder + QLatin1Char('/') + name;
    QFile::link(target, link);
    return link;
}

QStringList UpdaterProcess::logFileNames(const QString& prefix) const
{
    return QDir(logsPath()).entryList({ prefix + QStringLiteral("-*.log") }, QDir::Files, QDir::Name);
}

QString UpdaterProcess::launchIdOfLogFile(const QString& fileName, const QString& prefix)
{
    const QRegularExpression pattern(
        QStringLiteral("^%1-\\d{8}-\\d{4}-(.+)\\.log$").arg(QRegularExpression::escape(prefix)));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString UpdaterProcess::updaterLogPrefix() const
{
    return QStringLiteral("updater-%1").arg(buildinfo::environment());
}

QString UpdaterProcess::updaterLog() const
{
    const QStringList names = logFileNames(updaterLogPrefix());
    if (names.size() != 1)
        return {};
    return readText(logsPath() + QLatin1Char('/') + names.first());
}

std::optional<QStringList> UpdaterProcess::recordedArguments(const QString& role) const
{
    const QString path = _root.filePath(QStringLiteral("records/%1.args").arg(role));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString UpdaterProcess::recordedWorkingDirectory(const QString& role) const
{
    return readText(_root.filePath(QStringLiteral("records/%1.cwd").arg(role)));
}

bool UpdaterProcess::waitForRecord(const QString& role, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!recordedArguments(role)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QStringList linesWithMessage(const QString& log, const QString& message)
{
    // A line is "LEVEL [time] message<padding> func=... key=value ...".
    const QString needle = QStringLiteral("] ") + message + QStringLiteral(" ");
    QStringList found;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.contains(needle))
            found << line;
    }
    return found;
}
