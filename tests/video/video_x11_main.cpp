// The video X11 tests: under an Xvfb of their own with two X screens (1920x1080 and 1280x720), no
// window manager, the xcb platform.

#include <cstdio>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "xvfb_server.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    xvfb.setScreens({ QSize(1920, 1080), QSize(1280, 720) });
    if (!xvfb.start()) {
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
