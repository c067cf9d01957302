#include "updater_process.h"

#include "core/flog.h"
#include "core/utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString clientLaunchId = QStringLiteral("k2client0launch0id99");
const QString secretUrl = QStringLiteral("--url=korvanta://join?roomId=r1&password=hunter2&token=s3cr3t");

// Time in which a detached client shows up, and after which a client that was not meant to be
// started would have shown up.
constexpr int clientStartTimeoutMs = 10000;
constexpr int noClientSettleMs = 500;

// A record that must be written exactly once: a line with the message and all the fields.
// Records written before the log file exists (the launch id is taken over first) are looked for
// in the program's standard output instead.
struct Record {
    QString message;
    QStringList fields; // "key=value" texts that the line must hold
    bool beforeLogFile = false;
};

struct Case {
    const char* name;
    // The updater's arguments (program path excluded), built from the run's folders.
    std::function<QStringList(const UpdaterProcess&)> arguments;
    QString setupExit;
    bool setupRuns;
    std::optional<QStringList> clientArguments; // nullopt: the client must not be started
    QString launchId; // empty: the updater keeps an id of its own
    std::vector<Record> records; // each must be in the log exactly once
    QStringList absent; // texts that must not be in the log
};

QStringList withClient(QStringList own, const QStringList& client)
{
    own << QStringLiteral("--") << client;
    return own;
}

QString setupOption(const QString& path)
{
    return QStringLiteral("--setup=") + path;
}

QString launchIdOption(const QString& id)
{
    return QStringLiteral("--launchid=") + id;
}

