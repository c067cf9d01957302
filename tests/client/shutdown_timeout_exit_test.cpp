// A shutdown that never completes ends the process with 253 once the timeout was reported, and
// the running-instance mark is free again for the next client.

#include <gtest/gtest.h>

#include <QProcess>

#include "base/interprocess_app_running_mutex.h"

namespace {

TEST(ShutdownTimeoutExit, EndsWith253AfterTheReportsAndFreesTheMark)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(qEnvironmentVariable("CLIENT_SHUTDOWN_TIMEOUT_CHILD"), { QStringLiteral("--bypasssettings") });
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 253) << out.toStdString();

    const qsizetype report = out.indexOf(QStringLiteral("stuck"));
    const qsizetype end = out.indexOf(QStringLiteral("shutdown timed out, ending the process"));
    ASSERT_GE(report, 0) << out.toStdString();
    ASSERT_GE(end, 0) << out.toStdString();
    EXPECT_LT(report, end);
    EXPECT_TRUE(out.mid(end).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("retVal=-3")));
    EXPECT_FALSE(out.contains(QStringLiteral("event loop ended")));

    // The kernel dropped the child's mark: this process can take it.
    EXPECT_NO_THROW(AppRunningMutex_Linux mark);
}

} // namespace
