/*
 * Keeps the previous run's crash report for the user interface and holds the application state
 * that the next report will carry. The first call of instance() reads the old report and moves it
 * aside, then publishes the initial state for the signal handler. From then on the setters go
 * through setState, which republishes on a real change, while createCrashReport writes a report
 * from the same fields during normal running.
 */
#include "crash/crash_reporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "crash/crash_signal_context.h"

namespace {

const char* const skipViewKey = "CrashReport.SkipCrashReportView";

// Any text except empty, "0" and "false" in any case is true, so "no" is true as well. A missing
// key arrives as empty text and is false.
bool reportTextIsTrue(const QString& text)
{
    return !(text.isEmpty() || text == QLatin1String("0")
        || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// The file's creation time where the file system keeps one, else its last modification.
QDateTime creationTime(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

} // namespace

// Reads the previous run's report, moves the file aside under a unique name and returns its entries.
static QVariantMap readAndClearLastCrashInfo()
{
    const QString path = CrashReporter::latestReportPath();
    QFile file(path);
    // No file is the normal case after a run without a crash; the empty map then means "no
    // report".
    if (!file.open(QIODevice::ReadOnly))
        return {};

    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError) {
        FLOG_ERROR << "invalid json in crash info file" << flog::field("filename", path)
                   << flog::field("error", error.errorString());
        // Removed, since it would otherwise fail the same way at every start.
        QFile::remove(path);
        return {};
    }

    // The name is built from the file's own time, so it must be made while the file is still at
    // its old path.
    const QString movedName
        = QStringLiteral("crash_%1.json").arg(utils::timestampedLaunchId(creationTime(path)));
    // A failed rename leaves the file to be read again at the next start; nothing to report.
    QFile::rename(path, utils::filePath(CrashReporter::crashFolder(), movedName));

    QVariantMap entries;
    const QJsonObject object = document.object();
    // Values that are not JSON strings become empty text. A document that is no object yields no
    // entries, though its file has been moved.
    for (auto it = object.begin(); it != object.end(); ++it)
        entries.insert(it.key(), it.value().toString());
    return entries;
}

// Created on the first call, which is what consumes the old report; that call must come before
// anything can write a new one to the same path.
CrashReporter* CrashReporter::instance()
{
    static CrashReporter reporter;
    return &reporter;
}

// Publishing here gives the handler a valid state even if no setter is ever called.
CrashReporter::CrashReporter()
    : _lastCrashInfo(readAndClearLastCrashInfo())
{
    publishState();
}

QString CrashReporter::crashFolder()
{
    return utils::dataPath(QStringLiteral("crashes"));
}

QString CrashReporter::latestReportPath()
{
    return utils::filePath(crashFolder(), QStringLiteral("latest_crash.json"));
}

QString CrashReporter::createCrashReport(QVariantMap extraInfo)
{
    QDir folder(crashFolder());
    // mkdir makes one level only, so the data folder must already exist. Each failure returns an
    // empty path.
    if (!folder.exists() && !folder.mkdir(folder.absolutePath())) {
        FLOG_ERROR << "failed to create directory for crash logs"
                   << flog::field("dir", utils::anonymizePath(folder.absolutePath()));
        return QString();
    }

    const QString path = latestReportPath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FLOG_ERROR << "attempt to create crash info file failed" << flog::field("filename", path);
        return QString();
    }

    // The standard entries go in after the caller's, so they replace any of the same name in
    // extraInfo.
    extraInfo.insert(
        QStringLiteral("CrashReport.Timestamp"), QDateTime::currentDateTime().toString(Qt::ISODate));
    extraInfo.insert(QStringLiteral("CrashReport.Version"), buildinfo::version());
    extraInfo.insert(QStringLiteral("CrashReport.Build"), QString::number(buildinfo::buildNumber()));
    extraInfo.insert(QStringLiteral("CrashReport.AppState"), _appState);
    extraInfo.insert(QStringLiteral("CrashReport.AppStateView"), _appStateView);
    extraInfo.insert(
        QLatin1String(skipViewKey), _skipCrashReportView ? QStringLiteral("true") : QStringLiteral("false"));

    // Everything is stored as text, the form readAndClearLastCrashInfo expects; a value without a
    // text form becomes an empty string.
    QJsonObject report;
    for (auto it = extraInfo.constBegin(); it != extraInfo.constEnd(); ++it)
        report.insert(it.key(), it.value().toString());
    file.write(QJsonDocument(report).toJson(QJsonDocument::Indented));
    file.close();
    return path;
}

// This setter and the next two change one value and pass the other two on as they are, so setState
// compares and publishes the state as a whole.
void CrashReporter::setAppState(const QString& appState)
{
    setState(appState, _appStateView, _skipCrashReportView);
}

void CrashReporter::setAppStateView(const QString& appStateView)
{
    setState(_appState, appStateView, _skipCrashReportView);
}

void CrashReporter::setSkipCrashReportView(bool skip)
{
    setState(_appState, _appStateView, skip);
}

void CrashReporter::setState(const QString& appState, const QString& appStateView, bool skipCrashReportView)
{
    // Published once per change: the crash-time copy has two slots, so a burst of publications
    // could rewrite the slot a crashing thread is still reading.
    if (appState == _appState && appStateView == _appStateView && skipCrashReportView == _skipCrashReportView)
        return;
    _appState = appState;
    _appStateView = appStateView;
    _skipCrashReportView = skipCrashReportView;
    publishState();
}

// Call it after the fields are updated: it hands their current values to the crash-time copy and
// counts the publication.
void CrashReporter::publishState()
{
    crash::detail::publishState(_appState, _appStateView, _skipCrashReportView);
    ++_publications;
}

// A report without the skip entry is shown; one that holds "true" is kept but not shown.
bool CrashReporter::showCrashReportView() const
{
    return hasCrashReport() && !reportTextIsTrue(_lastCrashInfo.value(QLatin1String(skipViewKey)).toString());
}

void CrashReporter::generateDebugCrashReport() { }

void CrashReporter::crashApplication(bool skipNextCrashReportView)
{
    Q_UNUSED(skipNextCrashReportView)
}

void CrashReporter::clearHasCrashReportFlag()
{
    if (_lastCrashInfo.isEmpty())
        return;
    // Cleared before the signals, so that a slot reading the properties already sees the new
    // state. With nothing to clear, no signal is sent.
    _lastCrashInfo.clear();
    emit hasCrashReportChanged();
    emit showCrashReportViewChanged();
}