std::vector<Case> cases()
{
    const QString setup = fakeSetupProgram();
    const QString client = fakeClientProgram();
    return {
        { "successful setup restarts the client with its arguments",
            [=](const UpdaterProcess& run) {
                return withClient({ setupOption(run.linkInUserFolder(setup, QStringLiteral("setup.run"))),
                                      launchIdOption(clientLaunchId) },
                    { run.linkInUserFolder(client, QStringLiteral("korvanta")), QStringLiteral("a1"),
                        secretUrl });
            },
            "0", true, QStringList { QStringLiteral("a1"), secretUrl }, clientLaunchId,
            { { "overwriting launch id", { "func=utils::overwriteLaunchId", "next=" + clientLaunchId },
                  true },
                { "updater app starting", { "func=UpdateApp::UpdateApp", "password=...", "token=..." } },
                { "launching setup process", { "func=UpdateApp::launchSetup", "/SILENT" } },
                { "setup finished correctly", { "func=UpdateApp::setupFinished" } },
                { "update finished successfully", { "func=UpdateApp::statusUpdate", "setupProgram=" } },
                { "relaunched korvanta successfully",
                    { "func=UpdateApp::relaunchKorvanta", "processName=", "args=[a1," } },
                { "exited updater app loop", { "func=main", "exit code=0" } } },
            { "hunter2", "s3cr3t", "updateuser", "failed to apply update" } },

        { "failed setup does not restart the client",
            [=](const UpdaterProcess&) {
                return withClient({ setupOption(setup), launchIdOption(clientLaunchId) }, { client, "a1" });
            },
            "1", true, std::nullopt, clientLaunchId,
            { { "setup process did not finish correctly", { "func=UpdateApp::setupFinished", "exitCode=1" } },
                { "updater status", { "status=Failed" } },
                { "failed to apply update", { "func=UpdateApp::statusUpdate", "setupProgram=" } } },
            { "update finished successfully", "relaunch" } },

        { "setup that cannot start does not restart the client",
            [=](const UpdaterProcess& run) {
                return withClient(
                    { setupOption(run.rootPath() + "/no-such-setup"), launchIdOption(clientLaunchId) },
                    { client, "a1" });
            },
            "0", false, std::nullopt, clientLaunchId,
            { { "setup process failed", { "func=UpdateApp::processErrorOccurred", "error=FailedToStart" } },
                { "failed to apply update", {} } },
            { "update finished successfully", "relaunch" } },

        { "bare --setup gives no setup program and ends without starting anything",
            [=](const UpdaterProcess&) {
                return withClient(
                    { QStringLiteral("--setup"), launchIdOption(clientLaunchId) }, { client, "a1" });
            },
            "0", false, std::nullopt, clientLaunchId,
            { { "updater app starting", {} }, { "no setup program filename was given", { "func=main" } } },
            { "launching setup process", "exited updater app loop" } },

        { "empty --launchid keeps the updater's own id",
            [=](const UpdaterProcess&) {
                return QStringList { setupOption(setup), QStringLiteral("--launchid=") };
            },
            "0", true, std::nullopt, QString(), { { "update finished successfully", {} } },
            { "overwriting launch id" } },

        { "a launch id that could steer the log path is ignored",
            [=](const UpdaterProcess&) {
                return QStringList { setupOption(setup), QStringLiteral("--launchid=../../outside") };
            },
            "0", true, std::nullopt, QString(),
            { { "ignoring invalid launch id", { "func=main" }, true },
                { "update finished successfully", {} } },
            { "overwriting launch id", "outside" } },

        { "options after -- go to the client, not to the updater",
            [=](const UpdaterProcess& run) {
                return withClient({ setupOption(setup), launchIdOption(clientLaunchId) },
                    { client, "--console", "--debugupdater", setupOption(run.rootPath() + "/evil"),
                        launchIdOption("zzz"), "--", "tail" });
            },
            "0", true,
            QStringList {
                "--console", "--debugupdater", "--setup=<root>/evil", "--launchid=zzz", "--", "tail" },
            clientLaunchId,
            // The log masks the user's folder, wherever the build tree lies.
            { { "launching setup process", { "setup=" + utils::anonymizePath(setup) } },
                { "relaunched korvanta successfully", {} } },
            {} },

        { "without -- the update runs but nothing is restarted; own flags are harmless",
            [=](const UpdaterProcess&) {
                return QStringList { setupOption(setup), launchIdOption(clientLaunchId), "--console",
                    "--debugupdater" };
            },
            "0", true, std::nullopt, clientLaunchId,
            { { "update finished successfully", {} },
                { "no relaunch arguments given, will simply quit", { "func=UpdateApp::relaunchKorvanta" } } },
            { "relaunched korvanta" } },

        { "a client that cannot be started is logged and the updater quits normally",
            [=](const UpdaterProcess& run) {
                return withClient({ setupOption(setup), launchIdOption(clientLaunchId) },
                    { run.rootPath() + "/no-such-client", "a1" });
            },
            "0", true, std::nullopt, clientLaunchId,
            { { "update finished successfully", {} },
                { "failed to relaunch korvanta", { "func=UpdateApp::relaunchKorvanta", "args=[a1]" } },
                { "exited updater app loop", { "exit code=0" } } },
            { "relaunched korvanta successfully" } },
    };
}

bool isOwnLaunchId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-79]{20}$"));
    return pattern.match(id).hasMatch();
}

void checkLog(const UpdaterProcess& run, const Case& c)
{
    const QString log = run.updaterLog();
    ASSERT_FALSE(log.isEmpty()) << "no single updater log in " << run.logsPath().toStdString() << "\n"
                                << run.output().toStdString();
    for (const Record& record : c.records) {
        SCOPED_TRACE(record.message.toStdString());
        const QString& text = record.beforeLogFile ? run.output() : log;
        int matching = 0;
        for (const QString& line : linesWithMessage(text, record.message)) {
            const bool allFields = std::all_of(record.fields.begin(), record.fields.end(),
                [&](const QString& field) { return line.contains(field); });
            matching += allFields ? 1 : 0;
        }
        EXPECT_EQ(matching, 1) << text.toStdString();
    }
    for (const QString& text : c.absent) {
        EXPECT_FALSE(log.contains(text)) << text.toStdString() << " in\n" << log.toStdString();
        EXPECT_FALSE(run.output().contains(text)) << text.toStdString() << " in\n"
                                                  << run.output().toStdString();
    }
    // Every line of the updater's own records names its function.
    for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(QStringLiteral(" func="))) << line.toStdString();
}

