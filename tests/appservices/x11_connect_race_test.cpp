// Displays opened on several threads at the same moment, in processes that have opened none
// before: the program's own xcb connections, the key hook's and window raising's Xlib displays and
// the OpenGL probe, whose first context makes Qt's offscreen platform open a display of its own.
// The first opening in a process is where libXau sets up the one buffer it keeps the authority
// file's name in, so each round is a fresh child process. A race on that buffer corrupts the heap:
// under AddressSanitizer the child ends at once, elsewhere it may crash or lose a connection.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "appservices/opengl_probe.h"
#include "appservices/system_utilities_x11.h"
#include "video/xcb_connection_x11.h"
#include "xvfb_server.h"

namespace {

constexpr const char* childSwitch = "--open-displays-at-once";
constexpr int rounds = 16;
constexpr int connectionThreads = 9;

// One round: the threads wait at a common start, then each opens its display while the main
// thread probes OpenGL. The exit code counts the connections that failed.
int openDisplaysAtOnce(int argc, char** argv)
{
    // The authority file's name then comes from HOME, through libXau's buffer.
    ::unsetenv("XAUTHORITY");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::atomic<int> ready { 0 };
    std::atomic<bool> go { false };
    std::atomic<int> failed { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < connectionThreads; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (!go.load()) {
                std::this_thread::yield();
            }
            if (i == 0) {
                // Window 0 is no window: the display is opened and the request fails.
                appservices::xwindow::raiseWindow(0);
                return;
            }
            const xcbutil::Connection connection;
            if (!connection.isValid()) {
                failed.fetch_add(1);
            }
        });
    }
    while (ready.load() < connectionThreads) {
        std::this_thread::yield();
    }
    go.store(true);
    const appservices::OpenGLProbe probe = appservices::probeOpenGL();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (!probe.failure.isEmpty()) {
        std::fprintf(stderr, "OpenGL probe: %s\n", qPrintable(probe.failure));
    }
    return failed.load();
}

QString program;

TEST(X11ConnectRace, DisplaysOpenedAtOnceInFreshProcessesAllConnect)
{
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, { QString::fromLatin1(childSwitch) });
        ASSERT_TRUE(child.waitForFinished(60000)) << "round " << round << " did not end";
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "round " << round << ":\n"
                                                            << output.right(6000).toStdString();
        ASSERT_EQ(child.exitCode(), 0) << "round " << round << ":\n" << output.right(6000).toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], childSwitch) == 0) {
        return openDisplaysAtOnce(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    QCoreApplication app(argc, argv);
    program = QCoreApplication::applicationFilePath();
    return RUN_ALL_TESTS();
}
