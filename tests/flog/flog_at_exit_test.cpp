// Logging from static destructors works: the process ends cleanly and the record is written.

#include <QProcess>

#include <gtest/gtest.h>

// Runs the probe as its own process, since its exit status can only be judged from outside.
// FLOG_AT_EXIT_PROBE has to hold the probe's path.
TEST(LoggingAtExit, StaticDestructorLogsAfterTheThreadsBufferIsGone)
{
    QProcess probe;
    probe.start(QString::fromLocal8Bit(qgetenv("FLOG_AT_EXIT_PROBE")), {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QByteArray output = probe.readAllStandardOutput();
    const QByteArray errors = probe.readAllStandardError();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(output.contains("main ends")) << output.toStdString();
    EXPECT_TRUE(output.contains("logged from a static destructor\\nforged")) << output.toStdString();
    EXPECT_TRUE(output.contains("value=a\\rb")) << output.toStdString();
}
