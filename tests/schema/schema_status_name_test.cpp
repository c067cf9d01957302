// Runs the probe program and reads what it logged.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

TEST(SchemaRegistration, StatusNameIsKnownWithoutInitialisation)
{
    QProcess probe;
    // Merging stderr into stdout means the single readAll below holds everything the probe
    // printed, so each failure message can show it.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(KORVANTA_STATUS_NAME_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(30000)) << probe.errorString().toStdString();
    const QString output = QString::fromUtf8(probe.readAll());
    // After a crash the exit code carries no meaning, so the exit kind is checked as well.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("AUTHENTICATION_ERROR"))) << output.toStdString();
}
