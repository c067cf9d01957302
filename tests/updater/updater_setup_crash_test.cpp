/*
 * Runs the updater as a real process with a fake setup program in kill mode, then reads the
 * recorded arguments and the updater's log to check that one crash gives one failure.
 */
#include "updater_process.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// A crashing setup is reported twice by the process (an error and a crashed finish); the update
// must still fail once, and the client must stay down.
TEST(UpdaterProcess, CrashingSetupFailsTheUpdateOnce)
{
    UpdaterProcess run;
    run.start(
        { QStringLiteral("--setup=") + fakeSetupProgram(), QStringLiteral("--launchid=k2crash0launch0id999"),
            QStringLiteral("--"), fakeClientProgram(), QStringLiteral("a1") },
        QStringLiteral("kill"));
    ASSERT_TRUE(run.waitForExit()) << "updater did not end";
    // The updater itself ends normally with code 0, so the failed update shows only in the log
    // lines checked below.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_TRUE(run.recordedArguments(QStringLiteral("setup")).has_value()) << run.output().toStdString();

    const QString log = run.updaterLog();
    ASSERT_FALSE(log.isEmpty()) << run.output().toStdString();
    const QStringList failed = linesWithMessage(log, QStringLiteral("setup process failed"));
    ASSERT_EQ(failed.size(), 1) << log.toStdString();
    EXPECT_TRUE(failed.first().contains(QStringLiteral("error=Crashed"))) << failed.first().toStdString();
    EXPECT_EQ(linesWithMessage(log, QStringLiteral("setup process crashed")).size(), 1) << log.toStdString();
    EXPECT_EQ(linesWithMessage(log, QStringLiteral("failed to apply update")).size(), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("update finished successfully")));

    // A launch that must not happen cannot be waited for, so a wrongly started client gets half a
    // second to record its arguments.
    QThread::msleep(500);
    EXPECT_FALSE(run.recordedArguments(QStringLiteral("client")).has_value());
}

} // namespace
