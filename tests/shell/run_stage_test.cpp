// tools/run.sh --stage and --link against this build tree (no install step, no build), its state
// (control socket, journal, profiles) in a temporary folder: the arguments are checked before
// anything starts; a real run brings ada and hedy into the demo room as the platform's journal
// shows, each in a profile of its own, and a link handed to hedy's profile ends her client alone.

#include <csignal>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString source()
{
    return qEnvironmentVariable("KORVANTA_SOURCE_DIR");
}

// The script's environment: no display, no session bus and no sound server, this tree's programs,
// `state` for what it keeps.
QProcessEnvironment scriptEnvironment(const QString& build, const QString& state)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS" }) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("KORVANTA_RUN_BUILD_DIR"), build);
    environment.insert(QStringLiteral("KORVANTA_RUN_STATE_DIR"), state);
    environment.insert(
        QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/korvanta-no-server"));
    return environment;
}

struct Ended {
    int exitCode = -1;
    QString output;
};

Ended runScript(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(
        QStringLiteral("sh"), QStringList { source() + QStringLiteral("/tools/run.sh") } + arguments);
    if (!script.waitForFinished(120000)) {
        script.kill();
        script.waitForFinished();
    }
    return { script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1,
        QString::fromLocal8Bit(script.readAll()) };
}

// Polls until `done` holds; the cap only keeps a broken run from hanging (two clients start here).
bool waitUntil(const std::function<bool()>& done, int capMs = 240000)
{
    QDeadlineTimer cap(capMs);
    while (!done()) {
        if (cap.hasExpired()) {
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text[close + 2] != 'Z';
}

qint64 profilePid(const QString& state, const char* name)
{
    QFile file(QStringLiteral("%1/profile-%2/pid").arg(state, QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// Whether the journal shows `user`'s join of `room`: the platform's record of the user sent to
// the user's own stream.
bool journalShowsJoin(const QString& journal, const QString& user, const QString& room)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!file.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        const QJsonObject reply = entry.value("message").toObject().value("userStreamReply").toObject();
        if (entry.value("stream") == "toClient" && entry.value("user") == user && entry.value("room") == room
            && reply.value("userId") == user && reply.value("self").toBool()) {
            return true;
        }
    }
    return false;
}

TEST(RunStageTest, ArgumentsAreCheckedBeforeAnythingStarts)
{
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    // Profiles whose client is gone: the pid names no process, or another program (this test).
    const auto leavePid = [&](const char* profile, qint64 pid) {
        ASSERT_TRUE(QDir(state.path()).mkpath(QStringLiteral("profile-") + QLatin1String(profile)));
        QFile file(QStringLiteral("%1/profile-%2/pid").arg(state.path(), QLatin1String(profile)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + '\n');
    };
    leavePid("gone", 999999999);
    leavePid("reused", QCoreApplication::applicationPid());
    const QProcessEnvironment environment = scriptEnvironment(state.path(), state.path());
    struct Row {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const Row rows[] = {
        { { "--stage", "--room" }, 2, "--room needs a room id" },
        { { "--stage", "--room", "../demo-room" }, 2, "'../demo-room' is no room id" },
        { { "--stage", "--room", "demo room" }, 2, "'demo room' is no room id" },
        { { "--stage", "--room", "a&b=c" }, 2, "'a&b=c' is no room id" },
        { { "--link" }, 2, "--link takes a profile and a link" },
        { { "--link", "ada" }, 2, "--link takes a profile and a link" },
        { { "--link", "ada", "korvanta://cmd/quit", "extra" }, 2, "--link takes a profile and a link" },
        { { "--link", "../ada", "korvanta://cmd/quit" }, 2, "'../ada' is no profile name" },
        { { "--link", "ada", "https://example.com" }, 2, "'https://example.com' is no korvanta:// link" },
        { { "--link", "ada", "korvanta://cmd/quit" }, 1, "no client of profile ada runs" },
        { { "--link", "gone", "korvanta://cmd/quit" }, 1, "no client of profile gone runs" },
        { { "--link", "reused", "korvanta://cmd/quit" }, 1, "no client of profile reused runs" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const Ended ended = runScript(row.arguments, environment);
        EXPECT_EQ(ended.exitCode, row.exitCode) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QLatin1String(row.says))) << ended.output.toStdString();
    }
    // Nothing was started or made: no control socket, journal or profile.
    EXPECT_EQ(QDir(state.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("profile-gone"), QStringLiteral("profile-reused") }));
}

TEST(RunStageTest, BothClientsReachTheStageAndALinkReachesOneProfile)
{
    const QString build = qEnvironmentVariable("KORVANTA_BUILD_DIR");
    ASSERT_FALSE(source().isEmpty() || build.isEmpty());
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QProcessEnvironment environment = scriptEnvironment(build, state.path());
    QTemporaryFile output;
    ASSERT_TRUE(output.open());
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.setStandardOutputFile(output.fileName());
    script.start(QStringLiteral("sh"),
        { source() + QStringLiteral("/tools/run.sh"), QStringLiteral("--stage"),
            QStringLiteral("--noupdate") });
    ASSERT_TRUE(script.waitForStarted());
    const auto said = [&] { return output.readAll().toStdString(); };

    const QString journal = state.filePath(QStringLiteral("journal.jsonl"));
    const bool joined = waitUntil([&] {
        return script.state() == QProcess::NotRunning
            || (journalShowsJoin(journal, "user-ada", "demo-room")
                && journalShowsJoin(journal, "user-hedy", "demo-room"));
    });
    ASSERT_TRUE(joined && script.state() == QProcess::Running) << said();

    // Each client is its own process, with its own console and the main window's seeded place.
    const qint64 ada = profilePid(state.path(), "ada");
    const qint64 hedy = profilePid(state.path(), "hedy");
    EXPECT_TRUE(alive(ada));
    EXPECT_TRUE(alive(hedy));
    EXPECT_NE(ada, hedy);
    for (const char* name : { "ada", "hedy" }) {
        SCOPED_TRACE(name);
        QFile console(QStringLiteral("%1/profile-%2/console.log").arg(state.path(), QLatin1String(name)));
        ASSERT_TRUE(console.open(QIODevice::ReadOnly));
        EXPECT_TRUE(console.readAll().contains("new=Stage"));
        QFile settings(QStringLiteral("%1/profile-%2/data/korvanta/settings/app_settings_local.ini")
                           .arg(state.path(), QLatin1String(name)));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_TRUE(settings.readAll().contains("MainWindowGeometry="));
    }

    // The quit link handed to hedy's profile ends her client; ada's goes on.
    const Ended link = runScript(
        { QStringLiteral("--link"), QStringLiteral("hedy"), QStringLiteral("korvanta://cmd/quit") },
        scriptEnvironment(build, state.path()));
    EXPECT_EQ(link.exitCode, 0) << link.output.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !alive(hedy); })) << said();
    EXPECT_TRUE(alive(ada));

    ::kill(pid_t(script.processId()), SIGTERM);
    ASSERT_TRUE(script.waitForFinished(120000)) << said();
    EXPECT_EQ(script.exitCode(), 143);
    EXPECT_TRUE(waitUntil([&] { return !alive(ada); }, 30000)) << said();
}

} // namespace
