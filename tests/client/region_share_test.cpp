// Sharing screens and regions on the real client, on two screens side by side with a compositing
// manager: the share menu numbers the screens and marks each with an index window; the region
// frame is an always-on-top window whose inside, while shared, is cut out of it (a click reaches
// the window below); choosing a screen while the frame is open shares that screen; the user's
// close of the frame drops the prepared share.

#include <functional>

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QWindow>

#include "test_client.h"
#include "x11_test_support.h"

namespace {

QWindow* windowNamed(const QString& name)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

QRegion regionOf(const QList<QRect>& rects)
{
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}

class RegionShare : public ClientTest {
protected:
    bool truthy(const QString& expression) { return client.eval(expression).toBool(); }
};

TEST_F(RegionShare, MenuNumbersScreensAndTheFrameCutsOutItsInside)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(becomes("app.video.screenInputPossible && app.video.screenCaptureDeviceCount === 2"));

    // --- The menu: the screens page names "Screen 1" and "Screen 2"; one index window each. ---
    // Created with its parent, as a document declaring it would (the stage header's button holds
    // it in the product).
    client.eval(
        "Qt.createComponent('qrc:/qt/qml/Korvanta/Components/Stage/MediaShare/ContextMenuMediaShare.qml')"
        ".createObject(app.contentItem, { objectName: 'testMediaShareMenu' })");
    QQuickItem* menu = client.item(QStringLiteral("testMediaShareMenu"));
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(client.waitFor([menu] { return menu->property("isOpen").toBool(); }));
    auto* stack = menu->property("stackView").value<QQuickItem*>();
    ASSERT_NE(stack, nullptr);
    auto* screenPage = stack->property("screenPage").value<QQuickItem*>();
    QMetaObject::invokeMethod(
        stack, "push", Q_ARG(QVariant, QVariant::fromValue(screenPage)), Q_ARG(QVariant, false));
    const auto names = [screenPage] {
        QStringList found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("videoDeviceName"))
                found.append(item->property("text").toString());
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(screenPage);
        found.sort();
        return found;
    };
    EXPECT_TRUE(client.waitFor([&] {
        return names() == QStringList { "Screen 1", "Screen 2" };
    })) << names().join(QLatin1Char(',')).toStdString();

    ASSERT_TRUE(client.waitFor([] {
        return windowNamed("screenIndexInfoWindow0") && windowNamed("screenIndexInfoWindow1")
            && windowNamed("screenIndexInfoWindow0")->isVisible()
            && windowNamed("screenIndexInfoWindow1")->isVisible();
    }));
    for (int i = 0; i < 2; ++i) {
        QWindow* index = windowNamed(QStringLiteral("screenIndexInfoWindow%1").arg(i));
        const QRect screen = QGuiApplication::screens().at(i)->geometry();
        EXPECT_TRUE(index->flags().testFlag(Qt::ToolTip));
        EXPECT_TRUE(index->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(screen.contains(index->geometry())) << "index window " << i << " on its own screen";
        EXPECT_EQ(index->geometry().topLeft(), screen.topLeft() + QPoint(16, 16));
    }
    QMetaObject::invokeMethod(menu, "close");
    EXPECT_TRUE(client.waitFor([] { return windowNamed("screenIndexInfoWindow0") == nullptr; }));

    // --- The region frame: on top, its inside cut out while shared. ---
    client.eval("app.settings.captureRegionRect.value = Qt.rect(1400, 200, 600, 400)");
    ASSERT_TRUE(client
                    .eval("app.video.toggleMediaDeviceInput(app.video.regionShareCaptureDeviceProxyModel"
                          ".getFirstAvailable())")
                    .toBool());
    ASSERT_TRUE(client.waitFor(
        [] { return windowNamed("regionSelectWindow") && windowNamed("regionSelectWindow")->isExposed(); }));
    QWindow* frame = windowNamed(QStringLiteral("regionSelectWindow"));
    const QRect geometry = frame->geometry();
    EXPECT_EQ(geometry, QRect(1400, 200, 600, 400));
    x11test::XClient& x = client.x();
    EXPECT_TRUE(client.waitFor([&] {
        return x.atomListProperty(frame->winId(), "_NET_WM_STATE")
            .contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }));
    EXPECT_TRUE(frame->flags().testFlag(Qt::WindowStaysOnTopHint));

    const unsigned long below = x.createWindowBelow(geometry.adjusted(-20, -20, 20, 20), QColor(0, 0, 255));
    // Composited, the tinted inside shows the window below (black at 8 %), not black.
    const QPoint inside(geometry.x() + 40, geometry.y() + 60);
    EXPECT_TRUE(client.waitFor([&] {
        const QColor c = x.rootPixel(inside.x(), inside.y());
        return c.blue() > 200 && c.red() < 40 && c.green() < 40;
    })) << "pixel inside the frame: "
        << x.rootPixel(inside.x(), inside.y()).name().toStdString();
    ASSERT_TRUE(client.click(QStringLiteral("regionSelectWindowShareButton")));
    ASSERT_TRUE(becomes("app.video.enableScreenInput && app.video.screenCapture.captureRegion.x === 1410"
                        " && app.video.screenCapture.captureRegion.y === 239"));
    const QRegion expected = QRegion(0, 0, 600, 400).subtracted(QRegion(QRect(10, 39, 600 - 20, 400 - 49)));
    EXPECT_TRUE(client.waitFor([&] { return regionOf(x.boundingShape(frame->winId())) == expected; }));
    x.takeButtonPresses();
    x.click(geometry.x() + 300, geometry.y() + 220);
    QList<unsigned long> presses;
    EXPECT_TRUE(client.waitFor([&] {
        presses += x.takeButtonPresses();
        return !presses.isEmpty();
    }));
    EXPECT_EQ(presses, QList<unsigned long> { below }) << "the click reached the window below the frame";

    // In whiteboard mode the whole frame takes input again: a click draws and stays in the frame.
    frame->setProperty("annotate", true);
    EXPECT_TRUE(
        client.waitFor([&] { return regionOf(x.boundingShape(frame->winId())) == QRegion(0, 0, 600, 400); }));
    x.takeButtonPresses();
    x.click(geometry.x() + 300, geometry.y() + 220);
    auto* overlay = client.item(QStringLiteral("regionSelectWindowDrawOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(client.waitFor([overlay] { return overlay->property("strokeCount").toInt() == 1; }));
    EXPECT_TRUE(x.takeButtonPresses().isEmpty());
    frame->setProperty("annotate", false);
    EXPECT_EQ(overlay->property("strokeCount").toInt(), 0) << "leaving whiteboard mode erases the drawing";
    EXPECT_TRUE(client.waitFor([&] { return regionOf(x.boundingShape(frame->winId())) == expected; }));

    // --- A screen chosen while the frame is open: the frame goes, the screen is shared. ---
    client.eval("app.settings.showFullScreenShareInfo.value = false");
    ASSERT_TRUE(client
                    .eval("app.video.toggleMediaDeviceInput(app.video.screenCaptureDeviceProxyModel"
                          ".getFirstAvailable())")
                    .toBool());
    EXPECT_TRUE(client.waitFor([] { return windowNamed("regionSelectWindow") == nullptr; }));
    EXPECT_TRUE(becomes("!app.regionSelectionWindowOpen && app.video.enableScreenInput"
                        " && app.video.selectedScreenCaptureDeviceType === VideoDeviceInfo.Screen"));
    // The frame is gone (its loader deleted it after the flag was cleared): the screen share
    // outlived it.
    EXPECT_TRUE(truthy("app.video.enableScreenInput && app.video.selectedScreenCaptureDevice !== null"));
    EXPECT_TRUE(becomes("app.video.screenCapture.device !== null"
                        " && app.video.screenCapture.device.type === VideoDeviceInfo.Screen"));

    // --- Closed by the user before sharing: the prepared region share is dropped. ---
    ASSERT_TRUE(client
                    .eval("app.video.toggleMediaDeviceInput(app.video.regionShareCaptureDeviceProxyModel"
                          ".getFirstAvailable())")
                    .toBool());
    ASSERT_TRUE(client.waitFor([] { return windowNamed("regionSelectWindow") != nullptr; }));
    EXPECT_FALSE(truthy("app.video.enableScreenInput"));
    windowNamed(QStringLiteral("regionSelectWindow"))->close();
    EXPECT_TRUE(becomes("!app.regionSelectionWindowOpen && app.video.selectedScreenCaptureDevice === null"
                        " && !app.video.enableScreenInput"));
    EXPECT_TRUE(client.waitFor([] { return windowNamed("regionSelectWindow") == nullptr; }));
}

} // namespace
