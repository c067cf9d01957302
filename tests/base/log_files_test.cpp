#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "log_capture.h"
#include "qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString expectedGenericDataFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg;
}

void writeFile(const QString& path, int ageDays)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("line\n");
    file.flush(); // a later flush would stamp the current time again
    const QDateTime modified = QDateTime::currentDateTimeUtc().addDays(-ageDays);
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime)) << path.toStdString();
}

QStringList remaining(const QString& folder)
{
    QStringList names
        = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

class ApplicationNameScope {
public:
    explicit ApplicationNameScope(const QString& name)
        : _previous(QCoreApplication::applicationName())
    {
        QCoreApplication::setApplicationName(name);
    }
    ~ApplicationNameScope() { QCoreApplication::setApplicationName(_previous); }

private:
    QString _previous;
};

TEST(DataFolders, BelowTheGenericDataFolderAndTheProductName)
{
    const QString base = expectedGenericDataFolder() + QStringLiteral("/korvanta");
    EXPECT_EQ(utils::baseDataPath(), base);
    EXPECT_EQ(utils::dataPath(QString()), base);
    EXPECT_EQ(utils::dataPath(QStringLiteral("crashes")), base + QStringLiteral("/crashes"));
    EXPECT_EQ(utils::screenshotsPath(), base + QStringLiteral("/screenshots"));
    EXPECT_EQ(utils::settingsPath(), base + QStringLiteral("/settings"));
    EXPECT_EQ(utils::recordPath(), base + QStringLiteral("/record"));
    EXPECT_FALSE(QFileInfo::exists(utils::recordPath())) << "asking for a folder does not create it";
}

TEST(LogFiles, NameCarriesPrefixLocalTimeAndLaunchId)
{
    const ApplicationNameScope appName(QStringLiteral("korvanta"));
    const QString id = QRegularExpression::escape(QString::fromStdString(utils::launchId()));
    const QString logs = QRegularExpression::escape(utils::baseDataPath() + QStringLiteral("/logs/"));
    struct Case {
        QString prefix;
        QString expectedName;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("korvanta") },
        { QStringLiteral("updater"), QStringLiteral("updater") },
    };
    for (const Case& c : cases) {
        const QDateTime before = QDateTime::currentDateTime();
        const QString path = utils::logFilePath(c.prefix);
        const QRegularExpression shape(
            QStringLiteral("^%1%2-(\\d{8}-\\d{4})-%3\\.log$").arg(logs, c.expectedName, id));
        const QRegularExpressionMatch match = shape.match(path);
        ASSERT_TRUE(match.hasMatch()) << path.toStdString();
        const QDateTime stamped = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
        EXPECT_LE(qAbs(stamped.secsTo(before)), 120) << "local time of creation";
    }
}

TEST(LogFiles, HookWritesTheRunsFileAndCleansTheFolder)
{
    const ApplicationNameScope appName(QStringLiteral("korvanta"));
    const QString logs = utils::dataPath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(logs));
    writeFile(logs + QStringLiteral("/korvanta-old.log"), 200);

    flog::logger logger;
    utils::createAndAddFileOutputHook(logger, QString());
    logger.info(__FILE__, __LINE__, "LogFiles") << "written to the run's file";

    const QStringList files = QDir(logs).entryList({ QStringLiteral("korvanta-*.log") }, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(files.first().endsWith(QString::fromStdString(utils::launchId()) + QStringLiteral(".log")));
    QFile file(logs + QLatin1Char('/') + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("written to the run's file"));
    QDir(logs).removeRecursively();
}

