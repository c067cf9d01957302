/*
 * Runs the render probe as a child process on a virtual X server and judges the back end choice
 * from the log the probe writes to stdout.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "xvfb_server.h"

namespace {

// Under a real X server OpenGL can be made current: the choice is applied.
TEST(RenderBackendUnderXvfb, OpenGLIsProbedAndApplied)
{
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start()) << xvfb.errorString().toStdString();

    // Only this copy, handed to the child, is changed; the test process keeps its own display
    // settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), xvfb.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess child;
    child.setProcessEnvironment(environment);
    // With the variable unset the program name is empty, the start fails and the wait below
    // returns false.
    child.start(qEnvironmentVariable("CLIENT_RENDER_PROBE"), { QStringLiteral("OpenGL") });
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    // The probe returns 0 whichever back end it settles on, so the log checks below decide.
    EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("probing user selected render backend")) << out.toStdString();
    EXPECT_TRUE(out.contains("apply user selected render backend")) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains("qsgApi=3")) << out.toStdString();
    EXPECT_TRUE(out.contains("drivers:installed;api:")) << out.toStdString();
    // Mesa's software rasterizer: the test expects OpenGL drawn on the CPU.
    EXPECT_TRUE(out.contains("llvmpipe")) << out.toStdString();
    EXPECT_TRUE(out.contains("transparencySupported:yes")) << out.toStdString();
    EXPECT_FALSE(out.contains("not available")) << out.toStdString();
}

} // namespace
