/*
 * Checks the version data that AppInfo exposes as properties, and the restart of the program from
 * building its command to launching it. The restart works on a schedule shared by the whole
 * process: schedule() stores a command, restartIfNecessary() acts on it, and clearForTesting()
 * empties it so that one test's command does not reach the next. The launch is checked for real,
 * with a shell that writes the arguments it receives to a file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QThread>

#include "app_core/app_info.h"
#include "app_core/app_restart.h"
#include "core/utils.h"
#include "log_capture.h"

namespace {

TEST(AppInfo, VersionFromTheConfiguredValues)
{
    const QString version = qEnvironmentVariable("KORVANTA_EXPECTED_VERSION");
    const QString build = qEnvironmentVariable("KORVANTA_EXPECTED_BUILD_NUMBER");
    const QString special = qEnvironmentVariable("KORVANTA_EXPECTED_SPECIAL_CHANNEL");
    // The expected values come from the environment of the test run. Without this check, a missing
    // version would only show up as a confusing mismatch further down.
    ASSERT_FALSE(version.isEmpty());
    // A special channel takes the place of the build number in the text: version 1.2.3 with build
    // 45 gives "1.2.3 (45)", and with channel "x" it gives "1.2.3 (x)". The buildNumber property
    // is compared with the build number in either case.
    const QString expected = QStringLiteral("%1 (%2)").arg(version, special.isEmpty() ? build : special);

    AppInfo info;
    EXPECT_EQ(info.property("version").toString(), expected);
    EXPECT_EQ(info.property("buildNumber").toInt(), build.toInt());
    EXPECT_EQ(info.property("productDisplayName").toString(), "korvanta");
    EXPECT_TRUE(info.property("isProductionBuild").toBool());
    // These values differ between builds, so only their presence and their constant marking are
    // checked.
    for (const char* name : { "companyName", "environment", "gitDescribe", "branchName", "buildEnv" }) {
        SCOPED_TRACE(name);
        const int index = info.metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0);
        EXPECT_TRUE(info.metaObject()->property(index).isConstant());
    }
}

TEST(AppRestart, CommandTable)
{
    struct Row {
        const char* name;
        QStringList arguments;
        bool loginSaved;
        QStringList expected;
    };
    const QString program = QStringLiteral("/opt/korvanta/korvanta");
    const QString keep = QStringLiteral("--forcelogincredentialssaved");
    // The program stays in front, and a launch link is dropped in each of its three forms: as two
    // arguments, joined by "=", or bare. Four arguments with "--url" and its link therefore shrink
    // to two. An empty list stays empty even with a saved log-in, so the appended option never
    // ends up in the program's place.
    const Row rows[] = {
        { "no arguments", { program }, false, { program } },
        { "options stay behind the program", { program, "--verbose", "--noupdate" }, false,
            { program, "--verbose", "--noupdate" } },
        { "--url and its link go", { program, "--url", "korvanta://cmd/quit", "--verbose" }, false,
            { program, "--verbose" } },
        { "--url=<link> goes", { program, "--url=korvanta://cmd/quit", "--verbose" }, false,
            { program, "--verbose" } },
        { "a positional link goes", { program, "korvanta://cmd/login?username=a&password=b", "--verbose" },
            false, { program, "--verbose" } },
        { "the kept log-in is appended", { program, "--verbose" }, true, { program, "--verbose", keep } },
        { "empty", {}, true, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(appRestart::restartCommand(row.arguments, row.loginSaved), row.expected);
    }
}

TEST(AppRestart, NothingWithoutASchedule)
{
    appRestart::clearForTesting();
    // The marker is an .ini file, the kind a scheduled restart purges, so its survival shows that
    // nothing was purged.
    QFile marker(utils::filePath(utils::settingsPath(), QStringLiteral("kept.ini")));
    QDir().mkpath(utils::settingsPath());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    bool released = false;
    EXPECT_FALSE(appRestart::restartIfNecessary([&] { released = true; }));
    EXPECT_FALSE(released);
    EXPECT_TRUE(marker.exists());
    marker.remove();
}

// The restart purges only the settings files, releases the instance, then starts the command.
TEST(AppRestart, PurgesReleasesAndStarts)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString settings = utils::settingsPath();
    QDir().mkpath(settings);
    // The second .ini file shows that the purge is not limited to the core's own settings, and the
    // text file shows that it spares other files in the same folder.
    for (const char* name : { "core_settings_local.ini", "other.ini", "notes.txt" }) {
        QFile file(utils::filePath(settings, QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const QString out = work.filePath(QStringLiteral("recorded"));
    // The recorder writes its arguments, one a line, then renames the file into place.
    const QString script = QStringLiteral("printf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'").arg(out);
    // The shell takes the word after the script as $0, so "$@" starts at "--url". The restart
    // drops that option with its link and, as the log-in is saved, appends one option. The
    // recorder thus receives two arguments and writes two lines.
    appRestart::schedule(
        { "/bin/sh", "-c", script, "recorder", "--url", "korvanta://cmd/quit", "--verbose" }, true);
    EXPECT_TRUE(appRestart::isScheduled());

    LogCapture::instance().clear();
    bool released = false;
    EXPECT_TRUE(appRestart::restartIfNecessary([&] { released = true; }));
    EXPECT_TRUE(released);
    EXPECT_FALSE(QFile::exists(utils::filePath(settings, QStringLiteral("core_settings_local.ini"))));
    EXPECT_FALSE(QFile::exists(utils::filePath(settings, QStringLiteral("other.ini"))));
    EXPECT_TRUE(QFile::exists(utils::filePath(settings, QStringLiteral("notes.txt"))));
    const auto records = LogCapture::instance().withMessage("relaunching korvanta");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("processFilepath"), "/bin/sh");

    // The detached recorder is not our child: wait for its file to appear.
    for (int i = 0; i < 600 && !QFile::exists(out); ++i)
        QThread::msleep(50);
    // Because the file appears by a rename, it is complete as soon as it exists and can be read at
    // once. The wait above gives up after 600 rounds of 50 ms, about 30 seconds.
    QFile recorded(out);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly)) << "the restarted program did not run";
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), "--verbose\n--forcelogincredentialssaved\n");
    appRestart::clearForTesting();
}

TEST(AppRestart, AFailedStartIsLogged)
{
    appRestart::schedule({ "/nonexistent/korvanta" }, false);
    LogCapture::instance().clear();
    // The result is false here as well as when nothing is scheduled, so the log record is what
    // tells a failed start apart. The release callback passed in is empty.
    EXPECT_FALSE(appRestart::restartIfNecessary({}));
    EXPECT_EQ(LogCapture::instance().withMessage("startDetached failed to start process").size(), 1u);
    appRestart::clearForTesting();
}

} // namespace
