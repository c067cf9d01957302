// The capture front end over the shared-desktop kinds: a screen, a region and a window, each on
// its own capture thread with the pointer sampler of a share; a bad screen index leaves no capture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>

#include "spin_until.h"
#include "video/user_input_capture.h"
#include "video/video_capture.h"
#include "video/video_data_converter.h"
#include "x11_test_client.h"

namespace {

// The frame goes through VideoDataConverter, so the checks read plain QImage pixels and need not
// know which pixel format the device delivered.
QImage pictureOf(const QVideoFrame& frame)
{
    VideoDataConverter converter;
    converter.convert(frame);
    return converter.toImage();
}

// Each channel may be off by 12 levels, since a captured colour can shift in conversion. Pure red
// passes with red from 243 up and green and blue up to 12.
bool nearColour(QRgb actual, QColor expected)
{
    return std::abs(qRed(actual) - expected.red()) <= 12 && std::abs(qGreen(actual) - expected.green()) <= 12
        && std::abs(qBlue(actual) - expected.blue()) <= 12;
}

TEST(VideoCaptureX11, DesktopKindsCaptureOnTheirOwnThreadWithAPointerSampler)
{
    X11TestClient x;
    const xcb_window_t window = x.createWindow(QRect(300, 200, 200, 100), Qt::red);
    x.setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL,
        { static_cast<std::uint32_t>(QCoreApplication::applicationPid()) });
    x.map(window);
    x.sync();

    // size is the expected picture size. A negative x in redAt means that no pixel colour is
    // checked for that row.
    struct Row {
        const char* name;
        VideoDeviceInfo::Type type;
        VideoDeviceInfo::IndexT index;
        const char* className;
        QSize size;
        QPoint redAt;
    };
    // The red window starts at desktop (300, 200) and the region at (290, 190), so point (20, 20)
    // of the region picture is desktop (310, 210), ten pixels inside the window. The window row
    // samples the window's middle and carries the X window id as its index.
    const Row rows[] = {
        { "screen", VideoDeviceInfo::Screen, 1, "QtScreenCapture", QSize(1280, 720), QPoint(-1, -1) },
        { "region", VideoDeviceInfo::Region, 0, "QtRegionCapture", QSize(100, 50), QPoint(20, 20) },
        { "window", VideoDeviceInfo::Application, static_cast<VideoDeviceInfo::IndexT>(window),
            "ApplicationCaptureX11", QSize(200, 100), QPoint(100, 50) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VideoDeviceInfo::Data data;
        data.type = row.type;
        data.index = row.index;
        data.uniqueName = QString::fromLatin1(row.name);
        // Declared before the capture, so it outlives the object that is handed its address.
        VideoDeviceInfo device(data);
        VideoCapture capture;
        // Set for all three rows, but just the region row expects it back: for a screen or a
        // window the expected area comes from the device itself.
        capture.setCaptureRegion(QRect(290, 190, 100, 50));
        capture.setDevice(&device);
        ASSERT_NE(capture.captureDevice(), nullptr);
        EXPECT_STREQ(capture.captureDevice()->metaObject()->className(), row.className);
        EXPECT_EQ(capture.captureDevice()->thread()->objectName(), QStringLiteral("CaptureThread"));
        ASSERT_NE(capture.userInputCapture(), nullptr);
        // Frames arrive from another thread, so the test polls. The ASSERT keeps an invalid frame
        // out of the conversion below.
        ASSERT_TRUE(spinUntil([&] { return capture.videoFrame().isValid(); }));
        const QImage picture = pictureOf(capture.videoFrame());
        EXPECT_EQ(picture.size(), row.size);
        if (row.redAt.x() >= 0) {
            EXPECT_TRUE(nearColour(picture.pixel(row.redAt), Qt::red))
                << QColor(picture.pixel(row.redAt)).name().toStdString();
        }
        // Capturing without the pointer painted in: the sampler runs.
        EXPECT_TRUE(spinUntil([&] { return capture.userInputCapture()->samplingTimer().isActive(); }));
        // Polls because the sampler learns of a new area some time after the window has moved.
        const auto sharedIs = [&](QRect rect) {
            return spinUntil([&] { return capture.userInputCapture()->captureRegion() == rect; });
        };
        if (row.type == VideoDeviceInfo::Application) {
            EXPECT_TRUE(sharedIs(QRect(300, 200, 200, 100))) << "the shared window in desktop coordinates";
            x.move(window, QRect(320, 210, 200, 100));
            x.sync();
            EXPECT_TRUE(sharedIs(QRect(320, 210, 200, 100))) << "and where it moved";
            // Puts the window back where the rows expect it, so their order does not matter.
            x.move(window, QRect(300, 200, 200, 100));
            x.sync();
        } else if (row.type == VideoDeviceInfo::Region) {
            EXPECT_TRUE(sharedIs(QRect(290, 190, 100, 50)));
        } else {
            EXPECT_EQ(capture.userInputCapture()->captureRegion(), QGuiApplication::screens()[1]->geometry())
                << "the second screen";
        }
        // Detaching the device must also remove the sampler and leave the status at Stopped while
        // the capture object still lives.
        capture.setDevice(nullptr);
        EXPECT_EQ(capture.userInputCapture(), nullptr);
        EXPECT_EQ(capture.status(), CaptureDeviceBase::Status::Stopped);
    }
    x.destroy(window);
}

TEST(VideoCaptureX11, ABadScreenIndexLeavesNoCapture)
{
    // Index 1 is the second screen in the test above, so 2 lies just past it, and -1 stands for an
    // index no screen has.
    for (const VideoDeviceInfo::IndexT index : { VideoDeviceInfo::IndexT(2), VideoDeviceInfo::IndexT(-1) }) {
        SCOPED_TRACE(index);
        VideoDeviceInfo::Data data;
        data.type = VideoDeviceInfo::Screen;
        data.index = index;
        data.uniqueName = QStringLiteral("bad");
        VideoDeviceInfo device(data);
        VideoCapture capture;
        capture.setDevice(&device);
        EXPECT_EQ(capture.captureDevice(), nullptr);
        // With no device to ask, the front end answers with -1.
        EXPECT_EQ(capture.captureId(), -1);
        EXPECT_EQ(capture.status(), CaptureDeviceBase::Status::Stopped);
        EXPECT_EQ(capture.userInputCapture(), nullptr);
    }
}

} // namespace
