/*
 * Builds the locations of the program's data under the user's generic data folder and sets up the
 * log file there. createAndAddFileOutputHook computes the path, creates the folder, attaches the
 * file to the logger and then clears out old logs. A folder or file that cannot be set up is
 * logged as an error and the caller carries on.
 */
#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace utils {

QString baseDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + buildinfo::productName();
}

QString dataPath(const QString& name)
{
    // An empty name gives the base folder itself, without a trailing slash.
    if (name.isEmpty()) {
        return baseDataPath();
    }
    return baseDataPath() + QLatin1Char('/') + name;
}

QString screenshotsPath()
{
    return dataPath(QStringLiteral("screenshots"));
}

QString settingsPath()
{
    return dataPath(QStringLiteral("settings"));
}

QString recordPath()
{
    return dataPath(QStringLiteral("record"));
}

QString logFilePath(const QString& prefix)
{
    const QString name = prefix.isEmpty() ? QCoreApplication::applicationName() : prefix;
    return dataPath(QStringLiteral("logs")) + QLatin1Char('/') + name + QLatin1Char('-')
        + timestampedLaunchId(QDateTime::currentDateTime()) + QStringLiteral(".log");
}

void createAndAddFileOutputHook(flog::logger& logger, const QString& prefix)
{
    const QString path = logFilePath(prefix);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        FLOG_ERROR << "Failed to create logs directory" << flog::field("directory", anonymizePath(folder));
        return;
    }
    try {
        logger.add_hook(std::make_unique<flog::file_hook>(path.toUtf8().toStdString()));
    } catch (const flog::exception& e) {
        // Without a file the run goes on with the console and debugger outputs.
        std::string reason = e.what();
        // The exception's "error" field, when present, replaces the general what() text as the
        // logged reason.
        for (const flog::field& f : e.fields) {
            if (f.key == std::string("error"))
                reason = f.value;
        }
        FLOG_ERROR << "Failed to add FileOutputHook" << flog::field("filepath", anonymizePath(path))
                   << flog::field("error", reason);
    } catch (const std::exception& e) {
        FLOG_ERROR << "Failed to add FileOutputHook" << flog::field("filepath", anonymizePath(path))
                   << flog::field("error", e.what());
    }
    // Also reached when the file could not be opened; just a missing folder skips it.
    cleanupOldLogFiles(folder);
}

void cleanupOldLogFiles(const QString& folder)
{
    // The loop's early exit depends on this order: QDir::Time alone puts the newest first,
    // Reversed the oldest.
    const QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("*.log") }, QDir::Files | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    const QDate today = QDateTime::currentDateTimeUtc().date();
    for (const QFileInfo& file : files) {
        const QDateTime modified = file.lastModified().toUTC();
        // Counts calendar days in UTC, not hours. In a non-leap year a file last written on 1
        // January is 89 days old on 31 March and stays; on 1 April it is 90 and goes. A time in
        // the future counts as negative and stays.
        if (modified.date().daysTo(today) < logFileMaxAgeDays) {
            break; // sorted oldest first: every later file is younger
        }
        FLOG_DEBUG << "removing old log file" << flog::field("file", anonymizePath(file.filePath()))
                   << flog::field("lastModified", modified);
        // A file that cannot be deleted does not stop the loop.
        if (!QFile::remove(file.filePath())) {
            FLOG_WARNING << "unable to delete old log file"
                         << flog::field("file", anonymizePath(file.filePath()));
        }
    }
}

} // namespace utils