TEST(LogFiles, UncreatableFolderGivesOneErrorAndNoFile)
{
    LogCapture& capture = LogCapture::instance();
    capture.clear();
    // A regular file where the logs folder belongs (works as root too).
    const QString logs = utils::dataPath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(utils::baseDataPath()));
    {
        QFile blocker(logs);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    flog::logger logger;
    utils::createAndAddFileOutputHook(logger, QStringLiteral("blocked"));
    logger.info(__FILE__, __LINE__, "LogFiles") << "goes nowhere";

    const auto errors = capture.withMessage("Failed to create logs directory");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].level, flog::error_level);
    EXPECT_EQ(errors[0].field("directory"), utils::anonymizePath(logs).toStdString());
    EXPECT_TRUE(capture.withMessage("Failed to add FileOutputHook").empty());
    EXPECT_TRUE(QFileInfo(logs).isFile()) << "nothing was created in its place";
    QFile::remove(logs);
}

TEST(LogFiles, UnopenableFileGivesOneErrorAndStillCleansUp)
{
    LogCapture& capture = LogCapture::instance();
    capture.clear();
    const QString logs = utils::dataPath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(logs));
    writeFile(logs + QStringLiteral("/stale.log"), 100);
    // Folders named like this minute's and the next minute's file: opening either fails.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QDateTime& time : { now, now.addSecs(60) }) {
        ASSERT_TRUE(QDir().mkpath(
            logs + QStringLiteral("/blocked-") + utils::timestampedLaunchId(time) + QStringLiteral(".log")));
    }
    flog::logger logger;
    utils::createAndAddFileOutputHook(logger, QStringLiteral("blocked"));

    const auto errors = capture.withMessage("Failed to add FileOutputHook");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(
        QString::fromStdString(errors[0].field("filepath")).contains(QStringLiteral("/logs/blocked-")));
    // The reason: the system's text for opening a folder for writing.
    EXPECT_EQ(errors[0].field("error"), "Is a directory");
    EXPECT_FALSE(QFileInfo::exists(logs + QStringLiteral("/stale.log"))) << "the clean-up ran anyway";
    QDir(logs).removeRecursively();
}

TEST(LogFiles, CleanupRemovesOldLogFilesOldestFirstUntilAYoungOne)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, int>> files; // name, age in days
        QStringList kept;
    };
    const Case cases[] = {
        { "stops at the first file younger than 90 days",
            { { "a.log", 120 }, { "b.log", 95 }, { "c.log", 30 }, { "d.log", 5 } }, { "c.log", "d.log" } },
        { "a newest file of 90 days goes too", { { "a.log", 300 }, { "b.log", 91 }, { "c.log", 90 } }, {} },
        { "89 days survive", { { "a.log", 89 }, { "b.log", 90 } }, { "a.log" } },
        { "other programs' logs alike, other files and hidden files untouched",
            { { "updater-x.log", 100 }, { "crash.json", 400 }, { ".hidden.log", 400 },
                { "notes.log.txt", 400 } },
            { ".hidden.log", "crash.json", "notes.log.txt" } },
    };
    LogCapture& capture = LogCapture::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const auto& file : c.files) {
            writeFile(folder.filePath(file.first), file.second);
        }
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("old-folder.log"))));
        utils::cleanupOldLogFiles(folder.path());

        QStringList expected = c.kept;
        expected << QStringLiteral("old-folder.log");
        expected.sort();
        EXPECT_EQ(remaining(folder.path()), expected);
        const auto removed = capture.withMessage("removing old log file");
        EXPECT_EQ(
            static_cast<qsizetype>(removed.size()), static_cast<qsizetype>(c.files.size()) - c.kept.size());
        for (const CapturedRecord& record : removed) {
            EXPECT_EQ(record.level, flog::debug_level);
            EXPECT_TRUE(record.hasField("file"));
            EXPECT_TRUE(record.hasField("lastModified"));
        }
    }
}

TEST(LogFiles, CleanupOfAMissingFolderDoesNothing)
{
    LogCapture& capture = LogCapture::instance();
    capture.clear();
    utils::cleanupOldLogFiles(QStringLiteral("/nonexistent/korvanta/logs"));
    EXPECT_TRUE(capture.records().empty());
}

} // namespace