void checkSetup(const UpdaterProcess& run, const Case& c, const QString& launchId)
{
    const std::optional<QStringList> setupArgs = run.recordedArguments(QStringLiteral("setup"));
    if (!c.setupRuns) {
        EXPECT_FALSE(setupArgs.has_value());
        EXPECT_TRUE(run.logFileNames(QStringLiteral("setup")).isEmpty());
        return;
    }
    ASSERT_TRUE(setupArgs.has_value()) << run.output().toStdString();
    // The updater gives the client two seconds to quit before the setup runs.
    EXPECT_GE(run.elapsedMs(), 2000);
    ASSERT_EQ(setupArgs->size(), 2) << setupArgs->join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(setupArgs->at(0), QStringLiteral("/SILENT"));

    const QStringList setupLogs = run.logFileNames(QStringLiteral("setup"));
    ASSERT_EQ(setupLogs.size(), 1);
    EXPECT_EQ(UpdaterProcess::launchIdOfLogFile(setupLogs.first(), QStringLiteral("setup")), launchId);
    EXPECT_EQ(
        setupArgs->at(1), QStringLiteral("/LOG=") + run.logsPath() + QLatin1Char('/') + setupLogs.first());
}

void checkClient(const UpdaterProcess& run, const Case& c)
{
    if (!c.clientArguments) {
        QThread::msleep(noClientSettleMs);
        EXPECT_FALSE(run.recordedArguments(QStringLiteral("client")).has_value());
        return;
    }
    ASSERT_TRUE(run.waitForRecord(QStringLiteral("client"), clientStartTimeoutMs))
        << run.output().toStdString();
    QStringList expected = *c.clientArguments;
    expected.replaceInStrings(QStringLiteral("<root>"), run.rootPath());
    EXPECT_EQ(*run.recordedArguments(QStringLiteral("client")), expected);
    // The client inherits the updater's working directory: the updater's own folder.
    const QString binDir = QFileInfo(updaterProgram()).canonicalPath();
    EXPECT_EQ(QFileInfo(run.recordedWorkingDirectory(QStringLiteral("client"))).canonicalFilePath(), binDir);
}

TEST(UpdaterProcess, RunsSetupAndRestartsClientAsCommanded)
{
    ASSERT_TRUE(QFileInfo(updaterProgram()).isExecutable()) << updaterProgram().toStdString();

    // The runs are independent (own data and record folders), so they all wait out the updater's
    // two seconds together.
    const std::vector<Case> table = cases();
    std::vector<std::unique_ptr<UpdaterProcess>> runs;
    for (const Case& c : table) {
        runs.push_back(std::make_unique<UpdaterProcess>());
        runs.back()->start(c.arguments(*runs.back()), c.setupExit);
    }

    for (std::size_t i = 0; i < table.size(); ++i) {
        const Case& c = table[i];
        UpdaterProcess& run = *runs[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run.waitForExit()) << "updater did not end";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);

        const QStringList updaterLogs = run.logFileNames(run.updaterLogPrefix());
        ASSERT_EQ(updaterLogs.size(), 1) << run.output().toStdString();
        const QString launchId
            = UpdaterProcess::launchIdOfLogFile(updaterLogs.first(), run.updaterLogPrefix());
        if (c.launchId.isEmpty())
            EXPECT_TRUE(isOwnLaunchId(launchId)) << launchId.toStdString();
        else
            EXPECT_EQ(launchId, c.launchId);

        checkLog(run, c);
        checkSetup(run, c, launchId);
        checkClient(run, c);
    }
}

// The secrets of a launch link in every form the client may be given it: none may reach a log
// file, raw, Base64 or percent-encoded.
const QStringList secrets { "pw-positional-1", "pw-userinfo-2", "tok-mixed-3", "tok-magic-4", "pw-mixed-5" };

