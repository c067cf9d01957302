// The video X11 tests: under an Xvfb of their own with two X screens (1920x1080 and 1280x720), no
// window manager, the xcb platform. With the argument "no-shm" the server lacks MIT-SHM, so that
// pictures come through plain GetImage.

#include <cstdio>
#include <cstring>

#include <QGuiApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include "video/xcb_connection_x11.h"
#include "xvfb_server.h"

namespace {

bool withoutShm = false;

TEST(X11Server, SharedMemoryAsAsked)
{
    const xcbutil::Connection connection;
    ASSERT_TRUE(connection.isValid());
    EXPECT_EQ(connection.hasShm(), !withoutShm);
    EXPECT_TRUE(connection.hasComposite());
    EXPECT_TRUE(connection.hasXFixes());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QStringList extra;
    if (argc > 1 && std::strcmp(argv[1], "no-shm") == 0) {
        extra << QStringLiteral("-extension") << QStringLiteral("MIT-SHM");
        withoutShm = true;
    }
    XvfbServer xvfb;
    xvfb.setScreens({ QSize(1920, 1080), QSize(1280, 720) });
    if (!xvfb.start(extra)) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