QStringList secretClientArguments(const QString& client)
{
    return { client, "korvanta://cmd/login?username=bob&password=pw-positional-1&roomId=7", "--url",
        "https://carol:pw-userinfo-2@h.example/j?Token=tok-mixed-3", "--verbose",
        "--url=korvanta://j?MagicToken=tok-magic-4&PASSWORD=pw-mixed-5" };
}

void expectNoSecret(const QByteArray& text, const std::string& where)
{
    for (const QString& secret : secrets) {
        const QByteArray raw = secret.toUtf8();
        for (const QByteArray& form : { raw, raw.toBase64(), QByteArray(raw.toPercentEncoding("", "-")) }) {
            EXPECT_FALSE(text.contains(form)) << form.toStdString() << " in " << where;
        }
    }
}

QDateTime stampOf(const QString& log, const QString& message)
{
    const QStringList lines = linesWithMessage(log, message);
    if (lines.size() != 1)
        return {};
    const qsizetype open = lines.first().indexOf(QLatin1Char('['));
    QDateTime stamp
        = QDateTime::fromString(lines.first().mid(open + 1, 23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    stamp.setTimeSpec(Qt::UTC);
    return stamp;
}

TEST(UpdaterProcess, SecretsOfLaunchLinksStayOutOfEveryLog)
{
    UpdaterProcess run;
    run.start(withClient({ setupOption(fakeSetupProgram()), launchIdOption(clientLaunchId) },
        secretClientArguments(fakeClientProgram())));
    ASSERT_TRUE(run.waitForExit()) << "updater did not end";
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_TRUE(run.waitForRecord(QStringLiteral("client"), clientStartTimeoutMs))
        << run.output().toStdString();

    const QString log = run.updaterLog();
    EXPECT_FALSE(linesWithMessage(log, QStringLiteral("updater app starting")).isEmpty())
        << log.toStdString();
    EXPECT_FALSE(linesWithMessage(log, QStringLiteral("relaunched korvanta successfully")).isEmpty());
    const QDir logs(run.logsPath());
    const QStringList files = logs.entryList(QDir::Files);
    EXPECT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(logs.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expectNoSecret(file.readAll(), name.toStdString());
    }
    expectNoSecret(run.output().toUtf8(), "the standard output");

    // The base library's masking, as the client logs its own arguments, in a file of its own.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + "/client.log";
    {
        flog::logger logger;
        logger.add_hook(std::make_unique<flog::file_hook>(path.toStdString()));
        const QStringList arguments = secretClientArguments(QStringLiteral("/opt/korvanta/korvanta"));
        logger.info(__FILE__, __LINE__, "test")
            << "program arguments"
            << flog::field("args", utils::anonymizeArguments(arguments, utils::secretQueryKeys()));
        for (const QString& argument : arguments) {
            logger.info(__FILE__, __LINE__, "test")
                << "link" << flog::field("masked", utils::anonymizeLink(argument, utils::secretQueryKeys()))
                << flog::field("url",
                       utils::anonymizeUrl(QUrl(argument, QUrl::TolerantMode), utils::secretQueryKeys()));
        }
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray clientLog = file.readAll();
    EXPECT_TRUE(clientLog.contains("program arguments")) << clientLog.toStdString();
    expectNoSecret(clientLog, "the base library's log");
}

TEST(UpdaterProcess, SetupWaitsAtLeastTwoSecondsAfterTheStart)
{
    UpdaterProcess run;
    run.start({ setupOption(fakeSetupProgram()), launchIdOption(clientLaunchId) });
    ASSERT_TRUE(run.waitForExit()) << "updater did not end";
    const QString log = run.updaterLog();
    const QDateTime started = stampOf(log, QStringLiteral("updater app starting"));
    const QDateTime launched = stampOf(log, QStringLiteral("launching setup process"));
    ASSERT_TRUE(started.isValid() && launched.isValid()) << log.toStdString();
    // A lower bound only: a slow machine can only make the gap longer.
    EXPECT_GE(started.msecsTo(launched), 2000) << log.toStdString();
}

} // namespace
